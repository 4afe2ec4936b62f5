#pragma once
// The square-pixel resize written out from the kernels' definitions, one destination pixel and one
// source pixel at a time, in double precision: what the library's separable float version is checked
// against.
#include <cstdint>

#include "Ipp.h"

namespace reference {

// Destination x comes from source x' = (x - XShift) / XFactor, and likewise for y.
struct TResizeMapping {
  double XFactor, YFactor, XShift, YShift;
};

// Resizes SrcRoi of the image at Src into DstRoi of the image at Dst (both Channels bytes a pixel, rows
// Step bytes apart, rectangles inside their images) as ippiResizeSqrPixel_8u_CnR with that interpolation
// code and flags.
void Resize(const uint8_t* Src, int SrcStep, IppiRect SrcRoi, uint8_t* Dst, int DstStep, IppiRect DstRoi, int Channels,
            TResizeMapping M, int Interpolation);

}  // namespace reference
