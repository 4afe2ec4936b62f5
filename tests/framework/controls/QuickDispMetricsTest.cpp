// Display metrics: PPI quantisation, line widths, conversions, the PPI settings with their fallbacks
// and clipping, the raw monitor PPI, the animation tick interval and the settings of the registry.
#include "QuickDispMetrics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Display.h"
#include "PlatformProbes.h"
#include "Registry.h"

namespace {

// Checks the display metrics by feeding them from outside and comparing the globals they leave
// behind. Settings are written to the registry under this key, a display is configured, and
// Restart finalises and initialises the unit so that it reads both. Other tests call SetPPI or a
// setter directly and look at the computed fields or at the hooks that fire. Because nearly all of
// this state is global, the fixture clears the settings before each test and starts the unit once
// more from the defaults after it.
constexpr const char16_t* Key = u"Software\\Corvanta\\Shared\\General";
// ClearSettings walks this list, so a setting that a test writes has to be named here or its value
// leaks into later tests.
const char16_t* const SettingNames[] = {u"Input device type", u"Fancy animations", u"Smoothing factor",
                                        u"Menu transparency", u"Main PPI",           u"Popups PPI",
                                        u"Toolbars PPI",      u"Cursors PPI",        u"Rounded PPI",
                                        u"True PPI",          u"PPI flags",          u"High Visibility"};

void SetRaw(const char16_t* Name, sys::DWORD Type, const void* Data, sys::DWORD Size) {
  sys::HKEY Handle = nullptr;
  // A failed assertion leaves only this helper, not the calling test, which goes on without the
  // setting.
  ASSERT_EQ(sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, Key, &Handle), 0);
  sys::RegSetValueEx(Handle, Name, 0, Type, static_cast<const sys::BYTE*>(Data), Size);
  sys::RegCloseKey(Handle);
}
void SetInteger(const char16_t* Name, int32_t Value) { SetRaw(Name, sys::REG_DWORD, &Value, sizeof Value); }
void SetText(const char16_t* Name, const char16_t* Text) {
  // The size is in bytes and includes the terminating null, so the text 192 is stored as (3 + 1) *
  // 2 = 8 bytes.
  SetRaw(Name, sys::REG_SZ, Text, static_cast<sys::DWORD>((std::char_traits<char16_t>::length(Text) + 1) * 2));
}

// One 1920 x Height monitor with the given system PPI and raw DPI.
sys::DisplayConfig Display(int Height, int PPI, sys::UINT RawX = 96, sys::UINT RawY = 96) {
  sys::DisplayConfig Config = sys::DefaultDisplayConfig();
  Config.PixelsPerInch = PPI;
  // The second rectangle ends 40 pixels above the first, so a height of 1080 leaves 1040.
  Config.Monitors = {{{0, 0, 1920, Height}, {0, 0, 1920, Height - 40}, RawX, RawY}};
  return Config;
}

class QuickDispMetricsTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearSettings(); }
  // Starting once more from the defaults puts every setting back for the tests after us.
  void TearDown() override {
    // The settings and the display go back first, because InitDispMetrics reads both. The last
    // call leaves the unit finalised, which is the state the next test starts from.
    ClearSettings();
    sys::ReloadDisplayConfig();
    FinalizeDispMetrics();
    InitDispMetrics();
    FinalizeDispMetrics();
  }
  // A text value counts as missing, so the defaults come back for everyone after us.
  static void ClearSettings() {
    for (const char16_t* Name : SettingNames) SetText(Name, u"");
  }
  static void Restart(const sys::DisplayConfig& Config) {
    // TearDown already leaves the unit finalised, so this call often comes second in a row and
    // must be harmless then. The display is configured before initialising because the monitor is
    // measured at that point.
    FinalizeDispMetrics();
    sys::ConfigureDisplay(Config);
    InitDispMetrics();
  }
};

