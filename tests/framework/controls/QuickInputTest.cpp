// What the quick controls do with the mouse, the pointer's origin, cursors, dropped files and the
// disabled fade.
#include "QuickControls.h"

#include <gtest/gtest.h>

#include "FakeAnimTimer.h"

#include <algorithm>
#include <string>
#include <vector>

#include "DropFiles.h"
#include "Input.h"
#include "QuickControlsFixtures.h"
#include "Screen.h"

using namespace fixtures;

namespace {

// Feeds quick controls with injected mouse input, directly performed messages and an animation
// timer ticked by hand, then looks at what they did. Most window tests add probe controls to the
// fixture's Root, inject events at client points and call Pump so that the events are delivered
// before anything is checked. The probes count or record what their handlers receive. This
// constant is the extra info that marks an injected press as made from touch; it is unsigned
// before the cast, so a wider LPARAM gets no sign extension.
constexpr sys::LPARAM TouchInfo = static_cast<sys::LPARAM>(0xFF515780u);

TEST(InputOrigin, TheExtraInfoSignaturesGiveTouchAndPenMarks) {
  struct TCase {
    uint32_t Info;
    TShiftState Marks;
  };
  // The upper three bytes must be FF5157, so changing any of them gives no marks. In the low byte,
  // bit 0x80 means touch and its absence pen. The remaining seven bits add ssCommand for a pen
  // when they are not zero, as 0x01 and 0x7F show, but add nothing for touch.
  for (const TCase& C : {TCase{0, {}}, TCase{0xFF515780u, {ssTouch}}, TCase{0xFF5157FFu, {ssTouch}},
                         TCase{0xFF515700u, {ssPen}}, TCase{0xFF515701u, {ssPen, ssCommand}},
                         TCase{0xFF51577Fu, {ssPen, ssCommand}}, TCase{0xFF515680u, {}}, TCase{0x7F515780u, {}}})
    EXPECT_EQ(InputOriginMarks(static_cast<sys::LPARAM>(C.Info)), C.Marks) << std::hex << C.Info;
}

TEST(InputOrigin, OnlyATouchControlRejectsMouseEventsMadeFromTouch) {
  struct TCase {
    bool TouchControl;
    TShiftState Shift;
    bool Rejected;
  };
  TComponent Owner(nullptr);
  auto* C = new TQuickGraphicControl(&Owner);
  // ssCommand beside ssTouch lets the event through even on a touch control, and pen input is
  // never turned away here.
  for (const TCase& K : {TCase{true, {ssTouch}, true}, TCase{true, {ssTouch, ssCommand}, false},
                         TCase{true, {ssPen}, false}, TCase{false, {ssTouch}, false}}) {
    if (K.TouchControl) C->ControlStyle.Include(csTouch);
    else C->ControlStyle.Exclude(csTouch);
    EXPECT_EQ(RejectTouchMouse(C, K.Shift), K.Rejected) << K.TouchControl;
  }
}

TEST(HitTesting, OnlySolidControlsAreHit) {
  TComponent Owner(nullptr);
  auto* Windowless = new TQuickGraphicControl(&Owner);
  auto* Windowed = new TQuickCustomControl(&Owner);
  Windowless->SetBounds(0, 0, 40, 40);
  for (bool Solid : {true, false}) {
    Windowless->SetSolid(Solid);
    // This replaces the whole flag word, so the window is left with the solid bit alone or with
    // nothing.
    SetQuickFlagsOf(Windowed, Solid ? qfSolid : 0);
    EXPECT_EQ(Windowless->Perform(CM_HITTEST, 0, sys::MAKELPARAM(5, 30)), Solid ? 1 : 0);
    // HTTRANSPARENT makes the system look for another window of the same thread beneath the point,
    // so a control that is not solid lets the mouse through.
    EXPECT_EQ(Windowed->Perform(sys::WM_NCHITTEST, 0, 0), Solid ? sys::HTCLIENT : sys::HTTRANSPARENT);
  }
}

TEST(HitTesting, AtDesignTimeTheLowerHitFlagLeavesTheTopQuarterOut) {
  TComponent Owner(nullptr);
  auto* C = new TQuickGraphicControl(&Owner);
  C->SetBounds(0, 0, 40, 40);
  C->SetQuickFlags(C->QuickFlags() | qfDesignHitLower);
  EXPECT_EQ(C->Perform(CM_HITTEST, 0, sys::MAKELPARAM(5, 5)), 1) << "running, the whole control is hit";
  // The designing state is set on the owner after the control exists and still has to reach it.
  Owner.SetDesigning(true);
  // A quarter of 40 is 10, and row 10 itself still belongs to the part left out. Row 11 is the
  // first one hit.
  EXPECT_EQ(C->Perform(CM_HITTEST, 0, sys::MAKELPARAM(5, 10)), 0);
  EXPECT_EQ(C->Perform(CM_HITTEST, 0, sys::MAKELPARAM(5, 11)), 1);
}

// Counts the context menus the platform serves.
class TMenuProbe : public TCountedControl {
 public:
  TMenuProbe(TComponent* AOwner, uint32_t APixel) : TCountedControl(AOwner, APixel) {
    OnContextPopup = TContextPopupEvent::Bind<&TMenuProbe::Popup>(this);
  }
  int Menus = 0;

