// The bitmap's images, sizes, formats, per-pixel routines, origin and clip, conversion, strips, margins,
// scratch pool, assignment and device output.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <tuple>
#include <vector>

#include "AggVector.h"
#include "BmpLists.h"
#include "DIBmp.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "Gdi.h"
#include "IppKernels.h"
#include "Streams.h"
#include "TypeInfo.h"

namespace {

// Absolute pixels of 24 and 32-bit bitmaps.
uint32_t At(const TDIB& B, int X, int Y) { return B.GetPixel(B, X - B.OriginX, Y - B.OriginY); }

// Takes absolute pixels, like At. Below 8 bits per pixel BytesPerPixel is 0 and nothing would be
// written, so tests of such bitmaps set Image->Bits themselves.
void Put(TDIB& B, int X, int Y, uint32_t V) {
  std::memcpy(B.Image->Bits + Y * B.Stride + X * B.BytesPerPixel, &V, B.BytesPerPixel);
}

// Bound to OnChange, it counts notifications, so a test can tell a real change from a call that
// had nothing to do.
struct TChangeCounter : TObject {
  int Count = 0;
  void Changed(TObject*) { ++Count; }
};

// --- images and sizes ---

TEST(Image, SizesStridesAndKinds) {
  struct TRow {
    int W, H, BitCount;
    bool MemoryOnly;
    int Stride;
    bool Device;
  };
  // Rows are padded to whole 4-byte units: 3 pixels of 24 bits take 9 bytes and get 12, 33 pixels
  // of 1 bit take 5 bytes and get 8. A device context comes with the one row that has 32 bits and
  // is not memory-only.
  const TRow Rows[] = {{3, 2, 32, false, 12, true},  {3, 2, 32, true, 12, false}, {3, 2, 24, false, 12, false},
                       {5, 1, 16, false, 12, false}, {5, 1, 8, false, 8, false},  {9, 1, 4, false, 8, false},
                       {33, 1, 1, false, 8, false},  {0, -4, 32, true, 4, false}};
  for (const TRow& Row : Rows) {
    const TDIB B(Row.W, Row.H, Row.BitCount, Row.MemoryOnly);
    EXPECT_EQ(B.Stride, Row.Stride) << Row.W << "x" << Row.BitCount;
    // The constructor raises a width or height below 1 to 1, so the last row makes a 1 by 1
    // bitmap.
    EXPECT_EQ(B.Width(), std::max(Row.W, 1));
    EXPECT_EQ(B.Height(), std::max(Row.H, 1));
    EXPECT_EQ(B.BytesPerPixel, Row.BitCount / 8);
    EXPECT_EQ(B.Image->DC != nullptr, Row.Device);
    EXPECT_EQ(B.Image->ColorCount, Row.BitCount <= 8 ? 1 << Row.BitCount : 0);
    // A negative height marks a top-down image on Windows: the first row in memory is the top one,
    // which the direct addressing in Put depends on.
    EXPECT_EQ(B.BitmapInfo->bmiHeader.biHeight, -B.Height());
    EXPECT_EQ(B.Data, B.Image->Bits);
    EXPECT_EQ(B.DPI, 96);
    EXPECT_TRUE(B.PremultipliedAlpha);
  }
}

TEST(Image, EmptyBitmapsShareOneImage) {
  const TDIB A, B;
  EXPECT_TRUE(A.Empty());
  EXPECT_EQ(A.Image, B.Image);
  EXPECT_EQ(A.Data, nullptr);
  EXPECT_TRUE(A.ClipIsEmpty());
}

TEST(Image, SetSizeReplacesOnlyWhenSomethingDiffers) {
  TDIB B(4, 4, 32, true);
  TChangeCounter Counter;
  B.OnChange = TNotifyEvent::Bind<&TChangeCounter::Changed>(&Counter);
  // Kept just to compare addresses; once the size has changed, the image behind it may be gone and
  // must not be read.
  TDIBSharedImage* First = B.Image;
  // Asking for the present size and depth must neither make a new image nor notify anyone.
  B.SetSize(4, 4, 32);
  EXPECT_EQ(B.Image, First);
  EXPECT_EQ(Counter.Count, 0);
  B.SetSize(5, 4, 32);
  EXPECT_NE(B.Image, First);
  EXPECT_EQ(B.Width(), 5);
  EXPECT_TRUE(B.MemoryOnly());
  EXPECT_EQ(Counter.Count, 1);
  // A zero size empties the bitmap here, in contrast to the constructor, and still counts as a
  // change.
  B.SetSize(0, 4, 32);
  EXPECT_TRUE(B.Empty());
  EXPECT_EQ(Counter.Count, 2);
}

TEST(Image, WidthAndHeightSettersKeepTheRest) {
  TDIB B;
  B.SetWidth(3);
  EXPECT_TRUE(B.Empty());  // the height is still 0
  B.SetSize(3, 2, 24);
  B.SetWidth(7);
  EXPECT_EQ(B.Width(), 7);
  EXPECT_EQ(B.Height(), 2);
  EXPECT_EQ(B.BitCount, 24);
  B.SetHeight(9);
  EXPECT_EQ(B.Height(), 9);
  EXPECT_EQ(B.Width(), 7);
}

TEST(Image, MemoryThatCannotBeMadeRaisesAndKeepsTheOldImage) {
  TDIB B(2, 2, 32, true);
  Put(B, 1, 1, 0x12345678u);
  // These sizes go past what an int can count. 65536 * 32768 pixels of 4 bytes are 2^33, which
  // wraps to 0 in 32 bits, and 46341 * 46341 = 2147488281 is just above the largest int,
  // 2147483647.
  const int Max = std::numeric_limits<int>::max();
  for (const auto& [W, H, BitCount] :
       {std::tuple{Max, 2, 32}, std::tuple{65536, 32768, 32}, std::tuple{46341, 46341, 8}}) {
    try {
      B.SetSize(W, H, BitCount);
      FAIL() << W << "x" << H;
    } catch (const EOutOfResources& E) {
      EXPECT_EQ(E.Message, u"DIB cannot be made");
    }
    // After the failure the old size and pixels must still be there, so a new image has to be
    // complete before the old one is given up.
    EXPECT_EQ(B.Width(), 2);
    EXPECT_EQ(At(B, 1, 1), 0x12345678u);
  }
  EXPECT_THROW(TDIB(65536, 65536, 32, false), EOutOfResources);
}

TEST(Image, CreateOnBufferDrawsIntoCallerMemory) {
  // Rows of 4 values for a width of 3: the stride of 16 bytes leaves one value of padding at the
  // end of each row.
  std::vector<uint32_t> Memory(4 * 3, 0);
  {
    auto B = TDIB::CreateOnBuffer(Memory.data(), 3, 3, 16, 32);
    EXPECT_TRUE(B->External);
    EXPECT_EQ(B->ExternalBits, reinterpret_cast<uint8_t*>(Memory.data()));
    B->FillRect(TRect{1, 1, 3, 2}, 0xFF00FF00u, 256);
  }
  // Memory is read after the bitmap has gone, which shows that the pixels live in the caller's
  // buffer and outlast the object. Index 4 + 1 is row 1, column 1.
  EXPECT_EQ(Memory[4 + 1], 0xFF00FF00u);
  EXPECT_EQ(Memory[4 + 2], 0xFF00FF00u);
  EXPECT_EQ(Memory[4 + 3], 0u);  // the padding of the row
  EXPECT_EQ(Memory[0], 0u);
}

TEST(PixelFormat, PacksAndExpandsFields) {
  const TPixelFormat F555 = TPixelFormat::ForBitCount(16);
  EXPECT_EQ(F555.Red.Mask, 0x7C00u);
  // Packing keeps the top bits of each channel: 255 becomes 31 in the red field and 8 becomes 1 in
  // the blue one.
  EXPECT_EQ(F555.Pack(255, 0, 8), 0x7C01u);
  uint8_t R, G, B;
  F555.Unpack(0x7C1Fu, R, G, B);
  EXPECT_EQ(std::tuple(R, G, B), std::tuple(255, 0, 255));
  F555.Unpack(0x4210u, R, G, B);  // 10000 in each field
  // Unpacking repeats the top bits in the gap below, so the full range is reached: 10000 becomes
  // 10000100, which is 132, and 11111 becomes 255.
  EXPECT_EQ(std::tuple(R, G, B), std::tuple(132, 132, 132));
  const TPixelFormat F565 = TPixelFormat::FromMasks(0xF800, 0x07E0, 0x001F);
  EXPECT_EQ(F565.Green.Bits, 6);
  F565.Unpack(F565.Pack(200, 100, 50), R, G, B);
  // The round trip shows the loss per field: 200 is stored as 25 and returns as 200 + 6 = 206; 100
  // keeps 6 bits, is stored as 25 too and returns as 100 + 1 = 101.
  EXPECT_EQ(std::tuple(R, G, B), std::tuple(206, 101, 49));
  EXPECT_EQ(TPixelFormat::ForBitCount(32).Pack(1, 2, 3), 0x010203u);
}

// --- per-pixel routines ---

TEST(PixelModes, SetAndBlendFollowTheirRules) {
  struct TRow {
    uint8_t Mode;
    uint32_t Pixel, Color;
    int Weight;
    uint32_t Set, Blend;
  };
  // In the first row alpha goes from 16 towards 255 at half weight: 16 + 119 = 135, or 0x87. When
  // adding, 0xF0 + 0x80 stops at 0xFF; when subtracting, 0x20 - 0x80 stops at 0.
  const TRow Rows[] = {
      {pmCopy, 0x10203040u, 0xFF804020u, 128, 0xFF804020u, 0x87503830u},
      {pmAdd, 0x10F03040u, 0x20804020u, 128, 0x30FF7060u, 0x20FF5050u},
      {pmSubtract, 0x10203040u, 0x20804020u, 128, 0x00000020u, 0x00001030u},
      {pmChannel, 0x10203040u, 0xFF804020u, 64, 0x10803040u, 0x10383040u},
      {pmCopy, 0x10203040u, 0xFF804020u, 256, 0xFF804020u, 0xFF804020u},
      {pmCopy, 0x10203040u, 0xFF804020u, 0, 0xFF804020u, 0x10203040u},
  };
  for (const TRow& Row : Rows) {
    TDIB B(1, 1, 32, true);
    B.SetPixelMode(Row.Mode);
    // Channel 2 is the third byte, red. In pmChannel mode at weight 64 it moves a quarter of the
    // way from 32 to 128 and ends at 56, or 0x38; the other bytes stay.
    B.Channel = 2;
    Put(B, 0, 0, Row.Pixel);
    B.SetPixel(B, 0, 0, Row.Color);
    EXPECT_EQ(At(B, 0, 0), Row.Set) << "mode " << int(Row.Mode);
    // SetPixel has just changed the pixel, so the old value is put back before the blend is
    // measured.
    Put(B, 0, 0, Row.Pixel);
    B.BlendPixel(B, 0, 0, Row.Weight, Row.Color);
    EXPECT_EQ(At(B, 0, 0), Row.Blend) << "mode " << int(Row.Mode);
    EXPECT_EQ(B.GetPixel(B, 0, 0), Row.Blend);
  }
}

TEST(PixelModes, CopyBlendOfAnOpaqueColourIsSourceOver) {
  TDIB B(1, 1, 32, true);
  for (int Weight : {0, 1, 77, 128, 255, 256})
    for (uint32_t Dest : {0x00000000u, 0x80402010u, 0xFFFFFFFFu}) {
      Put(B, 0, 0, Dest);
      B.BlendPixel(B, 0, 0, Weight, 0xFF336699u);
      for (int I = 0; I < 4; ++I) {
        const int D = (Dest >> (8 * I)) & 255, C = (0xFF336699u >> (8 * I)) & 255;
        // The last term turns truncation into rounding down: it takes off 1 when a negative
        // product leaves a remainder. From 255 to 51 at 77, -15708 / 256 truncates to -61 and
        // becomes -62, so the result is 193.
        EXPECT_EQ(static_cast<int>((At(B, 0, 0) >> (8 * I)) & 255),
                  D + (C - D) * Weight / 256 - ((C - D) * Weight % 256 < 0));
      }
    }
}

TEST(PixelModes, TwentyFourBitRoutinesTouchThreeBytes) {
  TDIB B(2, 1, 24, true);
  Put(B, 1, 0, 0xABCDEFu);
  // A write of four bytes would put the 0xFF of this colour into the lowest byte of the next pixel
  // and turn its 0xEF into 0xFF; the check of pixel 1 would show it.
  B.SetPixel(B, 0, 0, 0xFF112233u);
  EXPECT_EQ(At(B, 0, 0), 0x112233u);
  EXPECT_EQ(At(B, 1, 0), 0xABCDEFu);
  EXPECT_EQ(B.GetPixel(B, 1, 0), 0xABCDEFu);
}

TEST(PixelModes, PutPixelStaysInsideTheClip) {
  TDIB B(4, 4, 32, true);
  B.SetClipRect(TRect{1, 1, 3, 3}, 0);
  // All 16 pixels are attempted, and the half-open clip from 1 to 3 lets through the 4 in the
  // middle.
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) B.PutPixel(X, Y, 7);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) EXPECT_EQ(At(B, X, Y), (X >= 1 && X < 3 && Y >= 1 && Y < 3) ? 7u : 0u);
}

