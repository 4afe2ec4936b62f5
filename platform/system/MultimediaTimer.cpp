#include "MultimediaTimer.h"

#include "Clock.h"
#include "TimerPeriods.h"

namespace sys {

namespace {

// The stand-in's timer thread does not depend on the resolution: a period only needs counting.
MMRESULT Granted(UINT) { return TIMERR_NOERROR; }

}  // namespace

MMRESULT timeBeginPeriod(UINT Period) { return timer_periods::Begin(Period, Granted); }

MMRESULT timeEndPeriod(UINT Period) { return timer_periods::End(Period, Granted); }

MMRESULT timeGetDevCaps(TIMECAPS* Caps, UINT Size) {
  if (!Caps || Size != sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  *Caps = timer_periods::Limits();
  return TIMERR_NOERROR;
}

DWORD timeGetTime() { return GetTickCount(); }

}  // namespace sys
