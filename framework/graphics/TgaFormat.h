#pragma once
// TGA reading: the 18-byte header gives the image type (byte 2), width and height (16-bit values at 12
// and 14) and bits per pixel (byte 16). Only type 2 (uncompressed true colour) has pixels: 2 bytes each
// for 15 or 16 bits, 3 for 24, 4 for 32, 1 for 8, rows directly after the header, the first file row
// the bottom row of the picture. Other types give a picture of the size with all pixels 0.
//
// 15 bits read as 16-bit 5-5-5. A short header, a bit count the bitmap cannot hold (or below 8 for type
// 2) and rows shorter than the header promises raise "DIB is invalid".
#include "BitmapRecord.h"

class TStream;

// A width or height of 0 gives a record of Width 0: the picture is empty.
TBitmapRecord ReadTga(TStream& Stream);
