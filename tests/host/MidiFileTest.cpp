/*
 * Checks the MIDI reader and writer against byte sequences spelled out by hand, so that a mistake
 * shared by both cannot cancel out. Small helpers frame chunks, headers and RIFF wrappers around
 * track bodies, while events built by field give the expected parse results. The tests go from
 * single events through round trips, exact writer output and hand-made input to damaged files,
 * where the reported byte offset counts as much as the message. The last group works on real files
 * in a folder of its own, which is made before each test and removed after it.
 */
#include "MidiFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "MidiFixtures.h"

namespace host {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace fixture;

// ---- Fixtures: files framed by hand, events by field ----

void PutBig(Bytes& Out, uint32_t V, int Count) {
  // Takes the highest byte first: 480 in 2 bytes gives 01 E0, and in 4 bytes 00 00 01 E0. Bits
  // above Count bytes are dropped. The index must be signed, since the loop ends when it reaches
  // -1.
  for (int i = Count - 1; i >= 0; --i) Out.push_back(static_cast<uint8_t>(V >> (8 * i)));
}

Bytes Chunk(const char* Type, const Bytes& Body) {
  // Copies exactly four characters, so the string's terminator stays out of the chunk; Type must
  // have at least four.
  Bytes Out(Type, Type + 4);
  PutBig(Out, static_cast<uint32_t>(Body.size()), 4);
  Out.insert(Out.end(), Body.begin(), Body.end());
  return Out;
}

// The result is 14 bytes long: 8 of chunk header, then format at byte 8, track count at 10 and
// division at 12. The offsets expected of damaged files rely on this layout.
Bytes Header(uint16_t Format, uint16_t Count, uint16_t Division) {
  Bytes Fields;
  PutBig(Fields, Format, 2);
  PutBig(Fields, Count, 2);
  PutBig(Fields, Division, 2);
  return Chunk("MThd", Fields);
}

Bytes Join(std::initializer_list<Bytes> Parts) {
  Bytes Out;
  for (const Bytes& P : Parts) Out.insert(Out.end(), P.begin(), P.end());
  return Out;
}

// A format-1 file at 96 ticks per beat with one MTrk chunk per body.
Bytes Smf(std::initializer_list<Bytes> Bodies) {
  // The announced track count comes from the number of bodies, so a file with a wrong count has to
  // be joined by hand. The first body starts at byte 14 + 8 = 22.
  Bytes Out = Header(1, static_cast<uint16_t>(Bodies.size()), 96);
  for (const Bytes& B : Bodies) Out = Join({Out, Chunk("MTrk", B)});
  return Out;
}

// A delta time of 0 followed by the end-of-track meta event FF 2F with length 0.
const Bytes EndBytes{0x00, 0xFF, 0x2F, 0x00};

// A RIFF chunk: type, little-endian length, the body and a pad byte after an odd body.
Bytes RiffChunk(const char* Type, const Bytes& Body) {
  Bytes Out(Type, Type + 4);
  // The length is that of the body without its pad byte: a 5-byte body is stored with length 5 but
  // takes up 8 + 5 + 1 = 14 bytes.
  for (int i = 0; i < 4; ++i) Out.push_back(static_cast<uint8_t>(Body.size() >> (8 * i)));
  Out.insert(Out.end(), Body.begin(), Body.end());
  if (Body.size() % 2) Out.push_back(0);
  return Out;
}

// A RIFF file of form RMID holding the given chunks.
Bytes Rmid(std::initializer_list<Bytes> Chunks) {
  Bytes Form{'R', 'M', 'I', 'D'};
  for (const Bytes& C : Chunks) Form = Join({Form, C});
  return RiffChunk("RIFF", Form);
}

// The bytes of the first track chunk after its 8-byte chunk header.
Bytes FirstTrackBody(const Bytes& File) { return Bytes(File.begin() + 14 + 8, File.end()); }

// ---- Events ----

TEST(MidiEventTest, NoteOnNeedsVelocityAndNoteOffIncludesVelocityZero) {
  struct Case {
    uint8_t Status, Velocity;
    bool On, Off;
    uint8_t Channel;
  };
  // The low four bits of the status are the channel, so 0x93 is a note-on for channel 3. 0x9F with
  // velocity 0 has to count as a note-off, and the controller status 0xB2 as neither.
  for (const Case& C : {Case{0x93, 64, true, false, 3}, Case{0x9F, 0, false, true, 15}, Case{0x80, 64, false, true, 0},
                        Case{0x8A, 0, false, true, 10}, Case{0xB2, 64, false, false, 2}}) {
    SCOPED_TRACE(static_cast<int>(C.Status));
    const MidiEvent E = Event(0, C.Status, 60, C.Velocity);
    EXPECT_EQ(E.IsNoteOn(), C.On);
    EXPECT_EQ(E.IsNoteOff(), C.Off);
    EXPECT_EQ(E.Channel(), C.Channel);
  }
}

// ---- Round trips ----

TEST(MidiFileTest, FilesSurviveARoundTrip) {
  MidiFile Single;
  Single.Format = 0;
  Single.Division = 480;
  // Ticks are absolute here, not deltas: the two events at 240 are written 240 and 0 ticks after
  // their predecessors.
  Single.Tracks = {{{Meta(0, 0x51, {0x07, 0xA1, 0x20}), Event(0, 0x90, 60, 100), Event(0, 0x90, 64, 100),
                     Event(240, 0x90, 60, 0), Event(240, 0x80, 64, 0), Sysex(300, 0xF0, {0x7E, 0x7F, 0x09, 0xF7}),
                     Sysex(300, 0xF7, {0xF8}), Event(310, 0xC5, 12), Event(310, 0xD5, 90), End(480)}}};
  MidiFile Several;
  Several.Format = 1;
  // A division with the top bit set is negative and counts in frames: the high byte 0xE7 is -25
  // and the low byte 0x28 is 40.
  Several.Division = static_cast<int16_t>(0xE728);  // 25 frames of 40 ticks
  Several.Tracks = {{{Meta(0, 0x03, {'T', 'e', 'm', 'p', 'o'}), Meta(0, 0x51, {0x0F, 0x42, 0x40}), End(0)}},
                    {{Event(10, 0xE1, 0x00, 0x40), Event(10, 0xE1, 0x7F, 0x7F), Meta(20, 0x01, {}), End(30)}},
                    {{End(0)}}};
  MidiFile Parallel = Several;
  Parallel.Format = 2;
  for (const MidiFile& F : {Single, Several, Parallel}) {
    SCOPED_TRACE(F.Format);
    const Bytes Written = SerializeMidi(F);
    // Equality with F holds only because each track already closes with End; the writer would add
    // a missing one and the parsed file would then differ. Serializing again also shows that the
    // bytes themselves are stable.
    EXPECT_EQ(ParseMidi(Written), F);
    EXPECT_EQ(SerializeMidi(ParseMidi(Written)), Written);
  }
}

TEST(MidiFileTest, VariableLengthQuantitiesUseTheFewestBytes) {
  struct Case {
    uint32_t Value;
    Bytes Encoded;
  };
  // Each byte carries seven bits, highest group first, and all but the last have the top bit set.
  // 128 is 1 * 128 + 0, hence 81 00; the values sit on both sides of each change in length, up to
  // the four-byte maximum 0x0FFFFFFF.
  for (const Case& C : {Case{0, {0x00}}, Case{127, {0x7F}}, Case{128, {0x81, 0x00}}, Case{16383, {0xFF, 0x7F}},
                        Case{16384, {0x81, 0x80, 0x00}}, Case{0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}}}) {
    SCOPED_TRACE(C.Value);
    MidiFile F;
    // End sits on the same tick as the note, so its delta is 0 and the track closes with exactly
    // EndBytes.
    F.Tracks = {{{Event(C.Value, 0x90, 60, 1), End(C.Value)}}};
    const Bytes Delta = SerializeMidi(F);
    EXPECT_EQ(FirstTrackBody(Delta), Join({C.Encoded, {0x90, 60, 1}, EndBytes}));
    EXPECT_EQ(ParseMidi(Delta), F);
    if (C.Value > 100000) continue;  // a payload that long would only slow the test down
    F.Tracks = {{{Meta(0, 0x7F, Bytes(C.Value, 0x55)), End(0)}}};
    const Bytes Length = SerializeMidi(F);
    // The track body starts at byte 22 with delta, FF and type, so the length begins at 25. For
    // 128 the range covers bytes 22 to 26: 00 FF 7F 81 00.
    EXPECT_EQ(Bytes(Length.begin() + 22, Length.begin() + 25 + static_cast<long>(C.Encoded.size())),
              Join({{0x00, 0xFF, 0x7F}, C.Encoded}));
    EXPECT_EQ(ParseMidi(Length), F);
  }
}

