// The flag word of the quick controls, the styles it implies, paint roots and the display metrics binding.
#include "QuickControls.h"

#include <gtest/gtest.h>

#include "QuickControlsFixtures.h"

using namespace fixtures;

namespace {

// Each test creates controls under a stack-allocated TComponent, changes one property and reads
// the effect back through another route, such as the control style, the client area or the canvas
// returned by QuickCanvasOf. The flag tests show that one flag word drives several styles and that
// the canvas holds the same word. The metrics and font tests then follow values handed down from
// parent to child. Window styles need a real window handle, so that test alone runs on the paint
// root fixture.
TEST(QuickFlags, NewControlsStartSolidAndOpaque) {
  TComponent Owner(nullptr);
  auto* Windowless = new TQuickGraphicControl(&Owner);
  auto* Windowed = new TQuickCustomControl(&Owner);
  EXPECT_EQ(Windowless->QuickFlags(), 0x0600);
  EXPECT_EQ(Windowed->QuickFlags(), 0x0200);
  EXPECT_EQ(QuickCanvasOf(Windowless)->QuickFlags, 0x0600);
  EXPECT_EQ(QuickCanvasOf(Windowed)->QuickFlags, 0x0200);
  EXPECT_TRUE(Windowless->ControlStyle.Contains(csOpaque));
  EXPECT_TRUE(Windowed->ControlStyle.Contains(csOpaque));
}

// The two styles swap in both directions, so a control switched back to opaque must not keep
// csQuickTransparent. The canvas flag is checked as well, since it is separate state.
TEST(QuickFlags, TransparentReplacesOpaqueByQuickTransparent) {
  TComponent Owner(nullptr);
  auto* C = new TQuickGraphicControl(&Owner);
  C->SetTransparent(true);
  EXPECT_FALSE(C->ControlStyle.Contains(csOpaque));
  EXPECT_TRUE(C->ControlStyle.Contains(csQuickTransparent));
  EXPECT_EQ(QuickCanvasOf(C)->QuickFlags & qfTransparent, qfTransparent);
  C->SetTransparent(false);
  EXPECT_TRUE(C->ControlStyle.Contains(csOpaque));
  EXPECT_FALSE(C->ControlStyle.Contains(csQuickTransparent));
}

TEST(QuickFlags, SolidDecidesWhetherTheControlGetsMouseEvents) {
  TComponent Owner(nullptr);
  auto* C = new TQuickGraphicControl(&Owner);
  // Only the solid bit changes and the rest of the word is kept. Without it the control gets
  // csNoStdEvents, and setting it again has to take that style away.
  C->SetQuickFlags(C->QuickFlags() & ~qfSolid);
  EXPECT_TRUE(C->ControlStyle.Contains(csNoStdEvents));
  C->SetQuickFlags(C->QuickFlags() | qfSolid);
  EXPECT_FALSE(C->ControlStyle.Contains(csNoStdEvents));
}

TEST(QuickFlags, HotMarginsExtendTheClientAreaOverTheMargins) {
  TComponent Owner(nullptr);
  auto* C = new TQuickGraphicControl(&Owner);
  C->SetBounds(0, 0, 40, 20);
  C->Margins().SetBounds(2, 2, 2, 2);
  EXPECT_EQ(C->ClientRect(), Rect(0, 0, 40, 20));
  C->SetQuickFlags(C->QuickFlags() | qfHotMargins);
  EXPECT_EQ(C->ClientRect(), Rect(-2, -2, 42, 22));
  // Scaling by 3/2 turns the 40 x 20 control into 60 x 30 and the margins of 2 into 3, so the
  // client area runs from -3 to 63 and from -3 to 33.
  C->ScaleBy(3, 2);
  EXPECT_EQ(C->ClientRect(), Rect(-3, -3, 63, 33)) << "the overhang scales with the control";
}

TEST(QuickFlags, SetPaintRootAddsRootAndNoFlickerAndTakesOnlyTheRootAway) {
  TComponent Owner(nullptr);
  auto* C = new TQuickCustomControl(&Owner);
  SetPaintRoot(C, true);
  EXPECT_EQ(C->QuickFlags(), 0x0200 | qfPaintRoot | qfNoFlicker);
  SetPaintRoot(C, false);
  // The no-flicker flag outlives the root flag, so switching a root on and off does not give back
  // the original word.
  EXPECT_EQ(C->QuickFlags(), 0x0200 | qfNoFlicker);
}

using PaintRootWindowTest = PaintRootTest;

TEST_F(PaintRootWindowTest, ARootDrawsOverItsChildWindowsAndAPlainControlClipsThem) {
  const auto Style = [](TWinControl* C) { return sys::GetWindowLongPtr(C->Handle(), sys::GWL_STYLE); };
  EXPECT_EQ(Style(Root) & sys::WS_CLIPCHILDREN, 0);
  // The style is read again from the handle afterwards, so clearing the root flag must also update
  // a window that already exists.
  SetPaintRoot(Root, false);
  EXPECT_EQ(Style(Root) & sys::WS_CLIPCHILDREN, static_cast<sys::LONG_PTR>(sys::WS_CLIPCHILDREN));
}

TEST(DisplayMetrics, ANewCanvasDrawsUnscaledAndAppliedMetricsReachEveryDescendant) {
  TComponent Owner(nullptr);
  auto* Panel = new TQuickCustomControl(&Owner);
  auto* Box = new TQuickCustomControl(&Owner);
  auto* Knob = new TQuickGraphicControl(&Owner);
  Box->SetParent(Panel);
  Knob->SetParent(Box);
  EXPECT_EQ(QuickCanvasOf(Knob)->Metrics()->PPI, 96);
  TDispMetrics Large;
  SetPPI(Large, 144);
  // The canvases refer to this very object, as the address comparison shows, so the metrics must
  // stay alive while controls draw with them.
  ApplyDispMetrics(Panel, &Large);
  for (TControl* C : {static_cast<TControl*>(Panel), static_cast<TControl*>(Box), static_cast<TControl*>(Knob)})
    EXPECT_EQ(QuickCanvasOf(C)->Metrics(), &Large) << C->Left();
  auto* Late = new TQuickGraphicControl(&Owner);
  Late->SetParent(Box);
  EXPECT_EQ(QuickCanvasOf(Late)->Metrics(), &Large) << "an inserted child takes its parent's metrics";
}

TEST(QuickFontLink, ChangingTheQuickFontEndsParentFontUnlessTheControlIsBeingRead) {
  TComponent Owner(nullptr);
  auto* C = new TQuickGraphicControl(&Owner);
  // While the reading state is set, a size change leaves ParentFont alone. The same change after
  // the state is gone counts as the control's own choice.
  C->IncludeState(csReading);
  C->QuickFont()->SetSize(11);
  EXPECT_TRUE(C->ParentFont());
  C->ExcludeState(csReading);
  C->QuickFont()->SetSize(12);
  EXPECT_FALSE(C->ParentFont());
}

TEST(QuickFontLink, AChildWithParentFontTakesTheQuickFontOfAQuickParent) {
  TComponent Owner(nullptr);
  auto* Panel = new TQuickCustomControl(&Owner);
  auto* Windowless = new TQuickGraphicControl(&Owner);
  auto* Windowed = new TQuickCustomControl(&Owner);
  Panel->QuickFont()->SetSize(14);
  for (TControl* C : {static_cast<TControl*>(Windowless), static_cast<TControl*>(Windowed)}) {
    C->SetParent(Panel);
    C->Perform(CM_PARENTFONTCHANGED, 0, 0);
    EXPECT_TRUE(C->ParentFont()) << C->Left();
  }
  // Both quick fonts are fetched before the parent notifies its children, so the notification has
  // to update fonts that have already been asked for.
  Windowless->QuickFont();
  Windowed->QuickFont();
  Panel->NotifyControls(CM_PARENTFONTCHANGED);
  EXPECT_NEAR(Windowless->QuickFont()->Size(), 14, 1e-5);
  EXPECT_NEAR(Windowed->QuickFont()->Size(), 14, 1e-5);
  EXPECT_TRUE(Windowless->ParentFont());
  EXPECT_TRUE(Windowed->ParentFont());
}

TEST(QuickFontLink, ScalingScalesOnlyAFontOfTheControlsOwnWithinItsLimits) {
  struct TCase {
    double Size;
    int M, D;
    double Scaled;
  };
  TComponent Owner(nullptr);
  // 10 * 3/2 gives 15 and 40 * 1/2 gives 20, while 1.5 * 1/2 would be 0.75 and is raised to the
  // lower limit of 1.
  for (const TCase& K : {TCase{10, 3, 2, 15}, TCase{40, 1, 2, 20}, TCase{1.5, 1, 2, 1}}) {
    auto* C = new TQuickGraphicControl(&Owner);
    C->QuickFont()->SetSize(K.Size);
    C->ScaleBy(K.M, K.D);
    EXPECT_NEAR(C->QuickFont()->Size(), K.Scaled, 1e-5) << K.Size;
  }
  auto* Following = new TQuickGraphicControl(&Owner);
  Following->QuickFont()->SetSize(10);
  // Setting the size has just ended ParentFont, so it is switched on again here. Otherwise the
  // font would count as the control's own and grow to 20.
  Following->SetParentFont(true);
  Following->ScaleBy(2, 1);
  EXPECT_NEAR(Following->QuickFont()->Size(), 10, 1e-5) << "a parent's font is scaled by the parent";
}

}  // namespace
