#pragma once
// The host's own top-level window holding a plugin's editor, as a workstation shows a plugin:
//   1. the constructor makes the window (hidden), shows the editor in it (message 0 with the window)
//      and fits the client area to the editor window the plugin reports;
//   2. Show puts it on the screen; RunUntilClosed runs the message loop until the window manager asks
//      the window to close, Ctrl+Q is pressed in any of its windows, or the window goes;
//   3. HideEditor (message 0 with 0) takes the editor out again; the destructor does it when nobody
//      did, then destroys the window.
// The window is all client area: the window manager draws its frame and title. [ui-thread]
#include <string>

#include "Messages.h"
#include "PluginInstance.h"
#include "Windows.h"

namespace host {

class HostWindow {
 public:
  HostWindow(PluginInstance& Plugin, const std::u16string& Title);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  sys::HWND Handle() const { return Window; }
  void Show();
  void RunUntilClosed();
  void HideEditor();

  // Dispatches the messages that wait now, without waiting for more.
  static void DispatchWaiting();

 private:
  static sys::LRESULT STDCALL WindowProc(sys::HWND Window, sys::UINT Message, sys::WPARAM WParam,
                                         sys::LPARAM LParam);
  void FitToEditor();
  bool IsQuitKey(const sys::MSG& Message) const;

  PluginInstance& Plugin;
  sys::HWND Window = nullptr;
  bool EditorShown = false;
  bool Closed = false;
};

}  // namespace host
