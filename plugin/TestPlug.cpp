/*
 * Routes each incoming note to one or more output voices, shifted in pitch to the targets of the
 * note's key. StartVoice finds the key, chooses targets by mode and starts the voices;
 * RefreshVoices later recomputes their settings from the source, and the last voice to end sends
 * the note record back for reuse. Parameters pass through AccessParameter whether they come from
 * the host, the editor or a loaded state. The editor form must exist first, since its controls
 * supply the ranges, names and default values.
 */
#include "TestPlug.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Controls.h"
#include "Forms.h"
#include "SynthForm.h"
#include "Unicode.h"

namespace {

const TPluginInfo PluginInfo = {1, "QZT Trovanella", "Trovanella", 0x04600070u, ParamCount, 0, 0, 1, {}};

constexpr int32_t StateVersion = 2;
constexpr uint32_t TargetChunk = 256;  // targets read per stream call while loading

// Round to nearest, halves to even, as the platform's Round; values beyond 32 bits saturate.
int32_t RoundToInt32(long double X) {
  // Casting NaN or an out-of-range value to an integer is undefined, so these cases are settled
  // before the cast.
  if (std::isnan(X)) return std::numeric_limits<int32_t>::min();
  const long double R = std::nearbyint(X);
  if (R >= 2147483647.0L) return std::numeric_limits<int32_t>::max();
  if (R <= -2147483648.0L) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(R);
}

// 32-bit integer arithmetic that wraps like the platform's, without undefined behaviour.
int32_t Wrap(int64_t X) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(X))); }

// The number itself is stored as the pointer, so the target lists own nothing. Target 0 is a null
// slot and still a valid entry, and negative targets survive the way there and back.
void* TargetSlot(int32_t Target) { return reinterpret_cast<void*>(static_cast<intptr_t>(Target)); }
int32_t TargetOf(void* Slot) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(Slot)); }

void PutInt32(std::vector<uint8_t>& Out, int32_t V) {
  for (int i = 0; i < 4; ++i) Out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(V) >> (8 * i)));
}

int32_t GetInt32(const uint8_t* P) {
  // The top byte is widened to unsigned first, because shifting a value of 0x80 or more by 24
  // would not fit a signed int.
  return static_cast<int32_t>(P[0] | (P[1] << 8) | (P[2] << 16) | (static_cast<uint32_t>(P[3]) << 24));
}

// The bytes a read delivered, whatever it returned: a stream that ends early delivers what it had.
uint32_t ReadSome(sys::IStream* Stream, void* Buffer, uint32_t Count) {
  // Starting from zero makes a failed read that reports no count look like an empty one.
  sys::ULONG Done = 0;
  Stream->Read(Buffer, Count, &Done);
  return Done < Count ? Done : Count;
}

// Reads exactly Count bytes; false when the stream fails or ends first.
bool ReadExactly(sys::IStream* Stream, void* Buffer, uint32_t Count) {
  return ReadSome(Stream, Buffer, Count) == Count;
}

}  // namespace

// ---- construction and destruction

TTestPlug::TTestPlug(int32_t Tag, TPluginHost* Host) : TZymbalPlugBase(Tag, Host), Notes(true) {
  // ReapplyParameters takes its parameter count from this record, so it is set before that call.
  InfoRecord = &PluginInfo;
  Generator = std::make_unique<Tmt19937>(19650218u);
  Generator->SeedFromClock();
  // This value serves until host message 14 brings another; the slide factor computed below
  // already depends on it.
  SlideResolution = 96;
  for (int k = 0; k < KeyCount; ++k) {
    // Each key begins with itself as its only target, so the mapping changes no pitch while the
    // offset is 0.
    Keys[k].Targets = new TQuickList(true);
    Keys[k].Targets->Add(TargetSlot(k));
  }
  UpdateGainComp();
  ResetCycles();
  RegisterSynthFormClasses();
  EditorForm = NewComponent<TSynthEditorForm>(nullptr);
  Editor()->Plugin = this;
  // The starting values are those the form's controls hold after loading. A parameter without a
  // control keeps the value it had.
  for (int i = 0; i < ParamCount; ++i)
    if (const TCustomSelector* Control = ParamControl(i)) ParamValues[i] = Control->Value();
  ReapplyParameters();
  Host->HostMessage(InstanceTag, 33, 0, 1);
}

