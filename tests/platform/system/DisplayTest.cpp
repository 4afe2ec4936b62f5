/*
 * Checks the simulated display: its configuration from the settings store or from
 * ConfigureDisplay, and the answers that screen metrics, monitor lookup, DPI, device capabilities
 * and composition timing derive from it. The Display fixture points the settings at a temporary
 * file of its own, and LoadValues writes that file and reloads it. Many tests install TwoMonitors
 * instead, whose uneven layout has gaps and a negative top edge. The configuration is
 * process-wide, so the fixture reloads it before and after each test.
 */
#include "Display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Clock.h"
#include "Gdi.h"
#include "Registry.h"
#include "Windows.h"

namespace {

using namespace sys;

// Each test reads the display from its own settings file (empty unless the test writes one).
class Display : public testing::Test {
 protected:
  void SetUp() override {
    char Template[] = "/tmp/trovanella-display-XXXXXX";
    // mkstemp creates the empty file and writes its real name into Template. The descriptor is
    // closed straight away because the file is later opened by name.
    const int Descriptor = ::mkstemp(Template);
    ASSERT_GE(Descriptor, 0);
    ::close(Descriptor);
    File = Template;
    ::setenv("TROVANELLA_SETTINGS", File.c_str(), 1);
    // The order matters: the variable names the file, ReloadSettings reads it into the store, and
    // ReloadDisplayConfig then takes its values from the store.
    ReloadSettings();
    ReloadDisplayConfig();
  }
  void TearDown() override {
    std::remove(File.c_str());
    ::unsetenv("TROVANELLA_SETTINGS");
    // Reloading after the variable is gone keeps this test's values from reaching the next one.
    ReloadSettings();
    ReloadDisplayConfig();
  }

  // Writes the display key with these value lines and reads it; returns what went to standard error.
  std::string LoadValues(const std::string& Lines) {
    // The temporary stream replaces the file's content and is closed at the end of this statement,
    // so the text is complete on disk before ReloadSettings reads it.
    std::ofstream(File) << "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software\\Trovanella\\Display]\n"
                        << Lines;
    ReloadSettings();
    // Capture starts after the store has been read, so the result holds just what the display
    // configuration prints.
    testing::internal::CaptureStderr();
    ReloadDisplayConfig();
    return testing::internal::GetCapturedStderr();
  }

  std::string File;
};

// A primary full HD monitor and a larger one to its right, reaching higher up.
DisplayConfig TwoMonitors() {
  DisplayConfig Config;
  // Each monitor lists its bounds, its work area and then its horizontal and vertical DPI. The
  // first has 96 and 97 so that a mix-up of the two shows. The second is 2560 x 1440 and starts at
  // y = -200.
  Config.Monitors = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, 97},
                     {{1920, -200, 4480, 1240}, {1920, -200, 4480, 1240}, 163, 163}};
  Config.PixelsPerInch = 120;
  return Config;
}

// Turns a monitor handle into its position in the configuration by comparing bounds, so the
// monitors under test need different bounds. A null or refused handle gives -1.
int IndexOf(HMONITOR Monitor) {
  for (int I = 0; Monitor && I < GetSystemMetrics(SM_CMONITORS); ++I) {
    MONITORINFO Info{sizeof Info, {}, {}, 0};
    if (GetMonitorInfo(Monitor, &Info) && Info.rcMonitor == CurrentDisplayConfig().Monitors[I].Bounds) return I;
  }
  return -1;
}

TEST_F(Display, DefaultsAreOneFullHdMonitorAt96PpiAnd60HzComposited) {
  EXPECT_EQ(CurrentDisplayConfig(), DefaultDisplayConfig());
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  MONITORINFO Info{sizeof Info, {}, {}, 0};
  ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTONULL), &Info));
  EXPECT_EQ(Info.rcMonitor, (RECT{0, 0, 1920, 1080}));
  EXPECT_EQ(Info.rcWork, (RECT{0, 0, 1920, 1040}));
  EXPECT_EQ(Info.dwFlags, MONITORINFOF_PRIMARY);
  HDC Memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(Memory, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(Memory, VREFRESH), 60);
  DeleteDC(Memory);
  BOOL Composited = FALSE;
  EXPECT_EQ(DwmIsCompositionEnabled(&Composited), S_OK);
  EXPECT_TRUE(Composited);
}