TEST_F(QuickDispMetricsTest, SetPPIQuantisesTheScale) {
  struct TCase {
    int32_t Asked;
    float Scale;
    int32_t PPI;
    int32_t IntScale;
  };
  // 108/96 = 1.125 lies halfway between two quarter steps and goes to 1, while 132/96 = 1.375 goes
  // to 1.5, so ties go to the even number of quarters. Above 2 the steps are halves: 264/96 = 2.75
  // becomes 3. The scale stays within 1 and 4, as 50 and 1000 show, and IntScale drops the
  // fraction, so 1.75 gives 1.
  const TCase Cases[] = {{96, 1, 96, 1},       {108, 1, 96, 1},     {120, 1.25f, 120, 1}, {132, 1.5f, 144, 1},
                         {144, 1.5f, 144, 1},  {168, 1.75f, 168, 1}, {180, 2, 192, 2},     {200, 2, 192, 2},
                         {240, 2.5f, 240, 2},  {264, 3, 288, 3},     {50, 1, 96, 1},       {1000, 4, 384, 4}};
  for (const TCase& Case : Cases) {
    TDispMetrics M;
    SetPPI(M, Case.Asked);
    // Exact comparison works because every expected scale is a multiple of a quarter, which a
    // float holds without error.
    EXPECT_EQ(M.Scale, Case.Scale) << Case.Asked;
    EXPECT_EQ(M.PPI, Case.PPI) << Case.Asked;
    EXPECT_EQ(M.InvScale, 1 / Case.Scale) << Case.Asked;
    EXPECT_EQ(M.IntScale, Case.IntScale) << Case.Asked;
    EXPECT_EQ(M.TruePPI, Case.Asked) << "true PPI is kept as given";
  }
}

TEST_F(QuickDispMetricsTest, LineWidthsFollowThePPIFlags) {
  struct TCase {
    int32_t PPI;
    int32_t Flags;
    float LineScale;
    int32_t LineWidth;
    int32_t ThinLineWidth;
    float HalfLineScale;
  };
  // With flag 1 the line scale is the full scale, with 0 it is half of it but at least 1: 288 PPI
  // gives 3 or 1.5. LineWidth drops the fraction. The thin width is half the line width, again
  // rounded down and at least 1, so 3 gives 1 and 4 gives 2.
  const TCase Cases[] = {{96, 0, 1, 1, 1, 1},     {144, 1, 1.5f, 1, 1, 1}, {192, 0, 1, 1, 1, 1},
                         {192, 1, 2, 2, 1, 1},    {288, 1, 3, 3, 1, 1.5f}, {288, 0, 1.5f, 1, 1, 1},
                         {384, 1, 4, 4, 2, 2},    {384, 0, 2, 2, 1, 1}};
  for (const TCase& Case : Cases) {
    // The flags must be set before SetPPI, which works them into the line fields of the metrics.
    PPIFlags = Case.Flags;
    TDispMetrics M;
    SetPPI(M, Case.PPI);
    EXPECT_EQ(M.LineScale, Case.LineScale) << Case.PPI << "/" << Case.Flags;
    EXPECT_EQ(M.LineWidth, Case.LineWidth) << Case.PPI << "/" << Case.Flags;
    EXPECT_EQ(M.ThinLineWidth, Case.ThinLineWidth) << Case.PPI << "/" << Case.Flags;
    EXPECT_EQ(M.LineWidthF, static_cast<float>(Case.LineWidth));
    EXPECT_EQ(M.ThinLineWidthF, static_cast<float>(Case.ThinLineWidth));
    EXPECT_EQ(M.HalfLineScale, Case.HalfLineScale) << Case.PPI << "/" << Case.Flags;
    // The parity is 1 for an odd thin line and 0 for an even one. Only 384 PPI with flag 1, where
    // the thin line is 2 wide, gives 0 here.
    EXPECT_EQ(M.SizeParity(), Case.ThinLineWidth & 1);
  }
}

