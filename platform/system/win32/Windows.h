/*
 * Gives callers a typed, char16_t face on the platform's window calls. Macros become constants,
 * calls that need no adapting come in by using declarations, and calls with text go through inline
 * wrappers that convert the pointers and call the W function. Nothing is stored here, and the
 * wrappers pass the platform's results on without checking them, so the caller must look for
 * failure. The record twins are passed by reinterpret_cast, which holds only while the layout
 * assertions do.
 */
#pragma once
// Windows: the platform's own classes, windows, tree, positions, hit testing, shapes and focus.
// Records that carry texts are our twins of the platform's wide ones, with char16_t in place of
// wchar_t and the same layout, so that they pass to the platform as they are.
#include <cstddef>
#include <cstdint>

#include "Gdi.h"
#include "Geometry.h"
#include "Modules.h"
#include "SysTypes.h"

namespace sys {

using ::ATOM;
using ::HBRUSH;
using ::HMENU;
using ::LONG_PTR;
using ::ULONG_PTR;
using ::UINT_PTR;
using ::NCCALCSIZE_PARAMS;
using ::WINDOWPOS;
using ::WNDENUMPROC;
using ::WNDPROC;

#undef ERROR_INVALID_WINDOW_HANDLE
// Undefining a macro takes it away from all code after this include, which then gets the typed
// constant through sys instead.
constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;
#undef ERROR_CLASS_ALREADY_EXISTS
constexpr LONG ERROR_CLASS_ALREADY_EXISTS = 1410;
#undef ERROR_CLASS_DOES_NOT_EXIST
constexpr LONG ERROR_CLASS_DOES_NOT_EXIST = 1411;
#undef WS_OVERLAPPED
// Zero, so no mask can find it: a window is overlapped when neither WS_POPUP nor WS_CHILD is set.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
#undef WS_POPUP
// The top bit: in a style read as a signed LONG it is the sign, so a popup's style is negative
// there.
constexpr DWORD WS_POPUP = 0x80000000;
#undef WS_CHILD
constexpr DWORD WS_CHILD = 0x40000000;
#undef WS_MINIMIZE
constexpr DWORD WS_MINIMIZE = 0x20000000;
#undef WS_VISIBLE
constexpr DWORD WS_VISIBLE = 0x10000000;
#undef WS_DISABLED
constexpr DWORD WS_DISABLED = 0x08000000;
#undef WS_CLIPSIBLINGS
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
#undef WS_CLIPCHILDREN
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
#undef WS_MAXIMIZE
constexpr DWORD WS_MAXIMIZE = 0x01000000;
#undef WS_CAPTION
// The bits of WS_BORDER and WS_DLGFRAME together, 0x00800000 | 0x00400000. To test for a caption,
// compare the masked value with WS_CAPTION, as a window with a border alone also gives a non-zero
// result.
constexpr DWORD WS_CAPTION = 0x00C00000;
#undef WS_BORDER
constexpr DWORD WS_BORDER = 0x00800000;
#undef WS_DLGFRAME
constexpr DWORD WS_DLGFRAME = 0x00400000;
#undef WS_VSCROLL
constexpr DWORD WS_VSCROLL = 0x00200000;
#undef WS_HSCROLL
constexpr DWORD WS_HSCROLL = 0x00100000;
#undef WS_SYSMENU
constexpr DWORD WS_SYSMENU = 0x00080000;
#undef WS_THICKFRAME
constexpr DWORD WS_THICKFRAME = 0x00040000;
#undef WS_TABSTOP
// The same bit as WS_MAXIMIZEBOX: which of the two it means depends on the kind of window, a
// control in a dialog or a window with a caption.
constexpr DWORD WS_TABSTOP = 0x00010000;
#undef WS_MINIMIZEBOX
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
#undef WS_MAXIMIZEBOX
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
#undef WS_OVERLAPPEDWINDOW
// WS_CAPTION 0x00C00000, WS_SYSMENU 0x00080000, WS_THICKFRAME 0x00040000, WS_MINIMIZEBOX
// 0x00020000 and WS_MAXIMIZEBOX 0x00010000 together.
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
#undef WS_EX_DLGMODALFRAME
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
#undef WS_EX_NOPARENTNOTIFY
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
#undef WS_EX_TOPMOST
// On an existing window this is changed through SetWindowPos with HWND_TOPMOST or HWND_NOTOPMOST,
// not by writing the style word.
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
#undef WS_EX_ACCEPTFILES
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
#undef WS_EX_TRANSPARENT
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
#undef WS_EX_TOOLWINDOW
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
#undef WS_EX_WINDOWEDGE
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
#undef WS_EX_CLIENTEDGE
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
#undef WS_EX_CONTROLPARENT
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
#undef WS_EX_APPWINDOW
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
#undef WS_EX_LAYERED
constexpr DWORD WS_EX_LAYERED = 0x00080000;
#undef WS_EX_NOACTIVATE
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
#undef CS_VREDRAW
constexpr UINT CS_VREDRAW = 0x0001;
#undef CS_HREDRAW
constexpr UINT CS_HREDRAW = 0x0002;
#undef CS_DBLCLKS
constexpr UINT CS_DBLCLKS = 0x0008;
#undef CS_OWNDC
constexpr UINT CS_OWNDC = 0x0020;
#undef CS_SAVEBITS
constexpr UINT CS_SAVEBITS = 0x0800;
#undef CS_DROPSHADOW
constexpr UINT CS_DROPSHADOW = 0x00020000;
#undef CW_USEDEFAULT
// The literal is too large for int and so unsigned; the cast makes it -2147483648, which no real
// position or size takes.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);
#undef HWND_TOP
// The HWND_ values are markers, not windows. SetWindowPos takes this one and the next three as the
// place in the z-order, while HWND_MESSAGE serves as a parent for message-only windows.
inline const HWND HWND_TOP = nullptr;
#undef HWND_BOTTOM
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
#undef HWND_TOPMOST
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
#undef HWND_NOTOPMOST
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
#undef HWND_MESSAGE
inline const HWND HWND_MESSAGE = reinterpret_cast<HWND>(-3);
#undef SWP_NOSIZE
// The SWP_NO bits each switch a part of SetWindowPos off, so flags of 0 move, size, reorder and
// activate the window all at once.
constexpr UINT SWP_NOSIZE = 0x0001;
#undef SWP_NOMOVE
constexpr UINT SWP_NOMOVE = 0x0002;
#undef SWP_NOZORDER
constexpr UINT SWP_NOZORDER = 0x0004;
#undef SWP_NOREDRAW
constexpr UINT SWP_NOREDRAW = 0x0008;
#undef SWP_NOACTIVATE
constexpr UINT SWP_NOACTIVATE = 0x0010;
#undef SWP_FRAMECHANGED
// Needed after a frame style is changed with SetWindowLongPtr, since the window keeps its old
// frame until it is recalculated.
constexpr UINT SWP_FRAMECHANGED = 0x0020;
#undef SWP_SHOWWINDOW
constexpr UINT SWP_SHOWWINDOW = 0x0040;
#undef SWP_HIDEWINDOW
constexpr UINT SWP_HIDEWINDOW = 0x0080;
#undef SWP_NOCOPYBITS
constexpr UINT SWP_NOCOPYBITS = 0x0100;
#undef SWP_NOOWNERZORDER
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
#undef SWP_NOSENDCHANGING
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
#undef SWP_DEFERERASE
constexpr UINT SWP_DEFERERASE = 0x2000;
#undef SWP_ASYNCWINDOWPOS
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;
#undef SW_HIDE
// The SW_ commands are plain numbers, not bits, and must not be combined: 1 | 2 would turn
// SW_SHOWNORMAL and SW_SHOWMINIMIZED into SW_SHOWMAXIMIZED.
constexpr int SW_HIDE = 0;
#undef SW_SHOWNORMAL
constexpr int SW_SHOWNORMAL = 1;
#undef SW_SHOWMINIMIZED
constexpr int SW_SHOWMINIMIZED = 2;
#undef SW_SHOWMAXIMIZED
constexpr int SW_SHOWMAXIMIZED = 3;
#undef SW_SHOWNOACTIVATE
constexpr int SW_SHOWNOACTIVATE = 4;
#undef SW_SHOW
constexpr int SW_SHOW = 5;
#undef SW_MINIMIZE
constexpr int SW_MINIMIZE = 6;
#undef SW_SHOWMINNOACTIVE
constexpr int SW_SHOWMINNOACTIVE = 7;
#undef SW_SHOWNA
constexpr int SW_SHOWNA = 8;
#undef SW_RESTORE
constexpr int SW_RESTORE = 9;
#undef GW_HWNDFIRST
constexpr UINT GW_HWNDFIRST = 0;
#undef GW_HWNDLAST
constexpr UINT GW_HWNDLAST = 1;
#undef GW_HWNDNEXT
constexpr UINT GW_HWNDNEXT = 2;
#undef GW_HWNDPREV
constexpr UINT GW_HWNDPREV = 3;
#undef GW_OWNER
constexpr UINT GW_OWNER = 4;
#undef GW_CHILD
constexpr UINT GW_CHILD = 5;
#undef GA_PARENT
// Gives the real parent only, whereas GetParent may return the owner of a popup.
constexpr UINT GA_PARENT = 1;
#undef GA_ROOT
constexpr UINT GA_ROOT = 2;
#undef GA_ROOTOWNER
constexpr UINT GA_ROOTOWNER = 3;
#undef GWLP_WNDPROC
// Negative indices name the platform's own fields; indices from 0 up are byte offsets into the
// cbWndExtra bytes of the window.
constexpr int GWLP_WNDPROC = -4;
#undef GWLP_HINSTANCE
constexpr int GWLP_HINSTANCE = -6;
#undef GWLP_HWNDPARENT
constexpr int GWLP_HWNDPARENT = -8;
#undef GWLP_ID
constexpr int GWLP_ID = -12;
#undef GWL_STYLE
constexpr int GWL_STYLE = -16;
#undef GWL_EXSTYLE
constexpr int GWL_EXSTYLE = -20;
#undef GWLP_USERDATA
constexpr int GWLP_USERDATA = -21;
#undef GCLP_MENUNAME
// Class indices overlap the window ones, so they must go to the class functions: -16 is
// GCLP_HMODULE for a class but GWL_STYLE for a window.
constexpr int GCLP_MENUNAME = -8;
#undef GCLP_HBRBACKGROUND
constexpr int GCLP_HBRBACKGROUND = -10;
#undef GCLP_HCURSOR
constexpr int GCLP_HCURSOR = -12;
#undef GCLP_HICON
constexpr int GCLP_HICON = -14;
#undef GCLP_HMODULE
constexpr int GCLP_HMODULE = -16;
#undef GCL_CBWNDEXTRA
constexpr int GCL_CBWNDEXTRA = -18;
#undef GCL_CBCLSEXTRA
constexpr int GCL_CBCLSEXTRA = -20;
#undef GCLP_WNDPROC
constexpr int GCLP_WNDPROC = -24;
#undef GCL_STYLE
constexpr int GCL_STYLE = -26;
#undef HTERROR
constexpr LRESULT HTERROR = -2;
#undef HTTRANSPARENT
// Sends the hit test on to the windows beneath that belong to the same thread. Being negative, it
// must be compared as a signed value.
constexpr LRESULT HTTRANSPARENT = -1;
#undef HTNOWHERE
constexpr LRESULT HTNOWHERE = 0;
#undef HTCLIENT
constexpr LRESULT HTCLIENT = 1;
#undef HTCAPTION
constexpr LRESULT HTCAPTION = 2;
#undef HTSYSMENU
constexpr LRESULT HTSYSMENU = 3;
#undef HTSIZE
constexpr LRESULT HTSIZE = 4;
#undef HTMENU
constexpr LRESULT HTMENU = 5;
#undef HTHSCROLL
constexpr LRESULT HTHSCROLL = 6;
#undef HTVSCROLL
constexpr LRESULT HTVSCROLL = 7;
#undef HTMINBUTTON
constexpr LRESULT HTMINBUTTON = 8;
#undef HTMAXBUTTON
constexpr LRESULT HTMAXBUTTON = 9;
#undef HTLEFT
// The eight sizing codes run from 10 to 17 without a gap, so a range test from HTLEFT to
// HTBOTTOMRIGHT finds each sizing edge and corner.
constexpr LRESULT HTLEFT = 10;
#undef HTRIGHT
constexpr LRESULT HTRIGHT = 11;
#undef HTTOP
constexpr LRESULT HTTOP = 12;
#undef HTTOPLEFT
constexpr LRESULT HTTOPLEFT = 13;
#undef HTTOPRIGHT
constexpr LRESULT HTTOPRIGHT = 14;
#undef HTBOTTOM
constexpr LRESULT HTBOTTOM = 15;
#undef HTBOTTOMLEFT
constexpr LRESULT HTBOTTOMLEFT = 16;
#undef HTBOTTOMRIGHT
constexpr LRESULT HTBOTTOMRIGHT = 17;
#undef HTBORDER
constexpr LRESULT HTBORDER = 18;
#undef HTCLOSE
constexpr LRESULT HTCLOSE = 20;
#undef HTHELP
constexpr LRESULT HTHELP = 21;
#undef MA_ACTIVATE
// The MA_ values answer WM_MOUSEACTIVATE; the two that end in EAT also discard the mouse message.
constexpr LRESULT MA_ACTIVATE = 1;
#undef MA_ACTIVATEANDEAT
constexpr LRESULT MA_ACTIVATEANDEAT = 2;
#undef MA_NOACTIVATE
constexpr LRESULT MA_NOACTIVATE = 3;
#undef MA_NOACTIVATEANDEAT
constexpr LRESULT MA_NOACTIVATEANDEAT = 4;
#undef WA_INACTIVE
// In WM_ACTIVATE these stand in the low word of WParam. The high word tells whether the window is
// minimized, so mask it off before comparing.
constexpr WPARAM WA_INACTIVE = 0;
#undef WA_ACTIVE
constexpr WPARAM WA_ACTIVE = 1;
#undef WA_CLICKACTIVE
constexpr WPARAM WA_CLICKACTIVE = 2;
#undef CWP_ALL
constexpr UINT CWP_ALL = 0x0000;
#undef CWP_SKIPINVISIBLE
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
#undef CWP_SKIPDISABLED
constexpr UINT CWP_SKIPDISABLED = 0x0002;
#undef CWP_SKIPTRANSPARENT
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;
#undef LWA_COLORKEY
constexpr DWORD LWA_COLORKEY = 0x1;
#undef LWA_ALPHA
constexpr DWORD LWA_ALPHA = 0x2;
#undef ULW_ALPHA
// Equal to LWA_ALPHA but meant for UpdateLayeredWindow, not SetLayeredWindowAttributes.
constexpr DWORD ULW_ALPHA = 0x2;

// The caller sets cbSize to sizeof(WNDCLASSEX) before passing the record on; the platform uses it
// to tell the record's version.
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
// The casts in RegisterClassEx and GetClassInfoEx rest on these two checks: equal size, and the
// class name at the same offset.
static_assert(sizeof(WNDCLASSEX) == sizeof(::WNDCLASSEXW));
static_assert(offsetof(WNDCLASSEX, lpszClassName) == offsetof(::WNDCLASSEXW, lpszClassName));

// Reaches a window as the LParam of WM_NCCREATE and WM_CREATE, with the Param of CreateWindowEx in
// lpCreateParams. The fields run opposite to that function's parameters, so cy comes before cx and
// y before x.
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
  // May be a class atom instead of a text, so don't read it as characters without checking.
  const char16_t* lpszClass;
  DWORD dwExStyle;
};
static_assert(sizeof(CREATESTRUCT) == sizeof(::CREATESTRUCTW));
static_assert(offsetof(CREATESTRUCT, lpszClass) == offsetof(::CREATESTRUCTW, lpszClass));

