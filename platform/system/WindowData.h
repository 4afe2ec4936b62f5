#pragma once
// The records behind window handles, the tree that links them, and the geometry that the window,
// painting and backend code share. Internal.
//
// WindowLock() (Locks.h) guards the table and every record.
#include <memory>
#include <string>
#include <vector>

#include "Backend.h"
#include "DeviceTarget.h"
#include "Locks.h"
#include "Windows.h"

namespace sys::detail {

struct WindowClass {
  std::u16string Name;
  WNDCLASSEX Info;  // lpszClassName and lpszMenuName are not kept
  ATOM Atom;
};

struct WindowData {
  HWND Handle = nullptr;
  std::shared_ptr<const WindowClass> Class;
  std::u16string Text;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  HWND Parent = nullptr;  // null for top-level windows
  HWND Owner = nullptr;
  bool MessageOnly = false;
  RECT Rect = {};    // in the parent's client coordinates; on the screen for top-level windows
  RECT Client = {};  // the client area in window coordinates
  std::vector<HWND> Children;  // topmost first
  WNDPROC Proc = nullptr;
  LONG_PTR UserData = 0;
  LONG_PTR Id = 0;
  HMODULE Instance = nullptr;
  std::vector<uint8_t> Extra;  // cbWndExtra bytes
  DWORD Thread = 0;
  HRGN Shape = nullptr;  // owned window region, window coordinates
  BYTE Alpha = 255;
  uintptr_t ForeignParent = 0;
  bool Destroying = false;
  // Painting: the update region (banded, client coordinates) and what BeginPaint still has to send.
  std::vector<RECT> Update;
  bool Erase = false;
  bool Frame = false;
  bool InternalPaint = false;
  // Top-level windows: the backing store (window rectangle, top row first) and its unpresented part.
  // Shared: a present keeps the memory it reads alive while the window is resized.
  std::shared_ptr<const StoreMemory> Store;
  Surface StoreSurface;
  RECT Dirty = {};
};

// The live record behind Window, or null (without touching the last error). Hold WindowLock().
WindowData* LookUp(HWND Window);
// As LookUp, but sets ERROR_INVALID_WINDOW_HANDLE for a bad handle.
WindowData* Checked(HWND Window);
HWND AddWindow(std::unique_ptr<WindowData> Data);
void RemoveWindow(HWND Window);
// Top-level windows (message-only ones excluded) in z-order, topmost first.
std::vector<HWND>& TopLevels();
// The message-only windows, oldest first.
std::vector<HWND> MessageOnlyWindows();
// The list of siblings that Window is in (its parent's children or the top-level list); null for a
// message-only window.
std::vector<HWND>* SiblingsOf(const WindowData& Window);
// Puts Window into its sibling list after InsertAfter (HWND_TOP, HWND_BOTTOM or a sibling); top-level
// WS_EX_TOPMOST windows stay above the others.
void PlaceInZOrder(WindowData& Window, HWND InsertAfter);

// Windows whose update region is not empty, or have a frame or internal paint pending (any thread).
int& PaintPendingCount();
// Sets the update state and keeps PaintPendingCount right.
void SetPaintState(WindowData& Window, std::vector<RECT> Update, bool Erase, bool Frame, bool Internal);

WindowData* TopLevelData(WindowData& Window);
bool IsShown(const WindowData& Window);  // it and all its ancestors have WS_VISIBLE
// Where the window's (0, 0) and client (0, 0) lie in its top-level window's backing store.
POINT WindowOriginInTop(const WindowData& Window);
POINT ClientOriginInTop(const WindowData& Window);
POINT ScreenOriginOfTop(const WindowData& Window);
RECT ClientSize(const WindowData& Window);  // (0, 0) to the client size

// What can be seen of the window (WholeWindow) or of its client area, in backing-store coordinates:
// clipped by the ancestors' client areas, by siblings above where the window (or that ancestor) has
// WS_CLIPSIBLINGS, and by visible children when ClipChildren. Empty when it is not shown.
std::vector<RECT> VisibleRects(const WindowData& Window, bool WholeWindow, bool ClipChildren, bool ClipSiblings);
std::vector<RECT> OffsetRects(std::vector<RECT> Rects, int Dx, int Dy);

// The backing store of a top-level window follows its window rectangle (contents kept top-left).
void ResizeStore(WindowData& Top);
// Hands the store's dirty part to the backend and empties it. Without WindowLock() held.
void PresentDirty(HWND Top);

}  // namespace sys::detail
