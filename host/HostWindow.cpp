/*
 * Holds a plugin's editor inside a top-level window and runs the message loop for it. The window's
 * user data leads from the handle back to the object, which lets the static WindowProc set Closed,
 * and RunUntilClosed tests that flag between messages. EditorShown pairs the message that brings
 * the editor in with the one that takes it out. The plugin must outlive this object, as the
 * destructor may still send it a message.
 */
#include "HostWindow.h"

#include <stdexcept>

#include "Input.h"
#include "Messages.h"

namespace host {

namespace {

constexpr char16_t ClassName[] = u"TrovanellaHostWindow";
constexpr int32_t EditorMessage = 0;

void RegisterWindowClass(sys::WNDPROC Procedure) {
  sys::WNDCLASSEX Class = {};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = Procedure;
  Class.lpszClassName = ClassName;
  // A second host window in the same process finds the class already registered, which is no
  // failure.
  if (!sys::RegisterClassEx(&Class) && static_cast<sys::LONG>(sys::GetLastError()) != sys::ERROR_CLASS_ALREADY_EXISTS)
    throw std::runtime_error("cannot register the host window's class");
}

}  // namespace

HostWindow::HostWindow(PluginInstance& Plugin, const std::u16string& Title) : Plugin(Plugin) {
  RegisterWindowClass(&HostWindow::WindowProc);
  Window = sys::CreateWindowEx(0, ClassName, Title.c_str(), sys::WS_OVERLAPPED | sys::WS_CLIPCHILDREN,
                               sys::CW_USEDEFAULT, sys::CW_USEDEFAULT, sys::CW_USEDEFAULT, sys::CW_USEDEFAULT,
                               nullptr, nullptr, nullptr, nullptr);
  if (!Window) throw std::runtime_error("cannot create the host window");
  // Messages that arrive during CreateWindowEx still find 0 here, and WindowProc leaves them to
  // the default handling.
  sys::SetWindowLongPtr(Window, sys::GWLP_USERDATA, reinterpret_cast<sys::LONG_PTR>(this));
  Plugin.HandleMessage(EditorMessage, 0, reinterpret_cast<intptr_t>(Window));
  EditorShown = true;
  FitToEditor();
}

HostWindow::~HostWindow() {
  HideEditor();
  if (!sys::IsWindow(Window)) return;
  // DestroyWindow sends WM_DESTROY to WindowProc; with the link cleared, that call no longer
  // touches an object being destroyed.
  sys::SetWindowLongPtr(Window, sys::GWLP_USERDATA, 0);
  sys::DestroyWindow(Window);
}

void HostWindow::Show() {
  sys::ShowWindow(Window, sys::SW_SHOW);
  sys::SetForegroundWindow(Window);
}

void HostWindow::HideEditor() {
  if (!EditorShown) return;
  // Cleared before the call, so a nested or later HideEditor, such as the destructor's, sends
  // nothing more.
  EditorShown = false;
  Plugin.HandleMessage(EditorMessage, 0, 0);
}

// The client area takes the size of the editor window; a plugin that reports none leaves it as it is.
void HostWindow::FitToEditor() {
  sys::RECT Editor = {}, Outer = {}, Client = {};
  const sys::HWND EditorWindow = Plugin.EditorWindow();
  if (!EditorWindow || !sys::GetWindowRect(EditorWindow, &Editor)) return;
  sys::GetWindowRect(Window, &Outer);
  sys::GetClientRect(Window, &Client);
  // Outer size less client size is the frame, and a client rectangle starts at 0, so right is its
  // width. An outer width of 416 around a client of 400, with an editor of 600, gives 616.
  const int Width = Editor.right - Editor.left + (Outer.right - Outer.left) - Client.right;
  const int Height = Editor.bottom - Editor.top + (Outer.bottom - Outer.top) - Client.bottom;
  sys::SetWindowPos(Window, nullptr, 0, 0, Width, Height, sys::SWP_NOMOVE | sys::SWP_NOZORDER | sys::SWP_NOACTIVATE);
}

// Ctrl+Q is the host's own key, wherever the focus is inside the window: the plugin never sees it.
bool HostWindow::IsQuitKey(const sys::MSG& Message) const {
  return Message.message == sys::WM_KEYDOWN && Message.wParam == 'Q' && sys::GetKeyState(sys::VK_CONTROL) < 0 &&
         (Message.hwnd == Window || sys::IsChild(Window, Message.hwnd));
}

void HostWindow::RunUntilClosed() {
  sys::MSG Message;
  // GetMessage gives 0 for WM_QUIT and -1 on failure, and both end the loop.
  while (!Closed && sys::GetMessage(&Message, nullptr, 0, 0) > 0) {
    if (IsQuitKey(Message)) return;
    sys::TranslateMessage(&Message);
    sys::DispatchMessage(&Message);
  }
}

void HostWindow::DispatchWaiting() {
  sys::MSG Message;
  while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) {
    sys::TranslateMessage(&Message);
    sys::DispatchMessage(&Message);
  }
}

// The close request ends the loop, not the window: the editor must leave it before it goes.
sys::LRESULT STDCALL HostWindow::WindowProc(sys::HWND Window, sys::UINT Message, sys::WPARAM WParam,
                                            sys::LPARAM LParam) {
  auto* Self = reinterpret_cast<HostWindow*>(sys::GetWindowLongPtr(Window, sys::GWLP_USERDATA));
  if (Self && (Message == sys::WM_CLOSE || Message == sys::WM_DESTROY)) {
    Self->Closed = true;
    if (Message == sys::WM_CLOSE) return 0;
  }
  return sys::DefWindowProc(Window, Message, WParam, LParam);
}

}  // namespace host