inline ATOM RegisterClassEx(const WNDCLASSEX* Class) {
  return ::RegisterClassExW(reinterpret_cast<const ::WNDCLASSEXW*>(Class));
}
inline BOOL UnregisterClass(const char16_t* ClassName, HMODULE Instance) {
  return ::UnregisterClassW(Wide(ClassName), Instance);
}
inline BOOL GetClassInfoEx(HMODULE Instance, const char16_t* ClassName, WNDCLASSEX* Class) {
  return ::GetClassInfoExW(Instance, Wide(ClassName), reinterpret_cast<::WNDCLASSEXW*>(Class));
}
// The platform's 32-bit result is widened here; it holds a whole pointer on 32-bit Windows.
inline ULONG_PTR GetClassLongPtr(HWND Window, int Index) { return ::GetClassLongW(Window, Index); }

inline HWND CreateWindowEx(DWORD ExStyle, const char16_t* ClassName, const char16_t* WindowName, DWORD Style, int X,
                           int Y, int Width, int Height, HWND Parent, HMENU Menu, HMODULE Instance, void* Param) {
  return ::CreateWindowExW(ExStyle, Wide(ClassName), Wide(WindowName), Style, X, Y, Width, Height, Parent, Menu,
                           Instance, Param);
}
using ::DestroyWindow;
using ::IsWindow;

