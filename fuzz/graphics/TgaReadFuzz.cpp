// TGA files into a bitmap.
#include "BitmapFuzzing.h"

using namespace bitmap_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (!Small(Get16(Data, Size, 12), Get16(Data, Size, 14))) return 0;
  return Run(Data, Size, &TDIB::LoadTgaFromStream);
}
