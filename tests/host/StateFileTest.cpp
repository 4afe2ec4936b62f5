// The host's state files: bytes, the readable description and their errors.
#include "StateFile.h"

#include <gtest/gtest.h>

#include "HostError.h"

namespace {

// Parse errors quote these names and ranges, and a description may use a row's index instead of
// its name. Both range ends are allowed, so the bad-value case needs 13 for Offset (transpose).
host::ParameterTable Table() {
  return host::ParameterTable({{"Enable", 0, 1}, {"Base key", 0, 11}, {"Offset (transpose)", -12, 12},
                               {"How multiple notes are played", 0, 4}, {"Pitch sliding time (steps)", 0, 192}});
}

// One value per row of Table, in the same order. The identity part maps each key to itself, which
// is why key 5 still reads {5} after a description that leaves it out.
host::PluginState Defaults() { return host::IdentityState({1, 0, 0, 0, 0}); }

// Passes when Call throws an InputError whose text contains Part. Another exception type is not
// caught here and fails the test in gtest itself.
void ExpectError(const std::function<void()>& Call, const std::string& Part) {
  try {
    Call();
    ADD_FAILURE() << "no error; expected one mentioning " << Part;
  } catch (const host::InputError& E) {
    EXPECT_NE(std::string(E.what()).find(Part), std::string::npos) << E.what();
  }
}

}  // namespace

TEST(StateFileTest, DescriptionBecomesStateAndBack) {
  // Covers a name in different case, a parameter given by index (4), a trailing comment and an
  // empty target list.
  const std::string Text = "# a comment\nbase KEY = 2\n4 = 96\nkey 0 = 0 4 7   # a triad\nkey 11 =\n";
  const host::PluginState State = host::ParseStateText(Text, Table(), Defaults());
  EXPECT_EQ(State.Params, (std::vector<int32_t>{1, 2, 0, 0, 96}));
  EXPECT_EQ(State.Targets[0], (std::vector<int16_t>{0, 4, 7}));
  EXPECT_TRUE(State.Targets[11].empty());
  EXPECT_EQ(State.Targets[5], (std::vector<int16_t>{5}));
  // The round trip is compared through the encoded bytes, so parameters and targets are checked
  // together.
  const host::PluginState Again = host::ParseStateText(host::FormatStateText(State, Table()), Table(), Defaults());
  EXPECT_EQ(host::EncodeState(Again), host::EncodeState(State));
  EXPECT_EQ(host::EncodeState(host::DecodeState(host::EncodeState(State), 5)), host::EncodeState(State));
}

TEST(StateFileTest, BadDescriptionsNameTheLineAndTheChoices) {
  const std::pair<std::string, std::string> Cases[] = {
      {"Volume = 3", "line 1: unknown parameter \"Volume\"; choose one of: 0 \"Enable\""},
      {"\nOffset (transpose) = 13", "line 2: value \"13\" is not valid for \"Offset (transpose)\"; choose a whole"},
      {"key 12 = 0", "key \"12\" is not 0 to 11"},
      {"key 0 = 24", "target \"24\" is not a whole number from -12 to 23"},
      {"key 0 = 4 4", "target 4 is given twice"},
      {"just words", "expected NAME = VALUE"},
  };
  for (const auto& [Text, Part] : Cases) ExpectError([&] { host::ParseStateText(Text, Table(), Defaults()); }, Part);
}

TEST(StateFileTest, DamagedStateBytesAreRefusedWithTheirOffset) {
  const std::vector<uint8_t> Good = host::EncodeState(Defaults());
  ExpectError([&] { host::DecodeState(std::vector<uint8_t>(Good.begin(), Good.begin() + 2), 5); }, "version at byte 0");
  // Four version bytes, five 4-byte parameters and a 4-byte count end at 28; key 0's single 2-byte
  // target ends at 30, where the next read fails.
  ExpectError([&] { host::DecodeState(std::vector<uint8_t>(Good.begin(), Good.begin() + 30), 5); }, "at byte 30");
  std::vector<uint8_t> Old = Good;
  Old[0] = 1;
  ExpectError([&] { host::DecodeState(Old, 5); }, "version 1");
  std::vector<uint8_t> Huge = Good;
  // The count at byte 24 is little-endian, so setting its top byte turns 1 into 0x7F000001, which
  // is 2130706433.
  Huge[24 + 3] = 0x7F;
  ExpectError([&] { host::DecodeState(Huge, 5); }, "count 2130706433 at byte 24");
  std::vector<uint8_t> Long = Good;
  Long.push_back(0);
  ExpectError([&] { host::DecodeState(Long, 5); }, "1 bytes too many");
}