TEST(MidiFileTest, WriterUsesRunningStatusUntilAMetaOrSysexEvent) {
  MidiFile F;
  F.Tracks = {{{Event(0, 0x90, 60, 100), Event(0, 0x90, 60, 0), Event(1, 0x91, 62, 9), Meta(1, 0x06, {'A'}),
                Event(2, 0x91, 62, 0), Sysex(2, 0xF0, {0xF7}), Event(2, 0x91, 64, 0)}}};
  // The second 0x90 is left out because the status has not changed, while 0x91 is written as a new
  // one. After the meta event and again after the sysex event 0x91 is repeated, although the last
  // channel status was the same.
  const Bytes Expected = Join({{0x00, 0x90, 60, 100, 0x00, 60, 0, 0x01, 0x91, 62, 9, 0x00, 0xFF, 0x06, 0x01, 'A'},
                               {0x01, 0x91, 62, 0, 0x00, 0xF0, 0x01, 0xF7, 0x00, 0x91, 64, 0}, EndBytes});
  // F sets neither format nor division, so this also pins the defaults of MidiFile: format 1 and
  // 480 ticks per beat.
  EXPECT_EQ(SerializeMidi(F), Join({Header(1, 1, 480), Chunk("MTrk", Expected)}));
}

TEST(MidiFileTest, WriterEndsEveryTrackWithOneEndOfTrackAtTheLastTick) {
  MidiFile F;
  // An empty track ends at tick 0, one whose last event is at 7 ends at 7, and one that already
  // has End(9) keeps it without gaining a second.
  F.Tracks = {{}, {{Event(7, 0xB0, 7, 100)}}, {{Event(7, 0xB0, 7, 100), End(9)}}};
  const MidiFile Read = ParseMidi(SerializeMidi(F));
  ASSERT_EQ(Read.Tracks.size(), 3u);
  EXPECT_EQ(Read.Tracks[0].Events, std::vector{End(0)});
  EXPECT_EQ(Read.Tracks[1].Events, (std::vector{Event(7, 0xB0, 7, 100), End(7)}));
  EXPECT_EQ(Read.Tracks[2], F.Tracks[2]);
}

