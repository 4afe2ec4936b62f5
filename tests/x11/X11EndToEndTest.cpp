// The X11 backend end to end: x11_demo on a private Xvfb, real pointer input from xdotool, and the
// window's pixels read back from the server; every case presenting through shared memory and through
// the socket.
#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool) would clash with its names.
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ServerPixels.h"
#include "XvfbTest.h"

namespace {

using trovanella_test::Clock;
using trovanella_test::Patience;

// The demo's window (see X11Demo.cpp).
constexpr int WindowX = 100;
constexpr int WindowY = 80;
constexpr int WindowWidth = 240;
constexpr int WindowHeight = 160;

// x11_demo on a display, ending by itself after 20 seconds, presenting through shared memory or not.
class DemoProcess : public trovanella_test::ChildProcess {
 public:
  DemoProcess(const std::string& DisplayName, bool SharedMemory)
      : ChildProcess(DisplayName, {X11_DEMO_PATH, "20"}, {{"TROVANELLA_X11_SHM", SharedMemory ? "1" : "0"}}) {}
};

// The shared memory segments that a process made and that still exist.
int SegmentsMadeBy(pid_t Process) {
  std::ifstream Table("/proc/sysvipc/shm");
  std::string Line;
  std::getline(Table, Line);  // the header
  int Count = 0;
  while (std::getline(Table, Line)) {
    std::istringstream Fields(Line);
    long Key = 0, Id = 0, Permissions = 0, Size = 0, Creator = 0;
    Fields >> Key >> Id >> Permissions >> Size >> Creator;
    Count += Creator == Process;
  }
  return Count;
}

// The parameter: whether the demo presents through shared memory.
class X11EndToEnd : public trovanella_test::XvfbTest<X11EndToEnd, ::testing::TestWithParam<bool>> {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Demo = std::make_unique<DemoProcess>(Server->Name(), GetParam());
    ASSERT_TRUE(Demo->WaitForLine("painted"));
    Demo->TakeLines();
  }

  static void Xdotool(const std::string& Commands) {
    const std::string Line = "DISPLAY=" + Server->Name() + " xdotool " + Commands;
    ASSERT_EQ(std::system(Line.c_str()), 0) << Line;
  }

  std::unique_ptr<DemoProcess> Demo;
};

std::vector<std::string> WithoutMoves(const std::vector<std::string>& Lines) {
  std::vector<std::string> Kept;
  for (const std::string& Line : Lines) {
    if (Line.rfind("WM_MOUSEMOVE", 0) != 0) Kept.push_back(Line);
  }
  return Kept;
}

struct PointerCase {
  const char* Name;
  int ScreenX, ScreenY;
  const char* Action;  // xdotool commands after the move
  std::vector<std::string> Messages;  // all but the moves, in order
};

// Each case clicks far from the one before, so that two cases never make a double click.
const PointerCase PointerCases[] = {
    {"Left", 150, 120, "click 1", {"WM_LBUTTONDOWN 50 40 0x0001 0", "WM_LBUTTONUP 50 40 0x0000 0"}},
    {"Right", 170, 100, "click 3", {"WM_RBUTTONDOWN 70 20 0x0002 0", "WM_RBUTTONUP 70 20 0x0000 0"}},
    {"Middle", 190, 130, "click 2", {"WM_MBUTTONDOWN 90 50 0x0010 0", "WM_MBUTTONUP 90 50 0x0000 0"}},
    {"ExtraOne", 250, 160, "click 8", {"WM_XBUTTONDOWN 150 80 0x0020 1", "WM_XBUTTONUP 150 80 0x0000 1"}},
    {"ExtraTwo", 270, 180, "click 9", {"WM_XBUTTONDOWN 170 100 0x0040 2", "WM_XBUTTONUP 170 100 0x0000 2"}},
    // The wheel messages carry screen coordinates.
    {"WheelUp", 210, 140, "click 4", {"WM_MOUSEWHEEL 210 140 0x0000 120"}},
    {"WheelDown", 230, 150, "click 5", {"WM_MOUSEWHEEL 230 150 0x0000 -120"}},
    {"WheelLeft", 290, 110, "click 6", {"WM_MOUSEHWHEEL 290 110 0x0000 -120"}},
    {"WheelRight", 310, 120, "click 7", {"WM_MOUSEHWHEEL 310 120 0x0000 120"}},
    {"DoubleLeft", 300, 200, "click --repeat 2 --delay 80 1",
     {"WM_LBUTTONDOWN 200 120 0x0001 0", "WM_LBUTTONUP 200 120 0x0000 0", "WM_LBUTTONDBLCLK 200 120 0x0001 0",
      "WM_LBUTTONUP 200 120 0x0000 0"}},
};

