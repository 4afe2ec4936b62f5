#pragma once
// Windows: classes, creation and destruction, the tree and z-order, positions and visibility, hit
// testing, window regions and layered alpha, focus and activation.
//
// Child windows are placed in their parent's client coordinates, top-level windows on the screen.
// Handles are numbers checked against a table: a bad or destroyed handle makes every call fail with
// ERROR_INVALID_WINDOW_HANDLE. Windows belong to the thread that created them. [ui-thread] unless said.
#include <cstdint>

#include "Gdi.h"
#include "GdiObjects.h"
#include "Geometry.h"
#include "Modules.h"
#include "SysTypes.h"

namespace sys {

using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using ULONG_PTR = uintptr_t;
using ATOM = WORD;
using WNDPROC = LRESULT(STDCALL*)(HWND, UINT, WPARAM, LPARAM);
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
using HMENU = void*;

constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr LONG ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr LONG ERROR_CLASS_DOES_NOT_EXIST = 1411;

// Styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_DROPSHADOW = 0x00020000;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
inline const HWND HWND_MESSAGE = reinterpret_cast<HWND>(-3);

constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;

constexpr int GCLP_MENUNAME = -8;
constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCLP_HICON = -14;
constexpr int GCLP_HMODULE = -16;
constexpr int GCL_CBWNDEXTRA = -18;
constexpr int GCL_CBCLSEXTRA = -20;
constexpr int GCLP_WNDPROC = -24;
constexpr int GCL_STYLE = -26;

// WM_NCHITTEST results.
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTSIZE = 4;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTMINBUTTON = 8;
constexpr LRESULT HTMAXBUTTON = 9;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;
constexpr LRESULT HTCLOSE = 20;
constexpr LRESULT HTHELP = 21;

// WM_MOUSEACTIVATE results.
constexpr LRESULT MA_ACTIVATE = 1;
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
constexpr LRESULT MA_NOACTIVATE = 3;
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;

// WM_ACTIVATE states.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;

constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;

constexpr DWORD LWA_COLORKEY = 0x1;
constexpr DWORD LWA_ALPHA = 0x2;
constexpr DWORD ULW_ALPHA = 0x2;

struct WNDCLASSEX {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HMODULE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char16_t* lpszMenuName;
  const char16_t* lpszClassName;
  HICON hIconSm;
};

struct CREATESTRUCT {
  void* lpCreateParams;
  HMODULE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  const char16_t* lpszName;
  const char16_t* lpszClass;
  DWORD dwExStyle;
};

struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};

struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
};

// Classes. The class name is case-insensitive for ASCII letters; a second registration fails with
// ERROR_CLASS_ALREADY_EXISTS.
SYS_EXPORT ATOM RegisterClassEx(const WNDCLASSEX* Class);
SYS_EXPORT BOOL UnregisterClass(const char16_t* ClassName, HMODULE Instance);
SYS_EXPORT BOOL GetClassInfoEx(HMODULE Instance, const char16_t* ClassName, WNDCLASSEX* Class);
SYS_EXPORT ULONG_PTR GetClassLongPtr(HWND Window, int Index);

// Creation sends WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE (a -1 from WM_CREATE or FALSE from WM_NCCREATE
// destroys the window and returns null), then shows the window when WS_VISIBLE. Parent HWND_MESSAGE
// makes a message-only window: it gets messages but is never shown nor hit.
SYS_EXPORT HWND CreateWindowEx(DWORD ExStyle, const char16_t* ClassName, const char16_t* WindowName, DWORD Style,
                               int X, int Y, int Width, int Height, HWND Parent, HMENU Menu, HMODULE Instance,
                               void* Param);
// Hides the window, sends WM_DESTROY to it and then to its children (parent first), then WM_NCDESTROY
// to the children and to it (children first); owned windows are destroyed first.
SYS_EXPORT BOOL DestroyWindow(HWND Window);
SYS_EXPORT BOOL IsWindow(HWND Window);  // [any-thread]

// The tree. Children are kept in z-order, the topmost first; so are top-level windows, the
// WS_EX_TOPMOST ones above all others. A new child goes below its siblings, a new top-level window on
// top of its band.
SYS_EXPORT HWND GetWindow(HWND Window, UINT Command);
SYS_EXPORT HWND GetParent(HWND Window);  // the parent of a child, the owner of a top-level window
SYS_EXPORT HWND SetParent(HWND Window, HWND NewParent);
SYS_EXPORT HWND GetAncestor(HWND Window, UINT Flags);
SYS_EXPORT BOOL IsChild(HWND Parent, HWND Window);
SYS_EXPORT DWORD GetWindowThreadProcessId(HWND Window, DWORD* ProcessId);
// Enumeration calls Callback with each window found until it answers FALSE; the windows are found first,
// so that Callback may make or destroy windows, and one destroyed meanwhile is left out.
using WNDENUMPROC = BOOL(STDCALL*)(HWND Window, LPARAM Data);
// The thread's windows without a parent: the top-level ones in z-order, then the message-only ones. FALSE
// when Callback answered FALSE or there was none.
SYS_EXPORT BOOL EnumThreadWindows(DWORD ThreadId, WNDENUMPROC Callback, LPARAM Data);
// Every descendant of Parent, each window before its children, siblings in z-order.
SYS_EXPORT BOOL EnumChildWindows(HWND Parent, WNDENUMPROC Callback, LPARAM Data);

