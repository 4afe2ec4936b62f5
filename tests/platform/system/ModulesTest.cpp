/*
 * Exercises loading shared libraries, looking up their symbols, naming and finding modules, and
 * the last-error value, against a small test library whose location the build passes in as macros.
 * The fixture resets the search folder, the error mode and the debug-output capture around each
 * test, because those settings outlive a single test. Failing calls are mostly checked in pairs:
 * the last error is cleared, the call is made, then the code is read. Message boxes are observed
 * as captured debug lines, which TakeDebugOutput hands over and empties.
 */
#include "Modules.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "DebugOutput.h"
#include "Unicode.h"

namespace {

using namespace sys;

const std::u16string ModulePath = Utf8ToUtf16(TEST_MODULE_PATH);
const std::u16string ModuleFolder = Utf8ToUtf16(TEST_MODULE_FOLDER);
const std::u16string ModuleName = Utf8ToUtf16(TEST_MODULE_NAME);

// readlink does not end the path with a zero, so the string is built from the returned count. A
// failed or empty read gives an empty string, which the caller asserts against before comparing.
std::u16string ExecutablePath() {
  char Path[4096];
  const ssize_t Got = ::readlink("/proc/self/exe", Path, sizeof Path);
  return Got > 0 ? Utf8ToUtf16(std::string(Path, static_cast<size_t>(Got))) : std::u16string();
}

// A failed lookup returns length 0, so the result is an empty string and the uninitialised buffer
// is not read.
std::u16string FileName(HMODULE Module) {
  char16_t Buffer[4096];
  const DWORD Length = GetModuleFileName(Module, Buffer, 4096);
  return std::u16string(Buffer, Length);
}

// Each test starts with no search folder, boxes shown and the capture on.
class Modules : public testing::Test {
 protected:
  void SetUp() override {
    SetDllDirectory(nullptr);
    SetErrorMode(0);
    CaptureDebugOutput(true);
  }
  // Repeats the reset so that tests outside this fixture do not inherit a folder or a silent error
  // mode.
  void TearDown() override {
    SetDllDirectory(nullptr);
    SetErrorMode(0);
    CaptureDebugOutput(false);
  }
};

TEST_F(Modules, LoadByPathFindsSymbolsAndItsOwnFileName) {
  HMODULE Module = LoadLibrary(ModulePath.c_str());
  ASSERT_NE(Module, nullptr);
  auto* Answer = reinterpret_cast<int (*)()>(GetProcAddress(Module, "TestModuleAnswer"));
  ASSERT_NE(Answer, nullptr);
  EXPECT_EQ(Answer(), 42);
  // Cleared first, so the code read below must come from the failed lookup.
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(Module, "NoSuchSymbol"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

  auto* Address = reinterpret_cast<const void* (*)()>(GetProcAddress(Module, "TestModuleAddress"));
  ASSERT_NE(Address, nullptr);
  // An address inside the library leads back to the very handle LoadLibrary gave.
  EXPECT_EQ(ModuleFromAddress(Address()), Module);
  EXPECT_EQ(FileName(Module), ModulePath);
  EXPECT_TRUE(FreeLibrary(Module));
}

TEST_F(Modules, BareNameIsFoundInTheSearchFolder) {
  // SetUp left no search folder, so this must fail. If it loaded here, the loads below would not
  // prove that the folder was used.
  HMODULE Module = LoadLibrary(ModuleName.c_str());
  EXPECT_EQ(Module, nullptr) << "the test module must not be on the loader's own path";
  // With and without a trailing slash: the reported file name must be ModulePath both times, with
  // no doubled separator, while GetDllDirectory returns the text as given.
  for (const std::u16string& Folder : {ModuleFolder, ModuleFolder + u"/"}) {
    ASSERT_TRUE(SetDllDirectory(Folder.c_str()));
    EXPECT_EQ(GetDllDirectory(), Folder);
    Module = LoadLibrary(ModuleName.c_str());
    ASSERT_NE(Module, nullptr);
    EXPECT_EQ(FileName(Module), ModulePath);
    // Balances the load, so the second round does not start with the first round's reference still
    // held.
    EXPECT_TRUE(FreeLibrary(Module));
  }
  SetDllDirectory(u"");
  EXPECT_EQ(GetDllDirectory(), u"");
}

TEST_F(Modules, FailureShowsABoxUnlessTheErrorModeSaysNo) {
  // Drops lines captured earlier, so the count of one below belongs to this load alone.
  TakeDebugOutput();
  SetLastError(0);
  EXPECT_EQ(LoadLibrary(u"trovanella-no-such-library.so"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  std::vector<std::u16string> Lines = TakeDebugOutput();
  ASSERT_EQ(Lines.size(), 1u);
  // rfind with position 0 tests for a prefix, since a match may start nowhere later.
  EXPECT_EQ(Lines[0].rfind(u"[message box] ", 0), 0u);
  EXPECT_NE(Lines[0].find(u"System Error: The library \"trovanella-no-such-library.so\" cannot be loaded: "),
            std::u16string::npos);

  // SetErrorMode returns the mode it replaces: 0 here, and both flags when the mode is reset at
  // the end.
  EXPECT_EQ(SetErrorMode(SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS), 0u);
  SetLastError(0);
  EXPECT_EQ(LoadLibrary(u"/nowhere/trovanella-no-such-library.so"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
  EXPECT_TRUE(TakeDebugOutput().empty());
  EXPECT_EQ(SetErrorMode(0), SEM_NOOPENFILEERRORBOX | SEM_FAILCRITICALERRORS);
}

// A file that is there but no library of this process's kind is told from a missing one; a library of
// the kind that lacks one it needs counts as missing.
TEST_F(Modules, AFileOfAnotherKindIsABadFormatAndAMissingOneIsNotFound) {
  SetErrorMode(SEM_NOOPENFILEERRORBOX);
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::filesystem::path Folder =
      std::filesystem::temp_directory_path() / ("modules-kind-" + std::to_string(::getpid()));
  std::filesystem::create_directories(Folder);
  // The files fail at different depths: no magic bytes, three bytes where the magic needs four,
  // then a full magic with the class byte of the other word size (1, meaning 32-bit, in a 64-bit
  // process). The literal is split after \x7f because E is a hex digit and would join the escape.
  struct Case {
    std::string Name, Content;
    DWORD Error;
  } Cases[] = {
      {"text.so", "not a library", ERROR_BAD_EXE_FORMAT},
      {"short.so", "\x7f" "EL", ERROR_BAD_EXE_FORMAT},
      {"other-class.so", std::string("\x7f" "ELF") + (sizeof(void*) == 8 ? '\1' : '\2') + std::string(60, '\0'),
       ERROR_BAD_EXE_FORMAT},
      {"missing.so", "", ERROR_MOD_NOT_FOUND},
  };
  for (const Case& C : Cases) {
    const std::string Path = (Folder / C.Name).string();
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the load. Empty content means no file is made.
    if (!C.Content.empty()) std::ofstream(Path, std::ios::binary) << C.Content;
    SetLastError(0);
    EXPECT_EQ(LoadLibrary(Utf8ToUtf16(Path).c_str()), nullptr) << C.Name;
    EXPECT_EQ(GetLastError(), C.Error) << C.Name;
  }
  std::filesystem::remove_all(Folder);
  SetErrorMode(0);
}

TEST_F(Modules, ExecutableFileNameAndTruncation) {
  const std::u16string Exe = ExecutablePath();
  ASSERT_FALSE(Exe.empty());
  EXPECT_EQ(FileName(nullptr), Exe);
  EXPECT_EQ(FileName(ModuleFromAddress(reinterpret_cast<const void*>(&ExecutablePath))), Exe);

  const auto Length = static_cast<DWORD>(Exe.size());
  // The eight spare marks reveal a write past the size that was passed.
  std::u16string Buffer(Exe.size() + 8, u'#');
  EXPECT_EQ(GetModuleFileName(nullptr, Buffer.data(), Length + 1), Length);  // exactly fits with its zero
  EXPECT_EQ(Buffer.substr(0, Length + 1), Exe + u'\0');

  Buffer.assign(Exe.size() + 8, u'#');
  SetLastError(0);
  // The return value equals the size passed in, which is how a cut name differs from one that
  // fits: there the result is one less than the size.
  EXPECT_EQ(GetModuleFileName(nullptr, Buffer.data(), Length), Length);  // one short: cut, still ended
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(Buffer.substr(0, Length), Exe.substr(0, Length - 1) + u'\0');
  EXPECT_EQ(Buffer[Length], u'#');

  char16_t Five[6] = {u'#', u'#', u'#', u'#', u'#', u'#'};
  // Size 5 holds four characters and the zero, and the sixth element must keep its mark.
  EXPECT_EQ(GetModuleFileName(nullptr, Five, 5), 5u);
  EXPECT_EQ(std::u16string(Five), Exe.substr(0, 4));
  EXPECT_EQ(Five[5], u'#');
}

TEST_F(Modules, BadHandlesAreRefused) {
  int NotAModule = 0;
  // A real, non-null address that no load returned.
  auto* Bogus = reinterpret_cast<HMODULE>(&NotAModule);
  SetLastError(0);
  EXPECT_EQ(GetProcAddress(Bogus, "TestModuleAnswer"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FreeLibrary(Bogus));
  EXPECT_FALSE(FreeLibrary(nullptr));
  char16_t Buffer[16];
  EXPECT_EQ(GetModuleFileName(Bogus, Buffer, 16), 0u);
  EXPECT_EQ(ModuleFromAddress(nullptr), nullptr);
  EXPECT_EQ(LoadLibrary(nullptr), nullptr);
  EXPECT_EQ(LoadLibrary(u""), nullptr);
  // Null and empty names fail without a box, even though the error mode allows boxes here.
  EXPECT_TRUE(TakeDebugOutput().empty());
}

TEST_F(Modules, FileExistsOnlyForRegularFiles) {
  EXPECT_TRUE(FileExists(ModulePath));
  EXPECT_FALSE(FileExists(ModuleFolder));
  EXPECT_FALSE(FileExists(ModuleFolder + u"/nothing.so"));
  EXPECT_FALSE(FileExists(u""));
}

TEST_F(Modules, LastErrorBelongsToTheThread) {
  SetLastError(1234);
  DWORD Other = 99;
  // The join makes Other safe to read, and its start value of 99 shows that the thread really
  // stored a 0.
  std::thread([&] { Other = GetLastError(); }).join();
  EXPECT_EQ(Other, 0u);
  EXPECT_EQ(GetLastError(), 1234u);
}

}  // namespace
