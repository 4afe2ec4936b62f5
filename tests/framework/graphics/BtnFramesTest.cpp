// The button frame renderer: corner geometry, the outline path, content areas, hit tests, the vector
// frame looks with their colours and insets, the older looks and the arrow, on the build's renderer.
#include "BtnFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>

#include "AggVector.h"
#include "CVLibrary.h"
#include "DIBmp.h"
#include "DIBmp_AGG.h"
#include "GuardedBitmap.h"
#include "ReferenceImage.h"

namespace {

using testing_support::MatchesReference;
using testing_support::TGuardedBitmap;

// The hair's breadth, 2^-16, that ContentRect leaves on every side even at square corners. It is
// part of the expected values below.
constexpr float Clear = 1.0f / 65536;
constexpr uint32_t Backdrop = 0xFFD8D8D8;
// Red is the lowest byte here, while bitmap pixels have blue lowest: SteelBlue shows up in the
// bitmap as 0xFF4682B4.
constexpr uint32_t SteelBlue = 0x00B48246, Ink = 0x00302820;  // platform colours

// Stride is in bytes, so the address is built from bytes and the pixel copied out, which avoids
// reading them through a uint32_t pointer. X and Y are not checked and must lie within the bitmap.
uint32_t PixelAt(const TDIB& Bitmap, int X, int Y) {
  uint32_t P;
  std::memcpy(&P, Bitmap.Bits() + Y * Bitmap.Stride + X * 4, 4);
  return P;
}
// K counts from the lowest byte of a pixel: 0 blue, 1 green, 2 red, 3 alpha.
int Channel(uint32_t P, int K) { return static_cast<int>((P >> (8 * K)) & 255); }
// An integer edge for the older looks, NaN and the infinities cut to a large value.
int RoundedEdge(float V) { return std::isnan(V) ? 0 : static_cast<int>(std::clamp(V, -1e6f, 1e6f)); }

TFrameStyleRec Frame(float L, float T, float R, float B, TBtnCornerStyle Corner = BC_Square,
                     TBtnFrameStyle Style = FS_Sober, TBorderEx Border = 0) {
  // Builds the common starting record, with one style for all four corners. Tests then overwrite
  // the single fields they are about, and whatever is not set here keeps the record's own default.
  TFrameStyleRec S;
  S.FaceColor = SteelBlue;
  S.LineColor = Ink;
  S.Left = L, S.Top = T, S.Right = R, S.Bottom = B;
  std::fill_n(S.Corners, 4, Corner);
  S.FrameStyle = Style;
  S.BorderEx = Border;
  return S;
}

class BtnFramesTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, so the renderer is set up before any test asks a
  // bitmap for its vector interface.
  static void SetUpTestSuite() { InitDIBmpAgg(LoadSharedLibrary(u"dsp_ippv2", false)); }

  // A fatal failure here makes googletest skip the test body, so the tests may use Bitmap.Vector()
  // without checking it again.
  void SetUp() override { ASSERT_NE(Bitmap.Vector(), nullptr); }
  // The default of 0 is fully transparent, so afterwards any pixel that is not 0 has been painted.
  void Clean(TDIB& B, uint32_t Color = 0) { B.FillRect(B.BoundsRect(), Color, 256); }
  uint32_t At(int X, int Y) const { return PixelAt(Bitmap, X, Y); }
  static ::testing::AssertionResult Matches(const char* Name, const TDIB& B) {
    return MatchesReference(Name, B.Bits(), B.Width(), B.Height(), B.Stride, 1);
  }

  // Googletest builds a new fixture object for each test, so no test sees what another has drawn.
  TDIB Bitmap{64, 48, 32, true};
};

// --- corner geometry ---

