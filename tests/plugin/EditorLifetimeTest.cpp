// The editor shown and hidden many times, and many plugins freed with their editors shown, through the
// library's slots: afterwards no window is left, the shared animation timer has no step left (it no longer
// ticks), and the sanitizer build finds no leak.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Clock.h"
#include "Messages.h"
#include "PlainHostWindow.h"
#include "PluginFixture.h"
#include "Windows.h"

namespace {

sys::BOOL STDCALL CountDescendant(sys::HWND, sys::LPARAM Count) {
  ++*reinterpret_cast<int*>(Count);
  return sys::TRUE;
}

sys::BOOL STDCALL CountWindow(sys::HWND Window, sys::LPARAM Count) {
  ++*reinterpret_cast<int*>(Count);
  sys::EnumChildWindows(Window, CountDescendant, Count);
  return sys::TRUE;
}

// Every window of this thread, message-only ones and all descendants included.
int WindowCount() {
  int Count = 0;
  sys::EnumThreadWindows(sys::GetCurrentThreadId(), CountWindow, reinterpret_cast<sys::LPARAM>(&Count));
  return Count;
}

void DispatchWaiting() {
  sys::MSG Message;
  while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) sys::DispatchMessage(&Message);
}

// The clock stands still but for the steps the test makes, so that a tick comes only when asked for.
class EditorLifetimeTest : public PluginFixture {
 protected:
  void SetUp() override {
    sys::SetManualClock(true);
    PluginFixture::SetUp();
    DispatchWaiting();
  }
  void TearDown() override { sys::SetManualClock(false); }

  // Whether the shared animation timer still ticks, which it does while any step is registered: a
  // tick's time passes and its message is looked for.
  static bool AnimationTimerTicks() {
    DispatchWaiting();
    sys::AdvanceClock(100'000);
    const bool Ticked = sys::GetQueueStatus(sys::QS_POSTMESSAGE) != 0;
    DispatchWaiting();
    return Ticked;
  }
};

// The form keeps its windows from the first show until the plugin goes.
TEST_F(EditorLifetimeTest, ShowingAndHidingTheEditorAThousandTimesLeavesNothingBehind) {
  const int Before = WindowCount();
  const sys::HWND Host = plugin_test::MakeHostWindow(0, 0);
  Plugin->HandleMessage(0, 0, reinterpret_cast<intptr_t>(Host));
  EXPECT_TRUE(AnimationTimerTicks()) << "the probe sees a shown editor's steps";
  Plugin->HandleMessage(0, 0, 0);
  const int AfterOne = WindowCount();
  for (int i = 1; i < 1000; ++i) {
    Plugin->HandleMessage(0, 0, reinterpret_cast<intptr_t>(Host));
    DispatchWaiting();
    Plugin->HandleMessage(0, 0, 0);
  }
  EXPECT_FALSE(AnimationTimerTicks());
  EXPECT_EQ(WindowCount(), AfterOne);
  Plugin.reset();
  sys::DestroyWindow(Host);
  DispatchWaiting();
  EXPECT_EQ(WindowCount(), Before);
}

TEST_F(EditorLifetimeTest, FreeingSixteenPluginsWithShownEditorsLeavesNothingBehind) {
  const int Before = WindowCount();
  struct Shown {
    RecordingHost Events;
    host::HostObject Host{Events};
    sys::HWND Window = plugin_test::MakeHostWindow(0, 0);
    std::unique_ptr<host::PluginInstance> Plugin;
  };
  std::vector<std::unique_ptr<Shown>> All;
  for (int32_t Tag = 0; Tag < 16; ++Tag) {
    All.push_back(std::make_unique<Shown>());
    All.back()->Plugin = Library->Create(All.back()->Host, Tag);
    All.back()->Plugin->HandleMessage(0, 0, reinterpret_cast<intptr_t>(All.back()->Window));
  }
  DispatchWaiting();
  EXPECT_TRUE(AnimationTimerTicks());
  for (auto& S : All) S->Plugin.reset();
  EXPECT_FALSE(AnimationTimerTicks()) << "no step of a freed plugin is left";
  for (auto& S : All) sys::DestroyWindow(S->Window);
  All.clear();
  DispatchWaiting();
  EXPECT_EQ(WindowCount(), Before);
}

}  // namespace
