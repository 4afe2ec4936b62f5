#pragma once
// What the C++ library leaves to the platform at the program's edges: file names in the platform's
// own encoding (UTF-8 bytes on Linux, UTF-16 on Windows), the environment, and the command line as
// UTF-8 (on Windows taken from the UTF-16 command line, not from the ANSI arguments).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace portable {

// A file name given as UTF-8 (kept as bytes where the platform names files by bytes). [any-thread]
std::filesystem::path NativePath(std::string_view Utf8);
// A file name given as UTF-16. [any-thread]
std::filesystem::path NativePath(std::u16string_view Utf16);
// The name as UTF-8, for messages and for the UTF-8 strings of the host. [any-thread]
std::string Utf8Name(const std::filesystem::path& Path);

// Opens a file by its UTF-8 name as open(2) does, with the flags of <fcntl.h>: always in binary mode
// and not inherited by child processes; -1 with errno set on failure. Read, write and close the
// descriptor with <unistd.h>'s functions. [any-thread]
int OpenFile(std::string_view Utf8, int Flags, int Mode = 0666);
// Writes a descriptor's data through to the disk; 0, or -1 with errno set. [any-thread]
int SyncFile(int Descriptor);

// True when files can be made in Folder; otherwise false with errno set. [any-thread]
bool CanMakeFilesIn(const std::filesystem::path& Folder);

// Lets a write to a pipe whose reader went away fail instead of ending the process. [ui-thread]
void IgnoreBrokenPipes();

// Sets (or, with a null Value, removes) an environment variable of this process for getenv. [ui-thread]
void SetEnvironment(const char* Name, const char* Value);

// The program's arguments as UTF-8, Argv[0] first. [ui-thread]
std::vector<std::string> Utf8Arguments(int Argc, char** Argv);

}  // namespace portable
