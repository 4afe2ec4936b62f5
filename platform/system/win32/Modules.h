#pragma once
// Modules: the platform's libraries, symbols, module file names and last error.
#include <string>
#include <string_view>

#include "SysTypes.h"

namespace sys {

constexpr char16_t PathDelim = u'\\';
constexpr char16_t LibraryExtension[] = u".dll";
// What the loader loads, as its refusal of another kind of file names it.
constexpr const char16_t* LibraryKind = u"32-bit Windows library";

#undef SEM_FAILCRITICALERRORS
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
#undef SEM_NOOPENFILEERRORBOX
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

using ::GetLastError;
using ::SetLastError;
using ::SetErrorMode;

inline HMODULE LoadLibrary(const char16_t* FileName) { return ::LoadLibraryW(Wide(FileName)); }
using ::GetProcAddress;
using ::FreeLibrary;

inline BOOL SetDllDirectory(const char16_t* Folder) { return ::SetDllDirectoryW(Wide(Folder)); }
SYS_EXPORT std::u16string GetDllDirectory();

inline DWORD GetModuleFileName(HMODULE Module, char16_t* Buffer, DWORD Size) {
  return ::GetModuleFileNameW(Module, Wide(Buffer), Size);
}
// The module whose code or data holds Address, without adding a load; null with ERROR_MOD_NOT_FOUND.
SYS_EXPORT HMODULE ModuleFromAddress(const void* Address);

// True when a file that is not a folder exists at Path.
SYS_EXPORT bool FileExists(std::u16string_view Path);

// Opens a file by its name for the C runtime's descriptor calls (read, write, close), in binary mode
// and not inherited by child processes; Flags are the runtime's O_ flags, and O_CREAT makes a file
// that all may read and write. -1, with errno set, when it cannot be opened. [any-thread]
SYS_EXPORT int OpenFileDescriptor(std::u16string_view Path, int Flags);

}  // namespace sys
