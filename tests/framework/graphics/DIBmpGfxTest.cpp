// The analytic shapes: exact weights where the numbers are known, the two disc paths against each
// other, the degenerate calls that must draw nothing, and reference images of whole shapes.
#include "DIBmp_GFX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "DIBmp.h"
#include "ReferenceImage.h"

namespace {

// Drawing the probe colour over the probe background keeps the weight readable in every pixel: blue
// becomes Weight - 1 (from 1 up), green 255 - Weight (up to 254), so one of the two always tells.
constexpr uint32_t ProbeBack = 0x0000FF00, Probe = 0x000000FF;

// The fixture carries no state: the helpers work on whole images, and tests compare what a drawing
// call left in an image either with worked weights or with a second image drawn another way.
class DIBmpGfxTest : public ::testing::Test {
 protected:
  // Each pixel is written with memcpy, so the starting image does not depend on the drawing calls
  // under test. At 24 bits the copy takes the low three bytes of Fill, which on a little-endian
  // machine are blue, green and red.
  static std::unique_ptr<TDIB> Make(int W, int H, uint32_t Fill = ProbeBack, int BitCount = 32) {
    auto B = std::make_unique<TDIB>(W, H, BitCount, true);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) std::memcpy(B->PixelPtr(X, Y), &Fill, B->BytesPerPixel);
    return B;
  }
};

// V starts at zero because a 24-bit pixel fills just three of its bytes; the top byte then reads
// as 0 instead of garbage.
uint32_t Pixel(const TDIB& B, int X, int Y) {
  uint32_t V = 0;
  std::memcpy(&V, B.PixelPtr(X, Y), B.BytesPerPixel);
  return V;
}

// Reads the weight back from a pixel that was drawn once with Probe over ProbeBack. Weight 224
// leaves blue 223 and gives 224 again; weight 1 leaves blue 0 but green 254, which tells it from
// an untouched pixel with green 255. After two overlapping draws or with other colours the result
// means nothing, so such tests compare whole pixels.
int Weight(const TDIB& B, int X, int Y) {
  uint32_t V = Pixel(B, X, Y);
  int Blue = V & 0xFF, Green = (V >> 8) & 0xFF;
  return Blue > 0 ? Blue + 1 : (Green == 255 ? 0 : 1);
}

// Copies Stride bytes for each row, so any padding at the row ends is compared too and a write
// past the last pixel of a row shows up as a difference. The cast comes before the product to keep
// it in size_t.
std::vector<uint8_t> Bytes(const TDIB& B) {
  const uint8_t* First = B.Bits();
  return std::vector<uint8_t>(First, First + static_cast<size_t>(B.Stride) * B.Height());
}

struct TWeightCase {
  int X, Y, Weight;
};

// Uses EXPECT, not ASSERT, so one run reports all the wrong pixels of a list with their
// coordinates.
void ExpectWeights(const TDIB& B, std::initializer_list<TWeightCase> Cases) {
  for (const TWeightCase& C : Cases) EXPECT_EQ(Weight(B, C.X, C.Y), C.Weight) << "at " << C.X << ", " << C.Y;
}

// --- Tables ---

TEST_F(DIBmpGfxTest, GammaTablesHoldTheirExponentsAtExactPowers) {
  // Table 0 is the identity, so passing gamma 0 leaves a weight as it is. The index runs to 256
  // inclusive, because full weight is 256 and not 255.
  for (int J = 0; J <= 256; ++J) EXPECT_EQ(GammaTable[0][J], J);
  // (1/64)^(5/6) = 1/32, (1/8)^(2/3) = 1/4, (1/4)^(1/2) = 1/2.
  EXPECT_EQ(GammaTable[1][4], 8);
  // Index 32 is 32/256 = 1/8, and its power 1/4 is stored as 64; in the same way index 4 of table
  // 1 is 1/64 and is stored as 8.
  EXPECT_EQ(GammaTable[2][32], 64);
  EXPECT_EQ(GammaTable[3][64], 128);
  // Both ends stay fixed, so an empty pixel stays empty and a full one stays full under any gamma.
  // In between, a higher table number may never give a lower weight than the one before it.
  for (int K = 1; K < 4; ++K) {
    EXPECT_EQ(GammaTable[K][0], 0);
    EXPECT_EQ(GammaTable[K][256], 256);
    for (int J = 1; J < 256; ++J) EXPECT_GE(GammaTable[K][J], GammaTable[K - 1][J]) << K << " " << J;
  }
}

TEST_F(DIBmpGfxTest, CurveTableRunsAlongItsPowerAndPathConstantsHoldTheirValues) {
  EXPECT_EQ(CurveTable[0], 0.0f);
  EXPECT_FLOAT_EQ(CurveTable[255], 255.0f);
  // The table has one entry beyond 255, and it must go on rising instead of being held at 255: the
  // power gives about 256.4 there.
  EXPECT_GT(CurveTable[256], 255.0f);
  EXPECT_NEAR(CurveTable[128], std::pow(128 / 255.0, 1.4) * 255, 1e-3);
  // Sends entry 128 back through the inverse exponent and must arrive at 128, which ties
  // CurveExponentInv to the 1.4 used to build the table.
  EXPECT_NEAR(std::pow(CurveTable[128] / 255.0, CurveExponentInv) * 255, 128, 1e-3);
  EXPECT_NEAR(CornerKappa, 0.44772, 1e-5);
  EXPECT_DOUBLE_EQ(InvSinQuarter * std::sin(std::numbers::pi / 4), 1.0);
}

// --- Discs ---

