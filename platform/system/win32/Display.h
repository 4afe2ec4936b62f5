#pragma once
// The display: the platform's monitors, device capabilities, metrics and desktop composition.
#include "DisplayConfig.h"
#include "Geometry.h"
#include "SysTypes.h"

namespace sys {

using ::HMONITOR;

// The real display cannot be set by a program: ConfigureDisplay changes nothing and says false.
// CurrentDisplayConfig reports the real display; ReloadDisplayConfig has nothing to drop.
SYS_EXPORT bool ConfigureDisplay(const DisplayConfig& Config);
SYS_EXPORT DisplayConfig CurrentDisplayConfig();
SYS_EXPORT void ReloadDisplayConfig();

#undef MONITOR_DEFAULTTONULL
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
#undef MONITOR_DEFAULTTOPRIMARY
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
#undef MONITOR_DEFAULTTONEAREST
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
#undef MONITORINFOF_PRIMARY
constexpr DWORD MONITORINFOF_PRIMARY = 1;
#undef CCHDEVICENAME
constexpr int CCHDEVICENAME = 32;

using ::MONITORINFO;

struct MONITORINFOEX : MONITORINFO {
  char16_t szDevice[CCHDEVICENAME];
};
static_assert(sizeof(MONITORINFOEX) == sizeof(::MONITORINFOEXW));

using ::MonitorFromPoint;
using ::MonitorFromRect;
using ::MonitorFromWindow;
inline BOOL GetMonitorInfo(HMONITOR Monitor, MONITORINFO* Info) { return ::GetMonitorInfoW(Monitor, Info); }

using ::MONITORENUMPROC;
using ::EnumDisplayMonitors;
using ::MDT_ANGULAR_DPI;
using ::MDT_DEFAULT;
using ::MDT_EFFECTIVE_DPI;
using ::MDT_RAW_DPI;
using ::MONITOR_DPI_TYPE;
#undef E_INVALIDARG
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
using ::GetDpiForMonitor;

#undef HORZRES
constexpr int HORZRES = 8;  // pixels of the primary monitor
#undef VERTRES
constexpr int VERTRES = 10;
#undef BITSPIXEL
constexpr int BITSPIXEL = 12;
#undef PLANES
constexpr int PLANES = 14;
#undef LOGPIXELSX
constexpr int LOGPIXELSX = 88;
#undef LOGPIXELSY
constexpr int LOGPIXELSY = 90;
#undef VREFRESH
constexpr int VREFRESH = 116;  // whole Hz, rounded
using ::GetDeviceCaps;

#undef SM_CXSCREEN
constexpr int SM_CXSCREEN = 0;  // the primary monitor
#undef SM_CYSCREEN
constexpr int SM_CYSCREEN = 1;
#undef SM_XVIRTUALSCREEN
constexpr int SM_XVIRTUALSCREEN = 76;  // the bounds of all monitors
#undef SM_YVIRTUALSCREEN
constexpr int SM_YVIRTUALSCREEN = 77;
#undef SM_CXVIRTUALSCREEN
constexpr int SM_CXVIRTUALSCREEN = 78;
#undef SM_CYVIRTUALSCREEN
constexpr int SM_CYVIRTUALSCREEN = 79;
#undef SM_CMONITORS
constexpr int SM_CMONITORS = 80;
using ::GetSystemMetrics;

constexpr HRESULT DWM_E_COMPOSITIONDISABLED = static_cast<HRESULT>(0x80263001u);

using ::DwmIsCompositionEnabled;
using ::UNSIGNED_RATIO;
using ::DWM_TIMING_INFO;
using ::DwmGetCompositionTimingInfo;

}  // namespace sys