TEST_P(X11EndToEnd, RealPointerInputArrivesAsClientMouseMessages) {
  for (const PointerCase& Case : PointerCases) {
    SCOPED_TRACE(Case.Name);
    const int ClientX = Case.ScreenX - WindowX, ClientY = Case.ScreenY - WindowY;
    Xdotool("mousemove " + std::to_string(Case.ScreenX) + " " + std::to_string(Case.ScreenY));
    ASSERT_TRUE(Demo->WaitForLine("WM_MOUSEMOVE " + std::to_string(ClientX) + " " + std::to_string(ClientY) +
                                  " 0x0000 0"));
    Demo->TakeLines();
    Xdotool(Case.Action);
    ASSERT_TRUE(Demo->WaitForLine(Case.Messages.back()));
    std::vector<std::string> Received = WithoutMoves(Demo->TakeLines());
    EXPECT_EQ(Received, Case.Messages);
  }
}

// The colour of the screen at every pixel of the demo's window (Width x Height at its place), as the
// server holds it.
std::vector<uint32_t> ReadWindowPixels(const std::string& Name, int Width, int Height) {
  return trovanella_test::ReadScreenPixels(Name, WindowX, WindowY, Width, Height);
}

uint32_t QuadrantColour(int X, int Y, int Width = WindowWidth, int Height = WindowHeight) {
  if (Y < Height / 2) return X < Width / 2 ? 0xFF0000 : 0x00FF00;
  return X < Width / 2 ? 0x0000FF : 0xFFFFFF;
}

// How many pixels of a Width x Height window break Rule(x, y, colour), once none do or patience runs out.
template <typename Predicate>
int WrongPixelsOnServer(const std::string& Name, Predicate Rule, int Width = WindowWidth,
                        int Height = WindowHeight) {
  int Wrong = 0;
  const auto Deadline = Clock::now() + Patience;
  do {
    const std::vector<uint32_t> Pixels = ReadWindowPixels(Name, Width, Height);
    if (Pixels.size() != static_cast<size_t>(Width * Height)) return -1;
    Wrong = 0;
    for (int I = 0; I < Width * Height; ++I) Wrong += !Rule(I % Width, I / Width, Pixels[I]);
  } while (Wrong && Clock::now() < Deadline);
  return Wrong;
}

// The quadrants over the whole of a Width x Height window.
int WrongPixelsOnServer(const std::string& Name, int Width = WindowWidth, int Height = WindowHeight) {
  return WrongPixelsOnServer(
      Name, [&](int X, int Y, uint32_t Colour) { return Colour == QuadrantColour(X, Y, Width, Height); }, Width,
      Height);
}

TEST_P(X11EndToEnd, ServerShowsEveryPixelThatTheWindowPainted) { EXPECT_EQ(WrongPixelsOnServer(Server->Name()), 0); }

TEST_P(X11EndToEnd, ResizedWindowPresentsItsNewPixels) {
  const std::pair<int, int> Sizes[] = {{320, 200}, {240, 160}, {320, 200}};  // grown, shrunk, grown again
  for (const auto& [Width, Height] : Sizes) {
    const std::string Resized = "resized " + std::to_string(Width) + " " + std::to_string(Height);
    SCOPED_TRACE(Resized);
    Xdotool("mousemove 150 120 key s");
    ASSERT_TRUE(Demo->WaitForLine(Resized));
    EXPECT_EQ(WrongPixelsOnServer(Server->Name(), Width, Height), 0);
  }
}

TEST_P(X11EndToEnd, BackingStoreLivesInTheSegmentTheServerReads) {
  Xdotool("mousemove 150 120 key m");
  EXPECT_TRUE(Demo->WaitForLine(GetParam() ? "store shared" : "store private"));
}

// Only the demo's own window keeps a segment, whatever came and went; none is left once it ends.
TEST_P(X11EndToEnd, NoSharedSegmentOutlivesItsWindow) {
  const int Kept = GetParam() ? 1 : 0;
  EXPECT_EQ(SegmentsMadeBy(Demo->Id()), Kept);
  Xdotool("mousemove 150 120 key s");
  ASSERT_TRUE(Demo->WaitForLine("resized 320 200"));
  EXPECT_EQ(SegmentsMadeBy(Demo->Id()), Kept);
  Xdotool("key n");
  ASSERT_TRUE(Demo->WaitForLine("closed"));
  EXPECT_EQ(SegmentsMadeBy(Demo->Id()), Kept);
  const pid_t Ended = Demo->Id();
  Xdotool("key Escape");
  ASSERT_EQ(Demo->WaitForExit(), 0);
  EXPECT_EQ(SegmentsMadeBy(Ended), 0);
}