TTestPlug::~TTestPlug() {
  // The loops run to Count rather than ActiveCount, so parked notes and voices are freed along
  // with the active ones.
  for (int32_t i = 0; i < Notes.Count; ++i) {
    auto* Note = static_cast<TNoteRecord*>(Notes.Items[i]);
    for (int32_t j = 0; j < Note->OutVoices->Count; ++j) delete static_cast<TOutVoice*>(Note->OutVoices->Items[j]);
    delete Note->OutVoices;
    delete Note;
  }
  for (TKeyRecord& Key : Keys) delete Key.Targets;
}

// ---- the mapping's derived values

TSynthEditorForm* TTestPlug::Editor() const { return static_cast<TSynthEditorForm*>(EditorForm); }

TCustomSelector* TTestPlug::ParamControl(int32_t Index) const { return Editor()->ParamControls[Index]; }

// Each gain is the square root of 1/n, which keeps the summed power of n equal voices constant: 4
// targets give 0.5 each. Empty lists count as one target. It has to run after every change to a
// target list.
void TTestPlug::UpdateGainComp() {
  for (TKeyRecord& Key : Keys) {
    float x = static_cast<float>(Key.Targets->Count);
    if (x <= 1) x = 1;
    Key.GainComp = std::sqrt(1.0f / x);
  }
}

// After this, mode 3 begins with the first target of each key and mode 4 with the last.
void TTestPlug::ResetCycles() {
  for (TKeyRecord& Key : Keys) Key.CyclePos = 0;
}

// ---- the state stream: version, five parameters, then per key a count and 16-bit targets

void STDCALL TTestPlug::ExchangeState(sys::IStream* Stream, int32_t Save) {
  if (Save)
    SaveState(Stream);
  else
    LoadState(Stream);
}

void TTestPlug::SaveState(sys::IStream* Stream) {
  std::vector<uint8_t> Out;
  PutInt32(Out, StateVersion);
  for (int32_t V : ParamValues) PutInt32(Out, V);
  for (const TKeyRecord& Key : Keys) {
    PutInt32(Out, Key.Targets->Count);
    for (int32_t j = 0; j < Key.Targets->Count; ++j) {
      // Targets are kept as 16 bits, low byte first: -12 becomes 0xFFF4, stored as F4 FF, and
      // loading extends the sign again.
      const auto T = static_cast<uint16_t>(TargetOf(Key.Targets->Items[j]));
      Out.push_back(static_cast<uint8_t>(T));
      Out.push_back(static_cast<uint8_t>(T >> 8));
    }
  }
  Stream->Write(Out.data(), static_cast<sys::ULONG>(Out.size()), nullptr);
}

// A stream that ends or fails stops the reading: what was not read completely (a parameter's 32 bits, a
// key's list) keeps its old value. The targets kept are bounded by the bytes the stream delivers.
void TTestPlug::LoadState(sys::IStream* Stream) {
  uint8_t Word[4];
  const int32_t Version = ReadExactly(Stream, Word, 4) ? GetInt32(Word) : 0;
  // An unreadable or older version leaves all values as they are, while newer versions are read in
  // this layout. The two calls after the reading run in every case, as some values may have
  // changed before the stream ended.
  if (Version >= StateVersion && LoadParamValues(Stream))
    for (TKeyRecord& Key : Keys)
      if (!LoadTargets(Stream, Key.Targets)) break;
  ReapplyParameters();
  UpdateGainComp();
}

bool TTestPlug::LoadParamValues(sys::IStream* Stream) {
  uint8_t Block[4 * ParamCount];
  const uint32_t Delivered = ReadSome(Stream, Block, sizeof Block);
  // Only whole values are taken: 10 delivered bytes set the first two parameters and leave the
  // rest. They are merely stored here; ReapplyParameters makes them take effect.
  for (uint32_t i = 0; i < Delivered / 4; ++i) ParamValues[i] = GetInt32(Block + 4 * i);
  return Delivered == sizeof Block;
}

