// The headless screen: z-order, window regions and layered alpha in the composed picture.
#include "Display.h"
#include "WindowTestSupport.h"

namespace sys::testing {
namespace {

class HeadlessTest : public WindowTest {
 protected:
  // The colour is stored before the window is shown, so it is there for the first paint. SW_SHOWNA
  // shows the window without activating it.
  HWND Painted(RECT Bounds, uint32_t Colour, DWORD ExStyle = 0) {
    const HWND Window = Make(WS_POPUP, Bounds, nullptr, ExStyle);
    Log().Colour[Window] = Colour;
    ShowWindow(Window, SW_SHOWNA);
    return Window;
  }
  // Takes a new capture on each call, so the result reflects the screen as it is now. Pixels are
  // stored row by row, and X and Y must lie on the screen.
  uint32_t ScreenAt(int X, int Y) {
    std::vector<uint32_t> Pixels;
    SIZE Size;
    EXPECT_TRUE(CaptureScreen(Pixels, Size));
    return Pixels[size_t(Y) * Size.cx + X];
  }
};

TEST_F(HeadlessTest, TheScreenHasThePrimaryMonitorsSize) {
  std::vector<uint32_t> Pixels;
  SIZE Size;
  ASSERT_TRUE(CaptureScreen(Pixels, Size));
  EXPECT_EQ(Size.cx, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(Size.cy, GetSystemMetrics(SM_CYSCREEN));
  EXPECT_EQ(Pixels.size(), size_t(Size.cx) * Size.cy);
}

TEST_F(HeadlessTest, WindowsComposeInZOrder) {
  // The rectangles are left, top, right, bottom and overlap from 150 to 200: 170,170 lies in both,
  // 120,120 only in Lower and 240,240 only in Upper.
  const HWND Lower = Painted({100, 100, 200, 200}, 0xFFFF0000u);
  const HWND Upper = Painted({150, 150, 250, 250}, 0xFF00FF00u);
  Pump();
  EXPECT_EQ(ScreenAt(120, 120), 0xFFFF0000u);
  EXPECT_EQ(ScreenAt(170, 170), 0xFF00FF00u);
  EXPECT_EQ(ScreenAt(240, 240), 0xFF00FF00u);
  // No Pump follows, so the new order has to show up from what the windows have already painted.
  SetWindowPos(Lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(ScreenAt(170, 170), 0xFFFF0000u);
  ShowWindow(Lower, SW_HIDE);
  EXPECT_EQ(ScreenAt(170, 170), 0xFF00FF00u);
  EXPECT_EQ(ScreenAt(120, 120), 0xFF000000u);
  MoveWindow(Upper, 300, 300, 100, 100, TRUE);
  Pump();
  EXPECT_EQ(ScreenAt(310, 310), 0xFF00FF00u);
  EXPECT_EQ(ScreenAt(170, 170), 0xFF000000u);
}

TEST_F(HeadlessTest, WindowRegionsCutTheWindowOut) {
  const HWND Window = Painted({10, 10, 110, 110}, 0xFF0000FFu);
  // The region is in window coordinates: 0 to 50 covers screen 10 to 60, which holds 20,20 but not
  // 80,80. The window owns the region from here on, so the test does not delete it.
  SetWindowRgn(Window, CreateRectRgn(0, 0, 50, 50), TRUE);
  Pump();
  EXPECT_EQ(ScreenAt(20, 20), 0xFF0000FFu);
  EXPECT_EQ(ScreenAt(80, 80), 0xFF000000u);
}

struct AlphaCase {
  BYTE Alpha;
  uint32_t Expected;  // white over black
};

TEST_F(HeadlessTest, LayeredWindowsBlendWithTheirAlpha) {
  // White over black gives the alpha itself in each colour channel: 255 * 51 / 255 is 51, or 0x33.
  // The top byte stays 0xFF.
  const AlphaCase Cases[] = {{255, 0xFFFFFFFFu}, {0, 0xFF000000u}, {128, 0xFF808080u}, {51, 0xFF333333u}};
  const HWND Window = Painted({400, 10, 450, 60}, 0xFFFFFFFFu, WS_EX_LAYERED);
  Pump();
  for (const AlphaCase& Case : Cases) {
    ASSERT_TRUE(SetLayeredWindowAttributes(Window, 0, Case.Alpha, LWA_ALPHA));
    EXPECT_EQ(ScreenAt(420, 30), Case.Expected) << int(Case.Alpha);
  }
  const HWND Plain = Painted({0, 0, 5, 5}, 0);
  EXPECT_FALSE(SetLayeredWindowAttributes(Plain, 0, 10, LWA_ALPHA));  // not layered
}

TEST_F(HeadlessTest, CaptureFailsForBadWindows) {
  std::vector<uint32_t> Pixels;
  SIZE Size;
  EXPECT_FALSE(CaptureWindow(reinterpret_cast<HWND>(0x4242), Pixels, Size));
  const HWND Hidden = Make(0, {0, 0, 5, 5}, HWND_MESSAGE);
  EXPECT_FALSE(CaptureWindow(Hidden, Pixels, Size));
  DestroyWindow(Hidden);
}

}  // namespace
}  // namespace sys::testing
