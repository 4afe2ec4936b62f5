/*
 * Implements the region calls on top of the banded rectangle lists. Calls that make or set a
 * region put the corners in order and leave the banding to the shared helpers, while CombineRgn
 * and OffsetRgn work on lists that are banded already. Functions that look a region up here hold
 * GdiLock() until they are done with it, since FindRegion returns a plain pointer into the live
 * object. The queries rely on the band order to stop early and on the canonical form to compare.
 */
#include "Regions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "Modules.h"
#include "RegionData.h"

namespace sys {

using detail::FindRegion;
using detail::Region;

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// The rectangle with its corners in order, as the region calls take them.
RECT Ordered(LONG Left, LONG Top, LONG Right, LONG Bottom) {
  return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
}

// Callers add in 64 bits and ask here before narrowing, so the sum itself does not overflow.
bool Fits(int64_t Value) {
  return Value >= std::numeric_limits<LONG>::min() && Value <= std::numeric_limits<LONG>::max();
}

// With the cross terms at zero a rectangle stays upright; otherwise its image could not be held as
// one RECT.
bool Transformable(const XFORM& X) { return X.eM12 == 0.0f && X.eM21 == 0.0f; }

// The rectangle under a scaling and moving transform, rounded to whole pixels.
RECT Transformed(const RECT& R, const XFORM& X) {
  const auto Map = [](LONG V, float Scale, float Move) { return static_cast<LONG>(std::lround(V * Scale + Move)); };
  // A negative scale swaps the sides, so the corners are ordered again: 2 and 5 scaled by -1
  // become -2 and -5, stored as left -5, right -2.
  return Ordered(Map(R.left, X.eM11, X.eDx), Map(R.top, X.eM22, X.eDy), Map(R.right, X.eM11, X.eDx),
                 Map(R.bottom, X.eM22, X.eDy));
}

bool ValidData(DWORD Count, const RGNDATA* Data) {
  if (Data == nullptr || Count < sizeof(RGNDATAHEADER)) return false;
  const RGNDATAHEADER& Header = Data->rdh;
  // Dividing the space that is left, instead of multiplying nCount, keeps a huge count from
  // wrapping past the test. The size check above keeps the subtraction from going below zero.
  return Header.dwSize == sizeof(RGNDATAHEADER) && Header.iType == RDH_RECTANGLES &&
         Header.nCount <= (Count - sizeof(RGNDATAHEADER)) / sizeof(RECT);
}

}  // namespace

HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom) {
  return detail::CreateRegionFromRects({Ordered(Left, Top, Right, Bottom)});
}

HRGN CreateRectRgnIndirect(const RECT* Rect) {
  return Rect == nullptr ? nullptr : CreateRectRgn(Rect->left, Rect->top, Rect->right, Rect->bottom);
}

BOOL SetRectRgn(HRGN Region, int Left, int Top, int Right, int Bottom) {
  return detail::SetRegionRects(Region, {Ordered(Left, Top, Right, Bottom)}) ? TRUE : FALSE;
}

