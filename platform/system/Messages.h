#pragma once
// Messages: a queue per thread, posting and sending, retrieval with filters, quit, window timers and
// thread hooks.
//
// Retrieval order (GetMessage / PeekMessage): messages sent from other threads are delivered first;
// then posted messages in order; then, when none matches, WM_QUIT if posted; then WM_PAINT for a
// window with an update region (parents before children); then WM_TIMER for a due timer.
#include <cstdint>

#include "Geometry.h"
#include "SysTypes.h"
#include "Windows.h"

namespace sys {

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_HELP = 0x0053;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_STYLECHANGING = 0x007C;
constexpr UINT WM_STYLECHANGED = 0x007D;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
constexpr UINT WM_NCXBUTTONDOWN = 0x00AB;
constexpr UINT WM_NCXBUTTONUP = 0x00AC;
constexpr UINT WM_NCXBUTTONDBLCLK = 0x00AD;
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_KEYLAST = 0x0109;
constexpr UINT WM_GESTURE = 0x0119;
constexpr UINT WM_GESTURENOTIFY = 0x011A;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_XBUTTONDOWN = 0x020B;
constexpr UINT WM_XBUTTONUP = 0x020C;
constexpr UINT WM_XBUTTONDBLCLK = 0x020D;
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
constexpr UINT WM_MOUSELAST = 0x020E;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_TOUCHHITTESTING = 0x024D;
constexpr UINT WM_TOUCH = 0x0240;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT WM_PRINTCLIENT = 0x0318;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

constexpr UINT QS_KEY = 0x0001;
constexpr UINT QS_MOUSEMOVE = 0x0002;
constexpr UINT QS_MOUSEBUTTON = 0x0004;
constexpr UINT QS_POSTMESSAGE = 0x0008;
constexpr UINT QS_TIMER = 0x0010;
constexpr UINT QS_PAINT = 0x0020;
constexpr UINT QS_SENDMESSAGE = 0x0040;
constexpr UINT QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr UINT QS_INPUT = QS_MOUSE | QS_KEY;
constexpr UINT QS_ALLINPUT = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_SENDMESSAGE;

constexpr int WH_GETMESSAGE = 3;
constexpr int WH_CALLWNDPROC = 4;
constexpr int WH_MOUSE = 7;
constexpr int WH_FOREGROUNDIDLE = 11;
constexpr int WH_CALLWNDPROCRET = 12;
constexpr int HC_ACTION = 0;
constexpr int HC_NOREMOVE = 3;

constexpr LONG ERROR_INVALID_HOOK_HANDLE = 1404;
constexpr LONG ERROR_INVALID_THREAD_ID = 1444;

constexpr WORD LOWORD(uintptr_t Value) { return static_cast<WORD>(Value & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t Value) { return static_cast<WORD>((Value >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(int Low, int High) {
  return static_cast<LPARAM>(static_cast<int32_t>((static_cast<DWORD>(High) << 16) | (Low & 0xFFFF)));
}
constexpr int GET_X_LPARAM(LPARAM Value) { return static_cast<int16_t>(Value & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM Value) { return static_cast<int16_t>((Value >> 16) & 0xFFFF); }

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT(STDCALL*)(int Code, WPARAM WParam, LPARAM LParam);
using TIMERPROC = void(STDCALL*)(HWND Window, UINT Message, UINT_PTR Id, DWORD Time);

struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};

struct CWPRETSTRUCT {
  LRESULT lResult;
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};

struct MOUSEHOOKSTRUCT {
  POINT pt;
  HWND hwnd;
  UINT wHitTestCode;
  ULONG_PTR dwExtraInfo;
};

// The calling thread's id, as the window and hook calls take it. [any-thread]
SYS_EXPORT DWORD GetCurrentThreadId();

// Posting never blocks; a post to a bad window fails, a post with a null window goes to the calling
// thread's queue. [any-thread]
SYS_EXPORT BOOL PostMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);
SYS_EXPORT BOOL PostThreadMessage(DWORD ThreadId, UINT Message, WPARAM WParam, LPARAM LParam);
// Calls the window procedure at once on its own thread; a window of another thread gets the message
// when that thread next looks at its queue, and the caller waits for the result. 0 for a bad window.
SYS_EXPORT LRESULT SendMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

// Window filter: null takes every window's messages and thread messages, (HWND)-1 only thread
// messages. A zero range takes all. PeekMessage never waits.
SYS_EXPORT BOOL PeekMessage(MSG* Message, HWND Window, UINT First, UINT Last, UINT Remove);
// Waits for a message; 0 for WM_QUIT, -1 for a bad window filter.
SYS_EXPORT BOOL GetMessage(MSG* Message, HWND Window, UINT First, UINT Last);
// Waits until the queue has something new (a post, a send, due input from the backend, a timer).
SYS_EXPORT BOOL WaitMessage();
// Before GetMessage or WaitMessage waits, the thread's WH_FOREGROUNDIDLE hooks run (HC_ACTION, 0, 0),
// once each time the queue has run dry; what they post or paint is taken before any wait.
SYS_EXPORT void PostQuitMessage(int ExitCode);
SYS_EXPORT LRESULT DispatchMessage(const MSG* Message);
// Posts WM_CHAR (WM_SYSCHAR) for a key message that carries a character; TRUE when it did.
SYS_EXPORT BOOL TranslateMessage(const MSG* Message);
// The extra information, cursor position (packed x, y) and time of the last retrieved message.
SYS_EXPORT LPARAM GetMessageExtraInfo();
SYS_EXPORT DWORD GetMessagePos();
SYS_EXPORT LONG GetMessageTime();
SYS_EXPORT DWORD GetQueueStatus(UINT Flags);

// Window timers: WM_TIMER (or the procedure) every Elapse milliseconds of the system clock.
SYS_EXPORT UINT_PTR SetTimer(HWND Window, UINT_PTR Id, UINT Elapse, TIMERPROC Procedure);
SYS_EXPORT BOOL KillTimer(HWND Window, UINT_PTR Id);

// Thread hooks: ThreadId must be the calling thread's (Module is ignored); the newest hook is called
// first and passes on with CallNextHookEx. WH_CALLWNDPROC(RET), WH_MOUSE, WH_GETMESSAGE and
// WH_FOREGROUNDIDLE are kept.
SYS_EXPORT HHOOK SetWindowsHookEx(int Type, HOOKPROC Procedure, HMODULE Module, DWORD ThreadId);
SYS_EXPORT BOOL UnhookWindowsHookEx(HHOOK Hook);
SYS_EXPORT LRESULT CallNextHookEx(HHOOK Hook, int Code, WPARAM WParam, LPARAM LParam);

}  // namespace sys