using ::EnumChildWindows;
using ::EnumThreadWindows;
using ::GetAncestor;
using ::GetParent;
using ::GetWindow;
using ::GetWindowThreadProcessId;
using ::IsChild;
using ::SetParent;

// On 32-bit Windows the pointer-sized window words are the 32-bit ones.
inline LONG_PTR GetWindowLongPtr(HWND Window, int Index) { return ::GetWindowLongW(Window, Index); }
// Returns the former value. As 0 can mean either a failure or a former 0, clear the last error
// first where the difference matters.
inline LONG_PTR SetWindowLongPtr(HWND Window, int Index, LONG_PTR Value) {
  return ::SetWindowLongW(Window, Index, Value);
}
// Size counts characters with the closing null: a buffer of 8 takes 7 characters, and a longer
// text is cut.
inline int GetWindowText(HWND Window, char16_t* Buffer, int Size) {
  return ::GetWindowTextW(Window, Wide(Buffer), Size);
}
inline BOOL SetWindowText(HWND Window, const char16_t* Text) { return ::SetWindowTextW(Window, Wide(Text)); }
inline int GetClassName(HWND Window, char16_t* Buffer, int Size) {
  return ::GetClassNameW(Window, Wide(Buffer), Size);
}

using ::BringWindowToTop;
using ::ClientToScreen;
using ::GetClientRect;
using ::GetWindowRect;
using ::IsWindowVisible;
using ::MapWindowPoints;
using ::MoveWindow;
using ::ScreenToClient;
using ::SetWindowPos;
using ::ShowWindow;