TEST_F(QuickDispMetricsTest, ConversionsRoundDownAndSetPPISetsTheDragThreshold) {
  TDispMetrics M;
  // The third argument is the true PPI, kept apart from the quantised one: 120/96 = 1.25 drives
  // ScaleInt and 168/96 = 1.75 drives TrueScaleInt.
  SetPPI(M, 120, 168);
  EXPECT_EQ(DragThreshold, 3);  // 2 * 1.75
  struct TCase {
    float X;
    int32_t Scaled;      // x * 1.25 rounded down
    int32_t TrueScaled;  // x * 1.75 rounded down
  };
  // Rounding goes towards minus infinity, not towards zero: -1 * 1.25 = -1.25 becomes -2. For
  // positive values 3 * 1.25 = 3.75 becomes 3.
  const TCase Cases[] = {{3, 3, 5}, {4, 5, 7}, {-1, -2, -2}, {0, 0, 0}, {8, 10, 14}};
  for (const TCase& Case : Cases) {
    EXPECT_EQ(M.ScaleInt(Case.X), Case.Scaled) << Case.X;
    EXPECT_EQ(M.TrueScaleInt(Case.X), Case.TrueScaled) << Case.X;
    EXPECT_FLOAT_EQ(M.ScaleF(Case.X), Case.X * 1.25f);
    EXPECT_FLOAT_EQ(M.TrueScaleF(Case.X), Case.X * 1.75f);
    EXPECT_FLOAT_EQ(M.UnscaleF(M.ScaleF(Case.X)), Case.X);
  }
  // The small tolerance keeps a product that falls just short of a whole number through
  // floating-point error from losing a pixel.
  EXPECT_EQ(RoundDown(2.99999998), 3) << "just below an integer counts as the integer";
  EXPECT_EQ(RoundDown(2.99), 2);
  // The drag threshold is one global that SetPPI overwrites, so the metrics set last decide it.
  SetPPI(M, 96, 120);
  EXPECT_EQ(DragThreshold, 2);  // 2 * 1.25
}

TEST_F(QuickDispMetricsTest, ApplyPPISettingsFallsBackClipsAndRounds) {
  if (!testing_support::DisplayCanBeConfigured()) GTEST_SKIP() << "a real display cannot be configured";
  struct TCase {
    int Desktop;
    int SystemPPI;
    int32_t RawPPI;
    int32_t Main, Popups, Toolbars, Rounded, True;
    int32_t MainPPI, PopupPPI, ToolbarPPI, RoundedPPI, TruePPI;
    bool Notice;
  };
  // A zero asks for a fallback: main takes the system PPI, popups and toolbars take main, and true
  // PPI takes the raw PPI or else main. In the third row 150 is quantised to 144 for main but
  // stays 150 as true PPI, and the rounded metrics go to the whole scale 2, thus 192. On a desktop
  // 768 high, values above 144 are clipped and the notice is set, while the 120 for toolbars
  // passes unchanged.
  const TCase Cases[] = {
      {1080, 144, 0, 0, 0, 0, 0, 0, 144, 144, 144, 192, 144, false},
      {1080, 96, 0, 120, 0, 168, 0, 0, 120, 120, 168, 96, 120, false},
      {1080, 96, 0, 150, 0, 0, 0, 0, 144, 144, 144, 192, 150, false},
      {1080, 96, 110, 120, 0, 0, 0, 0, 120, 120, 120, 96, 110, false},
      {1080, 96, 110, 120, 0, 0, 300, 200, 120, 120, 120, 288, 200, false},
      {768, 96, 0, 192, 240, 120, 0, 0, 144, 144, 120, 192, 144, true},
      {768, 192, 0, 0, 0, 0, 0, 0, 144, 144, 144, 192, 144, true},
      {1080, 60, 0, 0, 50, 50, 0, 0, 96, 96, 96, 96, 96, false},
  };
  for (const TCase& Case : Cases) {
    Restart(Display(Case.Desktop, Case.SystemPPI));
    // Starting up applies PPI settings too, so a notice from Restart is dropped before the call
    // under test.
    ScalingNotice.clear();
    // This has to follow Restart, which measures the monitor and would overwrite the value.
    MonitorRawPPI = Case.RawPPI;
    ApplyPPISettings(Case.Main, Case.Popups, Case.Toolbars, Case.Rounded, Case.True);
    const auto Where = ::testing::Message() << "desktop " << Case.Desktop << " main " << Case.Main;
    EXPECT_EQ(MainMetrics->PPI, Case.MainPPI) << Where;
    EXPECT_EQ(PopupMetrics->PPI, Case.PopupPPI) << Where;
    EXPECT_EQ(ToolbarMetrics->PPI, Case.ToolbarPPI) << Where;
    EXPECT_EQ(RoundedMetrics->PPI, Case.RoundedPPI) << Where;
    EXPECT_EQ(MainMetrics->TruePPI, Case.TruePPI) << Where;
    EXPECT_EQ(RoundedMetrics->TruePPI, Case.TruePPI) << Where;
    EXPECT_EQ(ScalingNotice, Case.Notice ? ScalingClippedNotice : u"") << Where;
    EXPECT_EQ(DefaultMetrics->PPI, 96);
    // A true PPI of 200 gives 2 * 200 / 96 = 4.17 and so a threshold of 4.
    EXPECT_EQ(DragThreshold, RoundDown(2.0 * Case.TruePPI / 96)) << "the rounded metrics decide it";
  }
}

