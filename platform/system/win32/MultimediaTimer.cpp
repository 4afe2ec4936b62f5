/*
 * Passes period calls through timer_periods, which gets the platform's function as a callback.
 */
#include "MultimediaTimer.h"

#include <algorithm>

#include "TimerPeriods.h"

namespace sys {

namespace {

// The leading :: matters: inside sys the plain name is the wrapper below, which would call back
// here.
MMRESULT PlatformBegin(UINT Period) { return ::timeBeginPeriod(Period); }

MMRESULT PlatformEnd(UINT Period) { return ::timeEndPeriod(Period); }

}  // namespace

MMRESULT timeBeginPeriod(UINT Period) { return timer_periods::Begin(Period, PlatformBegin); }

MMRESULT timeEndPeriod(UINT Period) { return timer_periods::End(Period, PlatformEnd); }

MMRESULT timeGetDevCaps(TIMECAPS* Caps, UINT Size) {
  const MMRESULT Result = ::timeGetDevCaps(Caps, Size);
  if (Result != TIMERR_NOERROR) return Result;
  const TIMECAPS Limits = timer_periods::Limits();
  // Narrows the device's range: 1 to 1000000 with limits 5 to 100 becomes 5 to 100.
  Caps->wPeriodMin = std::max(Caps->wPeriodMin, Limits.wPeriodMin);
  Caps->wPeriodMax = std::min(Caps->wPeriodMax, Limits.wPeriodMax);
  return TIMERR_NOERROR;
}

}  // namespace sys