bool TTestPlug::LoadTargets(sys::IStream* Stream, TQuickList* Targets) {
  uint8_t Word[4];
  if (!ReadExactly(Stream, Word, 4)) return false;
  const int32_t n = GetInt32(Word);
  std::vector<int32_t> Loaded;
  uint8_t Chunk[2 * TargetChunk];
  // A count of 600 is read as 256, 256 and 88 targets. A zero or negative count reads nothing and
  // leaves the key with an empty list.
  for (uint32_t Left = n > 0 ? static_cast<uint32_t>(n) : 0; Left > 0;) {
    const uint32_t Part = Left < TargetChunk ? Left : TargetChunk;
    if (!ReadExactly(Stream, Chunk, 2 * Part)) return false;
    for (uint32_t j = 0; j < Part; ++j) Loaded.push_back(static_cast<int16_t>(Chunk[2 * j] | (Chunk[2 * j + 1] << 8)));
    Left -= Part;
  }
  // The old list is given up only now that the new one has arrived completely.
  Targets->SetCount(0);
  Targets->SetCapacity(0);
  for (int32_t T : Loaded) Targets->Add(TargetSlot(T));
  return true;
}

// Sets each parameter to the value it already has, which refreshes the mode, the slide factor and
// the controls.
void TTestPlug::ReapplyParameters() {
  for (int32_t i = 0; i < InfoRecord->ParamCount; ++i)
    AccessParameter(i, AccessParameter(i, 0, pfGet), pfSet | pfUpdateControl);
}

// ---- parameters and names

int32_t STDCALL TTestPlug::AccessParameter(int32_t Index, int32_t Value, int32_t Flags) {
  if (Index < 0 || Index >= ParamCount) return Value;
  const TCustomSelector* Control = ParamControl(Index);
  if ((Flags & pfScaled) && Control) {
    const int64_t Min = Control->Min(), Max = Control->Max();
    // Maps 0..65536 onto the control's range: with Min -12 and Max 12, 16384 gives 0.25 * 24 = 6,
    // plus Min is -6.
    Value = Wrap(static_cast<int64_t>(RoundToInt32(Value / 65536.0L * (Max - Min))) + Min);
  }
  if (Flags & pfSet) {
    ParamValues[Index] = Value;
    ApplyParameter(Index, Value);
  } else if (Flags & pfGet) {
    Value = ParamValues[Index];
  }
  if (Flags & pfUpdateControl) UpdateControl(Index, Value);
  if ((Flags & pfShowText) && Index == 4) ShowHintText(PitchSlideText(ParamValues[4]));
  return Value;
}

// The control follows without announcing a change; the key names of the map view follow the base key.
void TTestPlug::UpdateControl(int32_t Index, int32_t Value) {
  if (TCustomSelector* Control = ParamControl(Index)) Control->ChangeValue(Value, false);
  if (Index == 1) Editor()->MapVisual->Invalidate();
}

// Only parameters 3 and 4 need work here; 0, 1 and 2 are read from ParamValues at the moment they
// are used.
void TTestPlug::ApplyParameter(int32_t Index, int32_t Value) {
  if (Index == 3) {
    HostObject->EnterLock();
    Mode = Value;
    HostObject->LeaveLock();
  } else if (Index == 4) {
    const double c = Wrap(static_cast<int64_t>(Value) * SlideResolution) * (1.0 / 192);
    // The factor is chosen so that c multiplications bring an amount of 1 down to 0.01. With Value
    // 48 and resolution 96, c is 4608 / 192 = 24 and the factor about 0.825. A length of zero or
    // less gives 0, which StartVoice takes as no slide.
    SlideFactor = c > 0 ? static_cast<float>(std::exp(std::log(0.01) / c)) : 0.0f;
  }
}

