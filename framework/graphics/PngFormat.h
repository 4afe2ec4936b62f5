#pragma once
// PNG through libpng.
//
// Reading: an 8-bit RGBA image (colour type 6) comes back as 32 bits, B, G, R, A, not premultiplied;
// every other image comes back as 24 bits with its transparency removed (palettes and grey expanded, 16
// bits scaled to 8, alpha dropped). The record's PixelsPerUnit is the horizontal pHYs value, whatever
// its unit.
//
// Writing: colour type 2, 8 bits per channel, from 24- or 32-bit rows (alpha dropped).
//
// Errors of libpng (and a stream that ends early) raise EPngError with libpng's message.
#include <cstdint>

#include "BitmapRecord.h"
#include "SysUtils.h"

class TStream;

class EPngError : public EInvalidGraphic {
 public:
  using EInvalidGraphic::EInvalidGraphic;
};

TBitmapRecord ReadPng(TStream& Stream);

struct TPngWriteJob {
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t BitCount = 24;  // 24 or 32
  int32_t Stride = 0;
  const uint8_t* Bits = nullptr;  // top row first
  int32_t PixelsPerMetre = 0;
  bool Uncompressed = false;  // compression level 0
};

void WritePng(TStream& Stream, const TPngWriteJob& Job);
