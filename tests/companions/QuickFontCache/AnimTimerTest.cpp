// The shared animation timer of the built library, driven by the manual clock and a message pump.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Clock.h"
#include "LibraryFunction.h"
#include "Messages.h"
#include "Modules.h"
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

// Whether the clock moves without AdvanceClock: a real platform's clock cannot be made manual, and these
// tests count exact milliseconds of it.
bool ClockRunsByItself() {
  const int64_t Start = sys::ClockNanoseconds();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return sys::ClockNanoseconds() != Start;
}

class AnimTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::SetManualClock(true);
    if (ClockRunsByItself()) GTEST_SKIP() << "the platform's clock cannot be driven by hand";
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

  void Pump() {
    sys::MSG Message;
    while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) sys::DispatchMessage(&Message);
  }

  void Run(int Milliseconds) {
    sys::AdvanceClock(int64_t(Milliseconds) * 1000);
    Pump();
  }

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
  Run(16);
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
    Run(Interval - 1);
    EXPECT_EQ(Log.Calls, "");
    Run(1);
    EXPECT_EQ(Log.Calls, "BA");
    Run(Interval);
    EXPECT_EQ(Log.Calls, "BABA");
    Timer->RemoveObject(&A);
    Run(Interval);
    EXPECT_EQ(Log.Calls, "BABAB");
    Timer->RemoveObject(&B);
  }
}

TEST_F(AnimTimerTest, TicksWaitingInTheQueueMergeIntoOneThatCountsTheFrames) {
  struct TCase {
    int Interval, Advance, Frames;
  };
  for (const TCase& Case : {TCase{16, 16, 1}, TCase{16, 80, 5}, TCase{10, 35, 4}, TCase{8, 20, 3}}) {
    SCOPED_TRACE(Case.Interval);
    Log = {};
    Timer->SetTickInterval(Case.Interval);
    Timer->AddStep(StepOf(A));
    sys::AdvanceClock(int64_t(Case.Advance) * 1000);  // several timer periods before the thread looks
    Pump();
    Timer->RemoveStep(StepOf(A));
    EXPECT_EQ(Log.Calls, "A");
    EXPECT_EQ(Log.Elapsed, std::vector<int32_t>{Case.Advance});
    EXPECT_EQ(Log.Frames, std::vector<int32_t>{Case.Frames});
  }
}

TEST_F(AnimTimerTest, ElapsedTimeIsMeasuredFromThePreviousTick) {
  Timer->AddStep(StepOf(A));
  Run(16);
  sys::AdvanceClock(16000);
  sys::AdvanceClock(5000);  // the thread comes late to the second tick
  Pump();
  Run(11);  // the timer keeps its phase: the third tick is due 48 ms after the start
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
  Run(16);
  EXPECT_EQ(Log.Calls, "AA");
  EXPECT_TRUE(Timer->RemoveObject(&A));  // both of its steps
  EXPECT_FALSE(Timer->RemoveObject(&A));
  Run(16);
  EXPECT_EQ(Log.Calls, "AA");
}

TEST_F(AnimTimerTest, NoTickIsPostedWhileNoStepIsRegistered) {
  Timer->AddStep(StepOf(A));
  Run(16);
  Timer->RemoveStep(StepOf(A));
  sys::AdvanceClock(100000);
  sys::MSG Message;
  EXPECT_FALSE(sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_NOREMOVE));
  Timer->AddStep(StepOf(A));  // the clock restarts: the first tick measures from here
  Run(16);
  sys::AdvanceClock(16000);  // a tick waits in the queue when the last step goes
  Timer->RemoveStep(StepOf(A));
  Timer->AddStep(StepOf(A));
  Run(8);
  Run(8);
  EXPECT_EQ(Log.Elapsed, (std::vector<int32_t>{16, 16, 16}));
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
    Run(16);
    A.Action = nullptr;
    Run(16);
    EXPECT_EQ(Log.Calls, Case.Calls);
    for (TProbe* Probe : {&A, &B}) Timer->RemoveObject(Probe);
  }
}

TEST_F(AnimTimerTest, OneTimerIsSharedUntilTheLastRelease) {
  TSharedAnimTimer* Second = Acquire();
  EXPECT_EQ(Second, Timer);
  Timer->AddStep(StepOf(A));
  Second->ReleaseTimer();
  Run(16);
  EXPECT_EQ(Log.Calls, "A");
  Timer->ReleaseTimer();
  Timer = Acquire();  // a new timer: nothing registered, nothing left to tick
  for (TProbe* Probe : {&A, &B, &C}) Probe->Timer = Timer;
  Run(16);
  EXPECT_EQ(Log.Calls, "A");
  EXPECT_EQ(Timer->AddStep(StepOf(A)), 1);
}

TEST_F(AnimTimerTest, AStepMayEndTheLastAcquisition) {
  A.Action = [](TProbe& Self) { Self.Timer->ReleaseTimer(); };
  Timer->AddStep(StepOf(A));
  Timer->AddStep(StepOf(B));
  Run(16);
  EXPECT_EQ(Log.Calls, "AB");  // the tick runs to its end
  Timer = Acquire();
  EXPECT_EQ(Timer->AddStep(StepOf(A)), 1);
}

}  // namespace
