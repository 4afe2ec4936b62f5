// Sections: events and errors, reading, writing, files.
#include "MidiFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "HostError.h"
#include "NativeFiles.h"

namespace host {

namespace {

constexpr size_t HeaderSize = 14;  // "MThd", a 4-byte length and the 6 bytes every header has
constexpr size_t ChunkHeaderSize = 8;
constexpr size_t RiffHeaderSize = 12;  // "RIFF", a 4-byte length and the form type
// The track count follows the 8-byte chunk header and the 2-byte format; an error about missing
// tracks points here.
constexpr size_t CountOffset = 10;
// 28 bits, all that four bytes of 7 bits each can carry.
constexpr uint32_t MaxVlq = 0x0FFFFFFF;
constexpr int MaxVlqBytes = 4;
constexpr uint8_t Meta = 0xFF;
constexpr uint8_t EndOfTrack = 0x2F;

std::string Hex(uint8_t Byte) {
  char Text[8];
  std::snprintf(Text, sizeof Text, "0x%02X", Byte);
  return Text;
}

bool IsChannelStatus(uint8_t Status) { return Status >= 0x80 && Status < 0xF0; }
bool IsSysex(uint8_t Status) { return Status == 0xF0 || Status == 0xF7; }
bool IsEndOfTrack(const MidiEvent& E) { return E.Status == Meta && E.Data1 == EndOfTrack; }

// Program change and channel pressure carry one data byte, the other channel messages two.
int DataBytes(uint8_t Status) {
  const uint8_t Kind = Status & 0xF0;
  return Kind == 0xC0 || Kind == 0xD0 ? 1 : 2;
}

}  // namespace

bool MidiEvent::IsNoteOn() const { return (Status & 0xF0) == 0x90 && Data2 > 0; }
bool MidiEvent::IsNoteOff() const { return (Status & 0xF0) == 0x80 || ((Status & 0xF0) == 0x90 && Data2 == 0); }
uint8_t MidiEvent::Channel() const { return Status & 0x0F; }

// The base class gets the text with the offset, while Why keeps it bare so that ParseMidi can
// rethrow the same reason with another offset.
MidiError::MidiError(const std::string& What, size_t Offset)
    : std::runtime_error(What + " at byte " + std::to_string(Offset)), Why(What), At(Offset) {}

size_t MidiError::Offset() const { return At; }
const std::string& MidiError::Reason() const { return Why; }

// ---- Reading ----

namespace {

// Does no bounds check: the caller must know that Count bytes exist at At. The bytes 01 E0 give
// 0x01E0, which is 480.
uint32_t BigEndian(std::span<const uint8_t> Bytes, size_t At, int Count) {
  uint32_t V = 0;
  for (int i = 0; i < Count; ++i) V = V << 8 | Bytes[At + i];
  return V;
}

// A chunk type as text; bytes that are not printable are shown as escapes.
std::string ChunkName(std::span<const uint8_t> Bytes, size_t At) {
  std::string Name;
  for (size_t i = At; i < At + 4; ++i) {
    char Escape[8];
    std::snprintf(Escape, sizeof Escape, "\\x%02X", Bytes[i]);
    Name += Bytes[i] >= 0x20 && Bytes[i] < 0x7F ? std::string(1, static_cast<char>(Bytes[i])) : Escape;
  }
  return Name;
}

// The bytes of one MTrk chunk. Truncation errors name the start of the event they cut.
class TrackReader {
 public:
  // Begin and End are positions in the whole span, not in the chunk, so the offsets in errors need
  // no correction here. End must not exceed Bytes.size(), which ChunkLength has checked for the
  // caller.
  TrackReader(std::span<const uint8_t> Bytes, size_t Begin, size_t End) : Bytes(Bytes), At(Begin), End(End) {}

