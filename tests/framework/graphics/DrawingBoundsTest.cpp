// Every drawing operation stays inside the bitmap's pixels, whatever clip and origin it is given: each
// shape straddles the bitmap's four corners, once with a clip reaching past the bitmap by odd margins and
// once with the clip equal to the bitmap. The bitmaps lie inside guard bytes that must stay untouched, and
// the pixels inside must be the same both times.
#include <gtest/gtest.h>

#include <functional>

#include "AggVector.h"
#include "DIBmp.h"
#include "GuardedBitmap.h"
#include "QuickFont.h"

namespace {

using testing_support::TGuardedBitmap;

// The test runs each shape of the table at two bit depths and three placements. A case builds
// three equal bitmaps, and Place gives them the same origin and background. Two of them then
// receive the shape at their corners and the third stays bare for comparison. Shapes get
// origin-relative coordinates, so the table knows nothing of placements.
constexpr uint32_t Back = 0xFF203040, Paint = 0xE0C08060, White = 0xFFFFFFFF;

struct TShape {
  const char* Name;
  std::function<void(TDIB&, int X, int Y)> Draw;
  // A shape marked so still runs at 24 bits, where the guards and the equal pixels are checked;
  // only the check that it left a mark is skipped.
  bool Only32;  // draws nothing on other depths
};

// Origin and the clip's margins beyond the bitmap on each side (all below the guard's width).
struct TPlacement {
  int OriginX, OriginY;
  // Four distances rather than a rectangle: each is added outwards to its own side of the area.
  TRect Margins;
};

class DrawingBoundsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitQuickFont(); }
  static void TearDownTestSuite() { FinalizeQuickFont(); }

  // The bitmap's pixels in origin-relative coordinates after the placement's origin, painted Back.
  static TRect Place(TDIB& B, const TPlacement& P) {
    B.MoveOrigin(P.OriginX, P.OriginY, 1);
    // With origin (3, -5) on a 37 by 29 bitmap this gives {-3, 5, 34, 34}: the same pixels, seen
    // from the moved origin.
    const TRect Area{-P.OriginX, -P.OriginY, B.Width() - P.OriginX, B.Height() - P.OriginY};
    B.FillRect(Area, Back, 256);
    return Area;
  }

  static void DrawAtCorners(const TShape& S, TDIB& B, const TRect& Area) {
    // The right and bottom edges lie one past the last pixel. At X = 37 on a 37-wide bitmap,
    // Pixels touches columns 35 and 36 inside and 37 to 39 outside.
    for (const int X : {Area.left, Area.right})
      for (const int Y : {Area.top, Area.bottom}) S.Draw(B, X, Y);
  }
};

// Leaves the bitmap in pmCopy, not in the mode it found, so it suits only callers that draw in
// copy mode otherwise.
void InAddMode(TDIB& B, const std::function<void()>& Draw) {
  B.SetPixelMode(pmAdd);
  Draw();
  B.SetPixelMode(pmCopy);
}

void Text(TDIB& B, int X, int Y) {
  TQuickFont Font;
  Font.SetName(u"P_Normal");
  TFloatBox Box{X - 30.0, Y - 8.0, X + 30.0, Y + 8.0};
  B.DrawText(&Font, u"Pitch slide", 256, White, 0x18 | 0x2, Box);
}

void Path(TDIB& B, int X, int Y) {
  TAggVector* V = B.Vector();
  // On null the assertion returns from this function only; the test goes on with the next corner.
  ASSERT_NE(V, nullptr);
  V->SetFillColor(Paint);
  V->NoLine();
  V->Ellipse(X + 0.5, Y, 9, 7);
}

void Pixels(TDIB& B, int X, int Y) {
  for (int DY = -2; DY <= 2; ++DY)
    for (int DX = -2; DX <= 2; ++DX) B.PutPixel(X + DX, Y + DY, Paint);
}

