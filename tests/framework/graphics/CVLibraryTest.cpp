// The companion library search against a temporary settings file and temporary folders.
#include "CVLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "GraphicsEnvironment.h"
#include "Modules.h"
#include "NativeFiles.h"
#include "Registry.h"
#include "Unicode.h"

namespace fs = std::filesystem;

class CVLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Root = fs::temp_directory_path() / ("cvlibrary-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Root / "shared");
    fs::create_directories(Root / "engine");
  }
  void TearDown() override {
    UseTheBuildsSettings();
    FinalizeCVLibrary();
    fs::remove_all(Root);
  }
  void Settings(const std::string& Lines) {
    const fs::path File = Root / "settings.reg";
    std::ofstream(File) << "Windows Registry Editor Version 5.00\n\n" << Lines;
    portable::SetEnvironment("TROVANELLA_SETTINGS", portable::Utf8Name(File).c_str());
    sys::ReloadSettings();
    FinalizeCVLibrary();
  }
  static void Touch(const fs::path& File) { std::ofstream(File) << "x"; }
  std::string Folder(const char* Name) const { return (Root / Name).string(); }
  static std::u16string U(const std::string& S) { return sys::Utf8ToUtf16(S); }

  fs::path Root;
};

TEST_F(CVLibraryTest, WithoutSettingsOnlyTheExecutableFolderIsSearched) {
  Settings("");
  EXPECT_EQ(SharedFolders().SharedFolder, u"");
  EXPECT_EQ(SharedFolders().EngineFolder, u"");
  EXPECT_EQ(ResolveSharedLibrary(u"cvlib_absent", true), u"cvlib_absent.so") << "the bare name goes to the platform";
  const std::u16string Exe = SharedFolders().ExeFolder;
  ASSERT_FALSE(Exe.empty());
  EXPECT_EQ(Exe.back(), u'/');
  const fs::path Beside = fs::path(sys::Utf16ToUtf8(Exe)) / "cvlib_beside.so";
  Touch(Beside);
  EXPECT_EQ(ResolveSharedLibrary(u"cvlib_beside", true), Exe + u"cvlib_beside.so");
  fs::remove(Beside);
}

TEST_F(CVLibraryTest, SharedFolderComesFirstAndGetsATrailingDelimiter) {
  Settings("[HKEY_CURRENT_USER\\Software\\Corvanta\\Shared\\Paths]\n\"Shared DLLs\"=\"" + Folder("shared") +
           "\"\n\"Velmorra engine\"=\"" + Folder("engine") + "/host.bin\"\n");
  EXPECT_EQ(SharedFolders().SharedFolder, U(Folder("shared") + "/"));
  EXPECT_EQ(SharedFolders().EngineFolder, U(Folder("engine") + "/"));
  Touch(Root / "engine" / "lib.so");
  EXPECT_EQ(ResolveSharedLibrary(u"some/where/lib.so", true), U(Folder("engine") + "/lib.so"));
  Touch(Root / "shared" / "lib.so");
  EXPECT_EQ(ResolveSharedLibrary(u"lib", true), U(Folder("shared") + "/lib.so"));
}

TEST_F(CVLibraryTest, TheEngineFolderServesAsSharedFolderWhenThatIsMissing) {
  Settings("[HKEY_LOCAL_MACHINE\\Software\\Corvanta\\Shared\\Paths]\n\"Velmorra engine\"=\"" + Folder("engine") +
           "/engine.bin\"\n");
  EXPECT_EQ(SharedFolders().SharedFolder, U(Folder("engine") + "/"));
  EXPECT_EQ(SharedFolders().EngineFolder, U(Folder("engine") + "/"));
}

TEST_F(CVLibraryTest, TheLocalMachineIsAskedOnlyWhileTheUserValueIsEmpty) {
  Settings("[HKEY_CURRENT_USER\\Software\\Corvanta\\Shared\\Paths]\n\"Shared DLLs\"=\"\"\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Corvanta\\Shared\\Paths]\n\"Shared DLLs\"=\"" + Folder("shared") + "\"\n");
  EXPECT_EQ(SharedFolders().SharedFolder, U(Folder("shared") + "/"));
}

TEST_F(CVLibraryTest, LoadsARealLibraryFromTheSharedFolder) {
  fs::copy_file(CVLIB_PROBE_PATH, Root / "shared" / "cvlib_probe.so");
  Settings("[HKEY_CURRENT_USER\\Software\\Corvanta\\Shared\\Paths]\n\"Shared DLLs\"=\"" + Folder("shared") + "\"\n");
  sys::HMODULE Module = LoadSharedLibrary(u"cvlib_probe", true);
  ASSERT_NE(Module, nullptr);
  auto Probe = reinterpret_cast<int (*)()>(sys::GetProcAddress(Module, "CvLibProbe"));
  ASSERT_NE(Probe, nullptr);
  EXPECT_EQ(Probe(), 4711);
  EXPECT_EQ(sys::GetDllDirectory(), U(Folder("shared") + "/"));
  sys::FreeLibrary(Module);
  EXPECT_EQ(LoadSharedLibrary(u"cvlib_nowhere", true), nullptr);
}
