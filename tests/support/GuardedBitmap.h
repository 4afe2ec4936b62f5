#pragma once
// A bitmap over the middle of a larger buffer of guard bytes, for any bit count: drawing that strays
// outside the bitmap's rows, by a few columns or a row, changes a guard even where the memory beyond
// would still belong to the buffer. The bitmap does not own the memory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "DIBmp.h"

namespace testing_support {

class TGuardedBitmap {
 public:
  static constexpr int Guard = 8;  // rows above and below; pixels (bytes below 8 bits) left and right
  static constexpr uint8_t GuardByte = 0xA5;

  // Width and Height at least 1; the pixels start out zero.
  TGuardedBitmap(int Width, int Height, int BitCount)
      : FRowBytes(static_cast<int>((int64_t{Width} * BitCount + 31) / 32 * 4)),
        FGuardBytes(Guard * std::max(BitCount / 8, 1)),
        FStride(FRowBytes + 2 * FGuardBytes),
        FHeight(Height),
        FMemory(static_cast<size_t>(FStride) * (Height + 2 * Guard), GuardByte) {
    for (int Y = 0; Y < Height; ++Y) std::fill_n(FMemory.data() + RowAt(Y), FRowBytes, uint8_t{0});
    FBitmap = TDIB::CreateOnBuffer(FMemory.data() + RowAt(0), Width, Height, FStride, BitCount);
  }

  TDIB& Bitmap() { return *FBitmap; }

  bool GuardsIntact() const {
    for (size_t I = 0; I < FMemory.size(); ++I) {
      const auto Offset = static_cast<int64_t>(I);
      const int64_t Y = Offset / FStride - Guard, X = Offset % FStride - FGuardBytes;
      const bool Inside = Y >= 0 && Y < FHeight && X >= 0 && X < FRowBytes;
      if (!Inside && FMemory[I] != GuardByte) return false;
    }
    return true;
  }

  // The bytes of every row, the row's padding included.
  std::vector<uint8_t> Pixels() const {
    std::vector<uint8_t> Out;
    for (int Y = 0; Y < FHeight; ++Y) {
      const auto First = FMemory.begin() + RowAt(Y);
      Out.insert(Out.end(), First, First + FRowBytes);
    }
    return Out;
  }

 private:
  ptrdiff_t RowAt(int Y) const { return static_cast<ptrdiff_t>(Y + Guard) * FStride + FGuardBytes; }

  int FRowBytes, FGuardBytes, FStride, FHeight;
  std::vector<uint8_t> FMemory;
  std::unique_ptr<TDIB> FBitmap;
};

}  // namespace testing_support