TEST_F(QuickDispMetricsTest, MainOnAHighPPISystemScalesButKeepsLinesThin) {
  if (!testing_support::DisplayCanBeConfigured()) GTEST_SKIP() << "a real display cannot be configured";
  Restart(Display(1080, 144));
  EXPECT_EQ(MainMetrics->Scale, 1.5f);
  EXPECT_EQ(MainMetrics->LineWidth, 1);
}

TEST_F(QuickDispMetricsTest, TheRawMonitorDPIIsMeasuredAtStartUp) {
  if (!testing_support::DisplayCanBeConfigured()) GTEST_SKIP() << "a real display cannot be configured";
  struct TCase {
    sys::UINT X, Y;
    int32_t Raw;
  };
  // The two directions are combined and rounded down: 100 and 103 have a mean of 101.5 and give
  // 101. The result is kept between 96 and 400, as the last two cases show.
  const TCase Cases[] = {{96, 97, 96}, {100, 100, 100}, {100, 103, 101}, {500, 500, 400}, {72, 72, 96}};
  for (const TCase& Case : Cases) {
    Restart(Display(1080, 96, Case.X, Case.Y));
    EXPECT_EQ(MonitorRawPPI, Case.Raw) << Case.X << "x" << Case.Y;
    EXPECT_EQ(MainMetrics->TruePPI, Case.Raw) << "true PPI 0 takes the raw PPI";
  }
  sys::DisplayConfig None = sys::DefaultDisplayConfig();
  // With no monitor to measure, the raw PPI is 0, the value that makes the true PPI fall back to
  // main.
  None.Monitors.clear();
  Restart(None);
  EXPECT_EQ(MonitorRawPPI, 0);
  EXPECT_EQ(MainMetrics->TruePPI, 96) << "unmeasured: true PPI is main";
}

TEST_F(QuickDispMetricsTest, TheTickIntervalFollowsTheCompositionClockOrTheDisplayMode) {
  if (!testing_support::DisplayCanBeConfigured()) GTEST_SKIP() << "a real display cannot be configured";
  struct TCase {
    bool Composition;
    sys::UINT Numerator, Denominator;
    int32_t Interval;
  };
  // With composition, the frame time is cut to whole milliseconds before it is multiplied: 144 Hz
  // has 6.94 ms, cut to 6, and two frames make 12. Without it, two frames of 144 Hz last 13.89 ms
  // and are cut once, to 13. At 240 Hz the frames add up to 8 ms composed and 16 ms otherwise. A
  // slow 30 Hz display gets 16 either way instead of 33.
  const TCase Cases[] = {{true, 60, 1, 16},   {true, 120, 1, 8},     {true, 144, 1, 12}, {true, 240, 1, 8},
                         {true, 75, 1, 13},   {true, 60000, 1001, 16}, {false, 60, 1, 16}, {false, 120, 1, 16},
                         {false, 144, 1, 13}, {false, 240, 1, 16},   {true, 30, 1, 16},  {false, 30, 1, 16},
                         {true, 45, 1, 16},   {false, 50, 1, 20}};
  for (const TCase& Case : Cases) {
    sys::DisplayConfig Config = sys::DefaultDisplayConfig();
    Config.Composition = Case.Composition;
    Config.RefreshNumerator = Case.Numerator;
    Config.RefreshDenominator = Case.Denominator;
    sys::ConfigureDisplay(Config);
    EXPECT_EQ(ComputeAnimTickInterval(), Case.Interval)
        << Case.Numerator << "/" << Case.Denominator << (Case.Composition ? " composed" : "");
  }
}