TEST_F(DIBmpGfxTest, DiscOfRadiusFourCoversItsBoxOnly) {
  auto B = Make(24, 24);
  B->FillDisc(Probe, 10, 10, 0, 4, 1);
  // Coverage is (R² - d²) / 2R, cut at 1. At distance 3 that is (16 - 9) / 8 = 0.875, weight 224;
  // at (12, 13) d² is 13, so 3/8 gives 96; at (13, 13) d² is 18, beyond 16, and nothing is drawn.
  ExpectWeights(*B, {{6, 10, 0}, {7, 10, 224}, {8, 10, 256}, {10, 10, 256}, {12, 10, 256}, {13, 10, 224},
                     {14, 10, 0}, {10, 6, 0}, {10, 7, 224}, {10, 13, 224}, {10, 14, 0}, {13, 13, 0}, {12, 13, 96}});
}

// With an integer centre and a radius of a power of two the arithmetic is exact, so every pixel of the
// box must carry the closed form.
TEST_F(DIBmpGfxTest, DiscsAndRingsCarryTheClosedFormCoverageInEveryPixel) {
  struct TCase {
    double Inner, Radius, Opacity;
  };
  for (const TCase& C : {TCase{0, 4, 1}, TCase{0, 8, 0.5}, TCase{3, 4, 1}, TCase{5, 8, 0.75}, TCase{0, 32, 1}}) {
    auto B = Make(80, 80);
    // The two centre coordinates differ, so swapped axes would fail. The largest radius, 32, still
    // fits inside the 80 x 80 image, which keeps clipping out of this test.
    const int CX = 40, CY = 39;
    B->FillDisc(Probe, CX, CY, C.Inner, C.Radius, C.Opacity);
    // The hole has its own ramp around a radius one less than Inner. For Inner 3, H is 2: a pixel
    // with d² = 4 gets nothing, d² = 5 gets (5 - 4) / 4 = 0.25 or weight 64, and from d² = 8 the
    // ramp is full.
    const double H = C.Inner - 1;
    for (int Y = 0; Y < 80; ++Y)
      for (int X = 0; X < 80; ++X) {
        const double D2 = (X - CX) * (X - CX) + (Y - CY) * (Y - CY);
        double Coverage = std::min(1.0, (C.Radius * C.Radius - D2) / (2 * C.Radius));
        // The guard keeps H above zero; with Inner at 1 or less the division by 2H would be
        // meaningless, and the shape counts as a full disc.
        if (C.Inner > 1) Coverage *= std::max(0.0, std::min(1.0, (D2 - H * H) / (2 * H)));
        // Outside the circle the quotient turns negative, hence the clamp at 0 before scaling. For
        // these five cases the scaled value is a whole number, so the cast to int drops nothing.
        const bool InBox = std::abs(X - CX) <= C.Radius && std::abs(Y - CY) <= C.Radius;
        const int Expected = InBox ? static_cast<int>(std::max(Coverage, 0.0) * C.Opacity * 256) : 0;
        ASSERT_EQ(Weight(*B, X, Y), Expected) << "at " << X << ", " << Y << " radius " << C.Radius;
      }
  }
}

TEST_F(DIBmpGfxTest, RingLeavesItsHoleUnchanged) {
  auto B = Make(30, 30);
  // Inner 3 puts the start of the hole's ramp at distance 2, which is why the loop takes d² up to
  // 4 as untouched and compares the whole pixel, not just its weight.
  B->FillDisc(Probe, 15, 15, 3, 6, 1);
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 30; ++X)
      if ((X - 15) * (X - 15) + (Y - 15) * (Y - 15) <= 4) {
        EXPECT_EQ(Pixel(*B, X, Y), ProbeBack) << X << ", " << Y;
      }
  ExpectWeights(*B, {{19, 15, 256}, {15, 11, 256}});
}

// Random discs, rings and thin rings on random pixels, clips, modes and depths: the span path must
// write exactly what the per-pixel path writes. A failing case number names the shape.
TEST_F(DIBmpGfxTest, SpanPathWritesTheSamePixelsAsThePerPixelPath) {
  const uint8_t Modes[] = {pmCopy, pmAdd, pmSubtract, pmChannel};
  for (int Case = 0; Case < 200; ++Case) {
    // Seeding with the case number lets one failing case be rerun alone. The values come out in
    // the order of the Uniform calls below, so adding, removing or moving one changes the shapes
    // that follow it.
    std::mt19937 Random(Case);
    auto Uniform = [&](double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(Random); };
    const int BitCount = Case % 5 == 4 ? 24 : 32;
    const double Radius = Case % 7 == 0 ? std::round(Uniform(1, 50)) : Uniform(0.2, 50);
    // A third of the cases are full discs, a third take any inner radius up to 2 beyond the outer
    // one, so that empty rings occur, and a third are rims at most a fifth of the radius wide.
    const double Inner = Case % 3 == 0 ? 0 : Case % 3 == 1 ? Uniform(0, Radius + 2) : Radius * Uniform(0.8, 1.0);
    // The list includes opacities that can exceed 1 and 0.003, which is 0.77 of a single weight
    // step, to hold both paths to the same clamping and rounding.
    const double Opacities[] = {1, 0.5, Uniform(0, 1.2), 0.003};
    const double Opacity = Opacities[Case % 4];
    // Centres fall on sixths and quarters of a pixel, so whole and half positions come up often,
    // and they reach 10 pixels beyond the image so that shapes get cut at its borders.
    const double CX = std::round(Uniform(-10, 110) * 6) / 6, CY = std::round(Uniform(-10, 90) * 4) / 4;
    std::vector<std::unique_ptr<TDIB>> Pair;
    for (int I = 0; I < 2; ++I) {
      // Both images restart the same generator and so begin with identical noise; any later
      // difference comes from the drawing path.
      std::mt19937 Pixels(Case);
      auto B = Make(100, 80, 0, BitCount);
      for (int Y = 0; Y < 80; ++Y)
        for (int X = 0; X < 100; ++X) {
          uint32_t V = Pixels();
          std::memcpy(B->PixelPtr(X, Y), &V, B->BytesPerPixel);
        }
      B->ClipRect = Case % 2 ? TRect{7, 3, 93, 71} : B->BoundsRect();
      B->SetPixelMode(Modes[Case % 4]);
      B->Channel = Case % 3;
      (I == 0 ? FillDiscPerPixel : FillDiscSpans)(*B, 0xC0804020u + Case, CX, CY, Inner, Radius, Opacity);
      Pair.push_back(std::move(B));
    }
    // Stops at the first differing case, since the message already holds all that describes the
    // shape.
    ASSERT_EQ(Bytes(*Pair[0]), Bytes(*Pair[1])) << "case " << Case << ": radius " << Radius << " inner " << Inner
                                               << " at " << CX << ", " << CY << " opacity " << Opacity;
  }
}

