// The companion library search against settings of the test's own and temporary folders.
#include "CVLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include <unistd.h>

#include "GraphicsEnvironment.h"
#include "Modules.h"
#include "NativeFiles.h"
#include "PrivateSettings.h"
#include "Registry.h"
#include "Unicode.h"

namespace fs = std::filesystem;

namespace {

// Settings writes each value a test lists under this one key, in either root, so a test picks its
// root per value.
constexpr std::u16string_view PathsKey = u"Software\\Corvanta\\Shared\\Paths";
const std::u16string Delim(1, sys::PathDelim);

// A library's file name as the platform spells it.
std::u16string LibraryFile(std::u16string_view Name) { return std::u16string(Name) + sys::LibraryExtension; }

// Name and Root are not copied texts: Name is a view and must outlive the call, which holds for
// the literals used here, while Value owns its text because folders are built at run time.
struct TSetting {
  sys::HKEY Root;
  std::u16string_view Name;
  std::u16string Value;
};

}  // namespace

class CVLibraryTest : public ::testing::Test {
 protected:
  // The process id and the test's name make the folder unique, so tests running at the same time
  // in several processes do not share files.
  void SetUp() override {
    Root = fs::temp_directory_path() / ("cvlibrary-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Root / "shared");
    fs::create_directories(Root / "engine");
  }
  // The build's settings come back before FinalizeCVLibrary, the same order as in Settings, and
  // the folders go last.
  void TearDown() override {
    UseTheBuildsSettings();
    FinalizeCVLibrary();
    fs::remove_all(Root);
  }
  // FinalizeCVLibrary comes after the values are written, so that the next SharedFolders call is
  // answered from them and not from what an earlier test set up. An empty list leaves the key
  // without values.
  static void Settings(std::initializer_list<TSetting> Values) {
    testing_support::UsePrivateSettings();
    for (const TSetting& S : Values) testing_support::PutSetting(S.Root, PathsKey, S.Name, S.Value);
    FinalizeCVLibrary();
  }
  static void Touch(const fs::path& File) { std::ofstream(File) << "x"; }
  // The path has no trailing delimiter, which is why the expectations append Delim themselves.
  std::u16string Folder(const char* Name) const { return sys::Utf8ToUtf16(portable::Utf8Name(Root / Name)); }
  fs::path File(const char* FolderName, std::u16string_view Name) const {
    return Root / FolderName / portable::NativePath(Name);
  }

  fs::path Root;
};

TEST_F(CVLibraryTest, WithoutSettingsOnlyTheExecutableFolderIsSearched) {
  Settings({});
  EXPECT_EQ(SharedFolders().SharedFolder, u"");
  EXPECT_EQ(SharedFolders().EngineFolder, u"");
  EXPECT_EQ(ResolveSharedLibrary(u"cvlib_absent", true), LibraryFile(u"cvlib_absent"))
      << "the bare name goes to the platform";
  const std::u16string Exe = SharedFolders().ExeFolder;
  ASSERT_FALSE(Exe.empty());
  EXPECT_EQ(Exe.back(), sys::PathDelim);
  const fs::path Beside = portable::NativePath(Exe + LibraryFile(u"cvlib_beside"));
  // This file lies beside the test executable, outside Root, so TearDown does not remove it and
  // the test has to.
  Touch(Beside);
  EXPECT_EQ(ResolveSharedLibrary(u"cvlib_beside", true), Exe + LibraryFile(u"cvlib_beside"));
  fs::remove(Beside);
}

TEST_F(CVLibraryTest, SharedFolderComesFirstAndGetsATrailingDelimiter) {
  // The engine value names a file, and that file is not created here: its folder part alone is
  // expected back.
  Settings({{sys::HKEY_CURRENT_USER, u"Shared DLLs", Folder("shared")},
            {sys::HKEY_CURRENT_USER, u"Velmorra engine", Folder("engine") + Delim + u"host.bin"}});
  EXPECT_EQ(SharedFolders().SharedFolder, Folder("shared") + Delim);
  EXPECT_EQ(SharedFolders().EngineFolder, Folder("engine") + Delim);
  Touch(File("engine", LibraryFile(u"lib")));
  // The request carries a foreign path and the extension. The path is dropped and the extension is
  // not doubled, so the engine's copy is found while the shared folder is still empty.
  EXPECT_EQ(ResolveSharedLibrary(u"some" + Delim + u"where" + Delim + LibraryFile(u"lib"), true),
            Folder("engine") + Delim + LibraryFile(u"lib"));
  Touch(File("shared", LibraryFile(u"lib")));
  EXPECT_EQ(ResolveSharedLibrary(u"lib", true), Folder("shared") + Delim + LibraryFile(u"lib"));
}

TEST_F(CVLibraryTest, TheEngineFolderServesAsSharedFolderWhenThatIsMissing) {
  Settings({{sys::HKEY_LOCAL_MACHINE, u"Velmorra engine", Folder("engine") + Delim + u"engine.bin"}});
  EXPECT_EQ(SharedFolders().SharedFolder, Folder("engine") + Delim);
  EXPECT_EQ(SharedFolders().EngineFolder, Folder("engine") + Delim);
}

TEST_F(CVLibraryTest, TheLocalMachineIsAskedOnlyWhileTheUserValueIsEmpty) {
  Settings({{sys::HKEY_CURRENT_USER, u"Shared DLLs", u""},
            {sys::HKEY_LOCAL_MACHINE, u"Shared DLLs", Folder("shared")}});
  EXPECT_EQ(SharedFolders().SharedFolder, Folder("shared") + Delim);
}

TEST_F(CVLibraryTest, LoadsARealLibraryFromTheSharedFolder) {
  // The build supplies the path of the probe library.
  fs::copy_file(CVLIB_PROBE_PATH, File("shared", LibraryFile(u"cvlib_probe")));
  Settings({{sys::HKEY_CURRENT_USER, u"Shared DLLs", Folder("shared")}});
  sys::HMODULE Module = LoadSharedLibrary(u"cvlib_probe", true);
  ASSERT_NE(Module, nullptr);
  // The type must match CvLibProbe, which takes nothing and returns an int, since the cast is not
  // checked.
  auto Probe = reinterpret_cast<int (*)()>(sys::GetProcAddress(Module, "CvLibProbe"));
  ASSERT_NE(Probe, nullptr);
  EXPECT_EQ(Probe(), 4711);
  // The load leaves the shared folder set as the library directory.
  EXPECT_EQ(sys::GetDllDirectory(), Folder("shared") + Delim);
  sys::FreeLibrary(Module);
  EXPECT_EQ(LoadSharedLibrary(u"cvlib_nowhere", true), nullptr);
}
