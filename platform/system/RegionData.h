#pragma once
// The object behind a region handle and the rectangle algebra that the drawing and window code share.
// Internal to the system library.
//
// A rectangle list is "banded" when it is a region's canonical form: rows (bands) from top to bottom,
// every rectangle of a band with the same top and bottom, sorted by left, neither overlapping nor
// touching; a band that starts where the one above ends has other spans (else the two are merged).
// So two equal sets of pixels have equal banded lists.
#include <vector>

#include "Regions.h"

namespace sys::detail {

class Region : public GdiObject {
 public:
  Region() : GdiObject(GdiKind::Region) {}
  std::vector<RECT> Rects;     // banded
  RECT Bounds = {0, 0, 0, 0};  // all zeros when empty
};

// The live region behind Handle, or null. Hold GdiLock() while using it.
Region* FindRegion(HRGN Handle);
// Gives Target these rectangles, already banded, and their bounds.
void SetBandedRects(Region& Target, std::vector<RECT> Banded);

// The banded list of any rectangles (they may overlap; empty ones are dropped): their union.
std::vector<RECT> BandRects(const std::vector<RECT>& Rects);
// The banded result of A op B (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF; RGN_COPY gives A), both banded.
std::vector<RECT> CombineRects(const std::vector<RECT>& A, const std::vector<RECT>& B, int Mode);
// NULLREGION, SIMPLEREGION or COMPLEXREGION of a banded list.
int RectsComplexity(const std::vector<RECT>& Rects);

// A new region of these rectangles (any, as BandRects takes them).
HRGN CreateRegionFromRects(const std::vector<RECT>& Rects);
// The region's banded rectangles; empty for a bad handle.
std::vector<RECT> RegionRects(HRGN Handle);
// Sets the region to the union of Rects; false for a bad handle.
bool SetRegionRects(HRGN Handle, const std::vector<RECT>& Rects);
// Cuts the region to Rect; returns the complexity, ERROR for a bad handle.
int IntersectRegionRect(HRGN Handle, const RECT& Rect);

}  // namespace sys::detail
