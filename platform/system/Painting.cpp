// Update regions, WM_PAINT generation, BeginPaint / EndPaint and UpdateWindow.
//
// Sections: invalidation and validation; reading the update region; which window paints next;
// painting.
#include <algorithm>

#include "MessageQueue.h"
#include "PaintingInternals.h"
#include "RegionData.h"
#include "WindowData.h"

namespace sys {

using namespace detail;

namespace {

// Invalidation and validation.

bool NeedsPaint(const WindowData& Data) { return !Data.Update.empty() || Data.Frame || Data.InternalPaint; }

// VisibleRects works in the top-level window's coordinates, so the result is shifted back by the
// client origin: with the origin at (10, 30), a visible (10, 30, 110, 80) becomes (0, 0, 100, 50).
std::vector<RECT> VisibleClient(const WindowData& Data) {
  const POINT Origin = ClientOriginInTop(Data);
  return OffsetRects(VisibleRects(Data, false, false, Data.Style & WS_CLIPSIBLINGS), -Origin.x, -Origin.y);
}

// RDW_ALLCHILDREN wins over both RDW_NOCHILDREN and the window's own WS_CLIPCHILDREN.
bool ReachesChildren(const WindowData& Data, UINT Flags) {
  return (Flags & RDW_ALLCHILDREN) || (!(Flags & RDW_NOCHILDREN) && !(Data.Style & WS_CLIPCHILDREN));
}

// Area: banded, in the window's client coordinates. [WindowLock held]
void ChangeUpdate(WindowData& Data, const std::vector<RECT>& Area, UINT Flags) {
  std::vector<RECT> Update = Data.Update;
  bool Erase = Data.Erase, Frame = Data.Frame, Internal = Data.InternalPaint;
  if (Flags & RDW_INVALIDATE) {
    // Only the visible part is added; an area that is wholly covered adds nothing and so requests
    // no erasing either.
    const std::vector<RECT> Added = CombineRects(Area, VisibleClient(Data), RGN_AND);
    Update = CombineRects(Update, Added, RGN_OR);
    // An erase already pending survives a later invalidation without RDW_ERASE.
    Erase = Erase || ((Flags & RDW_ERASE) && !Added.empty());
    Frame = Frame || ((Flags & RDW_FRAME) && IsShown(Data));
    Internal = Internal || ((Flags & RDW_INTERNALPAINT) && IsShown(Data));
  }
  if (Flags & RDW_VALIDATE) {
    // Runs after the invalidation, so with both flags set the area ends up removed. Validating (0,
    // 0, 100, 20) in an update of (0, 0, 100, 50) leaves (0, 20, 100, 50).
    Update = CombineRects(Update, Area, RGN_DIFF);
    if (Flags & RDW_NOFRAME) Frame = false;
    if (Flags & RDW_NOINTERNALPAINT) Internal = false;
  }
  if (Flags & RDW_NOERASE) Erase = false;
  SetPaintState(Data, std::move(Update), Erase, Frame, Internal);
  if (!ReachesChildren(Data, Flags)) return;
  for (HWND Child : Data.Children) {
    WindowData* C = LookUp(Child);
    if (!C) continue;
    // From this client area to the child's: a child at (20, 10) whose client area starts 2 pixels
    // in turns (0, 0, 100, 50) into (-22, -12, 78, 38). The child's own visible area then clips
    // what is invalidated.
    const int Dx = C->Rect.left + C->Client.left, Dy = C->Rect.top + C->Client.top;
    ChangeUpdate(*C, OffsetRects(Area, -Dx, -Dy), Flags);
  }
}

// Region takes precedence over Rect; with neither, the area is the whole client area.
std::vector<RECT> AreaOf(const WindowData& Data, const RECT* Rect, HRGN Region) {
  if (Region) return RegionRects(Region);
  if (Rect) return BandRects({*Rect});
  return BandRects({ClientSize(Data)});
}

// Sends WM_PAINT now to the windows of the tree that need it, parents first.
void PaintTree(HWND Window, bool Children) {
  std::vector<HWND> Tree = {Window};
  // Tree grows while it is walked, hence the index. The lock is released before each send because
  // the handler takes it again in BeginPaint and may destroy windows; each handle is looked up
  // afresh, and one that is gone is skipped.
  for (size_t I = 0; I < Tree.size(); ++I) {
    bool Paint = false;
    {
      std::lock_guard Lock(WindowLock());
      const WindowData* Data = LookUp(Tree[I]);
      if (!Data) continue;
      Paint = NeedsPaint(*Data) && IsShown(*Data);
      if (Children) Tree.insert(Tree.end(), Data->Children.begin(), Data->Children.end());
    }
    if (Paint) SendMessage(Tree[I], WM_PAINT, 0, 0);
  }
}

struct PendingPaint {
  std::vector<RECT> Update;
  bool Erase;
  bool Frame;
};

// Empties the window's update state and returns it. [WindowLock held]
PendingPaint TakePending(WindowData& Data) {
  PendingPaint Pending = {Data.Update, Data.Erase, Data.Frame};
  // Clearing all of it makes NeedsPaint false, so NextPaintWindow passes the window over until
  // something new is requested.
  SetPaintState(Data, {}, false, false, false);
  return Pending;
}

void EraseTree(HWND Window) {
  PendingPaint Pending;
  {
    std::lock_guard Lock(WindowLock());
    WindowData* Data = LookUp(Window);
    if (!Data || (!Data->Erase && !Data->Frame)) return;
    Pending = {Data->Update, Data->Erase, Data->Frame};
    // Both requests are cleared before the messages go out, so a nested call does not send them
    // again. The update region and the internal paint request stay, so WM_PAINT still follows.
    SetPaintState(*Data, Data->Update, false, false, Data->InternalPaint);
  }
  if (Pending.Frame) SendMessage(Window, WM_NCPAINT, 1, 0);
  if (Pending.Erase) {
    const HDC DC = MakeWindowDC(Window, false, &Pending.Update, 0);
    if (!SendMessage(Window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0)) {
      std::lock_guard Lock(WindowLock());
      // A zero result means the background was not erased, so the request is put back for
      // BeginPaint, unless the handler destroyed the window or validated its whole region.
      if (WindowData* Data = LookUp(Window)) Data->Erase = !Data->Update.empty();
    }
    ReleaseDC(Window, DC);
  }
}

}  // namespace

BOOL RedrawWindow(HWND Window, const RECT* Rect, HRGN Region, UINT Flags) {
  {
    const GdiAndWindowLocks Locks;  // the area may be a region
    WindowData* Data = Checked(Window);
    if (!Data || (Region && !FindRegion(Region))) return FALSE;
    // RDW_FRAME and RDW_INTERNALPAINT count only together with RDW_INVALIDATE, and their opposites
    // only with RDW_VALIDATE.
    if (Flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_NOERASE)) ChangeUpdate(*Data, AreaOf(*Data, Rect, Region), Flags);
  }
  if (Flags & RDW_ERASENOW) EraseTree(Window);
  if (Flags & RDW_UPDATENOW) PaintTree(Window, !(Flags & RDW_NOCHILDREN));
  return TRUE;
}