// The blue, green and red bytes each hold a disc moved by a third of a pixel; the mode is copy after.
TEST_F(DIBmpGfxTest, SubpixelDiscPutsEachColourChannelAThirdApart) {
  auto B = Make(30, 30, 0x40404040);
  B->FillDiscSubpixel(0xFFC08020, 14.25, 15, 0, 6.5, 0.8);
  EXPECT_EQ(B->PixelMode, pmCopy);
  // Channel K is compared with a plain disc whose centre is moved by (K - 1) / 3: blue a third to
  // the left, green in place, red a third to the right. The other bytes of that plain disc are
  // ignored.
  for (int K = 0; K < 3; ++K) {
    auto Plain = Make(30, 30, 0x40404040);
    Plain->FillDisc(0xFFC08020, 14.25 + (K - 1) / 3.0, 15, 0, 6.5, 0.8);
    for (int Y = 0; Y < 30; ++Y)
      for (int X = 0; X < 30; ++X)
        ASSERT_EQ(Plain->PixelPtr(X, Y)[K], B->PixelPtr(X, Y)[K]) << "channel " << K << " at " << X << ", " << Y;
  }
  // The fourth byte must keep its background value, because the sub-pixel disc writes the three
  // colour bytes and leaves alpha alone.
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 30; ++X) ASSERT_EQ(B->PixelPtr(X, Y)[3], 0x40) << X << ", " << Y;
}

// --- Rounded rectangles ---

TEST_F(DIBmpGfxTest, RoundRectRadiusIsHeldToHalfTheSmallerSide) {
  // The rectangle is 32 by 20, so the radius is held to 10 and a request for 50 must give the same
  // bytes as one for 10.
  auto Large = Make(40, 30), Half = Make(40, 30);
  Large->FillRoundRect(TRect{3, 4, 35, 24}, 50, Probe, 256, true, true, true, true);
  Half->FillRoundRect(TRect{3, 4, 35, 24}, 10, Probe, 256, true, true, true, true);
  EXPECT_EQ(Bytes(*Large), Bytes(*Half));
  // Half of 20 rows leaves no middle band: the edges at the middle rows are the corner discs' rims,
  // at dy 1 and dx 10 from the centres, radius 11.
  const int Rim = static_cast<int>((121.0 - 101) / 22 * 256);
  // Rim works out as 20/22 of 256, cut to 232. Column 13 is the centre column of the left discs,
  // where a disc alone would give (121 - 100) / 22 or 244 on row 4; the 256 expected there shows
  // that the column belongs to the straight band. Right and bottom are exclusive, so column 35 and
  // row 24 stay empty.
  ExpectWeights(*Half, {{3, 4, 0}, {34, 23, 0}, {3, 13, Rim}, {3, 14, Rim}, {34, 14, Rim}, {13, 4, 256},
                        {19, 4, 256}, {19, 23, 256}, {2, 14, 0}, {35, 14, 0}, {19, 3, 0}, {19, 24, 0}});
  auto Square = Make(40, 30);
  // The flags run top left, top right, bottom left, bottom right. A false one leaves a square
  // corner, which is painted at full weight right into its last pixel.
  Square->FillRoundRect(TRect{3, 4, 35, 24}, 10, Probe, 256, false, true, true, false);
  ExpectWeights(*Square, {{3, 4, 256}, {34, 4, 0}, {3, 23, 0}, {34, 23, 256}});
}

// The four corners mirror one another exactly.
TEST_F(DIBmpGfxTest, RoundRectCornersAreMirrorImages) {
  auto B = Make(41, 31);
  B->FillRoundRect(TRect{2, 3, 38, 28}, 9, Probe, 200, true, true, true, true);
  // The frame blends over the fill at another weight, so the pixels no longer follow the probe
  // encoding and are compared as they are.
  B->FrameRoundRect(TRect{2, 3, 38, 28}, 9, 3, Probe, 100, true, true, true, true);
  for (int Y = 3; Y < 28; ++Y)
    for (int X = 2; X < 38; ++X) {
      // Left 2 and last column 37 mirror as 39 - X, first row 3 and last row 27 as 30 - Y. With 25
      // rows, row 15 is its own mirror image.
      ASSERT_EQ(Pixel(*B, X, Y), Pixel(*B, 2 + 37 - X, Y)) << X << ", " << Y;
      ASSERT_EQ(Pixel(*B, X, Y), Pixel(*B, X, 3 + 27 - Y)) << X << ", " << Y;
    }
}