// --- origin and clip ---

TEST(OriginAndClip, MovedOriginWritesTheShiftedPixelAndKeepsTheClip) {
  TDIB B(20, 10, 32, true);
  B.SetClipRect(TRect{10, 5, 12, 6}, 0);
  B.MoveOrigin(10, 5, 0);
  // Data points at the origin pixel, so it lies 5 rows and 10 pixels of 4 bytes into the image.
  EXPECT_EQ(B.Data, B.Image->Bits + 5 * B.Stride + 10 * 4);
  // The clip still covers the same two pixels; its coordinates shrink by the 10 and 5 that the
  // origin moved.
  EXPECT_EQ(B.GetClipRect(), (TRect{0, 0, 2, 1}));
  B.FillRect(TRect{0, 0, 1, 1}, 0xFFFFFFFFu, 256);
  EXPECT_EQ(At(B, 10, 5), 0xFFFFFFFFu);
  // Seen from the new origin this rectangle is the whole 20 by 10 bitmap, yet just the two clipped
  // pixels may change. The second fill also overwrites the white one, so the count stays 2.
  B.FillRect(TRect{-10, -5, 10, 5}, 0xFF000001u, 256);
  int Written = 0;
  for (int Y = 0; Y < 10; ++Y)
    for (int X = 0; X < 20; ++X) Written += At(B, X, Y) != 0;
  EXPECT_EQ(Written, 2);
  EXPECT_EQ(At(B, 11, 5), 0xFF000001u);
}