// A beat has 48 steps, and the rest is padded to two digits: 100 steps read 2:04.
std::u16string PitchSlideText(int32_t Steps) {
  const int32_t Beats = Steps / 48;
  const int32_t Rest = Steps % 48;
  std::u16string Text = sys::Utf8ToUtf16(std::to_string(Beats)) + u":";
  if (Rest >= 0 && Rest < 10) Text += u'0';
  return Text + sys::Utf8ToUtf16(std::to_string(Rest));
}

void STDCALL TTestPlug::QueryName(int32_t Section, int32_t Index, int32_t, char* Buffer) {
  if (Section != 0 || Index < 0 || Index >= ParamCount || !Buffer || !ParamControl(Index)) return;
  const std::string Name = sys::Utf16ToUtf8(GetLongHint(ParamControl(Index)->Hint()));
  std::memcpy(Buffer, Name.c_str(), Name.size() + 1);
}

int32_t STDCALL TTestPlug::HandleMessage(int32_t Id, int32_t Index, intptr_t Value) {
  // The base class sees each message first, and a non-zero result from it ends the handling.
  if (const int32_t Result = TZymbalPlugBase::HandleMessage(Id, Index, Value)) return Result;
  if (Id == 0) {
    EditorWindow = Editor()->PlaceEditor(reinterpret_cast<sys::HWND>(Value));
  } else if (Id == 2) {
    ResetCycles();
  } else if (Id == 14 && Value) {
    SlideResolution = reinterpret_cast<const int32_t*>(Value)[2];
    // The slide factor is derived from the resolution, so parameter 4 is applied again with its
    // unchanged value.
    AccessParameter(4, AccessParameter(4, 0, pfGet), pfSet | pfUpdateControl);
  }
  return 0;
}

// ---- note routing and output voices

TNoteRecord* TTestPlug::AcquireNote() {
  if (void* Parked = Notes.AcquireParked()) return static_cast<TNoteRecord*>(Parked);
  auto* Note = new TNoteRecord{nullptr, 0, new TQuickGrowList(false)};
  Notes.Adopt(Note);
  return Note;
}

TOutVoice* TTestPlug::AcquireOutVoice(TNoteRecord* Note) {
  if (void* Parked = Note->OutVoices->AcquireParked()) return static_cast<TOutVoice*>(Parked);
  auto* V = new TOutVoice{};
  Note->OutVoices->Adopt(V);
  return V;
}

void TTestPlug::ParkNote(TNoteRecord* Note) { Notes.ReleaseItem(Note); }

// The key in the octave: the product is taken in extended precision with 0.01 as a 32-bit float, so that
// 50 cents still count as key number 0.
int32_t TTestPlug::KeyOfPitch(float Pitch) const {
  // As a float, 0.01 is slightly below a hundredth, so 50 cents come to just under 0.5 and round
  // to 0.
  const int32_t s = RoundToInt32(static_cast<long double>(Pitch) * static_cast<long double>(0.01f));
  int32_t k = Wrap(static_cast<int64_t>(s) + 12 - ParamValues[1]);
  // With base key 5, 700 cents give 7 + 12 - 5 = 14, which is key 2. A negative sum becomes key 0,
  // so the result is always a valid index.
  if (k < 0) k = 0;
  return k % KeyCount;
}

// First and Last are an inclusive range of list positions. n must be above zero, as modes 3 and 4
// divide by it; StartVoice checks that.
void TTestPlug::ChooseTargets(TKeyRecord& Key, int32_t n, int32_t& First, int32_t& Last) {
  int64_t i;
  switch (Mode) {
    case 2:
      // The 32-bit random number is scaled to 0 up to, but not including, 1 and then by n:
      // 3000000000 with n = 3 gives 2.09, so position 2.
      i = static_cast<int64_t>(Generator->Next() * (1.0 / 4294967296.0) * n);
      if (i > n - 1) i = n - 1;
      break;
    case 3:
      // CyclePos holds the next position and may equal n. The remainder wraps it and also covers a
      // list that has become shorter since: with n = 3 the order is 0, 1, 2, 0.
      i = Key.CyclePos % n;
      Key.CyclePos = static_cast<int32_t>(i + 1);
      break;
    case 4:
      // Here CyclePos holds the position just used. From 0 with n = 3 the order is 2, 1, 0, 2; the
      // sum is 64-bit so that it cannot overflow.
      i = (static_cast<int64_t>(Key.CyclePos) + n - 1) % n;
      Key.CyclePos = static_cast<int32_t>(i);
      break;
    default:
      First = 0;
      Last = n - 1;
      return;
  }
  First = Last = static_cast<int32_t>(i);
}

