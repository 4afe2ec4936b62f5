// The host program end to end: rendering the shipped examples, making states, and refusing bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "HostProcess.h"
#include "MidiFile.h"
#include "MidiFixtures.h"
#include "Modules.h"
#include "Unicode.h"

namespace fs = std::filesystem;

namespace {

using host::MidiEvent;
using host::MidiFile;
using namespace host::fixture;

// Note-ons by tick and channel: the keys that start there.
std::multimap<uint32_t, int> NoteOns(const host::MidiFile& File, std::set<int>* Channels = nullptr) {
  // A multimap keeps notes that start on the same tick, so size() counts every note-on, chords
  // included.
  std::multimap<uint32_t, int> Notes;
  for (const host::MidiTrack& T : File.Tracks)
    for (const host::MidiEvent& E : T.Events)
      if (E.IsNoteOn()) {
        Notes.emplace(E.Tick, E.Data1);
        // The set is only added to, never cleared; callers pass an empty one.
        if (Channels) Channels->insert(E.Channel());
      }
  return Notes;
}

// A file of the given format at 96 ticks a beat, one track per list of events.
MidiFile Song(std::vector<std::vector<MidiEvent>> Tracks, uint16_t Format = 1) {
  MidiFile F;
  F.Format = Format;
  F.Division = 96;
  // The events go in as given: nothing is sorted here and no end-of-track is added.
  for (auto& Events : Tracks) F.Tracks.push_back({std::move(Events)});
  return F;
}

// A track that claims the given channels with a program change each, so that slides cannot use them.
std::vector<MidiEvent> Claim(std::initializer_list<int> Channels) {
  std::vector<MidiEvent> Events;
  // The status byte joins the message kind and the channel: channel 14 gives 0xCE.
  for (int c : Channels) Events.push_back(Event(0, static_cast<uint8_t>(0xC0 | c), 0));
  return Events;
}

// The channel messages of one channel, all tracks merged in time order.
std::vector<MidiEvent> OnChannel(const MidiFile& File, int Channel) {
  std::vector<MidiEvent> Events;
  // System and meta statuses, 0xF0 and up, have no channel in their low four bits, so they are
  // dropped before the channel is compared.
  for (const host::MidiTrack& T : File.Tracks)
    for (const MidiEvent& E : T.Events)
      if (E.Status >= 0x80 && E.Status < 0xF0 && E.Channel() == Channel) Events.push_back(E);
  // The sort must be stable: SetupAt lets the last value win and reads the bank at the program
  // change, so events of one tick have to keep their written order.
  std::stable_sort(Events.begin(), Events.end(), [](auto& A, auto& B) { return A.Tick < B.Tick; });
  return Events;
}

int Kind(const MidiEvent& E) { return E.Status & 0xF0; }
// The low seven bits come first, and the shift binds tighter than the OR: data bytes 0 and 64 give
// 8192, the centre.
int BendOf(const MidiEvent& E) { return E.Data1 | E.Data2 << 7; }

// The channels that notes start on, in time order.
std::vector<int> NoteChannels(const MidiFile& File) {
  std::vector<std::pair<uint32_t, int>> Starts;
  for (const host::MidiTrack& T : File.Tracks)
    for (const MidiEvent& E : T.Events)
      if (E.IsNoteOn()) Starts.emplace_back(E.Tick, E.Channel());
  // Only ticks are compared, so notes that start together stay in track order and are not sorted
  // by channel.
  std::stable_sort(Starts.begin(), Starts.end(), [](auto& A, auto& B) { return A.first < B.first; });
  std::vector<int> Channels;
  for (const auto& S : Starts) Channels.push_back(S.second);
  return Channels;
}

// What a channel sounds like at a tick besides its notes and bend: the bank in force at its program, the
// program, the controllers that were set (the bend range's parameter numbers and data entry aside) and pressure.
struct Setup {
  // -1 stands for "not set yet". No 7-bit value equals it, so a channel without a program differs
  // from one set to program 0.
  int Bank = -1, Program = -1, Pressure = -1;
  std::map<int, int> Controllers;
  // The comparison covers the map too: a controller set on one side only is a difference, even if
  // its value is 0.
  bool operator==(const Setup&) const = default;
};

// GoogleTest prints a Setup through this operator when an expectation fails.
std::ostream& operator<<(std::ostream& Out, const Setup& S) {
  Out << "bank " << S.Bank << " program " << S.Program << " pressure " << S.Pressure << " controllers";
  for (auto [Number, Value] : S.Controllers) Out << " " << Number << "=" << Value;
  return Out;
}

// Replays the events up to and including Tick and returns the state they leave. Events must be in
// tick order, as OnChannel returns them, because the loop stops at the first later event.
Setup SetupAt(const std::vector<MidiEvent>& Events, uint32_t Tick) {
  Setup S;
  for (const MidiEvent& E : Events) {
    if (E.Tick > Tick) break;
    // A slide channel receives a bend range that its source never had, so those controllers would
    // make equal setups differ. Bank select, 0 and 32, passes the filter and is compared both as a
    // controller and through Bank.
    if (Kind(E) == 0xB0 && E.Data1 != 6 && E.Data1 != 38 && (E.Data1 < 96 || E.Data1 > 101))
      S.Controllers[E.Data1] = E.Data2;
    if (Kind(E) == 0xC0) {
      S.Program = E.Data1;
      // A bank select takes effect with the next program change, so Bank is computed here and not
      // when the controllers arrive: 0=1 and 32=2 give 1 << 7 | 2 = 130. The contains check reads
      // an unset controller as 0 without operator[] adding an entry, which would spoil the
      // comparison.
      const auto Value = [&](int Number) { return S.Controllers.contains(Number) ? S.Controllers[Number] : 0; };
      S.Bank = Value(0) << 7 | Value(32);
    }
    if (Kind(E) == 0xD0) S.Pressure = E.Data1;
  }
  return S;
}

// The whole content of a file, as bytes.
std::string Bytes(const std::string& Path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), {}};
}

}  // namespace

