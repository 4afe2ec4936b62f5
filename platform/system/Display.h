#pragma once
// The display: monitors with their work areas, the system PPI, the refresh rate and the desktop
// composition, all from one configuration.
//
// Where the configuration comes from
//   1. Read once, on first use, from the settings store, key
//      HKEY_CURRENT_USER\Software\Trovanella\Display (every value optional):
//        "PixelsPerInch"=dword   the system PPI (LOGPIXELSX/Y, effective DPI), default 96
//        "RefreshRate"=dword     Hz, default 60
//        "Composition"=dword     0 off, else on; default on
//        "Monitors"="x,y,w,h,workx,worky,workw,workh,rawdpi[,rawdpiy];..."   the first is the primary;
//                                default one monitor 0,0,1920,1080 with work area 0,0,1920,1040 and 96 DPI
//      A value that makes no sense (zero or negative sizes or rates, a malformed list) gives one
//      warning on standard error, "trovanella: display: ...; using the default", and its default.
//   2. ReloadDisplayConfig reads the store again (after ReloadSettings, say).
//   3. ConfigureDisplay, the test harness, replaces the whole configuration as given.
// Monitor handles are positions in the current configuration: a handle kept across a change may name
// another monitor, or none. A device context of any kind answers for the screen.
#include <vector>

#include "DisplayConfig.h"
#include "GdiObjects.h"
#include "Geometry.h"
#include "SysTypes.h"

namespace sys {

struct HMONITOR__;
using HMONITOR = HMONITOR__*;

// Test harness: replaces the configuration and says true (a platform whose display a program cannot set
// says false). [any-thread]
SYS_EXPORT bool ConfigureDisplay(const DisplayConfig& Config);
SYS_EXPORT DisplayConfig CurrentDisplayConfig();
// Drops what ConfigureDisplay set and reads the settings store again. [any-thread]
SYS_EXPORT void ReloadDisplayConfig();

// ---- monitors ----------------------------------------------------------------------------------

constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;
constexpr int CCHDEVICENAME = 32;

struct MONITORINFO {
  DWORD cbSize;  // set by the caller: sizeof(MONITORINFO) or sizeof(MONITORINFOEX)
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};

struct MONITORINFOEX : MONITORINFO {
  char16_t szDevice[CCHDEVICENAME];  // "\\.\DISPLAY1" and so on
};

// The monitor holding the point; outside every monitor, as Flags say (null, primary or nearest).
SYS_EXPORT HMONITOR MonitorFromPoint(POINT Point, DWORD Flags);
// The monitor with the largest share of the rectangle; sharing nothing, as Flags say. An empty
// rectangle goes by its top-left corner.
SYS_EXPORT HMONITOR MonitorFromRect(const RECT* Rect, DWORD Flags);
// As MonitorFromRect for the window's rectangle; null for an invalid window. [ui-thread]
SYS_EXPORT HMONITOR MonitorFromWindow(HWND Window, DWORD Flags);
// Fills the rectangles (screen coordinates) and flags; FALSE for an unknown monitor or cbSize.
SYS_EXPORT BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info);

// Called per monitor with a null context and the monitor's rectangle (cut by Clip); FALSE stops.
using MONITORENUMPROC = BOOL(STDCALL*)(HMONITOR Monitor, HDC DC, RECT* MonitorRect, LPARAM Data);
// Enumerates the monitors that meet Clip (screen coordinates; null: all). DC is taken as the screen.
SYS_EXPORT BOOL EnumDisplayMonitors(HDC DC, const RECT* Clip, MONITORENUMPROC Callback, LPARAM Data);

enum MONITOR_DPI_TYPE { MDT_EFFECTIVE_DPI = 0, MDT_ANGULAR_DPI = 1, MDT_RAW_DPI = 2, MDT_DEFAULT = 0 };
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// The effective DPI is the system PPI (the process is not per-monitor aware); angular and raw are the
// monitor's own. E_INVALIDARG for an unknown monitor, type or null output.
SYS_EXPORT HRESULT GetDpiForMonitor(HMONITOR Monitor, MONITOR_DPI_TYPE Type, UINT* DpiX, UINT* DpiY);

