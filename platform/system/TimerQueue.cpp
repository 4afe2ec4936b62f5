// Timer queues. Sections:
//   1. the service: timers, queues and the one timer thread
//   2. the timer thread: running due callbacks, catching up with a manual clock
//   3. the public functions
#include "TimerQueue.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Clock.h"
#include "Modules.h"

namespace sys {

namespace {

// ---- 1. the service ----------------------------------------------------------------------------

constexpr int64_t NanosecondsPerMillisecond = 1000000;
// The longest the thread sleeps without looking at the clock, so that a switch of the clock between
// manual and real is noticed.
constexpr std::chrono::milliseconds LongestWait{50};

struct Queue {};

struct Timer {
  Queue* Owner;
  WAITORTIMERCALLBACK Callback;
  void* Parameter;
  int64_t Due;      // clock nanoseconds
  int64_t Period;   // nanoseconds; 0 for a one-shot timer
  bool Armed;       // false once a one-shot timer has fired
  bool Deleted;     // deleted while its callback runs; freed when it returns
  uint64_t Changes; // counts ChangeTimerQueueTimer calls
};

struct Service {
  std::mutex Lock;
  std::condition_variable Wake;      // the thread: there is new work, or the clock moved
  std::condition_variable Progress;  // the others: a callback returned, or the thread caught up
  Queue DefaultQueue;
  std::vector<std::unique_ptr<Queue>> Queues;
  std::vector<std::unique_ptr<Timer>> Timers;  // in creation order, which breaks ties of due times
  Timer* Running = nullptr;
  uint64_t AdvancesHeard = 0;    // clock advances the listener announced
  uint64_t AdvancesCaughtUp = 0; // advances after which the thread ran everything due
  std::thread::id ThreadId;
  bool Started = false;
};

Service& State() {
  static auto* S = new Service;  // never destroyed: the detached thread uses it until the process ends
  return *S;
}

bool OnTimerThread(const Service& S) { return S.Started && std::this_thread::get_id() == S.ThreadId; }

Queue* FindQueue(Service& S, HANDLE Handle) {
  if (!Handle) return &S.DefaultQueue;
  for (const auto& Q : S.Queues) {
    if (Q.get() == Handle) return Q.get();
  }
  return nullptr;
}

Timer* FindTimer(Service& S, HANDLE QueueHandle, HANDLE Handle) {
  Queue* Owner = FindQueue(S, QueueHandle);
  for (const auto& T : S.Timers) {
    if (T.get() == Handle && T->Owner == Owner && !T->Deleted) return T.get();
  }
  return nullptr;
}

void FreeTimer(Service& S, Timer* T) {
  std::erase_if(S.Timers, [T](const std::unique_ptr<Timer>& Each) { return Each.get() == T; });
}

// Deletes the timer now, or marks it when its callback runs; true when that callback still runs.
bool RemoveTimer(Service& S, Timer* T) {
  if (S.Running == T) {
    T->Deleted = true;
    return true;
  }
  FreeTimer(S, T);
  return false;
}

// Waits until none of the callbacks that were running has returned, unless this is the timer thread.
void WaitForCallbacks(Service& S, std::unique_lock<std::mutex>& Guard, const std::vector<Timer*>& Deleted) {
  if (OnTimerThread(S)) return;
  S.Progress.wait(Guard, [&] { return std::find(Deleted.begin(), Deleted.end(), S.Running) == Deleted.end(); });
}

bool CheckCompletionEvent(HANDLE Event) {
  if (Event == nullptr || Event == INVALID_HANDLE_VALUE) return true;
  SetLastError(ERROR_INVALID_HANDLE);  // there are no event objects to signal
  return false;
}

// ---- 2. the timer thread -----------------------------------------------------------------------

Timer* Earliest(const Service& S) {
  Timer* Best = nullptr;
  for (const auto& T : S.Timers) {
    if (T->Armed && !T->Deleted && (!Best || T->Due < Best->Due)) Best = T.get();
  }
  return Best;
}

void RunCallback(Service& S, std::unique_lock<std::mutex>& Guard, Timer* T) {
  const uint64_t Changes = T->Changes;
  const WAITORTIMERCALLBACK Callback = T->Callback;
  void* const Parameter = T->Parameter;
  // Rescheduled before the call, so that a change made by the callback itself wins.
  T->Armed = T->Period > 0;
  T->Due += T->Period;
  S.Running = T;
  Guard.unlock();
  Callback(Parameter, TRUE);
  Guard.lock();
  S.Running = nullptr;
  if (T->Deleted) {
    FreeTimer(S, T);
  } else if (T->Armed && T->Changes == Changes && !IsManualClock()) {
    const int64_t Returned = ClockNanoseconds();
    if (T->Due <= Returned) T->Due = Returned + T->Period;  // late: missed ticks are not queued
  }
  S.Progress.notify_all();
}

[[noreturn]] void TimerThread() {
  Service& S = State();
  std::unique_lock<std::mutex> Guard(S.Lock);
  for (;;) {
    const uint64_t Heard = S.AdvancesHeard;  // read before the clock, which had moved when it was heard
    const int64_t Now = ClockNanoseconds();
    Timer* Next = Earliest(S);
    if (Next && Next->Due <= Now) {
      RunCallback(S, Guard, Next);
      continue;
    }
    if (S.AdvancesCaughtUp != Heard) {
      S.AdvancesCaughtUp = Heard;
      S.Progress.notify_all();
    }
    auto Wait = std::chrono::nanoseconds(LongestWait);
    if (Next && !IsManualClock()) Wait = std::min(Wait, std::chrono::nanoseconds(Next->Due - Now));
    S.Wake.wait_for(Guard, Wait);
  }
}

// The clock moved: let the thread run what fell due and wait until it has.
void ClockAdvanced(void*) {
  Service& S = State();
  std::unique_lock<std::mutex> Guard(S.Lock);
  const uint64_t Target = ++S.AdvancesHeard;
  S.Wake.notify_all();
  if (OnTimerThread(S)) return;
  S.Progress.wait(Guard, [&] { return S.AdvancesCaughtUp >= Target; });
}

void StartThreadLocked(Service& S) {
  if (S.Started) return;
  std::thread Thread(TimerThread);
  S.ThreadId = Thread.get_id();
  S.Started = true;
  Thread.detach();
  AddClockListener(ClockAdvanced, nullptr);
}

}  // namespace

// ---- 3. the public functions -------------------------------------------------------------------

HANDLE CreateTimerQueue() {
  Service& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  S.Queues.push_back(std::make_unique<Queue>());
  return S.Queues.back().get();
}

BOOL DeleteTimerQueueEx(HANDLE TimerQueue, HANDLE CompletionEvent) {
  if (!CheckCompletionEvent(CompletionEvent)) return FALSE;
  Service& S = State();
  std::unique_lock<std::mutex> Guard(S.Lock);
  Queue* Q = TimerQueue ? FindQueue(S, TimerQueue) : nullptr;
  if (!Q) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::vector<Timer*> StillRunning;
  std::vector<Timer*> Owned;
  for (const auto& T : S.Timers) {
    if (T->Owner == Q && !T->Deleted) Owned.push_back(T.get());
  }
  for (Timer* T : Owned) {
    if (RemoveTimer(S, T)) StillRunning.push_back(T);
  }
  std::erase_if(S.Queues, [Q](const std::unique_ptr<Queue>& Each) { return Each.get() == Q; });
  if (CompletionEvent) WaitForCallbacks(S, Guard, StillRunning);
  return TRUE;
}

BOOL CreateTimerQueueTimer(HANDLE* NewTimer, HANDLE TimerQueue, WAITORTIMERCALLBACK Callback, void* Parameter,
                           DWORD DueTime, DWORD Period, ULONG) {
  if (!NewTimer || !Callback) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Service& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  Queue* Q = FindQueue(S, TimerQueue);
  if (!Q) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const int64_t Due = ClockNanoseconds() + int64_t{DueTime} * NanosecondsPerMillisecond;
  S.Timers.push_back(std::make_unique<Timer>(
      Timer{Q, Callback, Parameter, Due, int64_t{Period} * NanosecondsPerMillisecond, true, false, 0}));
  *NewTimer = S.Timers.back().get();
  StartThreadLocked(S);
  S.Wake.notify_all();
  return TRUE;
}

BOOL ChangeTimerQueueTimer(HANDLE TimerQueue, HANDLE Timer, ULONG DueTime, ULONG Period) {
  Service& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  auto* T = FindTimer(S, TimerQueue, Timer);
  if (!T) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  T->Due = ClockNanoseconds() + int64_t{DueTime} * NanosecondsPerMillisecond;
  T->Period = int64_t{Period} * NanosecondsPerMillisecond;
  T->Armed = true;
  ++T->Changes;
  S.Wake.notify_all();
  return TRUE;
}

BOOL DeleteTimerQueueTimer(HANDLE TimerQueue, HANDLE Timer, HANDLE CompletionEvent) {
  if (!CheckCompletionEvent(CompletionEvent)) return FALSE;
  Service& S = State();
  std::unique_lock<std::mutex> Guard(S.Lock);
  auto* T = FindTimer(S, TimerQueue, Timer);
  if (!T) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!RemoveTimer(S, T)) return TRUE;
  if (CompletionEvent) {
    WaitForCallbacks(S, Guard, {T});
    return TRUE;
  }
  SetLastError(ERROR_IO_PENDING);
  return FALSE;
}

}  // namespace sys
