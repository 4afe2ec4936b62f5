/*
 * Keeps the device contexts that drawing goes through: makes and frees them, holds their bitmap,
 * clip and origins, and works out where drawing may land. A memory context starts on the stock
 * bitmap and takes its pixels from the bitmap selected into it, while a target context gets its
 * surface from the caller; each kind has its own call to free it. State is read and changed under
 * the drawing lock, mostly through WithDC. A bitmap records the context that holds it, and
 * selecting, replacing and destroying must keep that record in step.
 */
#include <algorithm>
#include <mutex>
#include <utility>

#include "BitmapData.h"
#include "DeviceContextData.h"
#include "RegionData.h"

// Sections: the context object, memory contexts and selection, target contexts, origins, stretch modes.

namespace sys {

namespace detail {

namespace {

// Frees what the context owns and lets its bitmap go; then the context itself.
bool Destroy(HDC Handle, DeviceContext& DC) {
  // The bitmap outlives the context, so its mark must be cleared, or it could never be selected
  // into another context. The comparison leaves alone a bitmap that does not name this context,
  // such as the stock bitmap.
  if (Bitmap* B = FindBitmap(DC.Selected); B && B->SelectedInto == Handle) B->SelectedInto = nullptr;
  RemoveGdiObject(DC.ClipRegion);
  RemoveGdiObject(DC.Target.SystemRegion);
  return RemoveGdiObject(Handle);
}

}  // namespace

DeviceContext* FindDC(HDC Handle) { return Find<DeviceContext>(Handle, GdiKind::DC); }

POINT ToDevice(const DeviceContext& DC, POINT Logical) {
  // Far coordinates (a whole-plane rectangle moved by an origin) are cut rather than wrapped around.
  const auto Move = [](LONG V, LONG From, LONG To) {
    constexpr int64_t Far = int64_t{1} << 30;
    // The sum is done in 64 bits before the cut. Logical 50 with a window origin of 10 and a
    // viewport origin of 5 gives 45; a result of 4,000,000,000 becomes 1,073,741,824.
    return static_cast<LONG>(std::clamp(int64_t{V} - From + To, -Far, Far));
  };
  return {Move(Logical.x, DC.WindowOrg.x, DC.ViewportOrg.x), Move(Logical.y, DC.WindowOrg.y, DC.ViewportOrg.y)};
}

RECT ToDevice(const DeviceContext& DC, const RECT& Logical) {
  const POINT TopLeft = ToDevice(DC, POINT{Logical.left, Logical.top});
  const POINT BottomRight = ToDevice(DC, POINT{Logical.right, Logical.bottom});
  return {TopLeft.x, TopLeft.y, BottomRight.x, BottomRight.y};
}

RECT SurfaceBounds(const DeviceContext& DC) {
  const POINT O = DC.Target.Origin;
  // Device (0, 0) lies at Origin in the surface, so the surface starts at minus Origin. A 200 by
  // 100 surface with its origin at (8, 30) spans (-8, -30) to (192, 70).
  return {-O.x, -O.y, DC.Target.Pixels.Width - O.x, DC.Target.Pixels.Height - O.y};
}

std::vector<RECT> DrawableRects(const DeviceContext& DC) {
  std::vector<RECT> Rects = BandRects({SurfaceBounds(DC)});
  // A null region means no limit and is skipped, whereas an empty region leaves nothing to draw
  // into.
  if (DC.Target.SystemRegion) Rects = CombineRects(Rects, RegionRects(DC.Target.SystemRegion), RGN_AND);
  if (DC.ClipRegion) Rects = CombineRects(Rects, RegionRects(DC.ClipRegion), RGN_AND);
  return Rects;
}

// Exported so that the drawing tests can make contexts over their own pixels.
SYS_EXPORT HDC CreateTargetDC(DCTarget Target) {
  auto Made = std::make_unique<DeviceContext>();
  Made->Target = std::move(Target);
  return static_cast<HDC>(AddGdiObject(std::move(Made)));
}

SYS_EXPORT bool DestroyTargetDC(HDC DC) {
  std::lock_guard<std::recursive_mutex> Guard(GdiLock());
  DeviceContext* Found = FindDC(DC);
  // Memory contexts are refused here, as DeleteDC refuses target contexts, so neither call can
  // free the other's kind.
  return Found && !Found->Memory && Destroy(DC, *Found);
}

}  // namespace detail

namespace {

void Attach(detail::DeviceContext& DC, HBITMAP Handle, const detail::Bitmap& B) {
  // The old bitmap is let go before the caller marks the new one. In that order, selecting the
  // bitmap that is already selected ends with its mark set.
  if (detail::Bitmap* Old = detail::FindBitmap(DC.Selected)) Old->SelectedInto = nullptr;
  DC.Selected = Handle;
  DC.Target.Pixels = B.Pixels;
}

HGDIOBJ SelectBitmap(HDC Handle, detail::DeviceContext& DC, HBITMAP Bitmap) {
  detail::Bitmap* B = detail::FindBitmap(Bitmap);
  // A bitmap can be in one context at a time; selecting it again into the same context is allowed.
  // On refusal nothing has changed yet.
  if (!B || !DC.Memory || (B->SelectedInto && B->SelectedInto != Handle)) return nullptr;
  const HBITMAP Previous = DC.Selected;
  Attach(DC, Bitmap, *B);
  // The stock bitmap stays unmarked because every new memory context starts with it, so many can
  // hold it at once.
  B->SelectedInto = B->Stock ? nullptr : Handle;
  return Previous;
}

BOOL SetPoint(POINT& Field, POINT Value, POINT* Previous) {
  // The old value is saved before it is overwritten. The getters reuse this with the roles turned
  // round: the caller's point is the field and the context's origin is the value.
  if (Previous) *Previous = Field;
  Field = Value;
  return TRUE;
}

}  // namespace

HDC CreateCompatibleDC(HDC DC) {
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  // DC is merely checked for being live; none of its state is taken over. Null is accepted.
  if (DC && !detail::FindDC(DC)) return nullptr;
  auto Made = std::make_unique<detail::DeviceContext>();
  Made->Memory = true;
  detail::DeviceContext& Raw = *Made;
  const HBITMAP Stock = detail::StockBitmap();
  Attach(Raw, Stock, *detail::FindBitmap(Stock));
  return static_cast<HDC>(detail::AddGdiObject(std::move(Made)));
}

BOOL DeleteDC(HDC DC) {
  return detail::WithDC(
      DC, FALSE, [DC](detail::DeviceContext& Found) -> BOOL { return Found.Memory && detail::Destroy(DC, Found); });
}

HGDIOBJ SelectObject(HDC DC, HGDIOBJ Object) {
  return detail::WithDC(DC, HGDIOBJ{nullptr}, [&](detail::DeviceContext& Found) -> HGDIOBJ {
    // For a region the return value is the clip result code cast to a handle, not a previous
    // object, so it must not be selected back or deleted.
    if (detail::FindRegion(static_cast<HRGN>(Object))) {
      const int Result = SelectClipRgn(DC, static_cast<HRGN>(Object));
      return Result == ERROR ? nullptr : reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(Result));
    }
    return SelectBitmap(DC, Found, static_cast<HBITMAP>(Object));
  });
}

