// Every graphics test runs with the pinned fonts and with settings of its own (no user file) whose
// library search finds the build's shared folder, as the host arranges it before it loads the plugin;
// the bitmap unit starts with that search, as it does when the library loads.
#include "GraphicsEnvironment.h"

#include <gtest/gtest.h>

#include "DIBmp.h"
#include "PinnedFonts.h"
#include "PrivateSettings.h"
#include "Unicode.h"

void UseTheBuildsSettings() {
  testing_support::UsePrivateSettings();
  testing_support::PutSetting(sys::HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\Paths", u"Shared DLLs",
                              sys::Utf8ToUtf16(TROVANELLA_SHARED_DIR));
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
