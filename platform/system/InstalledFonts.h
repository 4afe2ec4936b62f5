#pragma once
// The installed fonts as the home platform's settings store lists them, synthesised from fontconfig:
// the key HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\Fonts holds one value per
// face file, named "<full name> (TrueType)" or "(OpenType)" with the file's path as data. The common
// faces that forms name but this system does not have (Arial, Tahoma) are listed under their own names
// with the file fontconfig substitutes for them. Values in the settings file come first.
#include <string>
#include <utility>
#include <vector>

#include "SysTypes.h"

namespace sys {

inline constexpr char16_t InstalledFontsKey[] = u"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";

// Value name and file path of every installed face, computed once per process. [any-thread]
SYS_EXPORT const std::vector<std::pair<std::u16string, std::u16string>>& InstalledFontValues();

// The first folder fontconfig searches, ending in "/"; empty without fontconfig folders. [any-thread]
SYS_EXPORT std::u16string GetSystemFontsFolder();

}  // namespace sys
