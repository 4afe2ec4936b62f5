/*
 * Loads a plugin library, asks its exported CreatePlugInstance for an object and wraps that raw
 * pointer in a C++ class. Calls on the wrapper fetch a function through RawSlot, by slot constant
 * and a signature spelled out at the call, and pass the object itself as first argument; signature
 * and slot must both match the plugin's binary interface, since the compiler cannot check them.
 * The accessors instead copy fields out of the object's memory at fixed offsets. The code behind
 * the slots lives in the library, so a PluginInstance must be destroyed before the PluginLibrary
 * that made it.
 */
#include "PluginInstance.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "HostObject.h"
#include "Modules.h"
#include "Unicode.h"

namespace host {

namespace {
using CreateFn = void*(STDCALL*)(void* Host, int32_t Tag);
constexpr size_t NameBufferSize = 1024;

// Why the library search refused a library, from the loader's last error.
std::string LoadFailureCause(sys::DWORD Error) {
  switch (Error) {
    case sys::ERROR_MOD_NOT_FOUND:
      return "the library, or one it needs, was not found";
    case sys::ERROR_BAD_EXE_FORMAT:
      return "it is not a " + sys::Utf16ToUtf8(sys::LibraryKind);
    default:
      return "system error " + std::to_string(Error);
  }
}
}  // namespace

// The plugin frees its own object; the wrapper must not delete the pointer, and copies taken
// through Raw() dangle afterwards.
PluginInstance::~PluginInstance() { RawSlot<void(STDCALL*)(void*)>(Object, slotFreeSelf)(Object); }

int32_t PluginInstance::HandleMessage(int32_t Id, int32_t Index, intptr_t Value) {
  return RawSlot<int32_t(STDCALL*)(void*, int32_t, int32_t, intptr_t)>(Object, slotHandleMessage)(Object, Id, Index,
                                                                                                   Value);
}

void PluginInstance::ExchangeState(sys::IStream* Stream, bool Save) {
  // The slot takes a 32-bit integer, not a bool: 1 has the plugin write its state to Stream, 0 has
  // it read the state from there.
  RawSlot<void(STDCALL*)(void*, sys::IStream*, int32_t)>(Object, slotExchangeState)(Object, Stream, Save ? 1 : 0);
}

std::string PluginInstance::QueryName(int32_t Section, int32_t Index) {
  char Buffer[NameBufferSize] = {};
  RawSlot<void(STDCALL*)(void*, int32_t, int32_t, int32_t, char*)>(Object, slotQueryName)(Object, Section, Index, 0,
                                                                                          Buffer);
  // The buffer starts zeroed, so a plugin that writes nothing gives an empty name.
  return std::string(Buffer, strnlen(Buffer, NameBufferSize));
}

int32_t PluginInstance::HandleEvent(int32_t EventId, int32_t EventValue, int32_t Flags) {
  return RawSlot<int32_t(STDCALL*)(void*, int32_t, int32_t, int32_t)>(Object, slotHandleEvent)(Object, EventId,
                                                                                              EventValue, Flags);
}

int32_t PluginInstance::AccessParameter(int32_t Index, int32_t Value, int32_t Flags) {
  return RawSlot<int32_t(STDCALL*)(void*, int32_t, int32_t, int32_t)>(Object, slotAccessParameter)(Object, Index,
                                                                                                  Value, Flags);
}

// Params goes over by pointer and the plugin keeps it, so the settings must stay at one address
// while the voice lives. Renderer takes a result of -1 as no voice started.
intptr_t PluginInstance::StartVoice(VoiceSettings* Params, int32_t SourceTag) {
  return RawSlot<intptr_t(STDCALL*)(void*, VoiceSettings*, int32_t)>(Object, slotStartVoice)(Object, Params,
                                                                                            SourceTag);
}

void PluginInstance::ReleaseVoice(intptr_t Handle) {
  RawSlot<void(STDCALL*)(void*, intptr_t)>(Object, slotReleaseVoice)(Object, Handle);
}

void PluginInstance::FreeVoice(intptr_t Handle) {
  RawSlot<void(STDCALL*)(void*, intptr_t)>(Object, slotFreeVoice)(Object, Handle);
}

int32_t PluginInstance::VoiceEvent(intptr_t Handle, int32_t EventId, int32_t EventValue, int32_t Flags) {
  return RawSlot<int32_t(STDCALL*)(void*, intptr_t, int32_t, int32_t, int32_t)>(Object, slotVoiceEvent)(
      Object, Handle, EventId, EventValue, Flags);
}

void PluginInstance::RefreshVoices() { RawSlot<void(STDCALL*)(void*)>(Object, slotRefreshVoices)(Object); }

int32_t PluginInstance::OutVoiceEvent(intptr_t OutHandle, int32_t EventId, int32_t EventValue, int32_t Flags) {
  return RawSlot<int32_t(STDCALL*)(void*, intptr_t, int32_t, int32_t, int32_t)>(Object, slotOutVoiceEvent)(
      Object, OutHandle, EventId, EventValue, Flags);
}

// Renderer passes the tag the plugin gave in StartOutVoice here, not the index it returned, and
// does so only after the call that ended the voice has come back.
void PluginInstance::OutVoiceEnded(intptr_t OutHandle) {
  RawSlot<void(STDCALL*)(void*, intptr_t)>(Object, slotOutVoiceEnded)(Object, OutHandle);
}

// Copying bytes avoids alignment and aliasing trouble that a cast pointer could bring. T must be
// trivially copyable and exactly as wide as the plugin's field.
template <typename T>
T PluginInstance::Field(size_t Offset) const {
  T Value;
  std::memcpy(&Value, static_cast<const char*>(Object) + Offset, sizeof Value);
  return Value;
}

int32_t PluginInstance::InstanceTag() const { return Field<int32_t>(OffsetInstanceTag); }
const PluginInfoRecord* PluginInstance::Info() const { return Field<const PluginInfoRecord*>(OffsetInfoRecord); }
sys::HWND PluginInstance::EditorWindow() const { return Field<sys::HWND>(OffsetEditorWindow); }
void* PluginInstance::HostObjectField() const { return Field<void*>(OffsetHostObject); }

PluginLibrary::PluginLibrary(const std::string& Path) {
  const sys::UINT OldMode = sys::SetErrorMode(sys::SEM_NOOPENFILEERRORBOX);
  Module = sys::LoadLibrary(sys::Utf8ToUtf16(Path).c_str());
  // Must be read before SetErrorMode or another system call can replace it; it has meaning only
  // when Module is null.
  const sys::DWORD Error = sys::GetLastError();
  sys::SetErrorMode(OldMode);
  if (!Module) throw std::runtime_error("cannot load the plugin library " + Path + ": " + LoadFailureCause(Error));
  Entry = reinterpret_cast<void*>(sys::GetProcAddress(Module, "CreatePlugInstance"));
  if (!Entry) {
    // The destructor does not run when the constructor throws, so the library is released by hand
    // here.
    sys::FreeLibrary(Module);
    throw std::runtime_error("the plugin library " + Path + " has no CreatePlugInstance");
  }
}

PluginLibrary::~PluginLibrary() { sys::FreeLibrary(Module); }

std::unique_ptr<PluginInstance> PluginLibrary::Create(HostObject& Host, int32_t Tag) {
  void* Object = reinterpret_cast<CreateFn>(Entry)(Host.Raw(), Tag);
  // Checked before wrapping, because the wrapper's destructor calls through the pointer.
  if (!Object) throw std::runtime_error("the plugin library created no plugin object");
  return std::make_unique<PluginInstance>(Object);
}

}  // namespace host