// Gives each test a folder of its own and the steps of a round trip: a song is serialized to
// in.mid, the host program runs on it from a command line, and Output parses the out.mid it wrote.
// Tests assert the status before they call Output, since a failed run may leave no file to parse.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart, the test's name the
    // tests within one program.
    Folder = fs::temp_directory_path() /
             ("render-" + std::to_string(getpid()) + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  std::string In(const std::string& Name) const { return (Folder / Name).string(); }
  // Renders File through the octave-down slide with the extra options into out.mid.
  Result RenderSliding(const MidiFile& File, const std::string& Options = "") const {
    // Each call replaces in.mid, and a successful one out.mid, so a test that renders in a loop
    // must read Output before the next round. The paths are quoted because the temporary folder's
    // name may hold spaces.
    host::WriteFileAtomically(In("in.mid"), host::SerializeMidi(File));
    return RunHost("render \"" + In("in.mid") + "\" -o \"" + In("out.mid") + "\" --state \"" +
                   Example("octave-down-slide.state") + "\" " + Options);
  }
  MidiFile Output() const { return host::ReadMidiFile(In("out.mid")); }
  fs::path Folder;
};

TEST_F(RenderTest, TriadsExampleTurnsEveryNoteIntoItsMajorTriad) {
  const Result R = RunHost("render \"" + Example("melody.mid") + "\" -o \"" + In("out.mid") + "\" --state \"" +
                       Example("triads.state") + "\"");
  ASSERT_EQ(R.Status, 0) << R.Output;
  const auto Source = NoteOns(host::ReadMidiFile(Example("melody.mid")));
  std::multimap<uint32_t, int> Expected;
  // A source key of 60 is expected as 60, 64 and 67, all on the source's tick.
  for (const auto& [Tick, Key] : Source)
    for (int Step : {0, 4, 7}) Expected.emplace(Tick, Key + Step);
  // Equal keys of a multimap keep their insertion order. Sorting whole pairs removes it, so the
  // order in which a triad's voices are written does not matter.
  auto Sorted = [](const std::multimap<uint32_t, int>& M) {
    return std::multiset<std::pair<uint32_t, int>>(M.begin(), M.end());
  };
  EXPECT_EQ(Sorted(NoteOns(host::ReadMidiFile(In("out.mid")))), Sorted(Expected));
  EXPECT_NE(R.Output.find("rendered 10 notes into 30 notes"), std::string::npos) << R.Output;
}