 private:
  void Popup(TObject*, TPoint, bool& Handled) {
    ++Menus;
    // Marking the popup handled ends the processing here, so the message reports a nonzero result
    // and no real menu opens.
    Handled = true;
  }
};

using QuickMouseTest = PaintRootTest;

TEST_F(QuickMouseTest, OnlyTheLastRightPressedControlShowsAContextMenu) {
  auto* Pressed = Add<TMenuProbe>(Rect(10, 10, 40, 40), Red);
  auto* Other = Add<TMenuProbe>(Rect(60, 10, 90, 40), Blue);
  sys::UpdateWindow(Root->Handle());
  sys::InjectMouseButton(1, true, {20, 20});
  sys::InjectMouseButton(1, false, {20, 20});
  Pump();
  // The press is what arms the control. The release then brings one context menu, and the message
  // performed directly below brings the second.
  EXPECT_EQ(LastRightPressedControl(), Pressed);
  EXPECT_EQ(Pressed->Menus, 1) << "the release asks for the context menu";
  const sys::LPARAM At = sys::MAKELPARAM(20, 20);
  EXPECT_NE(Pressed->Perform(sys::WM_CONTEXTMENU, 0, At), 0);
  // The other control was not pressed last, so it swallows the message: the result is nonzero, yet
  // its popup handler never runs.
  EXPECT_NE(Other->Perform(sys::WM_CONTEXTMENU, 0, At), 0) << "marked handled";
  EXPECT_EQ(Pressed->Menus, 2);
  EXPECT_EQ(Other->Menus, 0);
}

TEST_F(QuickMouseTest, APressMadeFromTouchDoesNotArmATouchControlsMenu) {
  auto* Touched = Add<TMenuProbe>(Rect(10, 10, 40, 40), Red);
  auto* Plain = Add<TMenuProbe>(Rect(60, 10, 90, 40), Blue);
  Touched->ControlStyle.Include(csTouch);
  sys::UpdateWindow(Root->Handle());
  // Pressing the plain control first gives the remembered control a known value. When it is
  // unchanged after the second press, the touch control must have rejected that press.
  sys::InjectMouseButton(1, true, {70, 20}, TouchInfo);
  sys::InjectMouseButton(1, false, {70, 20}, TouchInfo);
  Pump();
  EXPECT_EQ(LastRightPressedControl(), Plain) << "a control without csTouch takes the touch as a press";
  sys::InjectMouseButton(1, true, {20, 20}, TouchInfo);
  sys::InjectMouseButton(1, false, {20, 20}, TouchInfo);
  Pump();
  EXPECT_EQ(LastRightPressedControl(), Plain);
  Touched->Perform(sys::WM_CONTEXTMENU, 0, sys::MAKELPARAM(20, 20));
  EXPECT_EQ(Touched->Menus, 0);
}

// Counts the wheel turns it is offered.
class TWheelProbe : public TCountedControl {
 public:
  TWheelProbe(TComponent* AOwner, uint32_t APixel) : TCountedControl(AOwner, APixel) {
    OnMouseWheel = TMouseWheelEvent::Bind<&TWheelProbe::Wheel>(this);
  }
  int Turns = 0;

