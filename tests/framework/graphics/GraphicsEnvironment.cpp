// Every graphics test runs with the pinned fonts and with settings of its own (no user file) whose
// library search finds the build's shared folder, as the host arranges it before it loads the plugin;
// the bitmap unit starts with that search, as it does when the library loads.
#include "GraphicsEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "DIBmp.h"
#include "NativeFiles.h"
#include "PinnedFonts.h"
#include "Registry.h"
#include "Unicode.h"

void UseTheBuildsSettings() {
  const auto None = std::filesystem::temp_directory_path() / "graphics-tests-no-settings.reg";
  portable::SetEnvironment("TROVANELLA_SETTINGS", portable::Utf8Name(None).c_str());
  sys::ReloadSettings();
  sys::HKEY Key = nullptr;
  sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\Paths", &Key);
  const std::u16string Folder = sys::Utf8ToUtf16(TROVANELLA_SHARED_DIR);
  sys::RegSetValueEx(Key, u"Shared DLLs", 0, sys::REG_SZ, reinterpret_cast<const sys::BYTE*>(Folder.c_str()),
                     static_cast<sys::DWORD>((Folder.size() + 1) * sizeof(char16_t)));
  sys::RegCloseKey(Key);
}

namespace {

class GraphicsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    testing_support::RequirePinnedFonts();
    UseTheBuildsSettings();
    InitDIBmp();
  }
  void TearDown() override { FinalizeDIBmp(); }
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new GraphicsEnvironment);

}  // namespace
