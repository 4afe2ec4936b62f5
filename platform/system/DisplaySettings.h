#pragma once
// Reads the display's configuration from the settings store (the key and values are described in
// Display.h); a value that makes no sense is warned about once and replaced by its default. Internal.
#include <optional>
#include <string_view>

#include "Display.h"

namespace sys::detail {

// The configuration that the settings store gives, with defaults where it gives nothing. [any-thread]
DisplayConfig ReadDisplaySettings();
// Parses "x,y,w,h,workx,worky,workw,workh,rawdpi[,rawdpiy];..."; nothing when malformed.
std::optional<std::vector<MonitorConfig>> ParseMonitorList(std::string_view Text);

}  // namespace sys::detail