TEST_F(RenderTest, CycleUpPlaysOneTargetPerNoteInTurn) {
  const Result R = RunHost("render \"" + Example("melody.mid") + "\" -o \"" + In("out.mid") + "\" --state \"" +
                       Example("cycle-up.state") + "\"");
  ASSERT_EQ(R.Status, 0) << R.Output;
  const auto Out = NoteOns(host::ReadMidiFile(In("out.mid")));
  ASSERT_EQ(Out.size(), 10u);
  // The melody's C (key 0) comes first and again as the last note of the scale: targets 0, then 4.
  EXPECT_EQ(Out.begin()->second, 60);
  // The melody has a note every 480 ticks, so its eighth starts at 3360. It is C again, an octave
  // up at 72, and the second use of that key takes target 4: 76.
  EXPECT_EQ(Out.find(7 * 480)->second, 72 + 4);
}

TEST_F(RenderTest, OctaveDownSlideBendsOnAChannelOfItsOwn) {
  const Result R = RunHost("render \"" + Example("melody.mid") + "\" -o \"" + In("out.mid") + "\" --state \"" +
                       Example("octave-down-slide.state") + "\"");
  ASSERT_EQ(R.Status, 0) << R.Output;
  const host::MidiFile Out = host::ReadMidiFile(In("out.mid"));
  std::set<int> Channels;
  const auto Notes = NoteOns(Out, &Channels);
  ASSERT_EQ(Notes.size(), 10u);
  // The source key is 60; the voice is written an octave lower and reaches the source pitch by its
  // bend.
  EXPECT_EQ(Notes.begin()->second, 48);
  EXPECT_FALSE(Channels.count(0)) << "sliding voices leave the source channel";
  // The first voice: its bends from note-on to note-off, one per refresh (every 20 ticks).
  const int Channel = *Channels.begin();
  std::vector<int> Bends;
  bool RangeSet = false, Sounding = false;
  // Bends.empty() lets in the one bend sent before the note-on; later ones count only once the
  // note sounds, and the first note-off ends the loop. Bends[m] is therefore the value at refresh
  // m.
  for (const host::MidiEvent& E : Out.Tracks[1].Events) {
    if (E.Status == (0xB0 | Channel) && E.Data1 == 6 && E.Data2 == 48 && E.Tick == 0) RangeSet = true;
    if (E.Status == (0x90 | Channel)) Sounding = true;
    if (E.Status == (0x80 | Channel)) break;
    if (E.Status == (0xE0 | Channel) && (Sounding || Bends.empty())) Bends.push_back(E.Data1 | E.Data2 << 7);
  }
  EXPECT_TRUE(RangeSet) << "the bend range is set to 48 semitones first";
  // 440 / 20 = 22 refreshes, and the starting bend makes 23.
  ASSERT_EQ(Bends.size(), 23u) << "the start and 22 refreshes before the note ends at tick 440";
  // A range of 48 semitones spreads 4800 cents over 8192 steps, so an octave is 1200 / 4800 * 8192
  // = 2048 steps above the centre.
  EXPECT_EQ(Bends[0], 8192 + 2048) << "the voice starts at the source pitch, an octave above its key";
  for (size_t m = 1; m < Bends.size(); ++m) {
    // The distance left shrinks by the same factor at each refresh, down to a hundredth after 24.
    // At m = 12 it is 1200 * 0.1 = 120 cents, or 204.8 steps, so about 8396.8 is expected; the
    // tolerance of 1.0 accepts either way of rounding.
    const double Missing = 1200 * std::pow(0.01, m / 24.0);
    EXPECT_NEAR(Bends[m], 8192 + Missing / (4800.0 / 8192), 1.0) << "refresh " << m;
  }
}

