/*
 * Turns the registry settings and the system's display data into scale factors, line widths and
 * animation timing, all kept in globals. InitDispMetrics creates the metrics objects, reads the
 * settings and passes them through the setters; ApplyPPISettings then fills the objects other than
 * DefaultMetrics. Other units hear of changes through the hook pointers. Animation steps are only
 * passed on to the shared timer, which is not owned here.
 */
#include "QuickDispMetrics.h"

#include <algorithm>
#include <cmath>

#include "DIBmp.h"
#include "DIBmp_AGG.h"
#include "Display.h"
#include "Gdi.h"
#include "QuickTimers.h"
#include "Registry.h"

TDispMetrics* DefaultMetrics = nullptr;
TDispMetrics* MainMetrics = nullptr;
TDispMetrics* PopupMetrics = nullptr;
TDispMetrics* ToolbarMetrics = nullptr;
TDispMetrics* RoundedMetrics = nullptr;

int32_t DragThreshold = 2;
std::u16string ScalingNotice;
int32_t MonitorRawPPI = 0;

int32_t InputDeviceType = 0;
int32_t AnimationLevel = 2;
bool HighVisibilitySetting = false;
int32_t SmoothingFactor = 128;
bool MenuTransparency = true;
int32_t CursorsPPI = 0;
int32_t PPIFlags = 1;
double SmoothingCoeff = 1;
int32_t AnimTickInterval = 16;

void (*OnRefreshCursors)() = nullptr;
void (*OnRefreshPopupFonts)() = nullptr;
void (*OnRefreshPopupTranslucency)() = nullptr;
void (*OnSetPopupMargins)(int32_t Pixels) = nullptr;
void (*OnRefreshQuickFonts)() = nullptr;

namespace {

constexpr const char16_t* SettingsKey = u"Software\\Corvanta\\Shared\\General";

TSharedAnimTimer* SharedAnimTimer = nullptr;

void Call(void (*Hook)()) {
  if (Hook) Hook();
}

// Any device context answers for the screen; a memory one needs no window.
int ScreenCaps(int Index) {
  const sys::HDC DC = sys::CreateCompatibleDC(nullptr);
  const int Result = sys::GetDeviceCaps(DC, Index);
  sys::DeleteDC(DC);
  return Result;
}

int32_t MeasureMonitorRawPPI() {
  if (sys::GetSystemMetrics(sys::SM_CMONITORS) <= 0) return 0;
  const sys::HMONITOR Monitor = sys::MonitorFromPoint({0, 0}, sys::MONITOR_DEFAULTTOPRIMARY);
  sys::UINT X = 0, Y = 0;
  if (sys::GetDpiForMonitor(Monitor, sys::MDT_RAW_DPI, &X, &Y) != sys::S_OK) return 0;
  return RawPPIFromDpi(X, Y);
}

// Makes smoothing independent of the tick rate: after SmoothingFactor * 1.07421875 ms, 1% of the
// distance is left. With factor 128 that is 137.5 ms, and a 16 ms tick gives 1 - 0.01^(16 /
// 137.5), about 0.41.
void UpdateSmoothingCoeff() {
  SmoothingCoeff = SmoothingFactor > 0 ? 1 - std::pow(0.01, AnimTickInterval / (SmoothingFactor * 1.07421875)) : 1;
}

int32_t FromCompositionClock() {
  sys::BOOL On = 0;
  sys::DWM_TIMING_INFO Info = {};
  Info.cbSize = sizeof Info;
  if (sys::DwmIsCompositionEnabled(&On) != sys::S_OK || !On ||
      sys::DwmGetCompositionTimingInfo(nullptr, &Info) != sys::S_OK || Info.rateRefresh.uiNumerator == 0)
    return 0;
  // 60 Hz gives 16; 144 Hz gives 6, doubled to 12; 30 Hz gives 33, which is refused, so the
  // display mode is asked instead.
  auto Interval = static_cast<int32_t>(1000ull * Info.rateRefresh.uiDenominator / Info.rateRefresh.uiNumerator);
  // A rate above 1000 Hz truncates to 0, and doubling 0 would never end.
  if (Interval <= 0) return 0;
  while (Interval < 8) Interval *= 2;
  return Interval <= 20 ? Interval : 0;
}

int32_t FromDisplayMode() {
  // A driver may report 0 or 1 for its default rate, which counts as unknown here. 144 Hz is
  // halved to 72 and gives 13 ms.
  int Rate = ScreenCaps(sys::VREFRESH);
  if (Rate < 50) return 0;
  while (Rate >= 120) Rate /= 2;
  return 1000 / Rate;
}

}  // namespace

// --- metrics ----------------------------------------------------------------------------------------

int32_t RoundDown(double X) { return static_cast<int32_t>(std::nearbyint(X - 0.49999997)); }