TEST(MidiFileTest, WriterRefusesWhatItCannotRepresent) {
  struct Case {
    MidiFile File;
    std::string Message;
  };
  // Builds a file that is valid apart from what the case passes in, so that a refusal can only
  // come from that one value.
  const auto With = [](std::vector<MidiEvent> Events, int16_t Division = 96, uint16_t Format = 1) {
    MidiFile F;
    F.Format = Format;
    F.Division = Division;
    F.Tracks = {{std::move(Events)}};
    return F;
  };
  const Case Cases[] = {
      {With({Event(10, 0x90, 60, 1), Event(9, 0x80, 60, 0)}), "MIDI event 0x80 at tick 9: comes after tick 10"},
      {With({Event(0x10000000, 0x90, 60, 1)}), "more than 0x0FFFFFFF ticks after the event before it"},
      {With({Event(0, 0x3C, 60, 1)}), "MIDI event 0x3C at tick 0: not a status a track can hold"},
      {With({Event(0, 0xF8, 0)}), "MIDI event 0xF8 at tick 0: not a status a track can hold"},
      {With({Event(0, 0x90, 60, 0x80)}), "data byte above 0x7F"},
      {With({}, 0), "MIDI division 0"},
      {With({}, 96, 3), "MIDI format 3 is not 0, 1 or 2"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Message);
    try {
      SerializeMidi(C.File);
      ADD_FAILURE() << "written";
    } catch (const std::invalid_argument& E) {
      // Looks for a part of the text, since some cases give only the piece that tells their
      // refusal from the others.
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << E.what();
    }
  }
}

