// The tests that make plugin objects in this process rather than through the library get the library's
// graphics, font and display metrics units, started once with the pinned fonts and the build's shared
// folder, as the library starts them under a host.
#include <gtest/gtest.h>

#include "DIBmp.h"
#include "PinnedFonts.h"
#include "QuickDispMetrics.h"
#include "QuickFont.h"
#include "Session.h"
#include "SynthRes.h"

namespace {

class EngineEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    testing_support::RequirePinnedFonts();
    host::RecordSharedFolder();
    InitDIBmp();
    InitQuickFont();
    InitDispMetrics();
  }
  void TearDown() override {
    FinalizeSynthRes();
    FinalizeDispMetrics();
    FinalizeQuickFont();
    FinalizeDIBmp();
  }
};

const auto* const Registered = ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace
