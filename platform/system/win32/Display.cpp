/*
 * Builds a description of the real display from the platform's monitor list, the screen's device
 * context and the compositor. It is queried afresh on each call and nothing is cached.
 */
#include "Display.h"

namespace sys {

namespace {

BOOL STDCALL AddMonitor(HMONITOR Monitor, HDC, RECT*, LPARAM Data) {
  MONITORINFO Info{};
  Info.cbSize = sizeof(Info);
  // TRUE keeps the enumeration going, so a monitor that cannot be described is left out without
  // losing the rest.
  if (!::GetMonitorInfoW(Monitor, &Info)) return TRUE;
  // The result of the DPI call is not checked; 96 stands where it writes nothing.
  UINT DpiX = 96;
  UINT DpiY = 96;
  ::GetDpiForMonitor(Monitor, MDT_RAW_DPI, &DpiX, &DpiY);
  // Data carries the caller's vector, which outlives the callback because the enumeration finishes
  // before it returns.
  auto& Monitors = *reinterpret_cast<std::vector<MonitorConfig>*>(Data);
  const MonitorConfig Config{Info.rcMonitor, Info.rcWork, DpiX, DpiY};
  // The primary monitor comes first, as the configuration keeps it.
  if (Info.dwFlags & MONITORINFOF_PRIMARY) {
    Monitors.insert(Monitors.begin(), Config);
  } else {
    Monitors.push_back(Config);
  }
  return TRUE;
}

}  // namespace

bool ConfigureDisplay(const DisplayConfig&) { return false; }

DisplayConfig CurrentDisplayConfig() {
  DisplayConfig Config;
  ::EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&Config.Monitors));
  HDC Screen = ::GetDC(nullptr);
  Config.PixelsPerInch = ::GetDeviceCaps(Screen, LOGPIXELSY);
  const int Refresh = ::GetDeviceCaps(Screen, VREFRESH);
  ::ReleaseDC(nullptr, Screen);
  // 0 and 1 stand for the hardware's default rate.
  Config.RefreshNumerator = Refresh > 1 ? static_cast<UINT>(Refresh) : 60;
  BOOL Composition = FALSE;
  // A failed query counts as composition off.
  Config.Composition = ::DwmIsCompositionEnabled(&Composition) == S_OK && Composition;
  return Config;
}

void ReloadDisplayConfig() {}

}  // namespace sys