TEST_F(DIBmpGfxTest, FrameLeavesItsInsideAndDegeneratesToAFill) {
  auto B = Make(40, 30);
  B->FrameRoundRect(TRect{2, 2, 38, 28}, 6, 2, Probe, 256, true, true, true, true);
  // Thickness 2 fills columns 2 and 3 on the left and 37 and 36 on the right; the first pixel
  // further in must still be background.
  ExpectWeights(*B, {{2, 15, 256}, {3, 15, 256}, {4, 15, 0}, {20, 2, 256}, {20, 3, 256}, {20, 4, 0}, {20, 15, 0},
                     {37, 15, 256}, {36, 15, 256}, {35, 15, 0}, {20, 27, 256}, {20, 25, 0}});
  // One pixel high or a thickness that leaves no inside: the plain fill.
  for (TRect R : {TRect{3, 5, 30, 6}, TRect{3, 5, 4, 20}}) {
    // The second rectangle is one pixel wide instead of high. In both, the radius of 4 has no
    // room, so the expected image is a plain FillRect without rounding.
    auto Frame = Make(40, 30), Fill = Make(40, 30);
    Frame->FrameRoundRect(R, 4, 1, Probe, 180, true, true, true, true);
    Fill->FillRect(R, Probe, 180);
    EXPECT_EQ(Bytes(*Frame), Bytes(*Fill));
  }
  auto Thick = Make(40, 30), Filled = Make(40, 30);
  // Thickness 13 from above and below uses up all 26 rows, so no inside is left. The fill that
  // replaces the frame must keep the radius and the mixed corner flags.
  Thick->FrameRoundRect(TRect{2, 2, 38, 28}, 6, 13, Probe, 256, true, false, true, false);
  Filled->FillRoundRect(TRect{2, 2, 38, 28}, 6, Probe, 256, true, false, true, false);
  EXPECT_EQ(Bytes(*Thick), Bytes(*Filled));
}

// A gradient rounded rectangle is a window on one vertical gradient: its bands equal that gradient.
TEST_F(DIBmpGfxTest, GradientRoundRectBandsFollowOneGradient) {
  auto B = Make(40, 40, 0), G = Make(40, 40, 0);
  const TRect R{4, 3, 36, 37};
  B->FillRoundRectGradient(R, 7, 0xFF204080, 0xFFE0C0A0, 256, true, true, true, true);
  // Both calls get the same rectangle and therefore the same dither pattern. That is what allows
  // an exact comparison of the bands, pixel by pixel, instead of one with a tolerance.
  G->FillGradientV(R, 0xFF204080, 0xFFE0C0A0, 256, 0);
  for (int Y = R.top; Y < R.bottom; ++Y)
    for (int X = R.left; X < R.right; ++X)
      if ((X >= R.left + 7 && X < R.right - 7) || (Y >= R.top + 7 && Y < R.bottom - 7)) {
        ASSERT_EQ(Pixel(*B, X, Y), Pixel(*G, X, Y)) << X << ", " << Y;
      }
  EXPECT_EQ(Pixel(*B, R.left, R.top), 0u);
  // Inside the top left disc, fully covered: the gradient's colour at the disc's centre row.
  const double T = (R.top + 7 - R.top) / static_cast<double>(R.bottom - R.top - 1);
  // Builds the expected colour byte by byte at T = 7/33. Blue goes from 128 to 160, so it is 128 +
  // 32 * 7/33 = 134.8, rounded to 135.
  uint32_t Centre = 0;
  for (int Shift = 0; Shift < 32; Shift += 8) {
    const double C0 = (0xFF204080u >> Shift) & 0xFF, C1 = (0xFFE0C0A0u >> Shift) & 0xFF;
    Centre |= static_cast<uint32_t>(std::nearbyint(C0 + (C1 - C0) * T)) << Shift;
  }
  // This pixel lies one row above the disc's centre, where the gradient itself would give blue
  // 133.8. Expecting 135 checks that the corner disc takes the single colour of its centre row.
  EXPECT_EQ(Pixel(*B, R.left + 6, R.top + 6), Centre);
}

// --- Fractional rectangles ---

TEST_F(DIBmpGfxTest, FractionalRectWeighsItsEdges) {
  auto B = Make(30, 30);
  B->FillRectFrac(TFloatRect{10.5, 10, 20, 20}, Probe, 256, 0);
  // The left edge at 10.5 weighs 127. The top edge lies on a whole pixel but still counts as an
  // edge row, with 255 and not 256, and the corner multiplies the two: 127 * 255 / 256 = 126. A
  // right or bottom edge at exactly 20 covers nothing of pixel 20.
  ExpectWeights(*B, {{11, 11, 256}, {19, 19, 256}, {15, 15, 256}, {10, 15, 127}, {15, 10, 255}, {20, 15, 0},
                     {15, 20, 0}, {10, 10, 127 * 255 / 256}, {9, 15, 0}, {15, 9, 0}, {20, 20, 0}});
}

TEST_F(DIBmpGfxTest, FractionalRectEdgesInOneColumnAddTheirCoverages) {
  struct TCase {
    TFloatRect Rect;
    int Gamma, Alpha;
    TWeightCase Edge, Outside;
  };
  // Left 10.25 covers 191, right 10.75 covers 192: (191 + 192) and 255 = 127.
  const TCase Cases[] = {
      {{10.25, 5, 10.75, 15}, 0, 256, {10, 9, 127}, {11, 9, 0}},
      {{10.25, 5, 10.75, 15}, 3, 256, {10, 9, GammaTable[3][127]}, {9, 9, 0}},
      {{4, 10.25, 14, 10.75}, 2, 128, {9, 10, 128 * GammaTable[2][127] >> 8}, {9, 11, 0}},
  };
  // When both edges fall in one pixel, 191 + 192 = 383 wraps to 127, about the true half pixel
  // between 10.25 and 10.75. Gamma is looked up on that sum, not on the separate edges, and alpha
  // is applied last. The third case repeats this for rows.
  for (const TCase& C : Cases) {
    auto B = Make(30, 30);
    B->FillRectFrac(C.Rect, Probe, C.Alpha, C.Gamma);
    ExpectWeights(*B, {C.Edge, C.Outside});
  }
}