  // Equality is enough because At cannot pass End: Peek throws there and Block checks its length
  // before moving.
  bool Done() const { return At == End; }
  size_t Offset() const { return At; }
  uint8_t Peek(size_t Event) const {
    if (Done()) throw MidiError("track chunk ends inside the event", Event);
    return Bytes[At];
  }
  uint8_t Byte(size_t Event) {
    const uint8_t B = Peek(Event);
    ++At;
    return B;
  }
  uint8_t Data(size_t Event) {
    // Peeks before consuming, so that At still points to the offending byte when the error is
    // built.
    if (Peek(Event) >= 0x80) throw MidiError("expected a data byte, found " + Hex(Bytes[At]), At);
    return Byte(Event);
  }
  // Each byte adds 7 bits and a clear top bit ends the number: 83 60 gives 3 << 7 | 0x60, which is
  // 480. If the fourth byte still has its top bit set, this throws without reading a fifth, so V
  // never exceeds 28 bits.
  uint32_t Vlq(size_t Event) {
    const size_t Start = At;
    uint32_t V = 0;
    for (int i = 0; i < MaxVlqBytes; ++i) {
      const uint8_t B = Byte(Event);
      V = V << 7 | (B & 0x7F);
      if (B < 0x80) return V;
    }
    throw MidiError("variable-length quantity longer than 4 bytes", Start);
  }
  // A VLQ length and that many bytes; the length is checked before anything is allocated.
  std::vector<uint8_t> Block(size_t Event) {
    const size_t LengthAt = At;
    const uint32_t Length = Vlq(Event);
    // Compared with what is left rather than by adding Length to At, a sum that could wrap where
    // size_t has 32 bits.
    if (Length > End - At)
      throw MidiError("length " + std::to_string(Length) + " runs past the end of the track chunk", LengthAt);
    const auto First = Bytes.begin() + static_cast<std::ptrdiff_t>(At);
    At += Length;
    return {First, First + Length};
  }

