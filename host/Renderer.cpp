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
constexpr uint8_t MetaStatus = 0xFF;
constexpr uint8_t EndOfTrack = 0x2F;
constexpr uint8_t Dropped = 0;  // a bend event whose tick ended where it began; left out of the output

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

bool IsConductorMeta(const MidiEvent& E) { return E.Data1 == 0x51 || E.Data1 == 0x58 || E.Data1 == 0x59; }
bool IsChannelMessage(const MidiEvent& E) { return E.Status >= 0x80 && E.Status < 0xF0; }

// All Sound Off, All Notes Off, and the mode changes that end the channel's notes as All Notes Off does.
bool EndsChannelNotes(const MidiEvent& E) {
  return (E.Status & 0xF0) == 0xB0 && (E.Data1 == 120 || E.Data1 >= 123);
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
  if (In.Format == 2) throw InputError("format 2 (independent patterns) is not supported; play format 0 or 1");
  Division = In.Division;
  BendChannel.fill(true);
  BendChannel[DrumChannel] = false;
  for (const MidiTrack& T : In.Tracks)
    for (const MidiEvent& E : T.Events)
      if (IsChannelMessage(E)) BendChannel[E.Channel()] = false;
  FreeSince.fill(-1);
  Carrying.fill(-1);
  Bends.fill({BendCenter, -1, 0, BendCenter});
}

MidiFile Renderer::Render(const MidiFile& In) {
  Reset(In);
  for (const Ordered& O : MergeTracks(In)) {
    AdvanceTo(O.Tick);
    Play(*O.Event, O.Track);
  }
  ReleaseAll();
  return Finish(In);
}

void Renderer::Play(const MidiEvent& E, uint32_t Track) {
  if (E.IsNoteOn()) {
    StartSource(E.Channel(), E.Data1, E.Data2);
  } else if (E.IsNoteOff()) {
    ReleaseSource(E.Channel(), E.Data1);
  } else if (E.Status == MetaStatus) {
    KeepMeta(E, Track);
  } else {
    if (EndsChannelNotes(E)) ReleaseChannel(E.Channel());
    Performance.push_back(E);
    Performance.back().Tick = Now;
    if (IsChannelMessage(E) && Setups[E.Channel()].Take(E)) FollowSource(E.Channel());
  }
}

// Ends of tracks are left to Finish, which ends every track where the input ends.
void Renderer::KeepMeta(const MidiEvent& E, uint32_t Track) {
  if (E.Data1 == EndOfTrack) return;
  std::vector<MidiEvent>& To = Track == 0 || IsConductorMeta(E) ? Conductor : Performance;
  To.push_back(E);
  To.back().Tick = Now;
}