TEST_F(RenderTest, SlideChannelSoundsLikeTheSourceItCarries) {
  // Only channel 15 is free: it carries source 0's note, then source 1's. Source 0 lifts its pedal after
  // its note ended, and changes again once channel 15 carries source 1.
  const std::vector<MidiEvent> First = {
      Event(0, 0xB0, 0, 1), Event(0, 0xB0, 32, 2), Event(0, 0xC0, 5), Event(0, 0xB0, 7, 90), Event(0, 0xB0, 10, 20),
      Event(0, 0xB0, 64, 127), Event(0, 0xD0, 40), Event(0, 0x90, 60, 100), Event(48, 0xB0, 7, 70),
      Event(48, 0xD0, 48), Event(96, 0x80, 60, 64), Event(120, 0xB0, 64, 0), Event(260, 0xB0, 7, 10),
      Event(260, 0xC0, 9)};
  // This note starts at 200, well after source 0's pedal is lifted at 120. The bank change at 250
  // stands before its program change, which makes the bank 3 << 7 | 1 = 385.
  const std::vector<MidiEvent> Second = {
      Event(0, 0xB1, 0, 3), Event(0, 0xB1, 32, 0), Event(0, 0xC1, 7), Event(0, 0xB1, 7, 50), Event(0, 0xB1, 10, 112),
      Event(0, 0xB1, 64, 0), Event(0, 0xD1, 16), Event(200, 0x91, 62, 100), Event(250, 0xB1, 11, 80),
      Event(250, 0xB1, 32, 1), Event(250, 0xC1, 8), Event(296, 0x81, 62, 64)};
  // The claims leave out 9, the drum channel, and 0 and 1 belong to the sources, so 15 is the only
  // channel left to slide on.
  const MidiFile File = Song({First, Second, Claim({2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14})});
  const Result R = RenderSliding(File);
  ASSERT_EQ(R.Status, 0) << R.Output;
  const MidiFile Out = Output();
  // Without this the loop below would compare the wrong channel.
  ASSERT_EQ(NoteChannels(Out), (std::vector{15, 15}));
  const std::vector<MidiEvent> Slide = OnChannel(Out, 15);
  // These are the ticks at which either source changes something or a note starts or ends. 120
  // checks that the pedal is still followed after the note-off at 96.
  for (uint32_t Tick : {0, 48, 96, 120, 200, 250, 260, 296}) {
    // From 200 on channel 15 belongs to source 1, so source 0's volume 10 and program 9 at tick
    // 260 must not show there: volume 50 and program 8 are expected.
    const int Source = Tick < 200 ? 0 : 1;
    EXPECT_EQ(SetupAt(Slide, Tick), SetupAt(OnChannel(File, Source), Tick)) << "tick " << Tick;
  }
}

TEST_F(RenderTest, DrumNotesStayOnTheDrumChannelUnbent) {
  // 0x99 and 0x89 are note-on and note-off on channel 9, the drum channel. The channel 0 note
  // sounds alongside them, so the file has one note that slides normally.
  const MidiFile File = Song({{Event(0, 0x99, 36, 100), Event(0, 0x90, 60, 100), Event(96, 0x89, 36, 64),
                               Event(96, 0x99, 38, 100), Event(96, 0x80, 60, 64), Event(192, 0x89, 38, 64)}});
  const Result R = RenderSliding(File);
  ASSERT_EQ(R.Status, 0) << R.Output;
  const MidiFile Out = Output();
  std::vector<int> DrumKeys;
  for (const MidiEvent& E : OnChannel(Out, 9)) {
    EXPECT_NE(Kind(E), 0xE0) << "bend on the drum channel at tick " << E.Tick;
    if (E.IsNoteOn()) DrumKeys.push_back(E.Data1);
  }
  // Drum keys are still moved down the octave, 36 to 24 and 38 to 26; only the bend is left out.
  EXPECT_EQ(DrumKeys, (std::vector{24, 26}));
  EXPECT_EQ(NoteChannels(Out).size(), 3u);
  EXPECT_NE(R.Output.find("rendered 3 notes into 3 notes, 2 sliding drum notes played unbent"), std::string::npos)
      << R.Output;
}

