/*
 * Reads the performance counter as nanoseconds and lets callers move time on by really sleeping,
 * after which the registered listeners are called. The manual flag is only stored and returned; it
 * changes neither the reading nor the sleep. The listener list is guarded by a mutex, the flag is
 * atomic.
 */
#include "Clock.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace sys {

namespace {

struct ClockState {
  std::mutex Lock;
  std::atomic<bool> Manual{false};
  std::vector<std::pair<ClockListener, void*>> Listeners;
};

ClockState& State() {
  static auto* S = new ClockState;  // never destroyed: timer threads may read the clock at exit
  return *S;
}

}  // namespace

int64_t ClockNanoseconds() {
  int64_t Count = 0;
  int64_t Frequency = 1;
  QueryPerformanceCounter(&Count);
  // At 10 MHz, a count of 25000003 gives 2 whole seconds plus 5000003 * 1000000000 / 10000000 =
  // 500000300 ns.
  QueryPerformanceFrequency(&Frequency);
  // Whole seconds first, so that the product does not overflow.
  return Count / Frequency * 1000000000 + Count % Frequency * 1000000000 / Frequency;
}

void SetManualClock(bool On) { State().Manual = On; }

bool IsManualClock() { return State().Manual; }

void AdvanceClock(int64_t Microseconds) {
  // Sleep takes milliseconds, so the wait is rounded up: 1500 microseconds sleep 2 ms. Zero or
  // less skips the sleep, but the listeners still run.
  if (Microseconds > 0) ::Sleep(static_cast<DWORD>((Microseconds + 999) / 1000));
  ClockState& S = State();
  std::vector<std::pair<ClockListener, void*>> Listeners;
  {
    std::lock_guard<std::mutex> Guard(S.Lock);
    // Calling from a copy, without the lock, lets a listener add or remove listeners without a
    // deadlock.
    Listeners = S.Listeners;
  }
  for (const auto& [Listener, Context] : Listeners) Listener(Context);
}

void AddClockListener(ClockListener Listener, void* Context) {
  ClockState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  S.Listeners.emplace_back(Listener, Context);
}

void RemoveClockListener(ClockListener Listener, void* Context) {
  ClockState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // Drops every entry with this pair; the same function with another Context stays.
  std::erase(S.Listeners, std::make_pair(Listener, Context));
}

}  // namespace sys
