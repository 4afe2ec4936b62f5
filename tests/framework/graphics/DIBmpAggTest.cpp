// The bitmap's path renderer side: gradient tables, the knob cap, rotation about a point and the
// Vector object following the bitmap's origin and clip, on the renderer of the build's library.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <vector>

#include "AggVector.h"
#include "CVLibrary.h"
#include "DIBmp.h"
#include "DIBmp_AGG.h"
#include "ReferenceImage.h"
#include "Streams.h"

namespace {

using testing_support::MatchesReference;

// Alpha sits in the top byte, then red, green and blue, so both colours are opaque.
constexpr uint32_t Black = 0xFF000000, White = 0xFFFFFFFF;

// Memory coordinates, whatever the origin.
uint32_t PixelOf(const TDIB& Bitmap, int X, int Y) {
  // Four bytes are copied whatever the depth, so this fits 32-bit bitmaps alone. X and Y must lie
  // inside the image, as nothing checks them.
  uint32_t P;
  std::memcpy(&P, Bitmap.Bits() + Y * Bitmap.Stride + X * 4, 4);
  return P;
}

// Writes the bytes directly, past origin, clip and renderer, so every pixel becomes 0 with alpha
// 0, and later any nonzero pixel must come from drawing.
void ClearPixels(TDIB& Bitmap) {
  std::memset(Bitmap.Bits(), 0, static_cast<size_t>(Bitmap.Stride) * Bitmap.Height());
}

class DIBmpAggTest : public ::testing::Test {
 protected:
  // The factory stays set afterwards, as the bitmap unit's start-up would leave it.
  static void SetUpTestSuite() {
    // Loaded once for the suite. The handle is kept because
    // WithoutTheFactoryThereIsNoVectorAndTablesAreLeftAlone needs it to set the factory again.
    Library = LoadSharedLibrary(u"dsp_ippv2", false);
    InitDIBmpAgg(Library);
  }

  // The assertions stop a test before its body runs, so the bodies and Table can use Vector()
  // without a null check.
  void SetUp() override {
    ASSERT_NE(Library, nullptr);
    ClearPixels(Bitmap);
    ASSERT_NE(Bitmap.Vector(), nullptr);
  }
  uint32_t At(int X, int Y) const { return PixelOf(Bitmap, X, Y); }
  // Target 0 is the fill table. The gradient calls take the same number as their last argument.
  TGradientTable& Table(int Target) { return *Bitmap.Vector()->GradientTable(Target); }
  ::testing::AssertionResult Matches(const char* Name) {
    return MatchesReference(Name, Bitmap.Bits(), Bitmap.Width(), Bitmap.Height(), Bitmap.Stride);
  }

