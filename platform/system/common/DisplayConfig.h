#pragma once
// The display configuration as the test harness and the host describe it: monitors, the system PPI,
// the refresh rate and the desktop composition.
#include <vector>

#include "Geometry.h"
#include "SysTypes.h"

namespace sys {

struct MonitorConfig {
  RECT Bounds;
  RECT Work;
  UINT RawDpiX;
  UINT RawDpiY;
  bool operator==(const MonitorConfig&) const = default;
};

struct DisplayConfig {
  std::vector<MonitorConfig> Monitors;  // the first is the primary; may be empty (no monitor)
  int PixelsPerInch = 96;
  UINT RefreshNumerator = 60;  // the refresh rate is Numerator / Denominator Hz
  UINT RefreshDenominator = 1;
  bool Composition = true;
  bool operator==(const DisplayConfig&) const = default;
};

// The configuration without any settings: one 1920x1080 monitor, 96 PPI, 60 Hz, composition on.
inline DisplayConfig DefaultDisplayConfig() {
  DisplayConfig Config;
  Config.Monitors.push_back({{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 96, 96});
  return Config;
}

}  // namespace sys
