// Window device contexts over the top-level backing store, and scrolling inside it.
#include <algorithm>
#include <cstring>

#include "PaintingInternals.h"
#include "RegionData.h"
#include "WindowData.h"
#include "WindowInternals.h"

namespace sys {

using namespace detail;

namespace {

// Dirty is a single bounding rectangle, in backing-store coordinates: (0, 0, 10, 10) joined with
// (90, 90, 100, 100) becomes (0, 0, 100, 100). The window is looked up by handle each time because
// a device context can outlive it.
void MarkDirty(HWND Top, const RECT& SurfaceRect) {
  std::lock_guard Lock(WindowLock());
  WindowData* Data = LookUp(Top);
  if (!Data) return;
  if (IsRectEmpty(&Data->Dirty)) {
    Data->Dirty = SurfaceRect;
  } else {
    UnionRect(&Data->Dirty, &Data->Dirty, &SurfaceRect);
  }
}

}  // namespace

namespace detail {

// Builds the clip in the context's own coordinates: the visible rectangles come in backing-store
// coordinates and are shifted back by the origin. With the origin at (30, 50), a visible (30, 50,
// 130, 90) becomes (0, 0, 100, 40). Limit must already be in the context's coordinates. Gives null
// for a bad or message-only window.
HDC MakeWindowDC(HWND Window, bool WholeWindow, const std::vector<RECT>* Limit, DWORD Flags) {
  DCTarget Target;
  std::vector<RECT> Visible;
  {
    std::lock_guard Lock(WindowLock());
    WindowData* Data = Checked(Window);
    WindowData* Top = Data ? TopLevelData(*Data) : nullptr;
    if (!Top || Top->MessageOnly) return nullptr;
    const bool ClipChildren = (Flags & DCX_CLIPCHILDREN) || (Data->Style & WS_CLIPCHILDREN);
    const bool ClipSiblings = (Flags & DCX_CLIPSIBLINGS) || (Data->Style & WS_CLIPSIBLINGS);
    const POINT Origin = WholeWindow ? WindowOriginInTop(*Data) : ClientOriginInTop(*Data);
    Visible = OffsetRects(VisibleRects(*Data, WholeWindow, ClipChildren, ClipSiblings), -Origin.x, -Origin.y);
    if (Limit) Visible = CombineRects(Visible, *Limit, RGN_AND);
    const HWND TopHandle = Top->Handle;
    Target.Pixels = Top->StoreSurface;
    Target.Origin = Origin;
    Target.Window = Window;
    Target.Drawn = [TopHandle](const RECT& SurfaceRect) { MarkDirty(TopHandle, SurfaceRect); };
  }
  // Made after the window lock is let go: drawing objects come first in the lock order.
  Target.SystemRegion = CreateRegionFromRects(Visible);
  return CreateTargetDC(std::move(Target));
}

}  // namespace detail

HDC GetDC(HWND Window) { return MakeWindowDC(Window, false, nullptr, 0); }

HDC GetWindowDC(HWND Window) { return MakeWindowDC(Window, true, nullptr, 0); }

// Each source of clipping narrows Limit, and Limited tells an empty Limit, which clips everything
// away, from no limit at all. Clip is read out as rectangles and is not deleted here. The drawing
// lock and the window lock are taken one after the other, each released before the next step.
HDC GetDCEx(HWND Window, HRGN Clip, DWORD Flags) {
  std::vector<RECT> Limit;
  bool Limited = false;
  if (Flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN)) {
    std::lock_guard Lock(GdiLock());
    if (!FindRegion(Clip)) return nullptr;
    Limit = RegionRects(Clip);
    // Exclusion is turned into an intersection: a huge rectangle minus the region, so MakeWindowDC
    // only has to intersect. When both region flags are set, exclusion wins.
    if (Flags & DCX_EXCLUDERGN) Limit = CombineRects({{-0x8000000, -0x8000000, 0x8000000, 0x8000000}}, Limit, RGN_DIFF);
    Limited = true;
  }
  if (Flags & DCX_INTERSECTUPDATE) {
    std::lock_guard Lock(WindowLock());
    const WindowData* Data = Checked(Window);
    if (!Data) return nullptr;
    Limit = Limited ? CombineRects(Limit, Data->Update, RGN_AND) : Data->Update;
    Limited = true;
  }
  const HDC DC = MakeWindowDC(Window, Flags & DCX_WINDOW, Limited ? &Limit : nullptr, Flags);
  // Validating last means that a failed creation leaves the update region pending; the context
  // clips to the copy taken above.
  if (DC && (Flags & DCX_VALIDATE) && (Flags & DCX_INTERSECTUPDATE)) ValidateRgn(Window, nullptr);
  return DC;
}