int32_t TDispMetrics::ScaleInt(float X) const { return RoundDown(static_cast<double>(X) * Scale); }
int32_t TDispMetrics::TrueScaleInt(float X) const { return RoundDown(static_cast<double>(X) * TrueScale); }

void SetPPI(TDispMetrics& Metrics, int32_t PPI, int32_t TruePPI) {
  float S = static_cast<float>(std::clamp(PPI, 96, 384)) / 96;
  // 110 PPI is 1.146, which goes to 1.25, so PPI becomes 120. Ties go to the even step: 108 PPI is
  // 1.125 and falls back to 1.
  S = S < 2 ? std::nearbyint(S * 4) / 4 : std::nearbyint(S * 2) / 2;
  Metrics.Scale = S;
  Metrics.PPI = static_cast<int32_t>(std::nearbyint(S * 96));
  Metrics.InvScale = 1 / S;
  Metrics.TruePPI = TruePPI;
  Metrics.TrueScale = static_cast<float>(TruePPI) / 96;
  // Lines keep scale 1 at 96 PPI. At scale 3 they get 3 with bit 0 set and 1.5 without it; the
  // lower bound keeps them from getting thinner than 1.
  float L = 1;
  if (Metrics.PPI != 96) L = (PPIFlags & 1) ? S : std::max(1.0f, S * 0.5f);
  Metrics.LineWidth = RoundDown(L);
  Metrics.ThinLineWidth = std::max(1, RoundDown(0.55 * L));
  Metrics.LineWidthF = static_cast<float>(Metrics.LineWidth);
  Metrics.ThinLineWidthF = static_cast<float>(Metrics.ThinLineWidth);
  Metrics.LineScale = L;
  Metrics.HalfLineScale = std::max(1.0f, L * 0.5f);
  Metrics.IntScale = RoundDown(S);
  // This global is overwritten by each call; ApplyPPISettings passes the same true PPI for all
  // four objects, so their order does not matter to it.
  DragThreshold = RoundDown(2.0 * Metrics.TrueScale);
}

int32_t RawPPIFromDpi(uint32_t DpiX, uint32_t DpiY) {
  const uint64_t Sum = uint64_t{DpiX} + DpiY;
  return Sum > 193 ? static_cast<int32_t>(std::min<uint64_t>(Sum / 2, 400)) : 96;
}

void ApplyPPISettings(int32_t Main, int32_t Popups, int32_t Toolbars, int32_t Rounded, int32_t True) {
  if (Main < 96) Main = std::max(96, ScreenCaps(sys::LOGPIXELSY));
  if (Popups < 96) Popups = Main;
  if (Toolbars < 96) Toolbars = Main;
  // Without a desktop (no monitor) there is nothing to clip to.
  const int Desktop = sys::GetSystemMetrics(sys::SM_CYVIRTUALSCREEN);
  // Leaves the desktop about 512 logical units high: 1080 pixels give a limit of 202 PPI.
  const int32_t Limit = Desktop * 96 / 512;
  if (Desktop > 0 && std::max({Main, Popups, Toolbars}) > Limit) {
    Main = std::min(Main, Limit);
    Popups = std::min(Popups, Limit);
    Toolbars = std::min(Toolbars, Limit);
    ScalingNotice = ScalingClippedNotice;
  }
  // Comes after the clipping, so that the fallback is the clipped Main. Rounding to the nearest
  // multiple then turns 144 into 192 and 143 into 96.
  if (Rounded < 96) Rounded = Main;
  Rounded = (Rounded + 48) / 96 * 96;
  if (True < 96) True = MonitorRawPPI > 0 ? MonitorRawPPI : Main;
  SetPPI(*MainMetrics, Main, True);
  SetPPI(*PopupMetrics, Popups, True);
  SetPPI(*ToolbarMetrics, Toolbars, True);
  SetPPI(*RoundedMetrics, Rounded, True);
  SetVectorDisplayScale(MainMetrics->Scale);
  // Passing the current value changes nothing and so leaves the cursors alone, but it still has
  // the popup fonts chosen again for the new metrics.
  SetInputDeviceType(InputDeviceType);
  EmptyScratchPool();
}

void InitDispMetrics() {
  if (DefaultMetrics) return;
  DefaultMetrics = new TDispMetrics;
  MainMetrics = new TDispMetrics;
  PopupMetrics = new TDispMetrics;
  ToolbarMetrics = new TDispMetrics;
  RoundedMetrics = new TDispMetrics;
  MonitorRawPPI = MeasureMonitorRawPPI();
  const TDispSettings Settings = ReadDispSettings();
  // The cursors are not rebuilt yet because CursorsPPI is still unread; the hook call at the end
  // does it once everything is in place.
  SetInputDeviceType(Settings.InputDeviceType, false);
  SetAnimationLevel(Settings.FancyAnimations);
  SetAnimTickInterval(ComputeAnimTickInterval());
  SetSmoothingFactor(Settings.SmoothingFactor);
  SetMenuTransparency(Settings.MenuTransparency != 0);
  HighVisibilitySetting = Settings.HighVisibility != 0;
  CursorsPPI = Settings.CursorsPPI;
  PPIFlags = Settings.PPIFlags;
  // Has to follow PPIFlags and MonitorRawPPI, since the line widths and the true PPI fallback
  // depend on them.
  ApplyPPISettings(Settings.MainPPI, Settings.PopupsPPI, Settings.ToolbarsPPI, Settings.RoundedPPI,
                   Settings.TruePPI);
  Call(OnRefreshQuickFonts);
  Call(OnRefreshCursors);
}

