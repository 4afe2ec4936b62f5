// Positions, z-order, visibility, coordinate conversions, hit testing and window shapes.
//
// Sections: SetWindowPos and its friends; rectangles and conversions; hit testing; shapes.
#include <algorithm>

#include "Backend.h"
#include "Messages.h"
#include "Painting.h"
#include "RegionData.h"
#include "WindowData.h"
#include "WindowInternals.h"

namespace sys {

using namespace detail;

namespace {

// Moves, sizes, orders, shows and shapes windows, converts between client and screen coordinates,
// and finds the window under a point. Position and visibility changes run through SetWindowPos;
// the simpler calls only choose its flags. Records are read and written under the window lock,
// while messages, backend calls and repaints happen after it is released, so a record is looked up
// again after each such gap: a handler may have destroyed the window. A window's Rect is in its
// parent's client coordinates (the screen's for a top-level window), its Client is relative to its
// own top left corner.
constexpr UINT RepaintAll = RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN;

// What SetWindowPos changed, so that repainting and notifying happen after the lock is let go.
struct PositionChange {
  bool Resized = false;
  bool Moved = false;
  bool Shown = false;
  bool Hidden = false;
  bool Raised = false;
  bool TopLevel = false;
  HWND Parent = nullptr;
  RECT OldRect = {};  // in the parent's client coordinates
  RECT NewRect = {};
};

// Fills in the current place or size where SWP_NOMOVE or SWP_NOSIZE tells to ignore the caller's
// numbers, so that Position describes a complete rectangle and the later steps need not look at
// these flags.
WINDOWPOS Requested(const WindowData& Data, HWND InsertAfter, int X, int Y, int Width, int Height, UINT Flags) {
  WINDOWPOS Position = {Data.Handle, InsertAfter, X, Y, Width, Height, Flags};
  if (Flags & SWP_NOMOVE) {
    Position.x = Data.Rect.left;
    Position.y = Data.Rect.top;
  }
  if (Flags & SWP_NOSIZE) {
    Position.cx = Data.Rect.right - Data.Rect.left;
    Position.cy = Data.Rect.bottom - Data.Rect.top;
  }
  return Position;
}

// Lets the window procedure work out the client area for NewRect. The answer comes back in rgrc[0]
// in the same coordinates as NewRect and is stored relative to the window: for NewRect (100,
// 50)-(500, 350) and the answer (104, 74)-(496, 346), Client becomes (4, 24)-(396, 296).
void CalcClient(HWND Window, const RECT& NewRect, WINDOWPOS& Position) {
  NCCALCSIZE_PARAMS Params = {};
  {
    std::lock_guard Lock(WindowLock());
    const WindowData* Data = LookUp(Window);
    if (!Data) return;
    Params.rgrc[0] = NewRect;
    Params.rgrc[1] = Data->Rect;
    Params.rgrc[2] = Data->Client;
    // Client is kept relative to the window, but the message wants all three rectangles in the
    // parent's coordinates.
    OffsetRect(&Params.rgrc[2], Data->Rect.left, Data->Rect.top);
    Params.lppos = &Position;
  }
  SendMessage(Window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&Params));
  std::lock_guard Lock(WindowLock());
  // The handler ran without the lock and may have destroyed the window, so the earlier pointer is
  // not used again.
  if (WindowData* Data = LookUp(Window)) {
    Data->Client = Params.rgrc[0];
    OffsetRect(&Data->Client, -NewRect.left, -NewRect.top);
  }
}

// Writes the new position into the record and reports what differs from before. The caller holds
// the window lock, so nothing here may send messages or repaint; TellBackend and Repaint do that
// from the returned PositionChange.
PositionChange Apply(WindowData& Data, const WINDOWPOS& Position) {
  PositionChange Change;
  Change.TopLevel = !Data.Parent && !Data.MessageOnly;
  Change.Parent = Data.Parent;
  Change.OldRect = Data.Rect;
  Change.NewRect = {Position.x, Position.y, Position.x + Position.cx, Position.y + Position.cy};
  Change.Moved = Change.NewRect.left != Data.Rect.left || Change.NewRect.top != Data.Rect.top;
  Change.Resized = Position.cx != Data.Rect.right - Data.Rect.left || Position.cy != Data.Rect.bottom - Data.Rect.top;
  Data.Rect = Change.NewRect;
  if (!(Position.flags & SWP_NOZORDER)) {
    // The style bit has to be right before PlaceInZOrder runs, since that reads it to decide
    // whether the window belongs to the topmost band.
    if (Position.hwndInsertAfter == HWND_TOPMOST) Data.ExStyle |= WS_EX_TOPMOST;
    if (Position.hwndInsertAfter == HWND_NOTOPMOST) Data.ExStyle &= ~WS_EX_TOPMOST;
    PlaceInZOrder(Data, Position.hwndInsertAfter);
    Change.Raised = true;
  }
  // Read once before either branch, so that a call with both the show and the hide flag takes just
  // one of them. Showing a window that is already shown is no change and causes no repaint.
  const bool Visible = Data.Style & WS_VISIBLE;
  if ((Position.flags & SWP_SHOWWINDOW) && !Visible) {
    Data.Style |= WS_VISIBLE;
    Change.Shown = true;
  }
  if ((Position.flags & SWP_HIDEWINDOW) && Visible) {
    Data.Style &= ~WS_VISIBLE;
    Change.Hidden = true;
    // A hidden window has nothing to paint. Clearing this through SetPaintState also takes the
    // window out of the count of pending paints.
    SetPaintState(Data, {}, false, false, false);
  }
  // Must follow the assignment of Data.Rect, from which ResizeStore takes the size.
  if (Change.TopLevel) ResizeStore(Data);
  return Change;
}

// Only top-level windows are reported; a child's position matters just inside the store of its
// top-level window. Call it without the window lock.
void TellBackend(HWND Window, const PositionChange& Change) {
  if (!Change.TopLevel) return;
  Backend& Target = CurrentBackend();
  if (Change.Moved || Change.Resized) Target.Moved(Window, Change.NewRect);
  if (Change.Raised) Target.Raised(Window);
  // One call serves both directions: after a hide, Change.Shown is false.
  if (Change.Shown || Change.Hidden) Target.Shown(Window, Change.Shown);
}

void Repaint(HWND Window, const PositionChange& Change, UINT Flags) {
  if (Flags & SWP_NOREDRAW) return;
  // A top-level window takes its backing store along when it moves, so its pixels stay good. A
  // child's pixels lie in the store of its top-level window and have to be drawn again at the new
  // place.
  const bool Geometry = Change.Resized || (Change.Moved && !Change.TopLevel);
  if (Change.Shown || Geometry || (Flags & (SWP_FRAMECHANGED | SWP_NOCOPYBITS))) {
    RedrawWindow(Window, nullptr, nullptr, RepaintAll);
  }
  if (Change.Parent && (Change.Hidden || Geometry)) {
    // What the child covered before shows its parent (and the siblings below) again.
    RedrawWindow(Change.Parent, &Change.OldRect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

// Decides on the state after the change, and is false if a handler has destroyed the window
// meanwhile.
bool MayActivate(HWND Window) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = LookUp(Window);
  return Data && !Data->Parent && !Data->MessageOnly && (Data->Style & WS_VISIBLE) &&
         !(Data->ExStyle & WS_EX_NOACTIVATE);
}

}  // namespace

// Runs in a fixed order: ask the window (WM_WINDOWPOSCHANGING), compute the client area, write the
// record, tell the backend, repaint, report (WM_WINDOWPOSCHANGED), activate. Width and height
// below zero count as zero. False when the window is bad or is destroyed by a handler before the
// record is written.
BOOL SetWindowPos(HWND Window, HWND InsertAfter, int X, int Y, int Width, int Height, UINT Flags) {
  WINDOWPOS Position;
  {
    std::lock_guard Lock(WindowLock());
    const WindowData* Data = Checked(Window);
    if (!Data) return FALSE;
    Position = Requested(*Data, InsertAfter, X, Y, std::max(Width, 0), std::max(Height, 0), Flags);
  }
  // The handler may edit Position in place. From here on Position and its flags count, not the
  // arguments; only SWP_NOSENDCHANGING and SWP_NOACTIVATE are taken from the caller's Flags.
  if (!(Flags & SWP_NOSENDCHANGING)) SendMessage(Window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&Position));
  const RECT NewRect = {Position.x, Position.y, Position.x + Position.cx, Position.y + Position.cy};
  RECT OldRect;
  if (!GetWindowRect(Window, &OldRect)) return FALSE;
  // Only sizes are compared: for a child, NewRect is in the parent's client coordinates and
  // OldRect in the screen's, so their corners do not match up.
  const bool Resized = NewRect.right - NewRect.left != OldRect.right - OldRect.left ||
                       NewRect.bottom - NewRect.top != OldRect.bottom - OldRect.top;
  // Comes before Apply, because WM_NCCALCSIZE also hands out the old window and client rectangles,
  // which are still in the record now.
  if (Resized || (Position.flags & SWP_FRAMECHANGED)) CalcClient(Window, NewRect, Position);
  PositionChange Change;
  {
    std::lock_guard Lock(WindowLock());
    WindowData* Data = Checked(Window);
    if (!Data) return FALSE;
    Change = Apply(*Data, Position);
  }
  TellBackend(Window, Change);
  Repaint(Window, Change, Position.flags);
  // The flags sent with WM_WINDOWPOSCHANGED tell what happened, not what was asked. A move to the
  // place the window already has gets SWP_NOMOVE; a move that the WM_WINDOWPOSCHANGING handler
  // made in spite of SWP_NOMOVE loses it.
  if (Change.Moved) Position.flags &= ~SWP_NOMOVE;
  if (Change.Resized) Position.flags &= ~SWP_NOSIZE;
  if (!Change.Moved) Position.flags |= SWP_NOMOVE;
  if (!Change.Resized) Position.flags |= SWP_NOSIZE;
  SendMessage(Window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&Position));
  if (!(Flags & SWP_NOACTIVATE) && MayActivate(Window)) SetActiveWindow(Window);
  return TRUE;
}

