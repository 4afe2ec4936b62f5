#pragma once
// Fills and blends with alpha for TDIB (FillRect, FrameRect, BevelFrame, FramedFill, BlendTo, declared in
// DIBmp.h), and the pixel routines under them.
//
// The routines work on four 8-bit channels widened to 16-bit lanes, two pixels per SSE2 step, and a lone
// last pixel by itself. Weights run 0..256; every result is exact integer arithmetic:
//   lerp:  d := (s * W + d * (256 - W)) >> 8               (fills with alpha, straight cross-fades)
//   over:  d := min(255, s + ((d + 1) * (255 - s.alpha)) >> 8)   (premultiplied source-over)
#include <cstdint>

#include "DIBmp.h"

// Calls an IPP kernel of the table when the library supplied it; a missing kernel does nothing.
template <typename TKernel, typename... TArgs>
void IppCall(TKernel Kernel, TArgs... Args) {
  if (Kernel) Kernel(Args...);
}

// Decodes a compressed (RLE) image before its pixels are read or written; the picture stays the same, so
// this is done for const bitmaps too.
inline void UsePixels(const TDIB& Bitmap) {
  if (Bitmap.Image->Compressed) const_cast<TDIB&>(Bitmap).DecodeCompressed();
}

// The bitmap's pixels in origin-relative coordinates.
TRect PixelArea(const TDIB& Bitmap);

// Rect limited by the bitmap's ClipRect and by its pixels, origin-relative.
TRect DrawableArea(const TDIB& Bitmap, const TRect& Rect);

// Shrinks a copy of SrcRect of Source to (X, Y) of Dest so that it lands inside Dest's drawable area and
// reads only Source's pixels; X and Y move with it. False when nothing is left.
bool ClipCopyArea(const TDIB& Source, const TDIB& Dest, int& X, int& Y, TRect& SrcRect);

// Width x Height 32-bit pixels from Dest, rows Stride bytes apart, lerped towards Color with weight
// Weight (0..256). Bytes where KeepMask is set keep their value (a one-channel write keeps three).
void LerpFill32(uint8_t* Dest, int Stride, int Width, int Height, uint32_t Color, int Weight, uint32_t KeepMask);

// Source pixels lerped into Dest with weight Weight (0..256), all four channels.
void LerpCopy32(const uint8_t* Src, int SrcStride, uint8_t* Dest, int DestStride, int Width, int Height, int Weight);

// Premultiplied source-over; with Opacity below 256 every source channel is first (s * Opacity) >> 8.
void BlendOver32(const uint8_t* Src, int SrcStride, uint8_t* Dest, int DestStride, int Width, int Height, int Opacity);
