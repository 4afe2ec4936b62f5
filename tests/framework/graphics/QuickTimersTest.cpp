// Quick timers on the manual clock: coalescing, restarts, purging, the shared timer, resolution
// periods, video retiming and the published properties.
#include "QuickTimers.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Clock.h"
#include "Display.h"
#include "FormReader.h"
#include "Messages.h"
#include "MultimediaTimer.h"
#include "PlatformProbes.h"
#include "SysUtils.h"
#include "TypeInfo.h"

namespace {

// Records every call of the handler with the missed ticks it was told of and the counter at that time.
struct TTickLog : TObject {
  // The cast is unchecked, so this handler may be bound to quick timers alone. Both vectors grow
  // together: the same index in each describes one call.
  void Tick(TObject* Sender) {
    Missed.push_back(static_cast<TQuickCustomTimer*>(Sender)->MissedTicks());
    int64_t Now = 0;
    sys::QueryPerformanceCounter(&Now);
    Times.push_back(Now);
  }
  // The event holds a pointer to this log, so the log has to outlive the timer. The tests declare
  // it first, which destroys it last.
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&TTickLog::Tick>(this); }
  size_t Calls() const { return Missed.size(); }
  std::vector<int32_t> Missed;
  std::vector<int64_t> Times;
};

// Dispatches what waits, leaving a quit request in the queue: it is put back, as the platform hands it
// out whatever range of messages is asked for.
void Pump() {
  sys::MSG Msg = {};
  // The quit request is held back until the loop is over. Posting it again inside the loop would
  // make PeekMessage return it each time, and the loop would not end.
  std::optional<sys::WPARAM> Quit;
  while (sys::PeekMessage(&Msg, nullptr, 0, 0, sys::PM_REMOVE)) {
    if (Msg.message == sys::WM_QUIT) Quit = Msg.wParam;
    else sys::DispatchMessage(&Msg);
  }
  if (Quit) sys::PostQuitMessage(static_cast<int>(*Quit));
}

// The clock counts in microseconds. The queue is handled once after the whole step, so ticks that
// fell due on the way are seen at its end time.
void Advance(int Milliseconds) {
  sys::AdvanceClock(int64_t{Milliseconds} * 1000);
  Pump();
}

// Runs the clock a millisecond at a time, handling the queue after each step or not, until Done holds;
// a clock that runs in real time may take many more steps than the intervals say.
template <typename TDone>
bool RunClockUntil(TDone Done, bool HandleQueue) {
  // Done is tested before each step, so a condition that already holds moves no time. The limit of
  // 5000 steps turns a tick that does not come into a failure instead of a hang.
  for (int Step = 0; Step < 5000 && !Done(); ++Step) {
    sys::AdvanceClock(1000);
    if (HandleQueue) Pump();
  }
  return Done();
}

bool TickWaits() {
  sys::MSG Msg = {};
  // PM_NOREMOVE leaves the tick in the queue for the test to handle or drop later.
  return sys::PeekMessage(&Msg, nullptr, QuickTimerMessage, QuickTimerMessage, sys::PM_NOREMOVE);
}

class QuickTimersTest : public ::testing::Test {
 protected:
  void SetUp() override { sys::SetManualClock(true); }
  void TearDown() override {
    // The timers of a test body are destroyed by now. What they left in the queue is dispatched
    // while the manual clock still holds, so it does not run into the next test.
    Pump();
    sys::SetManualClock(false);
  }
  // The timer is handed out without being enabled, so a test can still add followers or change the
  // mode before the first tick can fall due.
  std::unique_ptr<TQuickTimer> MakeTimer(TTickLog& Log, int32_t Interval, bool NoOverflow) {
    auto Timer = std::make_unique<TQuickTimer>(nullptr);
    Timer->SetInterval(Interval);
    Timer->SetNoOverflow(NoOverflow);
    Timer->SetOnTimer(Log.Handler());
    return Timer;
  }
};