TEST(OriginAndClip, QueriesAnswerOnTheClip) {
  TDIB B(10, 10, 32, true);
  B.MoveOrigin(2, 3, 0);
  B.ResetClip();
  // A reset clip covers the whole image as seen from the origin, hence the negative left and top.
  EXPECT_EQ(B.GetClipRect(), (TRect{-2, -3, 8, 7}));
  EXPECT_TRUE(B.IntersectClip(TRect{0, 0, 5, 5}, 0));
  EXPECT_EQ(B.GetClipRect(), (TRect{0, 0, 5, 5}));
  EXPECT_TRUE(B.ClipContains(TRect{1, 1, 5, 5}));
  // A shared edge at 5 still counts as contained, while one column more does not. The rectangle
  // that starts at 5 does not intersect, as the clip's right edge is excluded.
  EXPECT_FALSE(B.ClipContains(TRect{1, 1, 6, 5}));
  EXPECT_TRUE(B.ClipIntersects(TRect{4, 4, 9, 9}));
  EXPECT_FALSE(B.ClipIntersects(TRect{5, 0, 9, 9}));
  // The result tells whether anything is left of the clip; disjoint rectangles leave it empty.
  // BoundsRect below does not depend on the origin and still starts at 0, 0.
  EXPECT_FALSE(B.IntersectClip(TRect{6, 6, 9, 9}, 0));
  EXPECT_TRUE(B.ClipIsEmpty());
  EXPECT_EQ(B.BoundsRect(), (TRect{0, 0, 10, 10}));
}

TEST(OriginAndClip, ANewImageResetsTheClipAndKeepsTheOrigin) {
  TDIB B(4, 4, 32, true);
  B.MoveOrigin(1, 1, 0);
  B.SetClipRect(TRect{0, 0, 1, 1}, 0);
  B.SetSize(6, 6, 32);
  EXPECT_EQ(B.OriginX, 1);
  EXPECT_EQ(B.GetClipRect(), (TRect{-1, -1, 5, 5}));
  // Data has to be worked out again from the new image: one row down and one pixel of 4 bytes to
  // the right.
  EXPECT_EQ(B.Data, B.Image->Bits + B.Stride + 4);
}