TEST_F(DIBmpGfxTest, FractionalRectStaysInsideTheClip) {
  auto B = Make(30, 30);
  B->ClipRect = TRect{11, 11, 19, 19};
  // The partly covered edges fall in columns and rows 10 and 19, just outside the clip. They must
  // vanish, not move inward, so the outermost pixels within the clip keep full weight.
  B->FillRectFrac(TFloatRect{10.5, 10.5, 19.5, 19.5}, Probe, 256, 0);
  ExpectWeights(*B, {{10, 10, 0}, {10, 15, 0}, {19, 19, 0}, {15, 19, 0}, {11, 11, 256}, {18, 18, 256}});
}

// --- Gradients ---

TEST_F(DIBmpGfxTest, GradientRowsRunFromTopToBottomColour) {
  struct TCase {
    int Flags;
    double Rows[4];
  };
  // With flags 0 the rows stand at Y/3, so both end colours are reached. Flag 2 squares that
  // position, giving 1/9 and 4/9 for the middle rows. Flag 1 uses (Y + 1) / 5, so the end colours
  // themselves do not appear: 51 to 204.
  for (const TCase& C : {TCase{0, {0, 85, 170, 255}}, TCase{2, {0, 255 / 9.0, 255 * 4 / 9.0, 255}},
                         TCase{1, {51, 102, 153, 204}}}) {
    auto B = Make(8, 4, 0);
    B->FillGradientV(TRect{0, 0, 8, 4}, 0xFF000000, 0xFFFFFFFF, 256, C.Flags);
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < 8; ++X) {
        const int V = B->PixelPtr(X, Y)[1];
        // Dithering may turn a fractional value into either neighbour, such as 28 or 29 for 28.33.
        // For a whole value floor and ceil agree, so it has to come out exactly.
        EXPECT_TRUE(V == std::floor(C.Rows[Y]) || V == std::ceil(C.Rows[Y]))
            << "flags " << C.Flags << " row " << Y << ": " << V;
        EXPECT_EQ(B->PixelPtr(X, Y)[3], 255);
      }
  }
}

// Over a 4 x 4 block the dithered bytes add up to 16 times the exact value, to within one step.
TEST_F(DIBmpGfxTest, DitherKeepsTheBlockMeanOfFractionalValues) {
  for (int Level = 0; Level < 64; ++Level) {
    // Both ends of the gradient get this one colour over a zero background, so the fraction comes
    // from Alpha alone. At level 0 a byte of 1 at alpha 96 is 0.375, and the 16 pixels should add
    // up to 6.
    const uint32_t Color = 0xFF000000 | static_cast<uint32_t>(Level * 4 + 1) * 0x010101;
    const int Alpha = 96 + Level;
    auto B = Make(4, 4, 0);
    B->FillGradientV(TRect{0, 0, 4, 4}, Color, Color, Alpha, 0);
    for (int K = 0; K < 4; ++K) {
      int Sum = 0;
      for (int Y = 0; Y < 4; ++Y)
        for (int X = 0; X < 4; ++X) Sum += B->PixelPtr(X, Y)[K];
      const double Exact = ((Color >> (8 * K)) & 0xFF) * (Alpha / 256.0) * 16;
      EXPECT_NEAR(Sum, Exact, 1.5) << "level " << Level << " channel " << K;
    }
  }
}

TEST_F(DIBmpGfxTest, GradientDitherFollowsTheRectangleUnlessTheOriginIsKept) {
  auto At0 = Make(24, 24, 0), At5 = Make(24, 24, 0), Kept = Make(24, 24, 0);
  const uint32_t Top = 0xFF103050, Bottom = 0xFF9070F0;
  At0->FillGradientV(TRect{0, 0, 13, 11}, Top, Bottom, 256, 0);
  At5->FillGradientV(TRect{5, 3, 18, 14}, Top, Bottom, 256, 0);
  // The call leaves its rectangle's corner behind as the image's dither origin. That is why the
  // same gradient drawn elsewhere gives the same pixels, and why later dithering on this image is
  // affected.
  EXPECT_EQ(At5->DitherX, 5);
  EXPECT_EQ(At5->DitherY, 3);
  // An origin of 257 reads back as 1, so it wraps around. Flag 4 in the next call then keeps this
  // origin in place of the rectangle's corner.
  Kept->SetDitherOrigin(256 + 1, 0);
  Kept->FillGradientV(TRect{5, 3, 18, 14}, Top, Bottom, 256, 4);
  EXPECT_EQ(Kept->DitherX, 1);
  bool Differs = false;
  for (int Y = 0; Y < 11; ++Y)
    for (int X = 0; X < 13; ++X) {
      ASSERT_EQ(Pixel(*At0, X, Y), Pixel(*At5, X + 5, Y + 3)) << X << ", " << Y;
      // Many pixels round the same way under both origins, so a single difference is enough to
      // show that the kept origin was used.
      Differs |= Pixel(*At0, X, Y) != Pixel(*Kept, X + 5, Y + 3);
    }
  EXPECT_TRUE(Differs);
  Kept->ResetDitherOrigin();
  EXPECT_EQ(Kept->DitherX + Kept->DitherY, 0);
}

