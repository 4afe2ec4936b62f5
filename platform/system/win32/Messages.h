/*
 * Gives namespace sys the message numbers, queue flags and hook types as typed constants, and
 * wraps the platform calls that have a narrow and a wide form so that the wide one is used.
 * Messages are posted to a thread's queue or sent straight to a window procedure. A loop takes
 * posted ones out with GetMessage or PeekMessage, passes them to TranslateMessage, which posts the
 * character messages, and then to DispatchMessage, which calls the window procedure. Hooks see
 * messages on the way and should pass them on with CallNextHookEx.
 */
#pragma once
// Messages: the platform's queues, posting and sending, retrieval, window timers and thread hooks.
#include <cstdint>

#include "Geometry.h"
#include "SysTypes.h"
#include "Windows.h"

namespace sys {

#undef WM_NULL
// Does nothing in the window that gets it, so it can be posted just to wake a waiting loop.
constexpr UINT WM_NULL = 0x0000;
#undef WM_CREATE
constexpr UINT WM_CREATE = 0x0001;
#undef WM_DESTROY
constexpr UINT WM_DESTROY = 0x0002;
#undef WM_MOVE
constexpr UINT WM_MOVE = 0x0003;
#undef WM_SIZE
constexpr UINT WM_SIZE = 0x0005;
#undef WM_ACTIVATE
constexpr UINT WM_ACTIVATE = 0x0006;
#undef WM_SETFOCUS
constexpr UINT WM_SETFOCUS = 0x0007;
#undef WM_KILLFOCUS
constexpr UINT WM_KILLFOCUS = 0x0008;
#undef WM_ENABLE
constexpr UINT WM_ENABLE = 0x000A;
#undef WM_SETREDRAW
constexpr UINT WM_SETREDRAW = 0x000B;
#undef WM_SETTEXT
constexpr UINT WM_SETTEXT = 0x000C;
#undef WM_GETTEXT
constexpr UINT WM_GETTEXT = 0x000D;
#undef WM_GETTEXTLENGTH
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
#undef WM_PAINT
// Made when the queue has nothing more urgent, and made again for as long as the window has an
// update region; a handler must validate it, as BeginPaint does.
constexpr UINT WM_PAINT = 0x000F;
#undef WM_CLOSE
constexpr UINT WM_CLOSE = 0x0010;
#undef WM_QUIT
// Ends a loop by making GetMessage return 0; it belongs to the thread and reaches no window
// procedure.
constexpr UINT WM_QUIT = 0x0012;
#undef WM_ERASEBKGND
constexpr UINT WM_ERASEBKGND = 0x0014;
#undef WM_SHOWWINDOW
constexpr UINT WM_SHOWWINDOW = 0x0018;
#undef WM_ACTIVATEAPP
constexpr UINT WM_ACTIVATEAPP = 0x001C;
#undef WM_CANCELMODE
constexpr UINT WM_CANCELMODE = 0x001F;
#undef WM_SETCURSOR
constexpr UINT WM_SETCURSOR = 0x0020;
#undef WM_MOUSEACTIVATE
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
#undef WM_WINDOWPOSCHANGING
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
#undef WM_WINDOWPOSCHANGED
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
#undef WM_NOTIFY
constexpr UINT WM_NOTIFY = 0x004E;
#undef WM_HELP
constexpr UINT WM_HELP = 0x0053;
#undef WM_CONTEXTMENU
// LParam holds a screen position, or -1 when the menu was asked for from the keyboard.
constexpr UINT WM_CONTEXTMENU = 0x007B;
#undef WM_STYLECHANGING
constexpr UINT WM_STYLECHANGING = 0x007C;
#undef WM_STYLECHANGED
constexpr UINT WM_STYLECHANGED = 0x007D;
#undef WM_NCCREATE
constexpr UINT WM_NCCREATE = 0x0081;
#undef WM_NCDESTROY
constexpr UINT WM_NCDESTROY = 0x0082;
#undef WM_NCCALCSIZE
constexpr UINT WM_NCCALCSIZE = 0x0083;
#undef WM_NCHITTEST
constexpr UINT WM_NCHITTEST = 0x0084;
#undef WM_NCPAINT
constexpr UINT WM_NCPAINT = 0x0085;
#undef WM_NCACTIVATE
constexpr UINT WM_NCACTIVATE = 0x0086;
#undef WM_NCMOUSEMOVE
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
#undef WM_NCLBUTTONDOWN
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
#undef WM_NCLBUTTONUP
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
#undef WM_NCLBUTTONDBLCLK
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
#undef WM_NCRBUTTONDOWN
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
#undef WM_NCRBUTTONUP
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
#undef WM_NCRBUTTONDBLCLK
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
#undef WM_NCMBUTTONDOWN
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
#undef WM_NCMBUTTONUP
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
#undef WM_NCMBUTTONDBLCLK
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
#undef WM_NCXBUTTONDOWN
constexpr UINT WM_NCXBUTTONDOWN = 0x00AB;
#undef WM_NCXBUTTONUP
constexpr UINT WM_NCXBUTTONUP = 0x00AC;
#undef WM_NCXBUTTONDBLCLK
constexpr UINT WM_NCXBUTTONDBLCLK = 0x00AD;
#undef WM_KEYFIRST
// First of the range to give PeekMessage or GetMessage as a filter for keyboard messages; it
// shares its number with WM_KEYDOWN.
constexpr UINT WM_KEYFIRST = 0x0100;
#undef WM_KEYDOWN
constexpr UINT WM_KEYDOWN = 0x0100;
#undef WM_KEYUP
constexpr UINT WM_KEYUP = 0x0101;
#undef WM_CHAR
constexpr UINT WM_CHAR = 0x0102;
#undef WM_DEADCHAR
constexpr UINT WM_DEADCHAR = 0x0103;
#undef WM_SYSKEYDOWN
constexpr UINT WM_SYSKEYDOWN = 0x0104;
#undef WM_SYSKEYUP
constexpr UINT WM_SYSKEYUP = 0x0105;
#undef WM_SYSCHAR
constexpr UINT WM_SYSCHAR = 0x0106;
#undef WM_KEYLAST
constexpr UINT WM_KEYLAST = 0x0109;
#undef WM_GESTURE
constexpr UINT WM_GESTURE = 0x0119;
#undef WM_GESTURENOTIFY
constexpr UINT WM_GESTURENOTIFY = 0x011A;
#undef WM_COMMAND
constexpr UINT WM_COMMAND = 0x0111;
#undef WM_SYSCOMMAND
constexpr UINT WM_SYSCOMMAND = 0x0112;
#undef WM_TIMER
// Like WM_PAINT, made only when the queue has nothing more urgent, so ticks come late under load
// and do not pile up.
constexpr UINT WM_TIMER = 0x0113;
#undef WM_HSCROLL
constexpr UINT WM_HSCROLL = 0x0114;
#undef WM_VSCROLL
constexpr UINT WM_VSCROLL = 0x0115;
#undef WM_MOUSEFIRST
constexpr UINT WM_MOUSEFIRST = 0x0200;
#undef WM_MOUSEMOVE
constexpr UINT WM_MOUSEMOVE = 0x0200;
#undef WM_LBUTTONDOWN
constexpr UINT WM_LBUTTONDOWN = 0x0201;
#undef WM_LBUTTONUP
constexpr UINT WM_LBUTTONUP = 0x0202;
#undef WM_LBUTTONDBLCLK
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
#undef WM_RBUTTONDOWN
constexpr UINT WM_RBUTTONDOWN = 0x0204;
#undef WM_RBUTTONUP
constexpr UINT WM_RBUTTONUP = 0x0205;
#undef WM_RBUTTONDBLCLK
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
#undef WM_MBUTTONDOWN
constexpr UINT WM_MBUTTONDOWN = 0x0207;
#undef WM_MBUTTONUP
constexpr UINT WM_MBUTTONUP = 0x0208;
#undef WM_MBUTTONDBLCLK
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
#undef WM_MOUSEWHEEL
// The high word of WParam is the signed wheel delta, and LParam holds screen coordinates, not
// client ones as in the button messages.
constexpr UINT WM_MOUSEWHEEL = 0x020A;
#undef WM_XBUTTONDOWN
constexpr UINT WM_XBUTTONDOWN = 0x020B;
#undef WM_XBUTTONUP
constexpr UINT WM_XBUTTONUP = 0x020C;
#undef WM_XBUTTONDBLCLK
constexpr UINT WM_XBUTTONDBLCLK = 0x020D;
#undef WM_MOUSEHWHEEL
constexpr UINT WM_MOUSEHWHEEL = 0x020E;
#undef WM_MOUSELAST
// Equal to WM_MOUSEHWHEEL, so a filter from WM_MOUSEFIRST takes in both wheels but not
// WM_MOUSELEAVE or the WM_NC messages.
constexpr UINT WM_MOUSELAST = 0x020E;
#undef WM_PARENTNOTIFY
constexpr UINT WM_PARENTNOTIFY = 0x0210;
#undef WM_CAPTURECHANGED
constexpr UINT WM_CAPTURECHANGED = 0x0215;
#undef WM_DROPFILES
constexpr UINT WM_DROPFILES = 0x0233;
#undef WM_TOUCHHITTESTING
constexpr UINT WM_TOUCHHITTESTING = 0x024D;
#undef WM_TOUCH
constexpr UINT WM_TOUCH = 0x0240;
#undef WM_MOUSEHOVER
constexpr UINT WM_MOUSEHOVER = 0x02A1;
#undef WM_MOUSELEAVE
constexpr UINT WM_MOUSELEAVE = 0x02A3;
#undef WM_PRINT
constexpr UINT WM_PRINT = 0x0317;
#undef WM_PRINTCLIENT
constexpr UINT WM_PRINTCLIENT = 0x0318;
#undef WM_USER
// From here to 0x7FFF numbers are private to a window class; from WM_APP to 0xBFFF they are the
// application's.
constexpr UINT WM_USER = 0x0400;
#undef WM_APP
constexpr UINT WM_APP = 0x8000;

#undef PM_NOREMOVE
constexpr UINT PM_NOREMOVE = 0x0000;
#undef PM_REMOVE
// Takes the message out of the queue, except WM_PAINT, which stays until its update region is
// validated.
constexpr UINT PM_REMOVE = 0x0001;
#undef PM_NOYIELD
constexpr UINT PM_NOYIELD = 0x0002;

#undef QS_KEY
// GetQueueStatus answers with these bits twice: the high word for what is in the queue now, the
// low word for what arrived since the last check.
constexpr UINT QS_KEY = 0x0001;
#undef QS_MOUSEMOVE
constexpr UINT QS_MOUSEMOVE = 0x0002;
#undef QS_MOUSEBUTTON
constexpr UINT QS_MOUSEBUTTON = 0x0004;
#undef QS_POSTMESSAGE
constexpr UINT QS_POSTMESSAGE = 0x0008;
#undef QS_TIMER
constexpr UINT QS_TIMER = 0x0010;
#undef QS_PAINT
constexpr UINT QS_PAINT = 0x0020;
#undef QS_SENDMESSAGE
constexpr UINT QS_SENDMESSAGE = 0x0040;
#undef QS_MOUSE
constexpr UINT QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
#undef QS_INPUT
constexpr UINT QS_INPUT = QS_MOUSE | QS_KEY;
#undef QS_ALLINPUT
// The sum of the bits above: 0x0007 for input with 0x0008, 0x0010, 0x0020 and 0x0040 gives 0x007F.
constexpr UINT QS_ALLINPUT = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_SENDMESSAGE;

#undef WH_GETMESSAGE
constexpr int WH_GETMESSAGE = 3;
#undef WH_CALLWNDPROC
constexpr int WH_CALLWNDPROC = 4;
#undef WH_MOUSE
constexpr int WH_MOUSE = 7;
#undef WH_FOREGROUNDIDLE
constexpr int WH_FOREGROUNDIDLE = 11;
#undef WH_CALLWNDPROCRET
constexpr int WH_CALLWNDPROCRET = 12;
#undef HC_ACTION
constexpr int HC_ACTION = 0;
#undef HC_NOREMOVE
// A mouse hook gets this code when the message was only peeked at, so the same event can come
// again; counting it here would count it twice.
constexpr int HC_NOREMOVE = 3;

#undef ERROR_INVALID_HOOK_HANDLE
constexpr LONG ERROR_INVALID_HOOK_HANDLE = 1404;
#undef ERROR_INVALID_THREAD_ID
// PostThreadMessage fails with this also when the thread exists but has no message queue yet.
constexpr LONG ERROR_INVALID_THREAD_ID = 1444;

constexpr WORD LOWORD(uintptr_t Value) { return static_cast<WORD>(Value & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t Value) { return static_cast<WORD>((Value >> 16) & 0xFFFF); }
// Low is masked so that a negative value does not spread ones into the high half: (10, -20) gives
// 0xFFEC000A. The step through int32_t carries the sign into a wider LPARAM.
constexpr LPARAM MAKELPARAM(int Low, int High) {
  return static_cast<LPARAM>(static_cast<int32_t>((static_cast<DWORD>(High) << 16) | (Low & 0xFFFF)));
}
// The int16_t cast restores the sign: 0xFFEC reads as -20, where LOWORD would give 65516. Monitors
// left of or above the primary one have such coordinates.
constexpr int GET_X_LPARAM(LPARAM Value) { return static_cast<int16_t>(Value & 0xFFFF); }
constexpr int GET_Y_LPARAM(LPARAM Value) { return static_cast<int16_t>((Value >> 16) & 0xFFFF); }

using ::MSG;
using ::HHOOK;
using ::HOOKPROC;
using ::TIMERPROC;
using ::CWPSTRUCT;
using ::CWPRETSTRUCT;
using ::MOUSEHOOKSTRUCT;
using ::GetCurrentThreadId;

// Returns before the message is handled, so whatever the parameters point to must outlive this
// call.
inline BOOL PostMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  return ::PostMessageW(Window, Message, WParam, LParam);
}
// The message has no window, so DispatchMessage delivers it nowhere; the loop must handle it
// itself.
inline BOOL PostThreadMessage(DWORD ThreadId, UINT Message, WPARAM WParam, LPARAM LParam) {
  return ::PostThreadMessageW(ThreadId, Message, WParam, LParam);
}
// Waits for the window procedure's answer. A window of another thread answers only when that
// thread retrieves messages, so two threads waiting on each other can hang.
inline LRESULT SendMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  return ::SendMessageW(Window, Message, WParam, LParam);
}

