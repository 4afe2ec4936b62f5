// The wheels under real pointer, key and wheel input of the headless screen: relative drags with the
// cursor hidden and wrapped round, slow motion, pauses, hot-side repeat on the manual clock, resets,
// right clicks, the wheel, gestures, and drags that end because the capture or the wheel went away.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include "Clock.h"
#include "Cursors.h"
#include "Display.h"
#include "Input.h"
#include "Menus.h"
#include "PlatformProbes.h"
#include "SelectorFixtures.h"
#include "Touch.h"
#include "TouchTools.h"
#include "VectorSlider.h"
#include "WPControl.h"

using namespace fixtures;

namespace {

constexpr int Left = 0, Right = 1, Middle = 2, X1 = 3, X2 = 4;

// Wheels on an editor panel (which hands the mouse wheel to the control under the pointer), in a host
// window moved well inside the screen so that drags have room on every side.
class SelectorInputTest : public SelectorTest {
 protected:
  void SetUp() override {
    SelectorTest::SetUp();
    sys::SetWindowPos(Host, nullptr, HostAt.x, HostAt.y, 0, 0, sys::SWP_NOSIZE | sys::SWP_NOZORDER);
    Panel->SetBounds(0, 0, 200, 100);
    Panel->SetParent(Root);
    Panel->HandleNeeded();
    sys::UpdateWindow(Root->Handle());
  }
  void TearDown() override {
    for (sys::WORD Key : {sys::VK_SHIFT, sys::VK_CONTROL, sys::VK_MENU}) sys::InjectKey(Key, false);
    Pump();
    SelectorTest::TearDown();
  }
  // A wheel of Min..Max at Value, one value step per pixel of normal motion.
  TBaseVectorWheel* Wheel(int32_t Min = 0, int32_t Max = 100, int32_t Value = 50) {
    TBaseVectorWheel* W = Shown(Min, Max);
    W->SetParent(Panel);
    W->SetMoveSpeed(16);
    W->SetValue(Value);
    Pump();
    return W;
  }
  // Screen point of a point on the panel.
  static TPoint At(int X, int Y) { return Point(HostAt.x + X, HostAt.y + Y); }
  static void Button(int Which, bool Down, TPoint Screen) {
    sys::InjectMouseButton(Which, Down, Screen);
    Pump();
  }
  static void MoveTo(TPoint Screen) {
    sys::InjectMouseMove(Screen);
    Pump();
  }
  static void Keys(std::initializer_list<sys::WORD> Held, bool Down) {
    for (sys::WORD Key : Held) sys::InjectKey(Key, Down);
    Pump();
  }
  static void Turn(int Delta, TPoint Screen) {
    sys::InjectMouseWheel(Delta, false, Screen);
    Pump();
  }
  // The show count of the cursor: 0 shown, -1 hidden once.
  static int ShowCount() {
    const int Count = sys::ShowCursor(true) - 1;
    sys::ShowCursor(false);
    return Count;
  }
  static TPoint CursorPos() {
    TPoint P;
    sys::GetCursorPos(&P);
    return P;
  }
  static constexpr TPoint HostAt = {300, 300};
  TWPControlForm* Panel = new TWPControlForm(&Owner);
};

TEST_F(SelectorInputTest, ADragHidesTheCursorFollowsThePointerAndShowsTheCursorAgainWhereItBegan) {
  TBaseVectorWheel* W = Wheel();
  const TPoint Press = At(50, 20);
  MoveTo(Press);
  Button(Left, true, Press);
  EXPECT_EQ(W->DragState, 1);
  EXPECT_EQ(ShowCount(), -1);
  MoveTo(At(50, 8));
  EXPECT_EQ(W->Value(), 62) << "twelve pixels up";
  MoveTo(At(150, 90));
  EXPECT_EQ(W->Value(), 0) << "the capture holds outside the control; the value is clamped";
  Button(Left, false, At(150, 90));
  EXPECT_EQ(W->DragState, 0);
  EXPECT_EQ(ShowCount(), 0);
  EXPECT_EQ(CursorPos(), Press);
  EXPECT_FALSE(W->Pressed());
  EXPECT_EQ(Events.Releases, 1);
  EXPECT_EQ(Events.Changes, 2);
}

TEST_F(SelectorInputTest, TheCursorComesBackWhereTheCaptureOriginWasMoved) {
  Wheel();
  Button(Left, true, At(50, 20));
  MoveTo(At(50, 30));
  SetRelativeCaptureOrigin(At(70, 15));  // as a slider does with its handle before the release
  Button(Left, false, At(50, 30));
  EXPECT_EQ(CursorPos(), At(70, 15));
  EXPECT_FALSE(RelativeCaptureActive());
}

TEST_F(SelectorInputTest, AfterADragOnASliderTheCursorShowsAgainOnItsHandle) {
  struct TCase {
    TTrackBarOrientation Orientation;
    TWheelOptions Options;
    TPoint Move;
    bool OnHandle;
  };
  // Along the travel the cursor comes back to the handle's centre, across it stays where the press was;
  // wwNoMouseRelocation keeps the press point.
  for (const TCase& C : {TCase{trHorizontal, {}, {30, 5}, true}, TCase{trHorizontal, {}, {-45, 0}, true},
                         TCase{trVertical, {}, {4, -25}, true},
                         TCase{trHorizontal, {wwNoMouseRelocation}, {30, 0}, false}}) {
    auto* S = new TVectorSlider(&Owner);
    S->SetParent(Panel);
    S->SetOrientation(C.Orientation);
    S->SetOptions(C.Options);
    S->SetMin(-12);
    S->SetMax(12);
    S->SetMoveSpeed(8);  // a step every two pixels
    S->SetValue(-6);
    S->SetBounds(20, 10, C.Orientation == trHorizontal ? 119 : 26, C.Orientation == trHorizontal ? 26 : 119);
    Pump();
    const TPoint Press = At(40, 20);
    Button(Left, true, Press);
    ASSERT_EQ(S->DragState, 1);
    MoveTo(Point(Press.x + C.Move.x, Press.y + C.Move.y));
    ASSERT_NE(S->Value(), -6) << "the drag moved the handle";
    Button(Left, false, CursorPos());
    const TFloatRect Handle = S->HandleRect(S->NormalizedValue());
    const TPoint Centre = S->ClientToScreen(Point(static_cast<int>(std::floor((Handle.Left + Handle.Right) / 2)),
                                                  static_cast<int>(std::floor((Handle.Top + Handle.Bottom) / 2))));
    const TPoint Expected = !C.OnHandle                   ? Press
                            : C.Orientation == trHorizontal ? Point(Centre.x, Press.y)
                                                            : Point(Press.x, Centre.y);
    EXPECT_EQ(CursorPos(), Expected) << int{C.Orientation} << " " << C.Move.x << "," << C.Move.y;
    EXPECT_EQ(ShowCount(), 0);
    delete S;
  }
}

TEST_F(SelectorInputTest, ModifiersAndButtonsChooseTheDragSpeed) {
  struct TCase {
    int Button;
    std::initializer_list<sys::WORD> Keys;
    TTrackBarOrientation Orientation;
    TPoint Move;
    int32_t Expected;
  };
  // Normal motion is a step a pixel; Ctrl and the right button are four times finer; Shift is precise
  // but not slow; a horizontal wheel follows the pointer sideways.
  for (const TCase& C : {TCase{Left, {}, trVertical, {0, -8}, 58},
                         TCase{Left, {sys::VK_CONTROL}, trVertical, {0, -8}, 52},
                         TCase{Left, {sys::VK_SHIFT}, trVertical, {0, -8}, 58},
                         TCase{Right, {}, trVertical, {0, -8}, 52}, TCase{Left, {}, trHorizontal, {8, 0}, 58},
                         TCase{Left, {}, trHorizontal, {0, -8}, 50}}) {
    TBaseVectorWheel* W = Wheel();
    W->SetOrientation(C.Orientation);
    Keys(C.Keys, true);
    Button(C.Button, true, At(50, 20));
    MoveTo(At(50 + C.Move.x, 20 + C.Move.y));
    Button(C.Button, false, At(50 + C.Move.x, 20 + C.Move.y));
    Keys(C.Keys, false);
    EXPECT_EQ(W->Value(), C.Expected) << C.Button << " " << C.Keys.size() << " " << C.Orientation;
    EXPECT_EQ(ShowCount(), 0);
    delete W;
  }
}

TEST_F(SelectorInputTest, APauseHoldsTheValueForTwentyPixelsUnlessCtrlMakesTheDragPrecise) {
  struct TCase {
    bool Ctrl;
    int Pixels;
    int32_t Expected;
  };
  // MoveSpeed 1: sixteen pixels a step (Ctrl: 64), and a pause of 20 pixels at 0.
  for (const TCase& C : {TCase{false, 24, 0}, TCase{false, 44, 0}, TCase{false, 45, 1}, TCase{true, 32, 0},
                         TCase{true, 97, 1}}) {
    TBaseVectorWheel* W = Wheel(-12, 12, -1);
    W->SetMoveSpeed(1);
    W->SetPauses({0});
    if (C.Ctrl) Keys({sys::VK_CONTROL}, true);
    Button(Left, true, At(50, 20));
    MoveTo(At(50, 20 - C.Pixels));
    EXPECT_EQ(W->Value(), C.Expected) << C.Ctrl << " " << C.Pixels;
    Button(Left, false, At(50, 20 - C.Pixels));
    if (C.Ctrl) Keys({sys::VK_CONTROL}, false);
    delete W;
  }
}

TEST_F(SelectorInputTest, APointerLeavingTheMonitorComesBackAtTheOppositeSideAndTheDragGoesOn) {
  TBaseVectorWheel* W = Wheel(0, 65536, 30000);
  Button(Left, true, At(50, 20));
  const TRect Area = RelativeCaptureArea();
  sys::MONITORINFO Info = {sizeof Info, {}, {}, 0};
  sys::GetMonitorInfo(sys::MonitorFromPoint(At(50, 20), sys::MONITOR_DEFAULTTONEAREST), &Info);
  EXPECT_EQ(Area.bottom, Info.rcMonitor.bottom - 32);
  EXPECT_EQ(Area.left, Info.rcMonitor.left + 32);
  const int Down = Area.bottom + 6 - At(50, 20).y;
  MoveTo(Point(At(50, 20).x, Area.bottom + 6));
  EXPECT_EQ(CursorPos(), Point(At(50, 20).x, Area.top + 6)) << "moved round to the top";
  MoveTo(Point(At(50, 20).x, Area.top + 16));
  EXPECT_EQ(W->Value(), 30000 - Down - 10) << "the motion counts across the jump";
  Button(Left, false, CursorPos());
  EXPECT_EQ(CursorPos(), At(50, 20));
}

// The repeat steps of a press that started a repeat timer, counted against the clock the timers run on.
// The manual clock stands still while the test pumps, so the count is exact. A real one runs on: a step
// is surely due once its time has passed since the press was handled, and possibly due once it has passed
// since the press was sent.
class TRepeatSteps {
 public:
  TRepeatSteps(int First, int Period) : First(First), Period(Period) {}
  void Press(const std::function<void()>& Pressing) {
    Sent = sys::ClockNanoseconds();
    Pressing();
    Handled = sys::ClockNanoseconds();
  }
  // Runs the clock on by Ms and handles the steps surely due by then; Made counts the steps made.
  void Advance(int Ms, const std::function<int()>& Made) {
    sys::AdvanceClock(Ms * 1000);
    Surely = Due(Handled);
    Pump();
    for (int Wait = 0; Made() < Surely && Wait < 500; ++Wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Pump();
    }
  }
  // Whether Made steps, counted after the last Advance, are what the clock allows.
  ::testing::AssertionResult Allows(int Made) const {
    const int Possibly = Due(Sent);
    if (Made >= Surely && Made <= Possibly) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Made << " repeat steps, not " << Surely << " to " << Possibly;
  }