TEST_F(RenderTest, ChannelModeMessagesEndTheChannelsSoundingNotes) {
  // All Sound Off (120), All Notes Off (123) and the mode changes that imply it (124 to 127) end what sounds
  // on their channel only; channel 1's note plays on to its own note-off.
  for (uint8_t Controller : {120, 123, 124, 125, 126, 127}) {
    SCOPED_TRACE(static_cast<int>(Controller));
    // Channel 0 has no note-offs of its own, so any found there at 96 were made from the
    // controller message.
    const MidiFile File = Song({{Event(0, 0x90, 60, 100), Event(0, 0x90, 64, 100), Event(0, 0x91, 48, 100),
                                 Event(96, 0xB0, Controller, 0), Event(480, 0x81, 48, 64), End(480)}});
    host::WriteFileAtomically(In("in.mid"), host::SerializeMidi(File));
    const Result R = RunHost("render \"" + In("in.mid") + "\" -o \"" + In("out.mid") + "\" --state \"" +
                             Example("triads.state") + "\"");
    ASSERT_EQ(R.Status, 0) << R.Output;
    std::multimap<int, uint32_t> Ends;  // channel -> tick of a note-off
    // Binding the loop to a data member of the returned file keeps that temporary alive until the
    // loop ends.
    for (const host::MidiTrack& T : Output().Tracks)
      for (const MidiEvent& E : T.Events)
        if (E.IsNoteOff()) Ends.emplace(E.Channel(), E.Tick);
    // Two keys on channel 0 become six triad voices that end at 96, and the one key on channel 1
    // becomes three that last to 480.
    EXPECT_EQ(Ends, (std::multimap<int, uint32_t>{{0, 96}, {0, 96}, {0, 96}, {0, 96}, {0, 96}, {0, 96},
                                                  {1, 480}, {1, 480}, {1, 480}}));
  }
}

TEST_F(RenderTest, SlideChannelFreeLongestIsTakenAndBentJustBeforeItsNote) {
  std::vector<MidiEvent> Notes;
  for (uint32_t i = 0; i < 3; ++i)
    Notes.insert(Notes.end(), {Event(96 * i, 0x90, static_cast<uint8_t>(60 + i), 100),
                               Event(96 * i + 96, 0x80, static_cast<uint8_t>(60 + i), 64)});
  // Stable, so that at 96 and 192 the note-off stays before the note-on of the same tick, and a
  // voice has ended when the next begins.
  std::stable_sort(Notes.begin(), Notes.end(), [](auto& A, auto& B) { return A.Tick < B.Tick; });
  // Channel 0 is the source and 9 the drum channel; the claims leave just 14 and 15 free.
  const Result R = RenderSliding(Song({Notes, Claim({1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13})}));
  ASSERT_EQ(R.Status, 0) << R.Output;
  const MidiFile Out = Output();
  // At 96 channel 14 has only just been released while 15 was never used, so 15 is taken. At 192
  // channel 14 has been free since 96 and 15 only since that moment, so it is 14's turn again.
  EXPECT_EQ(NoteChannels(Out), (std::vector{14, 15, 14}));
  for (int Channel : {14, 15}) {
    const std::vector<MidiEvent> Events = OnChannel(Out, Channel);
    bool Sounding = false;
    for (size_t i = 0; i < Events.size(); ++i) {
      const MidiEvent& E = Events[i];
      // A note-on starts the state, a note-off ends it, and other messages leave it as it was.
      Sounding = E.IsNoteOn() || (Sounding && !E.IsNoteOff());
      if (Kind(E) != 0xE0 || Sounding) continue;
      // Between notes, the first message after a bend that is not a bend itself has to be a
      // note-on of the same tick. A controller in between, or a bend sent as soon as the channel
      // is free, fails.
      const auto Next = std::find_if(Events.begin() + static_cast<long>(i) + 1, Events.end(),
                                     [](const MidiEvent& N) { return Kind(N) != 0xE0; });
      EXPECT_TRUE(Next != Events.end() && Next->IsNoteOn() && Next->Tick == E.Tick)
          << "bend " << BendOf(E) << " on channel " << Channel << " at tick " << E.Tick << " between notes";
    }
  }
}

