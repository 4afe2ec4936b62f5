#pragma once
// Loads the built plugin library once per test program and creates a fresh plugin object per test,
// talking to it only through the raw slots of its operation table.
#include <gtest/gtest.h>

#include <memory>

#include "MemoryStream.h"
#include "PinnedFonts.h"
#include "PluginInstance.h"
#include "RecordingHost.h"
#include "Session.h"
#include "StateFile.h"

class PluginFixture : public ::testing::Test {
 protected:
  // The plugin finds its companion libraries as under a real host, and draws with the pinned fonts.
  static void SetUpTestSuite() {
    ASSERT_TRUE(testing_support::UsePinnedFonts());
    host::RecordSharedFolder();
    Library = new host::PluginLibrary(TROVANELLA_PLUGIN_PATH);
  }
  static void TearDownTestSuite() {
    delete Library;
    Library = nullptr;
  }
  void SetUp() override { Plugin = Library->Create(Host, 7); }

  // Loads a state given as values and per-key targets through ExchangeState.
  void Load(const host::PluginState& State) { LoadBytes(host::EncodeState(State)); }
  void LoadBytes(std::vector<uint8_t> Bytes) {
    host::MemoryStream Stream(std::move(Bytes));
    Plugin->ExchangeState(&Stream, false);
  }
  std::vector<uint8_t> Save() {
    host::MemoryStream Stream;
    Plugin->ExchangeState(&Stream, true);
    return Stream.Bytes();
  }
  // The default parameters with the given key mapping.
  static host::PluginState Mapping(std::array<std::vector<int16_t>, 12> Targets, std::vector<int32_t> Params = {
                                                                                      1, 0, 0, 0, 0}) {
    host::PluginState State;
    State.Params = std::move(Params);
    State.Targets = std::move(Targets);
    return State;
  }

  static inline host::PluginLibrary* Library = nullptr;
  RecordingHost Events;
  host::HostObject Host{Events};
  std::unique_ptr<host::PluginInstance> Plugin;
};