 private:
  void Wheel(TObject*, TShiftState, int, TPoint, bool& Handled) {
    ++Turns;
    Handled = true;
  }
};

TEST_F(QuickMouseTest, AWheelTurnGoesOnToTheControlUnderTheCursor) {
  auto* Under = Add<TWheelProbe>(Rect(10, 10, 40, 40), Red);
  auto* Sender = Add<TWheelProbe>(Rect(60, 10, 90, 40), Blue);
  sys::UpdateWindow(Root->Handle());
  sys::InjectMouseMove({20, 20});
  Pump();
  // The high word of the first parameter holds 120, one notch of the wheel, and the low word 0
  // means that no keys are held.
  TMessage Wheel{CM_MOUSEWHEEL, static_cast<sys::WPARAM>(sys::MAKELPARAM(0, 120)), sys::MAKELPARAM(20, 20), 0};
  EXPECT_TRUE(ForwardWheelMessage(Sender, Wheel));
  EXPECT_EQ(Wheel.Result, 1);
  // Returning false here keeps a control from forwarding the turn to itself. The turn count of 1
  // below therefore comes from the first call alone.
  EXPECT_FALSE(ForwardWheelMessage(Under, Wheel)) << "the control under the cursor keeps its own turn";
  EXPECT_EQ(Under->Turns, 1);
  EXPECT_EQ(Sender->Turns, 0);
}

TEST_F(QuickMouseTest, MovingUnalignedKeepsTheAnchorDistancesOnlyWhileAligningIsOff) {
  auto* C = Add(Rect(10, 10, 40, 40), Red);
  // While aligning is off, the control moves but its anchor bounds stay at the old place, so later
  // anchoring still works from the original distances.
  Root->DisableAlign();
  SetBoundsUnaligned(C, 20, 20, 30, 30);
  EXPECT_EQ(C->BoundsRect(), Rect(20, 20, 50, 50));
  EXPECT_EQ(C->AnchorBounds(), Rect(10, 10, 40, 40));
  EXPECT_FALSE(C->ControlState.Contains(csAligning));
  // Once aligning is on again, the same call behaves like an ordinary move and the anchor bounds
  // follow.
  Root->EnableAlign();
  SetBoundsUnaligned(C, 30, 30, 30, 30);
  EXPECT_EQ(C->AnchorBounds(), Rect(30, 30, 60, 60));
}

// Records its left-button releases.
class TReleaseProbe : public TCountedWindow {
 public:
  TReleaseProbe(TComponent* AOwner, uint32_t APixel) : TCountedWindow(AOwner, APixel) {
    OnMouseUp = TMouseEvent::Bind<&TReleaseProbe::Up>(this);
  }
  std::vector<TPoint> Releases;

