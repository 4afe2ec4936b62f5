// The shared animation timer of the built library, run by a message pump. Where the clock can be driven by
// hand the tests step it exactly; on a real clock they wait for the ticks and check only orders and counts.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Clock.h"
#include "LibraryFunction.h"
#include "Messages.h"
#include "Modules.h"
#include "PlatformProbes.h"
#include "QuickFontCacheAbi.h"
#include "Unicode.h"

namespace {

// What the steps saw, in calling order.
struct TRecorder;

struct TProbe {
  TRecorder* Recorder = nullptr;
  char Name = 0;
  void (*Action)(TProbe& Self) = nullptr;  // run after recording
  TSharedAnimTimer* Timer = nullptr;
  TProbe* Other = nullptr;
};

struct TRecorder {
  std::string Calls;
  std::vector<int32_t> Elapsed, Frames;
};

void Record(void* Object) {
  auto& Probe = *static_cast<TProbe*>(Object);
  Probe.Recorder->Calls += Probe.Name;
  Probe.Recorder->Elapsed.push_back(Probe.Timer->ElapsedMs());
  Probe.Recorder->Frames.push_back(Probe.Timer->FramesDue());
  if (Probe.Action) Probe.Action(Probe);
}

void OtherRecord(void* Object) { Record(Object); }

TAnimStep StepOf(TProbe& Probe) { return {Record, &Probe}; }

// How long a real clock is waited on for the ticks wanted, and watched for ticks that must not come.
constexpr auto WaitBound = std::chrono::seconds(5);
constexpr auto IdleWatch = std::chrono::milliseconds(100);

constexpr const char* NotDriven = "counts the milliseconds of a clock that cannot be driven by hand";

class AnimTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::SetManualClock(true);
    Module = sys::LoadLibrary(sys::Utf8ToUtf16(QUICKFONTCACHE_PATH).c_str());
    ASSERT_NE(Module, nullptr);
    Acquire = LibraryFunction<TAcquireSharedAnimTimer>(Module, "AcquireSharedAnimTimer");
    ASSERT_NE(Acquire, nullptr);
    Timer = Acquire();
    ASSERT_NE(Timer, nullptr);
    Timer->SetTickInterval(16);
    for (TProbe* Probe : {&A, &B, &C}) Probe->Timer = Timer;
  }

  void TearDown() override {
    if (Timer) Timer->ReleaseTimer();
    sys::FreeLibrary(Module);
    sys::SetManualClock(false);
  }

  // Dispatches what waits in the queue; stops early once Done() holds after a message.
  template <typename DoneTest>
  bool Pump(DoneTest Done) {
    sys::MSG Message;
    while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) {
      sys::DispatchMessage(&Message);
      if (Done()) return true;
    }
    return false;
  }

  template <typename DoneTest>
  void PumpFor(std::chrono::milliseconds Limit, DoneTest Done) {
    const auto End = std::chrono::steady_clock::now() + Limit;
    while (!Done() && !Pump(Done) && std::chrono::steady_clock::now() < End) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  void Advance(int Milliseconds) {
    sys::AdvanceClock(int64_t(Milliseconds) * 1000);
    Pump([] { return false; });
  }

  // Moves the manual clock on by exactly this much; a real clock is waited on until the steps have made
  // CallsWanted calls in all. A tick dispatches all its calls at once, so the wait ends on a tick's end.
  void Run(int Milliseconds, size_t CallsWanted) {
    if (Driven) return Advance(Milliseconds);
    PumpFor(WaitBound, [&] { return Log.Calls.size() >= CallsWanted; });
  }

  // The same while no tick may come: a real clock is watched for a few ticks' time.
  void RunIdle(int Milliseconds) {
    if (Driven) return Advance(Milliseconds);
    PumpFor(IdleWatch, [] { return false; });
  }

  const bool Driven = testing_support::ClockCanBeDriven();
  sys::HMODULE Module = nullptr;
  TAcquireSharedAnimTimer Acquire = nullptr;
  TSharedAnimTimer* Timer = nullptr;
  TRecorder Log;
  TProbe A{&Log, 'A'}, B{&Log, 'B'}, C{&Log, 'C'};
};

