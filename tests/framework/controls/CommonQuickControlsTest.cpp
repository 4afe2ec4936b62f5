// Labels, bevels and paint boxes: every style as a picture, the exact pixels the styles promise, the label's
// flags and sizing, the paint box's border area, hit testing, scaling and reading them from a form resource.
#include "CommonQuickControls.h"

#include <gtest/gtest.h>

#include <vector>

#include "AllTools.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "QuickControlsFixtures.h"
#include "ReferenceImage.h"
#include "TypeInfo.h"

using fixtures::PaintAt;

namespace {

using fixtures::PaintAt;

// These are control colours, while Backdrop below is a whole 32-bit pixel with its alpha in the
// top byte. ColorToOpaquePixel leads from the one to the other, so the two kinds are not compared
// directly.
constexpr TColor Slate = 0x3D3828, Panel = 5064767, Ink = 13486271;
constexpr uint32_t Backdrop = 0xFF505050;

// Reads four bytes at once, so the bitmap must have 32 bits per pixel and the point must lie
// inside it. Alpha is part of the value and so of every comparison.
uint32_t PixelAt(const TDIB& Bitmap, int X, int Y) { return *reinterpret_cast<const uint32_t*>(Bitmap.PixelPtr(X, Y)); }

// Compares every pixel exactly, alpha included, and stops at the first that differs. A bitmap
// without pixels counts as unchanged.
[[maybe_unused]] bool Unchanged(const TDIB& Bitmap, uint32_t Pixel) {
  for (int Y = 0; Y < Bitmap.Height(); ++Y)
    for (int X = 0; X < Bitmap.Width(); ++X)
      if (PixelAt(Bitmap, X, Y) != Pixel) return false;
  return true;
}

// The fonts are loaded once for the whole suite. Tests create their controls with new and hand
// them to Owner, which frees them when the fixture goes, so the tests do not delete them.
class CommonQuickControlsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitQuickFont(); }
  static void TearDownTestSuite() { FinalizeQuickFont(); }

  // The font, colour, options and bounds are set before the caption, so a label that sizes itself
  // measures its text with the settings it will keep. Bounds without width or height count as not
  // given, and the label then keeps the size it was created with.
  TQuickLabel* NewLabel(const std::u16string& Caption, TQuickLabelOptions Options, TRect Bounds = {}) {
    auto* L = new TQuickLabel(&Owner);
    L->QuickFont()->SetName(u"P_NormalBold");
    L->QuickFont()->SetColor(Ink);
    L->SetColor(Slate);
    L->SetOptions(Options);
    if (!sys::IsRectEmpty(&Bounds)) L->SetBoundsRect(Bounds);
    L->SetCaption(Caption);
    return L;
  }

  TComponent Owner{nullptr};
};

// --- pictures -------------------------------------------------------------------------------------------------