TEST_F(Display, SettingsStoreValuesAreRead) {
  // Each monitor is written as x, y, width and height, whereas the configuration holds edges:
  // 1920,-200,2560,1440 becomes right 4480 and bottom 1240. A single DPI stands for both
  // directions, as with 163. The space after a semicolon and the one at the end are accepted. The
  // dword 90 is hexadecimal, 144.
  EXPECT_EQ(LoadValues("\"PixelsPerInch\"=dword:00000090\n\"RefreshRate\"=dword:00000090\n"
                       "\"Composition\"=dword:00000000\n"
                       "\"Monitors\"=\"0,0,1920,1080,0,0,1920,1040,96,97;"
                       " 1920,-200,2560,1440,1920,-200,2560,1440,163;\"\n"),
            "");
  DisplayConfig Expected = TwoMonitors();
  Expected.PixelsPerInch = 144;
  Expected.RefreshNumerator = 144;
  Expected.Composition = false;
  EXPECT_EQ(CurrentDisplayConfig(), Expected);
  HDC Memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(Memory, LOGPIXELSY), 144);
  EXPECT_EQ(GetDeviceCaps(Memory, VREFRESH), 144);
  DeleteDC(Memory);
}

// A line for the settings file and a part of the warning it must cause.
struct BadValueCase {
  const char* Name;
  const char* Line;
  const char* Says;
};

// Each row breaks one rule. ffffffff counts as -1, not as a large rate. In the Overflowing row
// 2147483000 + 800 goes past the largest 32-bit integer, 2147483647, so its right edge cannot be
// stored. A lone semicolon holds no monitor, and an empty list is refused too.
const BadValueCase BadValues[] = {
    {"ZeroPpi", "\"PixelsPerInch\"=dword:00000000", "\"PixelsPerInch\" is not a positive number"},
    {"NegativeRate", "\"RefreshRate\"=dword:ffffffff", "\"RefreshRate\" is not a positive number"},
    {"ShortMonitor", "\"Monitors\"=\"0,0,800,600\"", "\"Monitors\" is not a list"},
    {"EmptyMonitor", "\"Monitors\"=\"0,0,0,600,0,0,800,600,96\"", "\"Monitors\" is not a list"},
    {"EmptyWorkArea", "\"Monitors\"=\"0,0,800,600,0,0,800,0,96\"", "\"Monitors\" is not a list"},
    {"NotNumbers", "\"Monitors\"=\"0,0,800,600,0,0,800,600,x\"", "\"Monitors\" is not a list"},
    {"ZeroDpi", "\"Monitors\"=\"0,0,800,600,0,0,800,600,0\"", "\"Monitors\" is not a list"},
    {"Overflowing", "\"Monitors\"=\"2147483000,0,800,600,0,0,800,600,96\"", "\"Monitors\" is not a list"},
    {"NoMonitor", "\"Monitors\"=\";\"", "\"Monitors\" is not a list"},
};

// Joins the temporary settings file of Display with a table parameter; TEST_P needs both in one
// fixture.
class BadDisplaySetting : public Display, public testing::WithParamInterface<BadValueCase> {};

TEST_P(BadDisplaySetting, WarnsOnceAndKeepsTheDefault) {
  const std::string Warning = LoadValues(std::string(GetParam().Line) + "\n");
  // rfind with position 0 can match just at the start, so this checks the prefix.
  EXPECT_EQ(Warning.rfind("trovanella: display: ", 0), 0u) << Warning;
  EXPECT_NE(Warning.find(GetParam().Says), std::string::npos) << Warning;
  EXPECT_NE(Warning.find("; using the default\n"), std::string::npos) << Warning;
  // One newline means one warning, even for a value with several faults.
  EXPECT_EQ(std::count(Warning.begin(), Warning.end(), '\n'), 1) << Warning;
  EXPECT_EQ(CurrentDisplayConfig(), DefaultDisplayConfig());
}

