/*
 * Checks how image rows in the caller's memory are copied to a canvas, directly or stretched. The
 * images consist of Marker pixels, so a destination pixel tells which column and row it came from,
 * while untouched ones keep the fill D. The scan cases run one body over bottom-up and top-down
 * images; the other tests cover 24-bit rows, origin and clip, scaling and mirroring, and refused
 * input.
 */
#include <gtest/gtest.h>

#include "GdiTestCanvas.h"

namespace sys {
namespace {

using testing::Canvas;
using testing::DibInfo;
using testing::Marker;

// Its top byte is 0x0F and a Marker's is 0xFF, so an untouched pixel can't pass for a copied one.
constexpr uint32_t D = 0x0F0F00FFu;

// A Width x Height 32-bit image of Marker pixels (row 0 on top) in memory order.
std::vector<uint32_t> ImageBits(int Width, int Height, bool BottomUp) {
  std::vector<uint32_t> Bits;
  for (int M = 0; M < Height; ++M) {
    for (int X = 0; X < Width; ++X) Bits.push_back(Marker(X, BottomUp ? Height - 1 - M : M));
  }
  return Bits;
}

// Rows of a 2 x 4 image copied to a 2 x 4 destination; Rows names the image row of each destination
// row (-1 untouched).
struct ScanCase {
  bool BottomUp;
  DWORD Height;
  int SourceY;  // counted from the bottom
  // StartScan and Lines give the band of rows the caller supplies, counted from the bottom even
  // for a top-down image.
  UINT StartScan;
  UINT Lines;
  int FirstMemoryRow;  // where the caller's rows start in the whole image's memory
  std::vector<int> Rows;
  int Result;
};

class GdiScanLines : public ::testing::TestWithParam<ScanCase> {};

TEST_P(GdiScanLines, CountRowsFromTheBottomOfTheImage) {
  const ScanCase C = GetParam();
  const std::vector<uint32_t> Image = ImageBits(2, 4, C.BottomUp);
  // The header describes the whole four-row image even when the pointer passed below starts at a
  // later row.
  const BITMAPINFO Info = DibInfo(2, C.BottomUp ? 4 : -4);
  Canvas Dest(2, 4, D);
  EXPECT_EQ(SetDIBitsToDevice(Dest.DC, 0, 0, 2, C.Height, 0, C.SourceY, C.StartScan, C.Lines,
                              Image.data() + 2 * C.FirstMemoryRow, &Info, DIB_RGB_COLORS),
            C.Result);
  for (int Y = 0; Y < 4; ++Y) {
    const int Row = C.Rows[static_cast<size_t>(Y)];
    for (int X = 0; X < 2; ++X) EXPECT_EQ(Dest.At(X, Y), Row < 0 ? D : Marker(X, Row)) << X << "," << Y;
  }
}

// In the fifth case SourceY 1 and Height 3 ask for image rows 0 to 2, but the band of scans 2 and
// 3 holds just rows 1 and 0, so the third destination row stays untouched and the result is 2. In
// the last, 9 lines from scan 3 are cut to the one row left.
INSTANTIATE_TEST_SUITE_P(BothOrientations, GdiScanLines,
                         ::testing::Values(ScanCase{true, 4, 0, 0, 4, 0, {0, 1, 2, 3}, 4},
                                           ScanCase{true, 2, 1, 0, 4, 0, {1, 2, -1, -1}, 2},
                                           ScanCase{false, 2, 1, 0, 4, 0, {1, 2, -1, -1}, 2},
                                           ScanCase{false, 1, 0, 0, 4, 0, {3, -1, -1, -1}, 1},
                                           ScanCase{true, 3, 1, 2, 2, 2, {0, 1, -1, -1}, 2},
                                           ScanCase{false, 4, 0, 0, 2, 2, {-1, -1, 2, 3}, 2},
                                           ScanCase{true, 4, 0, 3, 9, 3, {0, -1, -1, -1}, 1}));

TEST(GdiDibCopies, TwentyFourBitRowsArePaddedAndGetNoAlpha) {
  // Two pixels take 6 bytes, padded to 8 per row. Bytes run blue, green, red, and the positive
  // height puts the second row on top, so the first pixel is 0x00090807.
  const uint8_t Bits[] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  const BITMAPINFO Info = DibInfo(2, 2, 24);
  Canvas Dest(2, 2, D);
  EXPECT_EQ(SetDIBitsToDevice(Dest.DC, 0, 0, 2, 2, 0, 0, 0, 2, Bits, &Info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(Dest.Pixels(), (std::vector<uint32_t>{0x00090807u, 0x000C0B0Au, 0x00030201u, 0x00060504u}));
}

TEST(GdiDibCopies, DestinationFollowsTheWindowOriginAndClip) {
  const std::vector<uint32_t> Image = ImageBits(2, 2, false);
  const BITMAPINFO Info = DibInfo(2, -2);
  Canvas Dest(4, 3, D);
  SetWindowOrgEx(Dest.DC, -1, 1, nullptr);
  IntersectClipRect(Dest.DC, 0, 0, 2, 2);  // device (1, -1, 3, 1)
  // Image row 0 lands on device row -1 and is lost, row 1 lands on row 0 from x = 1. The result
  // still counts both rows.
  EXPECT_EQ(SetDIBitsToDevice(Dest.DC, 0, 0, 2, 2, 0, 0, 0, 2, Image.data(), &Info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(Dest.Pixels(), (std::vector<uint32_t>{D, Marker(0, 1), Marker(1, 1), D, D, D, D, D, D, D, D, D}));
}

TEST(GdiDibCopies, StretchScalesMirrorsAndPicksRowsFromTheBottom) {
  const std::vector<uint32_t> Image = ImageBits(2, 2, false);
  const BITMAPINFO Info = DibInfo(2, -2);
  Canvas Dest(4, 2, D);
  EXPECT_EQ(StretchDIBits(Dest.DC, 0, 0, 4, 2, 0, 0, 2, 2, Image.data(), &Info, DIB_RGB_COLORS, SRCCOPY), 2);
  const uint32_t A = Marker(0, 0), B = Marker(1, 0), C = Marker(0, 1), E = Marker(1, 1);
  EXPECT_EQ(Dest.Pixels(), (std::vector<uint32_t>{A, A, B, B, C, C, E, E}));
  // The negative height runs upwards from y = 1, so the image's top row A, B ends up at the
  // bottom. Columns 2 and 3 keep the earlier copy.
  EXPECT_EQ(StretchDIBits(Dest.DC, 0, 1, 2, -2, 0, 0, 2, 2, Image.data(), &Info, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(Dest.Pixels(), (std::vector<uint32_t>{C, E, B, B, A, B, E, E}));
  // Source y 0 is the bottom row although the image is stored top-down, so column 1 gives E.
  EXPECT_EQ(StretchDIBits(Dest.DC, 3, 0, 1, 1, 1, 0, 1, 1, Image.data(), &Info, DIB_RGB_COLORS, SRCCOPY), 1);
  EXPECT_EQ(Dest.At(3, 0), E);
}

TEST(GdiDibCopies, UnreadableImagesAndBadContextsCopyNothing) {
  const std::vector<uint32_t> Image = ImageBits(2, 2, false);
  BITMAPINFO Info = DibInfo(2, -2);
  Canvas Dest(2, 2, D);
  EXPECT_EQ(SetDIBitsToDevice(Dest.DC, 0, 0, 2, 2, 0, 0, 0, 2, nullptr, &Info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetDIBitsToDevice(Dest.DC, 0, 0, 2, 2, 0, 0, 0, 2, Image.data(), nullptr, DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetDIBitsToDevice(nullptr, 0, 0, 2, 2, 0, 0, 0, 2, Image.data(), &Info, DIB_RGB_COLORS), 0);
  // The band starts at scan 5 of a two-row image, so no row is left to copy.
  EXPECT_EQ(SetDIBitsToDevice(Dest.DC, 0, 0, 2, 2, 0, 0, 5, 2, Image.data(), &Info, DIB_RGB_COLORS), 0);
  Info.bmiHeader.biBitCount = 16;
  EXPECT_EQ(StretchDIBits(Dest.DC, 0, 0, 2, 2, 0, 0, 2, 2, Image.data(), &Info, DIB_RGB_COLORS, SRCCOPY), 0);
  Info = DibInfo(0, -2);
  EXPECT_EQ(StretchDIBits(Dest.DC, 0, 0, 2, 2, 0, 0, 2, 2, Image.data(), &Info, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(Dest.Pixels(), std::vector<uint32_t>(4, D));
}

}  // namespace
}  // namespace sys
