/*
 * Checks timer queues by recording which callbacks ran and in what order. Most tests use a manual
 * clock: ManualTimers creates a queue, Start adds timers whose callbacks append a letter to a
 * shared Recorder, and Advance moves the clock and returns the letters so far. BlockedCallback
 * holds one callback open on a second thread, so that deletes can be tried while it runs. The last
 * test ticks on the real clock. Callbacks use raw pointers into the test, so timers must be gone
 * before the objects they point to.
 */
#include "TimerQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Clock.h"
#include "Modules.h"

namespace {

using namespace sys;

constexpr int64_t Ms = 1000;  // AdvanceClock counts microseconds

// Every timer of a test records its name here when its callback runs.
struct Recorder {
  std::mutex Lock;
  std::string Calls;
};

// Passed to the callback as its parameter. Queue and Handle are there so that a callback can
// change or delete its own timer.
struct NamedTimer {
  Recorder* Into;
  char Name;
  HANDLE Queue = nullptr;
  HANDLE Handle = nullptr;
};

// A call with Fired false leaves a question mark, which makes any comparison of the letters fail.
void STDCALL Record(void* Parameter, BOOLEAN Fired) {
  auto* T = static_cast<NamedTimer*>(Parameter);
  std::lock_guard<std::mutex> Guard(T->Into->Lock);
  T->Into->Calls += Fired ? T->Name : '?';
}

class ManualTimers : public testing::Test {
 protected:
  void SetUp() override {
    // Switched on before the queue exists, so no timer of the test is ever scheduled by real time.
    SetManualClock(true);
    Queue = CreateTimerQueue();
    ASSERT_NE(Queue, nullptr);
  }
  void TearDown() override {
    // INVALID_HANDLE_VALUE makes the delete wait for running callbacks, so none can still use
    // Calls or Timers when the fixture is destroyed.
    EXPECT_TRUE(DeleteTimerQueueEx(Queue, INVALID_HANDLE_VALUE));
    SetManualClock(false);
  }

  // A timer in the test's queue that records Name.
  NamedTimer& Start(char Name, DWORD Due, DWORD Period, WAITORTIMERCALLBACK Callback = Record) {
    // Each timer is allocated by itself because its address goes to the callback; growing the
    // vector moves only the pointers.
    Timers.push_back(std::make_unique<NamedTimer>(NamedTimer{&Calls, Name, Queue}));
    NamedTimer& T = *Timers.back();
    EXPECT_TRUE(CreateTimerQueueTimer(&T.Handle, Queue, Callback, &T, Due, Period, WT_EXECUTEINTIMERTHREAD));
    return T;
  }

  // Returns all letters since the start of the test, not just those of this step.
  std::string Advance(int64_t Milliseconds) {
    AdvanceClock(Milliseconds * Ms);
    std::lock_guard<std::mutex> Guard(Calls.Lock);
    return Calls.Calls;
  }

