#pragma once
// Standard MIDI Files in memory, read from and written to bytes.
//
// Reading is lenient where real files are sloppy and strict where a guess could change the music:
//   - a RIFF file of form RMID is unwrapped: its first "data" chunk is the file (the form's length is not
//     checked, since writers get it wrong); error offsets count from the start of the RIFF file;
//   - extra header bytes, unknown chunk types and MTrk chunks beyond the announced count are skipped;
//   - running status is kept across meta and sysex events (some writers rely on it);
//   - every track read ends with its End of Track meta (FF 2F); one is added at the last tick when the chunk
//     ends without it, and bytes after it inside the chunk are ignored;
//   - anything else that does not parse is a MidiError naming the byte offset.
// What the reader allocates is proportional to the size of the input, whatever the file claims.
//
// Writing emits a 6-byte header, running status for consecutive channel messages with the same status, and an
// End of Track meta at the last tick when a track does not end with one. What the writer cannot represent, or
// the reader would refuse, is a programming error: std::invalid_argument.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace host {

struct MidiEvent {
  uint32_t Tick = 0;       // absolute time in ticks from the track start
  uint8_t Status = 0;      // 0x80..0xEF channel message (channel in the low nibble), 0xF0/0xF7 sysex, 0xFF meta
  uint8_t Data1 = 0;       // channel messages: first data byte; meta: the meta type
  uint8_t Data2 = 0;       // channel messages with two data bytes: the second
  std::vector<uint8_t> Payload;  // meta and sysex bytes (empty for channel messages: no allocation)
  bool IsNoteOn() const;   // 0x9n with velocity > 0
  bool IsNoteOff() const;  // 0x8n, or 0x9n with velocity 0
  uint8_t Channel() const; // low nibble
  bool operator==(const MidiEvent&) const = default;
};

// An event without payload: a channel message, or a meta event such as End of Track.
inline MidiEvent MakeEvent(uint32_t Tick, uint8_t Status, uint8_t Data1, uint8_t Data2 = 0) {
  MidiEvent E;
  E.Tick = Tick;
  E.Status = Status;
  E.Data1 = Data1;
  E.Data2 = Data2;
  return E;
}

struct MidiTrack {
  std::vector<MidiEvent> Events;  // file order, ticks non-decreasing
  bool operator==(const MidiTrack&) const = default;
};

struct MidiFile {
  uint16_t Format = 1;     // 0, 1 or 2 as read
  int16_t Division = 480;  // ticks per quarter note (>0); negative = SMPTE as stored
  std::vector<MidiTrack> Tracks;
  bool operator==(const MidiFile&) const = default;
};

// A file that does not parse. what(): "<what is wrong> at byte <offset>".
class MidiError : public std::runtime_error {
 public:
  MidiError(const std::string& What, size_t Offset);
  size_t Offset() const;
  const std::string& Reason() const;  // what() without the offset

 private:
  std::string Why;
  size_t At;
};

MidiFile ParseMidi(std::span<const uint8_t> Bytes);
// Also throws MidiError, at offset 0, when the file cannot be opened or read ("cannot open FILE: reason").
MidiFile ReadMidiFile(const std::string& Path);

// Throws std::invalid_argument for events out of tick order, invalid status or data bytes, gaps or lengths
// beyond 0x0FFFFFFF, division 0, a format other than 0..2 or more than 65535 tracks.
std::vector<uint8_t> SerializeMidi(const MidiFile& File);

// Writes Path + ".tmp-<pid>" in the same folder, flushes it and renames it over Path, so that Path holds
// either its old content or all of Bytes. On failure removes the temporary and throws an InputError
// naming Path and the reason.
void WriteFileAtomically(const std::string& Path, std::span<const uint8_t> Bytes);

}  // namespace host