TEST_F(AnimTimerTest, AddStepTellsNewFromKnownAndRefusesNullCode) {
  EXPECT_EQ(Timer->AddStep({nullptr, &A}), 0);
  EXPECT_EQ(Timer->AddStep(StepOf(A)), 1);
  EXPECT_EQ(Timer->AddStep(StepOf(A)), 2);
  EXPECT_EQ(Timer->AddStep(StepOf(B)), 1);           // same code, another object
  EXPECT_EQ(Timer->AddStep({OtherRecord, &A}), 1);  // same object, another code
  Run(16, 3);
  EXPECT_EQ(Log.Calls, "ABA");
}

// The interval is changed while the timer runs: the change takes effect at once.
TEST_F(AnimTimerTest, StepsRunOnEveryTickInTheOrderAdded) {
  for (const int Interval : {16, 40, 10}) {
    SCOPED_TRACE(Interval);
    Log = {};
    Timer->AddStep(StepOf(B));
    Timer->AddStep(StepOf(A));
    Timer->SetTickInterval(Interval);
    if (Driven) {  // not a moment before the interval is over
      Run(Interval - 1, 0);
      EXPECT_EQ(Log.Calls, "");
    }
    Run(1, 2);
    EXPECT_EQ(Log.Calls, "BA");
    Run(Interval, 4);
    EXPECT_EQ(Log.Calls, "BABA");
    Timer->RemoveObject(&A);
    Run(Interval, 5);
    EXPECT_EQ(Log.Calls, "BABAB");
    Timer->RemoveObject(&B);
  }
}

TEST_F(AnimTimerTest, TicksWaitingInTheQueueMergeIntoOneThatCountsTheFrames) {
  if (!Driven) GTEST_SKIP() << NotDriven;
  struct TCase {
    int Interval, Advance, Frames;
  };
  for (const TCase& Case : {TCase{16, 16, 1}, TCase{16, 80, 5}, TCase{10, 35, 4}, TCase{8, 20, 3}}) {
    SCOPED_TRACE(Case.Interval);
    Log = {};
    Timer->SetTickInterval(Case.Interval);
    Timer->AddStep(StepOf(A));
    Advance(Case.Advance);  // several timer periods before the thread looks
    Timer->RemoveStep(StepOf(A));
    EXPECT_EQ(Log.Calls, "A");
    EXPECT_EQ(Log.Elapsed, std::vector<int32_t>{Case.Advance});
    EXPECT_EQ(Log.Frames, std::vector<int32_t>{Case.Frames});
  }
}

TEST_F(AnimTimerTest, ElapsedTimeIsMeasuredFromThePreviousTick) {
  if (!Driven) GTEST_SKIP() << NotDriven;
  Timer->AddStep(StepOf(A));
  Advance(16);
  sys::AdvanceClock(16000);
  Advance(5);  // the thread comes late to the second tick
  Advance(11);  // the timer keeps its phase: the third tick is due 48 ms after the start
  EXPECT_EQ(Log.Elapsed, (std::vector<int32_t>{16, 21, 11}));
  EXPECT_EQ(Log.Frames, (std::vector<int32_t>{1, 1, 1}));
}

TEST_F(AnimTimerTest, RemovingTellsWhetherAnythingWasRegistered) {
  Timer->AddStep(StepOf(A));
  Timer->AddStep({OtherRecord, &A});
  Timer->AddStep(StepOf(B));
  EXPECT_FALSE(Timer->RemoveStep(StepOf(C)));
  EXPECT_FALSE(Timer->RemoveObject(&C));
  EXPECT_TRUE(Timer->RemoveStep(StepOf(B)));
  EXPECT_FALSE(Timer->RemoveStep(StepOf(B)));
  Run(16, 2);
  EXPECT_EQ(Log.Calls, "AA");
  EXPECT_TRUE(Timer->RemoveObject(&A));  // both of its steps
  EXPECT_FALSE(Timer->RemoveObject(&A));
  RunIdle(16);
  EXPECT_EQ(Log.Calls, "AA");
}

