#pragma once
// The installed fonts: the platform's own list, under the key below of HKEY_LOCAL_MACHINE, and its
// fonts folder.
#include <string>

#include "SysTypes.h"

namespace sys {

inline constexpr char16_t InstalledFontsKey[] = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

// The platform's fonts folder, ending in "\"; empty when the platform does not say. [any-thread]
SYS_EXPORT std::u16string GetSystemFontsFolder();

}  // namespace sys
