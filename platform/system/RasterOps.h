#pragma once
// Raster operations over a planned transfer, shared by the blits and the DIB-to-device copies. A
// raster operation is taken by its truth table (bits 16..23 of the code). Internal.
#include "PixelTransfer.h"

namespace sys::detail {

bool RopUsesPattern(DWORD Rop);
bool RopUsesSource(DWORD Rop);
// Runs Rop over the transfer; false for an operation that needs a pattern.
bool RunRasterOp(const DeviceContext& DC, const Transfer& T, DWORD Rop);

// Puts left <= right and top <= bottom, flipping the mirror flags for each swap: a negative extent
// covers the pixels from its origin back, the origin included, as on the home platform.
RECT Normalised(RECT R, bool& MirrorX, bool& MirrorY);

}  // namespace sys::detail