TEST(OriginAndClip, TheVectorObjectFollowsImagesOriginAndClip) {
  TDIB B(4, 4, 32, true);
  TAggVector* V = B.Vector();
  ASSERT_NE(V, nullptr);
  V->SetFillColor(0xFFFFFFFFu);
  // Without an outline the rectangles cover exactly their own pixels, so the neighbours can be
  // checked.
  V->NoLine();
  // V was obtained for the 4 by 4 image. The rectangle that follows lies wholly outside that size,
  // so it can show up only if V draws into the new image.
  B.SetSize(8, 8, 32);
  V->Rectangle(6, 6, 8, 8);
  EXPECT_EQ(At(B, 7, 7), 0xFFFFFFFFu);
  B.MoveOrigin(2, 3, 1);
  V->SetFillColor(0xFF0000FFu);
  V->Rectangle(0, 0, 1, 1);
  EXPECT_EQ(At(B, 2, 3), 0xFF0000FFu);
  // Relative to the origin at (2, 3) this clip is the single pixel (3, 3). The rectangle drawn
  // next covers the whole bitmap, yet the blue pixel to its left and the clear one to its right
  // must stay.
  B.SetClipRect(TRect{1, 0, 2, 1}, 1);
  V->SetFillColor(0xFF00FF00u);
  V->Rectangle(-2, -3, 6, 5);
  EXPECT_EQ(At(B, 3, 3), 0xFF00FF00u);
  EXPECT_EQ(At(B, 2, 3), 0xFF0000FFu);
  EXPECT_EQ(At(B, 4, 3), 0u);
}

// --- conversion ---

TEST(BitCount, ConversionsKeepColours) {
  struct TRow {
    int From, To;
    uint32_t In, Out;
  };
  // Going up, pixels become opaque; going down to 24 bits, alpha is dropped. At 8 bits the index
  // holds red in its top three bits (0xE0) and green in the next three (0x1C).
  const TRow Rows[] = {
      {24, 32, 0x123456u, 0xFF123456u}, {32, 24, 0x80123456u, 0x123456u}, {32, 16, 0xFFFF0000u, 0x7C00u},
      {16, 32, 0x03E0u, 0xFF00FF00u},   {32, 8, 0xFFFF0000u, 0xE0u},      {32, 8, 0xFF00FF00u, 0x1Cu},
      {32, 4, 0xFF0000FFu, 0x10u},      {32, 1, 0xFFC0C0C0u, 0x80u},      {24, 1, 0x303030u, 0x00u},
  };
  for (const TRow& Row : Rows) {
    TDIB B(1, 1, Row.From, true);
    Put(B, 0, 0, Row.In);
    B.SetBitCount(Row.To);
    EXPECT_EQ(B.BitCount, Row.To);
    // Below 8 bits several pixels share a byte, so the raw byte is compared. The first pixel sits
    // in the highest bits: index 1 reads as 0x10 at 4 bits and as 0x80 at 1 bit.
    const uint32_t Got = Row.To >= 8 ? At(B, 0, 0) : B.Image->Bits[0];
    EXPECT_EQ(Got, Row.Out) << Row.From << " -> " << Row.To;
  }
}

TEST(BitCount, PaletteIndicesAreLookedUpAndKept) {
  TDIB B(3, 1, 4, true);
  // A table entry lists blue, green, red and a reserved byte, so {10, 20, 30} comes out as red
  // 0x1E, green 0x14 and blue 0x0A.
  B.ColorTable[5] = {10, 20, 30, 0};
  B.Image->Bits[0] = 0x50;  // pixels 5, 0
  // From 4 to 8 bits the index 5 itself survives and its table entry comes along; the colour is
  // looked up on the way to 32 bits.
  B.SetBitCount(8);
  EXPECT_EQ(B.Image->Bits[0], 5);
  EXPECT_EQ(B.ColorTable[5].rgbRed, 30);
  B.SetBitCount(32);
  EXPECT_EQ(At(B, 0, 0), 0xFF1E140Au);
  EXPECT_EQ(At(B, 1, 0), 0xFF000000u);
}

TEST(BitCount, EmptyAndZero) {
  TDIB B;
  // An empty bitmap gets a first pixel when it is given a depth, and a depth of 0 empties it
  // again.
  B.SetBitCount(24);
  EXPECT_EQ(B.Width(), 1);
  EXPECT_EQ(B.BitCount, 24);
  B.SetBitCount(0);
  EXPECT_TRUE(B.Empty());
}

// --- strips ---

TEST(Strips, FramesFollowTheCount) {
  struct TRow {
    int Width, CVCount, Frames, FrameWidth;
    std::vector<int> Lefts;
  };
  // A negative CVCount is the width of one frame, so 160 pixels at -16 make 10 frames. A positive
  // one is their number: 100 pixels in 3 frames give a width of 34 and left edges at 33.3 and
  // 66.7, rounded up to 34 and 67.
  const TRow Rows[] = {
      {160, -16, 10, 16, {0, 16, 32}}, {100, 3, 3, 34, {0, 34, 67}}, {90, 1, 1, 90, {0}}, {40, 0, 1, 40, {0}}};
  for (const TRow& Row : Rows) {
    TDIBmp B(Row.Width, 16, 32, true);
    B.CVCount = Row.CVCount;
    EXPECT_EQ(B.FrameCount(), Row.Frames);
    EXPECT_EQ(B.FrameWidth(), Row.FrameWidth);
    for (size_t I = 0; I < Row.Lefts.size(); ++I) {
      const TRect F = B.FrameBounds(static_cast<int>(I));
      EXPECT_EQ(F, (TRect{Row.Lefts[I], 0, Row.Lefts[I] + Row.FrameWidth, 16})) << Row.CVCount << " frame " << I;
    }
    // A negative index acts as a pixel offset and not as a frame number, whatever CVCount says.
    EXPECT_EQ(B.FrameBounds(-5).left, 5);
  }
}

