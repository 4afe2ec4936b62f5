// The window table, z-order lists, shared geometry and the backing stores.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "Backend.h"
#include "RegionData.h"
#include "WindowData.h"
#include "WindowInternals.h"

namespace sys::detail {

namespace {

// Holds the window records by handle and derives from them the z-order, the geometry, the visible
// parts and the backing stores. Functions that take or return WindowData expect the caller to hold
// the window lock; those at the end that take only a handle lock for themselves. Apart from
// message-only windows, a window stands in one sibling list, TopLevels or its parent's Children,
// with the topmost first. Geometry is summed up along the parent links into coordinates of the
// top-level window's rectangle, which are also those of its store.
struct Table {
  std::unordered_map<uintptr_t, std::unique_ptr<WindowData>> Windows;
  std::vector<HWND> TopLevels;
  uintptr_t Next = 0x10010;  // handles are never reused; even numbers as on the home platform
  // How many windows have something to paint, not how many rectangles; SetPaintState keeps it in
  // step.
  int PaintPending = 0;
};

Table& TheTable() {
  static Table Instance;
  return Instance;
}

}  // namespace

// The pointer stays good while other windows are added, because each record is allocated on its
// own, but it ends with RemoveWindow. Do not keep it after the lock is released.
WindowData* LookUp(HWND Window) {
  auto& Windows = TheTable().Windows;
  const auto Found = Windows.find(reinterpret_cast<uintptr_t>(Window));
  return Found == Windows.end() ? nullptr : Found->second.get();
}

WindowData* Checked(HWND Window) {
  WindowData* Data = LookUp(Window);
  if (!Data) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return Data;
}

// Stores the record and gives it its handle only. The window is in no sibling list until
// PlaceInZOrder is called.
HWND AddWindow(std::unique_ptr<WindowData> Data) {
  Table& T = TheTable();
  const HWND Handle = reinterpret_cast<HWND>(T.Next);
  T.Next += 2;
  Data->Handle = Handle;
  T.Windows[reinterpret_cast<uintptr_t>(Handle)] = std::move(Data);
  return Handle;
}

void RemoveWindow(HWND Window) {
  Table& T = TheTable();
  const auto Found = T.Windows.find(reinterpret_cast<uintptr_t>(Window));
  if (Found == T.Windows.end()) return;
  WindowData& Data = *Found->second;
  if (std::vector<HWND>* Siblings = SiblingsOf(Data)) std::erase(*Siblings, Window);
  // Needed before the record goes: a window with a paint pending would otherwise stay in the count
  // for good.
  SetPaintState(Data, {}, false, false, false);
  T.Windows.erase(Found);
}

std::vector<HWND>& TopLevels() { return TheTable().TopLevels; }

// Message-only windows stand in no sibling list, so the whole table is searched, and the sort
// brings the map's arbitrary order into the order of creation.
std::vector<HWND> MessageOnlyWindows() {
  std::vector<HWND> Found;
  for (const auto& [Handle, Data] : TheTable().Windows)
    if (Data->MessageOnly) Found.push_back(Data->Handle);
  std::sort(Found.begin(), Found.end(), [](HWND A, HWND B) {  // handles grow with every window made
    return reinterpret_cast<uintptr_t>(A) < reinterpret_cast<uintptr_t>(B);
  });
  return Found;
}

// The live list, to be changed in place. Null for a message-only window and for a child whose
// parent is gone, so callers have to check.
std::vector<HWND>* SiblingsOf(const WindowData& Window) {
  if (Window.MessageOnly) return nullptr;
  if (!Window.Parent) return &TopLevels();
  WindowData* Parent = LookUp(Window.Parent);
  return Parent ? &Parent->Children : nullptr;
}

namespace {

// The style bit counts on top-level windows only; a child that carries it forms no band.
bool IsTopmost(HWND Window) {
  const WindowData* Data = LookUp(Window);
  return Data && !Data->Parent && (Data->ExStyle & WS_EX_TOPMOST);
}

}  // namespace

// Moves the window to its place in its sibling list, or enters it there for the first time.
// WS_EX_TOPMOST must already be up to date in the record.
void PlaceInZOrder(WindowData& Window, HWND InsertAfter) {
  std::vector<HWND>* Siblings = SiblingsOf(Window);
  if (!Siblings) return;
  // Taken out first, so that the window is not listed twice and the positions below count only the
  // others.
  std::erase(*Siblings, Window.Handle);
  auto At = Siblings->end();
  if (InsertAfter == HWND_TOP || InsertAfter == HWND_TOPMOST || InsertAfter == HWND_NOTOPMOST) {
    At = Siblings->begin();
  } else if (InsertAfter != HWND_BOTTOM) {
    const auto Found = std::find(Siblings->begin(), Siblings->end(), InsertAfter);
    // Found + 1 is directly below InsertAfter. A window that is no sibling is treated like
    // HWND_TOP.
    At = Found == Siblings->end() ? Siblings->begin() : Found + 1;
  }
  if (!Window.Parent) {
    // Topmost windows form a band above all others.
    const auto FirstPlain = std::find_if(Siblings->begin(), Siblings->end(), [](HWND H) { return !IsTopmost(H); });
    const bool Topmost = Window.ExStyle & WS_EX_TOPMOST;
    // Pulls the position back into the window's own band. With two topmost windows and one plain
    // one, a plain window sent to the top moves from position 0 to 2, and a topmost one sent to
    // the bottom from 3 to 2.
    if (Topmost && At > FirstPlain) At = FirstPlain;
    if (!Topmost && At < FirstPlain) At = FirstPlain;
  }
  Siblings->insert(At, Window.Handle);
}

int& PaintPendingCount() { return TheTable().PaintPending; }

// Replaces the whole paint state, so a caller passes along what is to stay. Changes to these
// fields have to go through here, or the pending count drifts.
void SetPaintState(WindowData& Window, std::vector<RECT> Update, bool Erase, bool Frame, bool Internal) {
  const bool Before = !Window.Update.empty() || Window.Frame || Window.InternalPaint;
  Window.Update = std::move(Update);
  // Erasing without an area to update means nothing, so the flag is dropped with an empty Update.
  Window.Erase = Erase && !Window.Update.empty();
  Window.Frame = Frame;
  Window.InternalPaint = Internal;
  const bool After = !Window.Update.empty() || Window.Frame || Window.InternalPaint;
  PaintPendingCount() += int(After) - int(Before);
  // Only the step from nothing to something wakes the thread; more damage to a window already
  // waiting does not.
  if (After && !Before) WakeThread(Window.Thread);
}

// Null when the chain of parents breaks off at a window that no longer exists.
WindowData* TopLevelData(WindowData& Window) {
  WindowData* Data = &Window;
  while (Data && Data->Parent) Data = LookUp(Data->Parent);
  return Data;
}

bool IsShown(const WindowData& Window) {
  for (const WindowData* Data = &Window; Data; Data = Data->Parent ? LookUp(Data->Parent) : nullptr) {
    if (!(Data->Style & WS_VISIBLE)) return false;
  }
  return true;
}

// Adds, per level, the window's place in its parent's client area and where that client area
// starts. A child at (10, 10) in a top-level window whose client area starts at (4, 24) gives (14,
// 34). A top-level window gives (0, 0), not its place on the screen.
POINT WindowOriginInTop(const WindowData& Window) {
  POINT Origin = {0, 0};
  for (const WindowData* Data = &Window; Data && Data->Parent; Data = LookUp(Data->Parent)) {
    const WindowData* Parent = LookUp(Data->Parent);
    if (!Parent) break;
    Origin.x += Data->Rect.left + Parent->Client.left;
    Origin.y += Data->Rect.top + Parent->Client.top;
  }
  return Origin;
}

POINT ClientOriginInTop(const WindowData& Window) {
  const POINT Origin = WindowOriginInTop(Window);
  return {Origin.x + Window.Client.left, Origin.y + Window.Client.top};
}

// A top-level window's Rect is in screen coordinates, so its corner can be added to any offset
// inside the window.
POINT ScreenOriginOfTop(const WindowData& Window) {
  const WindowData* Top = TopLevelData(const_cast<WindowData&>(Window));
  return Top ? POINT{Top->Rect.left, Top->Rect.top} : POINT{0, 0};
}

RECT ClientSize(const WindowData& Window) {
  return {0, 0, Window.Client.right - Window.Client.left, Window.Client.bottom - Window.Client.top};
}

std::vector<RECT> OffsetRects(std::vector<RECT> Rects, int Dx, int Dy) {
  for (RECT& R : Rects) OffsetRect(&R, Dx, Dy);
  return Rects;
}

namespace {

RECT RectInTop(const WindowData& Window) {
  const POINT Origin = WindowOriginInTop(Window);
  return {Origin.x, Origin.y, Origin.x + Window.Rect.right - Window.Rect.left,
          Origin.y + Window.Rect.bottom - Window.Rect.top};
}

RECT ClientInTop(const WindowData& Window) {
  const POINT Origin = ClientOriginInTop(Window);
  const RECT Size = ClientSize(Window);
  return {Origin.x, Origin.y, Origin.x + Size.right, Origin.y + Size.bottom};
}

std::vector<RECT> Cut(const std::vector<RECT>& Rects, const RECT& Away) {
  return CombineRects(Rects, {Away}, RGN_DIFF);
}

// Subtracts the shown siblings that lie above Window.
std::vector<RECT> CutSiblingsAbove(std::vector<RECT> Rects, const WindowData& Window) {
  // A top-level window has no parent and comes back uncut: each has a store of its own, so others
  // above it take nothing away.
  const WindowData* Parent = LookUp(Window.Parent);
  if (!Parent) return Rects;
  for (HWND Sibling : Parent->Children) {
    // The list runs from the topmost down, so all siblings before the window itself lie above it.
    if (Sibling == Window.Handle) break;
    const WindowData* Data = LookUp(Sibling);
    if (Data && (Data->Style & WS_VISIBLE)) Rects = Cut(Rects, RectInTop(*Data));
  }
  return Rects;
}

}  // namespace

// The part of the window that can be drawn, in the top-level window's coordinates. Starts with the
// full rectangle and cuts away what parents, siblings and children cover: a client area of 100 by
// 100 with a shown child over its left half leaves the right half when ClipChildren is set. Empty
// when the window or an ancestor is hidden.
std::vector<RECT> VisibleRects(const WindowData& Window, bool WholeWindow, bool ClipChildren, bool ClipSiblings) {
  if (!IsShown(Window) || Window.MessageOnly) return {};
  std::vector<RECT> Rects = {WholeWindow ? RectInTop(Window) : ClientInTop(Window)};
  if (ClipSiblings) Rects = CutSiblingsAbove(std::move(Rects), Window);
  // Going up, the area shrinks to every ancestor's client area. Siblings that lie over an ancestor
  // cover this window as well, but they are cut only if that ancestor has WS_CLIPSIBLINGS.
  for (const WindowData* Data = &Window; Data->Parent;) {
    const WindowData* Parent = LookUp(Data->Parent);
    if (!Parent) return {};
    Rects = CombineRects(Rects, {ClientInTop(*Parent)}, RGN_AND);
    if (Parent->Parent && (Parent->Style & WS_CLIPSIBLINGS)) Rects = CutSiblingsAbove(std::move(Rects), *Parent);
    Data = Parent;
  }
  if (ClipChildren) {
    for (HWND Child : Window.Children) {
      const WindowData* Data = LookUp(Child);
      if (Data && (Data->Style & WS_VISIBLE)) Rects = Cut(Rects, RectInTop(*Data));
    }
  }
  return Rects;
}

// Gives a top-level window a store for its current Rect and carries the old picture over. The same
// size keeps the old store, so calling it after each position change costs little.
void ResizeStore(WindowData& Top) {
  const int Width = std::max(0, int(Top.Rect.right - Top.Rect.left));
  const int Height = std::max(0, int(Top.Rect.bottom - Top.Rect.top));
  if (Top.Store && Width == Top.StoreSurface.Width && Height == Top.StoreSurface.Height) return;
  std::shared_ptr<const StoreMemory> Store = CurrentBackend().NewStore(Width, Height);
  const Surface Pixels = {Store->Bits, Width, Height, Width * 4};
  std::fill_n(Pixels.Bits, size_t(Width) * Height, 0xFF000000u);
  const int KeepWidth = std::min(Width, int(Top.StoreSurface.Width));
  // Copied row by row because the rows of the two stores differ in length. Going from 200 by 100
  // to 300 by 80 copies 80 rows of 200 pixels, 800 bytes each.
  for (int Y = 0; Y < std::min(Height, int(Top.StoreSurface.Height)); ++Y) {
    std::memcpy(&Pixels.Bits[size_t(Y) * Width], &Top.StoreSurface.Bits[size_t(Y) * Top.StoreSurface.Width],
                KeepWidth * 4u);
  }
  // Only now may the old store be let go, as the loop above still read from it. PresentDirty may
  // hold it a little longer through its own reference.
  Top.Store = std::move(Store);
  Top.StoreSurface = Pixels;
  Top.Dirty = {};
}

// Hands the changed part of the store to the backend without holding the lock during the call.
void PresentDirty(HWND Top) {
  std::shared_ptr<const StoreMemory> Memory;
  Surface Pixels;
  RECT Dirty;
  {
    std::lock_guard Lock(WindowLock());
    WindowData* Data = LookUp(Top);
    if (!Data || Data->Parent || Data->MessageOnly || !Data->Store || IsRectEmpty(&Data->Dirty)) return;
    // This shared reference keeps the pixels alive if the window is resized or destroyed while the
    // backend still reads them.
    Memory = Data->Store;
    Pixels = Data->StoreSurface;
    Dirty = Data->Dirty;
    // Cleared before presenting and under the lock, so that anything marked during the call is
    // kept for the next one.
    Data->Dirty = {};
  }
  CurrentBackend().Present(Top, Pixels, *Memory, Dirty);
}

// The helpers that other units reach through WindowInternals.h.

HWND TopLevelOf(HWND Window) {
  std::lock_guard Lock(WindowLock());
  WindowData* Data = LookUp(Window);
  WindowData* Top = Data ? TopLevelData(*Data) : nullptr;
  return Top ? Top->Handle : nullptr;
}

bool IsTopLevel(HWND Window) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = LookUp(Window);
  return Data && !Data->Parent;
}

POINT ClientOriginOnScreen(HWND Window) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = LookUp(Window);
  if (!Data) return {0, 0};
  const POINT Top = ScreenOriginOfTop(*Data);
  const POINT Client = ClientOriginInTop(*Data);
  return {Top.x + Client.x, Top.y + Client.y};
}

const Surface* TopLevelSurface(HWND Window) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = LookUp(Window);
  return Data && !Data->Parent && !Data->MessageOnly ? &Data->StoreSurface : nullptr;
}

DWORD WindowThread(HWND Window) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = LookUp(Window);
  return Data ? Data->Thread : 0;
}

}  // namespace sys::detail