// The returned handle is the note record's address, or -1 when no output voice was started.
intptr_t STDCALL TTestPlug::StartVoice(TVoiceSettings* Params, int32_t SourceTag) {
  TNoteRecord* Note = AcquireNote();
  // The pointer is kept, not a copy, because RefreshVoices reads the source again; the settings
  // must therefore outlive the note's active voices.
  Note->SourceSettings = Params;
  Note->SourceTag = SourceTag;
  if (ParamValues[0] == 0) {
    // With the mapping switched off, the note passes through as one voice with its level and pitch
    // unchanged.
    StartOutVoice(Note, 1.0f, 0.0f, 0.0f);
  } else {
    const int32_t k = KeyOfPitch(Params->FirstLevels.Pitch);
    TKeyRecord& Key = Keys[k];
    const int32_t n = Key.Targets->Count;
    if (n > 0) {
      int32_t First, Last;
      ChooseTargets(Key, n, First, Last);
      const float Gain = Mode == 1 ? Key.GainComp : 1.0f;
      const float SlideAmount = SlideFactor != 0 ? 1.0f : 0.0f;
      for (int32_t j = First; j <= Last; ++j) {
        // The shift is in cents, from the played key to the target, plus the offset parameter: key
        // 4 to target 7 gives 300, and 1500 with an offset of 12.
        const int32_t Shift = Wrap((static_cast<int64_t>(TargetOf(Key.Targets->Items[j])) -
                                    (static_cast<int64_t>(k) - ParamValues[2])) * 100);
        StartOutVoice(Note, Gain, static_cast<float>(Shift), SlideAmount);
      }
    }
  }
  if (Note->OutVoices->ActiveCount == 0) {
    ParkNote(Note);
    return -1;
  }
  return reinterpret_cast<intptr_t>(Note);
}

void TTestPlug::StartOutVoice(TNoteRecord* Note, float Gain, float PitchShift, float SlideAmount) {
  TOutVoice* V = AcquireOutVoice(Note);
  V->Note = Note;
  V->Gain = Gain;
  V->PitchShift = PitchShift;
  V->SlideAmount = SlideAmount;
  // The settings have to be complete before the next call, which gives the host their address.
  ComputeSettings(V, *Note->SourceSettings, SlideFactor);
  // The voice's own address goes along as its tag and comes back as OutHandle in OutVoiceEvent and
  // OutVoiceEnded.
  V->Handle = HostObject->StartOutVoice(&V->Settings, 0, reinterpret_cast<intptr_t>(V));
  // The host refused the voice, so its record is parked at once and does not count as active.
  if (V->Handle == -1) Note->OutVoices->ReleaseItem(V);
}

// A block copy of the source, then the four changed values written over it. Everything is read before
// the first store, so that no store can force a reload.
void TTestPlug::ComputeSettings(TOutVoice* V, const TVoiceSettings& Source, float Factor) {
  const float Gain = V->Gain;
  const float Shift = V->PitchShift;
  const float Amount = V->SlideAmount;
  const float Level1 = Source.FirstLevels.Level, Pitch1 = Source.FirstLevels.Pitch;
  const float Level2 = Source.SecondLevels.Level, Pitch2 = Source.SecondLevels.Pitch;
  std::memcpy(&V->Settings, &Source, sizeof Source);
  V->Settings.FirstLevels.Level = Level1 * Gain;
  V->Settings.FirstLevels.Pitch = Pitch1 + Shift;
  V->Settings.SecondLevels.Level = Level2 * Gain;
  // The second pitch glides to the shifted one while the first takes the whole shift at once. For
  // a shift of 300 and a factor of 0.5, successive calls add 0, 150 and 225.
  V->Settings.SecondLevels.Pitch = Pitch2 + (1 - Amount) * Shift;
  // Each call moves the slide on by one step, so an extra call for a voice would shorten its
  // glide. An amount of 0 stays 0.
  V->SlideAmount = Amount * Factor;
}