 private:
  int Due(int64_t Since) const {
    const int64_t Elapsed = sys::ClockNanoseconds() - Since, Ms = 1000000;
    return Elapsed < First * Ms ? 0 : static_cast<int>(1 + (Elapsed - First * Ms) / (Period * Ms));
  }
  int First, Period;
  int64_t Sent = 0, Handled = 0;
  int Surely = 0;
};

TEST_F(SelectorInputTest, HotSidesStepAtOnceAndRepeatAtTheRangesRates) {
  struct TCase {
    int32_t Max, First, Period;
  };
  sys::SetManualClock(true);
  for (const TCase& C : {TCase{32, 240, 60}, TCase{33, 30, 30}}) {
    TBaseVectorWheel* W = Wheel(0, C.Max, 10);
    W->SetBounds(10, 10, 20, 60);
    W->SetOptions({wwIncMode});
    W->SetCursor(crHandPoint);
    MoveTo(At(20, 16));  // hot side 1: the plain rates
    EXPECT_EQ(W->Cursor(), 202) << "the step-up cursor of a vertical wheel";
    TRepeatSteps Steps(C.First, C.Period);
    Steps.Press([] { Button(Left, true, At(20, 16)); });
    EXPECT_EQ(ShowCount(), 0) << "stepping keeps the cursor";
    EXPECT_EQ(W->Value(), 11) << "the first step comes with the press";
    const auto Made = [W] { return W->Value() - 11; };
    for (int Ms : {C.First - 1, 1, C.Period - 1, 1}) {
      Steps.Advance(Ms, Made);
      EXPECT_TRUE(Steps.Allows(Made())) << C.Max;
    }
    Button(Left, false, At(20, 16));
    const int32_t Released = W->Value();
    Steps.Advance(C.Period * 4, Made);
    EXPECT_EQ(W->Value(), Released) << "the release stops the repeat";
    // Off the hot side the control's own cursor is back. (Where the pointer stays on it, Windows moves it
    // in place as the capture goes, which shows the hot cursor again.)
    MoveTo(At(20, 40));
    EXPECT_EQ(W->Cursor(), crHandPoint);
    EXPECT_EQ(Events.Releases, 1);
    Events = {};
    delete W;
  }
  sys::SetManualClock(false);
}

TEST_F(SelectorInputTest, TheExtraButtonsStepDownAndUpWithRepeatAndShiftRepeatsTwiceAsFast) {
  struct TCase {
    int Button;
    bool Shift;
    int32_t Max, First, Period, Step;
  };
  // X1 steps down, X2 up, wherever the pointer is; Shift makes the hot side 33, which halves both delays.
  sys::SetManualClock(true);
  for (const TCase& C : {TCase{X1, false, 32, 240, 60, -1}, TCase{X2, false, 32, 240, 60, 1},
                         TCase{X2, false, 100, 30, 30, 1}, TCase{X2, true, 32, 120, 30, 1},
                         TCase{X1, true, 100, 15, 15, -1}}) {
    TBaseVectorWheel* W = Wheel(0, C.Max, 20);
    // A drag the other way before leaves its start value in the stepping's path, where it must not stop.
    Button(Left, true, At(50, 20));
    MoveTo(At(50, 20 + 2 * C.Step));
    Button(Left, false, At(50, 20 + 2 * C.Step));
    const int32_t From = 20 - 2 * C.Step;
    ASSERT_EQ(W->Value(), From);
    Events = {};
    if (C.Shift) Keys({sys::VK_SHIFT}, true);
    TRepeatSteps Steps(C.First, C.Period);
    Steps.Press([&C] { Button(C.Button, true, At(50, 20)); });
    const std::string Case = std::to_string(C.Button) + (C.Shift ? " shift " : " ") + std::to_string(C.Max);
    EXPECT_EQ(W->DragState, 3) << Case;
    EXPECT_EQ(ShowCount(), -1) << Case << ": the cursor hides while an extra button steps";
    EXPECT_EQ(W->Value(), From + C.Step) << Case << ": the first step comes with the press";
    const auto Made = [W, &C, From] { return (W->Value() - From) / C.Step - 1; };
    for (int Ms : {C.First - 1, 1, C.Period, C.Period, C.Period}) {
      Steps.Advance(Ms, Made);
      EXPECT_TRUE(Steps.Allows(Made())) << Case;
    }
    EXPECT_GE(Made(), 4) << Case << ": past the drag's start value";
    MoveTo(At(80, 60));
    EXPECT_TRUE(Steps.Allows(Made())) << Case << ": moving the pointer does not drag";
    Button(C.Button, false, At(80, 60));
    const int32_t Released = W->Value();
    if (C.Shift) Keys({sys::VK_SHIFT}, false);
    Steps.Advance(C.Period * 4, Made);
    EXPECT_EQ(W->Value(), Released) << Case << ": the release stops the repeat";
    EXPECT_EQ(W->DragState, 0);
    EXPECT_EQ(ShowCount(), 0);
    EXPECT_EQ(CursorPos(), At(50, 20)) << Case << ": the cursor comes back where it was pressed";
    EXPECT_EQ(sys::GetCapture(), nullptr);
    EXPECT_EQ(Events.Releases, 1);
    EXPECT_EQ(Events.Changes, (Released - From) / C.Step) << Case << ": each step is one change";
    delete W;
  }
  sys::SetManualClock(false);
}

TEST_F(SelectorInputTest, TheMouseWheelStepsWithCtrlShiftAndAltAsTheyChoose) {
  struct TCase {
    int32_t MoveSpeed;
    std::initializer_list<sys::WORD> Keys;
    TTrackBarOrientation Orientation;
    int Delta;
    int32_t Expected;
  };
  // A notch is MoveSpeed / 2 steps, a quarter with Ctrl (which wins over Shift), twice with Shift; Alt goes
  // to the next pause (none here: to the end). Turning away from the user lowers a horizontal wheel.
  for (const TCase& C : {TCase{32, {}, trVertical, 120, 66}, TCase{32, {}, trVertical, -120, 34},
                         TCase{32, {sys::VK_CONTROL}, trVertical, 120, 58},
                         TCase{32, {sys::VK_SHIFT}, trVertical, 120, 82},
                         TCase{32, {sys::VK_SHIFT, sys::VK_CONTROL}, trVertical, 120, 58},
                         TCase{1, {}, trVertical, 120, 51}, TCase{1, {sys::VK_CONTROL}, trVertical, 120, 51},
                         TCase{1, {sys::VK_SHIFT}, trVertical, -120, 49}, TCase{32, {}, trHorizontal, 120, 34},
                         TCase{32, {sys::VK_MENU}, trVertical, 120, 100},
                         TCase{32, {sys::VK_MENU}, trVertical, -120, 0}}) {
    TBaseVectorWheel* W = Wheel();
    W->SetMoveSpeed(C.MoveSpeed);
    W->SetOrientation(C.Orientation);
    Keys(C.Keys, true);
    Turn(C.Delta, At(50, 20));
    Keys(C.Keys, false);
    EXPECT_EQ(W->Value(), C.Expected) << C.MoveSpeed << " " << C.Keys.size() << " " << C.Orientation << " " << C.Delta;
    EXPECT_EQ(Events.Releases, 1);
    Events = {};
    delete W;
  }
}

TEST_F(SelectorInputTest, TheWheelDoesNothingDuringADrag) {
  TBaseVectorWheel* W = Wheel();
  Button(Left, true, At(50, 20));
  Turn(120, At(50, 20));
  EXPECT_EQ(W->Value(), 50);
  Button(Left, false, At(50, 20));
  EXPECT_EQ(Events.Releases, 0) << "nothing changed";
}

TEST_F(SelectorInputTest, AMiddleClickOrAltClickResetsToTheDefaultWithoutADrag) {
  struct TCase {
    int Button;
    bool Alt;
    int32_t Default;
    int32_t Expected;
    int Releases;
  };
  for (const TCase& C : {TCase{Middle, false, 20, 20, 1}, TCase{Left, true, 20, 20, 1},
                         TCase{Middle, false, TCustomSelector::NoDefault, 50, 0},
                         TCase{Left, true, TCustomSelector::NoDefault, 50, 0}}) {
    TBaseVectorWheel* W = Wheel();
    W->SetDefaultValue(C.Default);
    if (C.Alt) Keys({sys::VK_MENU}, true);
    Button(C.Button, true, At(50, 20));
    EXPECT_EQ(W->Value(), C.Expected) << C.Button << " " << C.Alt << " " << C.Default;
    const bool Drags = C.Button == Left && C.Default == TCustomSelector::NoDefault;
    EXPECT_EQ(ShowCount(), Drags ? -1 : 0) << "a reset does not drag";
    Button(C.Button, false, At(50, 20));
    if (C.Alt) Keys({sys::VK_MENU}, false);
    EXPECT_EQ(Events.Releases, C.Releases) << C.Button << " " << C.Alt << " " << C.Default;
    EXPECT_EQ(ShowCount(), 0);
    EXPECT_EQ(sys::GetCapture(), nullptr);
    Events = {};
    delete W;
  }
}

TEST_F(SelectorInputTest, ARightClickDragsFinelyUnlessThereIsAPopupMenu) {
  TPopupMenu Menu(&Owner);
  for (bool WithMenu : {false, true}) {
    TBaseVectorWheel* W = Wheel();
    if (WithMenu) W->SetPopupMenu(&Menu);
    Button(Right, true, At(50, 20));
    EXPECT_EQ(W->DragState, WithMenu ? 0 : 1) << WithMenu;
    EXPECT_EQ(ShowCount(), WithMenu ? 0 : -1) << WithMenu;
    MoveTo(At(50, 12));
    EXPECT_EQ(W->Value(), WithMenu ? 50 : 52) << WithMenu;
    Button(Right, false, At(50, 12));
    EXPECT_EQ(ShowCount(), 0);
    EXPECT_EQ(sys::GetCapture(), nullptr) << WithMenu;
    delete W;
  }
}

TEST_F(SelectorInputTest, ADragEndsCleanlyWhenAnotherWindowTakesTheCapture) {
  TBaseVectorWheel* W = Wheel();
  const sys::HWND Other = sys::CreateWindowEx(0, u"QuickHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, 0, 0, 50, 50,
                                              nullptr, nullptr, nullptr, nullptr);
  Button(Left, true, At(50, 20));
  MoveTo(At(50, 10));
  sys::SetCapture(Other);
  Pump();
  EXPECT_EQ(W->DragState, 0);
  EXPECT_FALSE(W->Pressed());
  EXPECT_EQ(ShowCount(), 0);
  EXPECT_EQ(CursorPos(), At(50, 20));
  EXPECT_EQ(sys::GetCapture(), Other) << "the new owner keeps the capture";
  EXPECT_EQ(Events.Releases, 1);
  MoveTo(At(50, 0));
  EXPECT_EQ(W->Value(), 60) << "later motion does not drag";
  sys::ReleaseCapture();
  sys::DestroyWindow(Other);
}

TEST_F(SelectorInputTest, AWheelDestroyedDuringADragShowsTheCursorAndLetsTheMouseGo) {
  for (int Which : {Left, Right, X2}) {
    TBaseVectorWheel* W = Wheel();
    Button(Which, true, At(50, 20));
    MoveTo(At(50, 10));
    delete W;
    EXPECT_EQ(ShowCount(), 0) << Which;
    EXPECT_FALSE(RelativeCaptureActive());
    EXPECT_EQ(CursorPos(), At(50, 20));
    EXPECT_EQ(sys::GetCapture(), nullptr) << Which;
    MoveTo(At(50, 0));
    Button(Which, false, At(50, 0));
    Events = {};
  }
}

TEST_F(SelectorInputTest, InputArrivingWhileTheOwnerDestroysTheWheelEndsTheDrag) {
  TBaseVectorWheel* W = Wheel();
  Button(Left, true, At(50, 20));
  W->Destroying();
  MoveTo(At(50, 10));
  EXPECT_EQ(W->DragState, 0);
  EXPECT_EQ(W->Value(), 50);
  EXPECT_EQ(ShowCount(), 0);
  Button(Left, false, At(50, 10));
}

// Touches and gestures as the system delivers them to the panel's window: the touch engine hands the contact
// to the wheel under it, and the mouse messages made from a touch are refused by the touch filter.
class SelectorTouchTest : public SelectorInputTest {
 protected:
  void SetUp() override {
    SelectorInputTest::SetUp();
    if (!TouchEngine) InitTouchTools();
  }
  void TearDown() override {
    SelectorInputTest::TearDown();
    FinalizeTouchTools();
  }
  TBaseVectorWheel* TouchWheel(TTrackBarOrientation Orientation) {
    TBaseVectorWheel* W = Wheel();
    W->ControlStyle.Include(csTouch);
    W->SetOrientation(Orientation);
    return W;
  }
  // Contact 1 at a point of the panel.
  void Touch(sys::DWORD Flags, TPoint Panel) {
    sys::TOUCHINPUT Contact = {};
    Contact.x = At(Panel.x, Panel.y).x * 100;
    Contact.y = At(Panel.x, Panel.y).y * 100;
    Contact.dwID = 1;
    Contact.dwFlags = Flags | sys::TOUCHEVENTF_PRIMARY;
    sys::InjectTouch(Panel_(), {Contact});
    Pump();
  }
  void Gesture(sys::DWORD Id, sys::DWORD Flags, uint64_t Argument) {
    sys::GESTUREINFO Info = {};
    Info.cbSize = sizeof Info;
    Info.dwID = Id;
    Info.dwFlags = Flags;
    Info.ptsLocation = {static_cast<int16_t>(At(50, 20).x), static_cast<int16_t>(At(50, 20).y)};
    Info.ullArguments = Argument;
    sys::InjectGesture(Panel_(), Info);
    Pump();
  }
  sys::HWND Panel_() const { return Panel->Handle(); }
  static constexpr sys::LPARAM FromTouch = static_cast<sys::LPARAM>(0xFF515780);
};

TEST_F(SelectorTouchTest, ATouchDragMovesTheValueTwoStepsAPixelAlongTheAxisAndSlowsWhenItStraysSideways) {
  if (!testing_support::PlatformHasTouchWindows()) GTEST_SKIP() << "the platform has no touch windows";
  struct TCase {
    TTrackBarOrientation Orientation;
    TPoint To;
    int32_t Expected;
  };
  // MoveSpeed 16: a contact's pixel is two steps; 40 pixels off the axis damp the motion by 2^(-68/200).
  for (const TCase& C : {TCase{trVertical, {50, 10}, 70}, TCase{trVertical, {50, 25}, 40},
                         TCase{trHorizontal, {60, 20}, 70}, TCase{trVertical, {90, 10}, 66}}) {
    TBaseVectorWheel* W = TouchWheel(C.Orientation);
    Touch(sys::TOUCHEVENTF_DOWN, {50, 20});
    EXPECT_TRUE(W->Pressed());
    EXPECT_EQ(W->DragState, -1);
    Touch(sys::TOUCHEVENTF_MOVE, C.To);
    EXPECT_EQ(W->Value(), C.Expected) << int{C.Orientation} << " " << C.To.x << "," << C.To.y;
    EXPECT_EQ(Events.Releases, 0);
    Touch(sys::TOUCHEVENTF_UP, C.To);
    EXPECT_FALSE(W->Pressed());
    EXPECT_EQ(W->DragState, 0);
    EXPECT_EQ(Events.Releases, 1);
    EXPECT_EQ(ShowCount(), 0) << "a touch drag never hides the cursor";
    Events = {};
    delete W;
  }
}

TEST_F(SelectorTouchTest, MouseMessagesMadeFromATouchDoNotDragATouchWheel) {
  TBaseVectorWheel* W = TouchWheel(trVertical);
  sys::InjectMouseButton(Left, true, At(50, 20), FromTouch);
  Pump();
  EXPECT_EQ(W->DragState, 0);
  EXPECT_EQ(ShowCount(), 0);
  sys::InjectMouseMove(At(50, 10), FromTouch);
  sys::InjectMouseButton(Left, false, At(50, 10), FromTouch);
  Pump();
  EXPECT_EQ(W->Value(), 50);
  EXPECT_EQ(Events.Releases, 0);
}

TEST_F(SelectorTouchTest, InjectedZoomAndRotateGesturesDragTheWheelUnderThemAndATwoFingerTapResets) {
  struct TCase {
    sys::DWORD Gesture;
    uint64_t Start, Then;
    int32_t Expected;
  };
  constexpr uint64_t Eighth = 30720;  // about -pi / 8
  for (const TCase& C : {TCase{sys::GID_ZOOM, 100, 140, 70}, TCase{sys::GID_ROTATE, 65535 / 2, Eighth, 75},
                         TCase{sys::GID_TWOFINGERTAP, 0, 0, 20}}) {
    TBaseVectorWheel* W = TouchWheel(trVertical);
    W->SetDefaultValue(20);
    Gesture(sys::GID_BEGIN, sys::GF_BEGIN, 0);
    Gesture(C.Gesture, sys::GF_BEGIN, C.Start);
    if (C.Gesture != sys::GID_TWOFINGERTAP) {
      EXPECT_TRUE(W->Pressed()) << C.Gesture;
      Gesture(C.Gesture, sys::GF_END, C.Then);
    }
    Gesture(sys::GID_END, sys::GF_END, 0);
    EXPECT_EQ(W->Value(), C.Expected) << C.Gesture;
    EXPECT_FALSE(W->Pressed());
    EXPECT_EQ(Events.Releases, 1) << C.Gesture;
    Events = {};
    delete W;
  }
}

TEST_F(SelectorInputTest, ZoomAndRotateGesturesDragAndATwoFingerTapResets) {
  struct TCase {
    int Gesture;
    int Start, Then;
    int32_t Expected;
  };
  // A zoom drags half its distance; a rotation 64 units a radian, backwards.
  constexpr int Eighth = 30720;  // about -pi / 8
  for (const TCase& C : {TCase{igiZoom, 100, 140, 70}, TCase{igiZoom, 100, 60, 30},
                         TCase{igiRotate, 65535 / 2, Eighth, 75},
                         TCase{igiTwoFingerTap, 0, 0, 20}}) {
    TBaseVectorWheel* W = Wheel();
    W->SetDefaultValue(20);
    bool Handled = false;
    W->DoGesture({C.Gesture, {}, {gfBegin}, C.Start}, Handled);
    EXPECT_TRUE(Handled);
    if (C.Gesture != igiTwoFingerTap) {
      EXPECT_TRUE(W->Pressed());
      W->DoGesture({C.Gesture, {}, {gfEnd}, C.Then}, Handled);
    }
    EXPECT_EQ(W->Value(), C.Expected) << C.Gesture << " " << C.Then;
    EXPECT_FALSE(W->Pressed());
    EXPECT_EQ(Events.Releases, 1);
    Events = {};
    delete W;
  }
}

}  // namespace
