/*
 * Reads typed registry values in two steps, size and then data, through one helper that both
 * public readers share; they set the caller's Value only on success.
 */
#include "Registry.h"

#include <cstring>
#include <utility>

namespace sys {

namespace {

// Reads a value of the given type into Data; the size it had, or -1 when absent or of another type.
LONG ReadValue(HKEY Root, std::u16string_view SubKey, std::u16string_view Name, DWORD Wanted, std::u16string& Data) {
  const std::u16string Key(SubKey);
  const std::u16string Value(Name);
  DWORD Type = 0;
  DWORD Size = 0;
  // RRF_NOEXPAND keeps REG_EXPAND_SZ as its own type, so it fails the comparison with REG_SZ.
  if (::RegGetValueW(Root, Wide(Key.c_str()), Wide(Value.c_str()), RRF_RT_ANY | RRF_NOEXPAND, &Type, nullptr,
                     &Size) != ERROR_SUCCESS ||
      Type != Wanted)
    return -1;
  // Bytes to 16-bit units, rounded up: 5 bytes need 3 units.
  Data.assign((Size + 1) / 2, u'\0');
  // The value may change between the calls, so result and type are checked again; one that has
  // outgrown Data fails.
  if (::RegGetValueW(Root, Wide(Key.c_str()), Wide(Value.c_str()), RRF_RT_ANY | RRF_NOEXPAND, &Type, Data.data(),
                     &Size) != ERROR_SUCCESS ||
      Type != Wanted)
    return -1;
  return static_cast<LONG>(Size);
}

}  // namespace

bool RegReadString(HKEY Root, std::u16string_view SubKey, std::u16string_view Name, std::u16string& Value) {
  std::u16string Data;
  const LONG Size = ReadValue(Root, SubKey, Name, REG_SZ, Data);
  if (Size < 0) return false;
  // Cuts to what the second call wrote; stored terminators are then stripped.
  Data.resize(static_cast<size_t>(Size) / 2);
  while (!Data.empty() && Data.back() == u'\0') Data.pop_back();
  Value = std::move(Data);
  return true;
}

bool RegReadInteger(HKEY Root, std::u16string_view SubKey, std::u16string_view Name, int32_t& Value) {
  std::u16string Data;
  if (ReadValue(Root, SubKey, Name, REG_DWORD, Data) != 4) return false;
  std::memcpy(&Value, Data.data(), 4);
  return true;
}

}  // namespace sys
