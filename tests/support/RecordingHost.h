/*
 * Turns each host callback into an entry of one call log, so that a test can check the order and
 * arguments of what the plugin did. Accepted voices and hint texts also go into lists of their
 * own.
 */
#pragma once
// A host that records every call the plugin makes, for contract tests.
#include <string>
#include <vector>

#include "HostObject.h"

struct HostCall {
  std::string What;
  intptr_t A = 0;
  intptr_t B = 0;
  intptr_t C = 0;
  bool operator==(const HostCall&) const = default;
};

class RecordingHost : public host::HostEvents {
 public:
  int32_t StartOutVoice(host::VoiceSettings* Params, intptr_t OutTag) override {
    Calls.push_back({"StartOutVoice", 0, OutTag});
    if (RefuseVoices) return -1;
    Started.push_back({Params, OutTag});
    // The handle is the voice's index in Started: 0 for the first, then 1. A refused voice is
    // logged but takes no index, and clearing Started restarts the numbering at 0.
    return static_cast<int32_t>(Started.size() - 1);
  }
  void ReleaseOutVoice(int32_t Handle) override { Calls.push_back({"ReleaseOutVoice", Handle}); }
  void EndOutVoice(int32_t Handle) override { Calls.push_back({"EndOutVoice", Handle}); }
  int32_t OutVoiceMessage(int32_t Handle, int32_t EventId, int32_t EventValue, int32_t) override {
    Calls.push_back({"OutVoiceMessage", Handle, EventId, EventValue});
    return 1000 + Handle;
  }
  void VoiceDone(int32_t SourceTag) override { Calls.push_back({"VoiceDone", SourceTag}); }
  int32_t SourceVoiceEvent(int32_t SourceTag, int32_t EventId, int32_t EventValue, int32_t) override {
    Calls.push_back({"SourceVoiceEvent", SourceTag, EventId, EventValue});
    return 77;
  }
  void ParamEdited(int32_t Tag, int32_t Index, int32_t Value) override {
    Calls.push_back({"ParamEdited", Tag, Index, Value});
  }
  void HintText(int32_t Tag, const std::string& Text) override {
    Calls.push_back({"HintText", Tag});
    Hints.push_back(Text);
  }

  // The settings and tag of the output voice started with host handle Index.
  struct Voice {
    // The pointer as passed in, not a copy: it shows later changes and must not be read once the
    // settings are gone.
    host::VoiceSettings* Params;
    intptr_t OutTag;
  };
  std::vector<Voice> Started;
  std::vector<HostCall> Calls;
  std::vector<std::string> Hints;
  bool RefuseVoices = false;
};