TEST_F(BtnFramesTest, CornerTableGivesRadiiCurveAndKindOfEveryStyle) {
  // RX and RY are the corner's radii, K its curve value and Kind the shape code. W2 and H2 are
  // half the width and height, and M is the smaller of them. A negative radius marks a corner that
  // goes inward, as with BC_Drop_In_H.
  struct Case {
    TBtnCornerStyle Corner;
    float RX, RY, K;
    int Kind;
  };
  // A 100 x 20 frame at scale 1.5: W2 50, H2 10, M 10; ScaleInt(1) 1, ScaleInt(4) 6, ScaleF(11) 16.5.
  const Case Cases[] = {
      {BC_Square, 0, 0, 1, 0},                   {BC_Rounded_Light, 0.5f, 0.5f, 1, 1},
      {BC_Rounded_Medium, 5.25f, 5.25f, 1, 1},   {BC_Rounded_Full, 10, 10, 1, 1},
      {BC_Rounded_Full_MoreRoom, 10, 10, 1, 1},  {BC_Rounded_Full_H, 10, 10, 1, 1},
      {BC_Rounded_Full_V, 50, 50, 1, 1},         {BC_Rounded_Rel_Light, 0.625f, 0.625f, 1, 1},
      {BC_Balloon_Light, 10 / 3.0f, 10 / 3.0f, 0, 1}, {BC_Balloon_Medium, 20 / 3.0f, 20 / 3.0f, 0, 1},
      {BC_Balloon_Full, 50, 10, 0.5f, 1},        {BC_CRT, 50, 10, 0, 1},
      {BC_Pad_Soft, 9, 9, 0.92f, 12},            {BC_Pad_Light, 9, 9, 0.92f, 13},
      {BC_Pad_Medium, 9, 9, 0.84f, 13},          {BC_Pad_Full, 9, 9, 0.76f, 13},
      {BC_Pad_Cut, 4, 4, 1 / 3.0f, 12},          {BC_Bulge_H, 6, 10, 2 / 3.0f, 1},
      {BC_Bulge_V, 10, 6, 2 / 3.0f, 1},          {BC_Drop_H, 20 / 3.0f, 10, 1, 1},
      {BC_Drop_V, 50, 10, 1, 1},                 {BC_Bean, 50, 10, 0.15f, 1},
      {BC_Bean_H, 20 / 3.0f, 10, 0.15f, 1},      {BC_Bean_V, 50, 10, 0.15f, 1},
      {BC_Bean_Alt_H, 10, 10, 0.15f, 1},         {BC_Cushion_Light_H, 4, 10, 0, 1},
      {BC_Cushion_Medium_H, 5, 10, 0.1f, 1},     {BC_Drop_In_H, -20 / 3.0f, 10, 1, 1},
      {BC_Arrow_In_H, -3.85f, 10, 0.45f, 4},     {BC_Arrow_In_V, 50, -18.85f, 0.45f, 5},
      {BC_Arrow_Out_H, 8, 10, 0.225f, 2},        {BC_Arrow_Out_V, 50, 41, 0.225f, 3},
      {BC_Skew_H, 13.18198f, 20, 0.3f, 8},       {BC_Skew_V, 100, 65.90990f, 0.3f, 9},
      {BC_AltSkew_H, 14.24264f, 20, 0.3f, 10},   {BC_AltSkew_V, 100, 71.21320f, 0.3f, 11},
      {BC_SharpSkew_H, 10, 20, 1, 0},            {BC_SharpSkew_V, 100, 50, 1, 0},
  };
  // A new corner style stops the build here until it has its row in the table.
  static_assert(std::size(Cases) == CornerStyleCount);
  for (const Case& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.Corner));
    TFrameStyleRec S = Frame(0, 0, 100, 20, C.Corner);
    // A scale other than 1 shows which radii depend on it, and 1.5 also shows the rounding:
    // ScaleInt(1) is cut from 1.5 to 1, while ScaleF(11) keeps 16.5.
    S.Metrics.Scale = 1.5f;
    TFrameGeometry G;
    ComputeCorners(S, G);
    // All four corners have the same style, so every index has to give the same numbers. A formula
    // that mixes up its corners stands out.
    for (int I = 0; I < 4; ++I) {
      EXPECT_NEAR(G.RX[I], C.RX, 1e-4);
      EXPECT_NEAR(G.RY[I], C.RY, 1e-4);
      EXPECT_NEAR(G.K[I], C.K, 1e-6);
      EXPECT_EQ(G.Kind[I], C.Kind);
    }
  }
}

// An inward corner cannot reach outside its own edge, so ComputeCorners moves that edge into the
// frame. The moved edges are returned in the geometry, and where two corners pull on one edge the
// larger pull wins.
TEST_F(BtnFramesTest, InwardCornersMoveTheirEdgeInKeepingTheTighterValue) {
  struct Case {
    const char* Name;
    // The corners run clockwise from the top left: 0 and 3 share the left edge, 1 and 2 the right
    // one.
    TBtnCornerStyle Corners[4];
    float Left, Top, Right, Bottom;
  };
  // A 60 x 30 frame at (10, 20): Drop_In_H pulls by min(30, 10) = 10, Arrow_In_H by 6 - 0.15,
  // Arrow_In_V by 11 - 0.15 (W2 30 gives round(-11.13) + 0.15).
  const Case Cases[] = {
      {"drop-in left", {BC_Drop_In_H, BC_Square, BC_Square, BC_Drop_In_H}, 20, 20, 70, 50},
      {"drop-in right", {BC_Square, BC_Drop_In_H, BC_Drop_In_H, BC_Square}, 10, 20, 60, 50},
      {"tighter of two", {BC_Arrow_In_H, BC_Square, BC_Square, BC_Drop_In_H}, 20, 20, 70, 50},
      {"arrow-in horizontal", {BC_Arrow_In_H, BC_Arrow_In_H, BC_Arrow_In_H, BC_Arrow_In_H}, 15.85f, 20, 64.15f, 50},
      {"arrow-in vertical", {BC_Arrow_In_V, BC_Arrow_In_V, BC_Arrow_In_V, BC_Arrow_In_V}, 10, 30.85f, 70, 39.15f},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The frame stands away from the origin, so a pull mistaken for a position would show. In
    // "tighter of two" the left edge could go to 10 + 5.85 or to 10 + 10, and 20 wins.
    TFrameStyleRec S = Frame(10, 20, 70, 50);
    std::copy_n(C.Corners, 4, S.Corners);
    TFrameGeometry G;
    ComputeCorners(S, G);
    EXPECT_NEAR(G.Left, C.Left, 1e-4);
    EXPECT_NEAR(G.Top, C.Top, 1e-4);
    EXPECT_NEAR(G.Right, C.Right, 1e-4);
    EXPECT_NEAR(G.Bottom, C.Bottom, 1e-4);
  }
}