TEST_F(CommonQuickControlsTest, EveryLabelStyleAndPlacementMatchesItsPicture) {
  TDIB Sheet(260, 168, 32, true);
  Sheet.FillRect(Sheet.BoundsRect(), Backdrop, 256);
  // A block of another colour under the "Transparent" label alone, which lies at 134,88 to
  // 254,112. On the plain backdrop a wrongly filled background would be harder to tell from a
  // transparent one.
  Sheet.FillRect(Rect(130, 84, 260, 112), 0xFF7A3020, 256);
  const TQuickLabelStyle Styles[] = {QL_Square, QL_Rounded, QL_RoundedTop, QL_RoundedBottom, QL_RoundedSubtle};
  std::vector<TQuickLabel*> Labels;
  for (int I = 0; I < 5; ++I) {
    // Each row is 24 pixels high with 4 between rows, so the fifth label runs from 116 to 140 and
    // stays within the 168 of the sheet.
    TQuickLabel* L = NewLabel(u"Pitch slide", {loVCenter, loHCenter}, Rect(4, 4 + I * 28, 124, 28 + I * 28));
    L->SetStyle(Styles[I]);
    Labels.push_back(L);
  }
  Labels.push_back(NewLabel(u"Base key", {loVCenter}, Rect(134, 4, 254, 28)));
  Labels.back()->SetAlignment(taRightJustify);
  Labels.push_back(NewLabel(u"Multi mode", {loVCenterUpper}, Rect(134, 32, 254, 56)));
  Labels.push_back(NewLabel(u"Offset", {loVCenter, loShowDisabled}, Rect(134, 60, 254, 84)));
  Labels.back()->SetColor(0xB0B0B0);
  Labels.push_back(NewLabel(u"Transparent", {loVCenter, loTransparent, loHCenter}, Rect(134, 88, 254, 112)));
  Labels.push_back(NewLabel(u"An ellipsis at the end", {loVCenter, loEndEllipsis}, Rect(134, 116, 200, 140)));
  Labels.push_back(NewLabel(u"Wrapped in two", {loWordWrap}, Rect(204, 116, 256, 164)));
  TQuickLabel* Title = NewLabel(u"QZT", {loAutoSize});
  Title->SetBounds(134, 140, 0, 0);
  Title->QuickFont()->SetName(u"Arial");
  Title->QuickFont()->SetHeight(20);
  Title->QuickFont()->SetItalic(0.5f);
  Title->QuickFont()->SetWeight(0.5f);
  for (TQuickLabel* L : Labels) PaintAt(*L, Sheet);
  PaintAt(*Title, Sheet);
  EXPECT_TRUE(testing_support::MatchesReference("label-styles", Sheet.PixelPtr(0, 0), 260, 168, Sheet.Stride));
}

// Each style at 100 % in the top row and at 200 % below, with units twice as large.
TEST_F(CommonQuickControlsTest, EveryBevelStyleMatchesItsPicture) {
  // Six columns of 44 and two rows for each scale. The last row starts at 4 + 3 * 38 = 118 and
  // ends at 152, inside the height of 156. A thirteenth style would need a third row and run into
  // the rows of the other scale.
  TDIB Sheet(6 * 44 + 4, 2 * 2 * 36 + 12, 32, true);
  Sheet.FillRect(Sheet.BoundsRect(), Backdrop, 256);
  TDispMetrics Double;
  SetPPI(Double, 192);
  for (int Scale = 0; Scale < 2; ++Scale) {
    // Walks the enumeration by number, so its values must be contiguous, and a style added after
    // VB_PlainRoundedGradient is not drawn until this bound moves.
    for (int S = VB_Single; S <= VB_PlainRoundedGradient; ++S) {
      auto* B = new TVectorBevel(&Owner);
      if (Scale) ApplyDispMetrics(B, &Double);
      B->SetColor(0x9FC7E0);
      B->SetStyle(static_cast<TVectorBevelStyle>(S));
      // The bounds are the same 40 by 34 at both scales and are set after the metrics, so what
      // differs between the two halves of the picture is the line work.
      B->SetBounds(4 + (S % 6) * 44, 4 + (Scale * 2 + S / 6) * 38, 40, 34);
      PaintAt(*B, Sheet);
    }
  }
  EXPECT_TRUE(testing_support::MatchesReference("bevel-styles", Sheet.PixelPtr(0, 0), Sheet.Width(), Sheet.Height(),
                                                Sheet.Stride));
}

// --- the bevel ------------------------------------------------------------------------------------------------