TEST_F(QuickTimersTest, CoalescingQueuesOneTickAndReportsTheMissedOnesWithTheNext) {
  struct TCase {
    bool NoOverflow;
    std::vector<int32_t> AfterBlock;  // calls (with their missed ticks) once the thread is free again
    std::vector<int32_t> AfterNextTick;
    std::vector<int32_t> Follower;  // a follower ticks with a coalescing leader only, in the same way
  };
  if (!testing_support::ClockCanBeDriven()) GTEST_SKIP() << "a real clock cannot hold the timers for exact counts";
  // Five intervals pass unhandled. Without coalescing five ticks wait, each with 0 missed. With it
  // one tick waits, and the next reports the other 4. The follower repeats 0 and 4 although its
  // own interval of 1000 ms has not passed.
  const TCase Cases[] = {{false, {0, 0, 0, 0, 0}, {0}, {}}, {true, {0}, {4}, {0, 4}}};
  for (const TCase& Case : Cases) {
    TTickLog Log, FollowerLog;
    auto Timer = MakeTimer(Log, 10, Case.NoOverflow);
    auto Follower = MakeTimer(FollowerLog, 1000, false);
    Timer->AddFollower(Follower.get());
    Timer->SetEnabled(true);
    ASSERT_TRUE(Timer->Enabled());
    // The thread is busy for five intervals, then handles its queue.
    sys::AdvanceClock(50 * 1000);
    Pump();
    EXPECT_EQ(Log.Missed, Case.AfterBlock) << Case.NoOverflow;
    Advance(10);
    // Dropping the calls checked above leaves what the sixth interval brought.
    Log.Missed.erase(Log.Missed.begin(), Log.Missed.begin() + static_cast<long>(Case.AfterBlock.size()));
    EXPECT_EQ(Log.Missed, Case.AfterNextTick) << Case.NoOverflow;
    EXPECT_EQ(FollowerLog.Missed, Case.Follower) << Case.NoOverflow;
    EXPECT_FALSE(Timer->Pending());
  }
}

sys::LRESULT STDCALL ForeignProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  // This procedure knows nothing of timer messages, so a tick sent to a window of this class would
  // be lost. That makes the arrival of a tick proof that the class was replaced.
  return sys::DefWindowProc(Window, Msg, WParam, LParam);
}

TEST_F(QuickTimersTest, AForeignWindowClassOfTheSameNameIsReplaced) {
  // A class cannot be unregistered while a window of it exists, so the timers are finalized first.
  // The foreign class can then take the name under the same instance.
  FinalizeQuickTimers();
  sys::UnregisterClass(u"TTimerWindow", HInstance());
  sys::WNDCLASSEX Class = {};
  Class.cbSize = sizeof Class;
  Class.hInstance = HInstance();
  Class.lpfnWndProc = ForeignProc;
  Class.lpszClassName = u"TTimerWindow";
  ASSERT_NE(sys::RegisterClassEx(&Class), 0);
  TTickLog Log;
  auto Timer = MakeTimer(Log, 10, true);
  Timer->SetEnabled(true);
  EXPECT_TRUE(RunClockUntil([&] { return Log.Calls() == 1; }, true));
}

TEST_F(QuickTimersTest, SetIntervalRestartsOnlyForAnotherValue) {
  struct TCase {
    int32_t NewInterval;
    int TicksAfterFour;    // 4 ms after the change (10 ms after the start)
    int TicksAfterTwenty;  // 20 ms after the change
  };
  if (!testing_support::ClockCanBeDriven()) GTEST_SKIP() << "a real clock cannot hold the timers for exact counts";
  // The change comes at 6 ms. Setting 10 again keeps the running timer, with ticks at 10 and 20
  // ms. Setting 20 restarts it, so its first tick comes at 26 ms, where the last check is made.
  const TCase Cases[] = {{10, 1, 2}, {20, 0, 1}};
  for (const TCase& Case : Cases) {
    TTickLog Log;
    auto Timer = MakeTimer(Log, 10, false);
    Timer->SetEnabled(true);
    Advance(6);
    Timer->SetInterval(Case.NewInterval);
    EXPECT_TRUE(Timer->Enabled());
    Advance(4);
    EXPECT_EQ(Log.Calls(), static_cast<size_t>(Case.TicksAfterFour)) << Case.NewInterval;
    Advance(16);
    EXPECT_EQ(Log.Calls(), static_cast<size_t>(Case.TicksAfterTwenty)) << Case.NewInterval;
  }
}

TEST_F(QuickTimersTest, DisablingDropsOnlyItsOwnWaitingTicksAndKeepsAQuitRequest) {
  TTickLog StoppedLog, OtherLog;
  auto Stopped = MakeTimer(StoppedLog, 10, false);
  auto Other = MakeTimer(OtherLog, 10, true);  // coalescing: exactly one tick of it waits
  Stopped->SetEnabled(true);
  // The queue is not handled here, so the tick is still waiting when the timer is disabled.
  ASSERT_TRUE(RunClockUntil(TickWaits, false)) << "a tick of the stopped timer waits";
  Other->SetEnabled(true);
  ASSERT_TRUE(RunClockUntil([&] { return Other->Pending(); }, false));
  // A quit request passes any message filter, so code that removes waiting ticks from the queue
  // can pick it up by accident. The exit code 7 shows that the same request survived.
  sys::PostQuitMessage(7);
  Stopped->SetEnabled(false);
  Pump();
  EXPECT_EQ(StoppedLog.Calls(), 0u);
  EXPECT_EQ(OtherLog.Calls(), 1u);
  sys::MSG Quit = {};
  // Pump has put the request back, so it can be taken out here. The ASSERT also clears the queue
  // of it before the clock runs on.
  ASSERT_TRUE(sys::PeekMessage(&Quit, nullptr, sys::WM_QUIT, sys::WM_QUIT, sys::PM_REMOVE));
  EXPECT_EQ(Quit.wParam, 7u);
  EXPECT_TRUE(RunClockUntil([&] { return OtherLog.Calls() == 2; }, true));
  EXPECT_EQ(StoppedLog.Calls(), 0u);
}