TEST_F(DIBmpGfxTest, GradientWritesByPixelMode) {
  struct TCase {
    uint8_t Mode;
    int Alpha;
    uint32_t Expected;
  };
  // A flat 100 over 200: copy, copy at half (200 / 2 + 50), add and subtract saturate, one channel
  // writes nothing.
  const TCase Cases[] = {{pmCopy, 256, 0x64646464}, {pmCopy, 128, 0x96969696}, {pmAdd, 256, 0xFFFFFFFF},
                         {pmSubtract, 256, 0x64646464}, {pmSubtract, 128, 0x96969696}, {pmChannel, 256, 0xC8C8C8C8}};
  // Subtracting gives 200 - 100 = 100 and, at half alpha, 200 - 50 = 150, the same bytes as the
  // two copies; adding gives 300, held at 255. All results are whole numbers, so dithering cannot
  // blur the comparison.
  for (const TCase& C : Cases) {
    auto B = Make(6, 5, 0xC8C8C8C8);
    B->SetPixelMode(C.Mode);
    B->FillGradientV(TRect{0, 0, 6, 5}, 0x64646464, 0x64646464, C.Alpha, 0);
    for (int Y = 0; Y < 5; ++Y)
      for (int X = 0; X < 6; ++X)
        EXPECT_EQ(Pixel(*B, X, Y), C.Expected) << "mode " << int(C.Mode) << " alpha " << C.Alpha;
  }
}

// --- Shaded discs and soft ellipses ---

TEST_F(DIBmpGfxTest, ShadedDiscLightsItsLobes) {
  auto B = Make(40, 40);
  B->FillShadedDisc(Probe, 2, 20, 20, 0, 12, 1, 0x01, 0, 0, 0, 0);
  // The pixel at (20, 31) is 11 from the centre and still has full weight, where FillDisc's ramp
  // for radius 12 would give 23/24. The rim of a shaded disc must not be worked out with that
  // formula.
  ExpectWeights(*B, {{20, 25, 256}, {20, 15, 256}, {20, 31, 256}, {15, 20, 0}, {25, 20, 0}, {20, 20, 256}});
  // Flag 0x20 turns the shading a quarter: dark on the vertical axis, bright on the horizontal one.
  auto Turned = Make(40, 40);
  Turned->FillShadedDisc(Probe, 2, 20, 20, 0, 12, 1, 0x20, 0, 0, 0, 0);
  ExpectWeights(*Turned, {{20, 25, 0}, {20, 15, 0}, {15, 20, 256}, {25, 20, 256}});
}

TEST_F(DIBmpGfxTest, ShadedRingLeavesItsHoleAndWhiteAddsTheWeightItself) {
  auto B = Make(40, 40);
  B->FillShadedDisc(Probe, 2, 20, 20, 6, 12, 1, 0x01, 0, 0, 0, 0);
  for (int Y = 16; Y <= 24; ++Y)
    for (int X = 16; X <= 24; ++X)
      if ((X - 20) * (X - 20) + (Y - 20) * (Y - 20) < 16) {
        EXPECT_EQ(Pixel(*B, X, Y), ProbeBack) << X << ", " << Y;
      }
  ExpectWeights(*B, {{20, 28, 256}, {20, 12, 256}});
  auto Added = Make(40, 40, 0x01010101);
  Added->SetPixelMode(pmAdd);
  Added->FillShadedDisc(0xFFFFFFFF, 2, 20, 20, 6, 12, 1, 0x01, 0, 0, 0, 0);
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 40; ++X) {
      // The first image serves as a map of weights for the second. Adding white should raise each
      // byte by the weight itself, so 100 over a background of 1 becomes 101; 256 does not fit in
      // a byte and is held to 255 before and after the sum.
      const int W = std::min(Weight(*B, X, Y), 255);
      ASSERT_EQ(Pixel(*Added, X, Y), static_cast<uint32_t>(std::min(W + 1, 255)) * 0x01010101) << X << ", " << Y;
    }
}

TEST_F(DIBmpGfxTest, SoftEllipseFallsFromTheCentreToTheRim) {
  struct TCase {
    double Aspect, Hardness;
    TWeightCase Inside;
  };
  // With hardness 0 the weight falls in a straight line, so half the radius gives 128; hardness 1
  // lowers that point to 106. Aspect stretches the vertical reach: at 2 it is 20 rows, which puts
  // (20, 30) halfway.
  const TCase Cases[] = {{1, 0, {25, 20, 128}}, {1, 1, {25, 20, 106}}, {2, 0, {20, 30, 128}}, {1, 0, {20, 20, 256}}};
  for (const TCase& C : Cases) {
    // The image is 50 high so that the rim row of the tallest ellipse, 20 + 10 * 2 = 40, can still
    // be read.
    auto B = Make(40, 50);
    B->FillSoftEllipse(Probe, 20, 20, 10, C.Aspect, 1, C.Hardness);
    ExpectWeights(*B, {C.Inside, {30, 20, 0}, {31, 20, 0}, {10, 20, 0}, {20, 20 + static_cast<int>(10 * C.Aspect), 0}});
  }
  auto Grey = Make(40, 40, 0x10101010);
  Grey->SetPixelMode(pmAdd);
  Grey->FillSoftEllipse(0x80808080, 20, 20, 10, 1, 1, 0);
  EXPECT_EQ(Pixel(*Grey, 25, 20), 0x50505050u);  // 16 + round(0.5 * 128)
  EXPECT_EQ(Pixel(*Grey, 30, 20), 0x10101010u);
}

