// DIB sections on the platform: the headers they describe themselves with and the order of their rows.
#include <gtest/gtest.h>

#include "GdiTestCanvas.h"

namespace sys::testing {
namespace {

TEST(PlatformDibSections, DescribeThemselvesWithAPositiveBitmapHeight) {
  // A negative height asks for top-down rows, yet the section reports 3 in both rounds, so
  // bmHeight cannot tell a reader which row comes first in memory.
  for (const int Height : {3, -3}) {
    const BITMAPINFO Info = DibInfo(2, Height);
    void* Bits = nullptr;
    const HBITMAP Bitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    ASSERT_NE(Bitmap, nullptr);
    DIBSECTION Section{};
    ASSERT_EQ(GetObject(Bitmap, sizeof(Section), &Section), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(Section.dsBm.bmWidth, 2);
    EXPECT_EQ(Section.dsBm.bmHeight, 3);
    // Two pixels of 4 bytes make rows of 8 bytes, already a multiple of four, and three such rows
    // make the 24 of biSizeImage.
    EXPECT_EQ(Section.dsBm.bmWidthBytes, 8);
    EXPECT_EQ(Section.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(Section.dsBm.bmBits, Bits);
    EXPECT_EQ(Section.dsBmih.biWidth, 2);
    EXPECT_EQ(Section.dsBmih.biSizeImage, 24u);
    BITMAP Plain{};
    EXPECT_EQ(GetObject(Bitmap, sizeof(Plain), &Plain), static_cast<int>(sizeof(BITMAP)));
    DeleteObject(Bitmap);
  }
}

TEST(PlatformDibSections, PositiveHeightsKeepTheBottomRowFirstInMemory) {
  for (const bool BottomUp : {true, false}) {
    Canvas Surface(2, 3, 0, BottomUp);
    SetPixel(Surface.DC, 1, 0, RGB(0x11, 0x22, 0x33));  // top row
    // The top row lies last in a bottom-up section: two rows of two pixels precede it, so column 1
    // is at index 2 * 2 + 1 = 5. Top-down it is at index 1.
    const size_t Expected = BottomUp ? 2 * 2 + 1 : 1;
    // RGB() keeps red in its low byte and the section's pixel keeps blue there, so the expected
    // value reads the other way round. The mask leaves the unused top byte out of the check.
    EXPECT_EQ(Surface.Bits[Expected] & 0xFFFFFFu, 0x112233u) << BottomUp;
  }
}

TEST(PlatformDibSections, AMemoryContextStartsWithOneMonochromePixel) {
  const HDC Memory = CreateCompatibleDC(nullptr);
  BITMAP Default{};
  ASSERT_EQ(GetObject(GetCurrentObject(Memory, OBJ_BITMAP), sizeof(Default), &Default),
            static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(Default.bmWidth, 1);
  EXPECT_EQ(Default.bmHeight, 1);
  EXPECT_EQ(Default.bmBitsPixel, 1);
  // A colour that is not the background comes out black.
  SetPixel(Memory, 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(Memory, 0, 0), RGB(0, 0, 0));
  DeleteDC(Memory);
}

}  // namespace
}  // namespace sys::testing
