#pragma once
// A fixture whose suite shares one private Xvfb (Server); every test is skipped when Xvfb or xdotool is
// not installed, and fails when the server did not start. Suite is the deriving fixture, so that each
// suite has a server of its own; Base is the test framework's fixture it stands on.
#include <gtest/gtest.h>

#include <memory>

#include "XvfbServer.h"

namespace trovanella_test {

inline bool HasXvfbAndXdotool() { return IsInstalled("Xvfb") && IsInstalled("xdotool"); }

template <typename Suite, typename Base = ::testing::Test>
class XvfbTest : public Base {
 protected:
  static void SetUpTestSuite() {
    if (!HasXvfbAndXdotool()) return;
    Server = std::make_unique<XvfbServer>();
    if (!Server->Start()) Server.reset();
  }
  static void TearDownTestSuite() { Server.reset(); }

  void SetUp() override {
    if (!HasXvfbAndXdotool()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ASSERT_TRUE(Server) << "Xvfb did not start";
  }

  static inline std::unique_ptr<XvfbServer> Server;
};

}  // namespace trovanella_test