HGDIOBJ GetCurrentObject(HDC DC, UINT Type) {
  return detail::WithDC(DC, HGDIOBJ{nullptr}, [Type](detail::DeviceContext& Found) -> HGDIOBJ {
    return Type == OBJ_BITMAP ? Found.Selected : nullptr;
  });
}

DWORD GetObjectType(HGDIOBJ Object) {
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  if (const detail::DeviceContext* DC = detail::FindDC(static_cast<HDC>(Object))) {
    return DC->Memory ? OBJ_MEMDC : OBJ_DC;
  }
  if (detail::FindBitmap(static_cast<HBITMAP>(Object))) return OBJ_BITMAP;
  return detail::FindRegion(static_cast<HRGN>(Object)) ? OBJ_REGION : 0;
}

BOOL GdiFlush() { return TRUE; }

BOOL SetWindowOrgEx(HDC DC, int X, int Y, POINT* Previous) {
  return detail::WithDC(DC, FALSE, [&](detail::DeviceContext& F) { return SetPoint(F.WindowOrg, {X, Y}, Previous); });
}

BOOL GetWindowOrgEx(HDC DC, POINT* Origin) {
  if (!Origin) return FALSE;
  return detail::WithDC(DC, FALSE, [&](detail::DeviceContext& F) { return SetPoint(*Origin, F.WindowOrg, nullptr); });
}

BOOL OffsetWindowOrgEx(HDC DC, int Dx, int Dy, POINT* Previous) {
  return detail::WithDC(DC, FALSE, [&](detail::DeviceContext& F) {
    return SetPoint(F.WindowOrg, {F.WindowOrg.x + Dx, F.WindowOrg.y + Dy}, Previous);
  });
}

BOOL SetViewportOrgEx(HDC DC, int X, int Y, POINT* Previous) {
  return detail::WithDC(DC, FALSE, [&](detail::DeviceContext& F) { return SetPoint(F.ViewportOrg, {X, Y}, Previous); });
}

BOOL GetViewportOrgEx(HDC DC, POINT* Origin) {
  if (!Origin) return FALSE;
  return detail::WithDC(DC, FALSE, [&](detail::DeviceContext& F) { return SetPoint(*Origin, F.ViewportOrg, nullptr); });
}

BOOL OffsetViewportOrgEx(HDC DC, int Dx, int Dy, POINT* Previous) {
  return detail::WithDC(DC, FALSE, [&](detail::DeviceContext& F) {
    return SetPoint(F.ViewportOrg, {F.ViewportOrg.x + Dx, F.ViewportOrg.y + Dy}, Previous);
  });
}

int SetStretchBltMode(HDC DC, int Mode) {
  // A mode out of range leaves the current one in place. Success returns the previous mode, which
  // is never 0, so 0 can stand for failure.
  if (Mode < BLACKONWHITE || Mode > HALFTONE) return 0;
  return detail::WithDC(DC, 0, [Mode](detail::DeviceContext& F) { return std::exchange(F.StretchMode, Mode); });
}

int GetStretchBltMode(HDC DC) {
  return detail::WithDC(DC, 0, [](detail::DeviceContext& F) { return F.StretchMode; });
}

}  // namespace sys
