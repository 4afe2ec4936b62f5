#pragma once
// The plugin object: the octave mapping, the parameters, the persisted state and the note routing.
//
// Sections of TestPlug.cpp: construction and destruction; the mapping's derived values; the state
// stream; parameters and names; note routing and output voices.
#include <memory>

#include "QuickLists.h"
#include "ZP_PlugBase.h"
#include "mt19937.h"

class TCustomSelector;
class TSynthEditorForm;

constexpr int KeyCount = 12;
constexpr int ParamCount = 5;

// One sounding incoming note; its address is the voice handle given to the host.
struct TNoteRecord {
  TVoiceSettings* SourceSettings;
  int32_t SourceTag;
  TQuickGrowList* OutVoices;  // of TOutVoice, unordered
};

// One output voice; the address of Settings (the first field) is both Params and OutTag for the host.
struct TOutVoice {
  TVoiceSettings Settings;
  int32_t Handle;
  TNoteRecord* Note;
  float Gain;
  float PitchShift;   // cents added to the source pitch
  float SlideAmount;  // share of the shift not yet applied to SecondLevels.Pitch
};

struct TKeyRecord {
  TQuickList* Targets;  // signed target keys −12..23 (any value is accepted) in pointer-sized slots
  float GainComp;
  int32_t CyclePos;
};

class TTestPlug : public TZymbalPlugBase {
 public:
  TTestPlug(int32_t Tag, TPluginHost* Host);
  ~TTestPlug() override;

  int32_t STDCALL HandleMessage(int32_t Id, int32_t Index, intptr_t Value) override;
  void STDCALL ExchangeState(sys::IStream* Stream, int32_t Save) override;
  void STDCALL QueryName(int32_t Section, int32_t Index, int32_t Value, char* Buffer) override;
  int32_t STDCALL AccessParameter(int32_t Index, int32_t Value, int32_t Flags) override;
  intptr_t STDCALL StartVoice(TVoiceSettings* Params, int32_t SourceTag) override;
  void STDCALL ReleaseVoice(intptr_t Handle) override;
  void STDCALL FreeVoice(intptr_t Handle) override;
  int32_t STDCALL VoiceEvent(intptr_t Handle, int32_t EventId, int32_t EventValue, int32_t Flags) override;
  void STDCALL RefreshVoices() override;
  int32_t STDCALL OutVoiceEvent(intptr_t OutHandle, int32_t EventId, int32_t EventValue, int32_t Flags) override;
  void STDCALL OutVoiceEnded(intptr_t OutHandle) override;

  void UpdateGainComp();
  void ResetCycles();

  int32_t ParamValues[ParamCount] = {};
  TQuickGrowList Notes;
  TKeyRecord Keys[KeyCount] = {};
  int32_t Mode = 0;
  float SlideFactor = 0;
  int32_t SlideResolution = 0;
  std::unique_ptr<Tmt19937> Generator;

 private:
  TSynthEditorForm* Editor() const;
  // The editor control of parameter Index (0..4), which defines it: range, name, initial value, default.
  TCustomSelector* ParamControl(int32_t Index) const;
  void UpdateControl(int32_t Index, int32_t Value);
  void SaveState(sys::IStream* Stream);
  void LoadState(sys::IStream* Stream);
  bool LoadParamValues(sys::IStream* Stream);
  bool LoadTargets(sys::IStream* Stream, TQuickList* Targets);
  void ReapplyParameters();
  void ApplyParameter(int32_t Index, int32_t Value);
  int32_t KeyOfPitch(float Pitch) const;
  void ChooseTargets(TKeyRecord& Key, int32_t n, int32_t& First, int32_t& Last);
  void StartOutVoice(TNoteRecord* Note, float Gain, float PitchShift, float SlideAmount);
  static void ComputeSettings(TOutVoice* V, const TVoiceSettings& Source, float Factor);
  TNoteRecord* AcquireNote();
  TOutVoice* AcquireOutVoice(TNoteRecord* Note);
  void ParkNote(TNoteRecord* Note);
};

// The value text of the pitch slide: beats and steps of a beat, "2:04".
std::u16string PitchSlideText(int32_t Steps);
