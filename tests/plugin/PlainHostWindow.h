#pragma once
// A host's window for a plugin's editor that does nothing of its own: 800 x 400, shown, at Left, Top; and
// the host's loop, run until the queue is empty.
#include "Windows.h"

namespace plugin_test {

inline sys::LRESULT STDCALL PlainHostProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  return sys::DefWindowProc(Window, Msg, WParam, LParam);
}

inline sys::HWND MakeHostWindow(int Left, int Top) {
  sys::WNDCLASSEX Class = {};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = PlainHostProc;
  Class.lpszClassName = u"PluginHost";
  sys::RegisterClassEx(&Class);  // fails harmlessly after the first time
  return sys::CreateWindowEx(0, u"PluginHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, Left, Top, 800, 400, nullptr,
                             nullptr, nullptr, nullptr);
}

inline void Pump() {
  sys::MSG Message;
  while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) {
    sys::TranslateMessage(&Message);
    sys::DispatchMessage(&Message);
  }
}

}  // namespace plugin_test