TEST_F(RenderTest, BendsChangeAtMostOncePerChannelAndTick) {
  struct Case {
    int16_t Division;
    std::string Options;
    // In the first case two notes sound for 150 ticks each, so one bend a tick makes about 300,
    // within 100 to 400. In the second the slide is over within its first tick, and no bend may be
    // written at all.
    size_t Least, Most;  // bends in all
  };
  // Ten refreshes a tick; then eighty, with a slide that ends inside the tick it starts in.
  for (const Case& C : {Case{96, "--refresh-rate 960", 100, 400}, Case{12, "--refresh-rate 960 --set 4=1", 0, 0}}) {
    SCOPED_TRACE(C.Options);
    MidiFile File = Song({{Event(0, 0x90, 60, 100), Event(10, 0x90, 64, 100), Event(150, 0x80, 60, 64),
                           Event(160, 0x80, 64, 64)}});
    // Replaces Song's 96. The rate counts refreshes per beat: 960 / 96 = 10 a tick, 960 / 12 = 80.
    File.Division = C.Division;
    const Result R = RenderSliding(File, C.Options);
    ASSERT_EQ(R.Status, 0) << R.Output;
    const MidiFile Out = Output();
    size_t Bends = 0;
    for (int Channel = 0; Channel < 16; ++Channel) {
      // A channel starts at the centre, so a first bend to 8192 counts as a repeat and fails.
      int Previous = 8192;
      // Signed and wider than a tick, so that -1 equals no tick of the file.
      int64_t PreviousTick = -1;
      for (const MidiEvent& E : OnChannel(Out, Channel)) {
        if (Kind(E) != 0xE0) continue;
        ++Bends;
        EXPECT_NE(BendOf(E), Previous) << "channel " << Channel << " tick " << E.Tick;
        EXPECT_NE(E.Tick, PreviousTick) << "channel " << Channel;
        Previous = BendOf(E);
        PreviousTick = E.Tick;
      }
    }
    EXPECT_GE(Bends, C.Least);
    EXPECT_LE(Bends, C.Most);
  }
}

TEST_F(RenderTest, MetaEventsOfTheInputKeepTheirTimes) {
  const auto Text = [](uint32_t Tick, uint8_t Type, const std::string& Words) {
    return Meta(Tick, Type, std::vector<uint8_t>(Words.begin(), Words.end()));
  };
  // The tempo bytes 07 A1 20 are 500000 microseconds a beat. The tracks end at different ticks,
  // 500 and 140, which the last check relies on.
  const MidiFile File = Song({{Text(0, 0x03, "Song"), Text(0, 0x02, "(c) us"), Meta(0, 0x51, {0x07, 0xA1, 0x20}),
                               Text(96, 0x06, "Verse"), End(500)},
                              {Text(0, 0x03, "Piano"), Text(0, 0x04, "Grand"), Event(0, 0x90, 60, 100),
                               Text(48, 0x05, "la"), Text(48, 0x01, "note"), Event(96, 0x80, 60, 64),
                               Text(120, 0x07, "cue"), Meta(130, 0x7F, {0x00, 0x01}), End(140)}});
  const Result R = RenderSliding(File);
  ASSERT_EQ(R.Status, 0) << R.Output;
  const MidiFile Out = Output();
  const auto Metas = [](const MidiFile& F) {
    // A multiset ignores track and order but still counts duplicates. End-of-track events are left
    // out because the output may move them.
    std::multiset<std::tuple<uint32_t, int, std::vector<uint8_t>>> Found;
    for (const host::MidiTrack& T : F.Tracks)
      for (const MidiEvent& E : T.Events)
        if (E.Status == 0xFF && E.Data1 != 0x2F) Found.emplace(E.Tick, E.Data1, E.Payload);
    return Found;
  };
  EXPECT_EQ(Metas(Out), Metas(File));
  ASSERT_EQ(Out.Tracks.size(), 2u);
  EXPECT_EQ(Out.Tracks[0].Events.front(), Text(0, 0x03, "Song")) << "the first track's texts stay first";
  // The second track ended at 140 in the input; in the output it is expected to end with the
  // longest one, at 500.
  for (const host::MidiTrack& T : Out.Tracks) EXPECT_EQ(T.Events.back(), End(500)) << "the song keeps its length";
}