TEST_F(AnimTimerTest, NoTickIsPostedWhileNoStepIsRegistered) {
  Timer->AddStep(StepOf(A));
  Run(16, 1);
  Timer->RemoveStep(StepOf(A));
  sys::AdvanceClock(100000);  // a real clock sleeps as long
  sys::MSG Message;
  EXPECT_FALSE(sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_NOREMOVE));
  Timer->AddStep(StepOf(A));  // the clock restarts: the first tick measures from here
  Run(16, 2);
  sys::AdvanceClock(16000);  // a tick waits in the queue when the last step goes
  Timer->RemoveStep(StepOf(A));
  Timer->AddStep(StepOf(A));
  Run(8, 2);
  Run(8, 3);
  EXPECT_EQ(Log.Calls, "AAA");
  if (Driven) {
    EXPECT_EQ(Log.Elapsed, (std::vector<int32_t>{16, 16, 16}));
  }
}

// Each case: what A does during the first tick, whether B is registered after A, and the calls of the
// first and then the second tick.
TEST_F(AnimTimerTest, StepsMayChangeTheListDuringATick) {
  struct TCase {
    const char* Name;
    void (*Action)(TProbe& Self);
    bool RegisterB;
    const char* Calls;
  };
  const auto RemoveSelf = [](TProbe& Self) { Self.Timer->RemoveStep(StepOf(Self)); };
  const auto RemoveOther = [](TProbe& Self) { Self.Timer->RemoveStep(StepOf(*Self.Other)); };
  const auto RemoveOtherObject = [](TProbe& Self) { Self.Timer->RemoveObject(Self.Other); };
  const auto AddOther = [](TProbe& Self) { Self.Timer->AddStep(StepOf(*Self.Other)); };
  const auto RemoveAndAddSelf = [](TProbe& Self) {
    Self.Timer->RemoveStep(StepOf(Self));
    Self.Timer->AddStep(StepOf(Self));
  };
  const auto RemoveBoth = [](TProbe& Self) {
    for (TProbe* Probe : {&Self, Self.Other}) Self.Timer->RemoveObject(Probe);
  };
  for (const TCase& Case : {
           TCase{"remove self", RemoveSelf, true, "AB" "B"},
           TCase{"remove a later step", RemoveOther, true, "A" "A"},
           TCase{"remove a later object", RemoveOtherObject, true, "A" "A"},
           TCase{"add a new step", AddOther, false, "A" "AB"},
           TCase{"add a known step", AddOther, true, "AB" "AB"},
           TCase{"remove and add self", RemoveAndAddSelf, true, "AB" "BA"},
           TCase{"remove everything", RemoveBoth, true, "A" ""},
       }) {
    SCOPED_TRACE(Case.Name);
    Log = {};
    A.Action = Case.Action;
    A.Other = &B;
    Timer->AddStep(StepOf(A));
    if (Case.RegisterB) Timer->AddStep(StepOf(B));
    Run(16, 1);
    A.Action = nullptr;
    Run(16, std::string_view(Case.Calls).size());
    EXPECT_EQ(Log.Calls, Case.Calls);
    for (TProbe* Probe : {&A, &B}) Timer->RemoveObject(Probe);
  }
}

TEST_F(AnimTimerTest, OneTimerIsSharedUntilTheLastRelease) {
  TSharedAnimTimer* Second = Acquire();
  EXPECT_EQ(Second, Timer);
  Timer->AddStep(StepOf(A));
  Second->ReleaseTimer();
  Run(16, 1);
  EXPECT_EQ(Log.Calls, "A");
  Timer->ReleaseTimer();
  Timer = Acquire();  // a new timer: nothing registered, nothing left to tick
  for (TProbe* Probe : {&A, &B, &C}) Probe->Timer = Timer;
  RunIdle(16);
  EXPECT_EQ(Log.Calls, "A");
  EXPECT_EQ(Timer->AddStep(StepOf(A)), 1);
}

TEST_F(AnimTimerTest, AStepMayEndTheLastAcquisition) {
  A.Action = [](TProbe& Self) { Self.Timer->ReleaseTimer(); };
  Timer->AddStep(StepOf(A));
  Timer->AddStep(StepOf(B));
  Run(16, 2);
  EXPECT_EQ(Log.Calls, "AB");  // the tick runs to its end
  Timer = Acquire();
  EXPECT_EQ(Timer->AddStep(StepOf(A)), 1);
}

}  // namespace