TEST_P(X11EndToEnd, WindowRegionCutsTheServerWindowToShape) {
  Xdotool("mousemove 150 120 key r");
  ASSERT_TRUE(Demo->WaitForLine("shaped"));
  // The cut-off right half shows the root window, which is never the window's green or a quadrant.
  EXPECT_EQ(WrongPixelsOnServer(Server->Name(),
                                [](int X, int Y, uint32_t Colour) {
                                  return X < WindowWidth / 2 ? Colour == QuadrantColour(X, Y) : Colour != 0x00FF00;
                                }),
            0);
}

// The demo's window keeps no background on the server: only a new paint brings the quadrants back.
TEST_P(X11EndToEnd, UncoveredAreaIsPaintedAgain) {
  ASSERT_EQ(WrongPixelsOnServer(Server->Name()), 0);
  Display* Connection = XOpenDisplay(Server->Name().c_str());
  ASSERT_NE(Connection, nullptr);
  XSetWindowAttributes Attributes = {};
  Attributes.override_redirect = True;
  Attributes.background_pixel = BlackPixel(Connection, DefaultScreen(Connection));
  const Window Cover = XCreateWindow(Connection, DefaultRootWindow(Connection), WindowX + 20, WindowY + 20, 100, 60,
                                     0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWOverrideRedirect | CWBackPixel, &Attributes);
  XMapRaised(Connection, Cover);
  XSync(Connection, False);
  XDestroyWindow(Connection, Cover);
  XSync(Connection, False);
  XCloseDisplay(Connection);
  EXPECT_EQ(WrongPixelsOnServer(Server->Name()), 0);
}

TEST_P(X11EndToEnd, SetCursorPosWarpsTheRealPointer) {
  Xdotool("mousemove 150 120 key w");
  ASSERT_TRUE(Demo->WaitForLine("warped"));
  const std::string Command = "DISPLAY=" + Server->Name() + " xdotool getmouselocation";
  FILE* Output = popen(Command.c_str(), "r");
  ASSERT_NE(Output, nullptr);
  char Line[128] = {};
  const bool Read = std::fgets(Line, sizeof Line, Output) != nullptr;
  pclose(Output);
  ASSERT_TRUE(Read);
  EXPECT_EQ(std::string(Line).rfind("x:400 y:300 ", 0), 0u) << Line;
}

// The moves made while the demo was busy reach it after its warp; they are old news by then.
TEST_P(X11EndToEnd, PointerMovesFromBeforeAWarpDoNotMoveThePointerBack) {
  Xdotool("mousemove 150 120 key p mousemove 160 130 mousemove 200 150");
  ASSERT_TRUE(Demo->WaitForLine("warped late"));
  EXPECT_TRUE(Demo->WaitForLine("cursor 400 300")) << ::testing::PrintToString(Demo->TakeLines());
}

TEST_P(X11EndToEnd, KeyPressReachesTheFocusWindow) {
  Xdotool("mousemove 150 120 key Escape");
  EXPECT_TRUE(Demo->WaitForLine("key 0x1b"));
  EXPECT_EQ(Demo->WaitForExit(), 0);
}

// The lost connection frees the segments too.
TEST_P(X11EndToEnd, LostServerEndsTheProgramWithAClearError) {
  trovanella_test::XvfbServer Own;
  ASSERT_TRUE(Own.Start());
  DemoProcess Victim(Own.Name(), GetParam());
  ASSERT_TRUE(Victim.WaitForLine("painted"));
  const pid_t Ended = Victim.Id();
  EXPECT_EQ(SegmentsMadeBy(Ended), GetParam() ? 1 : 0);
  Own.Stop();
  EXPECT_EQ(Victim.WaitForExit(), 1);
  EXPECT_NE(Victim.ErrorOutput().find("trovanella: the X server connection was lost"), std::string::npos);
  EXPECT_EQ(SegmentsMadeBy(Ended), 0);
}

INSTANTIATE_TEST_SUITE_P(Presents, X11EndToEnd, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return Info.param ? "SharedMemory" : "Socket";
                         });

}  // namespace