INSTANTIATE_TEST_SUITE_P(Table, BadDisplaySetting, testing::ValuesIn(BadValues),
                         [](const testing::TestParamInfo<BadValueCase>& Info) { return std::string(Info.param.Name); });

TEST_F(Display, HarnessReplacesTheConfigurationUntilReloaded) {
  ConfigureDisplay(TwoMonitors());
  EXPECT_EQ(CurrentDisplayConfig(), TwoMonitors());
  EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), 0);
  // The virtual screen is the box around both monitors: its top is the lower of 0 and -200, and
  // its height is 1240 + 200 = 1440.
  EXPECT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), -200);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 4480);
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1440);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  // An unknown index gives 0.
  EXPECT_EQ(GetSystemMetrics(-12345), 0);
  ReloadDisplayConfig();
  EXPECT_EQ(CurrentDisplayConfig(), DefaultDisplayConfig());
}

struct PlaceCase {
  // Right and bottom are exclusive, so the point 10,10 is written 10,10,11,11.
  RECT Area;  // a point when one pixel wide and high
  DWORD Flags;
  int Monitor;  // -1: none
};

TEST_F(Display, MonitorsAreFoundByPointAndRectAsTheFlagsSay) {
  ConfigureDisplay(TwoMonitors());
  // Worked shares for the two wide rectangles: 1800 to 2200 has 120 columns on the primary and 280
  // on the second monitor, so the second wins; 1500 to 2000 has 420 against 80, so the primary
  // does. The point 100,-100 lies above the primary and left of the second, on neither, which
  // makes the flag decide.
  const PlaceCase Cases[] = {
      {{10, 10, 11, 11}, MONITOR_DEFAULTTONULL, 0},
      {{1920, -200, 1921, -199}, MONITOR_DEFAULTTONULL, 1},
      {{100, -100, 101, -99}, MONITOR_DEFAULTTONULL, -1},
      {{100, -100, 101, -99}, MONITOR_DEFAULTTOPRIMARY, 0},
      {{1900, -150, 1901, -149}, MONITOR_DEFAULTTONEAREST, 1},  // 20 right of it, 150 above the primary
      {{-50, 500, -49, 501}, MONITOR_DEFAULTTONEAREST, 0},
      {{1800, 0, 2200, 100}, MONITOR_DEFAULTTONULL, 1},      // the larger share wins
      {{1500, 0, 2000, 100}, MONITOR_DEFAULTTONULL, 0},
      {{3000, 500, 3000, 500}, MONITOR_DEFAULTTONULL, 1},    // empty: its corner decides
      {{5000, 0, 5100, 100}, MONITOR_DEFAULTTONEAREST, 1},
      {{5000, 0, 5100, 100}, MONITOR_DEFAULTTONULL, -1},
  };
  for (const PlaceCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Area.left << "," << C.Area.top << " flags " << C.Flags);
    EXPECT_EQ(IndexOf(MonitorFromRect(&C.Area, C.Flags)), C.Monitor);
    // One-pixel areas are also asked as points, and both functions must agree.
    if (C.Area.right == C.Area.left + 1 && C.Area.bottom == C.Area.top + 1) {
      EXPECT_EQ(IndexOf(MonitorFromPoint({C.Area.left, C.Area.top}, C.Flags)), C.Monitor);
    }
  }
  EXPECT_EQ(MonitorFromRect(nullptr, MONITOR_DEFAULTTOPRIMARY), nullptr);
  // A handle that is no window gives null even though the flag asks for the primary monitor.
  EXPECT_EQ(MonitorFromWindow(reinterpret_cast<HWND>(0x1234), MONITOR_DEFAULTTOPRIMARY), nullptr);
  ConfigureDisplay(DisplayConfig{});  // no monitor at all
  // With no monitors there is nothing to fall back on, so the nearest one is null as well.
  EXPECT_EQ(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTONEAREST), nullptr);
}

