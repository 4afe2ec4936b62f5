#pragma once
// Plays a MIDI file through a plugin in simulated time and collects its output voices as a new MIDI file.
//
// Every note-on becomes a source voice (level from velocity, pitch = key × 100 cents); its note-off
// releases it. Every output voice becomes a note: key from FirstLevels.Pitch, velocity from
// FirstLevels.Level. Refreshes happen RefreshesPerBeat times a beat while voices sound.
//
// A voice whose SecondLevels.Pitch differs from its key's pitch slides: it plays alone on a channel the input
// does not use, with pitch bend of ±48 semitones.
//   - The slide channel is the one free the longest, so a new note does not bend the last one's release.
//   - Before the note it gets its source channel's setup (program, bank, controllers, pressure), and it follows
//     the source's changes until another source's voice takes it (a pedal lifted after the note still reaches
//     its release).
//   - Its bend is set just before the note starts and written when its value changes, once a tick at most.
//   - Voices of the drum channel, and voices that find no free channel, play unbent on their source's channel.
// Other channel messages and sysex pass through. Tempo, time and key signatures, and every meta event of the
// first track, go to a conductor track; other meta events stay with the performance. Both tracks end where the
// input ends.
#include <array>
#include <deque>
#include <cstdint>
#include <vector>

#include "ChannelSetup.h"
#include "HostObject.h"
#include "MidiFile.h"
#include "PluginInstance.h"

namespace host {

struct RenderCounts {
  size_t SourceNotes = 0;
  size_t OutputNotes = 0;
  size_t Refused = 0;  // output voices outside the MIDI key range
  size_t Unbent = 0;   // sliding voices that found no free channel
  size_t Drums = 0;    // sliding voices of the drum channel
};

class Renderer : public HostEvents {
 public:
  explicit Renderer(int32_t RefreshesPerBeat) : RefreshesPerBeat(RefreshesPerBeat) {}
  // The plugin and its host object; voice calls are made under the host's voice lock.
  void Attach(PluginInstance& Plugin, HostObject& Host);

  // Runs on the calling thread, which is the host's audio thread. Throws InputError for files it cannot
  // play (SMPTE time, format 2).
  MidiFile Render(const MidiFile& In);
  const RenderCounts& Counts() const { return Totals; }

  int32_t StartOutVoice(VoiceSettings* Params, intptr_t OutTag) override;
  void ReleaseOutVoice(int32_t Handle) override;
  void EndOutVoice(int32_t Handle) override;
  void VoiceDone(int32_t SourceTag) override;

 private:
  struct SourceVoice {
    VoiceSettings Settings;
    intptr_t Handle;
    uint8_t Channel;
    bool Released;
    bool Done;
  };
  struct OutputVoice {
    VoiceSettings* Params;
    intptr_t OutTag;
    uint8_t Channel;
    uint8_t Key;
    bool Bending;
  };
  // The bend a channel is at, and the event that set it.
  struct ChannelBend {
    int32_t Value;
    int64_t Tick;    // of that event; -1 before the first
    size_t Event;    // its index in Performance
    int32_t Before;  // the value before that tick
  };

  void Reset(const MidiFile& In);
  void Play(const MidiEvent& E, uint32_t Track);
  void KeepMeta(const MidiEvent& E, uint32_t Track);
  void FollowSource(uint8_t Source);
  void AdvanceTo(uint32_t Tick);
  void StartSource(uint8_t Channel, uint8_t Key, uint8_t Velocity);
  void ReleaseSource(uint8_t Channel, uint8_t Key);
  void ReleaseChannel(uint8_t Channel);
  void ReleaseAll();
  void DeliverEnded();
  void StopNote(int32_t Handle);
  void Slide(OutputVoice& V, int32_t Bend);
  void UpdateBends();
  int FreeBendChannel() const;
  void Emit(uint8_t Status, uint8_t Data1, uint8_t Data2);
  void EmitBend(uint8_t Channel, int32_t Bend);
  MidiFile Finish(const MidiFile& In);

  int32_t RefreshesPerBeat;
  PluginInstance* Plugin = nullptr;
  HostObject* Host = nullptr;
  RenderCounts Totals;

  int64_t Division = 480;
  uint32_t Now = 0;
  int64_t NextRefresh = 1;
  int32_t Starting = -1;  // the source voice whose output voices are being started
  std::deque<SourceVoice> Sources;  // stable addresses: the plugin keeps pointers to the settings
  std::vector<int32_t> FreeSources;
  std::vector<OutputVoice> Outputs;
  std::vector<int32_t> FreeOutputs;
  std::vector<int32_t> ActiveOutputs;
  std::vector<intptr_t> Ended;
  std::array<std::vector<int32_t>, 16 * 128> Sounding;  // source voices by channel and key, oldest first
  std::array<int32_t, 16> VoicesOnChannel = {};
  std::array<bool, 16> BendChannel = {};
  std::array<bool, 16> BendChannelUsed = {};
  std::array<int64_t, 16> FreeSince = {};   // the tick a channel's last note ended; -1: never used
  std::array<int8_t, 16> Carrying = {};     // the source channel a slide channel follows; -1: none
  std::array<ChannelSetup, 16> Setups;      // input channels as the input set them, slide channels as written
  std::array<ChannelBend, 16> Bends = {};
  bool BendsDropped = false;  // whether Performance holds bends to leave out
  std::vector<MidiEvent> Conductor;
  std::vector<MidiEvent> Performance;
};

}  // namespace host
