#pragma once
// Regions: sets of pixels kept as rectangles in y-x banded order, the shape of update areas, clips
// and window outlines.
//
// A region handle is freed with DeleteObject. Every function below fails (ERROR, null or FALSE)
// for a handle that is not a live region, and never crashes. Rectangles are right and bottom
// exclusive; a rectangle with no area makes an empty region.
#include "GdiObjects.h"
#include "Geometry.h"

namespace sys {

// Complexity of a region, returned by most calls; ERROR means the call failed.
constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Modes of CombineRgn.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

constexpr DWORD RDH_RECTANGLES = 1;

// Header of a region's data; nCount rectangles follow it in banded order.
struct RGNDATAHEADER {
  DWORD dwSize;    // of the header: sizeof(RGNDATAHEADER)
  DWORD iType;     // RDH_RECTANGLES
  DWORD nCount;    // number of rectangles
  DWORD nRgnSize;  // bytes of the rectangles
  RECT rcBound;
};

struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};

// Affine transform: x' = x * eM11 + y * eM21 + eDx, y' = x * eM12 + y * eM22 + eDy.
struct XFORM {
  float eM11;
  float eM12;
  float eM21;
  float eM22;
  float eDx;
  float eDy;
};

// --- Making and setting -------------------------------------------------------------------------
// A new region of one rectangle (corners in any order). [any-thread]
SYS_EXPORT HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom);
SYS_EXPORT HRGN CreateRectRgnIndirect(const RECT* Rect);
// Makes Region the one rectangle. [any-thread]
SYS_EXPORT BOOL SetRectRgn(HRGN Region, int Left, int Top, int Right, int Bottom);
// A new region from data as GetRegionData writes it; the rectangles need not be banded. Transform may
// be null; only scaling and moving transforms are taken (rotation and shear give null). [any-thread]
SYS_EXPORT HRGN ExtCreateRegion(const XFORM* Transform, DWORD Count, const RGNDATA* Data);

// --- Algebra ------------------------------------------------------------------------------------
// Destination = Source1 op Source2 (Source2 is unused for RGN_COPY); Destination may be one of the
// sources. Returns the complexity of the result, ERROR for a bad handle or mode. [any-thread]
SYS_EXPORT int CombineRgn(HRGN Destination, HRGN Source1, HRGN Source2, int Mode);
SYS_EXPORT int OffsetRgn(HRGN Region, int Dx, int Dy);

// --- Queries ------------------------------------------------------------------------------------
// The bounding box (all zeros for an empty region); returns the complexity. [any-thread]
SYS_EXPORT int GetRgnBox(HRGN Region, RECT* Box);
SYS_EXPORT BOOL EqualRgn(HRGN A, HRGN B);
SYS_EXPORT BOOL PtInRegion(HRGN Region, int X, int Y);
// True when any pixel of Rect lies in the region.
SYS_EXPORT BOOL RectInRegion(HRGN Region, const RECT* Rect);
// Writes the header and the rectangles into Data when Size is large enough and returns the bytes
// written; with a null Data returns the bytes needed; 0 for a bad handle or a short buffer.
SYS_EXPORT DWORD GetRegionData(HRGN Region, DWORD Size, RGNDATA* Data);

}  // namespace sys
