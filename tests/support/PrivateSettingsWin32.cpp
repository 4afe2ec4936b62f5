#include <windows.h>

#include <cstdlib>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "PrivateSettings.h"
#include "Unicode.h"

namespace testing_support {
namespace {

const wchar_t* Wide(const std::u16string& Text) { return reinterpret_cast<const wchar_t*>(Text.c_str()); }

// The process's user root, once made, under the real user root; removed when the process ends. Its keys
// are ordinary ones, so that the code under test can make keys below it as it would in the user's root;
// so it lies apart from the pinned fonts' volatile keys, below which only volatile keys can be made.
const std::u16string PrivateUserPath =
    u"Software\\Trovanella Test Users\\" + sys::Utf8ToUtf16(std::to_string(::GetCurrentProcessId()));
HKEY PrivateUser = nullptr;
// The machine's values set so far, removed by the next UsePrivateSettings.
std::vector<std::pair<std::u16string, std::u16string>> MachineValues;

// The machine's root is the volatile stand-in of the pinned fonts, whose keys must all be volatile.
HKEY CreateKey(HKEY Root, const std::u16string& Path) {
  const DWORD Options = Root == sys::HKEY_LOCAL_MACHINE ? REG_OPTION_VOLATILE : 0;
  HKEY Key = nullptr;
  if (::RegCreateKeyExW(Root, Wide(Path), 0, nullptr, Options, sys::KEY_ALL_ACCESS, nullptr, &Key, nullptr) !=
      sys::ERROR_SUCCESS)
    return nullptr;
  return Key;
}

void RemovePrivateUser() {
  ::RegOverridePredefKey(sys::HKEY_CURRENT_USER, nullptr);
  ::RegCloseKey(PrivateUser);
  ::RegDeleteTreeW(sys::HKEY_CURRENT_USER, Wide(PrivateUserPath));
}

void MakePrivateUser() {
  ::RegDeleteTreeW(sys::HKEY_CURRENT_USER, Wide(PrivateUserPath));
  PrivateUser = CreateKey(sys::HKEY_CURRENT_USER, PrivateUserPath);
  if (!PrivateUser || ::RegOverridePredefKey(sys::HKEY_CURRENT_USER, PrivateUser) != sys::ERROR_SUCCESS) {
    // Without it the tests would change the user's own settings, and each other's.
    std::fprintf(stderr, "the test settings could not be given a user root of their own\n");
    std::exit(1);
  }
  std::atexit(RemovePrivateUser);
}

}  // namespace

void UsePrivateSettings() {
  if (!PrivateUser) MakePrivateUser();
  ::RegDeleteTreeW(PrivateUser, nullptr);
  for (const auto& [Key, Name] : MachineValues) ::RegDeleteKeyValueW(sys::HKEY_LOCAL_MACHINE, Wide(Key), Wide(Name));
  MachineValues.clear();
}

void PutSetting(sys::HKEY Root, std::u16string_view Key, std::u16string_view Name, std::u16string_view Value) {
  const HKEY Open = CreateKey(Root, std::u16string(Key));
  if (!Open) return;
  const std::u16string ValueName(Name), Text(Value);
  ::RegSetValueExW(Open, Wide(ValueName), 0, sys::REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()),
                   static_cast<DWORD>((Text.size() + 1) * sizeof(char16_t)));
  ::RegCloseKey(Open);
  if (Root == sys::HKEY_LOCAL_MACHINE) MachineValues.emplace_back(std::u16string(Key), ValueName);
}

}  // namespace testing_support