LRESULT STDCALL PlainWindowProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  return DefWindowProc(Window, Message, WParam, LParam);
}

TEST_F(Display, WindowBelongsToTheMonitorWithMostOfIt) {
  ConfigureDisplay(TwoMonitors());
  WNDCLASSEX Class{};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = PlainWindowProc;
  Class.lpszClassName = u"DisplayTestWindow";
  RegisterClassEx(&Class);  // a second run in this process finds it registered
  // The window spans x 1800 to 2100: 120 columns on the primary and 180 on the second monitor.
  HWND Window = CreateWindowEx(0, u"DisplayTestWindow", u"", WS_POPUP, 1800, 100, 300, 200, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(IndexOf(MonitorFromWindow(Window, MONITOR_DEFAULTTONULL)), 1);
  // It now spans -250 to 50. Just 50 columns are on a monitor, but that is still the largest
  // share, so no fallback flag is needed.
  ASSERT_TRUE(MoveWindow(Window, -250, 100, 300, 200, FALSE));
  EXPECT_EQ(IndexOf(MonitorFromWindow(Window, MONITOR_DEFAULTTONULL)), 0);
  ASSERT_TRUE(DestroyWindow(Window));
  EXPECT_EQ(MonitorFromWindow(Window, MONITOR_DEFAULTTOPRIMARY), nullptr);
}

TEST_F(Display, MonitorInfoGivesRectsFlagsAndNameAndRefusesBadInput) {
  ConfigureDisplay(TwoMonitors());
  HMONITOR Second = MonitorFromPoint({2000, 0}, MONITOR_DEFAULTTONULL);
  MONITORINFOEX Info{};
  Info.cbSize = sizeof Info;
  ASSERT_TRUE(GetMonitorInfo(Second, &Info));
  EXPECT_EQ(Info.rcMonitor, (RECT{1920, -200, 4480, 1240}));
  EXPECT_EQ(Info.dwFlags, 0u);
  EXPECT_EQ(std::u16string(Info.szDevice), u"\\\\.\\DISPLAY2");
  // The size tells the function which of the two structures it was given, so a size between them
  // is refused.
  Info.cbSize = sizeof(MONITORINFO) + 1;
  EXPECT_FALSE(GetMonitorInfo(Second, &Info));
  // A valid size again, so the next failures come from the handle or the null pointer.
  Info.cbSize = sizeof(MONITORINFO);
  EXPECT_FALSE(GetMonitorInfo(nullptr, &Info));
  EXPECT_FALSE(GetMonitorInfo(reinterpret_cast<HMONITOR>(1), &Info));
  EXPECT_FALSE(GetMonitorInfo(Second, nullptr));
  ConfigureDisplay(DefaultDisplayConfig());
  EXPECT_FALSE(GetMonitorInfo(Second, &Info));  // that monitor is gone
}

// What an enumeration callback has seen, and after how many monitors it asks to stop.
struct Visit {
  std::vector<RECT> Rects;
  size_t StopAfter;
};

BOOL STDCALL Collect(HMONITOR, HDC DC, RECT* Rect, LPARAM Data) {
  auto* V = reinterpret_cast<Visit*>(Data);
  V->Rects.push_back(*Rect);
  // Returning false ends the enumeration. The tests pass no device context, so receiving one also
  // stops it, and the lists compared below would then be too short.
  return DC == nullptr && V->Rects.size() < V->StopAfter;
}

TEST_F(Display, EnumerationVisitsTheMonitorsThatMeetTheClip) {
  ConfigureDisplay(TwoMonitors());
  Visit All{{}, 9};
  EXPECT_TRUE(EnumDisplayMonitors(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&All)));
  EXPECT_EQ(All.Rects, (std::vector<RECT>{{0, 0, 1920, 1080}, {1920, -200, 4480, 1240}}));
  // The bottom edge 0 is exclusive, so the clip shares no pixel with the primary, which starts at
  // y = 0. On the second monitor it leaves x 1920 to 2000 and y -200 to 0, and the callback gets
  // that cut rectangle instead of the full bounds.
  const RECT Clip{1900, -300, 2000, 0};
  Visit Clipped{{}, 9};
  EXPECT_TRUE(EnumDisplayMonitors(nullptr, &Clip, Collect, reinterpret_cast<LPARAM>(&Clipped)));
  EXPECT_EQ(Clipped.Rects, (std::vector<RECT>{{1920, -200, 2000, 0}}));  // it only touches the primary
  Visit First{{}, 1};
  // A callback that stops early does not make the call fail.
  EXPECT_TRUE(EnumDisplayMonitors(nullptr, nullptr, Collect, reinterpret_cast<LPARAM>(&First)));
  EXPECT_EQ(First.Rects.size(), 1u);
  EXPECT_FALSE(EnumDisplayMonitors(nullptr, nullptr, nullptr, 0));
}

