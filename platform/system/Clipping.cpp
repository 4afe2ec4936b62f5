/*
 * Keeps the clip region of a device context and answers questions about what can be drawn. Changes
 * run inside WithDC and end in SetClip, which stores device-coordinate rectangles in a region that
 * the context owns. Combining starts from the current clip, or from the whole surface when there
 * is none. The two region queries copy their result into a region the caller supplies and answer 1
 * for copied, 0 for no such region and -1 for bad arguments.
 */
#include <mutex>
#include <utility>

#include "DeviceContextData.h"
#include "RegionData.h"
#include "WindowInternals.h"

// Sections: the clip region of a context, queries, the system region.

namespace sys {

namespace {

// Makes Rects (banded, device coordinates) the clip region and returns its complexity.
int SetClip(detail::DeviceContext& DC, std::vector<RECT> Rects) {
  // The region is made on first use; until then a null ClipRegion means unclipped.
  if (!DC.ClipRegion) DC.ClipRegion = detail::CreateRegionFromRects({});
  detail::Region* Clip = detail::FindRegion(DC.ClipRegion);
  // Measured before the move on the next line empties Rects.
  const int Complexity = detail::RectsComplexity(Rects);
  detail::SetBandedRects(*Clip, std::move(Rects));
  return Complexity;
}

// The clip region's rectangles, the whole surface when there is none.
std::vector<RECT> ClipOrSurface(const detail::DeviceContext& DC) {
  return DC.ClipRegion ? detail::RegionRects(DC.ClipRegion) : detail::BandRects({detail::SurfaceBounds(DC)});
}

// On an unclipped 100 x 100 surface, RGN_DIFF with (0, 0, 10, 100) leaves (10, 0, 100, 100),
// because ClipOrSurface supplies the full surface to subtract from.
int CombineClip(detail::DeviceContext& DC, const std::vector<RECT>& With, int Mode) {
  return SetClip(DC, detail::CombineRects(ClipOrSurface(DC), With, Mode));
}

// Copies Rects moved by Offset into Region: 1, or -1 for a bad region.
int CopyOut(HRGN Region, std::vector<RECT> Rects, POINT Offset) {
  for (RECT& R : Rects) OffsetRect(&R, Offset.x, Offset.y);
  return detail::SetRegionRects(Region, Rects) ? 1 : -1;
}

// Where device point (0, 0) of a target lies on the screen: a window's surface is its top-level
// window's backing store, which covers that window's rectangle.
POINT ScreenOfDevice(const detail::DCTarget& T) {
  // Without a window the rectangle stays zero and only the origin counts. With a top-level window
  // at (200, 100) and an origin of (8, 30), the result is (208, 130).
  RECT Window = {0, 0, 0, 0};
  if (T.Window) GetWindowRect(detail::TopLevelOf(T.Window), &Window);
  return {Window.left + T.Origin.x, Window.top + T.Origin.y};
}

}  // namespace

int SelectClipRgn(HDC DC, HRGN Region) {
  return detail::WithDC(DC, ERROR, [Region](detail::DeviceContext& F) {
    if (!Region) {
      // The field is cleared as the handle is taken out, so the context never holds a removed
      // region.
      detail::RemoveGdiObject(std::exchange(F.ClipRegion, nullptr));
      return SIMPLEREGION;
    }
    // Checked before SetClip, so a bad handle leaves the old clip in place.
    if (!detail::FindRegion(Region)) return ERROR;
    // Only the rectangles are taken over. The caller keeps its region and may change or delete it
    // afterwards.
    return SetClip(F, detail::RegionRects(Region));
  });
}

int ExtSelectClipRgn(HDC DC, HRGN Region, int Mode) {
  // RGN_COPY is the one mode that needs no existing clip, and through SelectClipRgn a null Region
  // removes the clip.
  if (Mode == RGN_COPY) return SelectClipRgn(DC, Region);
  if (Mode < RGN_AND || Mode > RGN_DIFF) return ERROR;
  return detail::WithDC(DC, ERROR, [Region, Mode](detail::DeviceContext& F) {
    if (!detail::FindRegion(Region)) return ERROR;
    return CombineClip(F, detail::RegionRects(Region), Mode);
  });
}

int IntersectClipRect(HDC DC, int Left, int Top, int Right, int Bottom) {
  return detail::WithDC(DC, ERROR, [&](detail::DeviceContext& F) {
    // The corners arrive in logical units and are mapped first, since the clip is kept in device
    // coordinates.
    return CombineClip(F, detail::BandRects({detail::ToDevice(F, RECT{Left, Top, Right, Bottom})}), RGN_AND);
  });
}

int ExcludeClipRect(HDC DC, int Left, int Top, int Right, int Bottom) {
  return detail::WithDC(DC, ERROR, [&](detail::DeviceContext& F) {
    return CombineClip(F, detail::BandRects({detail::ToDevice(F, RECT{Left, Top, Right, Bottom})}), RGN_DIFF);
  });
}

int GetClipBox(HDC DC, RECT* Box) {
  if (!Box) return ERROR;
  return detail::WithDC(DC, ERROR, [Box](detail::DeviceContext& F) {
    const std::vector<RECT> Rects = detail::DrawableRects(F);
    *Box = {0, 0, 0, 0};
    // Box is already zeroed here, so an empty result still gives the caller a defined rectangle.
    if (Rects.empty()) return NULLREGION;
    RECT Bounds = Rects.front();
    for (const RECT& R : Rects) UnionRect(&Bounds, &Bounds, &R);
    // Undoes the device mapping: with a viewport origin of 10 and a window origin of 0, device x =
    // 10 is reported as logical 0.
    const POINT Shift = {F.WindowOrg.x - F.ViewportOrg.x, F.WindowOrg.y - F.ViewportOrg.y};
    OffsetRect(&Bounds, Shift.x, Shift.y);
    *Box = Bounds;
    // Describes the rectangles themselves, not the single box around them.
    return detail::RectsComplexity(Rects);
  });
}

int GetClipRgn(HDC DC, HRGN Region) {
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  const detail::DeviceContext* Found = detail::FindDC(DC);
  if (!Found || !detail::FindRegion(Region)) return -1;
  // Without a clip region the answer is 0 and Region is left untouched.
  return Found->ClipRegion ? CopyOut(Region, detail::RegionRects(Found->ClipRegion), {0, 0}) : 0;
}

int GetRandomRgn(HDC DC, HRGN Region, int Which) {
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  const detail::DeviceContext* Found = detail::FindDC(DC);
  if (!Found || !detail::FindRegion(Region) || Which != SYSRGN) return -1;
  const detail::DCTarget& T = Found->Target;
  if (!T.SystemRegion) return 0;
  const POINT Screen = ScreenOfDevice(T);
  return CopyOut(Region, detail::RegionRects(T.SystemRegion), Screen);
}

}  // namespace sys