// ---- device capabilities and metrics -----------------------------------------------------------

constexpr int HORZRES = 8;  // pixels of the primary monitor
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int VREFRESH = 116;  // whole Hz, rounded
// What the screen answers to Index; 0 for an invalid device context or an index not kept here.
SYS_EXPORT int GetDeviceCaps(HDC DC, int Index);

constexpr int SM_CXSCREEN = 0;  // the primary monitor
constexpr int SM_CYSCREEN = 1;
constexpr int SM_XVIRTUALSCREEN = 76;  // the bounds of all monitors
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;
// A system metric; 0 for an index that no unit of the system answers. [any-thread]
SYS_EXPORT int GetSystemMetrics(int Index);

// ---- desktop composition -----------------------------------------------------------------------

constexpr HRESULT DWM_E_COMPOSITIONDISABLED = static_cast<HRESULT>(0x80263001u);

// S_OK and whether composition is on; E_INVALIDARG for a null pointer.
SYS_EXPORT HRESULT DwmIsCompositionEnabled(BOOL* Enabled);

struct UNSIGNED_RATIO {
  uint32_t uiNumerator;
  uint32_t uiDenominator;
};

// Times are performance-counter values (Clock.h), packed as the composition service lays them out.
#pragma pack(push, 1)
struct DWM_TIMING_INFO {
  uint32_t cbSize;
  UNSIGNED_RATIO rateRefresh;
  uint64_t qpcRefreshPeriod;
  UNSIGNED_RATIO rateCompose;
  uint64_t qpcVBlank;  // the last vertical blank, at or before now
  uint64_t cRefresh;   // vertical blanks since the counter's zero
  uint32_t cDXRefresh;
  uint64_t qpcCompose;  // the next composition: the next vertical blank
  uint64_t cFrame;
  uint32_t cDXPresent;
  uint64_t cRefreshFrame;
  uint64_t cFrameSubmitted;
  uint32_t cDXPresentSubmitted;
  uint64_t cFrameConfirmed;
  uint32_t cDXPresentConfirmed;
  uint64_t cRefreshConfirmed;
  uint32_t cDXRefreshConfirmed;
  uint64_t cFramesLate;
  uint32_t cFramesOutstanding;
  uint64_t cFrameDisplayed;
  uint64_t qpcFrameDisplayed;
  uint64_t cRefreshFrameDisplayed;
  uint64_t cFrameComplete;
  uint64_t qpcFrameComplete;
  uint64_t cFramePending;
  uint64_t qpcFramePending;
  uint64_t cFramesDisplayed;
  uint64_t cFramesComplete;
  uint64_t cFramesPending;
  uint64_t cFramesAvailable;
  uint64_t cFramesDropped;
  uint64_t cFramesMissed;
  uint64_t cRefreshNextDisplayed;
  uint64_t cRefreshNextPresented;
  uint64_t cRefreshesDisplayed;
  uint64_t cRefreshesPresented;
  uint64_t cRefreshStarted;
  uint64_t cPixelsReceived;
  uint64_t cPixelsDrawn;
  uint64_t cBuffersEmpty;
};
#pragma pack(pop)

// The composition clock: the refresh rate and period and the last vertical blank; the frame counts
// beyond cFrame are 0. The caller sets cbSize to sizeof(DWM_TIMING_INFO), else E_INVALIDARG; the
// window is not looked at (null asks for the whole desktop). DWM_E_COMPOSITIONDISABLED when off.
SYS_EXPORT HRESULT DwmGetCompositionTimingInfo(HWND Window, DWM_TIMING_INFO* Info);

}  // namespace sys