TEST_F(QuickTimersTest, TheSharedTimerStopsOnlyForItsOwnHandlerOrObject) {
  TTickLog Owner, Stranger;
  StartSharedTimer(10, Owner.Handler());
  // Both refusals must leave the timer running, which the tick awaited next confirms.
  EXPECT_FALSE(StopSharedTimerFor(&Stranger));
  EXPECT_FALSE(StopSharedTimer(Stranger.Handler()));
  EXPECT_TRUE(RunClockUntil([&] { return Owner.Calls() == 1; }, true));
  EXPECT_TRUE(StopSharedTimerFor(&Owner));
  // Two intervals without another call show that the timer has really stopped.
  Advance(20);
  EXPECT_EQ(Owner.Calls(), 1u);
  StartSharedTimer(10, Owner.Handler());
  EXPECT_TRUE(StopSharedTimer(Owner.Handler()));
  Advance(20);
  EXPECT_EQ(Owner.Calls(), 1u);
}

TEST_F(QuickTimersTest, ResolutionIsClampedToTheDeviceAndEndedAgain) {
  struct TCase {
    int32_t Asked;
    int32_t Begun;
  };
  sys::ConfigureTimerDevCaps(2, 1000);
  // With a device range of 2 to 1000, both 1 and 0 rise to 2 and 4000 falls to 1000, while 5
  // passes unchanged.
  const TCase Cases[] = {{1, 2}, {5, 5}, {4000, 1000}, {0, 2}};
  for (const TCase& Case : Cases) {
    TQuickTimer Timer(nullptr);
    Timer.SetResolution(Case.Asked);
    EXPECT_EQ(Timer.PeriodBegun(), Case.Begun) << Case.Asked;
    EXPECT_EQ(sys::CurrentTimerPeriod(), static_cast<sys::UINT>(Case.Begun)) << Case.Asked;
    // Asking for -1 ends the period, and PeriodBegun then reports -1 for none. The system's
    // current period must fall back to 0, or begin and end calls would not be paired.
    Timer.SetResolution(-1);
    EXPECT_EQ(Timer.PeriodBegun(), -1);
    EXPECT_EQ(sys::CurrentTimerPeriod(), 0u);
  }
  {
    // The inner scope destroys the timer with its period still begun, so the destructor has to end
    // it.
    TQuickTimer Timer(nullptr);
    Timer.SetResolution(3);
  }
  EXPECT_EQ(sys::CurrentTimerPeriod(), 0u) << "a freed timer ends its period";
  // The device range outlives this test, so a wide one is set for those that follow.
  sys::ConfigureTimerDevCaps(1, 1000000);
}

// 50 Hz gives vertical blanks every 20 ms from the counter's zero; the clock starts 10 ms after one.
TEST_F(QuickTimersTest, VideoModeTicksJustAfterTheVerticalBlankOrFallsBackToItsInterval) {
  struct TCase {
    bool Composition;
    int32_t FrameInterval;
    bool Phased;
  };
  // Phasing needs both a composed desktop and a known frame interval. Each of the other two cases
  // takes one of them away.
  const TCase Cases[] = {{true, 20, true}, {false, 20, false}, {true, 0, false}};
  constexpr int64_t Blank = 200000;  // counts of 100 ns
  if (!testing_support::DisplayCanBeConfigured() || !testing_support::ClockCanBeDriven())
    GTEST_SKIP() << "a real display's refresh and a real clock cannot be set";
  for (const TCase& Case : Cases) {
    sys::DisplayConfig Config = sys::DefaultDisplayConfig();
    Config.RefreshNumerator = 50;
    Config.Composition = Case.Composition;
    sys::ConfigureDisplay(Config);
    SetAnimFrameInterval(Case.FrameInterval);
    int64_t Now = 0;
    sys::QueryPerformanceCounter(&Now);
    // This moves to the middle between two blanks. With Now 50000 counts past a blank, (300000 -
    // 50000) % 200000 leaves 50000 counts, or 5000 microseconds. The extra microsecond makes up
    // for the division rounding down.
    sys::AdvanceClock(((Blank + Blank / 2 - Now % Blank) % Blank) / 10 + 1);
    TTickLog Log;
    auto Timer = MakeTimer(Log, 20, false);
    Timer->SetMode(QT_Video);
    Timer->SetEnabled(true);
    // Steps of one millisecond keep the recorded times close to when the ticks fell due, which the
    // phase checks below rely on.
    for (int Step = 0; Step < 200; ++Step) Advance(1);
    ASSERT_GE(Log.Calls(), 6u);
    // The last four ticks are judged, which gives the timer time to find its phase. At least six
    // calls also keep the index i - 1 valid.
    for (size_t i = Log.Calls() - 4; i < Log.Calls(); ++i) {
      const int64_t Phase = Log.Times[i] % Blank;
      if (Case.Phased) {
        // The window runs from 1 ms to just under 3 ms after the blank.
        EXPECT_GE(Phase, 10000) << i;
        EXPECT_LT(Phase, 30000) << i;
      } else {
        // A timer on its plain interval keeps the phase it started with, half a frame from the
        // blank. The tolerance of 100 counts is 10 microseconds.
        EXPECT_NEAR(static_cast<double>(Phase), Blank / 2.0, 100.0) << i;
      }
      EXPECT_EQ(Log.Times[i] - Log.Times[i - 1], Blank) << i;
    }
  }
  // Frame interval and display settings are shared by the whole process, so they are put back for
  // later tests.
  SetAnimFrameInterval(0);
  sys::ReloadDisplayConfig();
}

