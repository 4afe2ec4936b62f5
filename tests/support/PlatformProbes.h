#pragma once
// What the platform under the tests offers, for the tests that need a service the stand-in has and a
// real platform may lack.
#include <string_view>

#include "Backend.h"
#include "Display.h"
#include "Messages.h"
#include "Touch.h"
#include "Windows.h"

namespace testing_support {

namespace detail {

inline int IdleHookCalls = 0;
inline sys::HHOOK IdleProbeHook = nullptr;

inline sys::LRESULT STDCALL CountIdle(int Code, sys::WPARAM WParam, sys::LPARAM LParam) {
  ++IdleHookCalls;
  return sys::CallNextHookEx(IdleProbeHook, Code, WParam, LParam);
}

}  // namespace detail

// Only the stand-in lets a program set up the monitors, their work areas and densities.
inline bool DisplayCanBeConfigured() { return std::string_view(sys::WindowSystemName()) != "win32"; }

// Whether the platform runs a thread's WH_FOREGROUNDIDLE hooks when its queue runs dry (Wine never does).
// Waits for a thread timer of its own through GetMessage, which goes idle first. Call it while nothing
// else waits in the queue.
inline bool PlatformCallsIdleHooks() {
  detail::IdleHookCalls = 0;
  detail::IdleProbeHook =
      sys::SetWindowsHookEx(sys::WH_FOREGROUNDIDLE, detail::CountIdle, nullptr, sys::GetCurrentThreadId());
  const sys::UINT_PTR Timer = sys::SetTimer(nullptr, 0, 50, nullptr);
  sys::MSG Message = {};
  while (sys::GetMessage(&Message, nullptr, 0, 0) > 0 &&
         !(Message.message == sys::WM_TIMER && Message.wParam == Timer)) {
    sys::DispatchMessage(&Message);
  }
  sys::KillTimer(nullptr, Timer);
  sys::UnhookWindowsHookEx(detail::IdleProbeHook);
  return detail::IdleHookCalls > 0;
}

// Only the stand-in's manual clock holds the timers between steps; a real clock runs on while the test
// thread works, so only the order of ticks can be checked there, not their counts over a time.
inline bool ClockCanBeDriven() { return std::string_view(sys::WindowSystemName()) != "win32"; }

namespace detail {

inline sys::LRESULT STDCALL TouchProbeProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  return sys::DefWindowProc(Window, Msg, WParam, LParam);
}

}  // namespace detail

// Whether the platform keeps touch windows, to which touch contacts go (Wine's registration is a stub).
inline bool PlatformHasTouchWindows() {
  sys::WNDCLASSEX Class = {};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = detail::TouchProbeProc;
  Class.lpszClassName = u"TouchProbe";
  sys::RegisterClassEx(&Class);  // fails harmlessly after the first call
  const sys::HWND Window =
      sys::CreateWindowEx(0, u"TouchProbe", u"", sys::WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  const bool Kept = Window && sys::RegisterTouchWindow(Window, 0) && sys::IsTouchWindow(Window, nullptr);
  sys::DestroyWindow(Window);
  return Kept;
}

// Whether the platform composes the desktop, which the fading copies of chosen menu items need (Wine
// does not).
inline bool PlatformComposesWindows() {
  sys::BOOL Composed = false;
  return sys::DwmIsCompositionEnabled(&Composed) == 0 && Composed;
}

}  // namespace testing_support