void FinalizeDispMetrics() {
  // Nulling the pointers makes a second call harmless and lets InitDispMetrics, which tests
  // DefaultMetrics, run again.
  for (TDispMetrics** Metrics : {&DefaultMetrics, &MainMetrics, &PopupMetrics, &ToolbarMetrics, &RoundedMetrics}) {
    delete *Metrics;
    *Metrics = nullptr;
  }
  ScalingNotice.clear();
}

// --- settings ---------------------------------------------------------------------------------------

TDispSettings ReadDispSettings() {
  TDispSettings S;
  const std::pair<const char16_t*, int32_t*> Values[] = {
      {u"Input device type", &S.InputDeviceType}, {u"Fancy animations", &S.FancyAnimations},
      {u"Smoothing factor", &S.SmoothingFactor},  {u"Menu transparency", &S.MenuTransparency},
      {u"Main PPI", &S.MainPPI},                  {u"Popups PPI", &S.PopupsPPI},
      {u"Toolbars PPI", &S.ToolbarsPPI},          {u"Cursors PPI", &S.CursorsPPI},
      {u"Rounded PPI", &S.RoundedPPI},            {u"True PPI", &S.TruePPI},
      {u"PPI flags", &S.PPIFlags},              {u"High Visibility", &S.HighVisibility}};
  for (const auto& [Name, Value] : Values) sys::RegReadInteger(sys::HKEY_CURRENT_USER, SettingsKey, Name, *Value);
  return S;
}

void SetInputDeviceType(int32_t Value, bool RefreshCursors) {
  const bool Changed = Value != InputDeviceType;
  InputDeviceType = Value;
  if (Changed && RefreshCursors) Call(OnRefreshCursors);
  Call(OnRefreshPopupFonts);
}

void SetAnimationLevel(int32_t Value) {
  // AnimationLevel starts at 2, so a setting of 2 at start-up calls no hook.
  if (Value == AnimationLevel) return;
  AnimationLevel = Value;
  Call(OnRefreshPopupTranslucency);
  if (OnSetPopupMargins) OnSetPopupMargins(Value >= 3 ? 2 : 0);
}

void SetSmoothingFactor(int32_t Value) {
  SmoothingFactor = Value;
  UpdateSmoothingCoeff();
}

void SetMenuTransparency(bool Value) {
  MenuTransparency = Value;
  Call(OnRefreshPopupTranslucency);
}

// --- animation tick interval ------------------------------------------------------------------------

int32_t ComputeAnimTickInterval() {
  if (const int32_t Interval = FromCompositionClock()) return Interval;
  if (const int32_t Interval = FromDisplayMode()) return Interval;
  return 16;
}

void SetAnimTickInterval(int32_t Ms) {
  AnimTickInterval = Ms;
  SetAnimFrameInterval(Ms);
  if (SharedAnimTimer) SharedAnimTimer->SetTickInterval(Ms);
  UpdateSmoothingCoeff();
}

// A timer that arrives late gets the interval computed earlier. Only the pointer is kept, so pass
// null before the timer is destroyed.
void UseSharedAnimTimer(TSharedAnimTimer* Timer) {
  SharedAnimTimer = Timer;
  if (Timer) Timer->SetTickInterval(AnimTickInterval);
}

TSharedAnimTimer* CurrentSharedAnimTimer() { return SharedAnimTimer; }

bool AddAnimStep(TAnimStep Step, bool RunNow) {
  const int32_t Answer = SharedAnimTimer ? SharedAnimTimer->AddStep(Step) : 0;
  // An answer of 2 means the step was registered already, so it is not run again here. Without a
  // timer the answer is 0: the step still runs when RunNow is set, but the result is false.
  if (RunNow && Answer != 2) Step.Code(Step.Object);
  return Answer != 0;
}

void RemoveAnimStep(TAnimStep Step) {
  if (SharedAnimTimer) SharedAnimTimer->RemoveStep(Step);
}

// A step holds a bare pointer to its object, so call this before the object is destroyed.
void RemoveAnimObject(void* Object) {
  if (SharedAnimTimer) SharedAnimTimer->RemoveObject(Object);
}
