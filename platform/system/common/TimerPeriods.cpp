/*
 * Counts, for each timer period, how many begin calls are still open, and passes valid calls on to
 * a platform function given by the caller. The counts and the allowed range share one mutex, and
 * the finest open period is read from the map's order.
 */
#include "TimerPeriods.h"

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

namespace timer_periods {

MMRESULT Begin(UINT Period, MMRESULT (*Platform)(UINT)) {
  Periods& P = State();
  std::lock_guard<std::mutex> Guard(P.Lock);
  if (Period < P.Limits.wPeriodMin || Period > P.Limits.wPeriodMax) return TIMERR_NOCANDO;
  // Runs under the lock so that count and platform stay in step; Platform must therefore not call
  // back into this code.
  const MMRESULT Result = Platform(Period);
  if (Result == TIMERR_NOERROR) ++P.Begun[Period];
  return Result;
}

MMRESULT End(UINT Period, MMRESULT (*Platform)(UINT)) {
  Periods& P = State();
  std::lock_guard<std::mutex> Guard(P.Lock);
  const auto It = P.Begun.find(Period);
  if (It == P.Begun.end()) return TIMERR_NOCANDO;
  // Spent periods leave the map so that its first key is in force: with 5 and 1 begun, ending 1
  // makes CurrentTimerPeriod return 5.
  if (--It->second == 0) P.Begun.erase(It);
  return Platform(Period);
}

TIMECAPS Limits() {
  Periods& P = State();
  std::lock_guard<std::mutex> Guard(P.Lock);
  return P.Limits;
}

}  // namespace timer_periods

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
