#pragma once
// Mouse and keyboard input: where it goes, the key state, the capture and the cursor position.
//
// Input enters through the injection calls below (tests call them; so does the X11 backend for real
// input), always on the user-interface thread and in screen coordinates. Then:
//   1. the mouse goes to the capture window, else to the window under the point (WindowFromPoint,
//      which passes over HTTRANSPARENT); there WM_NCHITTEST decides: HTCLIENT gives client messages
//      with client coordinates, another hit code the WM_NC* messages with screen coordinates. Input
//      outside every window goes nowhere;
//   2. before a move or a press (without capture) the window gets WM_SETCURSOR; before a press on a
//      window whose top-level window is not active, WM_MOUSEACTIVATE (MA_NOACTIVATE keeps the
//      activation, the ...ANDEAT answers swallow the press);
//   3. keys go to the focus window (with no focus, to the active window as WM_SYS* messages); Alt held
//      without Ctrl gives WM_SYSKEYDOWN / WM_SYSKEYUP;
//   4. the extra information given with an injected mouse event comes back unchanged from
//      GetMessageExtraInfo while its message is handled.
// GetAsyncKeyState answers as of the last injected input; GetKeyState as of the last key or mouse
// message taken from a queue, so a handler sees the keys as they were when its input happened.
#include <string>
#include <vector>

#include "DropFiles.h"
#include "Geometry.h"
#include "Messages.h"
#include "Touch.h"

namespace sys {

// ---- virtual keys --------------------------------------------------------------------------------

constexpr WORD VK_LBUTTON = 0x01;
constexpr WORD VK_RBUTTON = 0x02;
constexpr WORD VK_CANCEL = 0x03;
constexpr WORD VK_MBUTTON = 0x04;
constexpr WORD VK_XBUTTON1 = 0x05;
constexpr WORD VK_XBUTTON2 = 0x06;
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_PAUSE = 0x13;
constexpr WORD VK_CAPITAL = 0x14;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their own key codes.
constexpr WORD VK_LWIN = 0x5B;
constexpr WORD VK_RWIN = 0x5C;
constexpr WORD VK_APPS = 0x5D;
constexpr WORD VK_NUMPAD0 = 0x60;
constexpr WORD VK_NUMPAD9 = 0x69;
constexpr WORD VK_MULTIPLY = 0x6A;
constexpr WORD VK_ADD = 0x6B;
constexpr WORD VK_SUBTRACT = 0x6D;
constexpr WORD VK_DECIMAL = 0x6E;
constexpr WORD VK_DIVIDE = 0x6F;
constexpr WORD VK_F1 = 0x70;
constexpr WORD VK_F2 = 0x71;
constexpr WORD VK_F3 = 0x72;
constexpr WORD VK_F4 = 0x73;
constexpr WORD VK_F5 = 0x74;
constexpr WORD VK_F6 = 0x75;
constexpr WORD VK_F7 = 0x76;
constexpr WORD VK_F8 = 0x77;
constexpr WORD VK_F9 = 0x78;
constexpr WORD VK_F10 = 0x79;
constexpr WORD VK_F11 = 0x7A;
constexpr WORD VK_F12 = 0x7B;
constexpr WORD VK_NUMLOCK = 0x90;
constexpr WORD VK_SCROLL = 0x91;
// The sided modifiers; their messages carry VK_SHIFT, VK_CONTROL or VK_MENU, and the state of the
// plain code is the union of both sides.
constexpr WORD VK_LSHIFT = 0xA0;
constexpr WORD VK_RSHIFT = 0xA1;
constexpr WORD VK_LCONTROL = 0xA2;
constexpr WORD VK_RCONTROL = 0xA3;
constexpr WORD VK_LMENU = 0xA4;
constexpr WORD VK_RMENU = 0xA5;

// ---- mouse message parameters ----------------------------------------------------------------------

// The key-state word (low word of wParam) of the client mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;
constexpr WPARAM MK_XBUTTON1 = 0x0020;
constexpr WPARAM MK_XBUTTON2 = 0x0040;
// The high word of wParam of the WM_XBUTTON* and WM_NCXBUTTON* messages.
constexpr WORD XBUTTON1 = 0x0001;
constexpr WORD XBUTTON2 = 0x0002;
// One notch of the wheel, the signed high word of wParam of WM_MOUSEWHEEL and WM_MOUSEHWHEEL.
constexpr int WHEEL_DELTA = 120;

// ---- mouse leave tracking ----------------------------------------------------------------------------

constexpr UINT WM_NCMOUSELEAVE = 0x02A2;

constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
constexpr DWORD TME_CANCEL = 0x80000000;

struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};

// TME_LEAVE: posts WM_MOUSELEAVE once when the pointer leaves the client area of the window (with
// TME_NONCLIENT: WM_NCMOUSELEAVE when it leaves the frame). TME_CANCEL ends the tracking; TME_QUERY
// fills the structure with the tracking in force. FALSE for a bad window or cbSize. [ui-thread]
SYS_EXPORT BOOL TrackMouseEvent(TRACKMOUSEEVENT* Track);

// ---- capture [ui-thread] -------------------------------------------------------------------------------

// Sends the mouse to Window whatever lies under the pointer; returns the previous capture window,
// which gets WM_CAPTURECHANGED (lParam: the new one). A bad window changes nothing and gives null.
SYS_EXPORT HWND SetCapture(HWND Window);
// The capture window gets WM_CAPTURECHANGED with lParam 0. TRUE also when there was none.
SYS_EXPORT BOOL ReleaseCapture();
SYS_EXPORT HWND GetCapture();

// ---- key state -------------------------------------------------------------------------------------------

// Bit 15 (a negative result): the key is down; bit 0: it is toggled (it went down an odd number of
// times). [ui-thread]
SYS_EXPORT int16_t GetKeyState(int VirtualKey);
// Bit 15: the key is down now. [any-thread]
SYS_EXPORT int16_t GetAsyncKeyState(int VirtualKey);

// ---- cursor position -------------------------------------------------------------------------------------

// Screen coordinates; there is no scaling, so the physical position is the same. [any-thread]
SYS_EXPORT BOOL GetCursorPos(POINT* Point);
SYS_EXPORT BOOL GetPhysicalCursorPos(POINT* Point);
// Moves the cursor (kept inside the clip rectangle), warps the pointer of the backend and routes a
// mouse move when the position changed. [ui-thread]
SYS_EXPORT BOOL SetCursorPos(int X, int Y);
SYS_EXPORT BOOL SetPhysicalCursorPos(int X, int Y);
// Confines the cursor to Rect (null: to the screen) and moves it inside. [ui-thread]
SYS_EXPORT BOOL ClipCursor(const RECT* Rect);
// The confining rectangle: the one set, or the virtual screen. [any-thread]
SYS_EXPORT BOOL GetClipCursor(RECT* Rect);

// ---- injection [ui-thread] -------------------------------------------------------------------------------

SYS_EXPORT void InjectMouseMove(POINT Screen, LPARAM ExtraInfo = 0);
// Button 0 left, 1 right, 2 middle, 3 X1, 4 X2. A press away from the cursor first moves it there.
SYS_EXPORT void InjectMouseButton(int Button, bool Down, POINT Screen, LPARAM ExtraInfo = 0);
// Delta: WHEEL_DELTA a notch, positive away from the user (or to the right).
SYS_EXPORT void InjectMouseWheel(int Delta, bool Horizontal, POINT Screen);
// Character: what the key types (0: none), given to WM_CHAR by TranslateMessage.
SYS_EXPORT void InjectKey(WORD VirtualKey, bool Down, char16_t Character = 0);

}  // namespace sys
