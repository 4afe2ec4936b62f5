/*
 * Gives namespace sys typed constants for virtual keys, mouse message flags and mouse tracking,
 * beside the platform functions that use them. Each macro is undefined just before a constant
 * takes its name, which lets callers write the name with sys:: in front. The constants have to
 * keep the platform's numbers, because they go to its functions and are compared with its messages
 * unchanged. What the Inject functions send comes back through the ordinary messages and key state
 * calls.
 */
#pragma once
// Mouse and keyboard input: the platform's capture, key state and cursor position, and test input.
#include "DropFiles.h"
#include "Geometry.h"
#include "Messages.h"
#include "Touch.h"

namespace sys {

#undef VK_LBUTTON
// GetAsyncKeyState takes the mouse button codes as physical buttons, whatever the user's left and
// right swap setting.
constexpr WORD VK_LBUTTON = 0x01;
#undef VK_RBUTTON
constexpr WORD VK_RBUTTON = 0x02;
#undef VK_CANCEL
constexpr WORD VK_CANCEL = 0x03;
#undef VK_MBUTTON
constexpr WORD VK_MBUTTON = 0x04;
#undef VK_XBUTTON1
constexpr WORD VK_XBUTTON1 = 0x05;
#undef VK_XBUTTON2
constexpr WORD VK_XBUTTON2 = 0x06;
#undef VK_BACK
constexpr WORD VK_BACK = 0x08;
#undef VK_TAB
constexpr WORD VK_TAB = 0x09;
#undef VK_RETURN
constexpr WORD VK_RETURN = 0x0D;
#undef VK_SHIFT
constexpr WORD VK_SHIFT = 0x10;
#undef VK_CONTROL
constexpr WORD VK_CONTROL = 0x11;
#undef VK_MENU
constexpr WORD VK_MENU = 0x12;
#undef VK_PAUSE
constexpr WORD VK_PAUSE = 0x13;
#undef VK_CAPITAL
constexpr WORD VK_CAPITAL = 0x14;
#undef VK_ESCAPE
constexpr WORD VK_ESCAPE = 0x1B;
#undef VK_SPACE
constexpr WORD VK_SPACE = 0x20;
#undef VK_PRIOR
constexpr WORD VK_PRIOR = 0x21;
#undef VK_NEXT
constexpr WORD VK_NEXT = 0x22;
#undef VK_END
constexpr WORD VK_END = 0x23;
#undef VK_HOME
constexpr WORD VK_HOME = 0x24;
#undef VK_LEFT
constexpr WORD VK_LEFT = 0x25;
#undef VK_UP
constexpr WORD VK_UP = 0x26;
#undef VK_RIGHT
constexpr WORD VK_RIGHT = 0x27;
#undef VK_DOWN
constexpr WORD VK_DOWN = 0x28;
#undef VK_INSERT
constexpr WORD VK_INSERT = 0x2D;
#undef VK_DELETE
constexpr WORD VK_DELETE = 0x2E;
#undef VK_HELP
constexpr WORD VK_HELP = 0x2F;
#undef VK_LWIN
constexpr WORD VK_LWIN = 0x5B;
#undef VK_RWIN
constexpr WORD VK_RWIN = 0x5C;
#undef VK_APPS
constexpr WORD VK_APPS = 0x5D;
#undef VK_NUMPAD0
// The digit codes run without a gap, so the pad's 5 is VK_NUMPAD0 + 5 = 0x65.
constexpr WORD VK_NUMPAD0 = 0x60;
#undef VK_NUMPAD9
constexpr WORD VK_NUMPAD9 = 0x69;
#undef VK_MULTIPLY
constexpr WORD VK_MULTIPLY = 0x6A;
#undef VK_ADD
constexpr WORD VK_ADD = 0x6B;
#undef VK_SUBTRACT
constexpr WORD VK_SUBTRACT = 0x6D;
#undef VK_DECIMAL
constexpr WORD VK_DECIMAL = 0x6E;
#undef VK_DIVIDE
constexpr WORD VK_DIVIDE = 0x6F;
#undef VK_F1
constexpr WORD VK_F1 = 0x70;
#undef VK_F2
constexpr WORD VK_F2 = 0x71;
#undef VK_F3
constexpr WORD VK_F3 = 0x72;
#undef VK_F4
constexpr WORD VK_F4 = 0x73;
#undef VK_F5
constexpr WORD VK_F5 = 0x74;
#undef VK_F6
constexpr WORD VK_F6 = 0x75;
#undef VK_F7
constexpr WORD VK_F7 = 0x76;
#undef VK_F8
constexpr WORD VK_F8 = 0x77;
#undef VK_F9
constexpr WORD VK_F9 = 0x78;
#undef VK_F10
constexpr WORD VK_F10 = 0x79;
#undef VK_F11
constexpr WORD VK_F11 = 0x7A;
#undef VK_F12
constexpr WORD VK_F12 = 0x7B;
#undef VK_NUMLOCK
constexpr WORD VK_NUMLOCK = 0x90;
#undef VK_SCROLL
constexpr WORD VK_SCROLL = 0x91;
#undef VK_LSHIFT
// Key messages carry the side-neutral VK_SHIFT, VK_CONTROL and VK_MENU; these sided codes let
// GetKeyState and GetAsyncKeyState tell left from right.
constexpr WORD VK_LSHIFT = 0xA0;
#undef VK_RSHIFT
constexpr WORD VK_RSHIFT = 0xA1;
#undef VK_LCONTROL
constexpr WORD VK_LCONTROL = 0xA2;
#undef VK_RCONTROL
constexpr WORD VK_RCONTROL = 0xA3;
#undef VK_LMENU
constexpr WORD VK_LMENU = 0xA4;
#undef VK_RMENU
constexpr WORD VK_RMENU = 0xA5;

#undef MK_LBUTTON
// The MK_ values are bits that mouse messages combine in WParam: the left button held with Ctrl
// gives 0x0001 | 0x0008 = 0x0009.
constexpr WPARAM MK_LBUTTON = 0x0001;
#undef MK_RBUTTON
constexpr WPARAM MK_RBUTTON = 0x0002;
#undef MK_SHIFT
constexpr WPARAM MK_SHIFT = 0x0004;
#undef MK_CONTROL
constexpr WPARAM MK_CONTROL = 0x0008;
#undef MK_MBUTTON
constexpr WPARAM MK_MBUTTON = 0x0010;
#undef MK_XBUTTON1
constexpr WPARAM MK_XBUTTON1 = 0x0020;
#undef MK_XBUTTON2
constexpr WPARAM MK_XBUTTON2 = 0x0040;
#undef XBUTTON1
// Names the button in the high word of WParam in the X button messages; MK_XBUTTON1, 0x0020, is
// the held-down bit in the low word.
constexpr WORD XBUTTON1 = 0x0001;
#undef XBUTTON2
constexpr WORD XBUTTON2 = 0x0002;
#undef WHEEL_DELTA
// One wheel notch. Finer wheels report smaller steps, so a receiver has to add up deltas until
// they reach 120 rather than divide each one.
constexpr int WHEEL_DELTA = 120;

#undef WM_NCMOUSELEAVE
constexpr UINT WM_NCMOUSELEAVE = 0x02A2;

#undef TME_LEAVE
// A leave request is used up once its message is sent, so TrackMouseEvent must be called again
// when the mouse returns.
constexpr DWORD TME_LEAVE = 0x00000002;
#undef TME_NONCLIENT
constexpr DWORD TME_NONCLIENT = 0x00000010;
#undef TME_QUERY
constexpr DWORD TME_QUERY = 0x40000000;
#undef TME_CANCEL
// Combined with the request to be withdrawn: TME_CANCEL | TME_LEAVE is 0x80000002.
constexpr DWORD TME_CANCEL = 0x80000000;

using ::TRACKMOUSEEVENT;
using ::TrackMouseEvent;
using ::SetCapture;
using ::ReleaseCapture;
using ::GetCapture;
using ::GetKeyState;
using ::GetAsyncKeyState;
using ::GetCursorPos;
using ::GetPhysicalCursorPos;
using ::SetCursorPos;
using ::SetPhysicalCursorPos;
using ::ClipCursor;
using ::GetClipCursor;

// Test input through the platform's own input stream (SendInput), so that it takes the path real
// input takes: hit testing, capture, activation and the key state. A key types what the keyboard
// layout gives it; Character is not used here.
SYS_EXPORT void InjectMouseMove(POINT Screen, LPARAM ExtraInfo = 0);
// One call is one transition: a press needs a second call with Down false, or the button stays
// down for the input that follows.
SYS_EXPORT void InjectMouseButton(int Button, bool Down, POINT Screen, LPARAM ExtraInfo = 0);
SYS_EXPORT void InjectMouseWheel(int Delta, bool Horizontal, POINT Screen);
SYS_EXPORT void InjectKey(WORD VirtualKey, bool Down, char16_t Character = 0);

}  // namespace sys
