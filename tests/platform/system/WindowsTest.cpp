// The window tree, z-order, positions, conversions, hit testing, message-only windows, focus and
// activation, and what bad handles do.
#include <algorithm>
#include <thread>

#include "Modules.h"
#include "WindowInternals.h"
#include "WindowTestSupport.h"

namespace sys::testing {
namespace {

constexpr DWORD Child = WS_CHILD | WS_VISIBLE;
constexpr DWORD Popup = WS_POPUP | WS_VISIBLE;

using WindowsTest = WindowTest;

// Keeps the order and any repeats, so a comparison checks sequence and count but ignores other
// messages.
std::vector<UINT> Only(const std::vector<UINT>& Ids, std::initializer_list<UINT> Wanted) {
  std::vector<UINT> Kept;
  std::copy_if(Ids.begin(), Ids.end(), std::back_inserter(Kept),
               [&](UINT Id) { return std::find(Wanted.begin(), Wanted.end(), Id) != Wanted.end(); });
  return Kept;
}

TEST_F(WindowsTest, CreationSendsNcCreateCalcSizeCreateThenShows) {
  const HWND Window = Make(Popup, {10, 20, 110, 70});
  ASSERT_TRUE(IsWindow(Window));
  // SetUp() left the log empty, so these messages all come from the creation inside Make().
  EXPECT_EQ(Only(Log().Of(Window), {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW}),
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW}));
  EXPECT_TRUE(IsWindowVisible(Window));
  RECT Rect;
  GetWindowRect(Window, &Rect);
  const RECT Expected = {10, 20, 110, 70};
  EXPECT_TRUE(EqualRect(&Rect, &Expected));
}

TEST_F(WindowsTest, DestroyingSendsDestroyParentFirstAndNcDestroyChildrenFirst) {
  const HWND Parent = Make(Popup, {0, 0, 100, 100});
  const HWND Kid = Make(Child, {0, 0, 50, 50}, Parent);
  const HWND Grandchild = Make(Child, {0, 0, 10, 10}, Kid);
  Log() = {};
  ASSERT_TRUE(DestroyWindow(Parent));
  // The log is shared by all the windows, so it shows the order between them as well as within
  // each one. WM_DESTROY runs down from parent to grandchild, and WM_NCDESTROY runs back up.
  std::vector<std::pair<HWND, UINT>> Order;
  for (const Received& R : Log().Messages) {
    if (R.Message == WM_DESTROY || R.Message == WM_NCDESTROY) Order.push_back({R.Window, R.Message});
  }
  const std::vector<std::pair<HWND, UINT>> Expected = {{Parent, WM_DESTROY},       {Kid, WM_DESTROY},
                                                       {Grandchild, WM_DESTROY},   {Grandchild, WM_NCDESTROY},
                                                       {Kid, WM_NCDESTROY},        {Parent, WM_NCDESTROY}};
  EXPECT_EQ(Order, Expected);
  for (HWND Gone : {Parent, Kid, Grandchild}) EXPECT_FALSE(IsWindow(Gone));
}