TEST(Strips, RescaleKeepsFramesApart) {
  TDIBmp B(160, 16, 32, true);
  B.CVCount = -16;
  // Each frame has its own blue value in steps of 20, up to 180, so a sample also tells which
  // frame it came from.
  for (int I = 0; I < 10; ++I) B.FillRect(B.FrameBounds(I), 0xFF000000u | static_cast<uint32_t>(I * 20), 256);
  B.Rescale(0, 2, 2);
  EXPECT_EQ(B.Width(), 320);
  EXPECT_EQ(B.Height(), 32);
  // A frame width held in CVCount must grow with the picture; at -16 the 320 pixels would fall
  // into 20 frames. The samples below are taken at the centre of each new frame, at I * 32 + 16.
  EXPECT_EQ(B.CVCount, -32);
  for (int I = 0; I < 10; ++I) EXPECT_EQ(At(B, I * 32 + 16, 16), 0xFF000000u | static_cast<uint32_t>(I * 20)) << I;
}

TEST(Rescale, NearestNeighbourDoublesPixels) {
  TDIB B(2, 1, 32, true);
  Put(B, 0, 0, 1);
  Put(B, 1, 0, 2);
  // The vertical factor comes first, so the height stays 1 and the width doubles. With these flags
  // each pixel is repeated and nothing is mixed.
  B.Rescale(1, 1, 2);
  EXPECT_EQ(B.Width(), 4);
  EXPECT_EQ(std::vector<uint32_t>({At(B, 0, 0), At(B, 1, 0), At(B, 2, 0), At(B, 3, 0)}),
            std::vector<uint32_t>({1, 1, 2, 2}));
}

TEST(Resolution, SetDPIScalesFromTheOldResolution) {
  TDIB B(10, 20, 32, true);
  // Going from 96 down to 72 is expected to change neither the resolution nor the picture. 144
  // scales by 144 / 96 = 1.5.
  B.SetDPI(72, 0);
  EXPECT_EQ(B.DPI, 96);
  EXPECT_EQ(B.Width(), 10);
  B.SetDPI(144, 0);
  EXPECT_EQ(B.DPI, 144);
  EXPECT_EQ(B.Width(), 15);
  EXPECT_EQ(B.Height(), 30);
}

TEST(Resolution, AScaleTooLargeForMemoryChangesNothing) {
  TDIBmp B(32, 8, 32, true);
  B.CVCount = -8;
  // The resolution, the size and CVCount belong together, so none of them may be updated before
  // the large image has been made.
  EXPECT_THROW(B.SetDPI(96 * 100000, 0), EOutOfResources);
  EXPECT_EQ(std::tuple(B.DPI, B.Width(), B.Height(), B.CVCount), std::tuple(96, 32, 8, -8));
  // A size of this order cannot be converted to int with a defined result, so the limit has to be
  // checked while the value is still a double.
  EXPECT_THROW(B.Rescale(0, 1e300, 1e300), EOutOfResources);
  EXPECT_EQ(std::tuple(B.Width(), B.CVCount), std::tuple(32, -8));
}

TEST(Strips, DrawAreaBlendsOnlyInAlphaBlendMode) {
  // Red at half alpha over blue: BlendTo into 32 bits, the platform's blend (per-pixel alpha) into 24.
  struct TRow {
    TDIBmpDrawMode Mode;
    int DestBits;
    uint32_t After;
  };
  // Blending keeps (255 + 1) * 127 / 256 = 127 of the blue under the half-covering red and brings
  // alpha back to 255. A normal draw copies the pixel as stored, half alpha included, or without
  // it at 24 bits.
  const TRow Rows[] = {{dmNormal, 32, 0x80800000u},
                       {dmAlphaBlend, 32, 0xFF80007Fu},
                       {dmNormal, 24, 0x800000u},
                       {dmAlphaBlend, 24, 0x80007Fu}};
  for (const TRow& Row : Rows) {
    TDIBmp Glyph(1, 1, 32, true);
    Put(Glyph, 0, 0, 0x80800000u);
    Glyph.DrawMode = Row.Mode;
    TDIB Dest(2, 1, Row.DestBits, true);
    Put(Dest, 1, 0, Row.DestBits == 32 ? 0xFF0000FFu : 0x0000FFu);
    Glyph.DrawArea(&Dest, 1, 0, Glyph.BoundsRect());
    EXPECT_EQ(At(Dest, 1, 0), Row.After) << Row.Mode << " into " << Row.DestBits;
    EXPECT_EQ(At(Dest, 0, 0), 0u);
  }
}

// --- margins ---

TEST(Margins, GrowAndCropAroundThePicture) {
  struct TRow {
    TRect Margins;
    int Mode;
    std::vector<const char*> Rows;  // a b c d the picture, x the colour, . unchanged zero
  };
  // The rectangle holds the amounts for left, top, right and bottom, and a negative amount cuts
  // that side off. Mode 0 fills new margins with the colour, mode 1 repeats the nearest edge
  // pixel.
  const TRow Rows[] = {
      {{-2, 0, 0, 0}, 0, {"cd"}},
      {{1, 1, 0, 0}, 0, {"xxxxx", "xabcd"}},
      {{1, 1, 1, 1}, 1, {"aabcdd", "aabcdd", "aabcdd"}},
      {{0, 0, -1, 0}, 0, {"abc"}},
  };
  for (const TRow& Row : Rows) {
    TDIB B(4, 1, 32, true);
    // The pixels are the character codes themselves, so the letters in the table can be compared
    // with them directly.
    for (int X = 0; X < 4; ++X) Put(B, X, 0, 'a' + X);
    B.AddMargins(Row.Margins, Row.Mode, 'x');
    ASSERT_EQ(B.Height(), static_cast<int>(Row.Rows.size()));
    ASSERT_EQ(B.Width(), static_cast<int>(std::strlen(Row.Rows[0])));
    for (int Y = 0; Y < B.Height(); ++Y)
      for (int X = 0; X < B.Width(); ++X)
        EXPECT_EQ(At(B, X, Y), static_cast<uint32_t>(Row.Rows[Y][X])) << X << "," << Y;
  }
}

