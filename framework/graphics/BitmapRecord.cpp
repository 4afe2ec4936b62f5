/*
 * Works out how many bytes a DIB's pixels take and allocates them zero-filled, throwing when the
 * size is out of range or memory runs out.
 */
#include "BitmapRecord.h"

#include <cstdlib>
#include <limits>

#include "SysUtils.h"

// Rows are padded to whole 32-bit words: 3 pixels at 24 bits are 72 bits, and 103 / 32 * 4 gives
// 12 bytes.
int64_t StrideOf(int64_t Width, int BitCount) { return (Width * BitCount + 31) / 32 * 4; }

int32_t PixelBytes(int64_t Width, int64_t Height, int BitCount) {
  constexpr int64_t Limit = std::numeric_limits<int32_t>::max();
  // Width is limited first so that the products below cannot overflow 64 bits.
  if (Width <= 0 || Height <= 0 || Width > Limit || Height > Limit) InvalidDIB();
  const int64_t Stride = StrideOf(Width, BitCount);
  if (Stride > Limit || Stride * Height > Limit) InvalidDIB();
  const int64_t Size = Stride * Height;
  return static_cast<int32_t>(Size);
}

TPixelMemory::TPixelMemory(int64_t Size) {
  // A size of zero or less allocates nothing and does not throw.
  if (Size <= 0) return;
  const bool Fits = static_cast<uint64_t>(Size) <= std::numeric_limits<size_t>::max();
  FData.reset(Fits ? static_cast<uint8_t*>(std::calloc(static_cast<size_t>(Size), 1)) : nullptr);
  if (!FData) throw EOutOfResources(u"DIB cannot be made");
  FSize = static_cast<size_t>(Size);
}

// Memory from calloc must go back through free, not delete.
void TPixelMemory::TFree::operator()(uint8_t* P) const { std::free(P); }

bool IsValidBitCount(int BitCount) {
  return BitCount == 1 || BitCount == 4 || BitCount == 8 || BitCount == 16 || BitCount == 24 || BitCount == 32;
}

void InvalidDIB() { throw EInvalidGraphic(u"DIB is invalid"); }
