/*
 * Wraps platform and C runtime calls on libraries and files, copying each string_view first
 * because those calls need a terminated name.
 */
#include "Modules.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <string>

namespace sys {

std::u16string GetDllDirectory() {
  const DWORD Length = ::GetDllDirectoryW(0, nullptr);
  if (Length == 0) return {};
  // The first Length counts the terminator and the second result does not, so resize drops it:
  // "C:\a" gives 5, then 4.
  std::u16string Folder(Length, u'\0');
  Folder.resize(::GetDllDirectoryW(Length, Wide(Folder.data())));
  return Folder;
}

HMODULE ModuleFromAddress(const void* Address) {
  HMODULE Module = nullptr;
  const DWORD Flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  // With the from-address flag the name parameter is read as an address, hence the cast.
  if (!::GetModuleHandleExW(Flags, static_cast<const wchar_t*>(Address), &Module)) {
    ::SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return Module;
}

bool FileExists(std::u16string_view Path) {
  const std::u16string Name(Path);
  const DWORD Attributes = ::GetFileAttributesW(Wide(Name.c_str()));
  // The failure value has all bits set, so it is tested before the folder bit.
  return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int OpenFileDescriptor(std::u16string_view Path, int Flags) {
  const std::u16string Name(Path);
  return ::_wopen(Wide(Name.c_str()), Flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

}  // namespace sys