using ::ChildWindowFromPointEx;
using ::WindowFromPoint;

using ::GetLayeredWindowAttributes;
using ::GetWindowRgn;
using ::SetLayeredWindowAttributes;
using ::SetWindowRgn;

using ::EnableWindow;
using ::GetActiveWindow;
using ::GetFocus;
using ::GetForegroundWindow;
using ::IsWindowEnabled;
using ::SetActiveWindow;
using ::SetFocus;
using ::SetForegroundWindow;

inline LRESULT DefWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  return ::DefWindowProcW(Window, Message, WParam, LParam);
}
// Use this for a procedure read with GWLP_WNDPROC: the value may be a handle rather than an
// address, and then can't be called directly.
inline LRESULT CallWindowProc(WNDPROC Procedure, HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  return ::CallWindowProcW(Procedure, Window, Message, WParam, LParam);
}

// The foreign parent is a window of the platform: ours becomes its child.
inline HWND CreateWindowInForeignParent(uintptr_t ForeignParent, DWORD ExStyle, const char16_t* ClassName,
                                        DWORD Style, int X, int Y, int Width, int Height, void* Param) {
  // WS_POPUP and WS_CHILD exclude each other, so one is cleared as the other is set: 0x90000000
  // becomes 0x50000000, still visible. For a child the menu argument is its identifier, here 0.
  return CreateWindowEx(ExStyle, ClassName, nullptr, (Style & ~WS_POPUP) | WS_CHILD, X, Y, Width, Height,
                        reinterpret_cast<HWND>(ForeignParent), nullptr, nullptr, Param);
}

}  // namespace sys
