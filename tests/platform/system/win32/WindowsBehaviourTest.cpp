// The platform's window messages, their order, the z-order of siblings and hit testing: what the
// stand-in's window tests claim to copy.
#include "PlatformWindows.h"

namespace sys::testing {
namespace {

using PlatformWindows = PlatformWindowTest;

TEST_F(PlatformWindows, CreationSendsNcCreateCalcSizeCreateThenShows) {
  const HWND Window = Make(Popup, {10, 20, 110, 70});
  ASSERT_TRUE(IsWindow(Window));
  // These messages are sent from inside CreateWindowEx, so they are in the log without a Pump.
  // Of() drops whatever else arrived and keeps the order of the rest.
  EXPECT_EQ(Log().Of(Window, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW}),
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW}));
  RECT Rect;
  GetWindowRect(Window, &Rect);
  EXPECT_EQ(Rect, (RECT{10, 20, 110, 70}));
}

TEST_F(PlatformWindows, ShowingAndMovingSendTheirChangesAroundThePositionChange) {
  // Made without WS_VISIBLE, so that the ShowWindow below is what first shows it.
  const HWND Window = Make(WS_POPUP, {0, 0, 50, 50});
  const std::initializer_list<UINT> Watched = {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_NCCALCSIZE,
                                               WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE};
  Log() = {};
  ShowWindow(Window, SW_SHOWNA);
  // Showing changes neither place nor size, so no WM_NCCALCSIZE, WM_MOVE or WM_SIZE is expected.
  EXPECT_EQ(Log().Of(Window, Watched), (std::vector<UINT>{WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}));
  Log() = {};
  SetWindowPos(Window, nullptr, 5, 6, 70, 80, SWP_NOZORDER | SWP_NOACTIVATE);
  // WM_MOVE and WM_SIZE come from DefWindowProc as it handles WM_WINDOWPOSCHANGED. They would be
  // missing if the recording procedure did not pass that message on.
  EXPECT_EQ(Log().Of(Window, Watched),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
}

TEST_F(PlatformWindows, DestroyingSendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  const HWND Parent = Make(Popup, {0, 0, 100, 100});
  const HWND Kid = Make(Child, {0, 0, 50, 50}, Parent);
  const HWND Grandchild = Make(Child, {0, 0, 10, 10}, Kid);
  Log() = {};
  ASSERT_TRUE(DestroyWindow(Parent));
  std::vector<std::pair<HWND, UINT>> Order;
  // Reads the raw log, because Of() looks at a single window and the order here runs across three.
  // WM_DESTROY goes down the tree while the children still exist, and WM_NCDESTROY comes back up
  // from the innermost window.
  for (const Received& R : Log().Messages) {
    if (R.Message == WM_DESTROY || R.Message == WM_NCDESTROY) Order.push_back({R.Window, R.Message});
  }
  const std::vector<std::pair<HWND, UINT>> Expected = {{Parent, WM_DESTROY},     {Kid, WM_DESTROY},
                                                       {Grandchild, WM_DESTROY}, {Grandchild, WM_NCDESTROY},
                                                       {Kid, WM_NCDESTROY},      {Parent, WM_NCDESTROY}};
  EXPECT_EQ(Order, Expected);
  for (HWND Gone : {Parent, Kid, Grandchild}) EXPECT_FALSE(IsWindow(Gone));
}

TEST_F(PlatformWindows, ChildrenKeepZOrderAndSetWindowPosReorders) {
  const HWND Parent = Make(Popup, {0, 0, 100, 100});
  const HWND A = Make(Child, {0, 0, 10, 10}, Parent);
  const HWND B = Make(Child, {0, 0, 10, 10}, Parent);
  const HWND C = Make(Child, {0, 0, 10, 10}, Parent);
  // Lists the children from top to bottom: GW_CHILD gives the topmost and GW_HWNDNEXT the one
  // below.
  const auto Order = [&] {
    std::vector<HWND> Seen;
    for (HWND W = GetWindow(Parent, GW_CHILD); W; W = GetWindow(W, GW_HWNDNEXT)) Seen.push_back(W);
    return Seen;
  };
  // A new child goes below its siblings, so that the order of creation is the tab order of dialogs.
  EXPECT_EQ(Order(), (std::vector<HWND>{A, B, C}));
  SetWindowPos(A, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(Order(), (std::vector<HWND>{B, C, A}));
  // The second argument is the window that will lie just above the moved one, so C goes directly
  // below A and B, C, A becomes B, A, C.
  SetWindowPos(C, A, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(Order(), (std::vector<HWND>{B, A, C}));
}

TEST_F(PlatformWindows, HitTestingPassesThroughTransparentWindows) {
  // A popup at the screen's origin without a frame, so child coordinates and the screen points of
  // the cases are the same numbers.
  const HWND Top = Make(Popup, {0, 0, 100, 100});
  const HWND Above = Make(Child, {20, 20, 80, 80}, Top);  // made first: on top
  const HWND Below = Make(Child, {0, 0, 60, 60}, Top);
  // Above the windows other programs on the desktop show at the same place.
  SetWindowPos(Top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Above covers 20 to 80 and Below 0 to 60, so 30,30 lies in both, 70,70 only in Above and 5,5
  // only in Below. A window that answers HTTRANSPARENT hands the search to the next one beneath it
  // in the same thread, and to Top when no child is left.
  struct Case {
    POINT At;
    bool AboveTransparent;
    bool BelowTransparent;
    HWND Expected;
  } Cases[] = {
      {{30, 30}, false, false, Above}, {{30, 30}, true, false, Below}, {{30, 30}, true, true, Top},
      {{70, 70}, true, false, Top},    {{5, 5}, false, false, Below},
  };
  for (const Case& C : Cases) {
    // Answers stay in the log until removed, so one case's transparent windows would carry over
    // into the next.
    Log().HitTest.clear();
    if (C.AboveTransparent) Log().HitTest[Above] = HTTRANSPARENT;
    if (C.BelowTransparent) Log().HitTest[Below] = HTTRANSPARENT;
    EXPECT_EQ(WindowFromPoint(C.At), C.Expected) << C.At.x << "," << C.At.y;
  }
}

TEST_F(PlatformWindows, CaptureChangesTellTheWindowThatLosesIt) {
  const HWND First = Make(Popup, {0, 0, 10, 10});
  const HWND Second = Make(Popup, {20, 0, 30, 10});
  SetCapture(First);
  Log() = {};
  EXPECT_EQ(SetCapture(Second), First);
  ASSERT_EQ(Log().Of(First, {WM_CAPTURECHANGED}).size(), 1u);
  // The message is sent inside SetCapture, so it is already logged, and its LPARAM names the
  // window that gains the capture. Releasing has no such window and gives 0.
  EXPECT_EQ(Log().Messages.back().LParam, reinterpret_cast<LPARAM>(Second));
  Log() = {};
  EXPECT_TRUE(ReleaseCapture());
  ASSERT_EQ(Log().Of(Second, {WM_CAPTURECHANGED}).size(), 1u);
  EXPECT_EQ(Log().Messages.back().LParam, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace sys::testing