  static inline sys::HMODULE Library = nullptr;
  TDIB Bitmap{64, 64, 32, true};
};

// Channels blue, green, red, alpha of a pixel value, times 128.
std::array<int, 4> Scaled(uint32_t Color, double Light = 0) {
  // A table entry is the channel times 128, so 255 becomes 32640, which still fits the table's
  // 16-bit integers. Light is added to blue, green and red but not to alpha: 0x60 with light -16
  // gives (96 - 16) * 128 = 10240.
  std::array<int, 4> Out{};
  for (int K = 0; K < 4; ++K) Out[K] = static_cast<int>(((Color >> (8 * K)) & 255) * 128 + (K < 3 ? Light * 128 : 0));
  return Out;
}
// Copies one entry into an array, so that all four channels are compared and printed together.
std::array<int, 4> Entry(const TGradientTable& T, int I) {
  return {T[I][0], T[I][1], T[I][2], T[I][3]};
}

TEST_F(DIBmpAggTest, GradientTwoFromBlackToWhiteSpansTheTable) {
  Bitmap.GradientTwo(Black, White, 0, 0, 0);
  EXPECT_EQ(Entry(Table(0), 0), (std::array<int, 4>{0, 0, 0, 32640}));
  EXPECT_EQ(Entry(Table(0), 255), (std::array<int, 4>{32640, 32640, 32640, 32640}));
  // 51 / 255 = 0.2, and 0.2 * 32640 = 6528.
  EXPECT_EQ(Table(0)[51][1], 6528);  // a fifth of the way
}

TEST_F(DIBmpAggTest, CurvesAndFlagsBendTheParameter) {
  // Each case gives the curve, the flags and the function that should turn the position I / 255
  // into the share of white. A positive curve sags: 0.5 at the middle gives 0.25 + 0.0625 =
  // 0.3125. The negative one is its mirror and gives 0.6875. Flag 2 chooses an exponential, yet
  // with curve 0 the ramp stays straight.
  struct Case {
    double Curve;
    int Flags;
    std::function<double(double)> Expected;
  };
  // Flag 1 squares an ease-out: the middle becomes (1 - 0.25) squared = 0.5625. With a curve as
  // well, the curve is applied first and its result is eased, as the last case shows.
  const auto Ease = [](double T) { return std::pow(2 * T - T * T, 2); };
  const Case Cases[] = {
      {0.5, 0, [](double T) { return 0.5 * T + 0.5 * T * T * T; }},
      {-0.5, 0, [](double T) { return 1 - 0.5 * (1 - T) - 0.5 * std::pow(1 - T, 3); }},
      {1.0, 2, [](double T) { return std::expm1(4 * T) / std::expm1(4); }},
      {0.0, 1, Ease},
      {0.0, 2, [](double T) { return T; }},
      {0.5, 1, [&](double T) { return Ease(0.5 * T + 0.5 * T * T * T); }},
  };
  for (const Case& C : Cases) {
    Bitmap.GradientTwo(Black, White, C.Curve, C.Flags, 0);
    for (const int I : {0, 40, 128, 200, 255}) {
      // The table holds whole numbers, so a correctly rounded entry may be half a unit off; the
      // extra 0.0001 absorbs floating-point noise.
      EXPECT_NEAR(Table(0)[I][2], C.Expected(I / 255.0) * 32640, 0.5001) << C.Curve << "/" << C.Flags << " at " << I;
      EXPECT_EQ(Table(0)[I][3], 32640);
    }
  }
}

TEST_F(DIBmpAggTest, GradientThreeChangesRampAtTheSplit) {
  const uint32_t C1 = 0xFF102030, C2 = 0xFF808080, C3 = 0x80402000;
  // The split at 100 gives entries 0 to 99 to the first ramp and 100 to 255 to the second. The
  // middle colour therefore stands twice, at 99 and at 100, and the two curves leave the ends of
  // their ramps in place. Alpha takes part too, going from 0xFF down to 0x80.
  Bitmap.GradientThree(C1, C2, C3, 100, 0.3, -0.3, 0, 0);
  EXPECT_EQ(Entry(Table(0), 0), Scaled(C1));
  EXPECT_EQ(Entry(Table(0), 99), Scaled(C2));
  EXPECT_EQ(Entry(Table(0), 100), Scaled(C2));
  EXPECT_EQ(Entry(Table(0), 255), Scaled(C3));
}

TEST_F(DIBmpAggTest, GradientShadeLightsOnlyTheColourChannels) {
  const uint32_t Face = 0xC0204060;
  // The lights run from -16 to 32 over the table. Blue goes from 96 - 16 = 80 to 96 + 32 = 128,
  // times 128, while alpha keeps 0xC0 * 128 even in the middle.
  Bitmap.GradientShade(Face, 0, -16, 32, 0, 1);
  EXPECT_EQ(Entry(Table(1), 0), Scaled(Face, -16));
  EXPECT_EQ(Entry(Table(1), 255), Scaled(Face, 32));
  EXPECT_EQ(Table(1)[128][3], 0xC0 * 128);
  EXPECT_EQ(Entry(Table(0), 255), (std::array<int, 4>{}));  // the fill table is not touched
}

// Fills that differ in one input each, repeated in another order and over a table written by hand:
// a fill gives the same entries every time.
TEST_F(DIBmpAggTest, ARampFilledAgainGivesTheSameEntriesWhateverCameBetween) {
  // Neighbours in this list differ in a single input where the same method is called twice, so a
  // fill that took one input for unchanged would repeat its neighbour's entries.
  const std::function<void()> Fills[] = {
      [&] { Bitmap.GradientTwo(Black, White, 0.5, 0, 0); },
      [&] { Bitmap.GradientTwo(Black, White, 0.5, 2, 0); },
      [&] { Bitmap.GradientTwo(Black, White, -0.5, 2, 0); },
      [&] { Bitmap.GradientTwo(Black, 0xFF808080, 0.5, 2, 0); },
      [&] { Bitmap.GradientThree(Black, White, Black, 100, 0.5, 0.5, 0, 0); },
      [&] { Bitmap.GradientThree(Black, White, Black, 101, 0.5, 0.5, 0, 0); },
      [&] { Bitmap.GradientShade(0xFF506070, 1, -16, 32, 0.2, 0); },
  };
  std::vector<std::vector<int16_t>> First;
  // The 256 entries of four channels lie in one block, so they can be copied from the address of
  // the first.
  const auto Entries = [&] { return std::vector<int16_t>(&Table(0)[0][0], &Table(0)[0][0] + 256 * 4); };
  for (const auto& Fill : Fills) {
    Fill();
    First.push_back(Entries());
  }
  // Going backwards starts with the fill made last, whose inputs are the same as in the previous
  // call. The -1 values written over the table expose a fill that skips its work because its
  // inputs have not changed.
  for (size_t I = std::size(Fills); I-- > 0;) {
    std::fill_n(&Table(0)[0][0], 256 * 4, int16_t{-1});
    Fills[I]();
    EXPECT_EQ(Entries(), First[I]) << I;
  }
  // Had two neighbours given equal entries, the loop above could not tell one from the other.
  for (size_t I = 1; I < First.size(); ++I) EXPECT_NE(First[I], First[I - 1]) << I;
}

TEST_F(DIBmpAggTest, GradientShadeFromHoldsTheEntriesBeforeStart) {
  const uint32_t Face = 0xFF506070;
  // The ramp covers entries 63 to 255, that is 193 entries or 192 steps. Entries 0 to 62 repeat
  // the first light, 8. Half of the steps is 96, so entry 159 has light 0, the plain face colour.
  Bitmap.GradientShadeFrom(Face, 63, 8, -8, 0, 0);
  EXPECT_EQ(Entry(Table(0), 63), Scaled(Face, 8));
  EXPECT_EQ(Entry(Table(0), 0), Scaled(Face, 8));
  EXPECT_EQ(Entry(Table(0), 62), Scaled(Face, 8));
  EXPECT_EQ(Entry(Table(0), 255), Scaled(Face, -8));
  EXPECT_EQ(Entry(Table(0), 63 + 96), Scaled(Face));  // light 0 halfway through the 193 entries
}

TEST_F(DIBmpAggTest, KnobCapIsACapInsideARimRing) {
  TAggVector* V = Bitmap.Vector();
  V->SetFillColor(0xFFD0D0D0);
  V->SetLineColor(0xFF303040);
  // The probes lie right of the centre: 19 is past 16 but short of 16 + 6 = 22, and 24 is beyond
  // both, where nothing may be drawn.
  Bitmap.KnobCap(32, 32, 16, 6);
  EXPECT_EQ(At(32, 32), 0xFFD0D0D0u);
  EXPECT_EQ(At(32 + 19, 32), 0xFF303040u);
  EXPECT_EQ(At(32 + 24, 32), 0u);
  EXPECT_TRUE(Matches("KnobCap"));
}

TEST_F(DIBmpAggTest, RotateAboutTurnsAboutTheOriginRelativePoint) {
  TDIB Fresh(64, 64, 32, true);
  Fresh.MoveOrigin(8, 8, 0);  // before the renderer exists: it starts from this origin
  ClearPixels(Fresh);
  TAggVector* V = Fresh.Vector();
  V->SetFillColor(White);
  V->NoLine();
  // A quarter turn about (20, 20) takes the rectangle to x 16 to 20 and y 20 to 30, and the shift
  // makes that y 23 to 33. With the origin at (8, 8) it covers x 24 to 28 and y 31 to 41 in
  // memory.
  Fresh.RotateAbout(20, 20, std::numbers::pi / 2, 0, 3);
  V->Rectangle(20, 20, 30, 24);  // right of the centre, turned to below it, then 3 further down
  const auto Pixel = [&](int X, int Y) { return PixelOf(Fresh, X, Y); };
  EXPECT_EQ(Pixel(8 + 18, 8 + 23 + 5), White);
  // This pixel would be white if the rectangle had not been turned, and the next one if it had
  // been turned but not moved down by 3.
  EXPECT_EQ(Pixel(8 + 25, 8 + 22), 0u);
  EXPECT_EQ(Pixel(8 + 18, 8 + 21), 0u);
}

TEST_F(DIBmpAggTest, VectorFollowsTheOriginAndTheClip) {
  TDIB Late(32, 32, 32, true);
  ClearPixels(Late);
  Late.MoveOrigin(10, 5, 0);
  Late.SetClipRect(TRect{0, 0, 6, 6}, 0);
  TAggVector* V = Late.Vector();
  V->SetFillColor(White);
  V->NoLine();
  // Reaches past the clip on both sides. From origin (10, 5) the clip leaves memory columns 10 to
  // 15, and the rectangle's rows are 5 to 8, so (15, 8) is the last white pixel.
  V->Rectangle(-2, 0, 8, 4);
  const auto Pixel = [&](int X, int Y) { return PixelOf(Late, X, Y); };
  EXPECT_EQ(Pixel(10, 5), White);
  EXPECT_EQ(Pixel(15, 8), White);
  EXPECT_EQ(Pixel(9, 5), 0u);   // left of the clip
  EXPECT_EQ(Pixel(16, 5), 0u);  // right of the clip
  // This move adds to the origin: (10 + 2, 5 + 10) = (12, 15). V is not fetched again, so the
  // renderer it points to must learn of the new origin and clip by itself. The 2 x 2 clip leaves
  // columns 12 and 13, rows 15 and 16.
  Late.MoveOrigin(2, 10, 1);
  Late.SetClipRect(TRect{0, 0, 2, 2}, 1);
  V->Rectangle(0, 0, 4, 4);
  EXPECT_EQ(Pixel(12, 15), White);
  EXPECT_EQ(Pixel(13, 16), White);
  EXPECT_EQ(Pixel(14, 15), 0u);
}

// After every change of the image the renderer draws into the new pixels when they are 32-bit, and
// nowhere when there are none or they have another depth (the old pixels are gone by then).
TEST_F(DIBmpAggTest, VectorFollowsEveryChangeOfTheImage) {
  // Makes a change that loads a blank 24 x 20 file of the given depth. The inner lambda copies
  // BitCount because it runs after the outer call has ended.
  const auto Loaded = [](int BitCount) {
    return [BitCount](TDIB& B) {
      TMemoryStream File;
      TDIB(24, 20, BitCount, true).SaveToStream(&File);
      File.SetPosition(0);
      B.LoadFromStream(&File);
    };
  };
  // Width 0 stands for an empty source, made by MakeEmpty.
  const auto Assigned = [](int Width, int BitCount) {
    return [=](TDIB& B) {
      TDIB Other(Width, 16, BitCount, true);
      if (Width == 0) Other.MakeEmpty();
      B.Assign(&Other);
    };
  };
  struct TCase {
    const char* Name;
    std::function<void(TDIB&)> Change;
    bool Draws;
  };
  const TCase Cases[] = {
      {"MakeEmpty", [](TDIB& B) { B.MakeEmpty(); }, false},
      {"SetSize(0, 0)", [](TDIB& B) { B.SetSize(0, 0, 32); }, false},
      {"SetBitCount(24)", [](TDIB& B) { B.SetBitCount(24); }, false},
      {"SetBitCount(8)", [](TDIB& B) { B.SetBitCount(8); }, false},
      {"SetSize to 16 bits", [](TDIB& B) { B.SetSize(80, 72, 16); }, false},
      {"Assign an empty bitmap", Assigned(0, 32), false},
      {"Assign a 24-bit bitmap", Assigned(30, 24), false},
      {"load a 24-bit file", Loaded(24), false},
      {"SetSize to another 32-bit size", [](TDIB& B) { B.SetSize(80, 72, 32); }, true},
      {"SetBitCount(24), then 32",
       [](TDIB& B) {
         B.SetBitCount(24);
         B.SetBitCount(32);
       },
       true},
      {"MakeEmpty, then SetSize",
       [](TDIB& B) {
         B.MakeEmpty();
         B.SetSize(20, 10, 32);
       },
       true},
      {"Assign a 32-bit bitmap", Assigned(30, 32), true},
      {"load a 32-bit file", Loaded(32), true},
  };
  for (const TCase& C : Cases) {
    TDIB B(64, 64, 32, true);
    ClearPixels(B);
    // The renderer has to exist before the change; otherwise the call after it would start one on
    // the new image and the test would show nothing about following.
    ASSERT_NE(B.Vector(), nullptr);
    C.Change(B);
    // Used without a check, so Vector is expected to give an object for an empty bitmap and for
    // other depths too.
    TAggVector* V = B.Vector();
    V->SetFillColor(White);
    V->NoLine();
    // Larger than any image in the cases, the biggest being 80 x 72, so first and last pixel are
    // both covered.
    V->Rectangle(-10, -10, 200, 200);
    if (C.Draws) {
      ASSERT_EQ(B.BitCount, 32) << C.Name;
      EXPECT_EQ(PixelOf(B, 0, 0), White) << C.Name;
      EXPECT_EQ(PixelOf(B, B.Width() - 1, B.Height() - 1), White) << C.Name;
    } else if (!B.Empty()) {
      const uint8_t* First = B.Bits();
      // Every byte must still be 0, row padding included, so a stray write anywhere in the new
      // image is noticed.
      EXPECT_EQ(std::count(First, First + static_cast<size_t>(B.Stride) * B.Height(), 0), B.Stride * B.Height())
          << C.Name;
    }
  }
}

TEST_F(DIBmpAggTest, WithoutTheFactoryThereIsNoVectorAndTablesAreLeftAlone) {
  // The factory is shared by the suite and set once in SetUpTestSuite, so it has to be set again
  // before this test ends, or SetUp would fail in the tests that follow.
  InitDIBmpAgg(nullptr);
  TDIB Plain(8, 8, 32, true);
  EXPECT_EQ(Plain.Vector(), nullptr);
  // With no renderer there is nothing to compare; these two calls just have to return.
  Plain.GradientTwo(Black, White, 0, 0, 0);
  Plain.KnobCap(4, 4, 2, 1);
  InitDIBmpAgg(Library);
  // The same bitmap got no renderer before, so the earlier failure must not be remembered.
  EXPECT_NE(Plain.Vector(), nullptr);
}

TEST_F(DIBmpAggTest, GradientPathMatchesItsReference) {
  TAggVector* V = Bitmap.Vector();
  Bitmap.GradientThree(0xFF2060C0, 0xFFF0F0F0, 0xFFC04020, 128, 0.5, -0.5, 0, 0);
  V->SetGradient(8, 8, 56, 56, 0);
  V->NoLine();
  V->ResetPath();
  V->MoveTo(8, 32);
  V->CubicTo(8, 8, 32, 8, 32, 20);
  V->QuadTo(56, 8, 56, 32);
  // The arc leads from (56, 32) back to the start at (8, 32). The distance of 48 is twice the
  // radius of 24, so it is exactly a half circle, and ClosePath has no gap left to bridge.
  V->ArcTo(24, 24, 0, 0, 1, 8, 32);
  V->ClosePath();
  V->DrawPath(0);
  EXPECT_TRUE(Matches("GradientPath"));
}

TEST_F(DIBmpAggTest, StrokedRoundedRectMatchesItsReference) {
  TAggVector* V = Bitmap.Vector();
  V->NoFill();
  V->SetLineColor(0xFF4090E0);
  V->SetLineWidth(2.5);
  V->RoundedRect(6.5, 12.5, 57.5, 51.5, 9);
  // Half-transparent, so the reference also covers blending of the line colour.
  V->SetLineColor(0x80800000);
  V->SetLineJoin(0);
  V->SetLineWidth(1);
  // Coordinates on halves put a line of width 1 on whole pixels: the left edge runs from 16 to 17.
  V->Rectangle(16.5, 24.5, 47.5, 39.5);
  EXPECT_TRUE(Matches("StrokedRoundedRect"));
}

}  // namespace