// Drawing only marks the store dirty, and this is where it is handed to the backend. An unknown
// context gives 0 and presents nothing.
int ReleaseDC(HWND Window, HDC DC) {
  if (!DestroyTargetDC(DC)) return 0;
  if (const HWND Top = TopLevelOf(Window)) PresentDirty(Top);
  return 1;
}

namespace {

// Holds plain values, so ScrollWindowEx can go on using them after PlanScroll has released the
// lock.
struct ScrollPlan {
  std::vector<RECT> Moved;      // where scrolled pixels land, client coordinates
  std::vector<RECT> Uncovered;  // what is left to repaint
  POINT Origin;                 // the client area in the backing store
  HWND Top;
};

// Copies the pixels of the destination rectangles from (Dx, Dy) away, through a copy of the source.
void MovePixels(Surface& Store, const std::vector<RECT>& Destinations, POINT Origin, int Dx, int Dy) {
  // Source and destination usually overlap, so copying in place could read pixels already
  // overwritten. With Dy = -10, destination row 0 takes source row 10. The source of every
  // destination pixel must lie inside the store; PlanScroll ensures that by building Moved from
  // shifted visible pixels.
  const std::vector<uint32_t> Copy(Store.Bits, Store.Bits + size_t(Store.Width) * Store.Height);
  for (const RECT& R : Destinations) {
    for (int Y = R.top; Y < R.bottom; ++Y) {
      const size_t To = size_t(Y + Origin.y) * Store.Width + size_t(R.left + Origin.x);
      const size_t From = size_t(Y - Dy + Origin.y) * Store.Width + size_t(R.left - Dx + Origin.x);
      std::memcpy(Store.Bits + To, Copy.data() + From, size_t(R.right - R.left) * 4);
    }
  }
}

// The existing update region moves with the pixels inside the scrolled area.
std::vector<RECT> ScrolledUpdate(const std::vector<RECT>& Update, const RECT& Source, const RECT& Clip, int Dx,
                                 int Dy) {
  // Parts outside Source stay put, parts inside are shifted, and whatever leaves Clip is dropped.
  // With Source and Clip (0, 0, 100, 100) and Dy = -10, an update of (0, 20, 100, 30) becomes (0,
  // 10, 100, 20).
  const std::vector<RECT> Inside = CombineRects(Update, {Source}, RGN_AND);
  const std::vector<RECT> Shifted = CombineRects(BandRects(OffsetRects(Inside, Dx, Dy)), {Clip}, RGN_AND);
  return CombineRects(CombineRects(Update, Inside, RGN_DIFF), Shifted, RGN_OR);
}

// Does more than plan: it also moves the pixels, the update region and the dirty rectangle, under
// one hold of the lock. For a fully visible, valid 100 by 100 client area and Dy = -10, Moved is
// (0, 0, 100, 90) and Uncovered is (0, 90, 100, 100).
bool PlanScroll(HWND Window, int Dx, int Dy, const RECT* Scroll, const RECT* ClipRect, ScrollPlan& Plan) {
  std::lock_guard Lock(WindowLock());
  WindowData* Data = Checked(Window);
  WindowData* Top = Data ? TopLevelData(*Data) : nullptr;
  if (!Top || Top->MessageOnly) return false;
  const RECT Client = ClientSize(*Data);
  RECT Source = Client, Clip = Client;
  if (Scroll) IntersectRect(&Source, Scroll, &Client);
  if (ClipRect) IntersectRect(&Clip, ClipRect, &Client);
  Plan.Origin = ClientOriginInTop(*Data);
  Plan.Top = Top->Handle;
  // Child areas are not clipped out, so the pixels of children scroll along with those of the
  // parent.
  const std::vector<RECT> Visible = OffsetRects(VisibleRects(*Data, false, false, Data->Style & WS_CLIPSIBLINGS),
                                                -Plan.Origin.x, -Plan.Origin.y);
  const std::vector<RECT> Target = CombineRects(CombineRects({Source}, {Clip}, RGN_AND), Visible, RGN_AND);
  // Pixels awaiting repaint are stale and not worth copying; where they would land counts as
  // uncovered instead. This must read Data->Update before SetPaintState replaces it below.
  const std::vector<RECT> Valid = CombineRects(CombineRects({Source}, Visible, RGN_AND), Data->Update, RGN_DIFF);
  Plan.Moved = CombineRects(Target, BandRects(OffsetRects(Valid, Dx, Dy)), RGN_AND);
  Plan.Uncovered = CombineRects(Target, Plan.Moved, RGN_DIFF);
  MovePixels(Top->StoreSurface, Plan.Moved, Plan.Origin, Dx, Dy);
  SetPaintState(*Data, ScrolledUpdate(Data->Update, Source, Clip, Dx, Dy), Data->Erase, Data->Frame,
                Data->InternalPaint);
  // Updates the record at hand, since MarkDirty would take the window lock that is already held
  // here.
  for (const RECT& R : Plan.Moved) {
    RECT InStore = R;
    OffsetRect(&InStore, Plan.Origin.x, Plan.Origin.y);
    if (IsRectEmpty(&Top->Dirty)) {
      Top->Dirty = InStore;
    } else {
      UnionRect(&Top->Dirty, &Top->Dirty, &InStore);
    }
  }
  return true;
}

// The moves are collected under the lock and carried out after it is released. A child that only
// partly overlaps Scroll moves as a whole, and a null Scroll moves every child. Redraw is
// suppressed because PlanScroll has already shifted the pixels.
void ScrollChildren(HWND Window, int Dx, int Dy, const RECT* Scroll) {
  std::vector<std::pair<HWND, RECT>> Moves;
  {
    std::lock_guard Lock(WindowLock());
    const WindowData* Data = LookUp(Window);
    if (!Data) return;
    for (HWND Child : Data->Children) {
      const WindowData* C = LookUp(Child);
      RECT Overlap;
      if (C && (!Scroll || IntersectRect(&Overlap, &C->Rect, Scroll))) Moves.push_back({Child, C->Rect});
    }
  }
  for (const auto& [Child, Rect] : Moves) {
    SetWindowPos(Child, nullptr, Rect.left + Dx, Rect.top + Dy, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
}

}  // namespace

int ScrollWindowEx(HWND Window, int Dx, int Dy, const RECT* Scroll, const RECT* Clip, HRGN Update, RECT* UpdateRect,
                   UINT Flags) {
  ScrollPlan Plan;
  if (!PlanScroll(Window, Dx, Dy, Scroll, Clip, Plan)) return ERROR;
  if (Flags & SW_SCROLLCHILDREN) ScrollChildren(Window, Dx, Dy, Scroll);
  if (Update && !SetRegionRects(Update, Plan.Uncovered)) return ERROR;
  if (UpdateRect) {
    *UpdateRect = {};
    // UnionRect ignores an empty rectangle, so starting from zeros does not pull the point (0, 0)
    // into the result.
    for (const RECT& R : Plan.Uncovered) UnionRect(UpdateRect, UpdateRect, &R);
  }
  if (Flags & SW_INVALIDATE) {
    const HRGN Area = CreateRegionFromRects(Plan.Uncovered);
    RedrawWindow(Window, nullptr, Area,
                 RDW_INVALIDATE | ((Flags & SW_ERASE) ? RDW_ERASE : 0) |
                     ((Flags & SW_SCROLLCHILDREN) ? RDW_ALLCHILDREN : 0));
    DeleteObject(Area);
  }
  // Comes after PlanScroll has released the window lock, which PresentDirty requires not to be
  // held.
  PresentDirty(Plan.Top);
  return RectsComplexity(Plan.Uncovered);
}

}  // namespace sys
