// The platform's regions and pixel transfers to the byte: what the stand-in's drawing tests claim to copy.
#include <gtest/gtest.h>

#include <vector>

#include "GdiTestCanvas.h"
#include "Regions.h"

namespace sys::testing {
namespace {

// Fills destinations beforehand, so that a pixel the call left alone can be told from one it
// wrote.
constexpr uint32_t D = 0x0F0F00FFu;

// Asks twice: without a buffer GetRegionData returns the bytes it needs, then it fills a buffer of
// that size. The rectangles follow the header, nCount of them. A failed call gives an empty list.
std::vector<RECT> RectsOf(HRGN Region) {
  const DWORD Size = GetRegionData(Region, 0, nullptr);
  std::vector<char> Bytes(Size);
  auto* Data = reinterpret_cast<RGNDATA*>(Bytes.data());
  if (GetRegionData(Region, Size, Data) == 0) return {};
  const auto* First = reinterpret_cast<const RECT*>(Data->Buffer);
  return {First, First + Data->rdh.nCount};
}

// Bands run from top to bottom, and inside a band the rectangles run from left to right. The two
// squares overlap in 5..10 both ways, so their union has bands at 0, 5 and 10, the middle one
// reaching from 0 to 15. RGN_XOR cuts the overlap out of that band and leaves two rectangles
// there.
TEST(PlatformRegions, CombinationsAreBandedRectangleLists) {
  struct Case {
    int Mode;
    int Complexity;
    std::vector<RECT> Rects;
  } Cases[] = {
      {RGN_OR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
      {RGN_AND, SIMPLEREGION, {{5, 5, 10, 10}}},
      {RGN_XOR, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
      {RGN_DIFF, COMPLEXREGION, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
  };
  const HRGN A = CreateRectRgn(0, 0, 10, 10);
  const HRGN B = CreateRectRgn(5, 5, 15, 15);
  // CombineRgn writes into a region that must already exist. Its first shape does not matter,
  // since each mode replaces what the one before left.
  const HRGN Result = CreateRectRgn(0, 0, 0, 0);
  for (const Case& C : Cases) {
    EXPECT_EQ(CombineRgn(Result, A, B, C.Mode), C.Complexity) << C.Mode;
    const std::vector<RECT> Rects = RectsOf(Result);
    EXPECT_EQ(Rects, C.Rects) << C.Mode;
  }
  for (HRGN R : {A, B, Result}) DeleteObject(R);
}

TEST(PlatformRegions, DataStartsWithItsHeader) {
  const HRGN Ring = CreateRectRgn(0, 0, 6, 6);
  const HRGN Hole = CreateRectRgn(2, 2, 4, 4);
  // The destination may also be a source. The hole splits only the middle band, so the count is 1
  // + 2 + 1 = 4 rectangles.
  ASSERT_EQ(CombineRgn(Ring, Ring, Hole, RGN_DIFF), COMPLEXREGION);
  const DWORD Size = GetRegionData(Ring, 0, nullptr);
  ASSERT_EQ(Size, sizeof(RGNDATAHEADER) + 4 * sizeof(RECT));
  std::vector<char> Bytes(Size);
  auto* Data = reinterpret_cast<RGNDATA*>(Bytes.data());
  // A buffer one byte short is refused with 0, not filled in part.
  EXPECT_EQ(GetRegionData(Ring, Size - 1, Data), 0u);
  ASSERT_EQ(GetRegionData(Ring, Size, Data), Size);
  EXPECT_EQ(Data->rdh.dwSize, sizeof(RGNDATAHEADER));
  EXPECT_EQ(Data->rdh.iType, RDH_RECTANGLES);
  EXPECT_EQ(Data->rdh.nCount, 4u);
  EXPECT_EQ(Data->rdh.rcBound, (RECT{0, 0, 6, 6}));
  // The data is complete enough to build an equal region from it.
  const HRGN Copy = ExtCreateRegion(nullptr, Size, Data);
  EXPECT_TRUE(EqualRgn(Copy, Ring));
  for (HRGN R : {Ring, Hole, Copy}) DeleteObject(R);
}

struct BlendCase {
  uint32_t Dest;
  uint32_t Source;
  BYTE Constant;
  BYTE Format;
  uint32_t Expected;
};

// Premultiplied sources only: the platform says nothing of what other sources give.
TEST(PlatformAlphaBlend, MixesEveryChannelWithRoundedProducts) {
  // Each channel is source * a + destination * (255 - a), over 255 and rounded. In the fourth case
  // blue is 0x55 * 3 / 255 = 1 plus 16 * 252 / 255 = 15.8, rounded to 16, so 0x11; cutting off
  // would give 0x10. Without AC_SRC_ALPHA the top byte is mixed like any other channel. With it,
  // the source is scaled by Constant first and its resulting alpha weighs the destination.
  const BlendCase Cases[] = {{0x00FF0000u, 0x11223344u, 255, 0, 0x11223344u},
                             {0x00FF0000u, 0x11223344u, 0, 0, 0x00FF0000u},
                             {0x00FF0000u, 0xFF0000FFu, 128, 0, 0x807F0080u},
                             {0x00000010u, 0x00000055u, 3, 0, 0x00000011u},
                             {0xFF0000FFu, 0x80400000u, 255, AC_SRC_ALPHA, 0xFF40007Fu},
                             {0xFF0000FFu, 0xFF00FF00u, 128, AC_SRC_ALPHA, 0xFF00807Fu},
                             {0x12345678u, 0x00000000u, 255, AC_SRC_ALPHA, 0x12345678u},
                             {0xFF00FF00u, 0xFFFFFFFFu, 255, AC_SRC_ALPHA, 0xFFFFFFFFu}};
  for (const BlendCase& C : Cases) {
    Canvas Source(1, 1, C.Source);
    // Only the middle pixel is blended; its neighbours show a write that strays to either side.
    Canvas Dest(3, 1, C.Dest);
    ASSERT_TRUE(AlphaBlend(Dest.DC, 1, 0, 1, 1, Source.DC, 0, 0, 1, 1, {AC_SRC_OVER, 0, C.Constant, C.Format}));
    EXPECT_EQ(Dest.Pixels(), (std::vector<uint32_t>{C.Dest, C.Expected, C.Dest})) << std::hex << C.Source;
  }
}

TEST(PlatformAlphaBlend, RefusesNegativeSizes) {
  Canvas Source(2, 2, 0x12345678u);
  Canvas Dest(2, 2, D);
  EXPECT_FALSE(AlphaBlend(Dest.DC, 0, 0, -1, 1, Source.DC, 0, 0, 1, 1, {AC_SRC_OVER, 0, 255, 0}));
  EXPECT_EQ(Dest.Pixels(), std::vector<uint32_t>(4, D));
}

// A row of Marker pixels stretched: Sources lists the source column of each destination pixel.
struct StretchCase {
  int SourceWidth;
  int Width;  // negative: mirrored, reaching left from X, X included
  int X;
  std::vector<int> Sources;  // per destination column 0..5, -1 untouched
};

TEST(PlatformStretchBlt, EnlargesAndMirrorsByTheNearestSourcePixel) {
  // A destination pixel takes the source pixel under its centre. From 3 to 5, column 1 has its
  // centre at 1.5 * 3 / 5 = 0.9 and takes source 0, while column 3 at 2.1 takes source 2. Clipping
  // does not shift this: with X = -2, column 0 is the third of six and still takes source 0.
  const StretchCase Cases[] = {{2, 4, 0, {0, 0, 1, 1, -1, -1}},   {3, 5, 0, {0, 0, 1, 2, 2, -1}},
                               {3, -3, 4, {-1, -1, 2, 1, 0, -1}}, {2, 6, -2, {0, 1, 1, 1, -1, -1}},
                               {6, 6, 0, {0, 1, 2, 3, 4, 5}},     {6, -6, 5, {5, 4, 3, 2, 1, 0}}};
  for (const StretchCase& C : Cases) {
    // Wider than any SourceWidth used, so a read past the asked part would bring in a foreign
    // marker instead of failing.
    Canvas Source(8, 1);
    Source.Paint(Marker);
    Canvas Dest(6, 1, D);
    ASSERT_TRUE(StretchBlt(Dest.DC, C.X, 0, C.Width, 1, Source.DC, 0, 0, C.SourceWidth, 1, SRCCOPY));
    for (int X = 0; X < 6; ++X) {
      const int From = C.Sources[static_cast<size_t>(X)];
      EXPECT_EQ(Dest.At(X, 0), From < 0 ? D : Marker(From, 0)) << C.SourceWidth << " to " << C.Width << ": " << X;
    }
  }
}

TEST(PlatformStretchBlt, AVerticalMirrorTurnsTheRowsOverFromItsOrigin) {
  Canvas Source(1, 3);
  Source.Paint(Marker);
  Canvas Dest(1, 3, D);
  // Starts at row 2 and reaches up with that row included, so source row 0 lands on row 2 and
  // source row 2 on row 0.
  ASSERT_TRUE(StretchBlt(Dest.DC, 0, 2, 1, -3, Source.DC, 0, 0, 1, 3, SRCCOPY));
  EXPECT_EQ(Dest.Pixels(), (std::vector<uint32_t>{Marker(0, 2), Marker(0, 1), Marker(0, 0)}));
}

}  // namespace
}  // namespace sys::testing
