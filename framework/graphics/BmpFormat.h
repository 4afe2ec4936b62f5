#pragma once
// BMP data: the 14-byte file header, the header block (12-byte core or 40-byte info header, masks,
// colour table) and the pixels.
//
// Reading checks everything a file could get wrong (header size, bit count and compression that do not
// fit, bad masks, sizes that overflow, pixel data shorter than the header promises, RLE data that leaves
// the picture) and raises EInvalidGraphic "DIB is invalid". A colour count above 256 reads 256 colours,
// the pixels following them.
#include <cstdint>

#include "BitmapRecord.h"

class TStream;

constexpr uint16_t BmpMagic = 0x4D42;  // "BM"
constexpr int32_t BmpFileHeaderSize = 14;

// Reads the file header: false when the stream has no byte left, "DIB is invalid" for a short header or
// another magic.
bool ReadBmpFileHeader(TStream& Stream);
// Reads a header block and its pixels. Plain rows come back top row first; RLE data comes back as read
// (Compression BI_RLE8 or BI_RLE4) once a trial decode has shown that it stays inside the picture.
TBitmapRecord ReadBmpData(TStream& Stream);

// The header block of Layout: 40 bytes, 12 more for masks, 4 per colour.
int32_t BmpHeaderBlockSize(const TBitmapLayout& Layout);
// File size 14 + header block + DataSize, pixels at 14 + header block.
void WriteBmpFileHeader(TStream& Stream, const TBitmapLayout& Layout, int32_t DataSize);
// The 40-byte info header for DataSize bytes of pixels, the masks (compression 3) when Layout has any,
// and the colour table. Plain rows are top row first (negative height), RLE data bottom row first as it
// is encoded.
void WriteBmpHeaderBlock(TStream& Stream, const TBitmapLayout& Layout, int32_t DataSize);
// The header block and DataSize bytes of Bits.
void WriteBmpData(TStream& Stream, const TBitmapLayout& Layout, const uint8_t* Bits, int32_t DataSize);
