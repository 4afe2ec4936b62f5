/*
 * Points the settings store at a file name of the tests' own and reloads it, and lets tests add
 * text values.
 */
#include "PrivateSettings.h"

#include <filesystem>
#include <string>

#include "NativeFiles.h"

namespace testing_support {

void UsePrivateSettings() {
  const auto None = std::filesystem::temp_directory_path() / "trovanella-tests-no-settings.reg";
  portable::SetEnvironment("TROVANELLA_SETTINGS", portable::Utf8Name(None).c_str());
  sys::ReloadSettings();
}

void PutSetting(sys::HKEY Root, std::u16string_view Key, std::u16string_view Name, std::u16string_view Value) {
  sys::HKEY Open = nullptr;
  if (sys::RegCreateKeyEx(Root, std::u16string(Key).c_str(), &Open) != sys::ERROR_SUCCESS) return;
  // The copy guarantees a terminating zero, which a string_view does not; the size below counts
  // it, so "ab" is stored as 6 bytes.
  const std::u16string Text(Value);
  sys::RegSetValueEx(Open, std::u16string(Name).c_str(), 0, sys::REG_SZ,
                     reinterpret_cast<const sys::BYTE*>(Text.c_str()), static_cast<sys::DWORD>((Text.size() + 1) * sizeof(char16_t)));
  sys::RegCloseKey(Open);
}

}  // namespace testing_support
