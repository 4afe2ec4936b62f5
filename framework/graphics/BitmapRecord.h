#pragma once
// A picture decoded from a file, before it becomes a bitmap's image, and the size checks every decoder
// shares. Decoders fill a record completely (or raise) before the bitmap is touched, so a bad file never
// costs the bitmap its previous image.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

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

// Zero-filled pixel memory. It comes from calloc, whose fresh pages cost nothing until they are written,
// so a small file that rightly claims a large picture costs no time before its pixels are used.
class TPixelMemory {
 public:
  TPixelMemory() = default;
  // Raises EOutOfResources "DIB cannot be made" when the memory cannot be had.
  explicit TPixelMemory(int64_t Size);
  TPixelMemory(TPixelMemory&& Other) noexcept : FData(std::move(Other.FData)), FSize(std::exchange(Other.FSize, 0)) {}
  TPixelMemory& operator=(TPixelMemory&& Other) noexcept {
    FData = std::move(Other.FData);
    FSize = std::exchange(Other.FSize, 0);
    return *this;
  }
  uint8_t* data() const { return FData.get(); }
  size_t size() const { return FSize; }
  // Counts only the first NewSize bytes from now on; the memory stays.
  void Shrink(size_t NewSize) { FSize = NewSize < FSize ? NewSize : FSize; }

 private:
  struct TFree {
    void operator()(uint8_t* P) const;
  };
  std::unique_ptr<uint8_t, TFree> FData;
  size_t FSize = 0;
};

struct TBitmapRecord {
  TBitmapLayout Layout;
  TPixelMemory Pixels;  // plain rows: top row first, StrideOf(Width, BitCount) bytes each
};

constexpr uint32_t BI_RLE8 = 1, BI_RLE4 = 2;

// ((Width * BitCount + 31) / 32) * 4.
int64_t StrideOf(int64_t Width, int BitCount);
// Bytes of plain rows of that size; raises "DIB is invalid" unless both sides are positive and the total
// fits a 32-bit image size.
int32_t PixelBytes(int64_t Width, int64_t Height, int BitCount);
// 1, 4, 8, 16, 24 or 32.
bool IsValidBitCount(int BitCount);
// Raises EInvalidGraphic "DIB is invalid".
[[noreturn]] void InvalidDIB();
