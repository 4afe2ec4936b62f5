// The buttons and check boxes: presses, drags off and back and releases through the headless screen's
// mouse, the options that change them, resets, the highlight and its flash and blink on the shared
// animation timer, the "Fancy animations" and "High Visibility" settings, every look as a picture, and
// streaming.
#include "MyTransBtn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormReader.h"
#include "FormWriter.h"
#include "Input.h"
#include "ReferenceImage.h"
#include "SelectorFixtures.h"

using namespace fixtures;

namespace {

// Records every click with the down state the handler saw.
struct TClickLog {
  // The cast is not checked, so this may be bound to buttons and check boxes but not to other
  // controls. Storing the state rather than a count lets a test see whether the click came before
  // or after the change.
  void Clicked(TObject* Sender) { Seen.push_back(static_cast<TCustomQuickBtn*>(Sender)->Down()); }
  std::vector<bool> Seen;
};

class ButtonTest : public SelectorTest {
 protected:
  void TearDown() override {
    // The setting is global, so a test that turns it on would otherwise change the buttons of the
    // next one.
    HighVisibilitySetting = false;
    SelectorTest::TearDown();
  }
  template <typename T = TQuickBtn>
  T* Button(TTransBtnOptions Options = {}, TTransBtnOptions2 Options2 = {}) {
    auto* B = new T(&Owner);
    // The button covers 10,10 to 70,40. The tests rely on this: 20,20 is inside and 150,90
    // outside. OnClick is bound after the options, so nothing done during the setup can reach the
    // log.
    B->SetBounds(10, 10, 60, 30);
    B->SetParent(Root);
    B->SetOptions(Options);
    B->SetOptions2(Options2);
    B->OnClick = TNotifyEvent::Bind<&TClickLog::Clicked>(&Clicks);
    return B;
  }
  // The left button at a point of the root (whose window lies at the screen's origin).
  static void Press(int X, int Y) {
    // The pointer is moved before the button goes down, so the control under it has been entered
    // when the press arrives. Pump then delivers both.
    sys::InjectMouseMove({X, Y});
    sys::InjectMouseButton(0, true, {X, Y});
    Pump();
  }
  static void MoveTo(int X, int Y) {
    sys::InjectMouseMove({X, Y});
    Pump();
  }
  static void Release(int X, int Y) {
    sys::InjectMouseButton(0, false, {X, Y});
    Pump();
  }
  TClickLog Clicks;
};

// --- presses ---

TEST_F(ButtonTest, APushButtonFollowsThePointerOffAndBackAndClicksOnlyOnAReleaseInside) {
  struct TCase {
    std::vector<TPoint> Moves;  // after the press at (20, 20)
    bool DownBeforeRelease;
    size_t ClicksAfter;
  };
  // The moves leave at the right (120,20) or below (30,60), and one case returns to 30,25 inside.
  // The last case moves on from one outside point to another, which must not bring the button down
  // again.
  for (const TCase& C : {TCase{{}, true, 1}, TCase{{{120, 20}}, false, 0}, TCase{{{120, 20}, {30, 25}}, true, 1},
                         TCase{{{30, 60}, {150, 90}}, false, 0}}) {
    Clicks.Seen.clear();
    TQuickBtn* B = Button();
    Press(20, 20);
    EXPECT_TRUE(B->Down());
    EXPECT_TRUE(Clicks.Seen.empty()) << "no click on the press";
    for (const TPoint& P : C.Moves) MoveTo(P.x, P.y);
    EXPECT_EQ(B->Down(), C.DownBeforeRelease) << C.Moves.size();
    // The release happens where the last move ended, or at the press if there was none.
    const TPoint End = C.Moves.empty() ? Point(20, 20) : C.Moves.back();
    Release(End.x, End.y);
    EXPECT_FALSE(B->Down()) << "a push button always comes up";
    EXPECT_EQ(Clicks.Seen.size(), C.ClicksAfter) << C.Moves.size();
    if (C.ClicksAfter) {
      EXPECT_TRUE(Clicks.Seen[0]) << "the click comes while the button is still down";
    }
    // Takes the pointer off before the button is deleted, so the next one, created at the same
    // place, starts without the pointer over it.
    MoveTo(150, 90);
    delete B;
  }
}

TEST_F(ButtonTest, TheOptionsDecideTheStateAfterAClickAndWhenItClicks) {
  struct TCase {
    const char* Name;
    TTransBtnOptions Options;
    TTransBtnOptions2 Options2;
    bool DownBefore;
    bool DownWhilePressed, DownAfter;
    size_t ClicksWhilePressed, ClicksAfter;
  };
  // tbDirectClick moves the click from the release to the press, and the total stays at one.
  // tbStayDown flips the state on the press and keeps it. With tbNoRelease a button that is down
  // stays down but still clicks, and tbOnOver leaves the button down after the release even
  // without tbStayDown.
  const TCase Cases[] = {
      {"push", {}, {}, false, true, false, 0, 1},
      {"direct push", {tbDirectClick}, {}, false, true, false, 1, 1},
      {"toggle on", {}, {tbStayDown}, false, true, true, 0, 1},
      {"toggle off", {}, {tbStayDown}, true, false, false, 0, 1},
      {"direct toggle", {tbDirectClick}, {tbStayDown}, false, true, true, 1, 1},
      {"no release, down", {tbNoRelease}, {tbStayDown}, true, true, true, 0, 1},
      {"no release, up", {tbNoRelease}, {tbStayDown}, false, true, true, 0, 1},
      {"over look", {tbOnOver}, {}, false, true, true, 0, 1},
  };
  for (const TCase& C : Cases) {
    Clicks.Seen.clear();
    TQuickBtn* B = Button(C.Options, C.Options2);
    // Setting the state by code does not click, so the counts below start from zero in the rows
    // that begin down.
    B->SetDown(C.DownBefore);
    Press(20, 20);
    EXPECT_EQ(B->Down(), C.DownWhilePressed) << C.Name;
    EXPECT_EQ(Clicks.Seen.size(), C.ClicksWhilePressed) << C.Name;
    Release(20, 20);
    EXPECT_EQ(B->Down(), C.DownAfter) << C.Name;
    EXPECT_EQ(B->Value(), C.DownAfter ? 1 : 0) << C.Name << ": the value is the down state";
    EXPECT_EQ(Clicks.Seen.size(), C.ClicksAfter) << C.Name;
    MoveTo(150, 90);
    delete B;
  }
}

TEST_F(ButtonTest, ADirectClickOfACheckBoxSeesTheNewStateBeforeTheRelease) {
  auto* Box = Button<TVectorCheckBox>({tbDirectClick, tbTransparent}, {tbStayDown});
  // The first pass switches the box on and the second switches the same box off again. Each gives
  // exactly one click, on the press, and the release outside must neither add another nor undo the
  // change.
  for (bool Expected : {true, false}) {
    Clicks.Seen.clear();
    Press(20, 20);
    ASSERT_EQ(Clicks.Seen, std::vector<bool>{Expected});
    MoveTo(150, 90);
    EXPECT_EQ(Box->Checked(), Expected) << "a direct toggle does not follow the pointer off";
    Release(150, 90);
    EXPECT_EQ(Box->Checked(), Expected);
    EXPECT_EQ(Clicks.Seen.size(), 1u);
  }
}

TEST_F(ButtonTest, WithoutLostFocusDraggingOffKeepsTheButtonDownAndTheReleaseClicks) {
  TQuickBtn* B = Button({tbNoLostFocus});
  Press(20, 20);
  MoveTo(150, 90);
  EXPECT_TRUE(B->Down());
  // With this option the pointer still counts as being over the button, although 150,90 is far
  // outside. That is why the release there clicks.
  EXPECT_TRUE(B->Hot());
  Release(150, 90);
  EXPECT_EQ(Clicks.Seen.size(), 1u);
  EXPECT_FALSE(B->Down());
}

TEST_F(ButtonTest, OnlyTheLeftButtonPresses) {
  TQuickBtn* B = Button();
  // Press uses button 0, the left one, so button 1 is injected by hand here.
  sys::InjectMouseMove({20, 20});
  sys::InjectMouseButton(1, true, {20, 20});
  sys::InjectMouseButton(1, false, {20, 20});
  Pump();
  EXPECT_FALSE(B->Down());
  EXPECT_TRUE(Clicks.Seen.empty());
}

TEST_F(ButtonTest, AResetReleasesADownToggleAndClicksButLeavesAnUpOneAlone) {
  TQuickBtn* B = Button({}, {tbStayDown});
  EXPECT_EQ(B->Max(), 1);
  EXPECT_EQ(B->DefaultValue(), 0);
  B->SetDown(true);
  // The default is 0, so resetting a toggle that is down is a real change and clicks, with the
  // handler seeing it already up. The second reset finds nothing to change and stays silent.
  B->ResetToDefault();
  EXPECT_FALSE(B->Down());
  EXPECT_EQ(Clicks.Seen, std::vector<bool>{false});
  B->ResetToDefault();
  EXPECT_EQ(Clicks.Seen.size(), 1u);
  B->SetValue(5);
  EXPECT_TRUE(B->Down()) << "any value above 0 is down";
  EXPECT_EQ(B->Value(), 1);
  EXPECT_EQ(Clicks.Seen.size(), 1u) << "a value written by code does not click";
}

TEST_F(ButtonTest, DisablingReleasesTheButtonAndDropsItsHighlightAtOnce) {
  TQuickBtn* B = Button({}, {tbStayDown});
  B->SetFXType(FX_Blend);
  B->SetDown(true);
  while (Timer.HasObject(B)) Timer.Tick(1, 16);
  ASSERT_EQ(B->FXLevel(), FXFull);
  // Although it is a toggle, the button comes up when disabled. Its highlight goes from full to 0
  // without fading, and the button leaves the timer in the same call.
  B->SetEnabled(false);
  EXPECT_FALSE(B->Down());
  EXPECT_EQ(B->FXLevel(), 0);
  EXPECT_FALSE(Timer.HasObject(B));
  Press(20, 20);
  Release(20, 20);
  EXPECT_FALSE(B->Down());
  EXPECT_TRUE(Clicks.Seen.empty());
}

// --- the highlight ---

TEST_F(ButtonTest, TheHighlightRisesInAbout145AndFallsInAbout192Milliseconds) {
  TQuickBtn* B = Button({}, {tbStayDown});
  B->SetFXType(FX_Blend);
  // SetDown runs one animation step at once and takes Elapsed as the time passed. A value left
  // from an earlier tick would give the highlight a head start and spoil the count.
  Timer.Elapsed = 0;
  B->SetDown(true);
  EXPECT_EQ(B->FXLevel(), 0) << "the step that runs at once sees no time passed";
  int Ms = 0;
  while (Timer.HasObject(B)) Timer.Tick(1, 1), ++Ms;
  EXPECT_EQ(B->FXLevel(), FXFull);
  // The level rises by 85 in each millisecond: after 144 it is 12240, and the 145th reaches the
  // full 12288. Falling takes 64 per millisecond, and 12288 / 64 = 192.
  EXPECT_EQ(Ms, 145) << "12288 / 85 per millisecond";
  Timer.Elapsed = 0;
  B->SetDown(false);
  Ms = 0;
  while (Timer.HasObject(B)) Timer.Tick(1, 1), ++Ms;
  EXPECT_EQ(B->FXLevel(), 0);
  EXPECT_EQ(Ms, 192);
}

TEST_F(ButtonTest, AReleaseFadesFromTheFullPressedLook) {
  TQuickBtn* B = Button();
  B->SetFXType(FX_Blend);
  Timer.Elapsed = 0;
  B->SetDown(true);
  Timer.Tick(1, 10);
  // Ten milliseconds at 85 each, far from full. The release then starts from the full level and
  // not from 850, so that even a short press is seen, and ten milliseconds at 64 take 640 off.
  ASSERT_EQ(B->FXLevel(), 850);
  Timer.Elapsed = 0;
  B->SetDown(false);
  EXPECT_EQ(B->FXLevel(), FXFull);
  Timer.Tick(1, 10);
  EXPECT_EQ(B->FXLevel(), FXFull - 640);
}

TEST_F(ButtonTest, WithoutFancyAnimationsOrWhileHiddenTheHighlightAndTheLampChangeAtOnce) {
  struct TCase {
    int32_t Level;
    bool Hidden, HiddenAnim;
    bool Jumps;
  };
  // At levels 0 and -1 there is no animation, and at 1 a visible box animates. A hidden box jumps
  // even at 2, unless tbHiddenAnim is set.
  for (const TCase& C : {TCase{0, false, false, true}, TCase{-1, false, false, true}, TCase{1, false, false, false},
                         TCase{2, true, false, true}, TCase{2, true, true, false}}) {
    SetAnimationLevel(C.Level);
    auto* Box = Button<TVectorCheckBox>(C.HiddenAnim ? TTransBtnOptions{tbHiddenAnim} : TTransBtnOptions{},
                                        {tbStayDown});
    Box->SetFXType(FX_Blend);
    // Visibility is set before the state, because it is the change of state that has to choose
    // between jumping and animating.
    Box->SetVisible(!C.Hidden);
    Box->SetChecked(true);
    EXPECT_EQ(Box->FXLevel() == FXFull, C.Jumps) << C.Level << C.Hidden;
    EXPECT_EQ(Box->LampColor() == uint32_t(Box->CheckOnColor()), C.Jumps) << C.Level << C.Hidden;
    // A jump leaves nothing for the timer to do, so the box must not be registered there.
    EXPECT_EQ(Timer.HasObject(Box), !C.Jumps);
    delete Box;
  }
}

TEST_F(ButtonTest, TheLampBlendsFromItsOffToItsOnColourWithTheHighlight) {
  auto* Box = Button<TVectorCheckBox>({}, {tbStayDown});
  Box->SetFXType(FX_Blend);
  Box->SetCheckOffColor(0x000000);
  Box->SetCheckOnColor(0xC08040);
  EXPECT_EQ(Box->LampColor(), 0x000000u);
  Timer.Elapsed = 0;
  Box->SetChecked(true);
  Timer.Tick(1, 72);  // 72 * 85 = 6120: a little under half
  // The level divided by 48 is the blend weight: the full 12288 gives 256, and 6120 gives 127.
  EXPECT_EQ(Box->LampColor(), BlendColors(0xC08040, 0, 6120 / 48));
  while (Timer.HasObject(Box)) Timer.Tick(1, 16);
  EXPECT_EQ(Box->LampColor(), 0xC08040u);
}

TEST_F(ButtonTest, AHoverHighlightFollowsThePointerAndABlinkPulsesWhileHovered) {
  TQuickBtn* B = Button();
  B->SetFXType(FX_Color);
  B->SetFXWhen(FX_OnOver);
  B->SetFXBlink(FX_BlinkOnOver);
  MoveTo(20, 20);
  EXPECT_TRUE(B->Hot());
  EXPECT_TRUE(B->FXLit());
  bool Fell = false, RoseAgain = false;
  // A blinking highlight keeps the button on the timer for as long as the pointer stays, so
  // waiting for it to leave the timer would not end. The 40 ticks make 640 ms, enough for a fall
  // of 192 ms and a rise of 145.
  for (int I = 0; I < 40; ++I) {
    Timer.Tick(1, 16);
    Fell = Fell || !B->FXLit();
    RoseAgain = RoseAgain || (Fell && B->FXLit());
  }
  EXPECT_TRUE(RoseAgain) << "it pulses while the pointer stays";
  EXPECT_TRUE(Timer.HasObject(B));
  // Leaving ends the pulse, so the wait below does come to an end.
  MoveTo(150, 90);
  EXPECT_FALSE(B->Hot());
  while (Timer.HasObject(B)) Timer.Tick(1, 16);
  EXPECT_EQ(B->FXLevel(), 0);
}

TEST_F(ButtonTest, HighVisibilityKeepsAnAlwaysHighlightLitWhileIdle) {
  struct TCase {
    bool Setting;
    THighVisibilityMode Mode;
    bool LitIdle, LitWhileDown;
  };
  // With the setting off the button's mode has no effect, as the last row shows. With it on,
  // HV_Always lights the button even when idle, and HV_OnDown just while it is down.
  for (const TCase& C : {TCase{true, HV_Always, true, true}, TCase{true, HV_OnDown, false, true},
                         TCase{true, HV_Off, false, false}, TCase{false, HV_Always, false, false}}) {
    HighVisibilitySetting = C.Setting;
    TQuickBtn* B = Button({}, {tbStayDown});
    // With FX_OnDemand the down state does not light the button by itself, so any light seen here
    // comes from the high visibility mode.
    B->SetFXWhen(FX_OnDemand);
    B->SetHighVisibility(C.Mode);
    B->SetFXType(FX_Blend);
    while (Timer.HasObject(B)) Timer.Tick(1, 16);
    EXPECT_EQ(B->FXLevel() == FXFull, C.LitIdle) << C.Setting << int(C.Mode);
    B->SetDown(true);
    while (Timer.HasObject(B)) Timer.Tick(1, 16);
    EXPECT_EQ(B->FXLevel() == FXFull, C.LitWhileDown) << C.Setting << int(C.Mode);
    B->SetDown(false);
    while (Timer.HasObject(B)) Timer.Tick(1, 16);
    EXPECT_EQ(B->FXLevel() == FXFull, C.LitIdle) << C.Setting << int(C.Mode) << " after the release";
    delete B;
  }
}

TEST_F(ButtonTest, ADownArrowButtonFlashesWhenPressedAndTheFlashFades) {
  TQuickBtn* B = Button({tbDownArrow});
  // Called by hand, as it would be after reading a form. This is where a down arrow button gets
  // its default highlight.
  B->Loaded();
  EXPECT_EQ(B->FXType(), FX_Color) << "a down arrow lights on hover by default";
  EXPECT_EQ(B->FXWhen(), FX_OnOver);
  B->SetDown(true);
  EXPECT_EQ(B->FlashLevel(), 1.0f);
  Timer.Tick(1, 650);
  // The flash falls from 1 to about a hundredth in 650 ms. The loop below then needs it to end at
  // exactly 0 and the button to leave the timer.
  EXPECT_NEAR(B->FlashLevel(), 0.01f, 1e-4);
  while (Timer.HasObject(B)) Timer.Tick(1, 100);
  EXPECT_EQ(B->FlashLevel(), 0.0f);
}

TEST_F(ButtonTest, ADestroyedButtonLeavesTheTimer) {
  TQuickBtn* B = Button();
  B->SetFXType(FX_Blend);
  B->SetDown(true);
  // The button must be in the middle of an animation here, or an empty timer after the delete
  // would prove nothing.
  ASSERT_TRUE(Timer.HasObject(B));
  delete B;
  EXPECT_TRUE(Timer.Steps.empty());
}

// --- pictures ---

class ButtonPictureTest : public ButtonTest {
 protected:
  // The pictures contain captions, so the fonts are loaded once for all of these tests.
  static void SetUpTestSuite() { InitQuickFont(); }
  static void TearDownTestSuite() { FinalizeQuickFont(); }
};

constexpr uint32_t Backdrop = 0xFF404850;

// Every frame style, up in the top row of each pair and down below it, with a caption.
TEST_F(ButtonPictureTest, EveryFrameStyleUpAndDownMatchesItsPicture) {
  constexpr int Columns = 8, W = 64, H = 24;
  // Rounds up, so a last row that is not full still gets its place: 17 styles would need (17 + 7)
  // / 8 = 3 rows.
  const int Rows = (FrameStyleCount + Columns - 1) / Columns;
  TDIB Sheet(Columns * (W + 4) + 4, Rows * 2 * (H + 4) + 4, 32, true);
  Sheet.FillRect(Sheet.BoundsRect(), Backdrop, 256);
  for (int S = 0; S < FrameStyleCount; ++S) {
    for (bool Down : {false, true}) {
      auto* B = new TQuickBtn(&Owner);
      B->SetStyle(static_cast<TBtnFrameStyle>(S));
      B->SetAllCorners(BC_Rounded_Light);
      B->SetColor(0x806040);
      B->SetExtraColor(0x40C0F0);
      B->QuickFont()->SetName(u"P_Normal");
      B->QuickFont()->SetColor(0xF0F0F0);
      B->SetCaption(u"Go");
      B->SetDown(Down);
      // Down counts as 0 or 1 and picks the lower row of the pair. Style 9 when down sits in
      // column 1 at x = 4 + 68 = 72, and at y = 4 + (2 + 1) * 28 = 88.
      B->SetBounds(4 + (S % Columns) * (W + 4), 4 + ((S / Columns) * 2 + Down) * (H + 4), W, H);
      PaintAt(*B, Sheet);
    }
  }
  EXPECT_TRUE(testing_support::MatchesReference("button-styles", Sheet.PixelPtr(0, 0), Sheet.Width(),
                                                Sheet.Height(), Sheet.Stride, 1));
}

// Every check style off, half lit and on in three columns, at 100 % and at 200 %; the Enable box of the
// editor below them.
TEST_F(ButtonPictureTest, EveryCheckStyleOffHalfAndOnMatchesItsPicture) {
  // Counted from the last enumerator, so a style added after VCS_RoundLed3 needs this line changed
  // to appear in the picture. It also makes the sheet taller.
  constexpr int Styles = VCS_RoundLed3 + 1;
  TDIB Sheet(3 * 44 + 3 * 88 + 8, Styles * 44 + 8, 32, true);
  Sheet.FillRect(Sheet.BoundsRect(), Backdrop, 256);
  TDispMetrics Double;
  SetPPI(Double, 192);
  for (int S = 0; S < Styles; ++S) {
    for (int Scale = 1; Scale <= 2; ++Scale) {
      for (int State = 0; State < 3; ++State) {
        auto* Box = Button<TVectorCheckBox>({tbTransparent}, {tbStayDown});
        if (Scale == 2) ApplyDispMetrics(Box, &Double);
        Box->SetCheckStyle(static_cast<TVectorCheckBoxCheckStyle>(S));
        // The size is given in pixels of the final scale, 14 or 28, and is set after the metrics.
        Box->SetCheckSize(14 * Scale);
        Box->SetFXType(FX_Blend);
        // Makes the step inside SetChecked pass no time, so that the half lit column is exactly 72
        // ms into the rise.
        Timer.Elapsed = 0;
        Box->SetChecked(State > 0);
        Timer.Tick(1, State == 1 ? 72 : 1000);  // half way (6120 of 12288), or all the way
        // The three small columns are 44 apart and the large ones follow, 88 apart. The last large
        // box starts at 4 + 132 + 176 = 312 and ends at 352.
        const int X = Scale == 1 ? 4 + State * 44 : 4 + 3 * 44 + State * 88;
        Box->SetBounds(X, 4 + S * 44, 20 * Scale, 20 * Scale);
        PaintAt(*Box, Sheet);
      }
    }
  }
  EXPECT_TRUE(testing_support::MatchesReference("check-styles", Sheet.PixelPtr(0, 0), Sheet.Width(), Sheet.Height(),
                                                Sheet.Stride, 1));
}

TEST_F(ButtonPictureTest, TheEnableCheckBoxWithItsCaptionMatchesItsPicture) {
  TDIB Sheet(200, 64, 32, true);
  Sheet.FillRect(Sheet.BoundsRect(), Backdrop, 256);
  for (bool On : {false, true}) {
    auto* Box = Button<TVectorCheckBox>({tbTransparent}, {tbStayDown});
    Box->SetFXType(FX_Blend);
    Box->QuickFont()->SetName(u"P_NormalBold");
    Box->QuickFont()->SetColor(0xE0E0E0);
    Box->SetCaption(u"Enable");
    Box->SetChecked(On);
    // Far more than the 145 ms of the rise, so the picture shows the finished state.
    Timer.Tick(1, 1000);
    Box->SetBounds(4, 4 + On * 30, 120, 26);
    PaintAt(*Box, Sheet);
  }
  // Made directly and not through Button, so it keeps the options that the class itself sets.
  auto* Disabled = new TVectorCheckBox(&Owner);
  Disabled->QuickFont()->SetName(u"P_NormalBold");
  Disabled->QuickFont()->SetColor(0xE0E0E0);
  Disabled->SetCaption(u"Off");
  Disabled->SetEnabled(false);
  Disabled->SetBounds(128, 4, 70, 26);
  PaintAt(*Disabled, Sheet);
  EXPECT_TRUE(testing_support::MatchesReference("check-box-enable", Sheet.PixelPtr(0, 0), Sheet.Width(),
                                                Sheet.Height(), Sheet.Stride, 1));
}

// --- streaming ---

TEST_F(ButtonTest, ACheckBoxStreamsWhatDiffersFromItsDefaults) {
  RegisterQuickBtnClasses();
  TComponent Form(nullptr);
  auto* Box = new TVectorCheckBox(&Form);
  Box->SetName(u"Enable");
  Box->SetCheckStyle(VCS_Flat);
  Box->SetFXType(FX_Blend);
  Box->SetAllCorners(BC_Rounded_Full);
  Box->SetCaption(u"Enable");
  Box->SetChecked(true);
  // Options is expected in the text although this test does not set it, so what the box sets for
  // itself when created is written too. Setting all corners shows up as one property for each
  // corner.
  const std::u16string Text = WriteComponent(Box);
  for (const char16_t* Expected : {u"CheckStyle = VCS_Flat", u"FXType = FX_Blend", u"TopLeftCorner = BC_Rounded_Full",
                                   u"BottomLeftCorner = BC_Rounded_Full", u"Caption = 'Enable'", u"Checked = True",
                                   u"Options = [tbHasDownGlyph, tbAutoSize, tbTransparent]"})
    EXPECT_NE(Text.find(Expected), std::u16string::npos) << std::string(Text.begin(), Text.end());
  for (const char16_t* Absent : {u" Style =", u" Spacing =", u"TextAlign", u"CheckOnColor", u"FXAttack", u"Options2"})
    EXPECT_EQ(Text.find(Absent), std::u16string::npos) << std::string(Text.begin(), Text.end());
  TComponent Other(nullptr);
  auto* Copy = new TVectorCheckBox(&Other);
  ReadComponent(Text, Copy, u"Enable");
  // Comparing the whole text again covers every written property at once, including those that the
  // checks below do not name.
  EXPECT_EQ(WriteComponent(Copy), Text);
  EXPECT_TRUE(Copy->Checked());
  EXPECT_EQ(Copy->CheckStyle(), VCS_Flat);
}

}  // namespace
