// The platform's queue: what comes first, update regions that add up to one paint, and timer-queue
// deletes that wait.
#include <atomic>
#include <latch>
#include <thread>

#include "PlatformWindows.h"
#include "TimerQueue.h"

namespace sys::testing {
namespace {

using PlatformQueue = PlatformWindowTest;

TEST_F(PlatformQueue, SentBeforePostedBeforePaintBeforeTimer) {
  const HWND Window = Make(Popup, {0, 0, 10, 10});
  Pump();
  ASSERT_EQ(SetTimer(Window, 7, 1, nullptr), 7u);
  ::Sleep(20);  // the timer is due; only the order of what comes next is checked
  InvalidateRect(Window, nullptr, FALSE);
  PostMessage(Window, WM_USER, 0, 0);
  std::thread([Window] { SendMessage(Window, WM_APP, 0, 0); }).detach();
  // The sent message waits in the queue until this thread looks at it.
  while (!(GetQueueStatus(QS_SENDMESSAGE) & (QS_SENDMESSAGE << 16))) ::Sleep(1);
  Log() = {};
  std::vector<UINT> Taken;
  MSG Message;
  while (Taken.size() < 3 && PeekMessage(&Message, nullptr, 0, 0, PM_REMOVE)) {
    Taken.push_back(Message.message);
    DispatchMessage(&Message);
  }
  KillTimer(Window, 7);
  // The sent message is delivered inside the first PeekMessage (activation messages other programs'
  // windows cause may come between).
  EXPECT_EQ(Log().Of(Window, {WM_APP, WM_USER, WM_PAINT, WM_TIMER}),
            (std::vector<UINT>{WM_APP, WM_USER, WM_PAINT, WM_TIMER}));
  EXPECT_EQ(Taken, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(PlatformQueue, InvalidationsAccumulateIntoOnePaintOfTheirBounds) {
  const HWND Top = Make(Popup, {0, 0, 100, 100});
  Pump();
  Log() = {};
  RECT First{10, 10, 20, 20}, Second{50, 60, 70, 80};
  InvalidateRect(Top, &First, FALSE);
  InvalidateRect(Top, &Second, FALSE);
  const HRGN Region = CreateRectRgn(0, 0, 1, 1);
  EXPECT_EQ(GetUpdateRgn(Top, Region, FALSE), COMPLEXREGION);
  DeleteObject(Region);
  RECT Bounds;
  ASSERT_TRUE(GetUpdateRect(Top, &Bounds, FALSE));
  EXPECT_EQ(Bounds, (RECT{10, 10, 70, 80}));
  Pump();
  EXPECT_EQ(Log().Painted, (std::vector<HWND>{Top}));
  EXPECT_FALSE(GetUpdateRect(Top, &Bounds, FALSE));
}

TEST_F(PlatformQueue, PaintWaitsForPostedMessagesAndParentsPaintFirst) {
  const HWND Top = Make(Popup, {0, 0, 100, 100});
  const HWND Kid = Make(Child, {10, 10, 30, 30}, Top);
  Pump();
  Log() = {};
  InvalidateRect(Kid, nullptr, FALSE);
  RECT Part{50, 50, 60, 60};
  InvalidateRect(Top, &Part, FALSE);
  PostMessage(Top, WM_USER, 0, 0);
  Pump();
  EXPECT_EQ(Log().Of(Top, {WM_USER, WM_PAINT}), (std::vector<UINT>{WM_USER, WM_PAINT}));
  EXPECT_EQ(Log().Painted, (std::vector<HWND>{Top, Kid}));
}

// A callback that holds its timer until the test lets it go.
struct Blocked {
  std::latch Entered{1};
  std::latch Release{1};
  std::atomic<int> Returned{0};
  static void STDCALL Run(void* Parameter, BOOLEAN) {
    auto& B = *static_cast<Blocked*>(Parameter);
    if (B.Returned.load() > 0) return;
    B.Entered.count_down();
    B.Release.wait();
    ++B.Returned;
  }
};

// Each test has a queue of its own.
class PlatformTimerQueue : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(Queue = CreateTimerQueue(), nullptr); }
  void TearDown() override { DeleteTimerQueueEx(Queue, INVALID_HANDLE_VALUE); }
  HANDLE Queue = nullptr;
};

TEST_F(PlatformTimerQueue, AWaitingDeleteReturnsOnlyAfterTheRunningCallback) {
  Blocked B;
  HANDLE Timer = nullptr;
  ASSERT_TRUE(CreateTimerQueueTimer(&Timer, Queue, Blocked::Run, &B, 1, 1000, 0));
  B.Entered.wait();
  std::atomic<bool> Released{false};
  std::atomic<bool> DeletedAfterRelease{false};
  std::thread Deleter([&] {
    EXPECT_TRUE(DeleteTimerQueueTimer(Queue, Timer, INVALID_HANDLE_VALUE));
    DeletedAfterRelease = Released.load();
  });
  // Not a timing check: it only gives a delete that does not wait the chance to return too early.
  ::Sleep(20);
  Released = true;
  B.Release.count_down();
  Deleter.join();
  EXPECT_TRUE(DeletedAfterRelease);
  EXPECT_EQ(B.Returned.load(), 1);
}

}  // namespace
}  // namespace sys::testing