TEST_F(Display, DpiForMonitorByType) {
  ConfigureDisplay(TwoMonitors());
  HMONITOR Primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTONULL);
  const struct {
    MONITOR_DPI_TYPE Type;
    UINT X, Y;
  } Cases[] = {{MDT_EFFECTIVE_DPI, 120, 120}, {MDT_ANGULAR_DPI, 96, 97}, {MDT_RAW_DPI, 96, 97}};
  for (const auto& C : Cases) {
    UINT X = 0, Y = 0;
    EXPECT_EQ(GetDpiForMonitor(Primary, C.Type, &X, &Y), S_OK);
    EXPECT_EQ(X, C.X) << C.Type;
    EXPECT_EQ(Y, C.Y) << C.Type;
  }
  UINT X = 0, Y = 0;
  EXPECT_EQ(GetDpiForMonitor(nullptr, MDT_RAW_DPI, &X, &Y), E_INVALIDARG);
  // 3 is one past the last DPI type.
  EXPECT_EQ(GetDpiForMonitor(Primary, static_cast<MONITOR_DPI_TYPE>(3), &X, &Y), E_INVALIDARG);
  EXPECT_EQ(GetDpiForMonitor(Primary, MDT_RAW_DPI, nullptr, &Y), E_INVALIDARG);
}

TEST_F(Display, DeviceCapsAnswerForTheScreenOnAnyValidContext) {
  ConfigureDisplay(TwoMonitors());
  HDC Memory = CreateCompatibleDC(nullptr);
  ASSERT_NE(Memory, nullptr);
  const std::pair<int, int> Expected[] = {{HORZRES, 1920}, {VERTRES, 1080}, {BITSPIXEL, 32}, {PLANES, 1},
                                          {LOGPIXELSX, 120}, {LOGPIXELSY, 120}, {VREFRESH, 60}, {-1, 0}};
  // A memory context answers with the primary monitor's size and the configured DPI, and the
  // unknown index -1 gives 0.
  for (const auto& [Index, Value] : Expected) EXPECT_EQ(GetDeviceCaps(Memory, Index), Value) << Index;
  EXPECT_TRUE(DeleteDC(Memory));
  // A deleted context gives 0, and so does a null one.
  EXPECT_EQ(GetDeviceCaps(Memory, LOGPIXELSX), 0);
  EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 0);
}

// A refresh rate as a fraction with the values it must lead to. The period is rounded to the
// nearest count: 10000000 / 60 is 166666.67, so 166667, and 60000/1001 gives 166833.33, so 166833.
struct RateCase {
  UINT Numerator, Denominator;
  uint64_t Period;  // performance-counter units, 10 MHz
  int FrameMs;      // 1000 * denominator / numerator, rounded down
};

