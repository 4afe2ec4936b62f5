// The host program end to end: rendering the shipped examples, making states, and refusing bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

#include "MidiFile.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int Status;
  std::string Output;
};

Result RunHost(const std::string& Arguments) {
  const std::string Command = std::string("'") + TROVANELLA_HOST + "' " + Arguments + " 2>&1";
  FILE* Pipe = popen(Command.c_str(), "r");
  std::string Output;
  char Buffer[512];
  while (size_t n = fread(Buffer, 1, sizeof Buffer, Pipe)) Output.append(Buffer, n);
  const int Status = pclose(Pipe);
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Output};
}

std::string Example(const std::string& Name) { return std::string(TROVANELLA_EXAMPLES) + "/" + Name; }

// Note-ons by tick and channel: the keys that start there.
std::multimap<uint32_t, int> NoteOns(const host::MidiFile& File, std::set<int>* Channels = nullptr) {
  std::multimap<uint32_t, int> Notes;
  for (const host::MidiTrack& T : File.Tracks)
    for (const host::MidiEvent& E : T.Events)
      if (E.IsNoteOn()) {
        Notes.emplace(E.Tick, E.Data1);
        if (Channels) Channels->insert(E.Channel());
      }
  return Notes;
}

}  // namespace

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() /
             ("render-" + std::to_string(getpid()) + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::string In(const std::string& Name) const { return (Folder / Name).string(); }
  fs::path Folder;
};

TEST_F(RenderTest, TriadsExampleTurnsEveryNoteIntoItsMajorTriad) {
  const Result R = RunHost("render '" + Example("melody.mid") + "' -o '" + In("out.mid") + "' --state '" +
                       Example("triads.state") + "'");
  ASSERT_EQ(R.Status, 0) << R.Output;
  const auto Source = NoteOns(host::ReadMidiFile(Example("melody.mid")));
  std::multimap<uint32_t, int> Expected;
  for (const auto& [Tick, Key] : Source)
    for (int Step : {0, 4, 7}) Expected.emplace(Tick, Key + Step);
  auto Sorted = [](const std::multimap<uint32_t, int>& M) { return std::multiset<std::pair<uint32_t, int>>(M.begin(), M.end()); };
  EXPECT_EQ(Sorted(NoteOns(host::ReadMidiFile(In("out.mid")))), Sorted(Expected));
  EXPECT_NE(R.Output.find("rendered 10 notes into 30 notes"), std::string::npos) << R.Output;
}

TEST_F(RenderTest, CycleUpPlaysOneTargetPerNoteInTurn) {
  const Result R = RunHost("render '" + Example("melody.mid") + "' -o '" + In("out.mid") + "' --state '" +
                       Example("cycle-up.state") + "'");
  ASSERT_EQ(R.Status, 0) << R.Output;
  const auto Out = NoteOns(host::ReadMidiFile(In("out.mid")));
  ASSERT_EQ(Out.size(), 10u);
  // The melody's C (key 0) comes first and again as the last note of the scale: targets 0, then 4.
  EXPECT_EQ(Out.begin()->second, 60);
  EXPECT_EQ(Out.find(7 * 480)->second, 72 + 4);
}

