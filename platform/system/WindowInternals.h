#pragma once
// What the input and backend code need from the window code: posting input into the right thread's
// queue, waking a thread, and the geometry and backing store of a window. Internal.
#include "DeviceTarget.h"
#include "Messages.h"
#include "Windows.h"

namespace sys::detail {

// Posts an input message to the queue of Window's thread. While it is handled, GetMessageExtraInfo,
// GetMessagePos and GetMessageTime report ExtraInfo, ScreenCursor and the clock's tick count at the
// post. Mouse messages pass the thread's WH_MOUSE hooks when they are retrieved. False for a bad
// window. [any-thread]
SYS_EXPORT bool PostInputMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, LPARAM ExtraInfo,
                                 POINT ScreenCursor);
// As PostInputMessage for a key message that TranslateMessage turns into WM_CHAR / WM_SYSCHAR with
// Character (0: none). [any-thread]
SYS_EXPORT bool PostKeyMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, char16_t Character);
// Ends a WaitMessage / GetMessage wait of that thread so that it looks at its queue again. [any-thread]
SYS_EXPORT void WakeThread(DWORD ThreadId);
// The thread that created Window, 0 for a bad handle. [any-thread]
SYS_EXPORT DWORD WindowThread(HWND Window);

// Window itself when it is top-level, else its top-level ancestor; null for a bad handle. [any-thread]
SYS_EXPORT HWND TopLevelOf(HWND Window);
// True for a live window without a parent (message-only windows included). [any-thread]
SYS_EXPORT bool IsTopLevel(HWND Window);
// Where the client area's (0, 0) lies on the screen; (0, 0) for a bad handle. [any-thread]
SYS_EXPORT POINT ClientOriginOnScreen(HWND Window);

// The backing store of a top-level window (its window rectangle, top row first), null for others.
// Valid until the window is resized or destroyed. [ui-thread]
SYS_EXPORT const Surface* TopLevelSurface(HWND Window);

// A button press at HitTest of Window: sends WM_MOUSEACTIVATE (children ask their parents first) and
// activates the top-level window unless the answer is MA_NOACTIVATE(ANDEAT) or it has WS_EX_NOACTIVATE.
// False when the press is to be eaten (MA_*ANDEAT). [ui-thread]
SYS_EXPORT bool MouseActivate(HWND Window, LRESULT HitTest, UINT Message);

// Called just before a window is destroyed (after WM_DESTROY, before WM_NCDESTROY), for every window
// of a destroyed tree; so that capture, focus and the like can drop it. [ui-thread]
using WindowDestroyedHook = void (*)(HWND Window);
SYS_EXPORT void AddWindowDestroyedHook(WindowDestroyedHook Hook);

// Called with every message taken from a queue, before it is handled; the input unit keeps the key
// state of the message being handled from it. [ui-thread]
void InputMessageTaken(const MSG& Message);

}  // namespace sys::detail
