#include "BitmapRecord.h"

#include <limits>
#include <new>

#include "SysUtils.h"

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

std::vector<uint8_t> MakePixels(int64_t Size) {
  try {
    return std::vector<uint8_t>(static_cast<size_t>(Size));
  } catch (const std::bad_alloc&) {
    throw EOutOfResources(u"DIB cannot be made");
  } catch (const std::length_error&) {
    throw EOutOfResources(u"DIB cannot be made");
  }
}

bool IsValidBitCount(int BitCount) {
  return BitCount == 1 || BitCount == 4 || BitCount == 8 || BitCount == 16 || BitCount == 24 || BitCount == 32;
}

void InvalidDIB() { throw EInvalidGraphic(u"DIB is invalid"); }
