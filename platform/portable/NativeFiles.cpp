#include "NativeFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include "Unicode.h"

#if defined(_WIN32)
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#include <shellapi.h>
#endif

namespace portable {

#if defined(_WIN32)

// Windows names files in UTF-16 as we hold texts: copied unit by unit, nothing to fail.
std::filesystem::path NativePath(std::u16string_view Utf16) { return std::wstring(Utf16.begin(), Utf16.end()); }

std::filesystem::path NativePath(std::string_view Utf8) { return NativePath(sys::Utf8ToUtf16(Utf8)); }

std::string Utf8Name(const std::filesystem::path& Path) {
  const std::wstring& Name = Path.native();
  return sys::Utf16ToUtf8(std::u16string(Name.begin(), Name.end()));
}

int OpenFile(std::string_view Utf8, int Flags, int Mode) {
  const int Permissions = (Mode & 0200) ? _S_IREAD | _S_IWRITE : _S_IREAD;
  return ::_wopen(NativePath(Utf8).c_str(), Flags | _O_BINARY | _O_NOINHERIT, Permissions);
}

int SyncFile(int Descriptor) { return ::_commit(Descriptor); }

bool CanMakeFilesIn(const std::filesystem::path& Folder) { return ::_waccess(Folder.c_str(), 2) == 0; }

// Such a write fails with EPIPE there; no signal comes.
void IgnoreBrokenPipes() {}

// The runtime's own copy of the environment is what getenv reads; an empty value removes the name.
void SetEnvironment(const char* Name, const char* Value) { _putenv_s(Name, Value ? Value : ""); }

std::vector<std::string> Utf8Arguments(int, char**) {
  int Count = 0;
  wchar_t** Wide = ::CommandLineToArgvW(::GetCommandLineW(), &Count);
  std::vector<std::string> Arguments;
  for (int i = 0; Wide && i < Count; ++i)
    Arguments.push_back(sys::Utf16ToUtf8(reinterpret_cast<const char16_t*>(Wide[i])));
  ::LocalFree(Wide);
  return Arguments;
}

#else

// Linux names files by bytes: UTF-8 ones are kept as they are, even when they are not well-formed.
std::filesystem::path NativePath(std::string_view Utf8) { return std::string(Utf8); }

std::filesystem::path NativePath(std::u16string_view Utf16) { return sys::Utf16ToUtf8(Utf16); }

std::string Utf8Name(const std::filesystem::path& Path) { return Path.native(); }

int OpenFile(std::string_view Utf8, int Flags, int Mode) {
  return ::open(std::string(Utf8).c_str(), Flags | O_CLOEXEC, Mode);
}

int SyncFile(int Descriptor) { return ::fsync(Descriptor); }

bool CanMakeFilesIn(const std::filesystem::path& Folder) { return ::access(Folder.c_str(), W_OK | X_OK) == 0; }

void IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

void SetEnvironment(const char* Name, const char* Value) {
  if (Value)
    ::setenv(Name, Value, 1);
  else
    ::unsetenv(Name);
}

std::vector<std::string> Utf8Arguments(int Argc, char** Argv) { return std::vector<std::string>(Argv, Argv + Argc); }

#endif

}  // namespace portable
