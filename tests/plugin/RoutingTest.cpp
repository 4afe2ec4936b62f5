// Note routing: keys, targets, multi modes, the pitch slide, and the lives of voices and records.
#include <cmath>
#include <cstring>
#include <set>

#include "PluginFixture.h"

namespace {

// Loads a key mapping into the plugin, starts notes of known pitch and level, and checks the
// output voices and host calls that follow. Events.Started gives the settings and tag of each
// output voice, and Events.Calls logs the host calls in order. The settings are reached through a
// pointer that a refresh updates in place, so a test can hold it and watch the pitch move. Tests
// clear these logs between steps, because the comparisons cover everything recorded since the last
// clear. The handle from StartVoice drives release, free and events, while output tags drive the
// way back.
host::VoiceSettings NoteAt(float Cents, float Level = 0.8f) { return {{1, Level, Cents, 3, 4}, {5, Level, Cents, 6, 7}}; }

std::array<std::vector<int16_t>, 12> Identity() {
  std::array<std::vector<int16_t>, 12> Targets;
  for (int k = 0; k < 12; ++k) Targets[k] = {static_cast<int16_t>(k)};
  return Targets;
}

}  // namespace

class RoutingTest : public PluginFixture {
 protected:
  // Key 0 of the octave gets Targets; the others keep the identity.
  void MapKey0(std::vector<int16_t> Targets, int32_t Mode = 0) {
    std::array<std::vector<int16_t>, 12> Map = Identity();
    Map[0] = std::move(Targets);
    // The five parameters are enable, base key, offset, multi mode and pitch slide, in the
    // numbering that AccessParameter uses.
    Load(Mapping(Map, {1, 0, 0, Mode, 0}));
  }
  std::vector<float> StartedShifts(float SourceCents) {
    std::vector<float> Shifts;
    // Target 4 on a 6000 cent note gives 6400 - 6000 = 400. The shifts stay in start order, which
    // the cycle tests rely on.
    for (const auto& V : Events.Started) Shifts.push_back(V.Params->FirstLevels.Pitch - SourceCents);
    return Shifts;
  }
  size_t CountOf(const std::string& What) const {
    size_t n = 0;
    for (const HostCall& C : Events.Calls) n += C.What == What;
    return n;
  }
  // A refresh reads the note through this pointer again, so it has to outlive the voice. 6000
  // cents is semitone 60, and 60 mod 12 = 0 puts it on the key that MapKey0 changes.
  host::VoiceSettings Source = NoteAt(6000);
};

TEST_F(RoutingTest, EnableOffPassesTheNoteThroughUnchanged) {
  MapKey0({4, 7, -12});
  Plugin->AccessParameter(0, 0, 0x01);
  ASSERT_NE(Plugin->StartVoice(&Source, 1), -1);
  ASSERT_EQ(Events.Started.size(), 1u);
  EXPECT_EQ(std::memcmp(Events.Started[0].Params, &Source, sizeof Source), 0);
}

TEST_F(RoutingTest, AMutedKeyStartsNothingAndCallsNoHost) {
  MapKey0({});
  Events.Calls.clear();
  EXPECT_EQ(Plugin->StartVoice(&Source, 1), -1);
  EXPECT_TRUE(Events.Calls.empty());
}

TEST_F(RoutingTest, RefusedOutputVoicesGiveNoHandleAndNoVoiceDone) {
  MapKey0({0, 4});
  Events.RefuseVoices = true;
  EXPECT_EQ(Plugin->StartVoice(&Source, 1), -1);
  // The second target is tried although the first was refused, and the returned -1 is what tells
  // the caller that nothing sounds.
  EXPECT_EQ(CountOf("StartOutVoice"), 2u);
  EXPECT_EQ(CountOf("VoiceDone"), 0u);
}

// Key k maps to target 2k, so the shift in semitones names the key the note was found on.
TEST_F(RoutingTest, TheKeyInTheOctaveFollowsPitchBaseKeyAndOffset) {
  struct Case {
    float Cents;
    int32_t BaseKey;
    int32_t Offset;
    float Shift;
  };
  // The key is the semitone minus BaseKey, wrapped into 0 to 11, and the shift is 2k - k = k
  // semitones plus Offset. 6000 cents with base 2 gives (0 - 2) mod 12 = 10, so 1000; 0 cents with
  // base 5 gives 7, so 700. 50 and 150 cents belong to keys 0 and 1, as a half semitone does not
  // round up.
  const Case Cases[] = {
      {6000, 0, 0, 0},     {6200, 2, 0, 0},     {6000, 2, 0, 1000},  {50, 0, 0, 0},
      {150, 0, 0, 100},    {6100, 0, 3, 400},   {6000, 0, -12, -1200}, {0, 5, 0, 700},
  };
  std::array<std::vector<int16_t>, 12> Map;
  for (int k = 0; k < 12; ++k) Map[k] = {static_cast<int16_t>(2 * k)};
  for (const Case& C : Cases) {
    Load(Mapping(Map, {1, C.BaseKey, C.Offset, 0, 0}));
    Events.Started.clear();
    host::VoiceSettings Note = NoteAt(C.Cents);
    ASSERT_NE(Plugin->StartVoice(&Note, 1), -1);
    ASSERT_EQ(Events.Started.size(), 1u);
    EXPECT_FLOAT_EQ(Events.Started[0].Params->FirstLevels.Pitch - C.Cents, C.Shift)
        << C.Cents << " cents, base " << C.BaseKey << ", offset " << C.Offset;
  }
}

