#pragma once
// What a device context draws into: a block of 32-bit pixels (a DIB section, or a top-level window's
// backing store) with the device origin and the system clip in it. The window code makes targets for
// window and paint contexts; the drawing code makes them for memory contexts. Internal.
#include <functional>

#include "GdiObjects.h"
#include "Geometry.h"

namespace sys::detail {

// Top row first; Stride in bytes. Pixels are B, G, R, A bytes in memory.
struct Surface {
  uint32_t* Bits = nullptr;
  int32_t Width = 0;
  int32_t Height = 0;
  int32_t Stride = 0;
};

struct DCTarget {
  Surface Pixels;
  POINT Origin = {0, 0};        // where device point (0, 0) lies in the surface
  HRGN SystemRegion = nullptr;  // in device coordinates, owned by the context; null: the whole surface
  HWND Window = nullptr;        // the window of a window or paint context
  // Called after every drawing call with the surface rectangle it may have changed.
  std::function<void(const RECT& SurfaceRect)> Drawn;
};

// A device context over Target; freed by ReleaseDC (window contexts) or EndPaint. [ui-thread]
HDC CreateTargetDC(DCTarget Target);
// Frees a context made by CreateTargetDC; false for any other handle.
bool DestroyTargetDC(HDC DC);

}  // namespace sys::detail