BOOL InvalidateRect(HWND Window, const RECT* Rect, BOOL Erase) {
  return RedrawWindow(Window, Rect, nullptr, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND Window, HRGN Region, BOOL Erase) {
  return RedrawWindow(Window, nullptr, Region, RDW_INVALIDATE | (Erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND Window, const RECT* Rect) {
  // Validating the whole client area also drops the pending frame and erase; a rectangle leaves
  // both for the rest of the region. An internal paint request stays in either case.
  return RedrawWindow(Window, Rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN | (Rect ? 0 : RDW_NOFRAME | RDW_NOERASE));
}

BOOL ValidateRgn(HWND Window, HRGN Region) {
  return RedrawWindow(Window, nullptr, Region, RDW_VALIDATE | RDW_NOCHILDREN | (Region ? 0 : RDW_NOFRAME));
}

// Reading the update region.

int GetUpdateRgn(HWND Window, HRGN Region, BOOL Erase) {
  std::vector<RECT> Update;
  {
    std::lock_guard Lock(WindowLock());
    const WindowData* Data = Checked(Window);
    if (!Data) return ERROR;
    Update = Data->Update;
  }
  if (!SetRegionRects(Region, Update)) return ERROR;
  if (Erase) EraseTree(Window);
  return RectsComplexity(Update);
}

BOOL GetUpdateRect(HWND Window, RECT* Rect, BOOL Erase) {
  RECT Bounds = {};
  {
    std::lock_guard Lock(WindowLock());
    const WindowData* Data = Checked(Window);
    if (!Data) return FALSE;
    for (const RECT& R : Data->Update) UnionRect(&Bounds, &Bounds, &R);
  }
  if (Rect) *Rect = Bounds;
  if (Erase) EraseTree(Window);
  // FALSE for a window that has only a frame or an internal paint pending, though it will still
  // get WM_PAINT.
  return !IsRectEmpty(&Bounds);
}

BOOL UpdateWindow(HWND Window) {
  if (!IsWindow(Window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  PaintTree(Window, true);
  return TRUE;
}

// Which window paints next.

namespace detail {

HWND NextPaintWindow(DWORD Thread, HWND Filter) {
  std::lock_guard Lock(WindowLock());
  if (PaintPendingCount() == 0) return nullptr;
  const auto Wants = [&](const WindowData* Data) {
    return Data && Data->Thread == Thread && NeedsPaint(*Data) && IsShown(*Data);
  };
  // With a filter only that very window counts, not its children.
  if (Filter) return Wants(LookUp(Filter)) ? Filter : nullptr;
  std::vector<HWND> Order(TopLevels().begin(), TopLevels().end());
  for (size_t I = 0; I < Order.size(); ++I) {
    const WindowData* Data = LookUp(Order[I]);
    if (Wants(Data)) return Order[I];
    if (Data && (Data->Style & WS_VISIBLE)) {
      // Children go right after their parent, giving depth-first order: A, B becomes A, A1, A2, B.
      // Below a hidden window nothing is searched.
      Order.insert(Order.begin() + ptrdiff_t(I) + 1, Data->Children.begin(), Data->Children.end());
    }
  }
  return nullptr;
}

}  // namespace detail

// Painting.

HDC BeginPaint(HWND Window, PAINTSTRUCT* Paint) {
  PendingPaint Pending;
  {
    std::lock_guard Lock(WindowLock());
    WindowData* Data = Checked(Window);
    if (!Data || !Paint) return nullptr;
    // Taken before any message is sent, so whatever the handlers or the painting code invalidate
    // meanwhile collects for the next WM_PAINT.
    Pending = TakePending(*Data);
  }
  if (Pending.Frame) SendMessage(Window, WM_NCPAINT, 1, 0);
  const HDC DC = MakeWindowDC(Window, false, &Pending.Update, 0);
  *Paint = {};
  Paint->hdc = DC;
  for (const RECT& R : Pending.Update) UnionRect(&Paint->rcPaint, &Paint->rcPaint, &R);
  Paint->fErase = Pending.Erase;
  if (DC && Pending.Erase) Paint->fErase = !SendMessage(Window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(DC), 0);
  return DC;
}

BOOL EndPaint(HWND Window, const PAINTSTRUCT* Paint) {
  if (!Paint) return FALSE;
  // The update region is left alone here, as BeginPaint has already emptied it.
  ReleaseDC(Window, Paint->hdc);
  return TRUE;
}

}  // namespace sys