TEST_F(RenderTest, SetOverridesTheStateByNameOrIndex) {
  // One option names its parameter, the other gives an index; the run must accept both forms.
  const Result R = RunHost("render \"" + Example("melody.mid") + "\" -o \"" + In("out.mid") + "\" --state \"" +
                       Example("triads.state") + "\" --set Enable=0 --set 2=-12");
  ASSERT_EQ(R.Status, 0) << R.Output;
  // Enabled, the triads state would give 30 notes.
  EXPECT_EQ(NoteOns(host::ReadMidiFile(In("out.mid"))).size(), 10u) << "disabled: notes pass unchanged";
}

TEST_F(RenderTest, ShippedStatesAreWhatTheirDescriptionsMake) {
  // made.state is written anew in each round, and show then reads it back, so the state must be
  // readable as well as equal to the shipped file.
  for (const char* Name : {"triads", "cycle-up", "octave-down-slide"}) {
    const Result R = RunHost("state make \"" + Example(std::string(Name) + ".txt") + "\" -o \"" + In("made.state") + "\"");
    ASSERT_EQ(R.Status, 0) << R.Output;
    EXPECT_EQ(Bytes(In("made.state")), Bytes(Example(std::string(Name) + ".state"))) << Name;
    const Result Shown = RunHost("state show \"" + In("made.state") + "\"");
    EXPECT_EQ(Shown.Status, 0);
    EXPECT_NE(Shown.Output.find("key 0 = "), std::string::npos) << Shown.Output;
  }
}

// Every platform writes the bytes the references hold (made by the Linux build).
TEST_F(RenderTest, ShippedExamplesRenderToTheReferenceBytes) {
  // The copy into a std::string is needed for the + below, which two character pointers do not
  // have.
  for (const std::string Name : {"triads", "cycle-up", "octave-down-slide"}) {
    const Result R = RunHost("render \"" + Example("melody.mid") + "\" -o \"" + In("out.mid") + "\" --state \"" +
                             Example(Name + ".state") + "\"");
    ASSERT_EQ(R.Status, 0) << R.Output;
    // The macro is joined to the literal by the compiler, so it must be a string literal that ends
    // in a separator. Comparing bytes also catches changes in event order or encoding that sound
    // the same.
    EXPECT_EQ(Bytes(In("out.mid")), Bytes(TROVANELLA_REFERENCES_DIR "melody-" + Name + ".mid")) << Name;
  }
}

