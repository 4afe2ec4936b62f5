// The host's window for the editor: the editor goes into it and takes its client area, and leaves it
// again before the window goes.
#include <gtest/gtest.h>

#include "FakePlugin.h"
#include "HostWindow.h"

namespace {

class HostWindowTest : public ::testing::Test {
 protected:
  host::fixture::FakePlugin Object;
  host::PluginInstance Plugin{&Object};
};

TEST_F(HostWindowTest, EditorIsShownInTheWindowWhoseClientAreaTakesItsSize) {
  host::HostWindow Window(Plugin, u"QZT Trovanella");
  EXPECT_EQ(Object.EditorParents, std::vector<sys::HWND>{Window.Handle()});
  EXPECT_EQ(sys::GetParent(Object.Editor), Window.Handle());
  sys::RECT Client = {};
  sys::GetClientRect(Window.Handle(), &Client);
  EXPECT_EQ(Client.right, 30);
  EXPECT_EQ(Client.bottom, 20);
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

}  // namespace