 private:
  std::span<const uint8_t> Bytes;
  size_t At;
  size_t End;
};

uint32_t Advance(uint32_t Tick, uint32_t Delta, size_t Event) {
  // Tested before the addition, which would wrap: from tick 4294967290 a delta of 5 still fits and
  // 6 throws.
  if (Delta > UINT32_MAX - Tick) throw MidiError("time passes tick 4294967295", Event);
  return Tick + Delta;
}

// The event after its delta time; Running is the running status, updated by channel messages.
void ReadEventBody(TrackReader& R, size_t Event, uint8_t& Running, MidiEvent& E) {
  const size_t StatusAt = R.Offset();
  // A byte below 0x80 is left unread here, because under running status it is already the first
  // data byte. After 90 3C 40, the bytes 00 3E 40 are a delta of 0 and another 0x90 event with
  // Data1 0x3E. Running is 0 until the track's first channel message, and no status byte has that
  // value.
  if (R.Peek(Event) >= 0x80)
    E.Status = R.Byte(Event);
  else if (Running != 0)
    E.Status = Running;
  else
    throw MidiError("data byte " + Hex(R.Peek(Event)) + " without a status byte", StatusAt);
  if (IsChannelStatus(E.Status)) {
    Running = E.Status;
    E.Data1 = R.Data(Event);
    if (DataBytes(E.Status) == 2) E.Data2 = R.Data(Event);
  } else if (E.Status == Meta) {
    // Read with Byte and not Data, so a meta type of 0x80 or more is accepted.
    E.Data1 = R.Byte(Event);
    E.Payload = R.Block(Event);
  } else if (IsSysex(E.Status)) {
    E.Payload = R.Block(Event);
  } else {
    // Reached by 0xF1 to 0xF6 and 0xF8 to 0xFE.
    throw MidiError("status byte " + Hex(E.Status) + " is not allowed in a track", StatusAt);
  }
}

// Deltas are summed into absolute ticks. The loop ends at an End of Track or exactly at the
// chunk's end; a chunk that stops within an event makes the reader throw instead.
MidiTrack ParseTrack(std::span<const uint8_t> Bytes, size_t Begin, size_t End) {
  TrackReader R(Bytes, Begin, End);
  MidiTrack Track;
  uint32_t Tick = 0;
  uint8_t Running = 0;
  while (!R.Done()) {
    // Taken before the delta time, so a truncation error names the place where the whole event
    // begins.
    const size_t Event = R.Offset();
    MidiEvent E;
    Tick = Advance(Tick, R.Vlq(Event), Event);
    E.Tick = Tick;
    ReadEventBody(R, Event, Running, E);
    Track.Events.push_back(std::move(E));
    // Asks the stored event, as E has been moved from.
    if (IsEndOfTrack(Track.Events.back())) return Track;
  }
  // An empty chunk comes here too and yields a lone End of Track at tick 0.
  Track.Events.push_back(MakeEvent(Tick, Meta, EndOfTrack));
  return Track;
}

uint32_t LittleEndian(std::span<const uint8_t> Bytes, size_t At) {
  uint32_t V = 0;
  // Goes from the last byte to the first, so 10 01 00 00 gives 0x0110, which is 272.
  for (int i = 3; i >= 0; --i) V = V << 8 | Bytes[At + i];
  return V;
}

// The length of the chunk whose header starts at At, checked against the bytes that follow it. RIFF chunks
// store it little-endian.
uint32_t ChunkLength(std::span<const uint8_t> Bytes, size_t At, bool Riff = false) {
  // At must not be beyond the end of Bytes, or this subtraction wraps; each caller stays within it
  // because the lengths returned here fit the file.
  if (Bytes.size() - At < ChunkHeaderSize) throw MidiError("file ends inside a chunk header", At);
  const uint32_t Length = Riff ? LittleEndian(Bytes, At + 4) : BigEndian(Bytes, At + 4, 4);
  const size_t Remain = Bytes.size() - At - ChunkHeaderSize;
  if (Length > Remain)
    throw MidiError("chunk \"" + ChunkName(Bytes, At) + "\" claims " + std::to_string(Length) + " bytes but only " +
                        std::to_string(Remain) + " remain",
                    At + 4);
  return Length;
}

// Checks the header and returns where the first chunk after it starts.
size_t ParseHeader(std::span<const uint8_t> Bytes, MidiFile& File) {
  if (Bytes.size() < HeaderSize)
    throw MidiError("file of " + std::to_string(Bytes.size()) + " bytes is shorter than a MIDI header", Bytes.size());
  if (std::memcmp(Bytes.data(), "MThd", 4) != 0) throw MidiError("not a MIDI file: expected \"MThd\"", 0);
  const uint32_t Length = ChunkLength(Bytes, 0);
  if (Length < 6) throw MidiError("header length " + std::to_string(Length) + " is less than 6", 4);
  File.Format = static_cast<uint16_t>(BigEndian(Bytes, 8, 2));
  if (File.Format > 2) throw MidiError("format " + std::to_string(File.Format) + " is not 0, 1 or 2", 8);
  // The cast to a signed type turns a set top bit into a negative value: E7 28 is stored as -6360.
  File.Division = static_cast<int16_t>(BigEndian(Bytes, 12, 2));
  if (File.Division == 0) throw MidiError("division 0 gives a beat no ticks", 12);
  // Uses the stated length and not HeaderSize: a header length of 8 gives 16, which steps over two
  // extra bytes.
  return ChunkHeaderSize + Length;
}

// A Standard MIDI File: the header, then its tracks.
MidiFile ParseSmf(std::span<const uint8_t> Bytes) {
  MidiFile File;
  size_t At = ParseHeader(Bytes, File);
  const uint32_t Count = BigEndian(Bytes, CountOffset, 2);
  // Counts the tracks kept, not the chunks passed, so an unknown chunk moves At without using up
  // the count. Each pass advances by at least a chunk header, so the loop ends.
  while (File.Tracks.size() < Count) {
    // Only an exact end means missing tracks; one to seven leftover bytes are reported by
    // ChunkLength as a cut chunk header.
    if (At == Bytes.size())
      throw MidiError("header announces " + std::to_string(Count) + " tracks, found " +
                          std::to_string(File.Tracks.size()),
                      CountOffset);
    const uint32_t Length = ChunkLength(Bytes, At);
    const size_t Body = At + ChunkHeaderSize;
    if (std::memcmp(Bytes.data() + At, "MTrk", 4) == 0) File.Tracks.push_back(ParseTrack(Bytes, Body, Body + Length));
    // Moves by the chunk's length, not to where ParseTrack stopped, which may be earlier when an
    // End of Track comes before the chunk's end.
    At = Body + Length;
  }
  return File;
}

bool IsRmid(std::span<const uint8_t> Bytes) {
  // The size is tested first, as both comparisons need the 12 bytes to exist.
  return Bytes.size() >= RiffHeaderSize && std::memcmp(Bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(Bytes.data() + 8, "RMID", 4) == 0;
}

// Where the first "data" chunk of an RMID file starts, and its length; chunks are padded to even lengths.
std::pair<size_t, uint32_t> RmidData(std::span<const uint8_t> Bytes) {
  for (size_t At = RiffHeaderSize; At < Bytes.size();) {
    const uint32_t Length = ChunkLength(Bytes, At, true);
    if (std::memcmp(Bytes.data() + At, "data", 4) == 0) return {At + ChunkHeaderSize, Length};
    // The pad byte is not part of the stored length: a length of 5 moves At by 8 + 5 + 1 = 14. If
    // the last chunk lacks its pad byte, At lands one past the end, and the loop's "<" still
    // stops.
    At += ChunkHeaderSize + Length + (Length & 1);
  }
  throw MidiError("RMID file holds no \"data\" chunk", Bytes.size());
}

}  // namespace

MidiFile ParseMidi(std::span<const uint8_t> Bytes) {
  if (!IsRmid(Bytes)) return ParseSmf(Bytes);
  const auto [Begin, Length] = RmidData(Bytes);
  try {
    return ParseSmf(Bytes.subspan(Begin, Length));
  } catch (const MidiError& E) {
    // ParseSmf counted from the start of the subspan, so Begin is added: with the data at 20, an
    // error at 12 becomes 32. Reason() is passed because what() already ends in the old offset.
    // RmidData stays outside the try, since its offsets already count from the file's start.
    throw MidiError(E.Reason(), Begin + E.Offset());
  }
}

// ---- Writing ----

namespace {

void PutBigEndian(std::vector<uint8_t>& Out, uint32_t V, int Count) {
  for (int i = Count - 1; i >= 0; --i) Out.push_back(static_cast<uint8_t>(V >> (8 * i)));
}

// Finds the highest 7-bit group in use, then writes from there down with the top bit set on all
// but the last byte. For 480, Shift stops at 7 and the bytes are 83 60; 0 gives the single byte
// 00. V must not exceed MaxVlq, as higher bits would be lost; CheckEvent sees to that for deltas
// and payload lengths.
void PutVlq(std::vector<uint8_t>& Out, uint32_t V) {
  int Shift = 0;
  while (Shift < 21 && V >> (Shift + 7) != 0) Shift += 7;
  for (; Shift > 0; Shift -= 7) Out.push_back(static_cast<uint8_t>(0x80 | ((V >> Shift) & 0x7F)));
  Out.push_back(static_cast<uint8_t>(V & 0x7F));
}

[[noreturn]] void Refuse(const MidiEvent& E, const std::string& What) {
  throw std::invalid_argument("MIDI event " + Hex(E.Status) + " at tick " + std::to_string(E.Tick) + ": " + What);
}

void CheckEvent(const MidiEvent& E, uint32_t Previous) {
  // Must come before the gap test, whose unsigned subtraction would wrap for an earlier tick.
  if (E.Tick < Previous) Refuse(E, "comes after tick " + std::to_string(Previous));
  if (E.Tick - Previous > MaxVlq) Refuse(E, "is more than 0x0FFFFFFF ticks after the event before it");
  if (IsChannelStatus(E.Status)) {
    // Data2 of a message with one data byte is not looked at, and PutEvent does not write it.
    if (E.Data1 >= 0x80 || (DataBytes(E.Status) == 2 && E.Data2 >= 0x80)) Refuse(E, "data byte above 0x7F");
  } else if (E.Status != Meta && !IsSysex(E.Status)) {
    Refuse(E, "not a status a track can hold");
  }
  if (E.Payload.size() > MaxVlq) Refuse(E, "payload longer than 0x0FFFFFFF bytes");
}

void PutEvent(std::vector<uint8_t>& Out, const MidiEvent& E, uint8_t& Running) {
  if (IsChannelStatus(E.Status)) {
    // Running starts at 0, which equals no channel status, so the first channel message is written
    // with its status byte.
    if (E.Status != Running) Out.push_back(E.Status);
    Running = E.Status;
    Out.push_back(E.Data1);
    if (DataBytes(E.Status) == 2) Out.push_back(E.Data2);
    return;
  }
  // Readers that follow the letter of the format forget running status at meta and sysex events.
  Running = 0;
  Out.push_back(E.Status);
  if (E.Status == Meta) Out.push_back(E.Data1);
  PutVlq(Out, static_cast<uint32_t>(E.Payload.size()));
  Out.insert(Out.end(), E.Payload.begin(), E.Payload.end());
}

// Turns absolute ticks back into deltas, the first counted from tick 0. Notes 3C and 3E on channel
// 0 at ticks 0 and 96, velocity 40 hex, become 00 90 3C 40 60 3E 40. Each event is checked before
// any of its bytes are added.
std::vector<uint8_t> TrackBody(const MidiTrack& Track) {
  std::vector<uint8_t> Body;
  uint32_t Previous = 0;
  uint8_t Running = 0;
  for (const MidiEvent& E : Track.Events) {
    CheckEvent(E, Previous);
    PutVlq(Body, E.Tick - Previous);
    Previous = E.Tick;
    PutEvent(Body, E, Running);
  }
  if (Track.Events.empty() || !IsEndOfTrack(Track.Events.back()))
    Body.insert(Body.end(), {0x00, Meta, EndOfTrack, 0x00});
  return Body;
}

void CheckFile(const MidiFile& File) {
  if (File.Format > 2) throw std::invalid_argument("MIDI format " + std::to_string(File.Format) + " is not 0, 1 or 2");
  if (File.Division == 0) throw std::invalid_argument("MIDI division 0 gives a beat no ticks");
  // The header stores the count in two bytes.
  if (File.Tracks.size() > UINT16_MAX)
    throw std::invalid_argument("a MIDI file holds at most 65535 tracks, not " + std::to_string(File.Tracks.size()));
}

}  // namespace

std::vector<uint8_t> SerializeMidi(const MidiFile& File) {
  CheckFile(File);
  std::vector<uint8_t> Out{'M', 'T', 'h', 'd'};
  PutBigEndian(Out, 6, 4);
  PutBigEndian(Out, File.Format, 2);
  PutBigEndian(Out, static_cast<uint32_t>(File.Tracks.size()), 2);
  // Through uint16_t a negative division keeps its bit pattern: -6360 is written as E7 28.
  PutBigEndian(Out, static_cast<uint16_t>(File.Division), 2);
  for (const MidiTrack& Track : File.Tracks) {
    // Built ahead of the chunk header, which needs its size.
    const std::vector<uint8_t> Body = TrackBody(Track);
    if (std::cmp_greater(Body.size(), UINT32_MAX)) throw std::invalid_argument("MIDI track longer than 4 GiB");
    Out.insert(Out.end(), {'M', 'T', 'r', 'k'});
    PutBigEndian(Out, static_cast<uint32_t>(Body.size()), 4);
    Out.insert(Out.end(), Body.begin(), Body.end());
  }
  return Out;
}

// ---- Files ----

namespace {

// Owns one file descriptor. Copying is deleted because two owners would close the same number
// twice; a negative value means there is nothing to close, so a failed open can be held too.
class Descriptor {
 public:
  explicit Descriptor(int Fd) : Fd(Fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (Fd >= 0) ::close(Fd);
  }
  int Get() const { return Fd; }
  // Closes now, so that a failure to close (a late write error) can be reported.
  bool Close() {
    const int Result = ::close(Fd);
    // Cleared even if closing failed: the number may soon belong to another open file, which the
    // destructor must not close.
    Fd = -1;
    return Result == 0;
  }

