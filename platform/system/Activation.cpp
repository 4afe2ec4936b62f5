// Focus, activation and the enabled state. One user-interface thread owns the focus and the active
// window, so both are kept once for the process.
#include "Messages.h"
#include "WindowData.h"
#include "WindowInternals.h"

namespace sys {

using namespace detail;

namespace {

// Null stands for none. Both handles are read and changed under WindowLock().
struct Activity {
  HWND Focus = nullptr;
  HWND Active = nullptr;
};

Activity& State() {
  static Activity Instance;
  return Instance;
}

// Forgets windows as they go, so that no message reaches a dead handle.
void Forget(HWND Window) {
  std::lock_guard Lock(WindowLock());
  if (State().Focus == Window) State().Focus = nullptr;
  if (State().Active == Window) State().Active = nullptr;
}

// The static's initialiser runs once, so the hook is added a single time however often this is
// called.
void EnsureForgetting() {
  static const bool Once = (AddWindowDestroyedHook(Forget), true);
  (void)Once;
}

// Swaps under the lock but returns before any message is sent, so window procedures run without
// it. The hook is in place before the first handle is stored.
HWND Exchange(HWND& Slot, HWND Value) {
  EnsureForgetting();
  std::lock_guard Lock(WindowLock());
  const HWND Previous = Slot;
  Slot = Value;
  return Previous;
}

}  // namespace

HWND SetFocus(HWND Window) {
  if (Window && !IsWindow(Window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if (Window && !IsWindowEnabled(Window)) return nullptr;
  if (Window == GetFocus()) return Window;
  // Activation comes first. Its messages may move the focus themselves, so the previous focus is
  // taken only afterwards, by the exchange.
  if (Window && detail::TopLevelOf(Window) != GetActiveWindow()) SetActiveWindow(detail::TopLevelOf(Window));
  const HWND Previous = Exchange(State().Focus, Window);
  // The handler of this message may set another focus or destroy windows. The new window is
  // therefore told only if it still has the focus.
  if (Previous && IsWindow(Previous)) SendMessage(Previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(Window), 0);
  if (Window && GetFocus() == Window) SendMessage(Window, WM_SETFOCUS, reinterpret_cast<WPARAM>(Previous), 0);
  return Previous;
}

HWND GetFocus() {
  std::lock_guard Lock(WindowLock());
  return State().Focus;
}

HWND SetActiveWindow(HWND Window) {
  if (Window && !IsWindow(Window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  // A child stands for its top-level window; activating a button activates the window around it.
  Window = Window ? detail::TopLevelOf(Window) : nullptr;
  if (Window == GetActiveWindow()) return Window;
  const HWND Previous = Exchange(State().Active, Window);
  // The old window hears of its deactivation before the new one hears of its activation, and the
  // new one only if it is still active by then.
  if (Previous && IsWindow(Previous)) {
    SendMessage(Previous, WM_NCACTIVATE, FALSE, 0);
    SendMessage(Previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(Window));
  }
  if (Window && GetActiveWindow() == Window) {
    SendMessage(Window, WM_NCACTIVATE, TRUE, 0);
    SendMessage(Window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(Previous));
  }
  return Previous;
}

HWND GetActiveWindow() {
  std::lock_guard Lock(WindowLock());
  return State().Active;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL SetForegroundWindow(HWND Window) {
  if (!IsWindow(Window)) return FALSE;
  SetActiveWindow(Window);
  return TRUE;
}

// Returns whether the window was disabled before, not whether the call succeeded; a dead handle
// also gives FALSE. The lock covers only the style change, since the calls after it send messages.
BOOL EnableWindow(HWND Window, BOOL Enable) {
  bool WasDisabled;
  {
    std::lock_guard Lock(WindowLock());
    WindowData* Data = Checked(Window);
    if (!Data) return FALSE;
    WasDisabled = Data->Style & WS_DISABLED;
    // Nothing changes, so no WM_ENABLE is sent: enabling an enabled window compares false with
    // false and returns false.
    if (WasDisabled == !Enable) return WasDisabled;
    Data->Style = Enable ? Data->Style & ~WS_DISABLED : Data->Style | WS_DISABLED;
  }
  // A disabled window may not keep the focus, nor may a child inside it.
  if (!Enable && GetFocus() && (GetFocus() == Window || IsChild(Window, GetFocus()))) SetFocus(nullptr);
  SendMessage(Window, WM_ENABLE, Enable ? TRUE : FALSE, 0);
  return WasDisabled;
}

// Looks at the window's own style only; a disabled parent does not count.
BOOL IsWindowEnabled(HWND Window) {
  std::lock_guard Lock(WindowLock());
  const WindowData* Data = LookUp(Window);
  return Data && !(Data->Style & WS_DISABLED);
}

namespace detail {

// Activating and passing the click on are separate answers. MA_NOACTIVATE leaves the active window
// alone yet returns true, MA_ACTIVATEANDEAT activates and returns false. WS_EX_NOACTIVATE on the
// top-level window prevents activation whatever the answer, without changing the result.
bool MouseActivate(HWND Window, LRESULT HitTest, UINT Message) {
  const HWND Top = TopLevelOf(Window);
  if (!Top) return false;
  const LRESULT Answer = SendMessage(Window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(Top),
                                     MAKELPARAM(int(HitTest), int(Message)));
  const bool Activate = Answer != MA_NOACTIVATE && Answer != MA_NOACTIVATEANDEAT &&
                        !(GetWindowLongPtr(Top, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  if (Activate && GetActiveWindow() != Top) SetActiveWindow(Top);
  return Answer != MA_ACTIVATEANDEAT && Answer != MA_NOACTIVATEANDEAT;
}

}  // namespace detail

}  // namespace sys
