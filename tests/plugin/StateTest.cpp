// The persisted state: its exact bytes, round trips, and streams that are old, short or damaged.
#include "PluginFixture.h"

namespace {

// Checks the plugin's saved state byte by byte, then loads whole, old, cut and failing streams and
// compares what is saved afterwards. The stream holds a version word, five parameter words and,
// for each of twelve keys, a count word followed by that many 16-bit targets, all with the low
// byte first. Expected states are built with Mapping and turned into bytes by EncodeState, while
// Bytes writes words by hand where the exact layout or an invalid value matters. Saving is the
// main probe, so a test first sets something that differs from the default if a silent reset must
// show.
std::vector<uint8_t> Bytes(std::initializer_list<int32_t> Words) {
  std::vector<uint8_t> Out;
  for (int32_t W : Words)
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(W) >> (8 * i)));
  return Out;
}

std::array<std::vector<int16_t>, 12> Identity() {
  std::array<std::vector<int16_t>, 12> Targets;
  for (int k = 0; k < 12; ++k) Targets[k] = {static_cast<int16_t>(k)};
  return Targets;
}

// A stream that fails every read.
class BrokenStream final : public sys::IStream {
 public:
  sys::HRESULT STDCALL QueryInterface(const sys::GUID*, void**) override { return sys::E_NOINTERFACE; }
  // The reference count is a constant because the stream lives on the test's stack and must not
  // free itself.
  sys::ULONG STDCALL AddRef() override { return 1; }
  sys::ULONG STDCALL Release() override { return 1; }
  sys::HRESULT STDCALL Read(void*, sys::ULONG, sys::ULONG* Done) override {
    // The count pointer may be null; when given, it says that no byte arrived, in agreement with
    // the error code.
    if (Done) *Done = 0;
    return sys::STG_E_READFAULT;
  }
  sys::HRESULT STDCALL Write(const void*, sys::ULONG, sys::ULONG*) override { return sys::STG_E_WRITEFAULT; }
};

}  // namespace

using StateTest = PluginFixture;

TEST_F(StateTest, FreshStateIsTheDefault96Bytes) {
  // Version 2, then enable on and the other four parameters at 0.
  std::vector<uint8_t> Expected = Bytes({2, 1, 0, 0, 0, 0});
  for (int32_t k = 0; k < 12; ++k) {
    const std::vector<uint8_t> Key = Bytes({1});
    Expected.insert(Expected.end(), Key.begin(), Key.end());
    Expected.push_back(static_cast<uint8_t>(k));
    Expected.push_back(0);
  }
  EXPECT_EQ(Save(), Expected);
  // The header takes 6 * 4 = 24 bytes, and each key 4 for its count and 2 for its single target:
  // 24 + 12 * 6 = 96.
  EXPECT_EQ(Expected.size(), 96u);
}

TEST_F(StateTest, EveryTargetAndParameterRoundTrips) {
  std::array<std::vector<int16_t>, 12> Targets = Identity();
  Targets[0].clear();
  // Key 0 takes 36 targets, key 5 none, and key 7 an unsorted list, so a reader or writer that
  // sorts or drops empty keys fails.
  for (int16_t t = -12; t <= 23; ++t) Targets[0].push_back(t);
  Targets[5].clear();
  Targets[7] = {23, -12, 7};
  const host::PluginState State = Mapping(Targets, {0, 11, -12, 4, 192});
  Load(State);
  EXPECT_EQ(Save(), host::EncodeState(State));
  Load(State);
  EXPECT_EQ(Save(), host::EncodeState(State)) << "loading twice must not append";
}

TEST_F(StateTest, StoredTargetsAreSignExtendedFrom16Bits) {
  std::array<std::vector<int16_t>, 12> Targets = Identity();
  // 40000 does not fit in 16 signed bits and becomes 40000 - 65536 = -25536. The voice's pitch
  // shows whether the sign survived the load.
  Targets[0] = {static_cast<int16_t>(40000)};
  Load(Mapping(Targets));
  host::VoiceSettings Note = {{0, 1, 6000, 0, 0}, {0, 1, 6000, 0, 0}};
  ASSERT_NE(Plugin->StartVoice(&Note, 1), -1);
  EXPECT_FLOAT_EQ(Events.Started.at(0).Params->FirstLevels.Pitch, 6000.0f + (-25536) * 100.0f);
}

TEST_F(StateTest, OlderVersionsChangeNothingAndReadOnlyTheVersion) {
  Plugin->AccessParameter(2, 3, 0x01);
  const std::vector<uint8_t> Before = Save();
  for (int32_t Version : {1, 0, -5}) {
    std::vector<uint8_t> Stream = Bytes({Version, 0, 5, 5, 3, 3, 0, 0});
    host::MemoryStream In(Stream);
    Plugin->ExchangeState(&In, false);
    // Reading stops after the 4 version bytes, so the words behind them, which differ from the
    // current state, have no effect.
    EXPECT_EQ(In.Position(), 4u) << "version " << Version;
    EXPECT_EQ(Save(), Before) << "version " << Version;
  }
}

