#include "MultimediaTimer.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace sys {

namespace {

struct Periods {
  std::mutex Lock;
  TIMECAPS Limits{1, 1000000};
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
  if (Period < P.Limits.wPeriodMin || Period > P.Limits.wPeriodMax) return TIMERR_NOCANDO;
  const MMRESULT Result = ::timeBeginPeriod(Period);
  if (Result == TIMERR_NOERROR) ++P.Begun[Period];
  return Result;
}

MMRESULT timeEndPeriod(UINT Period) {
  Periods& P = State();
  std::lock_guard<std::mutex> Guard(P.Lock);
  const auto It = P.Begun.find(Period);
  if (It == P.Begun.end()) return TIMERR_NOCANDO;
  if (--It->second == 0) P.Begun.erase(It);
  return ::timeEndPeriod(Period);
}

MMRESULT timeGetDevCaps(TIMECAPS* Caps, UINT Size) {
  const MMRESULT Result = ::timeGetDevCaps(Caps, Size);
  if (Result != TIMERR_NOERROR) return Result;
  Periods& P = State();
  std::lock_guard<std::mutex> Guard(P.Lock);
  Caps->wPeriodMin = std::max(Caps->wPeriodMin, P.Limits.wPeriodMin);
  Caps->wPeriodMax = std::min(Caps->wPeriodMax, P.Limits.wPeriodMax);
  return TIMERR_NOERROR;
}

void ConfigureTimerDevCaps(UINT PeriodMin, UINT PeriodMax) {
  Periods& P = State();
  std::lock_guard<std::mutex> Guard(P.Lock);
  P.Limits = {PeriodMin, PeriodMax};
}

UINT CurrentTimerPeriod() {
  Periods& P = State();
  std::lock_guard<std::mutex> Guard(P.Lock);
  return P.Begun.empty() ? 0 : P.Begun.begin()->first;
}

}  // namespace sys