TEST_F(CommonQuickControlsTest, BevelOutlinesAndFillsHaveTheirExactWidths) {
  struct TCase {
    TVectorBevelStyle Style;
    int PPI;
    int Width;  // of the outline; 0: nothing drawn, -1: all filled
  };
  // The outline is the style's own width times PPI / 96: a double outline is 2 pixels at 96 and 4
  // at 192. VB_Single leaves this bitmap untouched.
  const TCase Cases[] = {{VB_Single, 96, 0},        {VB_OpaqueSingle, 96, 1}, {VB_OpaqueDouble, 96, 2},
                         {VB_OpaqueSingle, 192, 2}, {VB_OpaqueDouble, 192, 4}, {VB_Plain, 96, -1}};
  const uint32_t Pixel = ColorToOpaquePixel(0x9FC7E0);
  for (const TCase& C : Cases) {
    TDispMetrics Metrics;
    SetPPI(Metrics, C.PPI);
    auto* B = new TVectorBevel(&Owner);
    ApplyDispMetrics(B, &Metrics);
    B->SetColor(0x9FC7E0);
    B->SetStyle(C.Style);
    B->SetBounds(0, 0, 20, 12);
    TDIB Bitmap(20, 12, 32, true);
    Bitmap.FillRect(Bitmap.BoundsRect(), Backdrop, 256);
    PaintAt(*B, Bitmap);
    for (int Y = 0; Y < 12; ++Y) {
      for (int X = 0; X < 20; ++X) {
        // The distance to the nearest edge, 0 for the outermost ring. Pixel 2,5 has min(min(2,
        // 17), min(5, 6)) = 2, so it is backdrop inside an outline of 2 but inked by one of 4.
        const int Depth = std::min(std::min(X, 19 - X), std::min(Y, 11 - Y));
        const bool Inked = C.Width < 0 || Depth < C.Width;
        // An assertion that ends the test at the first wrong pixel, since one wrong width would
        // otherwise report up to 240 of them.
        ASSERT_EQ(PixelAt(Bitmap, X, Y), Inked ? Pixel : Backdrop)
            << "style " << int(C.Style) << " at PPI " << C.PPI << ", pixel " << X << "," << Y;
      }
    }
  }
}

TEST_F(CommonQuickControlsTest, ABevelTakesNoClicksAndIsOpaqueOnlyWhenPlain) {
  auto* B = new TVectorBevel(&Owner);
  EXPECT_EQ(B->Style(), VB_OpaqueSingle);
  // Masking with all three flags and expecting two also proves that qfSolid is absent, which
  // agrees with the hit test below answering 0.
  EXPECT_EQ(B->QuickFlags() & (qfTransparent | qfNoFlicker | qfSolid), qfTransparent | qfNoFlicker);
  EXPECT_EQ(B->Perform(CM_HITTEST, 0, 0), 0);
  for (int S = VB_Single; S <= VB_PlainRoundedGradient; ++S) {
    B->SetStyle(static_cast<TVectorBevelStyle>(S));
    EXPECT_EQ(B->ControlStyle.Contains(csOpaque), S == VB_Plain) << S;
    EXPECT_EQ(B->Transparent(), S != VB_Plain) << S;
  }
}

// --- the label ------------------------------------------------------------------------------------------------

TEST_F(CommonQuickControlsTest, LabelOptionsGiveTheTextFlagsTransparencyAndSolidity) {
  struct TCase {
    TQuickLabelOptions Options;
    TAlignment Alignment;
    uint32_t Flags;
    TAlignment Effective;
    bool Transparent, Solid;
  };
  // The flags add up from 0x8000: right alignment gives 1, centring 2 and loVCenter 0x18, so the
  // third row is 0x8000 + 0x18 + 2 = 0x801A. loVCenterUpper gives 0x20 in place of the 0x18, even
  // when both are set. loHCenter overrides the alignment, and loKeepInside adds its bit to
  // right-aligned text but not to centred text.
  const TCase Cases[] = {
      {{}, taLeftJustify, 0x8000, taLeftJustify, false, true},
      {{}, taRightJustify, 0x8001, taRightJustify, false, true},
      {{loVCenter}, taCenter, 0x801A, taCenter, false, true},
      {{loVCenter, loVCenterUpper}, taLeftJustify, 0x8020, taLeftJustify, false, true},
      {{loWordWrap, loEndEllipsis, loPathEllipsis}, taLeftJustify, 0x8940, taLeftJustify, false, true},
      {{loKeepInside}, taRightJustify, 0x2008001, taRightJustify, false, true},
      {{loKeepInside}, taCenter, 0x8002, taCenter, false, true},
      {{loKeepInside, loHCenter}, taRightJustify, 0x8002, taCenter, false, true},
      {{loTransparent, loNoClicks}, taLeftJustify, 0x8000, taLeftJustify, true, false},
  };
  for (const TCase& C : Cases) {
    auto* L = new TQuickLabel(&Owner);
    L->SetAlignment(C.Alignment);
    L->SetOptions(C.Options);
    // The address of C gives the row number for the message, so the loop must take its cases by
    // reference. With a copy the subtraction would have no meaning.
    EXPECT_EQ(L->TextFlags(), C.Flags) << &C - Cases;
    EXPECT_EQ(L->Alignment(), C.Effective) << &C - Cases;
    EXPECT_EQ(L->Transparent(), C.Transparent) << &C - Cases;
    EXPECT_EQ(L->ControlStyle.Contains(csOpaque), !C.Transparent) << &C - Cases;
    EXPECT_EQ(L->Perform(CM_HITTEST, 0, 0) != 0, C.Solid) << &C - Cases;
  }
}