TEST(Margins, TrimRemovesClearEdgesAndCountsThem) {
  TDIB B(6, 5, 32, true);
  // Both pixels have zero alpha and still count as content, so trimming looks at the whole pixel.
  // They span columns 2 to 3 and rows 1 to 3, which leaves a 2 by 3 picture.
  Put(B, 2, 1, 5);
  Put(B, 3, 3, 6);
  B.Trim();
  EXPECT_EQ(B.Width(), 2);
  EXPECT_EQ(B.Height(), 3);
  EXPECT_EQ(std::tuple(B.TrimLeft, B.TrimTop), std::tuple(2, 1));
  EXPECT_EQ(At(B, 0, 0), 5u);
  EXPECT_EQ(At(B, 1, 2), 6u);
  TDIB Clear(7, 4, 32, true);
  Clear.Trim();
  EXPECT_TRUE(Clear.Empty());
  // With nothing to keep, the full width and height are reported as trimmed.
  EXPECT_EQ(std::tuple(Clear.TrimLeft, Clear.TrimTop), std::tuple(7, 4));
}

// --- scratch pool ---

TEST(Scratch, PoolHandsOutFreeBitmaps) {
  // Clears out bitmaps that earlier tests may have left; one of them could be handed out here and
  // upset the comparisons of pointers.
  EmptyScratchPool();
  TDIB* A = AcquireScratch(30, 20, true);
  TDIB* B = AcquireScratch(10, 10, true);
  EXPECT_NE(A, B);
  EXPECT_EQ(A->GetClipRect(), (TRect{0, 0, 30, 20}));
  ReleaseScratch(B);
  // A is still in use, so the request is served by the bitmap just released, although that one is
  // larger than asked for.
  EXPECT_EQ(AcquireScratch(5, 5, true), B);
  ReleaseScratch(B);
  ReleaseScratch(A);
  ReleaseScratch(nullptr);
  // Device bitmaps keep their pixels and serve smaller requests unchanged.
  TDIB* D = AcquireScratch(40, 40, false);
  ReleaseScratch(D);
  TDIB* Again = AcquireScratch(8, 0, false);
  EXPECT_EQ(Again, D);
  // The bitmap keeps its 40 columns for a request of 8, so the usable size is in the clip and not
  // in Width. A height of 0 is raised to 1.
  EXPECT_EQ(Again->Width(), 40);
  EXPECT_EQ(Again->GetClipRect(), (TRect{0, 0, 8, 1}));
  EXPECT_FALSE(Again->MemoryOnly());
  // A device request never takes a memory-only bitmap; a memory-only one takes either.
  TDIB* Device2 = AcquireScratch(4, 4, false);
  EXPECT_FALSE(Device2->MemoryOnly());
  // Everything acquired is released before the pool is emptied at the end.
  ReleaseScratch(Device2);
  ReleaseScratch(Again);
  EmptyScratchPool();
}

// --- assignment ---

TEST(Assign, SharesImagesAndCopiesOnCanvasWrites) {
  TDIB A(2, 2, 32, false);
  Put(A, 0, 0, 0xFF000000u);
  A.DPI = 120;
  TDIB B;
  TChangeCounter Counter;
  B.OnChange = TNotifyEvent::Bind<&TChangeCounter::Changed>(&Counter);
  B.Assign(&A);
  EXPECT_EQ(B.Image, A.Image);
  EXPECT_EQ(B.DPI, 120);
  // Assigning copies no pixels; both bitmaps count as owners of one image.
  EXPECT_EQ(A.Image->RefCount(), 2);
  EXPECT_EQ(Counter.Count, 1);
  // Asking for a canvas must separate the images first, since drawing through it would otherwise
  // change A as well.
  TCanvas* Canvas = B.Canvas();
  EXPECT_NE(B.Image, A.Image);
  Canvas->Brush()->SetColor(clWhite);
  Canvas->FillRect(TRect{0, 0, 2, 2});
  EXPECT_EQ(At(A, 0, 0), 0xFF000000u);
  // Alpha is masked out because GDI drawing does not maintain it.
  EXPECT_EQ(At(B, 0, 0) & 0xFFFFFFu, 0xFFFFFFu);
  B.Assign(nullptr);
  EXPECT_TRUE(B.Empty());
  // One count for each of the two assignments; asking for the canvas and drawing on it add none.
  EXPECT_EQ(Counter.Count, 2);
}

TEST(Assign, StripsCopyTheirCountAndMode) {
  TDIBmp A(8, 2, 32, true);
  A.CVCount = -4;
  A.DrawMode = dmAlphaBlend;
  TDIBmp B;
  B.Assign(&A);
  EXPECT_EQ(B.CVCount, -4);
  EXPECT_EQ(B.DrawMode, dmAlphaBlend);
  EXPECT_EQ(B.FrameCount(), 2);
}

TEST(Assign, PicturesGiveTheirGraphic) {
  TDIB Source(3, 2, 32, true);
  Put(Source, 2, 1, 0xFF445566u);
  TPicture Picture;
  Picture.SetGraphic(&Source);
  TDIB B;
  B.Assign(&Picture);
  EXPECT_EQ(B.Width(), 3);
  EXPECT_EQ(At(B, 2, 1), 0xFF445566u);
}

// --- canvas and device output ---

TEST(Canvas, NeedsThirtyTwoBitsAndTurnsMemoryIntoADevice) {
  TDIB B(2, 2, 32, true);
  // Set while the bitmap is still memory-only, so the later check shows that the pixels move over
  // to the device image.
  Put(B, 1, 1, 0xFF123456u);
  ASSERT_NE(B.Canvas(), nullptr);
  EXPECT_FALSE(B.MemoryOnly());
  EXPECT_EQ(B.Handle(), B.Image->DC);
  EXPECT_EQ(At(B, 1, 1), 0xFF123456u);
  TDIB C(2, 2, 24, true);
  EXPECT_THROW(C.Canvas(), EInvalidOperation);
}