TEST_F(RenderTest, OctaveDownSlideBendsOnAChannelOfItsOwn) {
  const Result R = RunHost("render '" + Example("melody.mid") + "' -o '" + In("out.mid") + "' --state '" +
                       Example("octave-down-slide.state") + "'");
  ASSERT_EQ(R.Status, 0) << R.Output;
  const host::MidiFile Out = host::ReadMidiFile(In("out.mid"));
  std::set<int> Channels;
  const auto Notes = NoteOns(Out, &Channels);
  ASSERT_EQ(Notes.size(), 10u);
  EXPECT_EQ(Notes.begin()->second, 48);
  EXPECT_FALSE(Channels.count(0)) << "sliding voices leave the source channel";
  // The first voice: its bends from note-on to note-off, one per refresh (every 20 ticks).
  const int Channel = *Channels.begin();
  std::vector<int> Bends;
  bool RangeSet = false, Sounding = false;
  for (const host::MidiEvent& E : Out.Tracks[1].Events) {
    if (E.Status == (0xB0 | Channel) && E.Data1 == 6 && E.Data2 == 48 && E.Tick == 0) RangeSet = true;
    if (E.Status == (0x90 | Channel)) Sounding = true;
    if (E.Status == (0x80 | Channel)) break;
    if (E.Status == (0xE0 | Channel) && (Sounding || Bends.empty())) Bends.push_back(E.Data1 | E.Data2 << 7);
  }
  EXPECT_TRUE(RangeSet) << "the bend range is set to 48 semitones first";
  ASSERT_EQ(Bends.size(), 23u) << "the start and 22 refreshes before the note ends at tick 440";
  EXPECT_EQ(Bends[0], 8192 + 2048) << "the voice starts at the source pitch, an octave above its key";
  for (size_t m = 1; m < Bends.size(); ++m) {
    const double Missing = 1200 * std::pow(0.01, m / 24.0);
    EXPECT_NEAR(Bends[m], 8192 + Missing / (4800.0 / 8192), 1.0) << "refresh " << m;
  }
}

TEST_F(RenderTest, SetOverridesTheStateByNameOrIndex) {
  const Result R = RunHost("render '" + Example("melody.mid") + "' -o '" + In("out.mid") + "' --state '" +
                       Example("triads.state") + "' --set Enable=0 --set 2=-12");
  ASSERT_EQ(R.Status, 0) << R.Output;
  EXPECT_EQ(NoteOns(host::ReadMidiFile(In("out.mid"))).size(), 10u) << "disabled: notes pass unchanged";
}

TEST_F(RenderTest, ShippedStatesAreWhatTheirDescriptionsMake) {
  for (const char* Name : {"triads", "cycle-up", "octave-down-slide"}) {
    const Result R = RunHost("state make '" + Example(std::string(Name) + ".txt") + "' -o '" + In("made.state") + "'");
    ASSERT_EQ(R.Status, 0) << R.Output;
    std::ifstream A(In("made.state"), std::ios::binary), B(Example(std::string(Name) + ".state"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(A), {}), std::string(std::istreambuf_iterator<char>(B), {}))
        << Name;
    const Result Shown = RunHost("state show '" + In("made.state") + "'");
    EXPECT_EQ(Shown.Status, 0);
    EXPECT_NE(Shown.Output.find("key 0 = "), std::string::npos) << Shown.Output;
  }
}

TEST_F(RenderTest, BadInputIsRefusedWithStatus2AndWritesNothing) {
  std::ofstream(In("truncated.mid"), std::ios::binary) << std::string("MThd\0\0\0\6\0\1\0\1\1\xe0MTrk\0\0\0\x20\0\x90", 24);
  std::ofstream(In("keep.mid")) << "precious";
  std::ofstream(In("bad.state"), std::ios::binary) << std::string("\2\0\0\0\1", 5);
  const std::pair<std::string, std::string> Cases[] = {
      {"render '" + In("truncated.mid") + "' -o '" + In("keep.mid") + "'", "at byte"},
      {"render '" + Example("melody.mid") + "' -o '" + In("keep.mid") + "' --set Volume=3", "choose one of: 0 \"Enable\""},
      {"render '" + Example("melody.mid") + "' -o '" + In("keep.mid") + "' --set 2=13", "from -12 to 12"},
      {"render '" + Example("melody.mid") + "' -o '" + In("keep.mid") + "' --state '" + In("bad.state") + "'",
       "ends inside"},
      {"render '" + In("missing.mid") + "' -o '" + In("keep.mid") + "'", "cannot open"},
      {"render", "usage"},
  };
  for (const auto& [Arguments, Part] : Cases) {
    const Result R = RunHost(Arguments);
    EXPECT_EQ(R.Status, 2) << Arguments << "\n" << R.Output;
    EXPECT_NE(R.Output.find(Part), std::string::npos) << Arguments << "\n" << R.Output;
    std::ifstream Kept(In("keep.mid"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Kept), {}), "precious");
  }
}