TEST_F(RenderTest, BadInputIsRefusedWithStatus2AndWritesNothing) {
  // The length is passed because the text holds zero bytes, at which a plain C string would end.
  // The track header promises 0x20 = 32 bytes and only two follow. The stream is a temporary, so
  // the file is closed before the host runs.
  std::ofstream(In("truncated.mid"), std::ios::binary)
      << std::string("MThd\0\0\0\6\0\1\0\1\1\xe0MTrk\0\0\0\x20\0\x90", 24);
  // The target already exists with known content, so the loop can tell whether a refused run
  // touched it.
  std::ofstream(In("keep.mid")) << "precious";
  std::ofstream(In("bad.state"), std::ios::binary) << std::string("\2\0\0\0\1", 5);
  // A valid file in every other way: two empty tracks, refused for its format 2 alone.
  host::WriteFileAtomically(In("patterns.mid"), host::SerializeMidi(Song({{End(0)}, {End(0)}}, 2)));
  const std::pair<std::string, std::string> Cases[] = {
      {"render \"" + In("truncated.mid") + "\" -o \"" + In("keep.mid") + "\"", "at byte"},
      {"render \"" + Example("melody.mid") + "\" -o \"" + In("keep.mid") + "\" --set Volume=3",
       "choose one of: 0 \"Enable\""},
      {"render \"" + Example("melody.mid") + "\" -o \"" + In("keep.mid") + "\" --set 2=13", "from -12 to 12"},
      {"render \"" + Example("melody.mid") + "\" -o \"" + In("keep.mid") + "\" --state \"" + In("bad.state") + "\"",
       "ends inside"},
      {"render \"" + In("missing.mid") + "\" -o \"" + In("keep.mid") + "\"", "cannot open"},
      {"render \"" + In("patterns.mid") + "\" -o \"" + In("keep.mid") + "\"", "format 2"},
      {"render", "usage"},
      {"render \"" + Example("melody.mid") + "\" -o \"" + In("keep.mid") + "\" --state \"" + Folder.string() + "\"",
       "cannot read " + Folder.string() + ": Is a directory"},
      {"state show \"" + Folder.string() + "\"", "cannot read " + Folder.string() + ": Is a directory"},
      {"render \"" + Example("melody.mid") + "\" -o \"" + In("missing/out.mid") + "\"", "cannot write"},
      {"state make \"" + Example("triads.txt") + "\" -o \"" + In("missing/out.state") + "\"", "cannot write"},
  };
  // The content of keep.mid is checked after every case, also those that write elsewhere. The two
  // "missing/" targets lie in a folder that does not exist, so there it is the writing that fails,
  // after good input.
  for (const auto& [Arguments, Part] : Cases) {
    const Result R = RunHost(Arguments);
    EXPECT_EQ(R.Status, 2) << Arguments << "\n" << R.Output;
    EXPECT_NE(R.Output.find(Part), std::string::npos) << Arguments << "\n" << R.Output;
    EXPECT_EQ(Bytes(In("keep.mid")), "precious");
  }
}

TEST_F(RenderTest, AnUnusablePluginLibraryIsReportedWithItsCause) {
  const std::string Missing = In("missing-plugin") + sys::Utf16ToUtf8(sys::LibraryExtension);
  // The first path has no file behind it; the second is an existing library without the plugin's
  // entry function.
  std::vector<std::pair<std::string, std::string>> Cases = {
      {Missing, "cannot load the plugin library " + Missing + ": the library, or one it needs, was not found"},
      {DSP_IPPV2_PATH, std::string("the plugin library ") + DSP_IPPV2_PATH + " has no CreatePlugInstance"},
  };
  // The loader tells a file of another kind (text here, as another platform's or bitness's library) from a
  // missing one.
  const std::string Text = In("text") + sys::Utf16ToUtf8(sys::LibraryExtension);
  std::ofstream(Text) << "not a library";
  Cases.push_back({Text, "cannot load the plugin library " + Text + ": it is not a " +
                             sys::Utf16ToUtf8(sys::LibraryKind)});
  for (const auto& [Library, Message] : Cases) {
    const Result R =
        RunHost("render \"" + Example("melody.mid") + "\" -o \"" + In("out.mid") + "\" --plugin \"" + Library + "\"");
    // Status 1 sets a plugin that cannot be used apart from bad input, which gives 2.
    EXPECT_EQ(R.Status, 1) << Library << "\n" << R.Output;
    EXPECT_NE(R.Output.find(Message), std::string::npos) << R.Output;
    // Nothing in this test creates out.mid, so it must still be absent after each case.
    EXPECT_FALSE(fs::exists(In("out.mid")));
  }
}