// A 32-bit device target to read output back from.
struct TTarget {
  // Created with false for memory-only, because a device context to draw into is needed. At 32
  // bits the result can be read with At.
  TDIB Bitmap{6, 4, 32, false};
  sys::HDC DC() { return Bitmap.Handle(); }
};

TEST(DeviceOutput, DrawToDCCopiesFromMemoryAndDevices) {
  for (bool MemoryOnly : {true, false})
    for (int BitCount : {32, 24, 8}) {
      TDIB B(3, 2, BitCount, MemoryOnly);
      B.FillRect(B.BoundsRect(), 0xFF0000FFu, 256);
      if (BitCount == 8) B.Image->Bits[B.Stride + 1] = 0xE0;  // red, pixel (1, 1)
      if (BitCount != 8) Put(B, 1, 1, 0xFFFF0000u);
      TTarget T;
      // The source rectangle starts at (1, 1), so the red pixel lands on (2, 1). The checks of (1,
      // 1) and (2, 2) show that nothing is written to the left of the target area or below it.
      B.DrawToDC(T.DC(), 2, 1, TRect{1, 1, 3, 2});
      EXPECT_EQ(At(T.Bitmap, 2, 1) & 0xFFFFFFu, 0xFF0000u) << BitCount << " memory " << MemoryOnly;
      EXPECT_EQ(At(T.Bitmap, 1, 1), 0u);
      EXPECT_EQ(At(T.Bitmap, 2, 2), 0u);
    }
}

TEST(DeviceOutput, AlphaBlendToDCUsesPerPixelAlphaOnlyForPositiveOpacity) {
  struct TRow {
    int Opacity;
    uint32_t After;
  };
  // 50 % grey at half alpha over white: per-pixel alpha gives white, constant alpha alone mixes.
  const TRow Rows[] = {{255, 0xFFFFFFu}, {0, 0xFFFFFFu}, {-255, 0x808080u}, {-128, 0xBFBFBFu}};
  for (const TRow& Row : Rows) {
    TDIB B(1, 1, 32, true);
    Put(B, 0, 0, 0x80808080u);
    TTarget T;
    T.Bitmap.FillRect(T.Bitmap.BoundsRect(), 0xFFFFFFFFu, 256);
    B.AlphaBlendToDC(T.DC(), 0, 0, Row.Opacity, B.BoundsRect());
    EXPECT_EQ(At(T.Bitmap, 0, 0) & 0xFFFFFFu, Row.After) << Row.Opacity;
  }
}