TEST_F(CommonQuickControlsTest, AutoSizedLabelsKeepTheirFixedEdgeWhenTheCaptionGrows) {
  struct TCase {
    TAlignment Alignment;
    TQuickLabelOptions Options;
  };
  const TCase Cases[] = {{taLeftJustify, {loAutoWidth}}, {taRightJustify, {loAutoWidth}},
                         {taCenter, {loAutoWidth}},      {taRightJustify, {loAutoSize}},
                         {taLeftJustify, {loAutoSize, loShowDisabled}}};
  for (const TCase& C : Cases) {
    TQuickLabel* L = NewLabel(u"Key", C.Options, Rect(100, 10, 130, 40));
    L->SetAlignment(C.Alignment);
    // Read after the alignment is set, because giving the label its first caption has already
    // sized it once. The edges compared below are those of the sized label, not of the rectangle
    // passed in.
    const TRect Before = L->BoundsRect();
    L->SetCaption(u"Base key wide");
    const TRect After = L->BoundsRect();
    int Right = 0, Bottom = 0;
    // The expected size comes from the same font and flags as the label's own, so the test holds
    // whatever the font's real widths are.
    L->QuickFont()->MeasureTextInt(u"Base key wide", Right, L->TextFlags(), Bottom);
    const int Name = int(&C - Cases);
    EXPECT_EQ(After.right - After.left, Right) << Name;
    // Makes sure the label really grew. With equal widths all three alignments would give the same
    // left edge and the check below would prove nothing.
    EXPECT_GT(Right, Before.right - Before.left) << Name;
    // The centre moves left by half the growth, rounded down.
    const int Grown = Right - (Before.right - Before.left);
    // Indexed by the alignment, so the order must follow the enumeration: left, right, centre. If
    // the label ran from 100 to 130 and the new text were 81 wide, left alignment would keep 100,
    // right would give 130 - 81 = 49 and centre 100 - 51 / 2 = 75. The -1 for a negative growth
    // turns C++'s rounding towards zero into rounding down.
    const int Left[] = {Before.left, Before.right - Right, Before.left - (Grown + (Grown < 0 ? -1 : 0)) / 2};
    EXPECT_EQ(After.left, Left[C.Alignment]) << Name;
    // loAutoWidth leaves the height at the 30 pixels given, from 10 to 40. loAutoSize takes the
    // measured height, and loShowDisabled needs one pixel more.
    const bool Heightened = C.Options.Contains(loAutoSize);
    const int Taller = C.Options.Contains(loShowDisabled) ? 1 : 0;
    EXPECT_EQ(After.bottom - After.top, Heightened ? Bottom + Taller : 30) << Name;
    L->AdjustSize();
    EXPECT_EQ(L->BoundsRect(), After) << Name << ": sizing again changes nothing";
  }
}

