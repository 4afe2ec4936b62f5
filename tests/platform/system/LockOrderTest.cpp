// The window calls that read or make drawing objects keep the library's lock order (Locks.h). Each case
// first draws into a window context, which takes the drawing lock and then the window lock; a call that
// takes them the other way round is a deadlock between two threads, and the thread sanitizer build fails
// the case on it. Every build checks what the calls give.
#include <ostream>
#include <string>

#include "WindowTestSupport.h"

namespace sys::testing {
namespace {

constexpr RECT Bounds = {0, 0, 100, 100};
constexpr RECT Corner = {0, 0, 40, 40};

RECT BoxOf(HRGN Region) {
  RECT Box = {};
  GetRgnBox(Region, &Box);
  return Box;
}

bool Same(const RECT& A, const RECT& B) { return EqualRect(&A, &B); }

HRGN CornerRegion() { return CreateRectRgn(Corner.left, Corner.top, Corner.right, Corner.bottom); }

struct Case {
  const char* Name;
  void (*Run)(HWND Window);
};

void PrintTo(const Case& C, std::ostream* Out) { *Out << C.Name; }

const Case Cases[] = {
    {"BeginPaint",
     [](HWND Window) {
       InvalidateRect(Window, nullptr, FALSE);
       PAINTSTRUCT Paint;
       EXPECT_NE(BeginPaint(Window, &Paint), nullptr);
       EXPECT_TRUE(Same(Paint.rcPaint, Bounds));
       EndPaint(Window, &Paint);
     }},
    {"SetAndGetWindowRgn",
     [](HWND Window) {
       EXPECT_EQ(SetWindowRgn(Window, CornerRegion(), FALSE), 1);
       const HRGN Copy = CreateRectRgn(0, 0, 0, 0);
       EXPECT_EQ(GetWindowRgn(Window, Copy), SIMPLEREGION);
       EXPECT_TRUE(Same(BoxOf(Copy), Corner));
       DeleteObject(Copy);
     }},
    {"WindowFromPoint",
     [](HWND Window) {
       SetWindowRgn(Window, CornerRegion(), FALSE);
       EXPECT_EQ(WindowFromPoint({10, 10}), Window);
       EXPECT_EQ(WindowFromPoint({70, 70}), nullptr);
     }},
    {"InvalidateRgn",
     [](HWND Window) {
       const HRGN Area = CornerRegion();
       EXPECT_TRUE(InvalidateRgn(Window, Area, FALSE));
       DeleteObject(Area);
       RECT Update;
       EXPECT_TRUE(GetUpdateRect(Window, &Update, FALSE));
       EXPECT_TRUE(Same(Update, Corner));
     }},
    {"GetUpdateRgn",
     [](HWND Window) {
       InvalidateRect(Window, &Corner, FALSE);
       const HRGN Update = CreateRectRgn(0, 0, 0, 0);
       EXPECT_EQ(GetUpdateRgn(Window, Update, FALSE), SIMPLEREGION);
       EXPECT_TRUE(Same(BoxOf(Update), Corner));
       DeleteObject(Update);
     }},
    {"DestroyWindow",
     [](HWND Window) {
       const HRGN Shape = CornerRegion();
       SetWindowRgn(Window, Shape, FALSE);
       EXPECT_TRUE(DestroyWindow(Window));
       EXPECT_FALSE(DeleteObject(Shape));  // the window deleted its shape
     }},
};

class LockOrder : public WindowTest, public ::testing::WithParamInterface<Case> {};

TEST_P(LockOrder, WindowCallsThatUseDrawingObjectsTakeTheDrawingLockFirst) {
  const HWND Window = Make(WS_POPUP | WS_VISIBLE, Bounds);
  Pump();
  const HDC DC = GetDC(Window);
  Fill(DC, {0, 0, 10, 10}, 0xFF336699);
  ReleaseDC(Window, DC);
  GetParam().Run(Window);
}

INSTANTIATE_TEST_SUITE_P(WindowCalls, LockOrder, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace sys::testing