// ---- Reading hand-made files ----

TEST(MidiFileTest, ReaderFollowsRunningStatusAndKeepsVelocityZero) {
  // Running status carries on across the meta event here: 00 64 0 after the text is still a 0x91
  // message, although the writer would repeat the status at that point. After 0xC1 a message has a
  // single data byte, so 00 6 is a complete event.
  const Bytes File = Smf({{0x00, 0x91, 60, 100, 0x00, 64, 90, 0x60, 60, 0, 0x00, 0xFF, 0x01, 0x02, 'h', 'i', 0x00,
                           64, 0, 0x10, 0xC1, 5, 0x00, 6, 0x00, 0xFF, 0x2F, 0x00}});
  const MidiFile F = ParseMidi(File);
  EXPECT_EQ(F.Format, 1);
  EXPECT_EQ(F.Division, 96);
  ASSERT_EQ(F.Tracks.size(), 1u);
  // Deltas add up to absolute ticks: 0x60 for the first velocity-zero note, then 0x60 + 0x10 =
  // 0x70 for the two 0xC1 events.
  const std::vector Expected{Event(0, 0x91, 60, 100), Event(0, 0x91, 64, 90), Event(0x60, 0x91, 60, 0),
                             Meta(0x60, 0x01, {'h', 'i'}), Event(0x60, 0x91, 64, 0), Event(0x70, 0xC1, 5),
                             Event(0x70, 0xC1, 6), End(0x70)};
  EXPECT_EQ(F.Tracks[0].Events, Expected);
  EXPECT_TRUE(F.Tracks[0].Events[2].IsNoteOff());
  EXPECT_TRUE(F.Tracks[0].Events[4].IsNoteOff());
}

TEST(MidiFileTest, ReaderSkipsWhatItDoesNotNeed) {
  const Bytes Track = Join({{0x05, 0x90, 60, 1}, EndBytes});
  const Bytes LongHeader = Join({Chunk("MThd", {0, 0, 0, 1, 0, 0x60, 0xAA, 0xBB}), Chunk("MTrk", Track)});
  const Bytes Unknown = Join({Header(1, 1, 96), Chunk("XFIH", {1, 2, 3}), Chunk("MTrk", Track)});
  // The header announces one track, so the second MTrk, whose only byte would be refused in a
  // track, and the two stray bytes after it must not be parsed.
  const Bytes Extra = Join({Header(1, 1, 96), Chunk("MTrk", Track), Chunk("MTrk", {0xF8}), {0x00, 0x01}});
  const Bytes AfterEnd = Join({Header(1, 1, 96), Chunk("MTrk", Join({Track, {0x00, 0xF8, 0x3C}}))});
  // Without an end-of-track event the reader supplies one at the last tick, which makes the result
  // equal to the other cases with End(5).
  const Bytes NoEnd = Join({Header(1, 1, 96), Chunk("MTrk", {0x05, 0x90, 60, 1})});
  const std::vector Expected{Event(5, 0x90, 60, 1), End(5)};
  // The pairs refer to the named locals above instead of copying them, so each file must be a
  // variable that outlives the loop.
  const std::pair<const char*, const Bytes&> Cases[] = {{"long header", LongHeader}, {"unknown chunk", Unknown},
      {"extra track", Extra}, {"bytes after the end", AfterEnd}, {"no end of track", NoEnd}};
  for (const auto& [Name, File] : Cases) {
    SCOPED_TRACE(Name);
    const MidiFile F = ParseMidi(File);
    ASSERT_EQ(F.Tracks.size(), 1u);
    EXPECT_EQ(F.Tracks[0].Events, Expected);
  }
}