// After F * 1.07421875 ms of ticks a smoothed value has 1 % of its distance left.
TEST_F(QuickDispMetricsTest, TheSmoothingCoefficientLeavesOnePercentAfterTheTimeScale) {
  const std::pair<int32_t, int32_t> Cases[] = {{128, 16}, {128, 8}, {64, 13}, {1000, 16}, {32, 16}};
  for (const auto& [Factor, Interval] : Cases) {
    SetAnimTickInterval(Interval);
    SetSmoothingFactor(Factor);
    // For factor 128 and interval 16 this is 137.5 / 16 = 8.59 ticks, which needs a coefficient of
    // about 0.415 per tick.
    const double Ticks = Factor * 1.07421875 / Interval;
    EXPECT_NEAR(std::pow(1 - SmoothingCoeff, Ticks), 0.01, 1e-9) << Factor << "/" << Interval;
    const double Before = SmoothingCoeff;
    SetAnimTickInterval(Interval * 2);
    EXPECT_GT(SmoothingCoeff, Before) << "a longer tick moves further";
  }
  // A factor of zero or less leaves no time to spread the movement over, so one tick covers the
  // whole distance.
  for (int32_t Factor : {0, -5}) {
    SetSmoothingFactor(Factor);
    EXPECT_EQ(SmoothingCoeff, 1.0) << Factor;
  }
  SetSmoothingFactor(128);
  SetAnimTickInterval(16);
}

TEST_F(QuickDispMetricsTest, SettingsAreReadAsIntegersAndOtherTypesCountAsMissing) {
  SetInteger(u"Smoothing factor", 64);
  SetInteger(u"Fancy animations", 3);
  SetInteger(u"Main PPI", 120);
  SetInteger(u"Popups PPI", 144);
  SetText(u"Toolbars PPI", u"192");
  // Zero would switch the transparency off if it were read as an integer, so finding it on below
  // proves that the binary value was ignored.
  const int32_t Binary = 0;
  SetRaw(u"Menu transparency", sys::REG_BINARY, &Binary, sizeof Binary);
  SetInteger(u"PPI flags", 0);
  SetInteger(u"Cursors PPI", 144);
  SetInteger(u"High Visibility", 7);
  // The settings take effect only here, since writing them to the registry does not touch the
  // running unit.
  Restart(Display(1080, 96));
  EXPECT_TRUE(HighVisibilitySetting) << "any non-zero value";
  EXPECT_EQ(SmoothingFactor, 64);
  EXPECT_EQ(AnimationLevel, 3);
  EXPECT_TRUE(MenuTransparency) << "a binary value is no integer";
  EXPECT_EQ(MainMetrics->PPI, 120);
  EXPECT_EQ(PopupMetrics->PPI, 144);
  EXPECT_EQ(ToolbarMetrics->PPI, 120) << "a text value is no integer";
  EXPECT_EQ(PPIFlags, 0);
  // At 144 PPI half the scale of 1.5 is 0.75, raised to 1. With flag 1 it would be 1.5.
  EXPECT_EQ(PopupMetrics->LineScale, 1.0f) << "half-rate lines";
  EXPECT_EQ(CursorsPPI, 144);
  // A default-constructed record holds the fallback values, so cleared settings must read back
  // equal to it.
  const TDispSettings Defaults;
  ClearSettings();
  const TDispSettings Read = ReadDispSettings();
  EXPECT_EQ(Read.SmoothingFactor, Defaults.SmoothingFactor);
  EXPECT_EQ(Read.PPIFlags, Defaults.PPIFlags);
  EXPECT_EQ(Read.MenuTransparency, Defaults.MenuTransparency);
  EXPECT_EQ(Read.HighVisibility, 0);
}

