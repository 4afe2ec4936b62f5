#pragma once
// Painting: update regions, WM_PAINT, paint and window device contexts, scrolling.
//
// Every window has an update region in client coordinates, clipped to the visible part of its client
// area. Invalidation adds to it (and, unless RDW_NOCHILDREN or the parent clips its children, to the
// children's); WM_PAINT comes when the thread's queue is otherwise empty. BeginPaint sends
// WM_NCPAINT and WM_ERASEBKGND when asked for, empties the update region and gives a context clipped
// to what was in it. Contexts draw into the top-level window's backing store; what they change is
// presented through the backend at EndPaint / ReleaseDC. [ui-thread]
#include "Gdi.h"
#include "Regions.h"
#include "Windows.h"

namespace sys {

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
constexpr DWORD DCX_INTERSECTUPDATE = 0x00000200;
constexpr DWORD DCX_VALIDATE = 0x00200000;

constexpr UINT SW_SCROLLCHILDREN = 0x0001;
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;
constexpr UINT SW_SMOOTHSCROLL = 0x0010;

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // the background still needs erasing (WM_ERASEBKGND returned 0)
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// Rect / Region: in client coordinates, null (both) for the whole client area; RDW_FRAME adds WM_NCPAINT.
SYS_EXPORT BOOL RedrawWindow(HWND Window, const RECT* Rect, HRGN Region, UINT Flags);
SYS_EXPORT BOOL InvalidateRect(HWND Window, const RECT* Rect, BOOL Erase);
SYS_EXPORT BOOL InvalidateRgn(HWND Window, HRGN Region, BOOL Erase);
SYS_EXPORT BOOL ValidateRect(HWND Window, const RECT* Rect);
SYS_EXPORT BOOL ValidateRgn(HWND Window, HRGN Region);
// Copies the update region into Region; returns its complexity (ERROR for bad handles).
SYS_EXPORT int GetUpdateRgn(HWND Window, HRGN Region, BOOL Erase);
SYS_EXPORT BOOL GetUpdateRect(HWND Window, RECT* Rect, BOOL Erase);
// Sends WM_PAINT at once when the window has an update region.
SYS_EXPORT BOOL UpdateWindow(HWND Window);

SYS_EXPORT HDC BeginPaint(HWND Window, PAINTSTRUCT* Paint);
SYS_EXPORT BOOL EndPaint(HWND Window, const PAINTSTRUCT* Paint);

// Window contexts: the client area (GetDC) or the whole window (GetWindowDC), clipped to what is
// visible of it; freed by ReleaseDC.
SYS_EXPORT HDC GetDC(HWND Window);
SYS_EXPORT HDC GetDCEx(HWND Window, HRGN Clip, DWORD Flags);
SYS_EXPORT HDC GetWindowDC(HWND Window);
SYS_EXPORT int ReleaseDC(HWND Window, HDC DC);

// Moves the pixels of Scroll (null: the client area) clipped to Clip by (Dx, Dy) and reports the area
// left uncovered in Update / UpdateRect; SW_INVALIDATE invalidates it (SW_ERASE with erasing),
// SW_SCROLLCHILDREN moves the children too. Returns the complexity of the uncovered area.
SYS_EXPORT int ScrollWindowEx(HWND Window, int Dx, int Dy, const RECT* Scroll, const RECT* Clip, HRGN Update,
                              RECT* UpdateRect, UINT Flags);

}  // namespace sys
