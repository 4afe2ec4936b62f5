// Drawing into the target: clipping, opacity, colour, the warm cache and surrogates.
#include <algorithm>
#include <random>

#include "FontCacheFixture.h"

namespace {

// Draws short texts into small canvases and compares pixels, mostly between two draws that differ
// in one respect: clipped or not, cold or warm cache, broken or replaced surrogates. Where a draw
// could leave nothing to compare, a further check demands some ink, so that a blank canvas cannot
// pass. The cache counters belong to the library and not to a test, so they are read as
// differences around a draw.
class TextDrawTest : public FontCacheTest {
 protected:
  // Rows of the canvas that hold ink: the first and one past the last.
  static std::pair<int, int> InkRows(TCanvas& Canvas) {
    // A blank canvas gives First = height and End = 0, an inverted range.
    int First = Canvas.H, End = 0;
    for (int Y = 0; Y < Canvas.H; ++Y)
      for (int X = 0; X < Canvas.W; ++X)
        if (Canvas.At(X, Y) != 0) First = std::min(First, Y), End = Y + 1;
    return {First, End};
  }
};

uint32_t Alpha(uint32_t P) { return P >> 24; }

TEST_F(TextDrawTest, DrawingNeverLeavesTheTargetNorTheBoxWhenClipped) {
  TFont Font = Sans(14);
  // The fixed seed repeats the same boxes on each run, so the traced case number is enough to find
  // a failure again.
  std::mt19937 Random(7);
  std::uniform_real_distribution<double> Unit(0, 1);
  int InkOutsideBox = 0;
  for (int Case = 0; Case < 60; ++Case) {
    SCOPED_TRACE(Case);
    // Sizes run from 1 x 1 up to 37 columns and 23 rows.
    TCanvas Free(1 + Case % 37, 1 + Case % 23), Clipped(Free.W, Free.H);
    // The left edge falls between -35 and 5 pixels past the right side, so some boxes lie partly
    // or wholly outside the canvas.
    const double X1 = Unit(Random) * (Free.W + 40) - 35, X2 = X1 + Unit(Random) * 80;
    const double Y1 = Unit(Random) * (Free.H + 20) - 15, Y2 = Y1 + Unit(Random) * 20;
    // Centred in short boxes, the line's ink reaches above and below the box.
    const uint32_t Flags =
        (Case % 3) | (Case % 5 == 0 ? uint32_t(qtfWordBreak) : 0u) | (Case % 2 ? uint32_t(qtfSingleLineVCenter) : 0u);
    Draw(*Font, Free, u"Wg\u00c5 clip me, please", X1, Y1, X2, Y2, Flags);
    Draw(*Font, Clipped, u"Wg\u00c5 clip me, please", X1, Y1, X2, Y2, Flags | qtfClipToBox);
    ASSERT_TRUE(Free.GuardIntact());
    ASSERT_TRUE(Clipped.GuardIntact());
    bool Outside = false;
    for (int Y = 0; Y < Free.H; ++Y)
      for (int X = 0; X < Free.W; ++X) {
        // Clipping works on edges rounded to whole pixels, the far edge excluded: a box from 2.4
        // to 7.6 keeps columns 2 to 7.
        const bool InBox = X >= std::lround(X1) && Y >= std::lround(Y1) && X < std::lround(X2) && Y < std::lround(Y2);
        ASSERT_EQ(Clipped.At(X, Y), InBox ? Free.At(X, Y) : 0u) << X << "," << Y;
        Outside |= !InBox && Free.At(X, Y) != 0;
      }
    InkOutsideBox += Outside;
  }
  // Shows that the clip check had work to do: in more than 10 of the 60 cases the free draw put
  // ink outside the box.
  EXPECT_GT(InkOutsideBox, 10);
}

TEST_F(TextDrawTest, OpacityScalesCoverageAndClampsAboveFull) {
  TFont Font = Sans(14);
  // The drawing cases must stay in rising order, as each sum has to exceed the one before. At 272
  // full pixels are capped, but partly covered ones still gain.
  const struct {
    int32_t Opacity;
    bool Draws;
  } Cases[] = {{0, false}, {-5, false}, {128, true}, {256, true}, {272, true}};
  uint64_t PreviousSum = 0;
  for (auto& C : Cases) {
    SCOPED_TRACE(C.Opacity);
    TCanvas Canvas(80, 24);
    Draw(*Font, Canvas, u"Weight", 2, 2, 78, 22, 0, 0xFF000000, C.Opacity);
    uint64_t Sum = 0;
    uint32_t Max = 0;
    // Pixels includes the guard frame, whose top byte 0x5A would otherwise count as alpha.
    for (uint32_t P : Canvas.Pixels)
      if (P != TCanvas::GuardValue) Sum += Alpha(P), Max = std::max(Max, Alpha(P));
    EXPECT_EQ(Sum > 0, C.Draws);
    if (!C.Draws) continue;
    EXPECT_GT(Sum, PreviousSum);
    EXPECT_LE(Max, 255u);
    // Rounded scaling of full coverage: 128 gives 32768 / 256 = 128, 256 gives 255, and 272 gives
    // 271, capped to 255.
    EXPECT_EQ(Max, std::min(255u, uint32_t(255 * C.Opacity + 128) / 256));
    PreviousSum = Sum;
  }
}

TEST_F(TextDrawTest, ColourIsPremultipliedAndBlendedSourceOver) {
  TFont Font = Sans(16);
  const uint32_t Colour = 0x80FF8040;  // half alpha, red ff, green 80, blue 40
  TCanvas Clear(60, 24);
  Draw(*Font, Clear, u"Mm", 2, 2, 58, 22, 0, Colour);
  TCanvas White(60, 24, 0xFFFFFFFF);
  Draw(*Font, White, u"Mm", 2, 2, 58, 22, 0, Colour);
  int Full = 0;
  for (int Y = 0; Y < 24; ++Y)
    for (int X = 0; X < 60; ++X) {
      const uint32_t P = Clear.At(X, Y), A = Alpha(P);
      ASSERT_LE(A, 0x80u);
      ASSERT_LE((P >> 16) & 0xFF, A);  // premultiplied: no channel above alpha
      // Only fully covered pixels have a colour that can be stated exactly; edge pixels depend on
      // the glyph's shape.
      if (A != 0x80) continue;
      ++Full;
      // Green 0x80 x 0x80 / 0xFF is 0x40 and blue 0x40 becomes 0x20. Over white, 0x7F is added to
      // each channel: 0x40 + 0x7F = 0xBF, 0x20 + 0x7F = 0x9F.
      EXPECT_EQ(P, 0x80804020u);
      // Over white: colour + white x (1 - alpha), alpha stays opaque.
      EXPECT_EQ(White.At(X, Y), 0xFFFFBF9Fu);
    }
  EXPECT_GT(Full, 10);
}

TEST_F(TextDrawTest, AWarmDrawRasterisesNothing) {
  TFont Font = Sans(12);
  TCanvas First(100, 20), Second(100, 20);
  Draw(*Font, First, u"Pitch slide", 0, 0, 100, 20);
  const int32_t Rasterised = Stat(2), Hits = Stat(3);
  Draw(*Font, Second, u"Pitch slide", 0, 0, 100, 20);
  EXPECT_EQ(Stat(2), Rasterised);
  // The text has 11 characters, the space included, and each must count as a hit.
  EXPECT_GE(Stat(3), Hits + 11);
  EXPECT_EQ(First.Pixels, Second.Pixels);
  TFontMetrics M;
  Font->GetMetrics(&M);
  EXPECT_GE(M.GlyphCount, 8);
}

TEST_F(TextDrawTest, UnpairedSurrogatesDrawTheReplacementCharacter) {
  TFont Font = Sans(14);
  const struct {
    // The literals are split before the b because it is a hex digit and would be read as part of
    // the \x escape.
    std::u16string Text, Same;
  } Cases[] = {
      {u"a\xD800"
       u"b",
       u"a\uFFFD"
       u"b"},
      {u"a\xDC00", u"a\uFFFD"},
      {u"\xDE00\xD83D", u"\uFFFD\uFFFD"},
  };
  for (auto& C : Cases) {
    TCanvas A(60, 24), B(60, 24);
    Draw(*Font, A, C.Text, 2, 2, 58, 22);
    Draw(*Font, B, C.Same, 2, 2, 58, 22);
    EXPECT_GT(A.Changed(), 0);
    EXPECT_EQ(A.Pixels, B.Pixels);
  }
  // A proper pair is one character.
  EXPECT_LT(Width(*Font, u"\xD83D\xDE00"), Width(*Font, u"\uFFFD\uFFFD"));
}

TEST_F(TextDrawTest, GlyphCentringCentresTheInkOfOrdinaryFonts) {
  TFont Font = Sans(20);
  for (const char16_t* Text : {u"o", u"g", u"\u00c9"}) {
    TCanvas Canvas(40, 60);
    Draw(*Font, Canvas, Text, 0, 10, 40, 50, qtfGlyphCenter);
    auto [First, End] = InkRows(Canvas);
    // Compares the free rows above and below the ink in the box from 10 to 50: ink in rows 25 to
    // 34 gives 15 and 50 - 35 = 15.
    EXPECT_NEAR(First - 10, 50 - End, 1) << First << " " << End;
  }
}

TEST_F(TextDrawTest, MetricsDescribeTheFace) {
  for (float Height : {9.0f, 11.0f, 24.0f}) {
    TFont Font = Sans(Height);
    TFontMetrics M;
    Font->GetMetrics(&M);
    // The height comes back exactly; the other values depend on the face, so they are held to
    // ranges that scale with it.
    EXPECT_EQ(M.PixelHeight, int(Height));
    EXPECT_GT(M.LineSpacing, Height);
    EXPECT_LT(M.LineSpacing, Height * 1.6f);
    EXPECT_GT(M.TextHeight, Height * 0.5f);
    EXPECT_LT(M.TextHeight, Height * 0.9f);
    EXPECT_NEAR(M.Ascent + M.Descent, M.LineSpacing, 2);
    EXPECT_GT(M.AverageWidth, Height * 0.3f);
    EXPECT_LT(M.AverageWidth, Height);
  }
}

TEST_F(TextDrawTest, WeightAspectAndFiltersChangeTheInk) {
  TCanvas Plain(80, 30);
  Draw(*Sans(16), Plain, u"Hello", 2, 2, 78, 28);
  TQFParams Bold = Sized(16), Wide = Sized(16), Blurred = Sized(16);
  Bold.Weight = 1;
  Wide.Aspect = 1.5f;
  Blurred.Filter = 5;
  TCanvas B(80, 30), W(80, 30), F(80, 30);
  Draw(*Open(SansPath(), Bold), B, u"Hello", 2, 2, 78, 28);
  Draw(*Open(SansPath(), Wide), W, u"Hello", 2, 2, 78, 28);
  Draw(*Open(SansPath(), Blurred), F, u"Hello", 2, 2, 78, 28);
  // Changed counts touched pixels, not their darkness, so each variant must spread over more
  // pixels than the plain text.
  EXPECT_GT(B.Changed(), Plain.Changed());
  EXPECT_GT(W.Changed(), Plain.Changed());
  EXPECT_GT(F.Changed(), Plain.Changed());
}

}  // namespace
