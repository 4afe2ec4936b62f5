#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "PrivateSettings.h"
#include "Unicode.h"

namespace testing_support {
namespace {

const wchar_t* Wide(const std::u16string& Text) { return reinterpret_cast<const wchar_t*>(Text.c_str()); }

// The process's user root, once made; its keys are volatile, so every key below it must be too.
HKEY PrivateUser = nullptr;
// The machine's values set so far, removed by the next UsePrivateSettings.
std::vector<std::pair<std::u16string, std::u16string>> MachineValues;

HKEY CreateVolatileKey(HKEY Parent, const std::u16string& Path) {
  HKEY Key = nullptr;
  if (::RegCreateKeyExW(Parent, Wide(Path), 0, nullptr, REG_OPTION_VOLATILE, sys::KEY_ALL_ACCESS, nullptr, &Key,
                        nullptr) != sys::ERROR_SUCCESS)
    return nullptr;
  return Key;
}

void MakePrivateUser() {
  const std::u16string Path = u"Software\\Trovanella\\Tests\\PrivateUser\\" +
                              sys::Utf8ToUtf16(std::to_string(::GetCurrentProcessId()));
  ::RegDeleteTreeW(sys::HKEY_CURRENT_USER, Wide(Path));
  PrivateUser = CreateVolatileKey(sys::HKEY_CURRENT_USER, Path);
  if (PrivateUser) ::RegOverridePredefKey(sys::HKEY_CURRENT_USER, PrivateUser);
}

}  // namespace

void UsePrivateSettings() {
  if (!PrivateUser) MakePrivateUser();
  if (PrivateUser) ::RegDeleteTreeW(PrivateUser, nullptr);
  for (const auto& [Key, Name] : MachineValues) ::RegDeleteKeyValueW(sys::HKEY_LOCAL_MACHINE, Wide(Key), Wide(Name));
  MachineValues.clear();
}

void PutSetting(sys::HKEY Root, std::u16string_view Key, std::u16string_view Name, std::u16string_view Value) {
  const HKEY Open = CreateVolatileKey(Root, std::u16string(Key));
  if (!Open) return;
  const std::u16string ValueName(Name), Text(Value);
  ::RegSetValueExW(Open, Wide(ValueName), 0, sys::REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()),
                   static_cast<DWORD>((Text.size() + 1) * sizeof(char16_t)));
  ::RegCloseKey(Open);
  if (Root == sys::HKEY_LOCAL_MACHINE) MachineValues.emplace_back(std::u16string(Key), ValueName);
}

}  // namespace testing_support
