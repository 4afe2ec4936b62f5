#pragma once
// The settings store: a stand-in for the home platform's registry, read from one text file.
//
// Where the file is
//   1. the file named by the environment variable TROVANELLA_SETTINGS, when it is set and not empty;
//   2. otherwise $XDG_CONFIG_HOME/trovanella/settings.reg, when XDG_CONFIG_HOME is set and not empty;
//   3. otherwise $HOME/.config/trovanella/settings.reg.
//   A missing file is an empty store, without any message. The file is read once, on the first use
//   of the store (or when ReloadSettings is called), and is never written.
//
// The file format: the registry editor's text export (".reg")
//   Windows Registry Editor Version 5.00
//
//   ; a comment; blank lines are ignored
//   [HKEY_CURRENT_USER\Software\Corvanta\Shared\Paths]
//   "Shared DLLs"="/opt/trovanella/shared/"
//   @="the key's default value"
//
//   [HKCU\Software\Corvanta\Shared\General]
//   "Animations"=dword:00000001
//   "Quoted"="a \"word\" and a backslash \\"
//
//   - The first line is "Windows Registry Editor Version 5.00" or "REGEDIT4".
//   - The file is UTF-8 (a UTF-8 byte-order mark is skipped). A UTF-16LE file with its byte-order
//     mark, as the registry editor exports it, is read too.
//   - A section names a key under HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE (short forms HKCU and
//     HKLM); it creates that key and all keys above it.
//   - Values: "Name"="text" (escapes \\ and \" only), "Name"=dword:1f (1 to 8 hex digits),
//     "Name"=hex:01,02 or "Name"=hex(N):.. (raw bytes of type N, continued on the next line after a
//     trailing backslash). @= sets the key's default value. Spaces around "=" are allowed, and so is
//     a ";" comment after a value. A value given twice keeps its first place and its last data.
//   - Key and value names are compared without regard to case, as on the home platform.
//
// A damaged file (bad first line, a line that is not a section, value or comment, an unknown root,
// a bad escape, a bad dword, an unterminated string or section, text that is not UTF-8) gives
// exactly one warning on standard error, "trovanella: settings: FILE:LINE: what is wrong; using the
// defaults", and the store is then empty, as if there were no file. A file that holds nothing but blank
// lines (not even the first line) is an empty store without a warning.
//
// Writes (RegSetValueEx, RegCreateKeyEx) change the store in this process's memory only; the
// system itself uses the store read-only, and the host uses writes to tell the plugin where its
// shared folder is. ReloadSettings drops them. All functions may be called from any thread.
#include <cstdint>
#include <string>
#include <string_view>

#include "SysTypes.h"

namespace sys {

inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x80000002u));

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// Access rights; a key allows queries with KEY_QUERY_VALUE and writes with KEY_SET_VALUE.
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

// Opens an existing key below Root (a root or an open key); SubKey null or empty opens Root itself.
// Paths use backslashes. ERROR_FILE_NOT_FOUND when the key does not exist. Close with RegCloseKey.
SYS_EXPORT LONG RegOpenKeyEx(HKEY Root, const char16_t* SubKey, DWORD Options, DWORD Access, HKEY* Result);
// Opens a key for reading and writing, creating it and the keys above it (in memory) when missing;
// creating below an open key needs KEY_CREATE_SUB_KEY on it, else ERROR_ACCESS_DENIED.
SYS_EXPORT LONG RegCreateKeyEx(HKEY Root, const char16_t* SubKey, HKEY* Result);
// Reads a value; a null or empty Name is the key's default value. Type (may be null) gets its
// type. With Data null, *DataSize gets the size in bytes; with a buffer smaller than the value,
// ERROR_MORE_DATA and the size needed. REG_SZ data is UTF-16 with its terminating zero.
SYS_EXPORT LONG RegQueryValueEx(HKEY Key, const char16_t* Name, DWORD* Reserved, DWORD* Type, BYTE* Data,
                                DWORD* DataSize);
// Sets a value in memory (the file is never written); needs a key opened with KEY_SET_VALUE,
// else ERROR_ACCESS_DENIED. REG_DWORD data must be 4 bytes.
SYS_EXPORT LONG RegSetValueEx(HKEY Key, const char16_t* Name, DWORD Reserved, DWORD Type, const BYTE* Data,
                              DWORD DataSize);
// Reads the value at Index, in file order (values set later come last). *NameLength gives the
// room in characters and gets the name's length without its zero; ERROR_NO_MORE_ITEMS past the
// end; ERROR_MORE_DATA when the name or the data does not fit.
SYS_EXPORT LONG RegEnumValue(HKEY Key, DWORD Index, char16_t* Name, DWORD* NameLength, DWORD* Reserved, DWORD* Type,
                             BYTE* Data, DWORD* DataSize);
// Closes a key handle; roots need no closing (it does nothing for them).
SYS_EXPORT LONG RegCloseKey(HKEY Key);

// Reads a REG_SZ value. False, with Value untouched, when the key or value is absent or of
// another type.
SYS_EXPORT bool RegReadString(HKEY Root, std::u16string_view SubKey, std::u16string_view Name, std::u16string& Value);
// Reads a REG_DWORD value. False, with Value untouched, when absent or of another type.
SYS_EXPORT bool RegReadInteger(HKEY Root, std::u16string_view SubKey, std::u16string_view Name, int32_t& Value);

// Reads the settings file again now, dropping the in-memory writes; open handles stay valid.
SYS_EXPORT void ReloadSettings();
// The file that the store reads (or would read), from the environment as described above.
SYS_EXPORT std::string SettingsFilePath();

}  // namespace sys
