// Loads arbitrary bytes as a saved state, then plays a note on every key with what was loaded.
// Whatever the bytes, loading must not crash, and the state saved afterwards must be whole.
#include <cstdlib>
#include <span>

#include "HostObject.h"
#include "MemoryStream.h"
#include "StateFile.h"
#include "TestPlug.h"

namespace {

class AcceptingHost : public host::HostEvents {
 public:
  int32_t StartOutVoice(host::VoiceSettings*, intptr_t OutTag) override {
    Tags.push_back(OutTag);
    return static_cast<int32_t>(Tags.size() - 1);
  }
  std::vector<intptr_t> Tags;
};

}  // namespace

// One plugin for every input, as making one (with its editor) costs far more than loading a state.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  static const bool Started = (InitZP_PlugBase(), true);
  (void)Started;
  static AcceptingHost Events;
  static host::HostObject Host(Events);
  static TTestPlug& Plugin = *new TTestPlug(1, static_cast<TPluginHost*>(Host.Raw()));
  host::MemoryStream In(std::vector<uint8_t>(Data, Data + Size));
  Plugin.ExchangeState(&In, 0);

  host::MemoryStream Out;
  Plugin.ExchangeState(&Out, 1);
  host::DecodeState(Out.Bytes(), ParamCount);  // throws, and so fails, when the saved state is not whole

  TVoiceSettings Note = {{0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}};
  for (int k = 0; k < 12; ++k) {
    Note.FirstLevels.Pitch = 6000.0f + 100.0f * k;
    Events.Tags.clear();
    const intptr_t Handle = Plugin.StartVoice(&Note, k);
    Plugin.RefreshVoices();
    if (Handle == -1) continue;
    Plugin.ReleaseVoice(Handle);
    for (intptr_t Tag : Events.Tags) Plugin.OutVoiceEnded(Tag);
  }
  return 0;
}
