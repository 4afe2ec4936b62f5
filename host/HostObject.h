#pragma once
// The host object that plugins call back: a table of raw STDCALL slots followed by pointer-sized words,
// as the plugin expects it. Answers to host messages live here; voices, hints and parameter edits go to
// a HostEvents of the host's choice (the renderer, or a test's recorder).
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "PluginAbi.h"

namespace host {

// What a host does with the plugin's calls; only starting output voices has no neutral answer.
class HostEvents {
 public:
  virtual ~HostEvents() = default;
  // Returns the output voice's handle, or -1 to refuse it. Params stays valid while the voice lives.
  virtual int32_t StartOutVoice(VoiceSettings* Params, intptr_t OutTag) = 0;
  virtual void ReleaseOutVoice(int32_t) {}
  virtual void EndOutVoice(int32_t) {}
  virtual int32_t OutVoiceMessage(int32_t, int32_t, int32_t, int32_t) { return 0; }
  virtual void VoiceDone(int32_t) {}
  virtual int32_t SourceVoiceEvent(int32_t, int32_t, int32_t, int32_t) { return 0; }
  virtual void ParamEdited(int32_t, int32_t, int32_t) {}
  virtual void HintText(int32_t, const std::string&) {}
  // Entry Number of parameter Param's popup menu (message 18), valid until the next call; null after the last.
  virtual const MenuEntry* MenuEntryOf(int32_t, int32_t) { return nullptr; }
  // The plugin reports that entry Number of parameter Param's menu was chosen (message 0).
  virtual void MenuEntryChosen(int32_t, int32_t) {}
};

// The words the plugin sees: the table, two host words, the host window; then the owner, ours alone.
struct RawHostObject {
  const void* const* Table;
  intptr_t Word1;
  intptr_t Word2;
  sys::HWND HostWindow;
  class HostObject* Owner;
};
static_assert(offsetof(RawHostObject, HostWindow) == 3 * sizeof(void*));

class HostObject {
 public:
  explicit HostObject(HostEvents& Events);
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;

  void* Raw() { return &Object; }

  // The voice lock: the audio thread holds it around every voice call; EnterLock takes it too.
  std::recursive_mutex& VoiceLock() { return Lock; }

  // What construction reported, for callers that watch the plugin start: every message but idle (59),
  // which is only counted.
  std::vector<int32_t> MessagesReceived;
  int32_t IdleMessages = 0;
  int32_t LockEntries = 0;
  sys::HWND MainWindow = nullptr;
  std::string HostName = "trovanella-host";

  intptr_t HostMessage(int32_t Tag, int32_t Id, int32_t Index, intptr_t Value);
  HostEvents& Events;

 private:
  RawHostObject Object;
  std::recursive_mutex Lock;
  int32_t PathManager = 0;  // the address is what the plugin keeps
};

}  // namespace host