void Renderer::FollowSource(uint8_t Source) {
  for (uint8_t c = 0; c < 16; ++c)
    if (Carrying[c] == Source) Setups[Source].CopyTo(Setups[c], c, Now, Performance);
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

void Renderer::ReleaseChannel(uint8_t Channel) {
  for (uint8_t Key = 0; Key < 128; ++Key)
    while (!Sounding[Channel * 128 + Key].empty()) ReleaseSource(Channel, Key);
}

void Renderer::ReleaseAll() {
  for (uint8_t Channel = 0; Channel < 16; ++Channel) ReleaseChannel(Channel);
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

// The free slide channel whose last note ended first; the lowest of equals, so renders repeat exactly.
int Renderer::FreeBendChannel() const {
  int Best = -1;
  for (int c = 0; c < 16; ++c)
    if (BendChannel[c] && VoicesOnChannel[c] == 0 && (Best < 0 || FreeSince[c] < FreeSince[Best])) Best = c;
  return Best;
}

int32_t Renderer::StartOutVoice(VoiceSettings* Params, intptr_t OutTag) {
  const double Key = std::nearbyint(Params->FirstLevels.Pitch / 100.0);
  if (!(Key >= 0 && Key <= 127) || Starting < 0) {
    ++Totals.Refused;
    return -1;
  }
  const int32_t Handle = Allocate(Outputs, FreeOutputs);
  OutputVoice& V = Outputs[Handle];
  V = {Params, OutTag, Sources[Starting].Channel, static_cast<uint8_t>(Key), false};
  const int32_t Bend = BendFor(*Params, V.Key);
  if (Bend != BendCenter) Slide(V, Bend);
  const double Velocity = std::clamp(std::nearbyint(Params->FirstLevels.Level * 127.0), 1.0, 127.0);
  Emit(static_cast<uint8_t>(0x90 | V.Channel), V.Key, static_cast<uint8_t>(Velocity));
  ++VoicesOnChannel[V.Channel];
  ActiveOutputs.push_back(Handle);
  ++Totals.OutputNotes;
  return Handle;
}

// Moves a sliding voice to a slide channel set up as its source; percussion has no pitch to bend.
void Renderer::Slide(OutputVoice& V, int32_t Bend) {
  if (V.Channel == DrumChannel) {
    ++Totals.Drums;
    return;
  }
  const int Channel = FreeBendChannel();
  if (Channel < 0) {
    ++Totals.Unbent;
    return;
  }
  const uint8_t Source = V.Channel;
  V.Channel = static_cast<uint8_t>(Channel);
  V.Bending = true;
  BendChannelUsed[Channel] = true;
  Carrying[Channel] = static_cast<int8_t>(Source);
  Setups[Source].CopyTo(Setups[Channel], V.Channel, Now, Performance);
  EmitBend(V.Channel, Bend);
}

// The bend stays where the note left it: the release sounds at that pitch, and the next note sets its own.
void Renderer::StopNote(int32_t Handle) {
  OutputVoice& V = Outputs[Handle];
  Emit(static_cast<uint8_t>(0x80 | V.Channel), V.Key, 64);
  if (--VoicesOnChannel[V.Channel] == 0) FreeSince[V.Channel] = Now;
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
    const OutputVoice& V = Outputs[Handle];
    if (V.Bending) EmitBend(V.Channel, BendFor(*V.Params, V.Key));
  }
}

void Renderer::Emit(uint8_t Status, uint8_t Data1, uint8_t Data2) {
  Performance.push_back(MakeEvent(Now, Status, Data1, Data2));
}

// A second bend in the same tick rewrites the first: a channel gets one bend a tick, and none when the tick
// ends where it began.
void Renderer::EmitBend(uint8_t Channel, int32_t Bend) {
  ChannelBend& B = Bends[Channel];
  const uint8_t Status = static_cast<uint8_t>(0xE0 | Channel);
  const auto Low = static_cast<uint8_t>(Bend & 0x7F), High = static_cast<uint8_t>(Bend >> 7);
  if (B.Tick == Now) {
    Performance[B.Event] = MakeEvent(Now, Bend == B.Before ? Dropped : Status, Low, High);
    BendsDropped |= Bend == B.Before;
  } else if (Bend != B.Value) {
    B = {Bend, Now, Performance.size(), B.Value};
    Emit(Status, Low, High);
  }
  B.Value = Bend;
}

// A conductor track, then the performance with the bend range set first on every bend channel used; both end
// where the input ends.
MidiFile Renderer::Finish(const MidiFile& In) {
  MidiFile Out;
  Out.Format = 1;
  Out.Division = In.Division;
  Out.Tracks.resize(2);
  Out.Tracks[0].Events = std::move(Conductor);
  const uint32_t End = Now;
  Now = 0;
  std::vector<MidiEvent> Body = std::move(Performance);
  if (BendsDropped) std::erase_if(Body, [](const MidiEvent& E) { return E.Status == Dropped; });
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
  for (MidiTrack& T : Out.Tracks) T.Events.push_back(MakeEvent(End, MetaStatus, EndOfTrack));
  return Out;
}

}  // namespace host
