#pragma once
// Modules: shared libraries loaded by path or by bare name, their symbols and their file names,
// and the thread's last error that these functions (and others of the system) report through.
//
// A module handle is the dynamic loader's own handle; ModuleFromAddress gives the same handle that
// LoadLibrary gave for that library. The library search folder (SetDllDirectory) only decides where
// LoadLibrary looks for a bare name: the dependencies of a loaded library are found by the loader
// itself, so libraries that sit beside each other carry an RPATH of $ORIGIN.
#include <string>
#include <string_view>

#include "SysTypes.h"

namespace sys {

constexpr char16_t PathDelim = u'/';
constexpr char16_t LibraryExtension[] = u".so";
// What the loader loads, as its refusal of another kind of file names it.
constexpr const char16_t* LibraryKind = sizeof(void*) == 8 ? u"64-bit ELF library" : u"32-bit ELF library";

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// The calling thread's last error code. [any-thread]
SYS_EXPORT DWORD GetLastError();
SYS_EXPORT void SetLastError(DWORD Error);

// Sets the process's error mode; returns the previous one. With SEM_NOOPENFILEERRORBOX a library
// that cannot be loaded shows no message box. [any-thread]
SYS_EXPORT UINT SetErrorMode(UINT Mode);

// Loads a library now (all symbols bound) and returns its handle; each call must be paired with
// FreeLibrary. A name with a '/' is used as it stands (a relative one from the current folder).
// A bare name is looked for in the library search folder, then in the executable's folder, then
// handed to the loader's own search. On failure: null, last error ERROR_BAD_EXE_FORMAT for a file that
// is no library of this process's kind (not ELF, or another class or machine), else ERROR_MOD_NOT_FOUND
// (the file or one it needs is missing), and, unless the error mode has SEM_NOOPENFILEERRORBOX, a
// message box naming the library and the cause.
SYS_EXPORT HMODULE LoadLibrary(const char16_t* FileName);
// The address of an exported symbol; null with ERROR_PROC_NOT_FOUND when there is none.
SYS_EXPORT FARPROC GetProcAddress(HMODULE Module, const char* Name);
// Drops one load of the library; FALSE with ERROR_INVALID_HANDLE for a handle that is not loaded.
SYS_EXPORT BOOL FreeLibrary(HMODULE Module);

// Sets the library search folder; null or empty resets it. [any-thread]
SYS_EXPORT BOOL SetDllDirectory(const char16_t* Folder);
SYS_EXPORT std::u16string GetDllDirectory();

// The full path of a library, or of the executable for a null Module. Returns the length copied
// without the zero. When the buffer is too small the text is cut to Size-1 characters and a zero,
// and it returns Size with last error ERROR_INSUFFICIENT_BUFFER. 0 on error.
SYS_EXPORT DWORD GetModuleFileName(HMODULE Module, char16_t* Buffer, DWORD Size);
// The module whose code or data holds Address (the executable's own handle for its code), without
// adding a load; null with ERROR_MOD_NOT_FOUND when no module holds it.
SYS_EXPORT HMODULE ModuleFromAddress(const void* Address);

// True when a regular file exists at Path (symbolic links followed). [any-thread]
SYS_EXPORT bool FileExists(std::u16string_view Path);

// Opens a file by its name for the C runtime's descriptor calls (read, write, close), in binary mode
// and not inherited by child processes; Flags are the runtime's O_ flags, and O_CREAT makes a file
// that all may read and write. -1, with errno set, when it cannot be opened. [any-thread]
SYS_EXPORT int OpenFileDescriptor(std::u16string_view Path, int Flags);

}  // namespace sys
