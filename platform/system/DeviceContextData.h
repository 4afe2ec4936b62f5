#pragma once
// The object behind a device context handle and what the drawing calls ask of it. Internal.
#include <mutex>
#include <vector>

#include "DeviceTarget.h"
#include "Gdi.h"

namespace sys::detail {

class DeviceContext : public GdiObject {
 public:
  DeviceContext() : GdiObject(GdiKind::DC) {}
  DCTarget Target;
  bool Memory = false;
  HBITMAP Selected = nullptr;  // memory contexts: the bitmap Target.Pixels shows
  HRGN ClipRegion = nullptr;   // owned, device coordinates; null: no clip
  POINT WindowOrg = {0, 0};
  POINT ViewportOrg = {0, 0};
  int StretchMode = BLACKONWHITE;
};

// The live context behind Handle, or null. Hold GdiLock() while using it.
DeviceContext* FindDC(HDC Handle);
// Runs Work on the live context behind DC under the drawing lock; Failed when there is none.
template <typename Result, typename Fn>
Result WithDC(HDC DC, Result Failed, Fn Work) {
  std::lock_guard<std::recursive_mutex> Guard(GdiLock());
  DeviceContext* Found = FindDC(DC);
  return Found ? Work(*Found) : Failed;
}

// Logical to device coordinates.
POINT ToDevice(const DeviceContext& DC, POINT Logical);
RECT ToDevice(const DeviceContext& DC, const RECT& Logical);
// The surface in device coordinates.
RECT SurfaceBounds(const DeviceContext& DC);
// What drawing may reach, banded, in device coordinates: surface, system region and clip region.
std::vector<RECT> DrawableRects(const DeviceContext& DC);

}  // namespace sys::detail