TEST_F(BtnFramesTest, CornerBytesBeyondTheTableAreSquare) {
  TFrameStyleRec S = Frame(0, 0, 40, 20);
  // 200 is beyond every corner style. It has to fall back to the values of BC_Square, radius 0 and
  // kind 0, and not be used as an index.
  std::fill_n(S.Corners, 4, static_cast<TBtnCornerStyle>(200));
  TFrameGeometry G;
  ComputeCorners(S, G);
  EXPECT_EQ(G.RX[2], 0);
  EXPECT_EQ(G.Kind[2], 0);
}

TEST_F(BtnFramesTest, MetricsAreTakenFromAnyMetricsObject) {
  // An unnamed local type with nothing but the four fields shows that FrameMetricsOf goes by the
  // field names and needs no particular class.
  struct {
    float Scale = 2;
    int32_t LineWidth = 2;
    float LineWidthF = 1.75f;
    int32_t IntScale = 2;
  } Display;
  const TFrameMetrics M = FrameMetricsOf(Display);
  EXPECT_EQ(M.LineWidth, 2);
  EXPECT_EQ(M.LineWidthF, 1.75f);
  EXPECT_EQ(M.ScaleInt(3.25f), 6);   // 6.5 rounded down
  EXPECT_EQ(M.ScaleF(3.25f), 6.5f);
}

// --- the outline path ---

TEST_F(BtnFramesTest, SquareCornersOutlineAPlainRectangle) {
  Clean(Bitmap);
  // FramePath only puts the outline into the bitmap's vector renderer. Nothing is painted until
  // DrawPath, so the fill colour can still be set in between.
  FramePath(Frame(10, 8, 50, 30), Bitmap);
  Bitmap.Vector()->SetFillColor(0xFFFFFFFF);
  Bitmap.Vector()->DrawPath(0);
  for (int Y = 0; Y < Bitmap.Height(); ++Y)
    for (int X = 0; X < Bitmap.Width(); ++X) {
      // With edges on whole coordinates no pixel is partly covered, so each one is either full
      // white or untouched. Right and bottom are exclusive.
      const bool Inside = X >= 10 && X < 50 && Y >= 8 && Y < 30;
      ASSERT_EQ(At(X, Y), Inside ? 0xFFFFFFFFu : 0u) << X << "," << Y;
    }
}

