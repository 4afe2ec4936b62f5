/*
 * Derives the tick count and the performance counter from one nanosecond time, which is either the
 * monotonic clock plus an offset or a value that stands still. One mutex guards the mode, both
 * time values and the listener list. AdvanceClock changes the time under that mutex and calls the
 * listeners after releasing it.
 */
#include "Clock.h"

#include <time.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace sys {

namespace {

constexpr int64_t NanosecondsPerCount = 100;

struct ClockState {
  std::mutex Lock;
  bool Manual = false;
  int64_t ManualNow = 0;  // the time while manual
  int64_t Offset = 0;     // added to the real time, so that time goes on from where manual mode left it
  std::vector<std::pair<ClockListener, void*>> Listeners;
};

ClockState& State() {
  static auto* S = new ClockState;  // never destroyed: timer threads may read the clock at exit
  return *S;
}

int64_t RealNanoseconds() {
  timespec Now{};
  ::clock_gettime(CLOCK_MONOTONIC, &Now);
  return static_cast<int64_t>(Now.tv_sec) * 1000000000 + Now.tv_nsec;
}

// The caller must hold S.Lock; the mutex is not recursive, so this cannot take it itself.
int64_t NowLocked(const ClockState& S) { return S.Manual ? S.ManualNow : RealNanoseconds() + S.Offset; }

}  // namespace

int64_t ClockNanoseconds() {
  ClockState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return NowLocked(S);
}

// The cast drops the upper bits, which makes the wrap: 4294967301 ms reads as 5.
DWORD GetTickCount() { return static_cast<DWORD>(static_cast<uint64_t>(ClockNanoseconds() / 1000000)); }

BOOL QueryPerformanceCounter(int64_t* Count) {
  if (!Count) return FALSE;
  *Count = ClockNanoseconds() / NanosecondsPerCount;
  return TRUE;
}

BOOL QueryPerformanceFrequency(int64_t* Frequency) {
  if (!Frequency) return FALSE;
  *Frequency = 1000000000 / NanosecondsPerCount;
  return TRUE;
}

void Sleep(DWORD Milliseconds) {
  if (Milliseconds == 0) {
    std::this_thread::yield();
    return;
  }
  timespec Wait{static_cast<time_t>(Milliseconds / 1000), static_cast<long>(Milliseconds % 1000) * 1000000};
  // When a signal interrupts the wait, nanosleep stores the time left in Wait, so the loop sleeps
  // only for the remainder.
  while (::nanosleep(&Wait, &Wait) != 0) {
  }
}

void SetManualClock(bool On) {
  ClockState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // Needed for correctness: switching off twice would compute Offset again from an old ManualNow
  // and move time backwards.
  if (On == S.Manual) return;
  if (On) {
    S.ManualNow = RealNanoseconds() + S.Offset;
  } else {
    // Stopped at 50 s, advanced to 55 s and released when the real clock shows 52 s, Offset
    // becomes 3 s, so time goes on from 55 s.
    S.Offset = S.ManualNow - RealNanoseconds();
  }
  S.Manual = On;
}

bool IsManualClock() {
  ClockState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  return S.Manual;
}

void AdvanceClock(int64_t Microseconds) {
  ClockState& S = State();
  std::vector<std::pair<ClockListener, void*>> Listeners;
  {
    std::lock_guard<std::mutex> Guard(S.Lock);
    // Clamped so that no amount can make the time overflow (about 146 years at most per call).
    const int64_t Step = std::clamp<int64_t>(Microseconds, 0, int64_t{1} << 52) * 1000;
    if (S.Manual) {
      S.ManualNow += Step;
    } else {
      S.Offset += Step;
    }
    // The listeners run from this copy, so they can read the clock or add and remove listeners
    // without deadlocking on the mutex.
    Listeners = S.Listeners;
  }
  for (const auto& [Listener, Context] : Listeners) Listener(Context);
}

void AddClockListener(ClockListener Listener, void* Context) {
  // AdvanceClock calls each entry without a null test, so null is kept out here.
  if (!Listener) return;
  ClockState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  S.Listeners.emplace_back(Listener, Context);
}

void RemoveClockListener(ClockListener Listener, void* Context) {
  ClockState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // Matches function and context together and erases one entry. A pair added twice must be removed
  // twice.
  const auto It = std::find(S.Listeners.begin(), S.Listeners.end(), std::make_pair(Listener, Context));
  if (It != S.Listeners.end()) S.Listeners.erase(It);
}

}  // namespace sys
