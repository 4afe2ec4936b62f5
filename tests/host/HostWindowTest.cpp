// The host's window for the editor: the editor goes into it and takes its client area, and leaves it
// again before the window goes; while its loop waits, the plugin gets idle time.
#include <gtest/gtest.h>

#include "EditorEvents.h"
#include "FakePlugin.h"
#include "HostWindow.h"
#include "Messages.h"
#include "PlatformProbes.h"
#include "Session.h"

namespace {

class HostWindowTest : public ::testing::Test {
 protected:
  host::fixture::FakePlugin Object;
  host::PluginInstance Plugin{&Object};
};

TEST_F(HostWindowTest, EditorIsShownInTheWindowWhoseClientAreaTakesItsSize) {
  // Wider than the least width the platform gives a window with a caption.
  sys::SetWindowPos(Object.Editor, nullptr, 0, 0, 240, 160, sys::SWP_NOMOVE | sys::SWP_NOZORDER);
  host::HostWindow Window(Plugin, u"QZT Trovanella");
  EXPECT_EQ(Object.EditorParents, std::vector<sys::HWND>{Window.Handle()});
  EXPECT_EQ(sys::GetParent(Object.Editor), Window.Handle());
  sys::RECT Client = {};
  sys::GetClientRect(Window.Handle(), &Client);
  EXPECT_EQ(Client.right, 240);
  EXPECT_EQ(Client.bottom, 160);
  char16_t Title[32] = {};
  sys::GetWindowText(Window.Handle(), Title, 32);
  EXPECT_EQ(std::u16string(Title), u"QZT Trovanella");
}

TEST_F(HostWindowTest, EditorLeavesTheWindowOnceAndBeforeTheWindowGoes) {
  for (const bool HiddenFirst : {false, true}) {
    SCOPED_TRACE(HiddenFirst ? "hidden, then the window goes" : "the window goes");
    Object.EditorParents.clear();
    sys::HWND Shown = nullptr;
    {
      host::HostWindow Window(Plugin, u"QZT Trovanella");
      Shown = Window.Handle();
      if (HiddenFirst) Window.HideEditor();
    }
    EXPECT_EQ(Object.EditorParents, (std::vector<sys::HWND>{Shown, nullptr}));
    EXPECT_TRUE(Object.ParentAliveWhenHidden);
    EXPECT_FALSE(sys::IsWindow(Shown));
    EXPECT_EQ(sys::GetParent(Object.Editor), Object.Holder);
  }
}

// The user closes the window once the loop has run dry: this hook is newer than the plugin's, passes
// the idle time on to it first, then posts the close request.
sys::HHOOK Closer = nullptr;
sys::HWND ToClose = nullptr;

sys::LRESULT STDCALL CloseWhenIdle(int Code, sys::WPARAM WParam, sys::LPARAM LParam) {
  const sys::LRESULT Result = sys::CallNextHookEx(Closer, Code, WParam, LParam);
  sys::PostMessage(ToClose, sys::WM_CLOSE, 0, 0);
  return Result;
}

// Where the idle hook is never called (Wine does not call it), the window is closed after a while all
// the same, so that the test fails instead of waiting for ever.
void STDCALL CloseAnyway(sys::HWND, sys::UINT, sys::UINT_PTR, sys::DWORD) {
  sys::PostMessage(ToClose, sys::WM_CLOSE, 0, 0);
}

TEST(HostEditorLoopTest, ThePluginsIdleMessageReachesTheHostWhileTheLoopWaits) {
  if (!testing_support::PlatformCallsIdleHooks()) GTEST_SKIP() << "the platform never calls WH_FOREGROUNDIDLE hooks";
  host::SilentEvents Events;
  host::Session S(host::DefaultPluginPath(), Events, 24);
  host::HostWindow Window(*S.Plugin, u"QZT Trovanella");
  Window.Show();
  host::HostWindow::DispatchWaiting();
  const int32_t Before = S.Host.IdleMessages;
  ToClose = Window.Handle();
  Closer = sys::SetWindowsHookEx(sys::WH_FOREGROUNDIDLE, CloseWhenIdle, nullptr, sys::GetCurrentThreadId());
  const sys::UINT_PTR Timeout = sys::SetTimer(nullptr, 0, 20000, CloseAnyway);
  Window.RunUntilClosed();
  sys::KillTimer(nullptr, Timeout);
  sys::UnhookWindowsHookEx(Closer);
  EXPECT_EQ(S.Host.IdleMessages - Before, 1);
}

}  // namespace