TEST_F(CommonQuickControlsTest, ALabelWithAnEmptyCaptionKeepsItsSize) {
  // There is no text to measure, so automatic sizing leaves the 50 by 20 alone instead of
  // shrinking the label to nothing. PaintRect is in the label's own coordinates, which is why it
  // starts near 0 and not at 5,6.
  TQuickLabel* L = NewLabel(u"", {loAutoSize}, Rect(5, 6, 55, 26));
  EXPECT_EQ(L->BoundsRect(), Rect(5, 6, 55, 26));
  EXPECT_EQ(L->PaintRect(), Rect(-1, 0, 51, 20)) << "the content rectangle grown by a pixel left and right";
}

TEST_F(CommonQuickControlsTest, ScalingALabelScalesItsOwnFontAndSizesItAgain) {
  TQuickLabel* L = NewLabel(u"Pitch slide", {loAutoSize}, Rect(10, 10, 20, 20));
  // Gives the label a font of its own, which is the one that scaling must enlarge.
  L->SetParentFont(false);
  const float Height = L->QuickFont()->Height();
  const int Width = L->Width();
  // A factor of 3 / 2 moves the left edge from 10 to 15. The width is not multiplied but measured
  // again with the larger font, so it need not be exactly one and a half times the old one.
  L->ScaleBy(3, 2);
  EXPECT_FLOAT_EQ(L->QuickFont()->Height(), Height * 1.5f);
  int Right = 0, Bottom = 0;
  L->QuickFont()->MeasureTextInt(u"Pitch slide", Right, L->TextFlags(), Bottom);
  EXPECT_EQ(L->Left(), 15);
  EXPECT_EQ(L->Width(), Right);
  EXPECT_GT(L->Width(), Width);
}

TEST_F(CommonQuickControlsTest, ALabelWithNoClicksLetsAClickReachTheControlBeneath) {
  TWinControl Parent(nullptr);
  Parent.SetBounds(0, 0, 100, 50);
  auto* Box = new TQuickPaintBox(&Owner);
  Box->SetBounds(0, 0, 100, 50);
  Box->SetParent(&Parent);
  // The label joins the parent after the box and so lies above it. The point 20,20 is inside both,
  // and which one is found depends on whether the label takes clicks.
  TQuickLabel* L = NewLabel(u"Offset", {loVCenter}, Rect(10, 10, 90, 40));
  L->SetParent(&Parent);
  EXPECT_EQ(Parent.ControlAtPos(Point(20, 20), false), L);
  L->SetOptions({loVCenter, loNoClicks});
  EXPECT_EQ(Parent.ControlAtPos(Point(20, 20), false), Box);
  // Parent ends with this function, while Owner still holds both controls until the fixture goes.
  // They leave the parent first, so neither side is left pointing at the other.
  L->SetParent(nullptr);
  Box->SetParent(nullptr);
}

// --- the paint box ---------------------------------------------------------------------------------------------

TEST_F(CommonQuickControlsTest, APaintBoxReservesItsBorderAroundItsBounds) {
  using enum TQuickBorderStyle;
  struct TCase {
    TQuickBorderStyle Style;
    int PPI, Extent;
  };
  // The extent is 1 for single and 2 for double borders, times PPI / 96 and rounded down: a single
  // border at 144 gives 1.5 and so 1, a double one gives 3. The none, raised and unknown styles
  // reserve nothing, whatever the scale.
  const TCase Cases[] = {{bsNone, 96, 0},       {bsRaised, 96, 0},     {bsUnknown, 192, 0},
                         {bsSingle, 96, 1},     {bsRoomSingle, 144, 1}, {bsRounded, 192, 2},
                         {bsDouble, 96, 2},     {bsOpaqueDoubleAlt, 144, 3}, {bsOutlineDouble, 192, 4}};
  for (const TCase& C : Cases) {
    TDispMetrics Metrics;
    SetPPI(Metrics, C.PPI);
    auto* P = new TQuickPaintBox(&Owner);
    ApplyDispMetrics(P, &Metrics);
    P->SetBorderStyle(C.Style);
    EXPECT_EQ(P->BorderExtent(), C.Extent) << int(C.Style) << " at " << C.PPI;
    TRect Outside, Opaque;
    P->GetRect_Outside(Outside);
    P->GetRect_Opacity(Opaque);
    // A new box is 64 by 64, and both rectangles are in its own coordinates. With an extent of 3
    // they run from -3 to 67. The border counts as covered too, so the opaque area equals the
    // outside one.
    EXPECT_EQ(Outside, Rect(-C.Extent, -C.Extent, 64 + C.Extent, 64 + C.Extent));
    EXPECT_EQ(Opaque, Outside);
  }
}