TEST_F(QuickTimersTest, ThePublishedPropertiesReachTheTimer) {
  InitQuickTimers();
  const TClassInfo* Info = GetClass(u"TQuickTimer");
  ASSERT_NE(Info, nullptr);
  TQuickTimer Timer(nullptr);
  struct TCase {
    const char16_t* Name;
    TFormValue Value;
    bool DefaultBefore;
  };
  // The flag tells whether the untouched property still counts as default. Resolution does not, so
  // a new timer's resolution differs from its declared default.
  const TCase Cases[] = {{u"Interval", TFormValue::OfInteger(25), true},
                         {u"Resolution", TFormValue::OfInteger(4), false},
                         {u"NoOverflow", TFormValue::OfIdent(u"True"), true},
                         {u"Mode", TFormValue::OfIdent(u"QT_Video"), true},
                         {u"Enabled", TFormValue::OfIdent(u"False"), true}};
  for (const TCase& Case : Cases) {
    const TPropInfo* Prop = Info->FindProperty(Case.Name);
    ASSERT_NE(Prop, nullptr);
    EXPECT_EQ(Prop->IsDefault(&Timer), Case.DefaultBefore);
    EXPECT_TRUE(Prop->Set(&Timer, Case.Value));
    EXPECT_EQ(Prop->Get(&Timer), Case.Value);
  }
  // The getters confirm that the values set by name reached the timer itself and did not just read
  // back through the property table.
  EXPECT_EQ(Timer.Interval(), 25);
  EXPECT_TRUE(Timer.NoOverflow());
  EXPECT_EQ(Timer.Mode(), QT_Video);
  EXPECT_EQ(Timer.PeriodBegun(), 4);
}

// A form resource's root with a timer bound to its published method.
class TTimerHost : public TComponent {
 public:
  using TComponent::TComponent;
  // This name has to match both the registration and the class named in the resource text.
  const char16_t* ClassName() const override { return u"TTimerHost"; }
  void Tick(TObject*) { ++Ticks; }
  int Ticks = 0;
  TQuickTimer* Timer1 = nullptr;
};

TEST_F(QuickTimersTest, ATimerReadFromAFormResourceTicksIntoItsRoot) {
  InitQuickTimers();
  // Registration must precede the reading, since the reader finds Tick and Timer1 by these names.
  // The published field is how Host.Timer1 gets its pointer.
  RegisterClass<TTimerHost, TComponent>(u"TTimerHost", {}, {PublishedMethod<&TTimerHost::Tick>(u"Tick")},
                                        {PublishedField<&TTimerHost::Timer1>(u"Timer1")});
  TTimerHost Host(nullptr);
  ReadComponent(u"object Host: TTimerHost\n"
                u"  object Timer1: TQuickTimer\n"
                u"    Interval = 10\n    NoOverflow = True\n    OnTimer = Tick\n    Enabled = True\n"
                u"  end\n"
                u"end\n",
                &Host, u"Timers");
  ASSERT_NE(Host.Timer1, nullptr);
  EXPECT_TRUE(Host.Timer1->NoOverflow());
  // Because ticks coalesce, a slow step cannot queue several of them and carry the count past 2
  // between two checks.
  EXPECT_TRUE(RunClockUntil([&] { return Host.Ticks == 2; }, true)) << "one tick waits at a time";
}

}  // namespace