TEST(MidiFileTest, RiffWrappedFilesAreUnwrapped) {
  const Bytes Inner = Smf({{0x00, 0x90, 60, 1, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}});
  Bytes WrongLength = Rmid({RiffChunk("data", Inner)});
  // Bytes 4 to 7 hold the length of the RIFF form, right after its four-letter type.
  std::fill_n(WrongLength.begin() + 4, 4, 0);  // writers get the form's length wrong; the chunks still count
  // Holds the files by value, unlike a table of references, because most are temporaries. DISP has
  // a 5-byte body, so "data" is found only if the pad byte is skipped too.
  const std::pair<const char*, Bytes> Cases[] = {
      {"data alone", Rmid({RiffChunk("data", Inner)})},
      {"after an odd-sized chunk", Rmid({RiffChunk("DISP", {1, 0, 0, 0, 'x'}), RiffChunk("data", Inner),
                                         RiffChunk("LIST", {'I', 'N', 'F', 'O'})})},
      {"wrong form length", WrongLength},
  };
  for (const auto& [Name, File] : Cases) {
    SCOPED_TRACE(Name);
    EXPECT_EQ(ParseMidi(File), ParseMidi(Inner));
  }
}

// ---- Damaged files ----

// Seventeen notes 0x0FFFFFFF ticks apart: the last one lies beyond tick 2^32-1.
Bytes TooLongTrack() {
  Bytes Body{0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1};
  // Only the first note carries a status and takes 7 bytes; the others use running status and take
  // 6. Sixteen steps reach 0xFFFFFFF0, which still fits in 32 bits, and the seventeenth passes the
  // limit.
  for (int i = 1; i < 17; ++i) Body.insert(Body.end(), {0xFF, 0xFF, 0xFF, 0x7F, 60, 1});
  return Body;
}