TEST_F(RoutingTest, AllModesSoundEveryTargetAndCompensateGain) {
  MapKey0({4, 7});
  Plugin->StartVoice(&Source, 1);
  EXPECT_EQ(StartedShifts(6000), (std::vector<float>{400, 700}));
  for (const auto& V : Events.Started) EXPECT_FLOAT_EQ(V.Params->FirstLevels.Level, 0.8f);

  MapKey0({4, 7}, 1);
  Events.Started.clear();
  Plugin->StartVoice(&Source, 2);
  ASSERT_EQ(Events.Started.size(), 2u);
  for (const auto& V : Events.Started) {
    // Mode 1 scales the level by 1 / sqrt(number of targets), here 0.8 * 0.7071 = 0.5657, in both
    // level sets. The other values must pass through untouched.
    EXPECT_FLOAT_EQ(V.Params->FirstLevels.Level, 0.8f * 0.70710677f);
    EXPECT_FLOAT_EQ(V.Params->SecondLevels.Level, 0.8f * 0.70710677f);
    EXPECT_EQ(V.Params->FirstLevels.Value0, 1);
    EXPECT_EQ(V.Params->SecondLevels.Value4, 7);
  }
}

TEST_F(RoutingTest, OctaveBelowAndOffsetAddUp) {
  MapKey0({-12});
  // Set after the mapping is loaded, since loading stores an offset of 0. Target -12 and offset
  // -12 then add up to -24 semitones, or -2400 cents.
  Plugin->AccessParameter(2, -12, 0x01);
  Plugin->StartVoice(&Source, 1);
  EXPECT_EQ(StartedShifts(6000), (std::vector<float>{-2400}));
}

TEST_F(RoutingTest, CycleModesWalkTheTargetsAndResetOnMessage2) {
  struct Case {
    int32_t Mode;
    std::vector<float> Shifts;
  };
  for (const Case& C : {Case{3, {100, 200, 300, 100, 200}}, Case{4, {300, 200, 100, 300, 200}}}) {
    MapKey0({1, 2, 3}, C.Mode);
    // Loading keeps the cycle position, so without this reset the mode 4 round would begin where
    // the five notes of mode 3 stopped.
    Plugin->HandleMessage(2, 0, 0);
    Events.Started.clear();
    for (int i = 0; i < 5; ++i) Plugin->StartVoice(&Source, i);
    EXPECT_EQ(StartedShifts(6000), C.Shifts) << "mode " << C.Mode;
  }
}

TEST_F(RoutingTest, CycleUpAfterTheListShrankStartsAgainAtTheFirst) {
  MapKey0({1, 2, 3}, 3);
  Plugin->StartVoice(&Source, 1);
  Plugin->StartVoice(&Source, 2);  // the cycle position is now 2
  MapKey0({5, 6}, 3);              // loading keeps cycle positions
  Events.Started.clear();
  // Position 2 lies past the end of the two-target list, so the cycle wraps to target 5 and the
  // shift is 500.
  Plugin->StartVoice(&Source, 3);
  EXPECT_EQ(StartedShifts(6000), (std::vector<float>{500}));
}

TEST_F(RoutingTest, RandomModeSoundsOneTargetAndReachesEach) {
  MapKey0({1, 2, 3}, 2);
  std::set<float> Seen;
  // With even draws, the chance of missing one of three targets in 300 notes is far too small to
  // make the test unsteady.
  for (int i = 0; i < 300; ++i) {
    Events.Started.clear();
    ASSERT_NE(Plugin->StartVoice(&Source, i), -1);
    ASSERT_EQ(Events.Started.size(), 1u);
    Seen.insert(StartedShifts(6000)[0]);
  }
  EXPECT_EQ(Seen, (std::set<float>{100, 200, 300}));
}

