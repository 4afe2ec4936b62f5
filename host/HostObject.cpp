#include "HostObject.h"

#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

HostObject& Owner(void* Self) { return *static_cast<RawHostObject*>(Self)->Owner; }

intptr_t STDCALL DoHostMessage(void* Self, int32_t Tag, int32_t Id, int32_t Index, intptr_t Value) {
  return Owner(Self).HostMessage(Tag, Id, Index, Value);
}
void STDCALL DoParamEdited(void* Self, int32_t Tag, int32_t Index, int32_t Value) {
  Owner(Self).Events.ParamEdited(Tag, Index, Value);
}
void STDCALL DoHintText(void* Self, int32_t Tag, const char* Text) {
  Owner(Self).Events.HintText(Tag, Text ? Text : "");
}
void STDCALL DoVoiceDone(void* Self, int32_t SourceTag, int32_t) { Owner(Self).Events.VoiceDone(SourceTag); }
int32_t STDCALL DoSourceVoiceEvent(void* Self, int32_t SourceTag, int32_t EventId, int32_t EventValue,
                                   int32_t Flags) {
  return Owner(Self).Events.SourceVoiceEvent(SourceTag, EventId, EventValue, Flags);
}
void STDCALL DoEnterLock(void* Self) {
  Owner(Self).VoiceLock().lock();
  ++Owner(Self).LockEntries;
}
void STDCALL DoLeaveLock(void* Self) { Owner(Self).VoiceLock().unlock(); }
int32_t STDCALL DoStartOutVoice(void* Self, VoiceSettings* Params, int32_t, intptr_t OutTag) {
  return Owner(Self).Events.StartOutVoice(Params, OutTag);
}
void STDCALL DoReleaseOutVoice(void* Self, int32_t Handle) { Owner(Self).Events.ReleaseOutVoice(Handle); }
void STDCALL DoEndOutVoice(void* Self, int32_t Handle) { Owner(Self).Events.EndOutVoice(Handle); }
int32_t STDCALL DoOutVoiceMessage(void* Self, int32_t Handle, int32_t EventId, int32_t EventValue, int32_t Flags) {
  return Owner(Self).Events.OutVoiceMessage(Handle, EventId, EventValue, Flags);
}

// A slot the plugin is not meant to call: fail loudly rather than jump into nothing.
void STDCALL UnusedSlot() {
  std::fprintf(stderr, "trovanella-host: the plugin called a host operation this host does not offer\n");
  std::abort();
}

struct SlotTable {
  const void* Slots[hostSlotCount];
  SlotTable() {
    for (const void*& S : Slots) S = reinterpret_cast<const void*>(&UnusedSlot);
    Slots[hostHostMessage] = reinterpret_cast<const void*>(&DoHostMessage);
    Slots[hostParamEdited] = reinterpret_cast<const void*>(&DoParamEdited);
    Slots[hostHintText] = reinterpret_cast<const void*>(&DoHintText);
    Slots[hostVoiceDone] = reinterpret_cast<const void*>(&DoVoiceDone);
    Slots[hostSourceVoiceEvent] = reinterpret_cast<const void*>(&DoSourceVoiceEvent);
    Slots[hostEnterLock] = reinterpret_cast<const void*>(&DoEnterLock);
    Slots[hostLeaveLock] = reinterpret_cast<const void*>(&DoLeaveLock);
    Slots[hostStartOutVoice] = reinterpret_cast<const void*>(&DoStartOutVoice);
    Slots[hostReleaseOutVoice] = reinterpret_cast<const void*>(&DoReleaseOutVoice);
    Slots[hostEndOutVoice] = reinterpret_cast<const void*>(&DoEndOutVoice);
    Slots[hostOutVoiceMessage] = reinterpret_cast<const void*>(&DoOutVoiceMessage);
  }
};

const SlotTable Table;

}  // namespace

HostObject::HostObject(HostEvents& Events) : Events(Events), Object{Table.Slots, 0, 0, nullptr, this} {}

// 13: construction starts; 46: the window plugin windows belong to; 71: a pointer kept for the plugin's
// life; 29: the host's name; 33: the plugin is ready; 59: idle; 18: the parameter menu's entries, one by
// one, then nil; 0: one of those entries was chosen. The menu is the events' to answer.
intptr_t HostObject::HostMessage(int32_t, int32_t Id, int32_t Index, intptr_t Value) {
  if (Id != 59) MessagesReceived.push_back(Id);  // idle comes many times a second while the editor runs
  switch (Id) {
    case 46:
      return reinterpret_cast<intptr_t>(MainWindow);
    case 71:
      return reinterpret_cast<intptr_t>(&PathManager);
    case 29:
      return reinterpret_cast<intptr_t>(HostName.c_str());
    case 59:
      ++IdleMessages;
      return 0;
    case 18:
      return reinterpret_cast<intptr_t>(Events.MenuEntryOf(Index, static_cast<int32_t>(Value)));
    case 0:
      Events.MenuEntryChosen(Index, static_cast<int32_t>(Value));
      return 0;
    default:
      return 0;
  }
}

}  // namespace host
