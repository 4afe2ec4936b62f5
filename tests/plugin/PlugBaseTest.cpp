// The base class's own bookkeeping, on an object made in this process rather than through the library.
#include <gtest/gtest.h>

#include "HostObject.h"
#include "RecordingHost.h"
#include "Modules.h"
#include "TestPlug.h"

namespace {

class PlugBaseTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitZP_PlugBase(); }
  static void TearDownTestSuite() { FinalizeZP_PlugBase(); }

  RecordingHost Events;
  host::HostObject Host{Events};
  TTestPlug Plugin{1, static_cast<TPluginHost*>(Host.Raw())};
};

TEST_F(PlugBaseTest, OnlyEventOneStoresItsValue) {
  struct Case {
    int32_t Id, Value, Stored;
  };
  const Case Cases[] = {{1, 42, 42}, {0, 7, 42}, {2, 9, 42}, {-1, 5, 42}, {1, -3, -3}, {3, 0, -3}, {1, 0, 0}};
  for (const Case& C : Cases) {
    EXPECT_EQ(Plugin.HandleEvent(C.Id, C.Value, 0), 0) << C.Id;
    EXPECT_EQ(Plugin.HostEventValue, C.Stored) << "event " << C.Id << " value " << C.Value;
  }
}

TEST_F(PlugBaseTest, TheNameFolderIsTheFullNameAndOneDelimiter) {
  EXPECT_EQ(Plugin.GetNameFolder(), std::u16string(u"QZT Trovanella") + sys::PathDelim);
}

}  // namespace
