// The colour, number, rectangle and string helpers, as tables of cases.
#include "AllTools.h"
#include "Modules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

namespace {

// The call is stored rather than its result, so the helper runs inside the loop and a mismatch is
// reported under the row's Name.
struct TColorCase {
  const char* Name;
  std::function<uint32_t()> Run;
  uint32_t Expected;
};

// A per-byte model of saturated channel arithmetic, to check the packed helpers against.
uint32_t PerByte(uint32_t C, const std::function<int(int Value, int Index)>& Op) {
  // Op gets each byte widened to int with its index, 0 for the lowest and 3 for the top one. Its
  // result may thus go below 0 or above 255 and is clamped only afterwards: 128 * 300 >> 8 = 150
  // stays, while 255 * 300 >> 8 = 298 becomes 255.
  uint32_t Result = 0;
  for (int I = 0; I < 4; ++I) Result |= uint32_t(std::clamp(Op(int((C >> (I * 8)) & 0xFF), I), 0, 255)) << (I * 8);
  return Result;
}

// Platform colours hold red in the lowest byte, pixels hold blue there, hence the swap. Factors
// and weights count in 256ths: 0x7F * 128 >> 8 = 0x3F. In the 16-bit luma the weights 19595, 38470
// and 7471 add up to 65536, so white comes out as exactly 255.
TEST(AllToolsTest, ColourArithmeticGivesTheDocumentedBytes) {
  const std::vector<TColorCase> Cases = {
      {"pixel swaps red and blue", [] { return ColorToPixel(0x00112233); }, 0x00332211},
      {"pixel keeps the top byte", [] { return ColorToPixel(0x80112233); }, 0x80332211},
      {"opaque pixel", [] { return ColorToOpaquePixel(ColorToPixel(0x00112233)); }, 0xFF112233},
      {"brighten saturates up", [] { return Brighten(0xFF102030, 250); }, 0xFFFFFFFF},
      {"brighten saturates down", [] { return Brighten(0x80102030, -0x20); }, 0x80000010},
      {"brighten beyond 255", [] { return Brighten(0x00102030, -1000); }, 0x00000000},
      {"scale rgb by 256 keeps", [] { return ScaleRGB(0x7F10E0FF, 256); }, 0x7F10E0FF},
      {"scale rgb saturates", [] { return ScaleRGB(0x7F108040, 1024); }, 0x7F40FFFF},
      {"scale argb halves truncating", [] { return ScaleARGB(0xFF7F0301, 128); }, 0x7F3F0100},
      {"scale argb saturates alpha", [] { return ScaleARGB(0x80000000, 65535); }, 0xFF000000},
      {"blend weight 256 gives A with B's top", [] { return BlendColors(0x11223344, 0xAA556677, 256); }, 0xAA223344},
      {"blend weight 0 gives B", [] { return BlendColors(0x11223344, 0xAA556677, 0); }, 0xAA556677},
      {"blend rounds down", [] { return BlendColors(0x00000001, 0x00000000, 128); }, 0x00000000},
      {"blend rounds toward minus infinity", [] { return BlendColors(0x00000000, 0x00000001, 128); }, 0x00000000},
      {"hls red", [] { return HLSToColor(0, 0.5, 1); }, 0x000000FF},
      {"hls grey", [] { return HLSToColor(0.7, 0.5, 0); }, 0x00808080},
      {"luma of white", [] { return Luma16(0x00FFFFFF); }, 255},
      {"luma of pure green", [] { return Luma16(0x0000FF00); }, (255u * 38470) >> 16},
      {"16-bit luma sum, red low", [] { return Luma16Sum(0x00030201); }, 19595u + 2 * 38470 + 3 * 7471},
      {"14-bit luma sum of white", [] { return Luma14Sum(0x00FFFFFF); }, 255u * 16384},
  };
  for (const TColorCase& Case : Cases) EXPECT_EQ(Case.Run(), Case.Expected) << Case.Name;
}

TEST(AllToolsTest, PackedHelpersMatchPerByteArithmetic) {
  // The bytes cover both ends and the values around the sign bit (0x7F, 0x80, 0xFE). The factors
  // do the same around one half and around 256, the neutral factor, and go up to 65535.
  const uint32_t Colors[] = {0x00000000, 0xFFFFFFFF, 0x80402010, 0x01FE7F80, 0x12345678};
  const int Factors[] = {0, 1, 127, 128, 255, 256, 257, 300, 65535};
  for (uint32_t C : Colors)
    for (int F : Factors) {
      const auto Scaled = [F](int V, int) { return int((int64_t(V) * F) >> 8); };
      EXPECT_EQ(ScaleARGB(C, F), PerByte(C, Scaled)) << std::hex << C << " " << F;
      // The RGB variant must return the top byte as it came, so the model's own top byte is masked
      // off and replaced by the one from C.
      EXPECT_EQ(ScaleRGB(C, F), (PerByte(C, Scaled) & 0xFFFFFF) | (C & 0xFF000000u)) << std::hex << C << " " << F;
      // F - 300 turns the factors into steps from -300 to 65235, so the sums run past both ends of
      // a byte. Index 3 passes through, because brightening leaves the top byte alone.
      EXPECT_EQ(Brighten(C, F - 300), PerByte(C, [F](int V, int I) { return I == 3 ? V : V + F - 300; }));
      for (int I = 0; I < 4; ++I) {
        const uint64_t Byte = (C >> (I * 8)) & 0xFF;
        // The 16-bit lanes do not saturate at 255. The largest value here is 255 * 65535 >> 8 =
        // 65279, which still fits its lane.
        EXPECT_EQ((ScaleARGB16(C, F) >> (I * 16)) & 0xFFFF, (Byte * F) >> 8);
        // MulARGB16 keeps the whole product, and 255 * 257 = 65535 is the most a 16-bit lane can
        // hold. A factor of 258 would carry into the next lane, so larger ones are left out.
        if (F <= 257) {
          EXPECT_EQ((MulARGB16(C, F) >> (I * 16)) & 0xFFFF, Byte * F);
        }
      }
    }
}

TEST(AllToolsTest, ShadesFollowTheLuma) {
  TShade Shade{};
  // The factor is 40 * 255 / 256 = 39.84 and is rounded when applied: Dark is 255 - 40 = 215 =
  // 0xD7, while Light saturates at white. Half a step down in ShadeBy is -19.92, so 255 - 20 = 235
  // = 0xEB.
  MakeShades(Shade, 0x00FFFFFF, 40);  // the luma of white is 255 / 256
  EXPECT_EQ(Shade.Color, 0x00FFFFFFu);
  EXPECT_FLOAT_EQ(Shade.Factor, 40.0f * 255 / 256);
  EXPECT_EQ(Shade.Dark, 0x00D7D7D7u);
  EXPECT_EQ(Shade.Light, 0x00FFFFFFu);
  EXPECT_EQ(ShadeBy(Shade, -0.5f), 0x00EBEBEBu);
  MakeShades(Shade, 0x00000000, 40);
  EXPECT_EQ(Shade.Factor, 0.0f) << "black has no luma, so no shades";
  uint32_t Dark = 0, Light = 0;
  // Both strengths are halved by the luma: 60 / 2 = 30 down for Dark and 20 / 2 = 10 up for Light.
  // The first strength therefore belongs to Light, although Dark comes first among the outputs.
  ShadePair(0x00808080, Dark, Light, 20, 60);  // the luma of 0x80 grey is exactly 1/2
  EXPECT_EQ(Dark, Brighten(0x00808080, -30));
  EXPECT_EQ(Light, Brighten(0x00808080, 10));
}

TEST(AllToolsTest, ContrastDarkenStopsBelowBothLimits) {
  struct TCase {
    uint32_t C, Other;
    int ContrastC, ContrastOther;
  };
  const TCase Cases[] = {{0x00FFFFFF, 0x00FFFFFF, 0, 0},     {0x00FFFFFF, 0x00808080, 0, 0},
                         {0x00FFFFFF, 0x00808080, 64, 128},  {0x00406080, 0x00FFFFFF, 128, 0},
                         {0x00102030, 0x00000000, 256, 256}, {0x00FFFFFF, 0x00000000, 0, 0}};
  for (const TCase& Case : Cases) {
    // The weights add up to 16384, so a luma is a channel value times 2^14. Red is taken from the
    // lowest byte, as in a platform colour.
    const auto Luma14 = [](uint32_t C) {
      return int64_t(C & 0xFF) * 4899 + int64_t((C >> 8) & 0xFF) * 9617 + int64_t((C >> 16) & 0xFF) * 1868;
    };
    const int64_t L1 = Luma14(Case.C), L2 = Luma14(Case.Other);
    // Each contrast takes its share in 256ths off its own luma, and the darker of the two limits
    // wins. With contrasts between 0 and 256 the limit never exceeds L1 * 256, so the difference
    // below cannot go negative.
    const int64_t Limit = std::min(L1 * (256 - Case.ContrastC), L2 * (256 - Case.ContrastOther));
    // Shifting by 22 removes the 14 bits of the weights and the 8 bits of the contrast, which
    // leaves whole channel steps, rounded down. For white against 0x80 grey with 64 and 128, N =
    // (255 * 256 - 128 * 128) >> 8 = 191, so white drops to 64.
    const int N = int(uint32_t(L1 * 256 - Limit) >> 22);
    const uint32_t Result = ContrastDarken(Case.C, Case.Other, Case.ContrastC, Case.ContrastOther);
    EXPECT_EQ(Result, Brighten(Case.C, -N) | 0xFF000000u) << std::hex << Case.C;
  }
  EXPECT_EQ(ContrastDarken(0x00FFFFFF, 0x00000000, 0, 0), 0xFF000000u) << "a black partner darkens to black";
  EXPECT_EQ(ContrastDarken(0x00FFFFFF, 0x00FFFFFF, 0, 0), 0xFFFFFFFFu) << "no contrast asked, no change";
}

TEST(AllToolsTest, HlsRoundTripsAndKnownColours) {
  struct TCase {
    uint32_t Color;
    double H, L, S;
  };
  // Hue is a fraction of a full turn: red 0, green 1/3, blue 2/3. The last row has red 0x80 and
  // blue 0x40, halfway from magenta at 5/6 back to red at 1, hence 11/12. Greys have no hue and
  // report 0.
  const TCase Known[] = {{0x0000FF00, 1.0 / 3, 0.5, 1}, {0x000000FF, 0, 0.5, 1},       {0x00FF0000, 2.0 / 3, 0.5, 1},
                         {0x00808080, 0, 128 / 255.0, 0}, {0x00FFFFFF, 0, 1, 0},      {0x00000000, 0, 0, 0},
                         {0x00FF00FF, 5.0 / 6, 0.5, 1},   {0x00400080, 11.0 / 12, 64 / 255.0, 1}};
  for (const TCase& Case : Known) {
    // No valid result is negative, so an output that ColorToHLS leaves unwritten fails the
    // comparison.
    double H = -1, L = -1, S = -1;
    ColorToHLS(Case.Color, H, L, S);
    EXPECT_NEAR(H, Case.H, 1e-9) << std::hex << Case.Color;
    EXPECT_NEAR(L, Case.L, 1e-9) << std::hex << Case.Color;
    EXPECT_NEAR(S, Case.S, 1e-9) << std::hex << Case.Color;
  }
  // The step is 0x071523, so all three channels change from one colour to the next, and 37 colours
  // sample the whole range.
  for (uint32_t C = 0; C < 0x01000000; C += 0x010305 * 7) {
    double H, L, S;
    ColorToHLS(C, H, L, S);
    EXPECT_GE(H, 0);
    EXPECT_LE(H, 1);
    // The way back must hit the exact colour, so the conversion to bytes has to absorb the
    // floating-point error of the way there.
    EXPECT_EQ(HLSToColor(H, L, S), C) << std::hex << C;
  }
}

TEST(AllToolsTest, NumberHelpers) {
  EXPECT_TRUE(InRange(5, 5, 5));
  EXPECT_FALSE(InRange(4, 5, 6));
  EXPECT_FALSE(InRange(7, 5, 6));
  EXPECT_EQ(Min(-3, 2), -3);
  EXPECT_EQ(EnsureRange(5, 10, 0), 0) << "raised to Lo first, then cut to Hi";
  EXPECT_EQ(EnsureRange(-5, 0, 10), 0);
  EXPECT_EQ(EnsureRange(50, 0, 10), 10);
  // 0x40000000 * 6 needs 33 bits. A 32-bit product would lose its top bit before the division by
  // 8.
  EXPECT_EQ(MulDivTrunc(0x40000000, 6, 8), 0x30000000) << "the product is 64-bit";
  EXPECT_EQ(MulDivTrunc(-7, 1, 2), -3) << "truncates toward zero";
  EXPECT_EQ(Min3(3, -1.5, 2), -1.5);
  EXPECT_EQ(Max3(3, -1.5, 7), 7);
  // The bias moves the most negative sum to a valid index. An ASSERT ends the test at the first
  // bad entry instead of reporting up to 769 of them.
  for (int Sum = -256; Sum <= 512; ++Sum)
    ASSERT_EQ(SaturationTable[Sum + SaturationBias], std::clamp(Sum, 0, 255)) << Sum;
}

TEST(AllToolsTest, RectangleHelpers) {
  TRect R = MakeRect(10, 20, 30, 40);
  IntersectInto(R, MakeRect(50, 50, 60, 60));
  EXPECT_EQ(R, MakeRect(10, 20, 10, 20)) << "disjoint: empty at the first one's top-left";
  R = MakeRect(10, 20, 30, 40);
  IntersectInto(R, MakeRect(0, 0, 5, 5));
  EXPECT_EQ(R, MakeRect(10, 20, 10, 20)) << "also with the second one above and to the left";
  R = MakeRect(10, 20, 30, 40);
  IntersectInto(R, MakeRect(15, 0, 100, 35));
  EXPECT_EQ(R, MakeRect(15, 20, 30, 35));

  struct TOverlap {
    TRect A, B;
    bool Overlap;
  };
  // Rectangles are half-open: right and bottom lie outside. Two that merely share an edge, such as
  // x = 10 in the second row, do not overlap.
  const TOverlap Overlaps[] = {{{0, 0, 10, 10}, {9, 9, 20, 20}, true},
                               {{0, 0, 10, 10}, {10, 0, 20, 10}, false},
                               {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
                               {{0, 0, 10, 10}, {2, 2, 3, 3}, true},
                               {{0, 0, 10, 10}, {-5, -5, 0, 5}, false}};
  for (const TOverlap& Case : Overlaps) {
    EXPECT_EQ(RectsOverlap(Case.A, Case.B), Case.Overlap) << Case.B.left << "," << Case.B.top;
    EXPECT_EQ(RectsOverlap(Case.B, Case.A), Case.Overlap);
  }
  EXPECT_TRUE(PointInRect(MakeRect(0, 0, 2, 2), MakePoint(1, 1)));
  EXPECT_FALSE(PointInRect(MakeRect(0, 0, 2, 2), MakePoint(2, 1)));
  EXPECT_FALSE(PointInRect(MakeRect(0, 0, 2, 2), MakePoint(0, 2)));

  // The next four helpers work in place, each on the result of the one before, so a new step in
  // between changes all the expected values after it.
  R = MakeRect(1, 2, 3, 4);
  OffsetBy(R, 10, -2);
  EXPECT_EQ(R, MakeRect(11, 0, 13, 2));
  InflateBy(R, 1, 2);
  EXPECT_EQ(R, MakeRect(10, -2, 14, 4));
  InflateAll(R, -1);
  EXPECT_EQ(R, MakeRect(11, -1, 13, 3));
  SwapXY(R);
  EXPECT_EQ(R, MakeRect(-1, 11, 3, 13));
  // Every coordinate is multiplied by 2/3 and cut toward zero: 10 * 2 / 3 gives 6 and 11 * 2 / 3
  // gives 7.
  R = MakeRect(-3, 3, 10, 11);
  ScaleRectBy(R, 2, 3);
  EXPECT_EQ(R, MakeRect(-2, 2, 6, 7));
  EXPECT_TRUE(IsEmptyRect(MakeRect(5, 0, 5, 10)));
  EXPECT_TRUE(IsEmptyRect(MakeRect(0, 5, 10, 4)));
  EXPECT_FALSE(IsEmptyRect(MakeRect(0, 0, 1, 1)));
  ClearRect(R);
  EXPECT_EQ(R, MakeRect(0, 0, 0, 0));
  TPoint P = MakePoint(3, 4);
  ClearPoint(P);
  EXPECT_EQ(P, MakePoint(0, 0));
}

TEST(AllToolsTest, SnapMovesToTheNearestFacingEdgeWithinTheDistance) {
  // DX and DY go in as the largest distance allowed and come out as the distance moved. An axis
  // that does not snap keeps its limit.
  struct TCase {
    TRect Target;
    int DX, DY;
    TRect Expected;
    int ExpectedDX, ExpectedDY;
  };
  const TRect Moving = MakeRect(100, 100, 200, 150);
  // A gap has to be smaller than the limit. In the fourth row the vertical gap is 100 - 90 = 10,
  // equal to DY, and nothing snaps. The axes are judged separately: in the fifth, 5 is too far for
  // DX 4, while 3 is within DY 10.
  const TCase Cases[] = {
      {{0, 0, 95, 50}, 10, 10, {95, 100, 195, 150}, 5, 10},       // left edge onto the target's right
      {{203, 0, 300, 50}, 10, 10, {103, 100, 203, 150}, 3, 10},   // right edge onto the target's left
      {{0, 152, 50, 200}, 10, 10, {100, 102, 200, 152}, 10, 2},   // bottom edge onto the target's top
      {{0, 0, 80, 90}, 10, 10, {100, 100, 200, 150}, 10, 10},     // too far: nothing moves
      {{0, 0, 95, 97}, 4, 10, {100, 97, 200, 147}, 4, 3},        // only the vertical distance is small enough
      {{0, 0, 98, 50}, 10, 10, {98, 100, 198, 150}, 2, 10},       // nearest of the two candidates wins
  };
  for (const TCase& Case : Cases) {
    TRect R = Moving;
    int DX = Case.DX, DY = Case.DY;
    SnapRect(R, Moving, Case.Target, DX, DY);
    EXPECT_EQ(R, Case.Expected) << Case.Target.left << "," << Case.Target.top;
    EXPECT_EQ(DX, Case.ExpectedDX);
    EXPECT_EQ(DY, Case.ExpectedDY);
  }
}

TEST(AllToolsTest, StringHelpers) {
  struct TPathCase {
    std::u16string In, Out;
  };
  const std::u16string D(1, sys::PathDelim);  // the platform's own: '\\' on Windows
  // An empty path becomes a lone delimiter, one that already ends in a delimiter stays as it is,
  // and a leading delimiter does not count as a trailing one.
  for (const TPathCase& Case : {TPathCase{u"", D}, {u"a", u"a" + D}, {u"a" + D, u"a" + D}, {D + u"x", D + u"x" + D}}) {
    std::u16string S = Case.In;
    IncludeTrailingBackslash(S);
    EXPECT_EQ(S, Case.Out);
  }
  const std::vector<std::u16string> List = {u"one", u"two", u"three", u"two"};
  // The word stands at 1 and at 3, and the first match wins. LastIndex is itself part of the
  // search.
  EXPECT_EQ(IndexOfString(u"two", List, 3), 1);
  EXPECT_EQ(IndexOfString(u"three", List, 1), -1) << "beyond LastIndex";
  EXPECT_EQ(IndexOfString(u"Two", List, 3), -1) << "exact match only";
  EXPECT_EQ(IndexOfString(u"two", List, 99), 1) << "LastIndex past the end stops at the end";

  struct TPadCase {
    int Value, Width;
    char16_t Pad;
    std::u16string Out;
  };
  // Width counts the sign, and zeros go after it: -5 in 4 places is -005. A number wider than
  // Width is never cut. The lowest int is written as a difference because 2147483648 does not fit
  // an int.
  const TPadCase Pads[] = {{5, 3, u'0', u"005"},   {-5, 4, u'0', u"-005"},      {1234, 2, u' ', u"1234"},
                           {0, 1, u'0', u"0"},     {-2147483647 - 1, 0, u'0', u"-2147483648"}, {7, 3, u' ', u"  7"}};
  for (const TPadCase& Case : Pads) EXPECT_EQ(IntToStrPadded(Case.Value, Case.Width, Case.Pad), Case.Out);

  // Each call cuts the token and one separator off S. After beta is taken, S still starts with the
  // second space, so the third call yields an empty token and leaves gamma.
  std::u16string S = u"alpha beta  gamma", Token;
  TakeToken(S, Token);
  EXPECT_EQ(Token, u"alpha");
  EXPECT_EQ(S, u"beta  gamma");
  TakeToken(S, Token);
  TakeToken(S, Token);
  EXPECT_EQ(Token, u"") << "two separators give an empty token";
  TakeToken(S, Token);
  EXPECT_EQ(Token, u"gamma");
  EXPECT_EQ(S, u"");
  S = u"a,b";
  TakeToken(S, Token, u',');
  EXPECT_EQ(Token, u"a");
  EXPECT_EQ(S, u"b");
}

TEST(AllToolsTest, OpenTextFileForReadingReportsWhetherItOpened) {
  const auto File = std::filesystem::temp_directory_path() / "alltools-text-file.txt";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(File) << "line\n";
  std::ifstream F;
  ASSERT_TRUE(OpenTextFileForReading(F, File.u16string()));
  std::string Line;
  std::getline(F, Line);
  EXPECT_EQ(Line, "line");
  F.close();  // Windows removes no open file
  std::filesystem::remove(File);
  std::ifstream Missing;
  // The path was valid a moment ago and the file has just been removed, so the only thing that can
  // fail here is the opening.
  EXPECT_FALSE(OpenTextFileForReading(Missing, File.u16string()));
}

}  // namespace
