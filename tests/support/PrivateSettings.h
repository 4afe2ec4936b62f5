#pragma once
// Settings of this test process's own. On Linux the store is the process's already (a file read once,
// writes kept in memory). On Windows it is the registry, which every program of the session shares and
// which outlives them: so the user's root is replaced for this process by a key of its own, removed when
// the process ends, and the machine's values set here are removed again by the next call.
// Tests running at once never see each other's values, and none depends on what an earlier one left.
#include <string_view>

#include "Registry.h"

namespace testing_support {

// Empties the settings: no settings file, none of the values set through PutSetting. Call it after
// UsePinnedFonts, which replaces the machine's root on Windows.
void UsePrivateSettings();

// Sets a text value in the private settings, creating its key.
void PutSetting(sys::HKEY Root, std::u16string_view Key, std::u16string_view Name, std::u16string_view Value);

}  // namespace testing_support