// Every shape works in origin-relative coordinates.
TEST_F(DIBmpGfxTest, ShapesFollowTheDrawingOrigin) {
  // The offset is either added to the coordinates here or set as the image's origin. It is a whole
  // number of pixels, so fractional edges and centres keep their fractions and the two images can
  // match byte for byte, the gradient's dithering included.
  auto Draw = [](TDIB& B, int X, int Y) {
    B.FillDisc(0xFF80C0E0, X + 12.5, Y + 11, 0, 20, 0.9);
    B.FillDisc(0xFF204060, X + 40, Y + 30, 4, 7.25, 1);
    B.FillRoundRect(TRect{X + 2, Y + 40, X + 30, Y + 58}, 6, 0xFF406080, 200, true, false, true, true);
    B.FrameRoundRect(TRect{X + 30, Y + 2, X + 60, Y + 20}, 5, 2, 0xFFFFFFFF, 256, true, true, false, true);
    B.FillRectFrac(TFloatRect{X + 33.3, Y + 40.6, X + 47.2, Y + 55.9}, 0xFF102030, 230, 1);
    B.FillGradientV(TRect{X + 50, Y + 22, X + 62, Y + 60}, 0xFF000000, 0xFFFFFFFF, 256, 0);
    B.FillShadedDisc(0xFFFFFFFF, 2, X + 20.5f, Y + 30.5f, 0, 9, 1, 0x01, 0.5f, 0, 0, 0);
    B.FillSoftEllipse(0xFFF0E0D0, X + 45, Y + 48, 8, 1.3, 0.8, 2);
  };
  auto Moved = Make(70, 66, 0xFF000000), Placed = Make(70, 66, 0xFF000000);
  Moved->MoveOrigin(5, 3, 0);
  Draw(*Moved, 0, 0);
  Draw(*Placed, 5, 3);
  EXPECT_EQ(Bytes(*Moved), Bytes(*Placed));
}

// --- Nothing to draw ---

TEST_F(DIBmpGfxTest, DegenerateShapesChangeNothing) {
  const double NaN = std::nan("");
  // Covers radii, sizes and opacities of zero or less, a NaN centre, an inner radius beyond the
  // outer one, a disc wholly off the image, a reversed rectangle and negative last arguments. The
  // rectangle of no width at 5.5 needs its own check: its two edges share a column, where their
  // coverages would be added up.
  const std::function<void(TDIB&)> Calls[] = {
      [](TDIB& B) { B.FillDisc(Probe, 10, 10, 0, 0, 1); },
      [](TDIB& B) { B.FillDisc(Probe, 10, 10, 0, -3, 1); },
      [](TDIB& B) { B.FillDisc(Probe, 10, 10, 0, 5, 0); },
      [&](TDIB& B) { B.FillDisc(Probe, NaN, 10, 0, 5, 1); },
      [](TDIB& B) { B.FillDisc(Probe, 10, 10, 9, 5, 1); },
      [](TDIB& B) { B.FillDisc(Probe, -20, 10, 0, 5, 1); },
      [](TDIB& B) { B.FillRoundRect(TRect{5, 5, 5, 20}, 3, Probe, 256, true, true, true, true); },
      [](TDIB& B) { B.FillRoundRect(TRect{5, 5, 20, 20}, 3, Probe, 0, true, true, true, true); },
      [](TDIB& B) { B.FrameRoundRect(TRect{5, 5, 20, 20}, 3, 0, Probe, 256, true, true, true, true); },
      [](TDIB& B) { B.FillRectFrac(TFloatRect{12, 5, 11.5, 9}, Probe, 256, 0); },
      [](TDIB& B) { B.FillRectFrac(TFloatRect{5.5, 5, 5.5, 9}, Probe, 256, 0); },
      [](TDIB& B) { B.FillGradientV(TRect{5, 5, 20, 20}, Probe, Probe, 0, 0); },
      [](TDIB& B) { B.FillShadedDisc(Probe, 2, 10, 10, 0, 0, 1, 0, 0, 0, 0, 0); },
      [](TDIB& B) { B.FillShadedDisc(Probe, 2, 10, 10, 9, 5, 1, 1, 0, 0, 0, 0); },
      [](TDIB& B) { B.FillShadedDisc(Probe, 2, 10, 10, 0, 5, 1, 1, 0, 0, 0, -1); },
      [](TDIB& B) { B.FillSoftEllipse(Probe, 10, 10, 0, 1, 1, 0); },
      [](TDIB& B) { B.FillSoftEllipse(Probe, 10, 10, 5, 0, 1, 0); },
      [](TDIB& B) { B.FillSoftEllipse(Probe, 10, 10, 5, 1, 1, -1); },
  };
  int Index = 0;
  for (const auto& Call : Calls) {
    // A fresh image for each call keeps a stray mark from one shape out of the next comparison.
    auto B = Make(24, 24);
    Call(*B);
    EXPECT_EQ(Bytes(*B), Bytes(*Make(24, 24))) << "call " << Index++;
  }
  auto Clipped = Make(24, 24);
  // An empty clip must stop shapes that are otherwise valid and would hit the image.
  Clipped->ClipRect = TRect{0, 0, 0, 0};
  Clipped->FillDisc(Probe, 10, 10, 0, 5, 1);
  Clipped->FillSoftEllipse(Probe, 10, 10, 5, 1, 1, 0);
  Clipped->FillShadedDisc(Probe, 2, 10, 10, 0, 5, 1, 1, 0, 0, 0, 0);
  Clipped->FillGradientV(TRect{0, 0, 20, 20}, Probe, Probe, 256, 0);
  EXPECT_EQ(Bytes(*Clipped), Bytes(*Make(24, 24)));
}

// --- Reference images ---

class DIBmpGfxImageTest : public DIBmpGfxTest {
 protected:
  // Name selects the stored picture. Returning an AssertionResult lets EXPECT_TRUE print the
  // comparison's own message instead of a bare false.
  static ::testing::AssertionResult Matches(const char* Name, const TDIB& B) {
    return testing_support::MatchesReference(Name, B.Data, B.Width(), B.Height(), B.Stride);
  }
};