TEST_F(WindowsTest, ChildrenKeepZOrderAndSetWindowPosReorders) {
  const HWND Parent = Make(Popup, {0, 0, 100, 100});
  const HWND A = Make(Child, {0, 0, 10, 10}, Parent);
  const HWND B = Make(Child, {0, 0, 10, 10}, Parent);
  const HWND C = Make(Child, {0, 0, 10, 10}, Parent);
  // GW_CHILD gives the topmost child, and GW_HWNDNEXT steps down from there, so the list runs from
  // top to bottom.
  const auto Order = [&] {
    std::vector<HWND> Seen;
    for (HWND W = GetWindow(Parent, GW_CHILD); W; W = GetWindow(W, GW_HWNDNEXT)) Seen.push_back(W);
    return Seen;
  };
  EXPECT_EQ(Order(), (std::vector<HWND>{A, B, C}));  // the newest at the bottom
  SetWindowPos(A, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(Order(), (std::vector<HWND>{B, C, A}));
  // The second argument is the window to go beneath: C leaves its place between B and A and lands
  // right under A. The zeros are ignored because of SWP_NOMOVE and SWP_NOSIZE.
  SetWindowPos(C, A, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(Order(), (std::vector<HWND>{B, A, C}));
  EXPECT_EQ(GetWindow(C, GW_HWNDPREV), A);
  EXPECT_EQ(GetParent(A), Parent);
  EXPECT_TRUE(IsChild(Parent, A));
  EXPECT_EQ(GetAncestor(A, GA_ROOT), Parent);
}

// What an enumeration found, and how many it may take before it answers FALSE (-1: all).
struct Found {
  std::vector<HWND> Windows;
  int Take = -1;
};

// The window is stored before the limit is checked, so the one that stops the enumeration is still
// in the list. With Take at 1, the first call stores one window, finds 1 < 1 false and stops.
BOOL STDCALL Collect(HWND Window, LPARAM Data) {
  auto& F = *reinterpret_cast<Found*>(Data);
  F.Windows.push_back(Window);
  return F.Take < 0 || int(F.Windows.size()) < F.Take;
}

// On a thread of its own, which has no other windows.
TEST_F(WindowsTest, EnumerationFindsTheThreadsWindowsAndEveryDescendant) {
  // The join at the end keeps the fixture alive while the thread uses it, and means that the two
  // threads don't touch the log at the same time.
  std::thread([this] {
    const HWND Behind = Make(Popup, {0, 0, 50, 50});
    const HWND Front = Make(Popup, {0, 0, 50, 50});
    const HWND Messages = CreateWindowEx(0, ClassName, u"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const HWND A = Make(Child, {0, 0, 20, 20}, Front);
    const HWND B = Make(Child, {0, 0, 20, 20}, Front);
    const HWND BOne = Make(Child, {0, 0, 10, 10}, B);
    // Raising B puts it before A, so the expected B, BOne, A shows that a child's own children
    // come before its next sibling.
    SetWindowPos(B, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Front comes before Behind because a new top-level window goes on top, unlike a new child.
    // The message-only window follows the ordinary ones.
    const struct {
      const char* Name;
      bool Threads;
      int Take;
      std::vector<HWND> Expected;
      BOOL Answer;
    } Cases[] = {
        {"the thread's windows", true, -1, {Front, Behind, Messages}, TRUE},
        {"stopped after the first", true, 1, {Front}, FALSE},
        {"the descendants", false, -1, {B, BOne, A}, TRUE},
        {"stopped after two", false, 2, {B, BOne}, FALSE},
    };
    for (const auto& Case : Cases) {
      SCOPED_TRACE(Case.Name);
      Found F{{}, Case.Take};
      const LPARAM Data = reinterpret_cast<LPARAM>(&F);
      EXPECT_EQ(Case.Threads ? EnumThreadWindows(GetCurrentThreadId(), Collect, Data)
                             : EnumChildWindows(Front, Collect, Data),
                Case.Answer);
      EXPECT_EQ(F.Windows, Case.Expected);
    }
    DestroyWindow(Messages);
    // A window can be destroyed only by the thread that made it, so this can't be left to
    // TearDown(), which runs on another thread. Made is emptied for the same reason.
    for (HWND Window : Made) DestroyWindow(Window);
    Made.clear();
    Found None;
    // With no windows left, the callback never runs and the answer is FALSE, just as for an
    // enumeration that was stopped.
    EXPECT_FALSE(EnumThreadWindows(GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&None)));
    EXPECT_TRUE(None.Windows.empty());
    EXPECT_FALSE(EnumChildWindows(Front, Collect, reinterpret_cast<LPARAM>(&None)));
  }).join();
}

TEST_F(WindowsTest, TopmostWindowsStayAboveTheOthers) {
  const HWND Topmost = Make(Popup, {0, 0, 10, 10}, nullptr, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  const HWND Plain = Make(Popup, {0, 0, 10, 10});
  // Plain is newer but still goes beneath the topmost window.
  EXPECT_EQ(GetWindow(Plain, GW_HWNDPREV), Topmost);
  // HWND_TOP raises a window only within its own group, so Plain stays below Topmost.
  SetWindowPos(Plain, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(Plain, GW_HWNDPREV), Topmost);
  // HWND_TOPMOST moves Plain into the topmost group, above its older member, and sets the style
  // bit as well.
  SetWindowPos(Plain, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(Plain, GW_HWNDNEXT), Topmost);
  EXPECT_TRUE(GetWindowLongPtr(Plain, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

struct PosCase {
  UINT Flags;
  RECT Expected;
  int Changing;  // WM_WINDOWPOSCHANGING count
  int Sized;     // WM_SIZE count
};

TEST_F(WindowsTest, SetWindowPosHonoursItsFlags) {
  // Each window starts at 10,10 with a size of 20 by 20 and is asked to go to 30,40 with a size of
  // 50 by 60. With both applied, the edges are 30 + 50 = 80 and 40 + 60 = 100. SWP_NOMOVE keeps
  // the corner, giving 60 and 70; SWP_NOSIZE keeps the size, giving 50 and 60.
  const PosCase Cases[] = {
      {SWP_NOZORDER, {30, 40, 80, 100}, 1, 1},
      {SWP_NOZORDER | SWP_NOMOVE, {10, 10, 60, 70}, 1, 1},
      {SWP_NOZORDER | SWP_NOSIZE, {30, 40, 50, 60}, 1, 0},
      {SWP_NOZORDER | SWP_NOSENDCHANGING, {30, 40, 80, 100}, 0, 1},
  };
  for (const PosCase& Case : Cases) {
    const HWND Window = Make(Popup, {10, 10, 30, 30});
    // Drops the creation messages, which would otherwise add to the counts.
    Log() = {};
    ASSERT_TRUE(SetWindowPos(Window, nullptr, 30, 40, 50, 60, Case.Flags | SWP_NOACTIVATE));
    RECT Rect;
    GetWindowRect(Window, &Rect);
    EXPECT_TRUE(EqualRect(&Rect, &Case.Expected)) << Case.Flags;
    EXPECT_EQ(Log().Count(Window, WM_WINDOWPOSCHANGING), Case.Changing) << Case.Flags;
    // SWP_NOSENDCHANGING silences just the message before the change; the one after it still
    // comes.
    EXPECT_EQ(Log().Count(Window, WM_WINDOWPOSCHANGED), 1) << Case.Flags;
    EXPECT_EQ(Log().Count(Window, WM_SIZE), Case.Sized) << Case.Flags;
  }
}

TEST_F(WindowsTest, ConversionsFollowFramesAndNesting) {
  const HWND Top = Make(Popup | WS_BORDER, {100, 50, 300, 250});
  const HWND Kid = Make(Child, {10, 20, 110, 120}, Top);
  RECT Client;
  GetClientRect(Top, &Client);
  EXPECT_EQ(Client.right, 198);  // a one-pixel border on each side
  POINT P = {5, 6};
  ClientToScreen(Kid, &P);
  // Top's left edge, its border, Kid's offset and the point itself: 116. The same sum downwards
  // gives 77.
  EXPECT_EQ(P.x, 100 + 1 + 10 + 5);
  EXPECT_EQ(P.y, 50 + 1 + 20 + 6);
  // Top's client area begins at 101,51, so 116,77 becomes 15,26: Kid's offset plus the original
  // point.
  ScreenToClient(Top, &P);
  EXPECT_EQ(P.x, 15);
  EXPECT_EQ(P.y, 26);
  POINT Q[2] = {{0, 0}, {1, 1}};
  // Maps straight from one client area to the other, so neither Top's position nor its border
  // counts: 1 + 10 = 11 and 1 + 20 = 21.
  MapWindowPoints(Kid, Top, Q, 2);
  EXPECT_EQ(Q[1].x, 11);
  EXPECT_EQ(Q[1].y, 21);
  EXPECT_EQ(detail::TopLevelOf(Kid), Top);
}

TEST_F(WindowsTest, HitTestingPassesThroughTransparentWindows) {
  const HWND Top = Make(Popup, {0, 0, 100, 100});
  const HWND Above = Make(Child, {20, 20, 80, 80}, Top);  // made first: on top
  const HWND Below = Make(Child, {0, 0, 60, 60}, Top);
  // The point 30,30 lies in both children, 70,70 only in Above, 5,5 only in Below, and 150,5
  // outside Top. A transparent window passes the hit to the next one beneath it, and in the end to
  // the parent.
  struct Case {
    POINT At;
    bool AboveTransparent;
    bool BelowTransparent;
    HWND Expected;
  } Cases[] = {
      {{30, 30}, false, false, Above}, {{30, 30}, true, false, Below}, {{30, 30}, true, true, Top},
      {{70, 70}, true, false, Top},    {{5, 5}, false, false, Below},  {{150, 5}, false, false, nullptr},
  };
  for (const Case& C : Cases) {
    // The answers outlast a case, so the previous ones have to go first.
    Log().HitTest.clear();
    if (C.AboveTransparent) Log().HitTest[Above] = HTTRANSPARENT;
    if (C.BelowTransparent) Log().HitTest[Below] = HTTRANSPARENT;
    EXPECT_EQ(WindowFromPoint(C.At), C.Expected) << C.At.x << "," << C.At.y;
  }
  EXPECT_EQ(ChildWindowFromPointEx(Top, {30, 30}, CWP_ALL), Above);
  ShowWindow(Above, SW_HIDE);
  // Above is hidden and Below ends at 60, so no child is left at 70,70 and the parent itself is
  // the answer.
  EXPECT_EQ(ChildWindowFromPointEx(Top, {70, 70}, CWP_SKIPINVISIBLE), Top);
}

TEST_F(WindowsTest, WindowRegionLimitsHits) {
  const HWND Top = Make(Popup, {0, 0, 100, 100});
  // The window owns the region once it is set, so the test must not delete it.
  SetWindowRgn(Top, CreateRectRgn(0, 0, 50, 50), FALSE);
  EXPECT_EQ(WindowFromPoint({10, 10}), Top);
  EXPECT_EQ(WindowFromPoint({70, 70}), nullptr);
}

TEST_F(WindowsTest, MessageOnlyWindowsGetMessagesButAreNeverShownOrHit) {
  // WS_VISIBLE is asked for on purpose: the checks below must hold even so.
  const HWND Hidden = Make(WS_VISIBLE, {0, 0, 100, 100}, HWND_MESSAGE);
  ASSERT_TRUE(IsWindow(Hidden));
  EXPECT_EQ(WindowFromPoint({10, 10}), nullptr);
  EXPECT_EQ(GetDC(Hidden), nullptr);
  PostMessage(Hidden, WM_USER + 1, 7, 0);
  Pump();
  EXPECT_EQ(Log().Count(Hidden, WM_USER + 1), 1);
  DestroyWindow(Hidden);
}

TEST_F(WindowsTest, FocusMovesWithKillFocusBeforeSetFocusAndActivatesTheTopLevel) {
  const HWND Top = Make(WS_POPUP, {0, 0, 100, 100});
  const HWND A = Make(Child, {0, 0, 10, 10}, Top);
  const HWND B = Make(Child, {0, 0, 10, 10}, Top);
  ShowWindow(Top, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), Top);
  // A gets the focus before the log is emptied, so what follows comes from the move to B alone.
  // Top is already active, so exactly two messages are expected and no activation among them.
  SetFocus(A);
  Log() = {};
  EXPECT_EQ(SetFocus(B), A);
  ASSERT_EQ(Log().Messages.size(), 2u);
  EXPECT_EQ(Log().Messages[0].Window, A);
  EXPECT_EQ(Log().Messages[0].Message, UINT(WM_KILLFOCUS));
  EXPECT_EQ(Log().Messages[1].Window, B);
  EXPECT_EQ(Log().Messages[1].Message, UINT(WM_SETFOCUS));
  EXPECT_EQ(GetFocus(), B);
  // The focus isn't handed to A or Top when its window goes; nothing has it.
  DestroyWindow(B);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(WindowsTest, NonActivatingPopupsLeaveTheActiveWindow) {
  const HWND Main = Make(Popup, {0, 0, 100, 100});
  // Creating a visible popup is enough to activate it.
  EXPECT_EQ(GetActiveWindow(), Main);
  const HWND Tip = Make(Popup, {0, 0, 10, 10}, Main, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE);
  EXPECT_EQ(GetActiveWindow(), Main);
  const HWND Menu = Make(WS_POPUP, {0, 0, 10, 10}, Main);
  // Menu lacks WS_EX_NOACTIVATE, so it is SW_SHOWNA that keeps Main active here.
  ShowWindow(Menu, SW_SHOWNA);
  Log().MouseActivate[Menu] = MA_NOACTIVATE;
  // The result tells whether the click should still be delivered. MA_NOACTIVATE lets it through
  // without activating, while MA_ACTIVATEANDEAT activates the window and swallows the click.
  EXPECT_TRUE(detail::MouseActivate(Menu, HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(GetActiveWindow(), Main);
  Log().MouseActivate[Menu] = MA_ACTIVATEANDEAT;
  EXPECT_FALSE(detail::MouseActivate(Menu, HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(GetActiveWindow(), Menu);
  EXPECT_EQ(Log().Count(Main, WM_ACTIVATE), 2);  // activated, then deactivated
  EXPECT_EQ(Log().Count(Tip, WM_ACTIVATE), 0);
}

TEST_F(WindowsTest, WindowLongsKeepDataAndExtraBytes) {
  const HWND Window = Make(Popup, {0, 0, 10, 10});
  // The call returns the previous value, which is 0 in a new window.
  EXPECT_EQ(SetWindowLongPtr(Window, GWLP_USERDATA, 42), 0);
  EXPECT_EQ(GetWindowLongPtr(Window, GWLP_USERDATA), 42);
  // Non-negative indexes are byte offsets into the extra bytes. The class reserves two LONG_PTR
  // values, so this is the second, and 2 * sizeof(LONG_PTR) is the first offset out of range.
  SetWindowLongPtr(Window, sizeof(LONG_PTR), -5);
  EXPECT_EQ(GetWindowLongPtr(Window, sizeof(LONG_PTR)), -5);
  EXPECT_EQ(GetWindowLongPtr(Window, 2 * sizeof(LONG_PTR)), 0);  // past the extra bytes
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(GetClassLongPtr(Window, GCL_STYLE), ULONG_PTR(CS_DBLCLKS));
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtr(Window, GWLP_WNDPROC)), &RecordingProc);
  EXPECT_TRUE(SetWindowText(Window, u"Title"));
  char16_t Text[8];
  // The length leaves out the terminator, which still fits in the eight units.
  EXPECT_EQ(GetWindowText(Window, Text, 8), 5);
  EXPECT_EQ(std::u16string(Text), u"Title");
}

TEST_F(WindowsTest, BadHandlesFailWithTheInvalidWindowError) {
  const HWND Gone = Make(Popup, {0, 0, 10, 10});
  DestroyWindow(Gone);
  // One handle was valid until just now, the other never came from a creation; both must fail in
  // the same way.
  for (HWND Bad : {Gone, reinterpret_cast<HWND>(0x1234567)}) {
    RECT Rect;
    POINT P = {};
    // Cleared so that the error read below can't be left over from an earlier call.
    SetLastError(0);
    EXPECT_FALSE(GetWindowRect(Bad, &Rect));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_FALSE(SetWindowPos(Bad, nullptr, 0, 0, 1, 1, 0));
    EXPECT_FALSE(ShowWindow(Bad, SW_SHOW));
    EXPECT_FALSE(ClientToScreen(Bad, &P));
    EXPECT_EQ(GetParent(Bad), nullptr);
    EXPECT_FALSE(DestroyWindow(Bad));
    EXPECT_EQ(SendMessage(Bad, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(Bad, WM_USER, 0, 0));
    EXPECT_EQ(GetDC(Bad), nullptr);
    EXPECT_FALSE(InvalidateRect(Bad, nullptr, TRUE));
    EXPECT_EQ(BeginPaint(Bad, nullptr), nullptr);
    EXPECT_EQ(SetWindowRgn(Bad, nullptr, FALSE), 0);
    EXPECT_EQ(CreateWindowEx(0, ClassName, u"", WS_CHILD, 0, 0, 1, 1, Bad, nullptr, nullptr, nullptr), nullptr);
  }
}

}  // namespace
}  // namespace sys::testing