 private:
  void Up(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Releases of other buttons or with any shift state are left out, so the list shows only plain
    // left-button releases.
    if (Button == mbLeft && Shift.Empty()) Releases.push_back(Point(X, Y));
  }
};

TEST_F(QuickMouseTest, LosingACaptureThatWasNotTrackedReleasesTheLeftButton) {
  auto* Untracked = Add<TReleaseProbe>(Rect(10, 10, 40, 40), Red);
  auto* Tracked = Add<TReleaseProbe>(Rect(60, 10, 90, 40), Blue);
  SetCaptureControl(Untracked);
  // Giving the capture to another window takes it from the control, which then receives a release
  // at (-1, -1), a point outside its area. A tracked control gets no such release.
  sys::SetCapture(Host);
  EXPECT_EQ(Untracked->Releases, std::vector<TPoint>{Point(-1, -1)});
  BeginTrackedCapture(Tracked);
  EXPECT_EQ(GetCaptureControl(), Tracked);
  EXPECT_EQ(TrackedCaptureControl(), Tracked);
  sys::SetCapture(Host);
  EXPECT_TRUE(Tracked->Releases.empty());
  EndTrackedCapture(Untracked);
  EXPECT_EQ(TrackedCaptureControl(), Tracked) << "only the tracked control ends its tracking";
  // The capture went to the host above although the tracking stayed, so it is taken again before
  // the regular end, which must clear both the tracking and the system's capture.
  BeginTrackedCapture(Tracked);
  EndTrackedCapture(Tracked);
  EXPECT_EQ(TrackedCaptureControl(), nullptr);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_EQ(sys::GetCapture(), nullptr);
}

TEST_F(QuickMouseTest, ACursorChangeShowsAtOnceOnlyUnderThePointer) {
  ASSERT_NE(Screen, nullptr);
  auto* Under = Add(Rect(10, 10, 40, 40), Red);
  auto* Away = Add(Rect(60, 10, 90, 40), Blue);
  sys::UpdateWindow(Root->Handle());
  sys::InjectMouseMove({20, 20});
  Pump();
  // Taken after the pointer rests on the first control, so a change for the control elsewhere must
  // leave exactly this handle in place.
  const sys::HCURSOR Before = sys::GetCursor();
  Away->SetCursor(crHandPoint);
  EXPECT_EQ(sys::GetCursor(), Before);
  Under->SetCursor(crHandPoint);
  EXPECT_EQ(sys::GetCursor(), Screen->Cursors(crHandPoint));
}

// Keeps what a drop delivered.
class TDropProbe : public TExtraQuickCustomControl {
 public:
  explicit TDropProbe(TComponent* AOwner) : TExtraQuickCustomControl(AOwner) {}
  void Dropped(TStringList* FileList, TPoint DropPoint) {
    // The names are copied out one by one, so the probe does not depend on the list after the
    // handler returns.
    for (int I = 0; I < FileList->Count(); ++I) Files.push_back(FileList->Get(I));
    At = DropPoint;
  }
  std::vector<std::u16string> Files;
  TPoint At = {};
};

TEST_F(QuickMouseTest, DroppedFilesReachTheHandlerWholeWithTheDropPoint) {
  auto* Target = new TDropProbe(&Owner);
  Target->SetBounds(50, 20, 100, 60);
  Target->SetParent(Root);
  const auto Accepts = [&] {
    // The handle is asked for on each call, so the check stays right even if the window is created
    // anew. The accept style must follow the presence of a handler.
    return (sys::GetWindowLongPtr(Target->Handle(), sys::GWL_EXSTYLE) & sys::WS_EX_ACCEPTFILES) != 0;
  };
  EXPECT_FALSE(Accepts());
  Target->SetOnDropFiles(TOnDropFilesEvent::Bind<&TDropProbe::Dropped>(Target));
  EXPECT_TRUE(Accepts());
  // At 7 + 300 + 4 = 311 characters the path is longer than the classic limit of 260, so a fixed
  // buffer of that size would cut it.
  const std::u16string Long = u"/music/" + std::u16string(300, u'x') + u".wav";
  sys::InjectDropFiles({70, 30}, {u"/music/a.mid", Long});
  Pump();
  EXPECT_EQ(Target->Files, (std::vector<std::u16string>{u"/music/a.mid", Long}));
  // The drop point is relative to the target: (70, 30) less its corner at (50, 20) is (20, 10).
  EXPECT_EQ(Target->At, Point(20, 10));
  Target->SetOnDropFiles({});
  EXPECT_FALSE(Accepts());
}

// Ticks Timer until no step is left (at most Limit times), noting the control's alpha after each tick; the
// number of ticks.
int RunOut(testing_support::TFakeAnimTimer& Timer, const TControl& Watched, std::vector<int32_t>& Alphas,
           int Limit = 1000) {
  int Ticks = 0;
  // The limit ends the loop if a step never finishes, and the caller then sees the limit as its
  // tick count.
  for (; !Timer.Steps.empty() && Ticks < Limit; ++Ticks) {
    Timer.Tick(1, 0);
    Alphas.push_back(Watched.PaintAlpha);
  }
  return Ticks;
}

class DisabledFadeTest : public PaintRootTest {
 protected:
  void SetUp() override {
    PaintRootTest::SetUp();
    UseSharedAnimTimer(&Timer);
  }
  void TearDown() override {
    // The base is torn down while the timer is still attached, so controls that go away during it
    // can still take their steps off. Only then is the timer detached, before this member is
    // destroyed.
    PaintRootTest::TearDown();
    UseSharedAnimTimer(nullptr);
  }
  testing_support::TFakeAnimTimer Timer;
};

TEST_F(DisabledFadeTest, DisablingFadesTo100AndEnablingFadesBackInAboutHalfTheTime) {
  auto* C = Add(Rect(10, 10, 40, 40), Red);
  sys::UpdateWindow(Root->Handle());
  C->SetShowDisabled(true);
  EXPECT_LT(C->PaintAlpha, 256) << "the first step runs at once";
  EXPECT_TRUE(C->ShowDisabled());
  std::vector<int32_t> Out, In;
  // The step that ran inside SetShowDisabled is not part of this count or of the recorded alphas.
  const int OutTicks = RunOut(Timer, *C, Out);
  EXPECT_EQ(C->PaintAlpha, 100);
  // Sorted when read backwards means never rising when read forwards; equal neighbours are
  // allowed.
  EXPECT_TRUE(std::is_sorted(Out.rbegin(), Out.rend())) << "the alpha only falls";
  C->SetShowDisabled(false);
  const int InTicks = RunOut(Timer, *C, In);
  EXPECT_EQ(C->PaintAlpha, 256);
  EXPECT_TRUE(std::is_sorted(In.begin(), In.end())) << "the alpha only rises";
  EXPECT_GT(OutTicks, 10);
  // If fading out takes 40 ticks, fading in may take 19 to 21.
  EXPECT_NEAR(OutTicks, 2 * InTicks, 2);
}

TEST_F(DisabledFadeTest, AControlThatCannotBeSeenTakesItsLookAtOnce) {
  auto* C = Add(Rect(10, 10, 40, 40), Red);
  // A hidden control has nothing to animate, so the alpha jumps to its end value and no step is
  // given to the timer.
  C->Hide();
  C->SetShowDisabled(true);
  EXPECT_EQ(C->PaintAlpha, 100);
  EXPECT_TRUE(Timer.Steps.empty());
  C->SetShowDisabled(false);
  EXPECT_EQ(C->PaintAlpha, 256);
}

TEST_F(DisabledFadeTest, AFreedControlLeavesTheTimer) {
  auto* Windowless = Add(Rect(10, 10, 40, 40), Red);
  auto* Windowed = Add<TCountedWindow>(Rect(60, 10, 90, 40), Red);
  sys::UpdateWindow(Root->Handle());
  Windowless->SetShowDisabled(true);
  Windowed->SetShowDisabled(true);
  EXPECT_EQ(Timer.Steps.size(), 2u);
  // A step left behind would make the next tick call into a deleted control. Both kinds are
  // deleted, so the windowless and the windowed class must each remove their own step.
  delete Windowless;
  delete Windowed;
  EXPECT_TRUE(Timer.Steps.empty());
}

}  // namespace
