#pragma once
// BMP run-length data (compression 1: 8-bit indices, 2: 4-bit indices) into plain rows.
//
// The data is a list of two-byte codes: a count above 0 and a value give a run; count 0 is an escape:
// 0 ends the row, 1 ends the picture, 2 moves right by the next byte and down by the byte after it, 3
// and more copy that many literal indices, padded to a 16-bit boundary. The first encoded row is the
// bottom row of the picture.
//
// The decoder is bounded: each code consumes input, and a run, literal or delta that would leave the
// row or the picture raises "DIB is invalid", so the work is linear in the input and the picture. Data
// that ends without the end code simply stops; pixels never reached stay 0.
#include <cstddef>
#include <cstdint>

#include "BitmapRecord.h"

// Decodes Size bytes of Data for Layout (Compression BI_RLE8 or BI_RLE4) into Pixels, plain rows top row
// first, which must hold PixelBytes of the layout and be zero. A null Pixels only checks the data.
void DecodeRle(const TBitmapLayout& Layout, const uint8_t* Data, size_t Size, uint8_t* Pixels);
