#pragma once
// A picture decoded from a file, before it becomes a bitmap's image, and the size checks every decoder
// shares. Decoders fill a record completely (or raise) before the bitmap is touched, so a bad file never
// costs the bitmap its previous image.
#include <cstdint>
#include <vector>

#include "Gdi.h"

struct TBitmapLayout {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BitCount = 0;
  uint32_t Compression = 0;  // 0 plain rows; 1 RLE 8 and 2 RLE 4: the pixels are the encoded data
  uint32_t Masks[3] = {};    // red, green, blue of 16 and 32 bits; all 0 for the default format
  int32_t ColorCount = 0;    // colour table entries in use
  sys::RGBQUAD Colors[256] = {};
  int32_t PixelsPerUnit = 0;  // horizontal resolution the file gives, 0 for none
};

struct TBitmapRecord {
  TBitmapLayout Layout;
  std::vector<uint8_t> Pixels;  // plain rows: top row first, StrideOf(Width, BitCount) bytes each
};

constexpr uint32_t BI_RLE8 = 1, BI_RLE4 = 2;

// ((Width * BitCount + 31) / 32) * 4.
int64_t StrideOf(int64_t Width, int BitCount);
// Bytes of plain rows of that size; raises "DIB is invalid" unless both sides are positive and the total
// fits a 32-bit image size.
int32_t PixelBytes(int64_t Width, int64_t Height, int BitCount);
// Zero-filled pixel memory; raises EOutOfResources "DIB cannot be made" when there is none to be had.
std::vector<uint8_t> MakePixels(int64_t Size);
// 1, 4, 8, 16, 24 or 32.
bool IsValidBitCount(int BitCount);
// Raises EInvalidGraphic "DIB is invalid".
[[noreturn]] void InvalidDIB();