// The fields of the packed timing record, copied out (they are not aligned for references).
struct Timing {
  UNSIGNED_RATIO Rate;
  uint64_t Period, VBlank, Refreshes;
};

// Reads the timing with the size field filled in, which the call requires, and copies four fields
// into an ordinary struct so that gtest can bind references to them.
Timing ReadTiming() {
  DWM_TIMING_INFO Info{};
  Info.cbSize = sizeof Info;
  EXPECT_EQ(DwmGetCompositionTimingInfo(nullptr, &Info), S_OK);
  return {Info.rateRefresh, Info.qpcRefreshPeriod, Info.qpcVBlank, Info.cRefresh};
}

TEST_F(Display, CompositionTimingFollowsTheRefreshRateAndTheCounter) {
  // The clock has to stand still: the timing and the counter are read by separate calls and are
  // compared as one moment.
  SetManualClock(true);
  const RateCase Cases[] = {{60, 1, 166667, 16}, {144, 1, 69444, 6}, {60000, 1001, 166833, 16}, {30, 1, 333333, 33}};
  for (const RateCase& C : Cases) {
    DisplayConfig Config = DefaultDisplayConfig();
    Config.RefreshNumerator = C.Numerator;
    Config.RefreshDenominator = C.Denominator;
    ConfigureDisplay(Config);
    const Timing Before = ReadTiming();
    int64_t Now = 0;
    QueryPerformanceCounter(&Now);
    EXPECT_EQ(Before.Rate.uiNumerator, C.Numerator);
    EXPECT_EQ(Before.Rate.uiDenominator, C.Denominator);
    EXPECT_EQ(1000 * Before.Rate.uiDenominator / Before.Rate.uiNumerator, uint32_t(C.FrameMs));
    EXPECT_EQ(Before.Period, C.Period);
    // The last blank is the latest multiple of the period that is not after now. So now lies
    // within one period of it, and the refresh count times the period gives it exactly.
    EXPECT_LE(Before.VBlank, uint64_t(Now));
    EXPECT_GT(Before.VBlank + Before.Period, uint64_t(Now));
    EXPECT_EQ(Before.VBlank, Before.Refreshes * Before.Period);
    // Rounding up makes sure a full period passes: 166667 counts become 16667 microseconds, which
    // is 166670 counts. At least one refresh follows, and the few extra counts may reach a second,
    // hence the range below.
    AdvanceClock((static_cast<int64_t>(C.Period) + 9) / 10);  // a period or a little more, in microseconds
    const Timing After = ReadTiming();
    EXPECT_GE(After.Refreshes, Before.Refreshes + 1);
    EXPECT_LE(After.Refreshes, Before.Refreshes + 2);
  }
  // The fixture does not restore the clock mode, so the test has to.
  SetManualClock(false);
}

TEST_F(Display, CompositionTimingFailsWhenOffOrAskedBadly) {
  DWM_TIMING_INFO Info{};
  // One byte short of the structure, which is refused.
  Info.cbSize = sizeof Info - 1;
  EXPECT_EQ(DwmGetCompositionTimingInfo(nullptr, &Info), E_INVALIDARG);
  EXPECT_EQ(DwmGetCompositionTimingInfo(nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(DwmIsCompositionEnabled(nullptr), E_INVALIDARG);
  DisplayConfig Off = DefaultDisplayConfig();
  Off.Composition = false;
  ConfigureDisplay(Off);
  Info.cbSize = sizeof Info;
  // With composition off the timing call fails with its own error, while the query below still
  // succeeds and answers FALSE.
  EXPECT_EQ(DwmGetCompositionTimingInfo(nullptr, &Info), DWM_E_COMPOSITIONDISABLED);
  BOOL Composited = TRUE;
  EXPECT_EQ(DwmIsCompositionEnabled(&Composited), S_OK);
  EXPECT_FALSE(Composited);
}

}  // namespace
