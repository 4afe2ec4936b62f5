// BMP streams (file header, core or info header, masks, colours, plain or RLE pixels) into a bitmap.
#include "BitmapFuzzing.h"

using namespace bitmap_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const bool Core = Get32(Data, Size, 14) == 12;
  const uint64_t Width = Core ? Get16(Data, Size, 18) : Get32(Data, Size, 18);
  const uint64_t Height = Core ? Get16(Data, Size, 20) : Get32(Data, Size, 22);
  const auto Rows = static_cast<uint64_t>(std::abs(static_cast<int64_t>(static_cast<int32_t>(Height))));
  if (!Small(Width, Rows)) return 0;
  return Run(Data, Size, &TDIB::LoadFromStream);
}