TEST_F(BtnFramesTest, HitTestFollowsTheCornerShapes) {
  struct Case {
    const char* Name;
    TFrameStyleRec Style;
    int X, Y;
    bool Inside;
  };
  // In the 40 x 40 round frame the radius is 20, and pixel (1, 1) is about 26 away from the
  // centre, hence outside. The drop-in frame moves its left edge in by 10, so x = 5 misses
  // although it lies within the given rectangle.
  const Case Cases[] = {
      {"full round: corner", Frame(0, 0, 40, 40, BC_Rounded_Full), 1, 1, false},
      {"full round: centre", Frame(0, 0, 40, 40, BC_Rounded_Full), 20, 20, true},
      {"full round: edge middle", Frame(0, 0, 40, 40, BC_Rounded_Full), 0, 20, true},
      {"square: corner", Frame(0, 0, 40, 40), 0, 0, true},
      {"stadium: end", Frame(0, 0, 60, 20, BC_Rounded_Full), 1, 2, false},
      {"stadium: flat top", Frame(0, 0, 60, 20, BC_Rounded_Full), 30, 0, true},
      {"sharp skew: cut corner", Frame(0, 0, 60, 20, BC_SharpSkew_H), 2, 1, false},
      {"sharp skew: beyond the cut", Frame(0, 0, 60, 20, BC_SharpSkew_H), 12, 1, true},
      {"drop-in: moved edge", Frame(0, 0, 60, 30, BC_Drop_In_H), 5, 15, false},
      {"outside", Frame(0, 0, 40, 40), 45, 20, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(FrameHitTest(C.Style, Bitmap, C.X, C.Y), C.Inside);
  }
}

// --- content area ---

TEST_F(BtnFramesTest, ContentRectKeepsClearOfTheCorners) {
  struct Case {
    const char* Name;
    TFrameStyleRec Style;
    float Left, Top, Right, Bottom;
  };
  // Each side takes the largest room asked for by the two corners on it. On the left 20/3 beats
  // 5/3, and at the top BC_Rounded_Full_V alone decides.
  TFrameStyleRec Mixed = Frame(0, 0, 100, 20, BC_Square);
  Mixed.Corners[0] = BC_Drop_In_H;  // left 20/3
  Mixed.Corners[3] = BC_Drop_H;     // left 0.25 * 20/3, the smaller
  Mixed.Corners[1] = BC_Rounded_Full_V;  // top 50/3
  // A round corner costs a quarter of its radius, 10 / 4 = 2.5 for the stadium. The room is not
  // limited to the frame: the vertical skew takes 30 from both ends of a height of 20, so Top ends
  // up below Bottom at 30 and -10.
  const Case Cases[] = {
      {"square", Frame(0, 0, 100, 20), Clear, Clear, 100 - Clear, 20 - Clear},
      {"stadium", Frame(0, 0, 100, 20, BC_Rounded_Full), 2.5f + Clear, 2.5f + Clear, 97.5f - Clear, 17.5f - Clear},
      {"arrow-in", Frame(0, 0, 100, 20, BC_Arrow_In_H), 4 + Clear, Clear, 96 - Clear, 20 - Clear},
      {"skew", Frame(0, 0, 100, 20, BC_SharpSkew_V), Clear, 30 + Clear, 100 - Clear, -10 - Clear},
      {"mixed", Mixed, 20 / 3.0f + Clear, 50 / 3.0f + Clear, 100 - Clear, 20 - Clear},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // ContentRect overwrites the edges of the record it is given, so it works on a copy of the
    // table's row.
    TFrameStyleRec S = C.Style;
    ContentRect(S);
    EXPECT_NEAR(S.Left, C.Left, 1e-5);
    EXPECT_NEAR(S.Top, C.Top, 1e-5);
    EXPECT_NEAR(S.Right, C.Right, 1e-5);
    EXPECT_NEAR(S.Bottom, C.Bottom, 1e-5);
  }
}

// Unlike ContentRect, this leaves out the full radii along one direction only. The stadium's
// height is used up by its two radii of 10, so First and Last meet at 20. The arrow's radius of 8
// counts with 0.85, giving 6.8.
TEST_F(BtnFramesTest, ContentSpanLeavesOutTheCornerRadii) {
  struct Case {
    const char* Name;
    TBtnCornerStyle Corner;
    bool Vertical;
    float First, Last;
  };
  // A 100 x 20 frame at (0, 10).
  const Case Cases[] = {
      {"stadium across", BC_Rounded_Full, false, 10, 90},
      {"stadium down", BC_Rounded_Full, true, 20, 20},
      {"beans give nothing", BC_Bean_H, false, 0, 100},
      {"arrow out gives 0.85", BC_Arrow_Out_H, false, 6.8f, 93.2f},
      {"bulge down", BC_Bulge_V, true, 14, 26},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The span runs from 0 in some rows, so the outputs start at -1 to show whether they were
    // written.
    float First = -1, Last = -1;
    ContentSpan(Frame(0, 10, 100, 30, C.Corner), C.Vertical, First, Last);
    EXPECT_NEAR(First, C.First, 1e-4);
    EXPECT_NEAR(Last, C.Last, 1e-4);
  }
}

// --- the vector looks: insets, colours and the record they hand back ---

TEST_F(BtnFramesTest, ComboWithSingleBorderInsetsItsPathByTwoPixels) {
  // PaintFrame reads the frame from S and then writes the content area back into it. The edges
  // checked at the end are therefore not the ones passed in, and S cannot be painted a second time
  // as it is.
  Clean(Bitmap);
  TFrameStyleRec S = Frame(0, 0, 40, 20, BC_Rounded_Rel_Light, FS_SoberCombo, BorderExOf({bsxSingle, bsxOpaque}));
  PaintFrame(S, Bitmap);
  // The outline (2 wide) on the path 2 in reaches out to 1: column 0 and row 0 stay clear.
  for (int X = 0; X < 40; ++X) EXPECT_EQ(At(X, 0), 0u) << X;
  for (int Y = 0; Y < 20; ++Y) EXPECT_EQ(At(0, Y), 0u) << Y;
  EXPECT_GT(Channel(At(1, 10), 3), 200);
  EXPECT_GT(Channel(At(20, 1), 3), 200);
  // Content: inset by LWF + Gap, nothing for the tiny corners but 2^-16, grown by LWF again.
  EXPECT_NEAR(S.Left, 1 + Clear, 1e-6);
  EXPECT_NEAR(S.Top, 1 + Clear, 1e-6);
  EXPECT_NEAR(S.Right, 39 - Clear, 1e-6);
  EXPECT_NEAR(S.Bottom, 19 - Clear, 1e-6);
  // The face runs from light at the top to dark at the bottom.
  EXPECT_GT(Channel(At(20, 4), 1), Channel(At(20, 16), 1));
}

TEST_F(BtnFramesTest, FlatLooksFillWithTheirFaceColourExactly) {
  struct Case {
    const char* Name;
    TBtnFrameStyle Style;
    float Down, Hover;
    uint32_t Pixel;
    int Tolerance;  // the renderer's rounding of translucent colours
  };
  // SteelBlue: red 0x46, green 0x82, blue 0xB4; luma 0.46 so B = 1.77.
  const Case Cases[] = {
      {"plain", FS_SoberPlain, 0, 0, 0xFF4682B4, 0},
      {"plain pressed, darkened by round(B * 5)", FS_SoberPlain, 1, 0, 0xFF3D79AB, 0},
      {"hover brightens by round(level * 96)", FS_SoberPlain, 0, 0.5f, 0xFF76B2E4, 0},
      {"light fill pressed, times 384 / 256", FS_SoberLightFill, 1, 0, 0xFF69C3FF, 0},
      {"panel tab", FS_PanelTab, 0, 0, 0xFF4682B4, 0},
      {"fade-in half way, alpha 128, premultiplied", FS_SoberPlainFadeIn, 0.5f, 0, 0x8023415A, 1},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Clean(Bitmap);
    TFrameStyleRec S = Frame(4, 4, 60, 44, BC_Rounded_Medium, C.Style);
    S.DownLevel = C.Down;
    S.HoverLevel = C.Hover;
    PaintFrame(S, Bitmap);
    // The middle of the frame is far from outline and corners, so it holds the bare face colour.
    // The check below, at x = 2, lies left of the frame and must have stayed clear.
    for (int K = 0; K < 4; ++K) EXPECT_NEAR(Channel(At(30, 24), K), Channel(C.Pixel, K), C.Tolerance) << K;
    EXPECT_EQ(At(2, 24), 0u);
  }
}

TEST_F(BtnFramesTest, DistinctArrowFillsItsStripAShadeDarker) {
  Clean(Bitmap);
  TFrameStyleRec S = Frame(0, 0, 64, 24, BC_Rounded_Rel_Light, FS_DistinctArrow, BorderExOf({bsxSingle}));
  PaintFrame(S, Bitmap);
  // The area left of the strip is one flat colour and can be compared exactly: SteelBlue less 16
  // per channel gives 0xFF3672A4. The strip is shaded, so it only has to differ.
  EXPECT_EQ(At(20, 12), ColorToOpaquePixel(Brighten(SteelBlue, -16)));
  // The arrow's strip on the right keeps the shaded face.
  EXPECT_NE(At(58, 12), At(20, 12));
}

TEST_F(BtnFramesTest, OutlineAlphaFollowsTheContrastOfLineAndFace) {
  struct Case {
    const char* Name;
    uint32_t Face, Line;
    int AlphaLow, AlphaHigh;  // of the edge column, half covered by the outline
  };
  // Half coverage of an opaque outline gives an alpha near 255 / 2, hence 120 to 136. The middle
  // row has a wide range because it only has to lie between the two extremes.
  const Case Cases[] = {
      {"black line: invisible", 0x00808080, 0x00000000, 0, 0},
      {"black face: opaque black", 0x00000000, 0x00FFFFFF, 120, 136},
      {"grey on grey: in between", 0x00808080, 0x00606060, 30, 110},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    Clean(Bitmap);
    // The light fill has no face edge: only the outline reaches the outer column.
    TFrameStyleRec S = Frame(0, 0, 40, 20, BC_Square, FS_SoberLightFill, BorderExOf({bsxSingle}));
    S.FaceColor = C.Face;
    S.LineColor = C.Line;
    PaintFrame(S, Bitmap);
    const uint32_t Edge = At(0, 10);
    EXPECT_GE(Channel(Edge, 3), C.AlphaLow);
    EXPECT_LE(Channel(Edge, 3), C.AlphaHigh);
    // The outline is black whatever LineColor is. The line colour only influences its alpha, even
    // when it is white as in the second row.
    EXPECT_EQ(Edge & 0x00FFFFFF, 0u);  // black
  }
}

TEST_F(BtnFramesTest, OutlineLooksWithoutBordersDrawNothingAndKeepTheRecord) {
  // Walks the enum by value, so the outline looks must stay next to each other, from
  // FS_SoberOutline to FS_SoberOutlineFill.
  for (int Style = FS_SoberOutline; Style <= FS_SoberOutlineFill; ++Style) {
    SCOPED_TRACE(Style);
    Clean(Bitmap);
    TFrameStyleRec S = Frame(2, 2, 60, 40, BC_Rounded_Full, static_cast<TBtnFrameStyle>(Style));
    // Half pressed, so that an empty picture cannot be put down to the look being at rest.
    S.DownLevel = 0.5f;
    PaintFrame(S, Bitmap);
    // With nothing painted there is no content area either: the edges must come back as given,
    // unlike in the looks below.
    EXPECT_EQ(S.Left, 2);
    EXPECT_EQ(S.Bottom, 40);
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
      for (int X = 0; X < Bitmap.Width(); ++X) ASSERT_EQ(At(X, Y), 0u);
  }
}

TEST_F(BtnFramesTest, LooksThatStartAtRestOnlyHandBackTheContentArea) {
  // DownLevel is not set, so these looks are at rest and stay invisible. They must not return
  // before the content area is written, though. FS_SoberPlainFadeIn does paint at 0.5, as the flat
  // looks show.
  for (const TBtnFrameStyle Style : {FS_SoberOutlineTransparent, FS_SoberOutlineSwitch, FS_SoberPlainFadeIn}) {
    SCOPED_TRACE(static_cast<int>(Style));
    Clean(Bitmap);
    TFrameStyleRec S = Frame(2, 2, 62, 42, BC_Rounded_Full, Style, BorderExOf({bsxSingle}));
    PaintFrame(S, Bitmap);
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
      for (int X = 0; X < Bitmap.Width(); ++X) ASSERT_EQ(At(X, Y), 0u);
    // Inset by 1, corners of the 58 x 38 rectangle (M 19) take M / 4, grown by 1 again.
    EXPECT_NEAR(S.Left, 2 + 4.75f + Clear, 1e-5);
    EXPECT_NEAR(S.Top, 2 + 4.75f + Clear, 1e-5);
    EXPECT_NEAR(S.Right, 62 - 4.75f - Clear, 1e-5);
  }
}

// --- pictures: every corner, style, border, older look and arrow ---

TEST_F(BtnFramesTest, ContactSheetOfCorners) {
  // The _V corners are made for upright frames; skews go on two opposite corners, as a skewed button has them.
  constexpr TBtnCornerStyle Upright[] = {BC_Rounded_Full_V, BC_Bulge_V, BC_Drop_V, BC_Bean_V, BC_Arrow_In_V,
                                         BC_Arrow_Out_V, BC_Skew_V, BC_AltSkew_V, BC_SharpSkew_V};
  constexpr int CellW = 64, CellH = 44, Columns = 8;
  // Eight columns by five rows hold 40 cells, enough for the 38 styles. With more than 40 the
  // sheet needs another row, or the last frames fall outside it.
  TDIB Sheet(CellW * Columns, CellH * 5, 32, true);
  ASSERT_NE(Sheet.Vector(), nullptr);
  Clean(Sheet, Backdrop);
  for (int C = 0; C < CornerStyleCount; ++C) {
    const auto Corner = static_cast<TBtnCornerStyle>(C);
    const bool Tall = std::find(std::begin(Upright), std::end(Upright), Corner) != std::end(Upright);
    const float X = static_cast<float>(C % Columns * CellW), Y = static_cast<float>(C / Columns * CellH);
    // Upright styles get a frame 28 wide and 38 high, the others one 58 wide and 28 high.
    const float InsetX = Tall ? 18 : 3, InsetY = Tall ? 3 : 8;
    TFrameStyleRec S = Frame(X + InsetX, Y + InsetY, X + CellW - InsetX, Y + CellH - InsetY, Corner, FS_Sober,
                             BorderExOf({bsxSingle}));
    // Relies on the skews being the last styles in the enum. A new style behind them that is no
    // skew would lose two of its corners here.
    if (Corner >= BC_Skew_H) S.Corners[1] = S.Corners[3] = BC_Square;
    PaintFrame(S, Sheet);
  }
  EXPECT_TRUE(Matches("FrameCorners", Sheet));
}

TEST_F(BtnFramesTest, ContactSheetOfVectorLooksAtRestHalfAndFullyPressed) {
  // Two looks a row, each at down levels 0, 0.5 and 1.
  constexpr int CellW = 70, CellH = 30, First = FS_VectorTransparent;
  // Rounded up, so an odd number of looks gets a last row that is half empty.
  constexpr int Looks = FrameStyleCount - First, Rows = (Looks + 1) / 2;
  TDIB Sheet(CellW * 6, CellH * Rows, 32, true);
  ASSERT_NE(Sheet.Vector(), nullptr);
  Clean(Sheet, Backdrop);
  for (int Look = 0; Look < Looks; ++Look) {
    for (int D = 0; D < 3; ++D) {
      // Odd looks take the right half of a row: look 3 at D = 2 lands in column 3 + 2 = 5, row 1,
      // which is x 350 and y 30.
      const float X = static_cast<float>((Look % 2 * 3 + D) * CellW), Y = static_cast<float>(Look / 2 * CellH);
      const auto Style = static_cast<TBtnFrameStyle>(First + Look);
      const TBtnCornerStyle Corner = Style == FS_SoberCombo ? BC_Rounded_Rel_Light : BC_Rounded_Medium;
      TFrameStyleRec S = Frame(X + 3, Y + 3, X + CellW - 3, Y + CellH - 3, Corner, Style, BorderExOf({bsxSingle}));
      // A second face colour unlike the first, so a look that uses it shows that in the picture.
      S.FaceColor2 = 0x0040A0E0;
      S.DownLevel = D * 0.5f;
      PaintFrame(S, Sheet);
    }
  }
  EXPECT_TRUE(Matches("FrameLooks", Sheet));
}

TEST_F(BtnFramesTest, ContactSheetOfBorders) {
  const TBorderEx Borders[] = {
      0,
      BorderExOf({bsxSingle}),
      BorderExOf({bsxDouble}),
      BorderExOf({bsxDoubleAlt}),
      BorderExOf({bsxDoubleOutline}),
      BorderExOf({bsxRoom, bsxSingle}),
      BorderExOf({bsxRoom, bsxDouble}),
      BorderExOf({bsxOpaque, bsxSingle}),
      BorderExOf({bsxColor, bsxSingle}),
      BorderExOf({bsxMiter, bsxSingle}),
      BorderExOf({bsxMiter, bsxDouble, bsxOpaque}),
      BorderExOf({bsxBlackFill, bsxSingle}),
      BorderExOf({bsxGradient, bsxOpaque, bsxSingle}),
      BorderExOf({bsxGradient, bsxOpaque, bsxDoubleAlt}),
      BorderExOf({bsxOldRaised, bsxOldFlat, bsxOldRounded}),
  };
  const TBtnFrameStyle Looks[] = {FS_Sober, FS_SoberCombo, FS_SoberDarkBottom, FS_SoberOutline};
  constexpr int CellW = 64, CellH = 28;
  // Rows follow the table, so a new border set makes the sheet higher and its reference picture
  // has to be made anew.
  const int Rows = static_cast<int>(std::size(Borders));
  TDIB Sheet(CellW * 8, CellH * Rows, 32, true);
  ASSERT_NE(Sheet.Vector(), nullptr);
  Clean(Sheet, Backdrop);
  for (int R = 0; R < Rows; ++R) {
    for (int C = 0; C < 8; ++C) {
      const float X = static_cast<float>(C * CellW), Y = static_cast<float>(R * CellH);
      // Columns come in pairs, one pair for each look, at rest on the left and fully pressed on
      // the right: C = 5 is Looks[2] with DownLevel 1.
      TFrameStyleRec S = Frame(X + 3, Y + 3, X + CellW - 3, Y + CellH - 3, BC_Rounded_Medium, Looks[C / 2], Borders[R]);
      S.LineColor = 0x00206080;
      S.DownLevel = static_cast<float>(C % 2);
      PaintFrame(S, Sheet);
    }
  }
  EXPECT_TRUE(Matches("FrameBorders", Sheet));
}

TEST_F(BtnFramesTest, ContactSheetOfOlderLooksAndBorders) {
  constexpr int CellW = 48, CellH = 24;
  TDIB Sheet(CellW * 8, CellH * 6, 32, true);
  Clean(Sheet, Backdrop);
  const TRect Cell{3, 3, CellW - 3, CellH - 3};
  for (int Look = FS_Gol3D; Look <= FS_GolFlatOld; ++Look) {
    for (const bool Down : {false, true}) {
      // Each look takes two cells, up and then down. The borders start at cell 24, so there is
      // room for twelve looks before the two groups would overlap.
      const int I = (Look - FS_Gol3D) * 2 + (Down ? 1 : 0);
      TRect R = Cell;
      OffsetBy(R, I % 8 * CellW, I / 8 * CellH);
      PaintOldFrame(static_cast<TBtnFrameStyle>(Look), Sheet, R, Down, 0x00C0A890, 0x00604020);
    }
  }
  for (int Border = 0; Border < QuickBorderStyleCount; ++Border) {
    const int I = 24 + Border;
    TRect R = Cell;
    OffsetBy(R, I % 8 * CellW, I / 8 * CellH);
    // The border painter is tried on a filled face. Filling has to come first, as it would cover
    // the border otherwise.
    Sheet.FillRect(R, ColorToOpaquePixel(0x00C0A890), 256);
    PaintOldBorder(static_cast<TQuickBorderStyle>(Border), Sheet, R, {0x00C0A890, 0x00604020});
  }
  EXPECT_TRUE(Matches("FrameOlderLooks", Sheet));
}

TEST_F(BtnFramesTest, ContactSheetOfArrows) {
  struct Case {
    int Flags;
    float Size, Width, Bend, Angle;
  };
  constexpr float Pi = std::numbers::pi_v<float>;
  // Angles turn the tip: 3 * Pi / 2 points down and Pi / 2 up. The rows vary size, width and bend
  // one after the other, then the exact-size and outline flags.
  const Case Cases[] = {
      {0, 8, 1, 0.5f, 3 * Pi / 2},  {0, 8, 1, 0.5f, Pi / 2},      {0, 8, 1, 0.5f, 0},
      {0, 8, 1, 0.5f, Pi},          {0, 8, 1, 0, 3 * Pi / 2},     {0, 8, 1.6f, 0.3f, 3 * Pi / 2},
      {0, 13, 1, 0.6f, 3 * Pi / 2}, {afExactSize, 9, 1, 0.5f, 3 * Pi / 2}, {afOutline, 8, 1, 1.2f, 3 * Pi / 2},
      {afOutline, 12, 1.2f, 1.5f, Pi / 2}, {afOutline, 8, 1, 1, Pi / 4}, {0, 3, 1, 0.5f, 3 * Pi / 2},
  };
  constexpr int Cell = 24;
  TDIB Sheet(Cell * 6, Cell * 2, 32, true);
  ASSERT_NE(Sheet.Vector(), nullptr);
  Clean(Sheet, Backdrop);
  for (int I = 0; I < static_cast<int>(std::size(Cases)); ++I) {
    const Case& C = Cases[I];
    // The position is the arrow's centre, here the middle of its cell: arrow 7 stands in column 1,
    // row 1, at (36, 36).
    DrawArrow(Sheet, Ink, C.Flags, static_cast<float>(I % 6 * Cell + Cell / 2),
              static_cast<float>(I / 6 * Cell + Cell / 2), C.Size, C.Width, C.Bend, C.Angle);
  }
  EXPECT_TRUE(Matches("FrameArrows", Sheet));
}

// --- the arrow ---

TEST_F(BtnFramesTest, ArrowIsSymmetricAndTurnsWithItsAngle) {
  constexpr float Pi = std::numbers::pi_v<float>;
  TDIB Up(32, 32, 32, true);
  ASSERT_NE(Up.Vector(), nullptr);
  Clean(Bitmap);
  Clean(Up);
  DrawArrow(Bitmap, 0x00FFFFFF, 0, 16, 16, 10, 1, 0.5f, 3 * Pi / 2);
  DrawArrow(Up, 0x00FFFFFF, 0, 16, 16, 10, 1, 0.5f, Pi / 2);
  int Painted = 0;
  // The axis runs through the middle of pixel 16, so 16 - D and 16 + D are mirror images. Row Y of
  // the arrow pointing down answers to row 32 - Y of the one pointing up. The tolerance of 2
  // allows for rounding in the anti-aliasing.
  for (int Y = 6; Y <= 26; ++Y)
    for (int D = 0; D <= 10; ++D) {
      const int Down = Channel(At(16 - D, Y), 3);
      // Counts the painted pixels, because two empty bitmaps would pass every comparison in this
      // loop.
      Painted += Down > 0;
      EXPECT_NEAR(Down, Channel(At(16 + D, Y), 3), 2) << D << "," << Y;
      EXPECT_NEAR(Down, Channel(PixelAt(Up, 16 - D, 32 - Y), 3), 2) << D << "," << Y;
    }
  EXPECT_GT(Painted, 10);
  // Pointing down, half size 5: the corners 2.5 above the pixel centre, the tip 2.5 below it.
  EXPECT_GT(Channel(At(16, 17), 3), 128);
  EXPECT_EQ(Channel(At(16, 19), 3), 0);
  EXPECT_GT(Channel(At(20, 14), 3), 64);
  EXPECT_EQ(Channel(At(16, 12), 3), 0);
}

// --- degenerate input ---

TEST_F(BtnFramesTest, DegenerateFramesStayInsideTheBitmap) {
  // Huge lies beyond the range of a 32-bit int, so coordinates have to be limited before they
  // become integers.
  constexpr float Huge = 3e9f, Inf = std::numeric_limits<float>::infinity();
  const float Nan = std::numeric_limits<float>::quiet_NaN();
  struct Box {
    float L, T, R, B;
  };
  // In turn: empty, a single pixel, inverted, far larger than the bitmap, partly outside,
  // infinite, not a number, and entirely outside.
  const Box Boxes[] = {{10, 10, 10, 10}, {10, 10, 11, 11}, {30, 20, 10, 5}, {-Huge, -Huge, Huge, Huge},
                       {-5, -5, 1e6f, 3}, {0, 0, Inf, 20}, {Nan, 0, 20, 20}, {-40, -40, -1, -1}};
  const TBorderEx Borders[] = {0, BorderExOf({bsxSingle}), BorderExOf({bsxDouble, bsxGradient, bsxOpaque}),
                               BorderExOf({bsxBlackFill, bsxDoubleOutline})};
  // The bitmap's memory has guards around it, so a write beyond the pixels is found even if it
  // does not crash.
  TGuardedBitmap Guarded(40, 30, 32);
  TDIB& B = Guarded.Bitmap();
  ASSERT_NE(B.Vector(), nullptr);
  for (const Box& X : Boxes)
    for (int Style = 0; Style < FrameStyleCount; ++Style)
      for (const TBtnCornerStyle Corner : {BC_Square, BC_Rounded_Full, BC_Drop_In_H, BC_Arrow_In_V, BC_Pad_Full})
        for (const TBorderEx Border : Borders) {
          TFrameStyleRec S = Frame(X.L, X.T, X.R, X.B, Corner, static_cast<TBtnFrameStyle>(Style), Border);
          S.DownLevel = 0.5f;
          PaintFrame(S, B);
          // The record is built afresh because PaintFrame has changed its edges. The hit test's
          // answer does not matter here, only that it copes with the frame.
          S = Frame(X.L, X.T, X.R, X.B, Corner);
          FrameHitTest(S, B, 5, 5);
          // The older looks take integer rectangles. Converting NaN or an out-of-range float to
          // int is undefined in C++, hence RoundedEdge. Top and bottom are fixed, so only the
          // horizontal edges are extreme.
          PaintOldFrame(static_cast<TBtnFrameStyle>(Style), B, {RoundedEdge(X.L), 0, RoundedEdge(X.R), 30}, true,
                        SteelBlue, Ink);
        }
  for (int Border = 0; Border < QuickBorderStyleCount; ++Border) {
    for (const TRect R : {TRect{5, 5, 5, 5}, TRect{5, 5, 6, 6}, TRect{-100, -100, 100, 100}, TRect{20, 20, 2, 2}}) {
      PaintOldBorder(static_cast<TQuickBorderStyle>(Border), B, R, {SteelBlue, Ink});
    }
  }
  for (const float Size : {0.0f, 1.0f, -8.0f, Huge, Nan})
    DrawArrow(B, Ink, 0, 20, 15, Size, 1, 0.5f, 0);
  // Checked once after all combinations, so a failure says that something wrote outside but not
  // which call. To find it, move the check into the loops.
  EXPECT_TRUE(Guarded.GuardsIntact());
}

}  // namespace
