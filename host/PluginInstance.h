#pragma once
// A loaded plugin library and the plugin objects it creates, called only through raw slots.
#include <memory>
#include <string>

#include "ComStream.h"
#include "PluginAbi.h"

namespace host {

class HostObject;

class PluginInstance {
 public:
  PluginInstance(void* Object) : Object(Object) {}
  ~PluginInstance();
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  int32_t HandleMessage(int32_t Id, int32_t Index, intptr_t Value);
  void ExchangeState(sys::IStream* Stream, bool Save);
  std::string QueryName(int32_t Section, int32_t Index);
  int32_t HandleEvent(int32_t EventId, int32_t EventValue, int32_t Flags);
  int32_t AccessParameter(int32_t Index, int32_t Value, int32_t Flags);
  intptr_t StartVoice(VoiceSettings* Params, int32_t SourceTag);
  void ReleaseVoice(intptr_t Handle);
  void FreeVoice(intptr_t Handle);
  int32_t VoiceEvent(intptr_t Handle, int32_t EventId, int32_t EventValue, int32_t Flags);
  void RefreshVoices();
  int32_t OutVoiceEvent(intptr_t OutHandle, int32_t EventId, int32_t EventValue, int32_t Flags);
  void OutVoiceEnded(intptr_t OutHandle);

  int32_t InstanceTag() const;
  const PluginInfoRecord* Info() const;
  sys::HWND EditorWindow() const;
  void* HostObjectField() const;
  void* Raw() const { return Object; }

 private:
  template <typename T>
  T Field(size_t Offset) const;

  void* Object;
};

class PluginLibrary {
 public:
  // Loads the library; throws std::runtime_error naming the file and the reason.
  explicit PluginLibrary(const std::string& Path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  // Creates a plugin object for Host with Tag; throws when the library gives none.
  std::unique_ptr<PluginInstance> Create(HostObject& Host, int32_t Tag);

 private:
  sys::HMODULE Module;
  void* Entry;
};

}  // namespace host