TEST_F(RoutingTest, PitchSlideReachesTheTargetOverRefreshes) {
  MapKey0({12});
  Plugin->AccessParameter(4, 48, 0x01);  // one beat at the initial resolution: 24 refreshes
  Plugin->StartVoice(&Source, 1);
  const host::VoiceSettings* Out = Events.Started.at(0).Params;
  // Each refresh leaves this fraction of the remaining distance, about 0.8254, so 24 of them leave
  // 0.01. The first refresh moves the pitch by about 1200 * 0.1746 = 209.5 cents.
  const double Factor = std::exp(std::log(0.01) / 24);
  EXPECT_FLOAT_EQ(Out->FirstLevels.Pitch, 7200);
  EXPECT_FLOAT_EQ(Out->SecondLevels.Pitch, 6000);
  for (int m = 1; m <= 24; ++m) {
    Plugin->RefreshVoices();
    EXPECT_NEAR(Out->SecondLevels.Pitch, 6000 + 1200 * (1 - std::pow(Factor, m)), 0.01) << "refresh " << m;
    EXPECT_FLOAT_EQ(Out->FirstLevels.Pitch, 7200);
  }
  EXPECT_NEAR(Out->SecondLevels.Pitch, 7200 - 12, 0.01) << "one percent is still missing after one beat";
}

TEST_F(RoutingTest, RefreshFollowsTheSourceSettings) {
  MapKey0({4});
  Plugin->StartVoice(&Source, 1);
  Source.FirstLevels.Level = 0.25f;
  Source.FirstLevels.Pitch = 6050;
  Plugin->RefreshVoices();
  const host::VoiceSettings* Out = Events.Started.at(0).Params;
  EXPECT_FLOAT_EQ(Out->FirstLevels.Level, 0.25f);
  EXPECT_FLOAT_EQ(Out->FirstLevels.Pitch, 6450);
}

TEST_F(RoutingTest, ReleaseIsForwardedAndTheLastEndedVoiceReportsDone) {
  MapKey0({0, 4, 7});
  const intptr_t Handle = Plugin->StartVoice(&Source, 42);
  Events.Calls.clear();
  Plugin->ReleaseVoice(Handle);
  // Output voices are released from the last started to the first. Comparing the whole log also
  // rules out a VoiceDone at this point.
  EXPECT_EQ(Events.Calls, (std::vector<HostCall>{{"ReleaseOutVoice", 2}, {"ReleaseOutVoice", 1}, {"ReleaseOutVoice", 0}}));
  Events.Calls.clear();
  // Two voices end without a report, and the third sends the one VoiceDone, carrying the tag 42
  // that StartVoice was given.
  for (const auto& V : Events.Started) Plugin->OutVoiceEnded(V.OutTag);
  EXPECT_EQ(Events.Calls, (std::vector<HostCall>{{"VoiceDone", 42}}));
}

TEST_F(RoutingTest, ReleaseAfterAllVoicesEndedSendsDoneItself) {
  MapKey0({0});
  const intptr_t Handle = Plugin->StartVoice(&Source, 9);
  Plugin->OutVoiceEnded(Events.Started.at(0).OutTag);
  Events.Calls.clear();
  Plugin->ReleaseVoice(Handle);
  EXPECT_EQ(Events.Calls, (std::vector<HostCall>{{"VoiceDone", 9}}));
  EXPECT_EQ(Plugin->StartVoice(&Source, 10), Handle) << "the parked record is handed out again";
}

TEST_F(RoutingTest, FreeVoiceEndsEveryOutputVoiceWithoutDoneAndRecyclesRecords) {
  MapKey0({0, 4});
  const intptr_t Handle = Plugin->StartVoice(&Source, 5);
  const intptr_t FirstTag = Events.Started.at(0).OutTag;
  Events.Calls.clear();
  Plugin->FreeVoice(Handle);
  EXPECT_EQ(Events.Calls, (std::vector<HostCall>{{"EndOutVoice", 1}, {"EndOutVoice", 0}}));
  Events.Started.clear();
  EXPECT_EQ(Plugin->StartVoice(&Source, 6), Handle);
  // Collected in a set because the reused records may come back in another order than they were
  // first handed out.
  std::set<intptr_t> Tags = {Events.Started.at(0).OutTag, Events.Started.at(1).OutTag};
  EXPECT_TRUE(Tags.count(FirstTag)) << "output voice records are reused";
}

TEST_F(RoutingTest, EventsTravelBetweenSourceAndOutputVoices) {
  MapKey0({0, 4, 7});
  const intptr_t Handle = Plugin->StartVoice(&Source, 3);
  Events.Calls.clear();
  EXPECT_EQ(Plugin->VoiceEvent(Handle, 11, 22, 0), 1000) << "the answer for the first output voice";
  EXPECT_EQ(CountOf("OutVoiceMessage"), 3u);
  EXPECT_EQ(Plugin->OutVoiceEvent(Events.Started.at(1).OutTag, 5, 6, 0), 77);
  EXPECT_EQ(Events.Calls.back(), (HostCall{"SourceVoiceEvent", 3, 5, 6}));
}
