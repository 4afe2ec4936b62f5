#pragma once
// Plays a MIDI file through a plugin in simulated time and collects its output voices as a new MIDI file.
//
// Every note-on becomes a source voice (level from velocity, pitch = key × 100 cents); its note-off
// releases it. Every output voice becomes a note: key from FirstLevels.Pitch, velocity from
// FirstLevels.Level. A voice whose SecondLevels.Pitch differs from its key's pitch plays on a channel of
// its own (one the input does not use) with pitch bend of ±48 semitones; without a free channel it plays
// unbent on its source's channel. Refreshes happen RefreshesPerBeat times a beat while voices sound.
// Other channel messages and sysex pass through; tempo, time and key signatures go to a conductor track.
#include <array>
#include <deque>
#include <cstdint>
#include <vector>

#include "HostObject.h"
#include "MidiFile.h"
#include "PluginInstance.h"

namespace host {

struct RenderCounts {
  size_t SourceNotes = 0;
  size_t OutputNotes = 0;
  size_t Refused = 0;  // output voices outside the MIDI key range
  size_t Unbent = 0;   // sliding voices that found no free channel
};

class Renderer : public HostEvents {
 public:
  explicit Renderer(int32_t RefreshesPerBeat) : RefreshesPerBeat(RefreshesPerBeat) {}
  // The plugin and its host object; voice calls are made under the host's voice lock.
  void Attach(PluginInstance& Plugin, HostObject& Host);

  // Runs on the calling thread, which is the host's audio thread. Throws InputError for files it cannot
  // play (SMPTE time).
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
    int32_t LastBend;
  };

  void Reset(const MidiFile& In);
  void Play(const MidiEvent& E);
  void AdvanceTo(uint32_t Tick);
  void StartSource(uint8_t Channel, uint8_t Key, uint8_t Velocity);
  void ReleaseSource(uint8_t Channel, uint8_t Key);
  void ReleaseAll();
  void DeliverEnded();
  void StopNote(int32_t Handle);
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
  std::vector<MidiEvent> Conductor;
  std::vector<MidiEvent> Performance;
};

}  // namespace host