TEST_F(CommonQuickControlsTest, APaintBoxCoversItsAreaOnlyWhileOpaqueFullyVisibleAndNotEmpty) {
  auto* P = new TQuickPaintBox(&Owner);
  P->SetBorderStyle(TQuickBorderStyle::bsSingle);
  TRect R;
  P->GetRect_Opacity(R);
  EXPECT_EQ(R, Rect(-1, -1, 65, 65));
  // Each condition is undone before the next is tried, so every empty rectangle has a single
  // cause. A PaintAlpha of 256 is fully visible.
  P->PaintAlpha = 128;
  P->GetRect_Opacity(R);
  EXPECT_TRUE(sys::IsRectEmpty(&R));
  P->PaintAlpha = 256;
  P->SetTransparent(true);
  P->GetRect_Opacity(R);
  EXPECT_TRUE(sys::IsRectEmpty(&R));
  P->SetTransparent(false);
  // A box without width covers nothing, although its border of one pixel on each side would still
  // make a rectangle two pixels wide.
  P->SetBounds(0, 0, 0, 10);
  P->GetRect_Opacity(R);
  EXPECT_TRUE(sys::IsRectEmpty(&R));
}

// Stands in for a form's paint handler: it remembers the bitmap that the canvas held during the
// call and marks a square of 2 by 2 pixels. Target stays null if there was no bitmap, and then
// nothing is drawn.
class TPaintRecorder {
 public:
  void Painted(TObject* Sender) {
    auto* Box = static_cast<TQuickPaintBox*>(Sender);
    Target = Box->QuickCanvas()->DIB;
    if (Target) Target->FillRect(Rect(2, 2, 4, 4), 0xFF00FF00, 256);
  }
  TDIB* Target = nullptr;
};

TEST_F(CommonQuickControlsTest, APaintBoxHandsItsBitmapToOnPaintAndPaintsNothingWithoutIt) {
  auto* P = new TQuickPaintBox(&Owner);
  // The offset from the bitmap's corner shows whose coordinates the handler draws in: its square
  // at 2,2 lands on 5,3 of the bitmap, and 4,3 just left of it must keep the backdrop.
  P->SetBounds(3, 1, 8, 8);
  TDIB Bitmap(12, 10, 32, true);
  Bitmap.FillRect(Bitmap.BoundsRect(), Backdrop, 256);
  PaintAt(*P, Bitmap);
  EXPECT_TRUE(Unchanged(Bitmap, Backdrop));
  TPaintRecorder Recorder;
  // The box keeps the address of Recorder and outlives it, so it must not be painted again after
  // this test's last lines.
  P->OnPaint = TNotifyEvent::Bind<&TPaintRecorder::Painted>(&Recorder);
  PaintAt(*P, Bitmap);
  EXPECT_EQ(Recorder.Target, &Bitmap);
  EXPECT_EQ(PixelAt(Bitmap, 5, 3), 0xFF00FF00u) << "drawn in the box's own coordinates";
  EXPECT_EQ(PixelAt(Bitmap, 4, 3), Backdrop);
}

// For tests that need painting through a window: controls are put into Root, Settle lets pending
// redraws happen, and Waiting lists the areas still to be redrawn.
class CommonQuickControlsRootTest : public fixtures::PaintRootTest {
 protected:
  static void SetUpTestSuite() { InitQuickFont(); }
  static void TearDownTestSuite() { FinalizeQuickFont(); }
};

