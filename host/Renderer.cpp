#include "Renderer.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "HostError.h"

namespace host {

namespace {

constexpr int32_t BendCenter = 8192;
constexpr double CentsPerBendStep = 4800.0 / 8192;  // a range of ±48 semitones
constexpr uint8_t DrumChannel = 9;

struct Ordered {
  uint32_t Tick;
  uint32_t Track;
  const MidiEvent* Event;
};

std::vector<Ordered> MergeTracks(const MidiFile& In) {
  std::vector<Ordered> All;
  for (uint32_t t = 0; t < In.Tracks.size(); ++t)
    for (const MidiEvent& E : In.Tracks[t].Events) All.push_back({E.Tick, t, &E});
  std::stable_sort(All.begin(), All.end(), [](const Ordered& A, const Ordered& B) { return A.Tick < B.Tick; });
  return All;
}

bool IsConductorMeta(const MidiEvent& E) {
  return E.Status == 0xFF && (E.Data1 == 0x51 || E.Data1 == 0x58 || E.Data1 == 0x59);
}

int32_t BendFor(const VoiceSettings& S, uint8_t Key) {
  const double Steps = std::nearbyint((S.SecondLevels.Pitch - Key * 100.0) / CentsPerBendStep);
  return static_cast<int32_t>(std::clamp(BendCenter + Steps, 0.0, 16383.0));
}

template <typename Pool>
int32_t Allocate(Pool& Items, std::vector<int32_t>& Free) {
  if (Free.empty()) {
    Items.emplace_back();
    return static_cast<int32_t>(Items.size() - 1);
  }
  const int32_t Index = Free.back();
  Free.pop_back();
  return Index;
}

}  // namespace

void Renderer::Attach(PluginInstance& P, HostObject& H) {
  Plugin = &P;
  Host = &H;
}

void Renderer::Reset(const MidiFile& In) {
  if (In.Division <= 0) throw InputError("SMPTE time division is not supported; a beat must have ticks");
  Division = In.Division;
  BendChannel.fill(true);
  BendChannel[DrumChannel] = false;
  for (const MidiTrack& T : In.Tracks)
    for (const MidiEvent& E : T.Events)
      if (E.Status >= 0x80 && E.Status < 0xF0) BendChannel[E.Channel()] = false;
}

MidiFile Renderer::Render(const MidiFile& In) {
  Reset(In);
  for (const Ordered& O : MergeTracks(In)) {
    AdvanceTo(O.Tick);
    Play(*O.Event);
  }
  ReleaseAll();
  return Finish(In);
}

void Renderer::Play(const MidiEvent& E) {
  if (E.IsNoteOn()) {
    StartSource(E.Channel(), E.Data1, E.Data2);
  } else if (E.IsNoteOff()) {
    ReleaseSource(E.Channel(), E.Data1);
  } else if (IsConductorMeta(E)) {
    Conductor.push_back(E);
    Conductor.back().Tick = Now;
  } else if (E.Status != 0xFF) {
    Performance.push_back(E);
    Performance.back().Tick = Now;
  }
}

// Refresh k falls on tick k × Division / RefreshesPerBeat; none is needed while nothing sounds.
void Renderer::AdvanceTo(uint32_t Tick) {
  const int64_t Limit = static_cast<int64_t>(Tick) * RefreshesPerBeat;
  while (NextRefresh * Division <= Limit) {
    if (ActiveOutputs.empty()) {
      NextRefresh = Limit / Division + 1;
      break;
    }
    Now = static_cast<uint32_t>(NextRefresh * Division / RefreshesPerBeat);
    {
      std::lock_guard<std::recursive_mutex> Guard(Host->VoiceLock());
      Plugin->RefreshVoices();
    }
    UpdateBends();
    ++NextRefresh;
  }
  Now = Tick;
}

void Renderer::StartSource(uint8_t Channel, uint8_t Key, uint8_t Velocity) {
  const int32_t Tag = Allocate(Sources, FreeSources);
  SourceVoice& S = Sources[Tag];
  const LevelGroup Levels = {0, Velocity / 127.0f, Key * 100.0f, 0, 0};
  S = {{Levels, Levels}, -1, Channel, false, false};
  ++Totals.SourceNotes;
  Starting = Tag;
  {
    std::lock_guard<std::recursive_mutex> Guard(Host->VoiceLock());
    S.Handle = Plugin->StartVoice(&S.Settings, Tag);
  }
  Starting = -1;
  if (S.Handle == -1)
    FreeSources.push_back(Tag);
  else
    Sounding[Channel * 128 + Key].push_back(Tag);
}

void Renderer::ReleaseSource(uint8_t Channel, uint8_t Key) {
  std::vector<int32_t>& Playing = Sounding[Channel * 128 + Key];
  if (Playing.empty()) return;
  const int32_t Tag = Playing.front();
  Playing.erase(Playing.begin());
  SourceVoice& S = Sources[Tag];
  S.Released = true;
  if (S.Done) {
    FreeSources.push_back(Tag);
    return;
  }
  {
    std::lock_guard<std::recursive_mutex> Guard(Host->VoiceLock());
    Plugin->ReleaseVoice(S.Handle);
  }
  DeliverEnded();
}

void Renderer::ReleaseAll() {
  for (uint8_t Channel = 0; Channel < 16; ++Channel)
    for (uint8_t Key = 0; Key < 128; ++Key)
      while (!Sounding[Channel * 128 + Key].empty()) ReleaseSource(Channel, Key);
}

// Ended output voices are reported after the call that ended them, never from inside it.
void Renderer::DeliverEnded() {
  while (!Ended.empty()) {
    const intptr_t OutTag = Ended.back();
    Ended.pop_back();
    std::lock_guard<std::recursive_mutex> Guard(Host->VoiceLock());
    Plugin->OutVoiceEnded(OutTag);
  }
}

void Renderer::VoiceDone(int32_t SourceTag) {
  SourceVoice& S = Sources[SourceTag];
  S.Done = true;
  if (S.Released) FreeSources.push_back(SourceTag);
}

int Renderer::FreeBendChannel() const {
  for (int c = 0; c < 16; ++c)
    if (BendChannel[c] && VoicesOnChannel[c] == 0) return c;
  return -1;
}

int32_t Renderer::StartOutVoice(VoiceSettings* Params, intptr_t OutTag) {
  const double Key = std::nearbyint(Params->FirstLevels.Pitch / 100.0);
  if (!(Key >= 0 && Key <= 127) || Starting < 0) {
    ++Totals.Refused;
    return -1;
  }
  const int32_t Handle = Allocate(Outputs, FreeOutputs);
  OutputVoice& V = Outputs[Handle];
  V = {Params, OutTag, Sources[Starting].Channel, static_cast<uint8_t>(Key), false, BendCenter};
  const int32_t Bend = BendFor(*Params, V.Key);
  if (Bend != BendCenter) {
    const int Channel = FreeBendChannel();
    if (Channel < 0) {
      ++Totals.Unbent;
    } else {
      V.Channel = static_cast<uint8_t>(Channel);
      V.Bending = true;
      BendChannelUsed[Channel] = true;
      EmitBend(V.Channel, Bend);
      V.LastBend = Bend;
    }
  }
  const double Velocity = std::clamp(std::nearbyint(Params->FirstLevels.Level * 127.0), 1.0, 127.0);
  Emit(static_cast<uint8_t>(0x90 | V.Channel), V.Key, static_cast<uint8_t>(Velocity));
  ++VoicesOnChannel[V.Channel];
  ActiveOutputs.push_back(Handle);
  ++Totals.OutputNotes;
  return Handle;
}

void Renderer::StopNote(int32_t Handle) {
  OutputVoice& V = Outputs[Handle];
  Emit(static_cast<uint8_t>(0x80 | V.Channel), V.Key, 64);
  if (V.Bending && V.LastBend != BendCenter) EmitBend(V.Channel, BendCenter);
  --VoicesOnChannel[V.Channel];
  ActiveOutputs.erase(std::find(ActiveOutputs.begin(), ActiveOutputs.end(), Handle));
  FreeOutputs.push_back(Handle);
}

void Renderer::ReleaseOutVoice(int32_t Handle) {
  Ended.push_back(Outputs[Handle].OutTag);
  StopNote(Handle);
}

void Renderer::EndOutVoice(int32_t Handle) { StopNote(Handle); }

void Renderer::UpdateBends() {
  for (int32_t Handle : ActiveOutputs) {
    OutputVoice& V = Outputs[Handle];
    if (!V.Bending) continue;
    const int32_t Bend = BendFor(*V.Params, V.Key);
    if (Bend == V.LastBend) continue;
    EmitBend(V.Channel, Bend);
    V.LastBend = Bend;
  }
}

void Renderer::Emit(uint8_t Status, uint8_t Data1, uint8_t Data2) {
  MidiEvent E;
  E.Tick = Now;
  E.Status = Status;
  E.Data1 = Data1;
  E.Data2 = Data2;
  Performance.push_back(std::move(E));
}

void Renderer::EmitBend(uint8_t Channel, int32_t Bend) {
  Emit(static_cast<uint8_t>(0xE0 | Channel), static_cast<uint8_t>(Bend & 0x7F), static_cast<uint8_t>(Bend >> 7));
}

// A conductor track, then the performance with the bend range set first on every bend channel used.
MidiFile Renderer::Finish(const MidiFile& In) {
  MidiFile Out;
  Out.Format = 1;
  Out.Division = In.Division;
  Out.Tracks.resize(2);
  Out.Tracks[0].Events = std::move(Conductor);
  const uint32_t End = Now;
  Now = 0;
  std::vector<MidiEvent> Body = std::move(Performance);
  Performance.clear();
  for (uint8_t c = 0; c < 16; ++c) {
    if (!BendChannelUsed[c]) continue;
    const uint8_t Cc = static_cast<uint8_t>(0xB0 | c);
    for (auto [Number, Value] : {std::pair{101, 0}, {100, 0}, {6, 48}, {38, 0}, {101, 127}, {100, 127}})
      Emit(Cc, static_cast<uint8_t>(Number), static_cast<uint8_t>(Value));
  }
  Performance.insert(Performance.end(), std::make_move_iterator(Body.begin()), std::make_move_iterator(Body.end()));
  Out.Tracks[1].Events = std::move(Performance);
  Now = End;
  return Out;
}

}  // namespace host
