#include "MultimediaTimer.h"

#include <map>
#include <mutex>

#include "Clock.h"

namespace sys {

namespace {

struct Periods {
  std::mutex Lock;
  TIMECAPS Caps{1, 1000000};
  std::map<UINT, int> Begun;  // period -> calls not yet ended; the first key is the finest
};

Periods& State() {
  static Periods P;
  return P;
}

}  // namespace

MMRESULT timeBeginPeriod(UINT Period) {
  Periods& P = State();
  std::lock_guard<std::mutex> Guard(P.Lock);
  if (Period < P.Caps.wPeriodMin || Period > P.Caps.wPeriodMax) return TIMERR_NOCANDO;
  ++P.Begun[Period];
  return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT Period) {
  Periods& P = State();
  std::lock_guard<std::mutex> Guard(P.Lock);
  const auto It = P.Begun.find(Period);
  if (It == P.Begun.end()) return TIMERR_NOCANDO;
  if (--It->second == 0) P.Begun.erase(It);
  return TIMERR_NOERROR;
}

MMRESULT timeGetDevCaps(TIMECAPS* Caps, UINT Size) {
  if (!Caps || Size != sizeof(TIMECAPS)) return TIMERR_NOCANDO;
  Periods& P = State();
  std::lock_guard<std::mutex> Guard(P.Lock);
  *Caps = P.Caps;
  return TIMERR_NOERROR;
}

DWORD timeGetTime() { return GetTickCount(); }

void ConfigureTimerDevCaps(UINT PeriodMin, UINT PeriodMax) {
  Periods& P = State();
  std::lock_guard<std::mutex> Guard(P.Lock);
  P.Caps = {PeriodMin, PeriodMax};
}

UINT CurrentTimerPeriod() {
  Periods& P = State();
  std::lock_guard<std::mutex> Guard(P.Lock);
  return P.Begun.empty() ? 0 : P.Begun.begin()->first;
}

}  // namespace sys