  HANDLE Queue = nullptr;
  Recorder Calls;
  std::vector<std::unique_ptr<NamedTimer>> Timers;
};

TEST_F(ManualTimers, CallbacksRunInDueOrderBeforeAdvanceReturns) {
  Start('a', 30, 0);
  Start('b', 10, 20);
  Start('c', 10, 0);
  // Equal due times run in creation order: c after b at 10, a before b at 30.
  EXPECT_EQ(Advance(9), "");
  // The clock reaches 50 in all. At 10 come b and c, at 30 a and then b, whose second round was
  // scheduled after a was created, and at 50 b again.
  EXPECT_EQ(Advance(41), "bcabb");
}

// Steps and CallsAfter go in pairs and must have the same length.
struct PeriodCase {
  const char* Name;
  DWORD Due;
  DWORD Period;
  std::vector<int64_t> Steps;       // milliseconds advanced, one after another
  std::vector<size_t> CallsAfter;   // total calls after each step
};

// For example, the 10/10 timer is looked at after 9, 10, 35 and 40 ms: it has fired 0, 1, 3 (at
// 10, 20, 30) and 4 times.
const PeriodCase PeriodCases[] = {
    {"OneShotFiresOnce", 5, 0, {4, 1, 100}, {0, 1, 1}},
    {"PeriodicTicksOncePerPeriod", 10, 10, {9, 1, 25, 5}, {0, 1, 3, 4}},
    {"ZeroDueFiresAtTheNextAdvance", 0, 0, {0, 50}, {1, 1}},
    {"FirstDueThenShortPeriod", 100, 1, {100, 3}, {1, 4}},
};

class TimerSchedules : public ManualTimers, public testing::WithParamInterface<PeriodCase> {};

TEST_P(TimerSchedules, TickAsDueAndPeriodSay) {
  const PeriodCase& C = GetParam();
  Start('t', C.Due, C.Period);
  // Each call adds one letter, so the length of the string is the number of calls.
  for (size_t I = 0; I < C.Steps.size(); ++I) EXPECT_EQ(Advance(C.Steps[I]).size(), C.CallsAfter[I]) << "step " << I;
}

INSTANTIATE_TEST_SUITE_P(Table, TimerSchedules, testing::ValuesIn(PeriodCases),
                         [](const testing::TestParamInfo<PeriodCase>& Info) { return std::string(Info.param.Name); });

// New times count from the moment of the change, at 10. The periodic timer is then due at 60, 65
// and 70, and the one-shot at 30.
TEST_F(ManualTimers, ChangeReArmsWithTheNewDueAndPeriod) {
  NamedTimer& Periodic = Start('p', 10, 10);
  NamedTimer& OneShot = Start('o', 5, 0);
  EXPECT_EQ(Advance(10), "op");
  ASSERT_TRUE(ChangeTimerQueueTimer(Queue, Periodic.Handle, 50, 5));
  ASSERT_TRUE(ChangeTimerQueueTimer(Queue, OneShot.Handle, 20, 0));  // a fired one-shot timer re-arms
  EXPECT_EQ(Advance(49), "opo");
  EXPECT_EQ(Advance(1), "opop");
  EXPECT_EQ(Advance(10), "opoppp");
}

// Changes its own timer while that timer's callback is still running.
void STDCALL RecordAndSlowDown(void* Parameter, BOOLEAN Fired) {
  Record(Parameter, Fired);
  auto* T = static_cast<NamedTimer*>(Parameter);
  ChangeTimerQueueTimer(T->Queue, T->Handle, 25, 25);
}

TEST_F(ManualTimers, ChangeFromInsideTheCallbackReplacesThePeriod) {
  Start('s', 10, 10, RecordAndSlowDown);
  EXPECT_EQ(Advance(10), "s");
  // The change at 10 moved the next call to 35. With the old period it would have come at 20,
  // before this check at 34.
  EXPECT_EQ(Advance(24), "s");
  EXPECT_EQ(Advance(1), "ss");
}

void STDCALL DeleteOwnTimer(void* Parameter, BOOLEAN Fired) {
  Record(Parameter, Fired);
  auto* T = static_cast<NamedTimer*>(Parameter);
  // The letter was recorded above, so Name is free to carry the result out to the test: D for
  // deleted, F for failed.
  T->Name = DeleteTimerQueueTimer(T->Queue, T->Handle, INVALID_HANDLE_VALUE) ? 'D' : 'F';
}

void STDCALL DeleteOwnQueue(void* Parameter, BOOLEAN Fired) {
  Record(Parameter, Fired);
  auto* T = static_cast<NamedTimer*>(Parameter);
  T->Name = DeleteTimerQueueEx(T->Queue, INVALID_HANDLE_VALUE) ? 'D' : 'F';
}

// Runs once with a callback that deletes its timer and once with one that deletes the whole queue.
// A delete that waited for the callback it was called from would never return.
TEST_F(ManualTimers, DeletingFromInsideTheOwnCallbackDoesNotWait) {
  for (const WAITORTIMERCALLBACK Deleter : {DeleteOwnTimer, DeleteOwnQueue}) {
    HANDLE Own = CreateTimerQueue();
    Timers.push_back(std::make_unique<NamedTimer>(NamedTimer{&Calls, 'x', Own}));
    NamedTimer& T = *Timers.back();
    ASSERT_TRUE(CreateTimerQueueTimer(&T.Handle, Own, Deleter, &T, 10, 10, WT_EXECUTEDEFAULT));
    Advance(100);  // returns, so the delete inside did not wait for itself
    EXPECT_EQ(T.Name, 'D');
    // Either way the timer is gone, so a second delete fails.
    EXPECT_FALSE(DeleteTimerQueueTimer(Own, T.Handle, nullptr));
    DeleteTimerQueueEx(Own, nullptr);  // still there when only the timer deleted itself
  }
  // One x from each round: the period of 10 brought no further calls although the clock moved by
  // 100 each time.
  EXPECT_EQ(Advance(100), "xx");
}

TEST_F(ManualTimers, DeletingTheQueueStopsAllItsTimersAndNoOthers) {
  HANDLE Other = CreateTimerQueue();
  Timers.push_back(std::make_unique<NamedTimer>(NamedTimer{&Calls, 'o', Other}));
  ASSERT_TRUE(CreateTimerQueueTimer(&Timers.back()->Handle, Other, Record, Timers.back().get(), 10, 10, 0));
  // Queue stays null here, which stands for the default queue.
  NamedTimer& InDefault = *Timers.emplace_back(std::make_unique<NamedTimer>(NamedTimer{&Calls, 'd'}));
  ASSERT_TRUE(CreateTimerQueueTimer(&InDefault.Handle, nullptr, Record, &InDefault, 10, 10, 0));
  Start('q', 10, 10);
  EXPECT_EQ(Advance(10), "odq");
  ASSERT_TRUE(DeleteTimerQueueEx(Other, INVALID_HANDLE_VALUE));
  // Only the timers of the default queue and of the fixture's queue go on.
  EXPECT_EQ(Advance(10), "odqdq");
  EXPECT_FALSE(DeleteTimerQueueEx(Other, INVALID_HANDLE_VALUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(ChangeTimerQueueTimer(Other, Timers.front()->Handle, 1, 1));
  // TearDown deletes only the fixture's queue, so a timer in the default queue has to be removed
  // here, before its NamedTimer is freed.
  EXPECT_TRUE(DeleteTimerQueueTimer(nullptr, InDefault.Handle, INVALID_HANDLE_VALUE));
}

TEST_F(ManualTimers, BadHandlesAndArgumentsFail) {
  NamedTimer& T = Start('t', 10, 10);
  int NotATimer = 0;
  HANDLE Out = nullptr;
  EXPECT_FALSE(CreateTimerQueueTimer(&Out, Queue, nullptr, nullptr, 1, 1, 0));
  EXPECT_FALSE(CreateTimerQueueTimer(nullptr, Queue, Record, &T, 1, 1, 0));
  // The address of a local integer must be refused as an unknown handle, not used as a queue.
  EXPECT_FALSE(CreateTimerQueueTimer(&Out, &NotATimer, Record, &T, 1, 1, 0));
  EXPECT_FALSE(ChangeTimerQueueTimer(Queue, &NotATimer, 1, 1));
  EXPECT_FALSE(ChangeTimerQueueTimer(nullptr, T.Handle, 1, 1));  // the timer lives in another queue
  EXPECT_FALSE(DeleteTimerQueueTimer(Queue, T.Handle, &NotATimer));  // there are no events to signal
  EXPECT_FALSE(DeleteTimerQueueEx(nullptr, INVALID_HANDLE_VALUE));   // the default queue stays
  EXPECT_TRUE(DeleteTimerQueueTimer(Queue, T.Handle, nullptr));
  EXPECT_FALSE(DeleteTimerQueueTimer(Queue, T.Handle, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // The timer was deleted before it was first due, and the failed calls left none behind.
  EXPECT_EQ(Advance(100), "");
}

// A callback that blocks until the test lets it go, while another thread advanced the clock.
class BlockedCallback : public ManualTimers {
 protected:
  // Returned is raised only after the wait, so 0 means that the callback is still held.
  static void STDCALL Block(void* Parameter, BOOLEAN) {
    auto* Self = static_cast<BlockedCallback*>(Parameter);
    Self->Entered.count_down();
    Self->Release.wait();
    ++Self->Returned;
  }
  void SetUp() override {
    ManualTimers::SetUp();
    ASSERT_TRUE(CreateTimerQueueTimer(&Timer, Queue, Block, this, 10, 10, 0));
    // Advancing returns only after the due callbacks, so it needs its own thread; on this one
    // SetUp would block for good.
    Advancer = std::thread([] { AdvanceClock(10 * Ms); });
    // From here on the callback is known to be running, so the test needs no delay to catch it.
    Entered.wait();
  }
  // Has to be called once in each test: a latch must not be counted below zero, and destroying a
  // thread that was not joined ends the program.
  void LetGo() {
    Release.count_down();
    Advancer.join();
  }

  HANDLE Timer = nullptr;
  std::latch Entered{1}, Release{1};
  std::atomic<int> Returned{0};
  std::thread Advancer;
};

TEST_F(BlockedCallback, WaitingDeleteReturnsOnlyAfterTheCallback) {
  std::atomic<bool> Released{false}, DeletedAfterRelease{false};
  std::thread Deleter([&] {
    EXPECT_TRUE(DeleteTimerQueueTimer(Queue, Timer, INVALID_HANDLE_VALUE));
    // Released is set before the callback is let go, so a false here means that the delete came
    // back too early.
    DeletedAfterRelease = Released.load();
    EXPECT_EQ(Returned.load(), 1);
  });
  // Not a timing check: it only gives a delete that does not wait the chance to return too early.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  Released = true;
  LetGo();
  Deleter.join();
  EXPECT_TRUE(DeletedAfterRelease);
  // Time for ten more periods. The latch stays open, so a surviving timer would raise Returned and
  // not block.
  AdvanceClock(100 * Ms);
  EXPECT_EQ(Returned.load(), 1);
}

TEST_F(BlockedCallback, DeletingTheQueueWaitsToo) {
  std::atomic<bool> Released{false}, DeletedAfterRelease{false};
  // Puts a fresh queue in the fixture, because TearDown expects one that it can still delete.
  HANDLE Doomed = std::exchange(Queue, CreateTimerQueue());
  std::thread Deleter([&] {
    EXPECT_TRUE(DeleteTimerQueueEx(Doomed, INVALID_HANDLE_VALUE));
    DeletedAfterRelease = Released.load();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // as above
  Released = true;
  LetGo();
  Deleter.join();
  EXPECT_TRUE(DeletedAfterRelease);
  AdvanceClock(100 * Ms);
  EXPECT_EQ(Returned.load(), 1);
}

TEST_F(BlockedCallback, DeleteWithoutWaitingReportsTheRunningCallback) {
  EXPECT_FALSE(DeleteTimerQueueTimer(Queue, Timer, nullptr));
  // The timer is deleted all the same; the error only says that its callback has not finished.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  EXPECT_FALSE(DeleteTimerQueueTimer(Queue, Timer, nullptr));  // already deleted
  EXPECT_EQ(Returned.load(), 0);
  LetGo();
  // The call already running was allowed to end, but no other may follow.
  AdvanceClock(100 * Ms);
  EXPECT_EQ(Returned.load(), 1);
}

struct Ticks {
  std::mutex Lock;
  std::condition_variable Changed;
  int Count = 0;
};

void STDCALL CountTick(void* Parameter, BOOLEAN) {
  auto* Into = static_cast<Ticks*>(Parameter);
  std::lock_guard<std::mutex> Guard(Into->Lock);
  ++Into->Count;
  // Wakes the waiting test, which checks the count again under the same lock.
  Into->Changed.notify_all();
}

TEST(RealClockTimers, PeriodicTimerKeepsTicking) {
  Ticks T;
  HANDLE Timer = nullptr;
  ASSERT_TRUE(CreateTimerQueueTimer(&Timer, nullptr, CountTick, &T, 1, 1, WT_EXECUTEDEFAULT));
  {
    // The lock is given up before the waiting delete below. Holding it there would deadlock with a
    // callback that needs it to finish.
    std::unique_lock<std::mutex> Guard(T.Lock);
    // The 30 seconds are only a limit for failure; the wait ends as soon as the third tick is
    // counted.
    EXPECT_TRUE(T.Changed.wait_for(Guard, std::chrono::seconds(30), [&] { return T.Count >= 3; }));
  }
  // Waits for a running callback, since T lives on this stack and is destroyed right after.
  EXPECT_TRUE(DeleteTimerQueueTimer(nullptr, Timer, INVALID_HANDLE_VALUE));
}

}  // namespace
