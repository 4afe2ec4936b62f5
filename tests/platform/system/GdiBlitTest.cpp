/*
 * Checks the pixel copying functions against expected pixels worked out by hand: raster
 * operations, clipping at the edges, stretching and mirroring, alpha blending and single pixels.
 * Tests draw between small Canvas surfaces. A source is either one flat value or painted with
 * Marker, whose value depends on the position, so a wrong source pixel can be told apart.
 * Destinations mostly start as D, which makes a pixel that should have been left alone visible
 * when it changes.
 */
#include <gtest/gtest.h>

#include "GdiTestCanvas.h"

namespace sys {
namespace {

using testing::Canvas;
using testing::Marker;

// The source fill S and the destination fill D have overlapping and separate bits, so the
// operations in the table give different results. For example S | D is 0x1F3F56FF, while S & D is
// 0x02040078.
constexpr uint32_t S = 0x12345678u;
constexpr uint32_t D = 0x0F0F00FFu;

struct RopCase {
  DWORD Rop;
  uint32_t Expected;
};

class GdiRasterOps : public ::testing::TestWithParam<RopCase> {};

TEST_P(GdiRasterOps, CombineSourceAndDestinationInsideTheAreaOnly) {
  Canvas Source(3, 2, S);
  Canvas Dest(5, 4, D);
  // The area covers columns 1 to 3 and rows 1 to 2, leaving a border of untouched pixels on each
  // side to catch writes outside it.
  ASSERT_TRUE(BitBlt(Dest.DC, 1, 1, 3, 2, Source.DC, 0, 0, GetParam().Rop));
  for (int Y = 0; Y < 4; ++Y) {
    for (int X = 0; X < 5; ++X) {
      const bool Inside = X >= 1 && X < 4 && Y >= 1 && Y < 3;
      EXPECT_EQ(Dest.At(X, Y), Inside ? GetParam().Expected : D) << X << "," << Y;
    }
  }
}

// Some entries invert an input first. SRCERASE is S & ~D: 0x12 & 0xF0 is 0x10 in the top byte.
// MERGEPAINT is ~S | D: 0xED | 0x0F is 0xEF.
INSTANTIATE_TEST_SUITE_P(EveryOperation, GdiRasterOps,
                         ::testing::Values(RopCase{SRCCOPY, 0x12345678u}, RopCase{SRCPAINT, 0x1F3F56FFu},
                                           RopCase{SRCAND, 0x02040078u}, RopCase{SRCINVERT, 0x1D3B5687u},
                                           RopCase{SRCERASE, 0x10305600u}, RopCase{NOTSRCCOPY, 0xEDCBA987u},
                                           RopCase{NOTSRCERASE, 0xE0C0A900u}, RopCase{MERGEPAINT, 0xEFCFA9FFu},
                                           RopCase{DSTINVERT, 0xF0F0FF00u}, RopCase{BLACKNESS, 0u},
                                           RopCase{WHITENESS, 0xFFFFFFFFu}));

TEST(GdiBlits, OperationsWithoutSourceNeedNoSourceContext) {
  Canvas Dest(2, 2, D);
  EXPECT_TRUE(BitBlt(Dest.DC, 0, 0, 1, 1, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(Dest.At(0, 0), 0xFFFFFFFFu);
  // SRCCOPY needs a source, so the call fails and must leave the destination as it was.
  EXPECT_FALSE(BitBlt(Dest.DC, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
  EXPECT_EQ(Dest.At(1, 1), D);
}

// Where a 4 x 4 copy of Marker pixels lands in a 6 x 6 destination, and from where it reads.
struct PlaceCase {
  // The copy may hang over an edge of either surface; negative values and places wholly outside
  // are allowed, and the call still succeeds.
  int X, Y;              // destination of the copy
  int SourceX, SourceY;  // in the 4 x 4 source
};

class GdiCopyPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(GdiCopyPlacement, CopiesWhatLiesOnBothSurfacesAndNothingElse) {
  const PlaceCase C = GetParam();
  Canvas Source(4, 4);
  Source.Paint(Marker);
  Canvas Dest(6, 6, D);
  ASSERT_TRUE(BitBlt(Dest.DC, C.X, C.Y, 4, 4, Source.DC, C.SourceX, C.SourceY, SRCCOPY));
  for (int Y = 0; Y < 6; ++Y) {
    for (int X = 0; X < 6; ++X) {
      // U and V are the source position that belongs to this destination pixel. For PlaceCase{2,
      // 2, -2, -1}, pixel (4, 3) reads source (0, 0), so columns 2 and 3 inside the area have no
      // source and keep D.
      const int U = X - C.X + C.SourceX;
      const int V = Y - C.Y + C.SourceY;
      const bool InArea = X >= C.X && X < C.X + 4 && Y >= C.Y && Y < C.Y + 4;
      const bool OnSource = U >= 0 && U < 4 && V >= 0 && V < 4;
      EXPECT_EQ(Dest.At(X, Y), InArea && OnSource ? Marker(U, V) : D) << X << "," << Y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryEdge, GdiCopyPlacement,
                         ::testing::Values(PlaceCase{1, 1, 0, 0}, PlaceCase{-2, 1, 0, 0}, PlaceCase{1, -3, 0, 0},
                                           PlaceCase{4, 1, 0, 0}, PlaceCase{1, 5, 0, 0}, PlaceCase{-3, -3, 0, 0},
                                           PlaceCase{5, 5, 0, 0}, PlaceCase{0, 0, 3, 3}, PlaceCase{2, 2, -2, -1},
                                           PlaceCase{1, 1, 4, 0}, PlaceCase{9, 0, 0, 0}));

TEST(GdiBlits, OnePixelCopiesExactlyOnePixel) {
  Canvas Source(3, 3);
  Source.Paint(Marker);
  Canvas Dest(3, 3, D);
  ASSERT_TRUE(BitBlt(Dest.DC, 2, 0, 1, 1, Source.DC, 1, 2, SRCCOPY));
  std::vector<uint32_t> Expected(9, D);
  // Index 2 is column 2 of row 0.
  Expected[2] = Marker(1, 2);
  EXPECT_EQ(Dest.Pixels(), Expected);
}

TEST(GdiBlits, OverlappingCopyWithinOneSurfaceReadsTheOriginalPixels) {
  Canvas Both(5, 1);
  Both.Paint(Marker);
  // Source and destination are the same surface, shifted by one. A plain copy from left to right
  // would spread the first pixel over the whole row.
  ASSERT_TRUE(BitBlt(Both.DC, 1, 0, 4, 1, Both.DC, 0, 0, SRCCOPY));
  EXPECT_EQ(Both.Pixels(),
            (std::vector<uint32_t>{Marker(0, 0), Marker(0, 0), Marker(1, 0), Marker(2, 0), Marker(3, 0)}));
}

TEST(GdiBlits, BottomUpAndTopDownBitmapsShareOneCoordinateSystem) {
  // The last argument asks for a bottom-up bitmap. Drawing coordinates and Pixels() still count
  // from the top, and just the raw Bits show the different row order.
  Canvas Source(2, 3, 0, true);
  Source.Paint(Marker);
  EXPECT_EQ(Source.Bits[0], Marker(0, 2));  // the bottom row comes first in memory
  Canvas Dest(2, 3, D, false);
  ASSERT_TRUE(BitBlt(Dest.DC, 0, 0, 2, 3, Source.DC, 0, 0, SRCCOPY));
  EXPECT_EQ(Dest.Pixels(), Source.Pixels());
  EXPECT_EQ(Dest.Bits[0], Marker(0, 0));
}

// A row of Marker pixels stretched: Sources lists the source column of each destination pixel.
struct StretchCase {
  // Source columns 0 up to this width are stretched; the source surface itself is always 8 wide.
  int SourceWidth;
  int Width;  // negative: mirrored, the area reaching left from X, X included
  int X;
  std::vector<int> Sources;  // per destination column 0..5, -1 untouched
};

class GdiStretch : public ::testing::TestWithParam<StretchCase> {};

// Each destination pixel takes the source pixel under its centre. For 3 stretched to 5 the centres
// fall at 0.3, 0.9, 1.5, 2.1 and 2.7, giving 0, 0, 1, 2, 2. A mirrored area makes the same picks
// from the other end: width -3 at X = 4 covers columns 2 to 4, which read 2, 1, 0.
TEST_P(GdiStretch, SamplesTheNearestSourcePixel) {
  const StretchCase C = GetParam();
  Canvas Source(8, 1);
  Source.Paint(Marker);
  Canvas Dest(6, 1, D);
  ASSERT_TRUE(StretchBlt(Dest.DC, C.X, 0, C.Width, 1, Source.DC, 0, 0, C.SourceWidth, 1, SRCCOPY));
  for (int X = 0; X < 6; ++X) {
    const int From = C.Sources[static_cast<size_t>(X)];
    EXPECT_EQ(Dest.At(X, 0), From < 0 ? D : Marker(From, 0)) << X;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ScalesAndMirrors, GdiStretch,
    ::testing::Values(StretchCase{2, 4, 0, {0, 0, 1, 1, -1, -1}}, StretchCase{3, 5, 0, {0, 0, 1, 2, 2, -1}},
                      StretchCase{4, 2, 1, {-1, 1, 3, -1, -1, -1}}, StretchCase{3, -3, 4, {-1, -1, 2, 1, 0, -1}},
                      StretchCase{2, 6, -2, {0, 1, 1, 1, -1, -1}}, StretchCase{6, 6, 0, {0, 1, 2, 3, 4, 5}},
                      StretchCase{8, -6, 5, {7, 5, 4, 3, 1, 0}}));

TEST(GdiStretch, VerticalMirrorTurnsRowsOver) {
  Canvas Source(1, 3);
  Source.Paint(Marker);
  Canvas Dest(1, 3, D);
  // A height of -3 starting at row 2 covers rows 2, 1 and 0, with the first source row at the
  // bottom.
  ASSERT_TRUE(StretchBlt(Dest.DC, 0, 2, 1, -3, Source.DC, 0, 0, 1, 3, SRCCOPY));
  EXPECT_EQ(Dest.Pixels(), (std::vector<uint32_t>{Marker(0, 2), Marker(0, 1), Marker(0, 0)}));
}

TEST(GdiStretch, HugeAreasCostOnlyTheirVisiblePart) {
  Canvas Source(2, 1);
  Source.Paint(Marker);
  Canvas Dest(4, 1, D);
  // Columns 0 and 1 are the last two of 2000000002, deep in the right half, so both read source
  // pixel 1. Multiplying such a position by the source width no longer fits 32 bits, and a loop
  // over the hidden columns would take very long.
  ASSERT_TRUE(StretchBlt(Dest.DC, -2000000000, 0, 2000000002, 1, Source.DC, 0, 0, 2, 1, SRCCOPY));
  EXPECT_EQ(Dest.Pixels(), (std::vector<uint32_t>{Marker(1, 0), Marker(1, 0), D, D}));
}

TEST(GdiStretch, RasterOperationsApplyWhileScaling) {
  Canvas Source(1, 1, S);
  Canvas Dest(2, 2, D);
  ASSERT_TRUE(StretchBlt(Dest.DC, 0, 0, 2, 2, Source.DC, 0, 0, 1, 1, SRCINVERT));
  EXPECT_EQ(Dest.Pixels(), std::vector<uint32_t>(4, S ^ D));
}

// One blend of a source over a destination pixel. Constant scales the whole source, and Format
// says whether the source's own alpha counts too.
struct BlendCase {
  uint32_t Dest;
  uint32_t Source;
  BYTE Constant;
  BYTE Format;
  uint32_t Expected;
};

class GdiAlphaBlend : public ::testing::TestWithParam<BlendCase> {};

TEST_P(GdiAlphaBlend, MixesEveryChannelWithRoundedProducts) {
  const BlendCase C = GetParam();
  Canvas Source(1, 1, C.Source);
  Canvas Dest(3, 1, C.Dest);
  // The blend covers just the middle of three pixels; its neighbours must keep their value.
  ASSERT_TRUE(AlphaBlend(Dest.DC, 1, 0, 1, 1, Source.DC, 0, 0, 1, 1, {AC_SRC_OVER, 0, C.Constant, C.Format}));
  EXPECT_EQ(Dest.Pixels(), (std::vector<uint32_t>{C.Dest, C.Expected, C.Dest}));
}

// Products are rounded before they are added. With constant 3, 0x55 gives 85 * 3 / 255 = 1 and
// 0x10 gives 16 * 252 / 255 = 15.8, so 16, for a sum of 0x11. With AC_SRC_ALPHA the source colour
// is already premultiplied: for 0x80400000, red is added as it stands and the destination is
// scaled by 127 / 255. Sums stop at 0xFF, as in the row with source 0x10FF0000, where red would
// reach 0x1EE.
INSTANTIATE_TEST_SUITE_P(ConstantAndPerPixel, GdiAlphaBlend,
                         ::testing::Values(BlendCase{0x00FF0000u, 0x11223344u, 255, 0, 0x11223344u},
                                           BlendCase{0x00FF0000u, 0x11223344u, 0, 0, 0x00FF0000u},
                                           BlendCase{0x00FF0000u, 0xFF0000FFu, 128, 0, 0x807F0080u},
                                           BlendCase{0x00000010u, 0x00000055u, 3, 0, 0x00000011u},
                                           BlendCase{0xFF0000FFu, 0x80400000u, 255, AC_SRC_ALPHA, 0xFF40007Fu},
                                           BlendCase{0xFF0000FFu, 0xFF00FF00u, 128, AC_SRC_ALPHA, 0xFF00807Fu},
                                           BlendCase{0x12345678u, 0x00000000u, 255, AC_SRC_ALPHA, 0x12345678u},
                                           BlendCase{0xFFFF0000u, 0x10FF0000u, 255, AC_SRC_ALPHA, 0xFFFF0000u},
                                           BlendCase{0xFF00FF00u, 0xFFFFFFFFu, 255, AC_SRC_ALPHA, 0xFFFFFFFFu}));

TEST(GdiAlphaBlendArea, ScalesTheSourceToTheDestination) {
  Canvas Source(2, 1);
  Source.Paint(Marker);
  Canvas Dest(4, 2, D);
  ASSERT_TRUE(AlphaBlend(Dest.DC, 0, 0, 4, 2, Source.DC, 0, 0, 2, 1, {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA}));
  const uint32_t A = Marker(0, 0);
  const uint32_t B = Marker(1, 0);
  // Each source pixel fills a 2 x 2 block. Finding the plain Marker values here relies on them
  // covering D completely.
  EXPECT_EQ(Dest.Pixels(), (std::vector<uint32_t>{A, A, B, B, A, A, B, B}));
}

TEST(GdiAlphaBlendArea, RefusesNegativeSizesAndSourcesBeyondTheBitmap) {
  Canvas Source(2, 2, S);
  Canvas Dest(2, 2, D);
  const BLENDFUNCTION Opaque = {AC_SRC_OVER, 0, 255, 0};
  EXPECT_FALSE(AlphaBlend(Dest.DC, 2, 0, -2, 2, Source.DC, 0, 0, 2, 2, Opaque));
  // Unlike BitBlt, which trims the copy, AlphaBlend refuses a source area that leaves the bitmap:
  // here column 1 plus a width of 2 ends at 3.
  EXPECT_FALSE(AlphaBlend(Dest.DC, 0, 0, 2, 2, Source.DC, 1, 0, 2, 2, Opaque));
  EXPECT_FALSE(AlphaBlend(Dest.DC, 0, 0, 2, 2, Source.DC, 0, -1, 2, 2, Opaque));
  EXPECT_FALSE(AlphaBlend(Dest.DC, 0, 0, 2, 2, Source.DC, 0, 0, 2, 2, {1, 0, 255, 0}));
  // The refused calls must not have drawn a part of their area.
  EXPECT_EQ(Dest.Pixels(), std::vector<uint32_t>(4, D));
  // Hanging over the destination's edge is allowed. Of the 2 x 2 area placed at (-1, -1) one pixel
  // is visible, at (0, 0).
  EXPECT_TRUE(AlphaBlend(Dest.DC, -1, -1, 2, 2, Source.DC, 0, 0, 2, 2, Opaque));
  EXPECT_EQ(Dest.Pixels(), (std::vector<uint32_t>{S, D, D, D}));
}

TEST(GdiPixels, SetAndGetSpeakColourValuesInsideTheDrawableArea) {
  Canvas Dest(3, 3, D);
  EXPECT_EQ(SetPixel(Dest.DC, 1, 2, RGB(0x10, 0x20, 0x30)), RGB(0x10, 0x20, 0x30));
  // A colour value keeps red in its lowest byte, whereas the bitmap keeps blue there, so the bytes
  // change order. The pixel's former alpha of 0x0F becomes 0.
  EXPECT_EQ(Dest.At(1, 2), 0x00102030u);
  EXPECT_EQ(GetPixel(Dest.DC, 1, 2), RGB(0x10, 0x20, 0x30));
  // D is 0x0F0F00FF: red 0x0F, green 0, blue 0xFF. Its alpha does not appear in the colour value.
  EXPECT_EQ(GetPixel(Dest.DC, 0, 0), RGB(0x0F, 0x00, 0xFF));
  EXPECT_EQ(GetPixel(Dest.DC, 3, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(Dest.DC, -1, 0, 0), CLR_INVALID);
  // Clipping applies to reading too: the pixel is on the surface but can no longer be queried.
  ExcludeClipRect(Dest.DC, 0, 0, 1, 1);
  EXPECT_EQ(GetPixel(Dest.DC, 0, 0), CLR_INVALID);
}

}  // namespace
}  // namespace sys