 private:
  int Fd;
};

// "<Step><Name>: <reason>", with errno read before anything can allocate and change it.
std::string Failed(const char* Step, const std::string& Name) {
  const int Error = errno;
  return Step + Name + ": " + std::strerror(Error);
}

std::vector<uint8_t> ReadAll(const std::string& Path) {
  if (const std::string Refusal = FolderAsFile(Path); !Refusal.empty()) throw MidiError(Refusal, 0);
  const Descriptor File(portable::OpenFile(Path, O_RDONLY));
  if (File.Get() < 0) throw MidiError(Failed("cannot open ", Path), 0);
  std::vector<uint8_t> Bytes;
  uint8_t Block[1 << 16];
  for (;;) {
    const ssize_t Got = ::read(File.Get(), Block, sizeof Block);
    if (Got == 0) return Bytes;
    // An interrupted read matches neither this test nor the next, so the loop simply tries again.
    if (Got < 0 && errno != EINTR) throw MidiError(Failed("cannot read ", Path), 0);
    if (Got > 0) Bytes.insert(Bytes.end(), Block, Block + Got);
  }
}

bool WriteAll(int Fd, std::span<const uint8_t> Bytes) {
  while (!Bytes.empty()) {
    // write may take fewer bytes than offered: if 4 of 10 are taken, the span shrinks to the other
    // 6 for the next pass.
    const ssize_t Put = ::write(Fd, Bytes.data(), Bytes.size());
    if (Put < 0 && errno != EINTR) return false;
    if (Put > 0) Bytes = Bytes.subspan(static_cast<size_t>(Put));
  }
  return true;
}

// Writes and flushes the temporary and puts it in place; returns what failed, or nothing.
std::string Replace(const std::string& Path, const std::string& Temporary, Descriptor& File,
                    std::span<const uint8_t> Bytes) {
  if (!WriteAll(File.Get(), Bytes)) return Failed("writing ", Temporary);
  // Flushed and closed before the rename, so that an error reported by either leaves Path with its
  // old content.
  if (portable::SyncFile(File.Get()) != 0) return Failed("flushing ", Temporary);
  if (!File.Close()) return Failed("closing ", Temporary);
  // The file system's rename, as the C library's one does not replace a file on every platform.
  std::error_code Error;
  std::filesystem::rename(portable::NativePath(Temporary), portable::NativePath(Path), Error);
  if (Error) return "renaming " + Temporary + ": " + Error.message();
  return {};
}

}  // namespace

MidiFile ReadMidiFile(const std::string& Path) { return ParseMidi(ReadAll(Path)); }

void WriteFileAtomically(const std::string& Path, std::span<const uint8_t> Bytes) {
  // A temporary in the same folder lets the rename stay within one file system, and the process id
  // keeps two processes from choosing the same name.
  const std::string Temporary = Path + ".tmp-" + std::to_string(::getpid());
  // O_EXCL: a file that happens to have the temporary's name is not ours to overwrite or remove.
  Descriptor File(portable::OpenFile(Temporary, O_WRONLY | O_CREAT | O_EXCL));
  if (File.Get() < 0) {
    // Made first, because building the rest of the message could change errno.
    const std::string Failure = Failed("creating ", Temporary);
    throw InputError("cannot write " + Path + ": " + Failure);
  }
  const std::string Failure = Replace(Path, Temporary, File, Bytes);
  if (Failure.empty()) return;
  // A failed removal is dropped so that the caller hears the reason the write failed.
  std::error_code Ignored;
  std::filesystem::remove(portable::NativePath(Temporary), Ignored);
  throw InputError("cannot write " + Path + ": " + Failure);
}

}  // namespace host