// Offsets count from the start of the whole file, even inside a RIFF wrapper, and point to where
// the faulty item begins rather than where the bytes run out. In "cut note" the body starts at 22
// and the first event takes 4 bytes, so the error is at 26 although the file ends at 29. The same
// track inside RMID starts 20 bytes later, after 12 bytes of form header and 8 of chunk header,
// which gives 46.
TEST(MidiFileTest, DamagedFilesAreRefusedWithTheOffendingByte) {
  struct Case {
    const char* Name;
    Bytes File;
    size_t Offset;
    std::string Message;
  };
  const Bytes Good = Smf({EndBytes});
  // Some entries are padded so that an earlier check does not answer first: "header length 5" adds
  // 9 bytes because its 13-byte chunk alone would be refused as shorter than a MIDI header.
  // "missing tracks" has a second chunk of an unknown type to show that only MTrk chunks are
  // counted.
  const Case Cases[] = {
      {"empty", {}, 0, "file of 0 bytes is shorter than a MIDI header"},
      {"short header", Bytes(Good.begin(), Good.begin() + 13), 13, "shorter than a MIDI header"},
      {"wrong magic", Join({{'R', 'I', 'F', 'F'}, Bytes(Good.begin() + 4, Good.end())}), 0,
       "not a MIDI file: expected \"MThd\""},
      {"header length 5", Join({Chunk("MThd", {0, 1, 0, 1, 0}), Bytes(9)}), 4, "header length 5 is less than 6"},
      {"header past the end", Join({{'M', 'T', 'h', 'd', 0, 0, 0, 7}, Bytes(6)}), 4,
       "chunk \"MThd\" claims 7 bytes but only 6 remain"},
      {"format 3", Join({Header(3, 1, 96), Chunk("MTrk", EndBytes)}), 8, "format 3 is not 0, 1 or 2"},
      {"division 0", Join({Header(1, 1, 0), Chunk("MTrk", EndBytes)}), 12, "division 0"},
      {"cut chunk header", Join({Header(1, 1, 96), {'M', 'T', 'r', 'k', 0}}), 14, "file ends inside a chunk header"},
      {"track past the end", Join({Header(1, 1, 96), {'M', 'T', 'r', 'k', 0, 0, 0, 100}, EndBytes}), 18,
       "chunk \"MTrk\" claims 100 bytes but only 4 remain"},
      {"unknown chunk past the end", Join({Header(1, 1, 96), {'X', 0x01, 'I', 'H', 0, 0, 0, 9}}), 18,
       "chunk \"X\\x01IH\" claims 9 bytes but only 0 remain"},
      {"missing tracks", Join({Header(1, 3, 96), Chunk("MTrk", EndBytes), Chunk("XFIH", {})}), 10,
       "header announces 3 tracks, found 1"},
      {"cut note", Smf({{0x00, 0x90, 60, 100, 0x10, 0x90, 60}}), 26, "track chunk ends inside the event"},
      {"cut delta", Smf({{0x00, 0x90, 60, 100, 0x81}}), 26, "track chunk ends inside the event"},
      {"cut meta length", Smf({{0x00, 0xFF, 0x03, 0x05, 'a', 'b'}}), 25, "length 5 runs past the end of the track"},
      {"huge sysex", Smf({{0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}}), 24, "length 268435455 runs past the end"},
      {"five-byte delta", Smf({{0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 60, 1}}), 22,
       "variable-length quantity longer than 4 bytes"},
      {"five-byte length", Smf({{0x00, 0xF7, 0x81, 0x81, 0x81, 0x81, 0x01}}), 24,
       "variable-length quantity longer than 4 bytes"},
      {"no status", Smf({{0x00, 0x3C, 0x40}}), 23, "data byte 0x3C without a status byte"},
      {"status inside a message", Smf({{0x00, 0x90, 60, 0x80, 60}}), 25, "expected a data byte, found 0x80"},
      {"real-time byte", Smf({{0x00, 0x90, 60, 1, 0x00, 0xF8}}), 27, "status byte 0xF8 is not allowed in a track"},
      {"song position", Smf({{0x00, 0xF2, 0x00, 0x00}}), 23, "status byte 0xF2 is not allowed in a track"},
      {"tick overflow", Smf({TooLongTrack()}), 22 + 7 + 15 * 6, "time passes tick 4294967295"},
      {"RMID without data", Rmid({RiffChunk("LIST", {'I', 'N', 'F', 'O'})}), 24, "RMID file holds no \"data\" chunk"},
      {"RMID cut chunk header", Join({Rmid({}), {'d', 'a'}}), 12, "file ends inside a chunk header"},
      {"RMID data past the end", Join({Rmid({}), {'d', 'a', 't', 'a', 9, 0, 0, 0}}), 16,
       "chunk \"data\" claims 9 bytes but only 0 remain"},
      {"damaged inside RMID", Rmid({RiffChunk("data", Smf({{0x00, 0x90, 60, 100, 0x10, 0x90, 60}}))}), 20 + 26,
       "track chunk ends inside the event"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    try {
      ParseMidi(C.File);
      ADD_FAILURE() << "accepted";
    } catch (const MidiError& E) {
      EXPECT_EQ(E.Offset(), C.Offset);
      EXPECT_NE(std::string(E.what()).find(C.Message), std::string::npos) << E.what();
      EXPECT_NE(std::string(E.what()).find(" at byte " + std::to_string(C.Offset)), std::string::npos) << E.what();
    }
  }
}

// ---- Files ----

class MidiFileOnDiskTest : public ::testing::Test {
 protected:
  MidiFileOnDiskTest() {
    const auto* Test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep test programs running side by side, and tests of this
    // fixture, out of each other's folders.
    Folder = std::filesystem::temp_directory_path() /
             ("midi-file-test-" + std::to_string(::getpid()) + "-" + Test->name());
    // Clears what an interrupted run with the same process id may have left, so that listings of
    // the folder hold only this test's files.
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directory(Folder);
  }
  ~MidiFileOnDiskTest() override { std::filesystem::remove_all(Folder); }

  std::string PathOf(const char* Name) const { return (Folder / Name).string(); }
  // Must spell the temporary name just as WriteFileAtomically does; otherwise the directory placed
  // under it would block nothing and the "File exists" case would fail.
  std::string TemporaryOf(const char* Name) const { return PathOf(Name) + ".tmp-" + std::to_string(::getpid()); }

  // The stream is a temporary, so it is flushed and closed at the end of the statement and the
  // content is on disk for the next call.
  void Put(const char* Name, const std::string& Text) const { std::ofstream(PathOf(Name), std::ios::binary) << Text; }
  // A file that cannot be opened reads as an empty string, so a comparison with non-empty text
  // also proves that it exists.
  std::string Get(const char* Name) const {
    std::ifstream In(PathOf(Name), std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> Out;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
      Out.push_back(Entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    // Subfolders are listed but not entered.
    std::sort(Out.begin(), Out.end());
    return Out;
  }

  std::filesystem::path Folder;
};

TEST_F(MidiFileOnDiskTest, WrittenFileReplacesTheOldOneAndReadsBack) {
  // The old text has 45 bytes and the new file 34, so writing over it in place without cutting it
  // off would leave a tail for the comparison to find.
  Put("song.mid", "an older and longer content than the new file");
  MidiFile F;
  F.Tracks = {{{Event(0, 0x90, 60, 1), Event(96, 0x80, 60, 0), End(96)}}};
  const Bytes Written = SerializeMidi(F);
  WriteFileAtomically(PathOf("song.mid"), Written);
  EXPECT_EQ(Get("song.mid"), std::string(Written.begin(), Written.end()));
  EXPECT_EQ(ReadMidiFile(PathOf("song.mid")), F);
  EXPECT_EQ(Names(), std::vector<std::string>{"song.mid"});
}

TEST_F(MidiFileOnDiskTest, FailedWriteLeavesTheOldContentAndNoTemporary) {
  const Bytes New{'n', 'e', 'w'};
  Put("song.mid", "old");
  std::filesystem::create_directory(PathOf("folder"));
  Put("folder/inside", "kept");
  std::filesystem::create_directory(TemporaryOf("song.mid"));  // someone else's file with the temporary's name

  struct Case {
    std::string Path, Reason;
  };
  // Each case fails for a different reason: the target is a directory, its parent folder does not
  // exist, or the temporary's name is already taken.
  for (const Case& C : {Case{PathOf("folder"), "Is a directory"}, Case{PathOf("missing/song.mid"), "No such file"},
                        Case{PathOf("song.mid"), "File exists"}}) {
    SCOPED_TRACE(C.Path);
    try {
      WriteFileAtomically(C.Path, New);
      ADD_FAILURE() << "written";
    } catch (const std::runtime_error& E) {
      EXPECT_NE(std::string(E.what()).find("cannot write " + C.Path + ": "), std::string::npos) << E.what();
      EXPECT_NE(std::string(E.what()).find(C.Reason), std::string::npos) << E.what();
    }
  }
  EXPECT_EQ(Get("song.mid"), "old");
  EXPECT_EQ(Get("folder/inside"), "kept");
  const std::string Blocker = std::filesystem::path(TemporaryOf("song.mid")).filename().string();
  // The blocking directory must still be there, because a failed write may only remove a temporary
  // it made itself. It sorts last, as its name is "song.mid" with a suffix.
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "song.mid", Blocker}));
}

TEST_F(MidiFileOnDiskTest, UnreadableFilesAreNamedAtByteZero) {
  struct Case {
    std::string Path, Message;
  };
  const std::string Absent = PathOf("absent.mid");
  // A missing file fails on opening, whereas a directory opens and fails on the first read, hence
  // the two wordings. The whole text is compared, including the byte 0 given when no content was
  // reached.
  for (const Case& C : {Case{Absent, "cannot open " + Absent + ": No such file or directory at byte 0"},
                        Case{Folder.string(), "cannot read " + Folder.string() + ": Is a directory at byte 0"}}) {
    SCOPED_TRACE(C.Path);
    try {
      ReadMidiFile(C.Path);
      ADD_FAILURE() << "read";
    } catch (const MidiError& E) {
      EXPECT_EQ(E.Offset(), 0u);
      EXPECT_EQ(std::string(E.what()), C.Message);
    }
  }
}

}  // namespace
}  // namespace host