// Counts the hook calls of the units that follow the settings.
struct THookLog {
  // The members are static so that the hooks, lambdas without captures, can reach them. Margins
  // starts at -1 because 0 is a value the hook really delivers.
  static inline int Cursors = 0, Fonts = 0, Translucency = 0, Margins = -1;
  static void Reset() { Cursors = Fonts = Translucency = 0, Margins = -1; }
};

TEST_F(QuickDispMetricsTest, SettersRefreshWhatFollowsThem) {
  OnRefreshCursors = [] { ++THookLog::Cursors; };
  OnRefreshPopupFonts = [] { ++THookLog::Fonts; };
  OnRefreshPopupTranslucency = [] { ++THookLog::Translucency; };
  OnSetPopupMargins = [](int32_t Pixels) { THookLog::Margins = Pixels; };
  THookLog::Reset();
  // Passing the current type shows that the popup fonts are refreshed on every call, while the
  // cursors wait for a change and for the second argument to allow it.
  SetInputDeviceType(InputDeviceType);
  EXPECT_EQ(THookLog::Cursors, 0) << "unchanged type";
  EXPECT_EQ(THookLog::Fonts, 1);
  SetInputDeviceType(2, false);
  EXPECT_EQ(THookLog::Cursors, 0) << "not asked to";
  SetInputDeviceType(0);
  EXPECT_EQ(THookLog::Cursors, 1);
  EXPECT_EQ(THookLog::Fonts, 3);
  // Each level differs from the one before, and the first from the starting level, so that four
  // translucency refreshes are counted. The margins are 2 for levels 3 and 4 and 0 for levels 0
  // and 1.
  const std::pair<int32_t, int32_t> Levels[] = {{3, 2}, {1, 0}, {4, 2}, {0, 0}};
  for (const auto& [Level, Margins] : Levels) {
    SetAnimationLevel(Level);
    EXPECT_EQ(THookLog::Margins, Margins) << Level;
  }
  EXPECT_EQ(THookLog::Translucency, 4);
  SetAnimationLevel(0);
  EXPECT_EQ(THookLog::Translucency, 4) << "unchanged level";
  SetMenuTransparency(false);
  EXPECT_EQ(THookLog::Translucency, 5);
  SetAnimationLevel(2);
  SetMenuTransparency(true);
  // The hooks are global and would go on counting when TearDown or a later test changes a setting.
  OnRefreshCursors = nullptr;
  OnRefreshPopupFonts = nullptr;
  OnRefreshPopupTranslucency = nullptr;
  OnSetPopupMargins = nullptr;
}

// The shared animation timer as far as this unit uses it.
class TFakeAnimTimer : public TSharedAnimTimer {
 public:
  void STDCALL Unused0() override {}
  int32_t STDCALL FramesDue() override { return 0; }
  int32_t STDCALL ElapsedMs() override { return 0; }
  void STDCALL Unused3() override {}
  // The one override that records anything. The others do nothing or return 0, so no animation
  // step is ever kept or run.
  void STDCALL SetTickInterval(int32_t Milliseconds) override { Intervals.push_back(Milliseconds); }
  void STDCALL ReleaseTimer() override {}
  void STDCALL Unused6() override {}
  void STDCALL Unused7() override {}
  int32_t STDCALL AddStep(TAnimStep) override { return 0; }
  sys::BOOL STDCALL RemoveStep(TAnimStep) override { return 0; }
  sys::BOOL STDCALL RemoveObject(void*) override { return 0; }
  std::vector<int32_t> Intervals;
};

TEST_F(QuickDispMetricsTest, TheSharedAnimationTimerGetsTheIntervalNowAndOnChanges) {
  TFakeAnimTimer Timer;
  // Set before the timer is attached, so the 12 in the list can only come from UseSharedAnimTimer
  // passing on the current interval.
  SetAnimTickInterval(12);
  UseSharedAnimTimer(&Timer);
  SetAnimTickInterval(8);
  // Detaching comes before the local timer goes out of scope. The later 16 changes the global but
  // no longer reaches the list.
  UseSharedAnimTimer(nullptr);
  SetAnimTickInterval(16);
  EXPECT_EQ(Timer.Intervals, (std::vector<int32_t>{12, 8}));
  EXPECT_EQ(AnimTickInterval, 16);
}

}  // namespace