// An entry here is enough to cover another drawing call. The half and quarter pixel offsets put
// edges between pixels, where coverage is partial.
const TShape Shapes[] = {
    {"PutPixel", Pixels, false},
    {"FillRect", [](TDIB& B, int X, int Y) { B.FillRect(TRect{X - 6, Y - 5, X + 7, Y + 4}, Paint, 200); }, false},
    {"disc", [](TDIB& B, int X, int Y) { B.FillDisc(Paint, X + 0.5, Y, 0, 9, 0.9); }, false},
    {"ring", [](TDIB& B, int X, int Y) { B.FillDisc(Paint, X, Y + 0.25, 4, 10, 1); }, false},
    {"large disc", [](TDIB& B, int X, int Y) { B.FillDisc(Paint, X, Y, 0, 20, 1); }, false},
    {"large ring", [](TDIB& B, int X, int Y) { B.FillDisc(Paint, X - 0.5, Y, 22, 26, 0.8); }, false},
    {"sub-pixel disc", [](TDIB& B, int X, int Y) { B.FillDiscSubpixel(White, X, Y, 0, 8.5, 1); }, false},
    {"round rect",
     [](TDIB& B, int X, int Y) { B.FillRoundRect(TRect{X - 9, Y - 7, X + 9, Y + 7}, 5, Paint, 230, 1, 1, 1, 1); },
     false},
    {"gradient round rect",
     [](TDIB& B, int X, int Y) {
       B.FillRoundRectGradient(TRect{X - 9, Y - 7, X + 9, Y + 7}, 5, Paint, White, 256, 1, 1, 1, 1);
     },
     false},
    {"round frame",
     [](TDIB& B, int X, int Y) { B.FrameRoundRect(TRect{X - 9, Y - 7, X + 9, Y + 7}, 5, 2, Paint, 256, 1, 1, 1, 1); },
     false},
    {"fractional rect",
     [](TDIB& B, int X, int Y) { B.FillRectFrac(TFloatRect{X - 6.3, Y - 5.6, X + 5.2, Y + 4.9}, Paint, 256, 2); },
     false},
    {"gradient",
     [](TDIB& B, int X, int Y) { B.FillGradientV(TRect{X - 8, Y - 7, X + 8, Y + 6}, Paint, White, 180, 0); }, false},
    {"shaded disc",
     [](TDIB& B, int X, int Y) { B.FillShadedDisc(White, 2, X + 0.5f, Y, 0, 9, 1, 0x01, 0.3f, 0, 0, 0); }, false},
    {"shaded ring added",
     [](TDIB& B, int X, int Y) {
       InAddMode(B, [&] { B.FillShadedDisc(White, 3, X, Y, 4, 10, 0.8f, 0x10, 0, 0.5f, 0.5f, 0); });
     },
     false},
    {"soft ellipse", [](TDIB& B, int X, int Y) { B.FillSoftEllipse(Paint, X, Y, 10, 0.7, 1, 2); }, false},
    {"soft ellipse added",
     [](TDIB& B, int X, int Y) { InAddMode(B, [&] { B.FillSoftEllipse(0x80808080, X, Y, 10, 1.2, 0.9, 0); }); },
     false},
    {"text", Text, true},
    {"path", Path, true},
};

// The second placement's clip becomes {-8, 3, 40, 35} around the area {-3, 5, 34, 34}. The third
// has a right margin of 0, so on that side its clip ends exactly at the bitmap.
const TPlacement Placements[] = {
    {0, 0, TRect{7, 7, 7, 7}},
    {3, -5, TRect{5, 2, 6, 1}},
    {-9, 4, TRect{1, 6, 0, 3}},
};

TEST_F(DrawingBoundsTest, ShapesStayInsideTheBitmapWhenTheClipIsLarger) {
  for (const int Bits : {32, 24})
    for (const TPlacement& P : Placements)
      for (const TShape& S : Shapes) {
        SCOPED_TRACE(::testing::Message() << S.Name << ", " << Bits << " bits, origin " << P.OriginX << ", "
                                          << P.OriginY);
        // Made anew for each case, so no drawing, clip or origin carries over from the one before.
        TGuardedBitmap Wide(37, 29, Bits), Exact(37, 29, Bits), Blank(37, 29, Bits);
        const TRect Area = Place(Wide.Bitmap(), P);
        Place(Exact.Bitmap(), P);
        Place(Blank.Bitmap(), P);
        const TRect& M = P.Margins;
        // Built from Area, hence in origin-relative coordinates. Exact gets no such call and keeps
        // the clip it has.
        Wide.Bitmap().SetClipRect(TRect{Area.left - M.left, Area.top - M.top, Area.right + M.right,
                                        Area.bottom + M.bottom}, 1);
        DrawAtCorners(S, Wide.Bitmap(), Area);
        DrawAtCorners(S, Exact.Bitmap(), Area);
        EXPECT_TRUE(Wide.GuardsIntact());
        EXPECT_TRUE(Exact.GuardsIntact());
        EXPECT_EQ(Wide.Pixels(), Exact.Pixels());
        // Without this check a shape that draws nothing would pass, since its guards are intact
        // and both bitmaps are equal.
        if (Bits == 32 || !S.Only32) {
          EXPECT_NE(Exact.Pixels(), Blank.Pixels());
        }
      }
}

}  // namespace