// First and Last both 0 mean no filter, and WM_QUIT comes through whatever the filter.
inline BOOL PeekMessage(MSG* Message, HWND Window, UINT First, UINT Last, UINT Remove) {
  return ::PeekMessageW(Message, Window, First, Last, Remove);
}
// Has three outcomes despite BOOL: 0 for WM_QUIT, -1 on failure and nonzero otherwise, so a plain
// truth test takes a failure for a message.
inline BOOL GetMessage(MSG* Message, HWND Window, UINT First, UINT Last) {
  return ::GetMessageW(Message, Window, First, Last);
}
using ::WaitMessage;
using ::PostQuitMessage;
inline LRESULT DispatchMessage(const MSG* Message) { return ::DispatchMessageW(Message); }
using ::TranslateMessage;
using ::GetMessageExtraInfo;
using ::GetMessagePos;
using ::GetMessageTime;
using ::GetQueueStatus;
using ::SetTimer;
using ::KillTimer;

// A ThreadId of 0 hooks every thread of the desktop and needs a Procedure inside the library
// Module; for a thread of this process Module is null.
inline HHOOK SetWindowsHookEx(int Type, HOOKPROC Procedure, HMODULE Module, DWORD ThreadId) {
  return ::SetWindowsHookExW(Type, Procedure, Module, ThreadId);
}
using ::UnhookWindowsHookEx;
using ::CallNextHookEx;

}  // namespace sys
