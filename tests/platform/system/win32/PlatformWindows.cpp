/*
 * Makes windows whose procedure writes each message into one shared log, which tests clear and
 * query. Messages sent during a call are logged before it returns; posted ones and paints need
 * Pump. The log and the list of windows are process-wide, so TearDown must empty both between
 * tests.
 */
#include "PlatformWindows.h"

#include <algorithm>

namespace sys::testing {

namespace {

constexpr char16_t ClassName[] = u"TrovanellaPlatformTestWindow";
// Holds top-level windows only: destroying a parent destroys its children with it.
std::vector<HWND> Made;

LRESULT STDCALL Record(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  Log().Messages.push_back({Window, Message, LParam});
  if (Message == WM_NCHITTEST) {
    const auto It = Log().HitTest.find(Window);
    if (It != Log().HitTest.end()) return It->second;
  }
  if (Message == WM_PAINT) {
    Log().Painted.push_back(Window);
    PAINTSTRUCT Paint;
    // Validates the update region. Without it the system would go on producing WM_PAINT and Pump
    // would never find the queue empty.
    BeginPaint(Window, &Paint);
    EndPaint(Window, &Paint);
    return 0;
  }
  return DefWindowProc(Window, Message, WParam, LParam);
}

void RegisterOnce() {
  // The static runs the registration once per process; registering the same class name again would
  // fail.
  static const bool Registered = [] {
    WNDCLASSEX Class{};
    Class.cbSize = sizeof(Class);
    Class.lpfnWndProc = Record;
    Class.hInstance = ::GetModuleHandleW(nullptr);
    Class.lpszClassName = ClassName;
    return RegisterClassEx(&Class) != 0;
  }();
  ASSERT_TRUE(Registered);
}

}  // namespace

std::vector<UINT> MessageLog::Of(HWND Window, std::initializer_list<UINT> Wanted) const {
  std::vector<UINT> Kept;
  for (const Received& R : Messages) {
    if (R.Window == Window && std::find(Wanted.begin(), Wanted.end(), R.Message) != Wanted.end())
      Kept.push_back(R.Message);
  }
  return Kept;
}

MessageLog& Log() {
  static MessageLog L;
  return L;
}

HWND Make(DWORD Style, RECT Rect, HWND Parent) {
  RegisterOnce();
  const HWND Window = CreateWindowEx(0, ClassName, u"", Style, Rect.left, Rect.top, Rect.right - Rect.left,
                                     Rect.bottom - Rect.top, Parent, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!Parent) Made.push_back(Window);
  return Window;
}

void Pump() {
  MSG Message;
  while (PeekMessage(&Message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&Message);
}

void PlatformWindowTest::TearDown() {
  for (HWND Window : Made) DestroyWindow(Window);
  Made.clear();
  // Runs before the log is cleared, since it may record messages too.
  Pump();
  Log() = {};
}

}  // namespace sys::testing
