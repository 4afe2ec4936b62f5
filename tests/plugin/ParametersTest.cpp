// Parameters: the flag word, scaling from 0..65536, side effects, names and the pitch slide's text.
#include <cmath>

#include "PluginFixture.h"

using ParametersTest = PluginFixture;

TEST_F(ParametersTest, InitialValuesComeFromTheControlsDefinitions) {
  const int32_t Expected[] = {1, 0, 0, 0, 0};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Plugin->AccessParameter(i, 99, 0x02), Expected[i]) << "parameter " << i;
}

TEST_F(ParametersTest, FlagWordScalesSetsAndGets) {
  struct Case {
    int32_t Index, Value, Flags, Returned, Stored;
  };
  // 0x20 maps 0..65536 onto the parameter's own range and 0x01 stores the result, so 0x21 does
  // both and 0x20 alone only returns the scaled value. Parameter 4 runs from 0 to 192: 16384 is a
  // quarter, hence 48. Parameter 2 runs from -12 to 12, so 32768 lands on 0. For parameter 3, 0 to
  // 4, 24576 gives 1.5 and 40960 gives 2.5, and both become 2.
  const Case Cases[] = {
      {3, 32768, 0x21, 2, 2},  {2, 32768, 0x21, 0, 0}, {2, 65536, 0x21, 12, 12}, {2, 0, 0x21, -12, -12},
      {1, 65536, 0x21, 11, 11}, {4, 16384, 0x21, 48, 48}, {2, 7, 0x01, 7, 7},     {0, 7, 0x02, 1, 1},
      {4, 65536, 0x20, 192, 0},  {2, 0, 0x20, -12, 0},
      // Scaled values halfway between two steps round to the even one.
      {3, 8192, 0x21, 0, 0},   {3, 24576, 0x21, 2, 2}, {3, 40960, 0x21, 2, 2},  {3, 57344, 0x21, 4, 4},
  };
  for (const Case& C : Cases) {
    // A fresh plugin for each case keeps an earlier store from passing for this one's: the
    // unstored 192 must leave 0, not the 48 set before it.
    Plugin = Library->Create(Host, 7);
    EXPECT_EQ(Plugin->AccessParameter(C.Index, C.Value, C.Flags), C.Returned) << C.Index << " " << C.Value;
    EXPECT_EQ(Plugin->AccessParameter(C.Index, 0, 0x02), C.Stored) << C.Index << " " << C.Value;
  }
}

TEST_F(ParametersTest, IndexesOutsideTheTableReturnTheValueAndChangeNothing) {
  const std::vector<uint8_t> Before = Save();
  EXPECT_EQ(Plugin->AccessParameter(5, 123, 0x01), 123);
  // The scaling flag has no effect here either, as there is no range to scale to: 44 comes back as
  // it went in.
  EXPECT_EQ(Plugin->AccessParameter(-1, 44, 0x21), 44);
  EXPECT_EQ(Save(), Before);
}

TEST_F(ParametersTest, OnlyTheModeChangeTakesTheHostLock) {
  const int32_t Before = Host.LockEntries;
  Plugin->AccessParameter(2, 3, 0x01);
  Plugin->AccessParameter(4, 3, 0x01);
  EXPECT_EQ(Host.LockEntries, Before);
  Plugin->AccessParameter(3, 2, 0x01);
  EXPECT_EQ(Host.LockEntries, Before + 1);
}

TEST_F(ParametersTest, PitchSlideShowsBeatsAndSteps) {
  // A beat is 48 steps and the remainder has two digits: 100 is 2 * 48 + 4, shown as 2:04.
  const std::pair<int32_t, const char*> Cases[] = {{0, "0:00"}, {47, "0:47"}, {48, "1:00"}, {100, "2:04"}, {192, "4:00"}};
  for (const auto& [Steps, Text] : Cases) {
    Events.Hints.clear();
    Plugin->AccessParameter(4, Steps, 0x05);
    EXPECT_EQ(Events.Hints, (std::vector<std::string>{Text}));
  }
  Events.Hints.clear();
  Plugin->AccessParameter(2, -3, 0x05);
  EXPECT_TRUE(Events.Hints.empty()) << "only the pitch slide has a value text";
}

TEST_F(ParametersTest, RefreshTimingMessageRescalesTheSlide) {
  int32_t Timing[4] = {48, 0, 192, 0};
  Plugin->AccessParameter(4, 48, 0x01);
  Plugin->HandleMessage(14, 0, reinterpret_cast<intptr_t>(Timing));
  host::VoiceSettings Note = {{0, 1, 6000, 0, 0}, {0, 1, 6000, 0, 0}};
  // Each key is sent twelve semitones up, so the slide has 1200 cents to cover from pitch 6000.
  std::array<std::vector<int16_t>, 12> Map;
  for (int k = 0; k < 12; ++k) Map[k] = {static_cast<int16_t>(k + 12)};
  Load(Mapping(Map, {1, 0, 0, 0, 48}));
  Plugin->StartVoice(&Note, 1);
  Plugin->RefreshVoices();
  // The distance left shrinks by this factor at each refresh and is down to one hundredth after 48
  // of them. The factor is about 0.9085, so the single refresh above brings the pitch to about
  // 6109.78.
  const double Factor = std::exp(std::log(0.01) / 48);
  EXPECT_NEAR(Events.Started.at(0).Params->SecondLevels.Pitch, 6000 + 1200 * (1 - Factor), 0.01);
}

TEST_F(ParametersTest, NamesAreTheControlsLongHints) {
  const char* Names[] = {"^b^aEnable", "^b^aBase key", "^b^aOffset (transpose)", "^b^aHow multiple notes are played",
                         "^b^aPitch sliding time (steps)"};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Plugin->QueryName(0, i), Names[i]);
  // Index 3 has a name in section 0, so the empty answer comes from the section and not from the
  // index.
  EXPECT_EQ(Plugin->QueryName(1, 3), "") << "other sections write nothing";
}