HRGN ExtCreateRegion(const XFORM* Transform, DWORD Count, const RGNDATA* Data) {
  if (!ValidData(Count, Data) || (Transform != nullptr && !Transformable(*Transform))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::vector<RECT> Rects(Data->rdh.nCount);
  // The rectangles are copied out before they are transformed, so the caller's data stays as it
  // was.
  if (!Rects.empty()) std::memcpy(Rects.data(), Data->Buffer, Rects.size() * sizeof(RECT));
  if (Transform != nullptr) {
    for (RECT& R : Rects) R = Transformed(R, *Transform);
  }
  // Banding comes after the transform, because rounding can make rectangles overlap, touch or lose
  // their area.
  return detail::CreateRegionFromRects(Rects);
}

int CombineRgn(HRGN Destination, HRGN Source1, HRGN Source2, int Mode) {
  Guard Lock(detail::GdiLock());
  Region* Target = FindRegion(Destination);
  const Region* A = FindRegion(Source1);
  // For RGN_COPY the first source stands in for the second, so that an unused, bad Source2 does
  // not fail the null test below.
  const Region* B = Mode == RGN_COPY ? A : FindRegion(Source2);
  if (Target == nullptr || A == nullptr || B == nullptr || Mode < RGN_AND || Mode > RGN_COPY) return ERROR;
  // The result is built as a new list before the target is written, which is what lets Destination
  // be one of the sources.
  detail::SetBandedRects(*Target, detail::CombineRects(A->Rects, B->Rects, Mode));
  return detail::RectsComplexity(Target->Rects);
}

int OffsetRgn(HRGN Handle, int Dx, int Dy) {
  Guard Lock(detail::GdiLock());
  Region* Object = FindRegion(Handle);
  if (Object == nullptr) return ERROR;
  // The rectangles lie within the bounds, so testing the box covers them. It is done before
  // anything moves, and a failed call leaves the region unchanged.
  const RECT& Box = Object->Bounds;
  if (!Fits(int64_t{Box.left} + Dx) || !Fits(int64_t{Box.right} + Dx) || !Fits(int64_t{Box.top} + Dy) ||
      !Fits(int64_t{Box.bottom} + Dy)) {
    return ERROR;
  }
  // An empty region must keep its all-zero bounds. For others a shift preserves the band order, so
  // no new banding is needed.
  if (!Object->Rects.empty()) {
    for (RECT& R : Object->Rects) OffsetRect(&R, Dx, Dy);
    OffsetRect(&Object->Bounds, Dx, Dy);
  }
  return detail::RectsComplexity(Object->Rects);
}

int GetRgnBox(HRGN Handle, RECT* Box) {
  Guard Lock(detail::GdiLock());
  const Region* Object = FindRegion(Handle);
  if (Object == nullptr || Box == nullptr) return ERROR;
  *Box = Object->Bounds;
  return detail::RectsComplexity(Object->Rects);
}

BOOL EqualRgn(HRGN HandleA, HRGN HandleB) {
  Guard Lock(detail::GdiLock());
  const Region* A = FindRegion(HandleA);
  const Region* B = FindRegion(HandleB);
  // Equal areas have equal banded lists, so comparing the rectangles in order is enough.
  return A != nullptr && B != nullptr && A->Rects == B->Rects ? TRUE : FALSE;
}

BOOL PtInRegion(HRGN Handle, int X, int Y) {
  Guard Lock(detail::GdiLock());
  const Region* Object = FindRegion(Handle);
  if (Object == nullptr) return FALSE;
  for (const RECT& R : Object->Rects) {
    // Tops never decrease along the list, so no later rectangle can reach up to Y.
    if (R.top > Y) break;
    if (PtInRect(&R, {X, Y})) return TRUE;
  }
  return FALSE;
}

BOOL RectInRegion(HRGN Handle, const RECT* Rect) {
  Guard Lock(detail::GdiLock());
  const Region* Object = FindRegion(Handle);
  if (Object == nullptr || Rect == nullptr) return FALSE;
  const RECT Probe = Ordered(Rect->left, Rect->top, Rect->right, Rect->bottom);
  RECT Common;
  for (const RECT& R : Object->Rects) {
    // The probe's bottom is exclusive: a band that starts there shares no row with it, nor do the
    // ones after it.
    if (R.top >= Probe.bottom) break;
    if (IntersectRect(&Common, &R, &Probe)) return TRUE;
  }
  return FALSE;
}

DWORD GetRegionData(HRGN Handle, DWORD Size, RGNDATA* Data) {
  Guard Lock(detail::GdiLock());
  const Region* Object = FindRegion(Handle);
  if (Object == nullptr) return 0;
  const DWORD RectBytes = static_cast<DWORD>(Object->Rects.size() * sizeof(RECT));
  const DWORD Needed = sizeof(RGNDATAHEADER) + RectBytes;
  // A null Data asks for the size, and Size is then ignored.
  if (Data == nullptr) return Needed;
  if (Size < Needed) return 0;
  Data->rdh = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, static_cast<DWORD>(Object->Rects.size()), RectBytes,
               Object->Bounds};
  if (RectBytes != 0) std::memcpy(Data->Buffer, Object->Rects.data(), RectBytes);
  return Size;
}

}  // namespace sys