TEST(DeviceOutput, DrawStretchesTheWholeBitmap) {
  for (bool MemoryOnly : {true, false}) {
    TDIB B(2, 1, 32, MemoryOnly);
    Put(B, 0, 0, 0xFF0000FFu);
    Put(B, 1, 0, 0xFF00FF00u);
    TDIB Target(4, 2, 32, false);
    Target.Canvas()->Draw(0, 0, &B);
    // Row 1 shows the two pixels stretched to two columns each, row 0 the same picture at its own
    // size.
    Target.Canvas()->StretchDraw(TRect{0, 1, 4, 2}, &B);
    EXPECT_EQ(At(Target, 1, 0) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(At(Target, 1, 1) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(At(Target, 2, 1) & 0xFFFFFFu, 0x00FF00u);
  }
}

TEST(Palettes, ImagesWithTheSameTableShareAnEntry) {
  TDIB A(2, 2, 8, true), B(2, 2, 8, true), C(2, 2, 8, true);
  // The one differing entry is set before the bitmaps are drawn, so C must end up with a palette
  // of its own while A and B share theirs.
  C.ColorTable[3] = {1, 2, 3, 0};
  TDIB Target(2, 2, 32, false);
  for (TDIB* Bitmap : {&A, &B, &C}) Target.Canvas()->Draw(0, 0, Bitmap);
  EXPECT_NE(A.Image->Palette, nullptr);
  EXPECT_EQ(A.Image->Palette, B.Image->Palette);
  EXPECT_NE(A.Image->Palette, C.Image->Palette);
}

// A 2 x 1 RLE8 file: a run of two pixels of colour 1, then the end of the picture.
void WriteRle8(TStream& Stream) {
  // File header, info header, two colour entries and the run data come to 66 bytes, with the pixel
  // data at offset 62.
  std::vector<uint8_t> File(14 + 40 + 8 + 4, 0);
  // Several header fields lie at offsets that are not multiples of 4, hence memcpy in place of a
  // write through a pointer.
  auto Put32 = [&](size_t At, uint32_t V) { std::memcpy(&File[At], &V, 4); };
  File[0] = 'B';
  File[1] = 'M';
  Put32(2, static_cast<uint32_t>(File.size()));
  Put32(10, 14 + 40 + 8);
  Put32(14, 40);
  Put32(18, 2);
  Put32(22, 1);
  File[26] = 1;
  File[28] = 8;
  Put32(30, 1);  // BI_RLE8
  Put32(34, 4);
  Put32(46, 2);
  Put32(58, 0x102030u);  // colour 1
  const uint8_t Rle[4] = {2, 1, 0, 1};
  std::memcpy(&File[62], Rle, 4);
  Stream.WriteBuffer(File.data(), static_cast<int32_t>(File.size()));
  // Goes back to the start, as the loader reads from the current position, which the write has
  // left at the end.
  Stream.Seek(0, soFromBeginning);
}

TEST(Compressed, ImagesAreDecodedBeforeTheirPixelsAreUsed) {
  const std::vector<std::function<uint32_t(TDIB&)>> Uses = {
      [](TDIB& B) {
        TDIB Dest(2, 1, 32, true);
        B.DrawTo(&Dest, 0, 0, B.BoundsRect());
        return At(Dest, 1, 0);
      },
      [](TDIB& B) {
        const TDIB Copy(B, true);
        TDIB Dest(2, 1, 32, true);
        Copy.DrawTo(&Dest, 0, 0, Copy.BoundsRect());
        return At(Dest, 1, 0);
      },
      [](TDIB& B) {
        B.SetBitCount(32);
        return At(B, 1, 0);
      },
  };
  for (const auto& Use : Uses) {
    // A use may decode the image in place, so each one gets a freshly loaded bitmap. The check of
    // Compressed makes sure that loading has not already decoded it.
    TMemoryStream Stream;
    WriteRle8(Stream);
    TDIB B;
    B.LoadFromStream(&Stream);
    ASSERT_TRUE(B.Image->Compressed);
    EXPECT_EQ(Use(B), 0xFF102030u);
  }
}

// --- glyph lists ---

TEST(DIBmpList, DefaultsFollowTheGlyph) {
  InitBmpLists();
  TDIBmpList List(nullptr);
  TDIBmp Strip(60, 12, 32, true);
  Strip.CVCount = 3;
  List.SetGlyph(&Strip);
  // 60 pixels in 3 frames make 20. After SetDPI from 96 to 192 the strip is 120 wide and a frame
  // 40.
  EXPECT_EQ(List.DefaultWidth(), 20);
  EXPECT_EQ(List.DefaultHeight(), 12);
  EXPECT_EQ(List.Glyph()->CVCount, 3);
  // The list holds a glyph of its own, so scaling it below leaves Strip as it is.
  EXPECT_NE(List.Glyph(), &Strip);
  List.SetDPI(192, 0);
  EXPECT_EQ(List.Glyph()->Width(), 120);
  EXPECT_EQ(List.DefaultWidth(), 40);
  List.Glyph()->MakeEmpty();
  EXPECT_EQ(List.DefaultWidth(), 0);
}

TEST(DIBmpList, StreamsItsGlyphAndDefaults) {
  InitBmpLists();
  TDIBmpList List(nullptr);
  List.SetName(u"Glyphs");
  TDIBmp Strip(8, 2, 32, true);
  Strip.CVCount = -4;
  // Colours just the second frame, so the pixel read back at (5, 1) also proves that the picture
  // was not shifted.
  Strip.FillRect(TRect{4, 0, 8, 2}, 0xFF00FF00u, 256);
  List.SetGlyph(&Strip);
  // 5 differs from the strip's height of 2, so the value read back must come from the stored
  // property and not from the glyph.
  List.SetDefaultHeight(5);
  const std::u16string Text = WriteComponent(&List);
  EXPECT_NE(Text.find(u"Glyph.DIB = {"), std::u16string::npos);
  EXPECT_NE(Text.find(u"DefaultWidth = 4\n"), std::u16string::npos);
  TDIBmpList Copy(nullptr);
  ReadComponent(Text, &Copy, u"Glyphs");
  EXPECT_EQ(Copy.Glyph()->CVCount, -4);
  EXPECT_EQ(At(*Copy.Glyph(), 5, 1), 0xFF00FF00u);
  EXPECT_EQ(std::tuple(Copy.DefaultWidth(), Copy.DefaultHeight()), std::tuple(4, 5));
}

// --- without the kernel library ---

TEST(MissingKernels, OperationsOnThemDoNothing) {
  // The table is shared by the whole program and must be put back at the end. The checks in the
  // loop use EXPECT, which does not return from the test, so the restoring line is reached after a
  // failed check too.
  const TIppKernels Saved = Ipp;
  ClearIppKernels();
  const std::vector<std::pair<const char*, std::function<void(TDIB&, TDIB&)>>> Ops = {
      {"opaque fill", [](TDIB& A, TDIB&) { A.FillRect(A.BoundsRect(), 0xFFFFFFFFu, 256); }},
      {"add",
       [](TDIB& A, TDIB&) {
         A.SetPixelMode(pmAdd);
         A.FillRect(A.BoundsRect(), 0xFFFFFFFFu, 256);
       }},
      {"copy", [](TDIB& A, TDIB& B) { B.DrawTo(&A, 0, 0, B.BoundsRect()); }},
      {"cross-fade", [](TDIB& A, TDIB& B) { B.CrossFadeTo(&A, 0, 0, B.BoundsRect(), 128); }},
      {"composite",
       [](TDIB& A, TDIB& B) {
         B.Composite(&B, {0, 0}, &A, {0, 0}, B.BoundsRect(), 0, 255, 255);
       }},
      {"border",
       [](TDIB& A, TDIB& B) {
         // A 2 by 2 area with a border of 1 on each side makes exactly the 4 by 4 of A, so the
         // call is not turned down for lack of room.
         B.CopyWithBorder(&A, 0, 0, true, TRect{1, 1, 1, 1}, TRect{0, 0, 2, 2});
       }},
      {"opaque alpha", [](TDIB& A, TDIB&) { A.SetAlphaOpaque(A.BoundsRect()); }},
      {"premultiply", [](TDIB& A, TDIB&) { A.Premultiply(A.BoundsRect()); }},
      {"blur", [](TDIB& A, TDIB&) { A.BoxBlur(A.BoundsRect(), 3, 3, 1, 1); }},
      {"resample", [](TDIB& A, TDIB& B) { A.Resample(&B, B.BoundsRect(), A.BoundsRect(), 16, 1, 1, 0, 0); }},
  };
  for (const auto& [Name, Op] : Ops) {
    // Fresh bitmaps for each operation, because some change more than pixels, such as the mode set
    // for adding. B is filled with 0x80, so a copy or blend that still worked would show in A.
    TDIB A(4, 4, 32, true), B(4, 4, 32, true);
    std::memset(B.Image->Bits, 0x80, static_cast<size_t>(B.Image->Size));
    Put(A, 1, 1, 0x01020304u);
    Op(A, B);
    EXPECT_EQ(At(A, 1, 1), 0x01020304u) << Name;
    EXPECT_EQ(At(A, 0, 0), 0u) << Name;
  }
  Ipp = Saved;
}

}  // namespace