TEST_F(CommonQuickControlsRootTest, AnItalicLabelIsComposedAsFarAsItsInkReaches) {
  TComponent Own(nullptr);
  auto* L = new TQuickLabel(&Own);
  L->QuickFont()->SetName(u"Arial");
  L->QuickFont()->SetHeight(30);
  L->QuickFont()->SetItalic(0.5f);
  L->QuickFont()->SetColor(clBlack);
  L->SetOptions({loAutoSize, loTransparent});
  // Gives the position alone. The caption that follows makes loAutoSize find the width and height.
  L->SetBounds(10, 10, 0, 0);
  L->SetCaption(u"QZT");
  L->SetParent(Root);
  // Without this overhang the loop below would have no columns to look at and would fail for the
  // wrong reason.
  ASSERT_GT(L->PaintRect().right, L->Width());
  sys::RedrawWindow(Root->Handle(), nullptr, nullptr, sys::RDW_INVALIDATE);
  Settle();
  // Looks through the strip between the label's right edge and the end of its paint rectangle. The
  // background there is white, so any other colour is ink. PixelAt with two arguments is the
  // fixture's own, not the function above that takes a bitmap.
  bool Beyond = false;
  for (int Y = L->Top(); Y < L->Top() + L->Height(); ++Y)
    for (int X = L->Left() + L->Width(); X < L->Left() + L->PaintRect().right; ++X) Beyond |= PixelAt(X, Y) != 0xFFFFFF;
  EXPECT_TRUE(Beyond) << "the slanted T is drawn beyond the label's bounds";
  // The label leaves Root before Own frees it at the end of the function.
  L->SetParent(nullptr);
}

TEST_F(CommonQuickControlsRootTest, ABorderStyleRedrawsTheOldAndTheNewBorderArea) {
  TComponent Own(nullptr);
  auto* P = new TQuickPaintBox(&Own);
  P->SetBounds(20, 20, 40, 30);
  P->SetParent(Root);
  Settle();
  P->SetBorderStyle(TQuickBorderStyle::bsDouble);
  // The union below starts from the first entry, so the list must not be empty.
  ASSERT_FALSE(Waiting().empty());
  TRect Box = Waiting()[0];
  for (const TRect& R : Waiting()) Box = Rect(std::min(Box.left, R.left), std::min(Box.top, R.top),
                                              std::max(Box.right, R.right), std::max(Box.bottom, R.bottom));
  // The box covers 20,20 to 60,50 and a double border at 96 PPI adds 2 on every side. The waiting
  // areas are joined first, so the test does not depend on how many pieces they come in.
  EXPECT_EQ(Box, Rect(18, 18, 62, 52));
  // Clears the waiting areas, so that whatever waits after the next change comes from that change.
  Settle();
  P->SetBorderStyle(TQuickBorderStyle::bsNone);
  EXPECT_FALSE(Waiting().empty()) << "the area given up is redrawn";
  P->SetParent(nullptr);
}

// --- form resources --------------------------------------------------------------------------------------------

class TLabelForm : public TComponent {
 public:
  using TComponent::TComponent;
  // The resource names this method as the OnPaint of Map. It must be registered as a published
  // method before reading, since the name is all that the text holds.
  void MapPaint(TObject* Sender) { Painted = Sender; }
  TObject* Painted = nullptr;
};

// Frame has no Style, so it shows the default, and Title sets one that differs. SlideLabel's right
// edge is at 222 + 54 = 276. Its Alignment, Options and font come after its Caption, so it cannot
// be sized correctly as soon as the caption is read.
const std::u16string Resource = uR"(object Form: TLabelForm
  object Panel: TWinControl
    Width = 300
    Height = 100
    object Frame: TVectorBevel
      Left = 7
      Top = 15
      Width = 200
      Height = 60
      Color = 4012079
    end
    object Title: TVectorBevel
      Left = 0
      Top = 80
      Width = 300
      Height = 20
      Style = VB_Plain
    end
    object Map: TQuickPaintBox
      Left = 8
      Top = 16
      Width = 198
      Height = 58
      Color = 5064767
      ParentColor = False
      BorderStyle = bsSingle
      OnPaint = MapPaint
    end
    object SlideLabel: TQuickLabel
      Left = 222
      Top = 30
      Width = 54
      Height = 16
      Caption = 'Pitch slide'
      Alignment = taRightJustify
      Options = [loAutoWidth, loVCenter, loTransparent, loNoClicks, loNoMoveUp]
      QuickFont.Name = 'P_NormalBold'
      QuickFont.Color = 13486271
      ParentFont = False
    end
  end