TEST_F(DIBmpGfxImageTest, RoundRectsInEveryCornerCombination) {
  auto B = Make(4 * 44, 4 * 32, 0xFF202830);
  for (int Flags = 0; Flags < 16; ++Flags) {
    // The low two bits of Flags choose the column and the high two the row. Flags 6, for example,
    // lands in the cell at (88, 32) with the top right and bottom left corners rounded.
    const int L = (Flags % 4) * 44, T = (Flags / 4) * 32;
    const bool TL = Flags & 1, TR = Flags & 2, BL = Flags & 4, BR = Flags & 8;
    B->FrameRoundRect(TRect{L + 2, T + 2, L + 42, T + 30}, 9, 2, 0xFFE0E8F0, 256, TL, TR, BL, BR);
    B->FillRoundRect(TRect{L + 6, T + 6, L + 38, T + 26}, 6, 0xFF3070C0, 256, TL, TR, BL, BR);
    B->FillRoundRectGradient(TRect{L + 10, T + 10, L + 34, T + 22}, 4, 0xFFC06020, 0xFF402000, 192, TL, TR, BL,
                             BR);
  }
  EXPECT_TRUE(Matches("GfxRoundRects", *B));
}

TEST_F(DIBmpGfxImageTest, RingsSmallAndLarge) {
  auto B = Make(96, 64, 0);
  // The first two rings share a centre but do not touch, the inner one ending at 12 and the outer
  // one starting near 22, so their edges can be judged separately.
  B->FillDisc(0xFFF0C040, 31.5, 32, 22, 28, 1);
  B->FillDisc(0xC0408020, 31.5, 32, 8, 12, 0.75);
  B->FillDisc(0xFF2060E0, 76, 20, 3, 6, 1);
  B->FillRect(TRect{64, 34, 90, 60}, 0xFF000000, 256);  // the sub-pixel disc leaves alpha alone
  B->FillDiscSubpixel(0xFFFFFFFF, 76.3, 46, 0, 8.5, 1);
  EXPECT_TRUE(Matches("GfxRings", *B));
}

TEST_F(DIBmpGfxImageTest, ShadedDiscs) {
  auto B = Make(128, 64, 0xFF303030);
  B->FillShadedDisc(0xFFFFFFFF, 2, 31.5, 31.5, 0, 28, 1, 0x01 | 0x08, 0.3f, 0, 0, 0);
  // The pixel mode stays on the image until it is changed, so it is set between the two discs: the
  // left one is copied, the right one added to the grey.
  B->SetPixelMode(pmAdd);
  B->FillShadedDisc(0xFFFFFFFF, 3, 95.5, 31.5, 12, 28, 0.8f, 0x02 | 0x10, 0, 0.5f, 0.5f, -0.2f);
  B->SetPixelMode(pmCopy);
  EXPECT_TRUE(Matches("GfxShadedDiscs", *B));
}

TEST_F(DIBmpGfxImageTest, SoftEllipses) {
  auto B = Make(128, 64, 0xFF102040);
  B->FillSoftEllipse(0xFFFFD080, 32, 32, 28, 0.6, 1, 0);
  B->SetPixelMode(pmAdd);
  B->FillSoftEllipse(0xA0A0A0A0, 96, 32, 26, 1.1, 0.9, 4);
  B->SetPixelMode(pmCopy);
  EXPECT_TRUE(Matches("GfxSoftEllipses", *B));
}

TEST_F(DIBmpGfxImageTest, Gradients) {
  auto B = Make(96, 64, 0xFF000000);
  B->FillGradientV(TRect{0, 0, 32, 64}, 0xFF102030, 0xFF40C0F0, 256, 0);
  B->FillGradientV(TRect{32, 0, 64, 64}, 0xFFFFFFFF, 0xFF000000, 256, 1 | 2);
  // The lower colour has zero alpha as well as zero colour, so all four bytes run down the
  // gradient, at a weight of 160 over the black background.
  B->FillGradientV(TRect{64, 8, 96, 56}, 0xFFF08020, 0x00000000, 160, 0);
  B->FillRectFrac(TFloatRect{4.25, 40.5, 27.75, 50.3}, 0xFF000000, 256, 2);
  EXPECT_TRUE(Matches("GfxGradients", *B));
}

// The per-pixel shapes draw on 24 and 32 bits only; on other depths a 32-bit write would run past the
// rows, so they leave those images alone (the sanitizer build sees any stray write).
TEST(DIBmpGfxDepths, ShapesLeaveImagesOfOtherDepthsAlone) {
  for (const int Bits : {1, 4, 8, 16}) {
    TDIB B(9, 9, Bits, true);
    // The snapshot is taken from the new image and spans all nine rows with their padding, so the
    // final comparison also sees changes between the rows.
    std::vector<uint8_t> Before(B.Bits(), B.Bits() + B.Stride * 9);
    // The shapes are centred on the last pixel of the last row, where a write that counts four
    // bytes to a pixel would land furthest outside: at 8 bits it would start at byte 32 of a row
    // with nine pixels.
    B.FillDisc(0xFFFFFFFF, 8, 8, 0, 4, 1);
    B.FillDisc(0xFFFFFFFF, 8, 8, 3, 30, 1);
    B.FillShadedDisc(0xFFFFFFFF, 2, 8, 8, 0, 4, 1, 1, 0, 0, 0, 0);
    B.FillSoftEllipse(0xFFFFFFFF, 8, 8, 4, 1, 1, 0);
    B.FillRoundRect(TRect{0, 0, 9, 9}, 3, 0xFFFFFFFF, 128, true, true, true, true);
    B.FillRectFrac(TFloatRect{0.5, 0.5, 8.5, 8.5}, 0xFFFFFFFF, 128, 0);
    B.PutPixel(8, 8, 0xFFFFFFFF);
    EXPECT_EQ(std::vector<uint8_t>(B.Bits(), B.Bits() + B.Stride * 9), Before) << Bits;
  }
}

}  // namespace