// A damaged stream keeps every value it did not deliver completely.
TEST_F(StateTest, DamagedStreamsKeepWhatTheyDidNotDeliver) {
  std::array<std::vector<int16_t>, 12> Old = Identity();
  Old[3] = {1, 2, 3};
  // All five parameters differ from those in Good, so each one shows whether it was replaced. Key
  // 2 is the same in both mappings.
  const host::PluginState Start = Mapping(Old, {1, 4, 2, 3, 48});
  std::array<std::vector<int16_t>, 12> New = Identity();
  New[0] = {-12};
  New[1] = {9, 10};
  New[3] = {20};
  const std::vector<uint8_t> Good = host::EncodeState(Mapping(New, {0, 1, -1, 2, 96}));

  struct Case {
    const char* Name;
    size_t Keep;        // bytes of Good that the damaged stream holds
    int KeysReplaced;   // keys that end up with the new mapping
    int ParamsReplaced; // leading parameters whose 32 bits were delivered whole
  };
  // Parameter i starts at byte 4 + 4i and key 0 at byte 24. Keys 0 and 2 take 6 bytes each and key
  // 1 takes 4 + 2 * 2 = 8, so key 3 starts at byte 44. Keeping 49 bytes gives key 3 its count and
  // half of its target, and it stays as it was.
  const Case Cases[] = {
      {"empty", 0, 0, 0},           {"version only", 4, 0, 0},    {"inside parameter 0", 6, 0, 0},
      {"inside parameter 2", 14, 0, 2}, {"after parameter 3", 20, 0, 4},  {"before key 0", 24, 0, 5},
      {"inside key 0 count", 26, 0, 5}, {"after key 1", 24 + 6 + 8, 2, 5}, {"inside key 3 targets", 24 + 6 + 8 + 6 + 5, 3, 5},
  };
  const std::vector<int32_t> NewParams = {0, 1, -1, 2, 96};
  for (const Case& C : Cases) {
    // Each case starts from the full old state, so nothing carries over from the case before.
    Load(Start);
    LoadBytes(std::vector<uint8_t>(Good.begin(), Good.begin() + static_cast<long>(C.Keep)));
    host::PluginState Expected = Mapping(Start.Targets, Start.Params);
    for (int i = 0; i < C.ParamsReplaced; ++i) Expected.Params[i] = NewParams[i];
    for (int k = 0; k < C.KeysReplaced; ++k) Expected.Targets[k] = New[k];
    EXPECT_EQ(Save(), host::EncodeState(Expected)) << C.Name;
  }
}

TEST_F(StateTest, HugeOrNegativeCountsNeitherCrashNorOverread) {
  std::vector<uint8_t> Huge = Bytes({2, 1, 0, 0, 0, 0, 0x7FFFFFFF});
  Huge.insert(Huge.end(), {5, 0, 6, 0});
  LoadBytes(Huge);
  EXPECT_EQ(Save(), host::EncodeState(Mapping(Identity()))) << "an unfinished key keeps its targets";

  // A count of -3 means no targets and uses up no target bytes, so the next word, 1, is read as
  // the count of key 1. The stream ends after that key, and keys 2 to 11 stay.
  std::vector<uint8_t> Negative = Bytes({2, 1, 0, 0, 0, 0, -3, 1});
  Negative.insert(Negative.end(), {4, 0});
  LoadBytes(Negative);
  std::array<std::vector<int16_t>, 12> Expected = Identity();
  Expected[0].clear();
  Expected[1] = {4};
  EXPECT_EQ(Save(), host::EncodeState(Mapping(Expected)));
}

TEST_F(StateTest, AFailingStreamLeavesEverythingAsItWas) {
  Plugin->AccessParameter(3, 4, 0x01);
  const std::vector<uint8_t> Before = Save();
  BrokenStream Broken;
  Plugin->ExchangeState(&Broken, false);
  EXPECT_EQ(Save(), Before);
}

TEST_F(StateTest, LoadingReappliesParametersToTheEngine) {
  std::array<std::vector<int16_t>, 12> Targets = Identity();
  Targets[0] = {0, 4, 7};
  Load(Mapping(Targets, {1, 0, 0, 1, 0}));  // gain-compensated mode
  host::VoiceSettings Note = {{0, 1, 6000, 0, 0}, {0, 1, 6000, 0, 0}};
  Plugin->StartVoice(&Note, 1);
  ASSERT_EQ(Events.Started.size(), 3u);
  // Both notes have level 1, so the output level is the gain itself: 1 / sqrt(3) for three
  // targets.
  for (const auto& V : Events.Started) EXPECT_FLOAT_EQ(V.Params->FirstLevels.Level, 0.57735026f);
}
