// The display. Sections:
//   1. the configuration in force
//   2. monitors
//   3. device capabilities and system metrics
//   4. desktop composition
#include "Display.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "Clock.h"
#include "DisplayInternals.h"
#include "DisplaySettings.h"
#include "Unicode.h"
#include "Windows.h"

namespace sys {

namespace {

// ---- 1. the configuration ----------------------------------------------------------------------

struct DisplayState {
  // Guards Config. It is not recursive, so code that holds it must not call Current or
  // ConfigureDisplay.
  std::mutex Lock;
  std::optional<DisplayConfig> Config;  // read from the settings store on first use
};

DisplayState& State() {
  static auto* S = new DisplayState;  // never destroyed: timer threads may ask while the process ends
  return *S;
}

// Returns a copy, so callers work on one consistent configuration without holding the lock, even
// if another thread replaces it meanwhile. The first call reads the settings store under the lock,
// so threads that arrive together cause one read.
DisplayConfig Current() {
  DisplayState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  if (!S.Config) S.Config = detail::ReadDisplaySettings();
  return *S.Config;
}

// ---- 2. monitors -------------------------------------------------------------------------------

// Handles start here so that small integers passed by mistake name no monitor.
constexpr uintptr_t MonitorHandleBase = 0x10000;

HMONITOR HandleOf(size_t Index) { return reinterpret_cast<HMONITOR>(MonitorHandleBase + Index); }

std::optional<size_t> IndexOf(HMONITOR Monitor, const DisplayConfig& Config) {
  const uintptr_t Value = reinterpret_cast<uintptr_t>(Monitor);
  // The lower bound is tested first because the subtraction is unsigned and would wrap for smaller
  // values. With two monitors, 0x10000 and 0x10001 are valid and 0x10002 is not.
  if (Value < MonitorHandleBase || Value - MonitorHandleBase >= Config.Monitors.size()) return std::nullopt;
  return Value - MonitorHandleBase;
}

// The gap between two spans [A0, A1) and [B0, B1); 0 when they overlap or touch.
int64_t Gap(LONG A0, LONG A1, LONG B0, LONG B1) {
  // At most one of the two differences is positive, and it is the gap. For [0, 100) and [150, 200)
  // they are 50 and -200, giving 50; for overlapping spans neither is positive and the 0 wins.
  return std::max<int64_t>({0, int64_t{B0} - A1, int64_t{A0} - B1});
}

// The square orders distances just as the distance itself would, so no root is needed. Rectangles
// 30 apart across and 40 apart down give 2500.
int64_t DistanceSquared(const RECT& A, const RECT& B) {
  const int64_t Dx = Gap(A.left, A.right, B.left, B.right), Dy = Gap(A.top, A.bottom, B.top, B.bottom);
  return Dx * Dx + Dy * Dy;
}

int64_t SharedArea(const RECT& A, const RECT& B) {
  RECT Common{};
  if (!IntersectRect(&Common, &A, &B)) return 0;
  return int64_t{Common.right - Common.left} * (Common.bottom - Common.top);
}

// The monitor with the largest share of Area, else the one that Flags ask for.
HMONITOR ChooseMonitor(const RECT& Area, DWORD Flags) {
  // One copy serves the whole choice, so the index found belongs to the same list that was
  // searched.
  const DisplayConfig Config = Current();
  const auto& Monitors = Config.Monitors;
  if (Monitors.empty()) return nullptr;
  size_t Best = 0;
  int64_t BestArea = 0;
  for (size_t I = 0; I < Monitors.size(); ++I) {
    const int64_t Shared = SharedArea(Area, Monitors[I].Bounds);
    // The strict comparison lets the earlier monitor win a tie: a window lying half on each of two
    // monitors goes to the one listed first.
    if (Shared > BestArea) {
      Best = I;
      BestArea = Shared;
    }
  }
  if (BestArea > 0) return HandleOf(Best);
  if (Flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(0);
  // MONITOR_DEFAULTTONULL ends here, and so does an unknown flag value.
  if (Flags != MONITOR_DEFAULTTONEAREST) return nullptr;
  // min_element returns the first of equal minima, so the earlier monitor wins a tie here too.
  const auto Nearest = std::min_element(Monitors.begin(), Monitors.end(), [&](const auto& A, const auto& B) {
    return DistanceSquared(Area, A.Bounds) < DistanceSquared(Area, B.Bounds);
  });
  return HandleOf(static_cast<size_t>(Nearest - Monitors.begin()));
}

void FillDeviceName(MONITORINFOEX& Info, size_t Index) {
  const std::u16string Name = u"\\\\.\\DISPLAY" + Utf8ToUtf16(std::to_string(Index + 1));
  // Clearing the whole array also supplies the terminator, since the copy below brings none. The
  // prefix has 11 characters and a 64-bit number at most 20 digits, so the name fits in 32 with
  // its terminator.
  std::fill(std::begin(Info.szDevice), std::end(Info.szDevice), u'\0');
  std::copy(Name.begin(), Name.end(), Info.szDevice);
}

// ---- 3. device capabilities and system metrics -------------------------------------------------

RECT VirtualScreen() {
  RECT Bounds{};
  // UnionRect ignores an empty rectangle, so the empty start does not pull the bounds towards (0,
  // 0). The range refers to a member of the returned copy, which keeps that copy alive for the
  // whole loop.
  for (const MonitorConfig& M : Current().Monitors) UnionRect(&Bounds, &Bounds, &M.Bounds);
  return Bounds;
}

RECT PrimaryBounds() {
  const DisplayConfig Config = Current();
  return Config.Monitors.empty() ? RECT{} : Config.Monitors.front().Bounds;
}

UINT RefreshHz(const DisplayConfig& Config) {
  // ConfigureDisplay stores what it is given, so a zero denominator can reach this point. A rate
  // of 60000/1001, about 59.94, rounds to 60.
  if (Config.RefreshDenominator == 0) return 0;
  return static_cast<UINT>(std::lround(double(Config.RefreshNumerator) / Config.RefreshDenominator));
}

// Maps a metric's index to the function that computes it. Values are not stored, so an answer
// follows a change of configuration. Lock guards the map and is not held while an answer runs.
struct MetricTable {
  std::mutex Lock;
  std::map<int, int (*)()> Answers;
};

MetricTable& Metrics() {
  // The built-in answers are filled in while the static is initialised, which the language lets
  // one thread do while others wait, so they need no lock and are there before
  // RegisterSystemMetric can add to them.
  static MetricTable* Table = [] {
    auto* T = new MetricTable;  // never destroyed: other units may ask while the process ends
    T->Answers[SM_CXSCREEN] = [] { return int(PrimaryBounds().right - PrimaryBounds().left); };
    T->Answers[SM_CYSCREEN] = [] { return int(PrimaryBounds().bottom - PrimaryBounds().top); };
    T->Answers[SM_XVIRTUALSCREEN] = [] { return int(VirtualScreen().left); };
    T->Answers[SM_YVIRTUALSCREEN] = [] { return int(VirtualScreen().top); };
    T->Answers[SM_CXVIRTUALSCREEN] = [] { return int(VirtualScreen().right - VirtualScreen().left); };
    T->Answers[SM_CYVIRTUALSCREEN] = [] { return int(VirtualScreen().bottom - VirtualScreen().top); };
    T->Answers[SM_CMONITORS] = [] { return int(Current().Monitors.size()); };
    return T;
  }();
  return *Table;
}

// ---- 4. desktop composition --------------------------------------------------------------------

// The counter's frequency, in counts a second (Clock.h).
int64_t CounterFrequency() {
  int64_t Frequency = 0;
  QueryPerformanceFrequency(&Frequency);
  return Frequency;
}

}  // namespace

// ---- 1. the configuration ----------------------------------------------------------------------

bool ConfigureDisplay(const DisplayConfig& Config) {
  DisplayState& S = State();
  std::lock_guard<std::mutex> Guard(S.Lock);
  // Setting Config also prevents the first-use read, so a configuration set before anything asks
  // for one is not overwritten by the store.
  S.Config = Config;
  return true;
}

DisplayConfig CurrentDisplayConfig() { return Current(); }

void ReloadDisplayConfig() {
  // The store is read before the state's lock is taken, so other threads keep getting the old
  // configuration until the new one is complete.
  DisplayConfig Config = detail::ReadDisplaySettings();
  ConfigureDisplay(Config);
}

// ---- 2. monitors -------------------------------------------------------------------------------

HMONITOR MonitorFromPoint(POINT Point, DWORD Flags) {
  // The point becomes a one-pixel rectangle, so its shared area is 1 on a monitor that holds it
  // and 0 elsewhere. Right and bottom edges are exclusive: x = 1920 is outside a monitor spanning
  // 0 to 1920.
  const RECT Pixel{Point.x, Point.y, Point.x + 1, Point.y + 1};
  return ChooseMonitor(Pixel, Flags);
}

HMONITOR MonitorFromRect(const RECT* Rect, DWORD Flags) {
  if (!Rect) return nullptr;
  // An empty rectangle shares no area with a monitor, so without this step it would be treated as
  // off screen even when it lies inside one.
  if (IsRectEmpty(Rect)) return MonitorFromPoint({Rect->left, Rect->top}, Flags);
  return ChooseMonitor(*Rect, Flags);
}

HMONITOR MonitorFromWindow(HWND Window, DWORD Flags) {
  RECT Bounds{};
  if (!GetWindowRect(Window, &Bounds)) return nullptr;
  return MonitorFromRect(&Bounds, Flags);
}

BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info) {
  if (!Info || (Info->cbSize != sizeof(MONITORINFO) && Info->cbSize != sizeof(MONITORINFOEX))) return FALSE;
  const DisplayConfig Config = Current();
  const auto Index = IndexOf(Monitor, Config);
  if (!Index) return FALSE;
  Info->rcMonitor = Config.Monitors[*Index].Bounds;
  Info->rcWork = Config.Monitors[*Index].Work;
  Info->dwFlags = *Index == 0 ? MONITORINFOF_PRIMARY : 0;
  // The size given by the caller is the sole evidence that the larger structure is behind the
  // pointer, so the cast and the name depend on it.
  if (Info->cbSize == sizeof(MONITORINFOEX)) FillDeviceName(*static_cast<MONITORINFOEX*>(Info), *Index);
  return TRUE;
}

BOOL EnumDisplayMonitors(HDC, const RECT* Clip, MONITORENUMPROC Callback, LPARAM Data) {
  if (!Callback) return FALSE;
  // The callbacks run on a copy with no lock held, so a callback may query or replace the display;
  // the enumeration carries on over the old list.
  const DisplayConfig Config = Current();
  for (size_t I = 0; I < Config.Monitors.size(); ++I) {
    // Area is a local copy: the callback gets a pointer it can write through without altering the
    // configuration.
    RECT Area = Config.Monitors[I].Bounds;
    if (Clip && !IntersectRect(&Area, &Area, Clip)) continue;
    if (!Callback(HandleOf(I), nullptr, &Area, Data)) break;
  }
  return TRUE;
}

HRESULT GetDpiForMonitor(HMONITOR Monitor, MONITOR_DPI_TYPE Type, UINT* DpiX, UINT* DpiY) {
  const DisplayConfig Config = Current();
  const auto Index = IndexOf(Monitor, Config);
  if (!Index || !DpiX || !DpiY || Type < MDT_EFFECTIVE_DPI || Type > MDT_RAW_DPI) return E_INVALIDARG;
  if (Type == MDT_EFFECTIVE_DPI) {
    *DpiX = *DpiY = static_cast<UINT>(Config.PixelsPerInch);
  } else {
    *DpiX = Config.Monitors[*Index].RawDpiX;
    *DpiY = Config.Monitors[*Index].RawDpiY;
  }
  return S_OK;
}

// ---- 3. device capabilities and system metrics -------------------------------------------------

int GetDeviceCaps(HDC DC, int Index) {
  {
    // The drawing lock is released at the end of this block, before Current takes the
    // configuration's lock, so the two are not held together here.
    std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
    if (!detail::FindGdiObject(DC, detail::GdiKind::DC)) return 0;
  }
  const DisplayConfig Config = Current();
  const RECT Primary = Config.Monitors.empty() ? RECT{} : Config.Monitors.front().Bounds;
  switch (Index) {
    case HORZRES: return Primary.right - Primary.left;
    case VERTRES: return Primary.bottom - Primary.top;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return Config.PixelsPerInch;
    case VREFRESH: return static_cast<int>(RefreshHz(Config));
    default: return 0;
  }
}

void detail::RegisterSystemMetric(int Index, int (*Answer)()) {
  MetricTable& Table = Metrics();
  std::lock_guard<std::mutex> Guard(Table.Lock);
  // A later registration replaces an earlier one, built-in answers included. A null Answer is
  // ignored, so GetSystemMetrics never finds a null entry.
  if (Answer) Table.Answers[Index] = Answer;
}

int GetSystemMetrics(int Index) {
  int (*Answer)() = nullptr;
  {
    MetricTable& Table = Metrics();
    std::lock_guard<std::mutex> Guard(Table.Lock);
    const auto It = Table.Answers.find(Index);
    if (It != Table.Answers.end()) Answer = It->second;
  }
  // The answer is called after the lock is released. It may then ask for another metric itself,
  // which would otherwise block on the same mutex.
  return Answer ? Answer() : 0;
}

// ---- 4. desktop composition --------------------------------------------------------------------

HRESULT DwmIsCompositionEnabled(BOOL* Enabled) {
  if (!Enabled) return E_INVALIDARG;
  *Enabled = Current().Composition ? TRUE : FALSE;
  return S_OK;
}

HRESULT DwmGetCompositionTimingInfo(HWND, DWM_TIMING_INFO* Info) {
  if (!Info || Info->cbSize != sizeof(DWM_TIMING_INFO)) return E_INVALIDARG;
  const DisplayConfig Config = Current();
  if (!Config.Composition) return DWM_E_COMPOSITIONDISABLED;
  // ConfigureDisplay can set a zero rate, and the numerator is a divisor below.
  if (Config.RefreshNumerator == 0 || Config.RefreshDenominator == 0) return E_INVALIDARG;
  int64_t Now = 0;
  QueryPerformanceCounter(&Now);
  // Counts per refresh, rounded to nearest by adding half the divisor. At 10,000,000 counts a
  // second and 60/1 Hz this is 10,000,030 / 60 = 166,667. The minimum of 1 keeps the later
  // division by Period valid when the rate exceeds the counter's frequency.
  const int64_t Period = std::max<int64_t>(
      1, (CounterFrequency() * Config.RefreshDenominator + Config.RefreshNumerator / 2) / Config.RefreshNumerator);
  // Clears everything after cbSize, which stays as the caller set it, so fields not assigned below
  // read as 0.
  std::memset(reinterpret_cast<char*>(Info) + sizeof Info->cbSize, 0, sizeof *Info - sizeof Info->cbSize);
  Info->rateRefresh = {Config.RefreshNumerator, Config.RefreshDenominator};
  Info->rateCompose = Info->rateRefresh;
  Info->qpcRefreshPeriod = static_cast<uint64_t>(Period);
  // Blanks are counted from the counter's zero, and the division rounds down, so the last blank is
  // never later than now. With Period 166,667 and Now 1,000,000 the count is 5, the last blank
  // 833,335 and the next composition 1,000,002.
  Info->cRefresh = static_cast<uint64_t>(Now / Period);
  Info->qpcVBlank = Info->cRefresh * Info->qpcRefreshPeriod;
  Info->qpcCompose = Info->qpcVBlank + Info->qpcRefreshPeriod;
  Info->cFrame = Info->cRefresh;
  return S_OK;
}

}  // namespace sys