// With Repaint false, the parent area that the window uncovers is not redrawn either.
BOOL MoveWindow(HWND Window, int X, int Y, int Width, int Height, BOOL Repaint) {
  return SetWindowPos(Window, nullptr, X, Y, Width, Height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (Repaint ? 0 : SWP_NOREDRAW));
}

// As SWP_NOACTIVATE is not given, this also activates the window if MayActivate allows it.
BOOL BringWindowToTop(HWND Window) { return SetWindowPos(Window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Returns whether the window was visible before, not whether the call worked. Only the window's
// own WS_VISIBLE counts here; a hidden parent makes no difference.
BOOL ShowWindow(HWND Window, int Command) {
  const BOOL Was = IsWindow(Window) && (GetWindowLongPtr(Window, GWL_STYLE) & WS_VISIBLE);
  if (!IsWindow(Window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // SW_MINIMIZE is carried out as hiding.
  const bool Show = Command != SW_HIDE && Command != SW_MINIMIZE;
  if (bool(Was) != Show) SendMessage(Window, WM_SHOWWINDOW, Show, 0);
  const bool Quiet = Command == SW_SHOWNA || Command == SW_SHOWNOACTIVATE || Command == SW_SHOWMINNOACTIVE || !Show;
  UINT Flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (Show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  // A window that was already visible is not activated again.
  if (Quiet || Was) Flags |= SWP_NOACTIVATE;
  SetWindowPos(Window, nullptr, 0, 0, 0, 0, Flags);
  return Was;
}

// Unlike the result of ShowWindow, this needs WS_VISIBLE on the window and on its ancestors too.
BOOL IsWindowVisible(HWND Window) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = LookUp(Window);
  return Data && IsShown(*Data);
}

// Rectangles and conversions.

BOOL GetWindowRect(HWND Window, RECT* Rect) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = Checked(Window);
  if (!Data || !Rect) return FALSE;
  // The screen place is the top-level window's corner plus the offset inside it. With the
  // top-level window at (100, 100) and an offset of (14, 34), the window starts at (114, 134).
  const POINT Top = ScreenOriginOfTop(*Data);
  const POINT Origin = WindowOriginInTop(*Data);
  *Rect = {Top.x + Origin.x, Top.y + Origin.y, Top.x + Origin.x + Data->Rect.right - Data->Rect.left,
           Top.y + Origin.y + Data->Rect.bottom - Data->Rect.top};
  return TRUE;
}

BOOL GetClientRect(HWND Window, RECT* Rect) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = Checked(Window);
  if (!Data || !Rect) return FALSE;
  *Rect = ClientSize(*Data);
  return TRUE;
}

BOOL ClientToScreen(HWND Window, POINT* Point) {
  if (!IsWindow(Window) || !Point) return FALSE;
  const POINT Origin = ClientOriginOnScreen(Window);
  Point->x += Origin.x;
  Point->y += Origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND Window, POINT* Point) {
  if (!IsWindow(Window) || !Point) return FALSE;
  const POINT Origin = ClientOriginOnScreen(Window);
  Point->x -= Origin.x;
  Point->y -= Origin.y;
  return TRUE;
}

// A null window stands for the screen. If From's client area starts at (300, 200) and To's at
// (100, 50), the shift is (200, 150) and the point (5, 5) becomes (205, 155).
int MapWindowPoints(HWND From, HWND To, POINT* Points, UINT Count) {
  if ((From && !IsWindow(From)) || (To && !IsWindow(To))) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const POINT A = From ? ClientOriginOnScreen(From) : POINT{0, 0};
  const POINT B = To ? ClientOriginOnScreen(To) : POINT{0, 0};
  const int Dx = A.x - B.x, Dy = A.y - B.y;
  for (UINT I = 0; Points && I < Count; ++I) {
    Points[I].x += Dx;
    Points[I].y += Dy;
  }
  // A shift of (0, 0) returns 0 just as a failure does; the cleared error code lets the caller
  // tell them apart.
  SetLastError(0);
  return int(MAKELPARAM(Dx, Dy));
}

// Hit testing.

namespace {

// Call with the GDI and window locks held. Shape is relative to the window's top left corner,
// hence the subtraction. GetWindowRect takes the window lock again on the same thread.
bool Contains(const WindowData& Data, POINT Screen) {
  RECT Rect;
  GetWindowRect(Data.Handle, &Rect);
  if (!PtInRect(&Rect, Screen)) return false;
  return !Data.Shape || PtInRegion(Data.Shape, Screen.x - Rect.left, Screen.y - Rect.top);
}

// Windows that could be hit at the point, below Window, deepest and topmost first; Window last.
void Candidates(HWND Window, POINT Screen, std::vector<HWND>& Out) {
  // Children are stored topmost first, and a window is added after its children, which gives the
  // order. A disabled or hidden child is left out with all below it, so that the hit goes to its
  // parent.
  const WindowData* Data = LookUp(Window);
  if (!Data) return;
  for (HWND Child : Data->Children) {
    const WindowData* C = LookUp(Child);
    if (C && (C->Style & WS_VISIBLE) && !(C->Style & WS_DISABLED) && Contains(*C, Screen)) {
      Candidates(Child, Screen, Out);
    }
  }
  Out.push_back(Window);
}

// Must be called without the locks, since the window procedure runs in it.
bool Transparent(HWND Window, POINT Screen) {
  if (WindowThread(Window) != GetCurrentThreadId()) return false;  // a busy thread is not asked
  return SendMessage(Window, WM_NCHITTEST, 0, MAKELPARAM(Screen.x, Screen.y)) == HTTRANSPARENT;
}

}  // namespace

HWND WindowFromPoint(POINT Screen) {
  // Works in two steps: the candidates are collected under the locks, then asked one by one
  // without them. A transparent window passes the hit on to the next candidate, which may belong
  // to another top-level window.
  std::vector<HWND> Order;
  {
    const GdiAndWindowLocks Locks;  // the shapes are regions
    for (HWND Top : TopLevels()) {
      const WindowData* Data = LookUp(Top);
      if (Data && (Data->Style & WS_VISIBLE) && Contains(*Data, Screen)) Candidates(Top, Screen, Order);
    }
  }
  for (HWND Window : Order) {
    // A handler asked earlier in this loop may have destroyed a later candidate.
    if (IsWindow(Window) && !Transparent(Window, Screen)) return Window;
  }
  return nullptr;
}

// Looks at direct children only. Point is in Parent's client coordinates, as are the children's
// Rects, so they compare directly. Returns null outside the client area and Parent itself when no
// child matches.
HWND ChildWindowFromPointEx(HWND Parent, POINT Point, UINT Flags) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = Checked(Parent);
  if (!Data) return nullptr;
  const RECT Client = ClientSize(*Data);
  if (!PtInRect(&Client, Point)) return nullptr;
  for (HWND Child : Data->Children) {
    const WindowData* C = LookUp(Child);
    if (!C || !PtInRect(&C->Rect, Point)) continue;
    // A skipped child does not end the search; a sibling below it can still be returned.
    if ((Flags & CWP_SKIPINVISIBLE) && !(C->Style & WS_VISIBLE)) continue;
    if ((Flags & CWP_SKIPDISABLED) && (C->Style & WS_DISABLED)) continue;
    if ((Flags & CWP_SKIPTRANSPARENT) && (C->ExStyle & WS_EX_TRANSPARENT)) continue;
    return Child;
  }
  return Parent;
}

// Shapes.

namespace {

// Copies the values under the lock and calls the backend after releasing it. Children have no
// shape at the backend, so nothing is sent for them.
void TellShape(HWND Window) {
  BYTE Alpha;
  HRGN Shape;
  {
    std::lock_guard Lock(WindowLock());
    const WindowData* Data = LookUp(Window);
    if (!Data || Data->Parent || Data->MessageOnly) return;
    Alpha = Data->Alpha;
    Shape = Data->Shape;
  }
  CurrentBackend().Shape(Window, Alpha, Shape);
}

}  // namespace

// On success the window owns Region and deletes it when it is replaced or the window is destroyed;
// the caller must not delete it. A null Region removes the shape. On failure, result 0, Region
// stays with the caller.
int SetWindowRgn(HWND Window, HRGN Region, BOOL Redraw) {
  {
    const GdiAndWindowLocks Locks;
    WindowData* Data = Checked(Window);
    if (!Data || (Region && !FindRegion(Region))) return 0;
    // Setting the same region again must not delete it, as it stays in use.
    if (Data->Shape && Data->Shape != Region) DeleteObject(Data->Shape);
    Data->Shape = Region;
  }
  TellShape(Window);
  if (Redraw) RedrawWindow(Window, nullptr, nullptr, RepaintAll);
  return 1;
}

// Copies the shape into the caller's Region, so the window's own region is never handed out. ERROR
// also means that the window has no shape.
int GetWindowRgn(HWND Window, HRGN Region) {
  const GdiAndWindowLocks Locks;
  const WindowData* Data = Checked(Window);
  if (!Data || !Data->Shape) return ERROR;
  return CombineRgn(Region, Data->Shape, nullptr, RGN_COPY);
}

// Only the alpha value is kept; the colour key is ignored. The window needs WS_EX_LAYERED first.
BOOL SetLayeredWindowAttributes(HWND Window, COLORREF, BYTE Alpha, DWORD Flags) {
  {
    std::lock_guard Lock(WindowLock());
    WindowData* Data = Checked(Window);
    if (!Data || !(Data->ExStyle & WS_EX_LAYERED)) return FALSE;
    if (Flags & LWA_ALPHA) Data->Alpha = Alpha;
  }
  TellShape(Window);
  return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND Window, COLORREF* Key, BYTE* Alpha, DWORD* Flags) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = Checked(Window);
  if (!Data || !(Data->ExStyle & WS_EX_LAYERED)) return FALSE;
  if (Key) *Key = 0;
  if (Alpha) *Alpha = Data->Alpha;
  if (Flags) *Flags = LWA_ALPHA;
  return TRUE;
}

}  // namespace sys
