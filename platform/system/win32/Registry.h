#pragma once
// The settings store: the platform's registry.
#include <cstdint>
#include <string>
#include <string_view>

#include "SysTypes.h"

namespace sys {

#undef HKEY_CURRENT_USER
#undef HKEY_CURRENT_USER
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));
#undef HKEY_LOCAL_MACHINE
#undef HKEY_LOCAL_MACHINE
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));

#undef REG_NONE
constexpr DWORD REG_NONE = 0;
#undef REG_SZ
constexpr DWORD REG_SZ = 1;
#undef REG_EXPAND_SZ
constexpr DWORD REG_EXPAND_SZ = 2;
#undef REG_BINARY
constexpr DWORD REG_BINARY = 3;
#undef REG_DWORD
constexpr DWORD REG_DWORD = 4;
#undef REG_MULTI_SZ
constexpr DWORD REG_MULTI_SZ = 7;
#undef REG_QWORD
constexpr DWORD REG_QWORD = 11;

#undef KEY_QUERY_VALUE
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
#undef KEY_SET_VALUE
constexpr DWORD KEY_SET_VALUE = 0x0002;
#undef KEY_CREATE_SUB_KEY
constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
#undef KEY_ENUMERATE_SUB_KEYS
constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
#undef KEY_READ
constexpr DWORD KEY_READ = 0x20019;
#undef KEY_WRITE
constexpr DWORD KEY_WRITE = 0x20006;
#undef KEY_ALL_ACCESS
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

inline LONG RegOpenKeyEx(HKEY Root, const char16_t* SubKey, DWORD Options, DWORD Access, HKEY* Result) {
  return ::RegOpenKeyExW(Root, Wide(SubKey), Options, Access, Result);
}
inline LONG RegCreateKeyEx(HKEY Root, const char16_t* SubKey, HKEY* Result) {
  return ::RegCreateKeyExW(Root, Wide(SubKey), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, Result, nullptr);
}
inline LONG RegQueryValueEx(HKEY Key, const char16_t* Name, DWORD* Reserved, DWORD* Type, BYTE* Data,
                            DWORD* DataSize) {
  return ::RegQueryValueExW(Key, Wide(Name), Reserved, Type, Data, DataSize);
}
inline LONG RegSetValueEx(HKEY Key, const char16_t* Name, DWORD Reserved, DWORD Type, const BYTE* Data,
                          DWORD DataSize) {
  return ::RegSetValueExW(Key, Wide(Name), Reserved, Type, Data, DataSize);
}
inline LONG RegEnumValue(HKEY Key, DWORD Index, char16_t* Name, DWORD* NameLength, DWORD* Reserved, DWORD* Type,
                         BYTE* Data, DWORD* DataSize) {
  return ::RegEnumValueW(Key, Index, Wide(Name), NameLength, Reserved, Type, Data, DataSize);
}
using ::RegCloseKey;

// Reads a REG_SZ value. False, with Value untouched, when absent or of another type.
SYS_EXPORT bool RegReadString(HKEY Root, std::u16string_view SubKey, std::u16string_view Name, std::u16string& Value);
// Reads a REG_DWORD value. False, with Value untouched, when absent or of another type.
SYS_EXPORT bool RegReadInteger(HKEY Root, std::u16string_view SubKey, std::u16string_view Name, int32_t& Value);

// The real registry is read as it is at each call: there is nothing to read again.
inline void ReloadSettings() {}

}  // namespace sys