void STDCALL TTestPlug::RefreshVoices() {
  // One reading of the factor serves the whole pass, so all voices advance by the same ratio.
  const float Factor = SlideFactor;
  for (int32_t i = 0; i < Notes.Count; ++i) {
    const TNoteRecord* Note = static_cast<TNoteRecord*>(Notes.Items[i]);
    void* const* Voices = Note->OutVoices->Items;
    const TVoiceSettings& Source = *Note->SourceSettings;
    for (int32_t j = Note->OutVoices->ActiveCount - 1; j >= 0; --j)
      ComputeSettings(static_cast<TOutVoice*>(Voices[j]), Source, Factor);
  }
}

void STDCALL TTestPlug::ReleaseVoice(intptr_t Handle) {
  auto* Note = reinterpret_cast<TNoteRecord*>(Handle);
  TQuickGrowList* Out = Note->OutVoices;
  // With no active voice left, no OutVoiceEnded call will follow to finish the note, so that is
  // done here. Otherwise the note stays in use until its last voice reports its end.
  if (Out->ActiveCount == 0) {
    HostObject->VoiceDone(Note->SourceTag, 0);
    ParkNote(Note);
    return;
  }
  for (int32_t j = Out->ActiveCount - 1; j >= 0; --j)
    HostObject->ReleaseOutVoice(static_cast<TOutVoice*>(Out->Items[j])->Handle);
}

// Ends the voices immediately and parks the note without a VoiceDone call. The handle must not be
// used afterwards, as the record may already serve another note.
void STDCALL TTestPlug::FreeVoice(intptr_t Handle) {
  auto* Note = reinterpret_cast<TNoteRecord*>(Handle);
  TQuickGrowList* Out = Note->OutVoices;
  // Counting down releases the last active entry each time, so the positions still to be visited
  // stay valid.
  for (int32_t j = Out->ActiveCount - 1; j >= 0; --j) {
    HostObject->EndOutVoice(static_cast<TOutVoice*>(Out->Items[j])->Handle);
    Out->Release(j);
  }
  ParkNote(Note);
}

// Passes the event to each active output voice. The result is that of the last one called, at
// position 0, or 0 if there is none.
int32_t STDCALL TTestPlug::VoiceEvent(intptr_t Handle, int32_t EventId, int32_t EventValue, int32_t Flags) {
  TQuickGrowList* Out = reinterpret_cast<TNoteRecord*>(Handle)->OutVoices;
  int32_t Result = 0;
  for (int32_t j = Out->ActiveCount - 1; j >= 0; --j)
    Result = HostObject->OutVoiceMessage(static_cast<TOutVoice*>(Out->Items[j])->Handle, EventId, EventValue, Flags);
  return Result;
}

// The opposite direction to VoiceEvent: an event of an output voice is reported to the host under
// the tag of the note it came from.
int32_t STDCALL TTestPlug::OutVoiceEvent(intptr_t OutHandle, int32_t EventId, int32_t EventValue, int32_t Flags) {
  const TNoteRecord* Note = reinterpret_cast<TOutVoice*>(OutHandle)->Note;
  return HostObject->SourceVoiceEvent(Note->SourceTag, EventId, EventValue, Flags);
}

void STDCALL TTestPlug::OutVoiceEnded(intptr_t OutHandle) {
  auto* V = reinterpret_cast<TOutVoice*>(OutHandle);
  TNoteRecord* Note = V->Note;
  Note->OutVoices->ReleaseItem(V);
  // The other voices of the note are still sounding, so the host is told only when the last one
  // ends.
  if (Note->OutVoices->ActiveCount > 0) return;
  HostObject->VoiceDone(Note->SourceTag, 0);
  ParkNote(Note);
}