// Window data.
SYS_EXPORT LONG_PTR GetWindowLongPtr(HWND Window, int Index);
// Setting GWL_STYLE or GWL_EXSTYLE sends nothing; call SetWindowPos(SWP_FRAMECHANGED) for frames.
SYS_EXPORT LONG_PTR SetWindowLongPtr(HWND Window, int Index, LONG_PTR Value);
SYS_EXPORT int GetWindowText(HWND Window, char16_t* Buffer, int Size);
SYS_EXPORT BOOL SetWindowText(HWND Window, const char16_t* Text);
SYS_EXPORT int GetClassName(HWND Window, char16_t* Buffer, int Size);

// Position and visibility.
SYS_EXPORT BOOL ShowWindow(HWND Window, int Command);  // the previous visibility
SYS_EXPORT BOOL IsWindowVisible(HWND Window);           // it and all its ancestors are shown
// Sends WM_WINDOWPOSCHANGING (unless SWP_NOSENDCHANGING), WM_NCCALCSIZE when resized or the frame
// changed, and WM_WINDOWPOSCHANGED; with SWP_FRAMECHANGED also repaints the frame.
SYS_EXPORT BOOL SetWindowPos(HWND Window, HWND InsertAfter, int X, int Y, int Width, int Height, UINT Flags);
SYS_EXPORT BOOL MoveWindow(HWND Window, int X, int Y, int Width, int Height, BOOL Repaint);
SYS_EXPORT BOOL BringWindowToTop(HWND Window);
SYS_EXPORT BOOL GetWindowRect(HWND Window, RECT* Rect);  // on the screen
SYS_EXPORT BOOL GetClientRect(HWND Window, RECT* Rect);  // (0, 0) to the client size
SYS_EXPORT BOOL ClientToScreen(HWND Window, POINT* Point);
SYS_EXPORT BOOL ScreenToClient(HWND Window, POINT* Point);
// From one window's client coordinates to another's (null: the screen); returns the offset packed as
// MAKELONG(dx, dy), 0 on failure.
SYS_EXPORT int MapWindowPoints(HWND From, HWND To, POINT* Points, UINT Count);

// Hit testing: the deepest visible window under the point (a disabled child leaves it to its parent)
// whose WM_NCHITTEST does not answer HTTRANSPARENT; such a window passes the point on to the windows
// below it, then to its parent. Only windows of the calling thread are asked.
SYS_EXPORT HWND WindowFromPoint(POINT Screen);
// A direct child of Parent (or Parent itself) under the point in Parent's client coordinates.
SYS_EXPORT HWND ChildWindowFromPointEx(HWND Parent, POINT Point, UINT Flags);

// Shapes. The window region is in window coordinates; the window owns it after the call.
SYS_EXPORT int SetWindowRgn(HWND Window, HRGN Region, BOOL Redraw);
SYS_EXPORT int GetWindowRgn(HWND Window, HRGN Region);
SYS_EXPORT BOOL SetLayeredWindowAttributes(HWND Window, COLORREF Key, BYTE Alpha, DWORD Flags);
SYS_EXPORT BOOL GetLayeredWindowAttributes(HWND Window, COLORREF* Key, BYTE* Alpha, DWORD* Flags);

// Focus and activation. Activating sends WM_ACTIVATE (WA_INACTIVE to the old window first); focus
// moves with WM_KILLFOCUS to the old window, then WM_SETFOCUS to the new one.
SYS_EXPORT HWND SetFocus(HWND Window);  // the previous focus
SYS_EXPORT HWND GetFocus();
SYS_EXPORT HWND SetActiveWindow(HWND Window);
SYS_EXPORT HWND GetActiveWindow();
SYS_EXPORT HWND GetForegroundWindow();
SYS_EXPORT BOOL SetForegroundWindow(HWND Window);
SYS_EXPORT BOOL EnableWindow(HWND Window, BOOL Enable);  // nonzero when it was disabled
SYS_EXPORT BOOL IsWindowEnabled(HWND Window);

// The default handling of every message, and calling a window procedure kept from GWLP_WNDPROC.
SYS_EXPORT LRESULT DefWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
SYS_EXPORT LRESULT CallWindowProc(WNDPROC Procedure, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

// A top-level window inside a native window of the backend (an X11 window id); used by hosts that
// embed us. Otherwise as CreateWindowEx with a null parent.
SYS_EXPORT HWND CreateWindowInForeignParent(uintptr_t ForeignParent, DWORD ExStyle, const char16_t* ClassName,
                                            DWORD Style, int X, int Y, int Width, int Height, void* Param);

}  // namespace sys