end
)";

TEST_F(CommonQuickControlsTest, TheControlsAreReadFromAFormResourceAndSizedAfterReading) {
  // Both registrations come before reading, because the reader has to create the controls from the
  // class names in the text.
  RegisterCommonQuickControlClasses();
  RegisterClass<TLabelForm, TComponent>(u"TLabelForm", {}, {PublishedMethod<&TLabelForm::MapPaint>(u"MapPaint")});
  TLabelForm Form(nullptr);
  ReadComponent(Resource, &Form, u"Form");
  auto* Frame = dynamic_cast<TVectorBevel*>(Form.FindComponent(u"Frame"));
  auto* Title = dynamic_cast<TVectorBevel*>(Form.FindComponent(u"Title"));
  auto* Map = dynamic_cast<TQuickPaintBox*>(Form.FindComponent(u"Map"));
  auto* Label = dynamic_cast<TQuickLabel*>(Form.FindComponent(u"SlideLabel"));
  // The lines below use all four pointers, so a control that is missing or of another class ends
  // the test here.
  ASSERT_TRUE(Frame && Title && Map && Label);
  EXPECT_EQ(Frame->Style(), VB_OpaqueSingle);
  EXPECT_EQ(Frame->Color(), 4012079);
  EXPECT_EQ(Title->Style(), VB_Plain);
  EXPECT_FALSE(Title->Transparent());
  EXPECT_EQ(Map->BorderStyle(), TQuickBorderStyle::bsSingle);
  EXPECT_TRUE(Map->NoFlicker() && Map->Solid() && !Map->Transparent());
  ASSERT_TRUE(Map->OnPaint);
  // Painting is called directly, without a bitmap, just to see that the event reached the form's
  // method with the box as sender.
  Map->Paint();
  EXPECT_EQ(Form.Painted, Map);
  EXPECT_EQ(Label->Caption(), u"Pitch slide");
  EXPECT_EQ(Label->QuickFont()->Name(), u"P_NormalBold");
  EXPECT_EQ(Label->QuickFont()->Color(), 13486271);
  // Made up of 0x8000, 0x18 for loVCenter and 1 for right alignment.
  EXPECT_EQ(Label->TextFlags(), 0x8019u);
  EXPECT_TRUE(Label->Transparent());
  int Right = 0, Bottom = 0;
  Label->QuickFont()->MeasureTextInt(u"Pitch slide", Right, Label->TextFlags(), Bottom);
  EXPECT_EQ(Label->Width(), Right) << "sized once the whole resource is read";
  // The stored width of 54 gives way to the measured one, and the left edge moves so that 222 + 54
  // still holds. The height stays at 16 because loAutoWidth does not touch it.
  EXPECT_EQ(Label->Left() + Label->Width(), 276) << "keeping its right edge";
  EXPECT_EQ(Label->Height(), 16);

  // Written back, each property at its stream default stays out.
  const std::u16string Text = WriteComponent(&Form);
  EXPECT_NE(Text.find(u"Style = VB_Plain"), std::u16string::npos);
  EXPECT_EQ(Text.find(u"VB_OpaqueSingle"), std::u16string::npos);
  EXPECT_EQ(Text.find(u"NoFlicker"), std::u16string::npos);
  EXPECT_EQ(Text.find(u"Layout"), std::u16string::npos);
  EXPECT_NE(Text.find(u"Options = [loAutoWidth, loVCenter, loTransparent, loNoClicks, loNoMoveUp]"),
            std::u16string::npos);
  delete Form.FindComponent(u"Panel");
}

}  // namespace
