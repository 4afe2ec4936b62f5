#pragma once
// The binary contract between the host and the plugin: the info record, the voice settings record, the
// host object as the plugin calls it, and the plugin object with its twenty operations in slot order.
// Every operation takes the object first and uses STDCALL. Texts crossing here are zero-terminated UTF-8.
// The 32-bit build keeps the documented byte offsets; the 64-bit build widens pointers and handles.
#include <cstddef>
#include <cstdint>

#include "ComStream.h"
#include "LibraryExport.h"
#include "SysTypes.h"

struct TPluginInfo {
  int32_t FirstWord;
  const char* FullName;
  const char* BriefName;
  uint32_t FeatureBits;
  int32_t ParamCount;
  int32_t HostWord20;
  int32_t HostWord24;
  int32_t HostWord28;
  int32_t Reserved[30];
};

struct TLevelGroup {
  float Value0;
  float Level;  // volume factor
  float Pitch;  // cents: key number × 100 plus any detune
  float Value3;
  float Value4;
};

// The host's settings of one voice; it keeps the address and reads it again while the voice lives.
struct TVoiceSettings {
  TLevelGroup FirstLevels;
  TLevelGroup SecondLevels;
};

// Host menu entry answered by host message 18.
struct THostMenuEntry {
  const char* Caption;
  int32_t Flags;  // bit 0 disabled, bit 1 checked
};

#define ZP_RESERVED_SLOT(N) virtual void STDCALL HostSlot##N() = 0

// The host's object. Only the slots named here are called; the others keep the positions.
class TPluginHost {
 public:
  // Sends host message Id; the result's meaning depends on Id. [ui-thread]
  virtual intptr_t STDCALL HostMessage(int32_t Tag, int32_t Id, int32_t Index, intptr_t Value) = 0;  // slot 0
  // The editor changed parameter Index to Value. [ui-thread]
  virtual void STDCALL ParamEdited(int32_t Tag, int32_t Index, int32_t Value) = 0;  // slot 1
  // Shows Text (UTF-8, borrowed for the call). [ui-thread]
  virtual void STDCALL HintText(int32_t Tag, const char* Text) = 0;  // slot 2
  ZP_RESERVED_SLOT(3);
  ZP_RESERVED_SLOT(4);
  // The plugin holds no more output voice for the source voice SourceTag. [audio-thread]
  virtual void STDCALL VoiceDone(int32_t SourceTag, int32_t Zero) = 0;  // slot 5
  // An event for the source voice; the result is passed back unchanged. [audio-thread]
  virtual int32_t STDCALL SourceVoiceEvent(int32_t SourceTag, int32_t EventId, int32_t EventValue,
                                           int32_t Flags) = 0;  // slot 6
  // No voice operation runs until LeaveLock. [ui-thread]
  virtual void STDCALL EnterLock() = 0;  // slot 7
  virtual void STDCALL LeaveLock() = 0;  // slot 8
  ZP_RESERVED_SLOT(9); ZP_RESERVED_SLOT(10); ZP_RESERVED_SLOT(11); ZP_RESERVED_SLOT(12); ZP_RESERVED_SLOT(13);
  ZP_RESERVED_SLOT(14); ZP_RESERVED_SLOT(15); ZP_RESERVED_SLOT(16); ZP_RESERVED_SLOT(17); ZP_RESERVED_SLOT(18);
  ZP_RESERVED_SLOT(19); ZP_RESERVED_SLOT(20); ZP_RESERVED_SLOT(21); ZP_RESERVED_SLOT(22); ZP_RESERVED_SLOT(23);
  ZP_RESERVED_SLOT(24); ZP_RESERVED_SLOT(25); ZP_RESERVED_SLOT(26); ZP_RESERVED_SLOT(27); ZP_RESERVED_SLOT(28);
  ZP_RESERVED_SLOT(29); ZP_RESERVED_SLOT(30); ZP_RESERVED_SLOT(31); ZP_RESERVED_SLOT(32); ZP_RESERVED_SLOT(33);
  ZP_RESERVED_SLOT(34); ZP_RESERVED_SLOT(35); ZP_RESERVED_SLOT(36); ZP_RESERVED_SLOT(37);
  // Starts an output voice; the host keeps Params. Returns its handle, or -1 when refused. [audio-thread]
  virtual int32_t STDCALL StartOutVoice(TVoiceSettings* Params, int32_t Index, intptr_t OutTag) = 0;  // slot 38
  // Releases an output voice; the host calls OutVoiceEnded once it has ended. [audio-thread]
  virtual void STDCALL ReleaseOutVoice(int32_t Handle) = 0;  // slot 39
  // Ends an output voice at once; no OutVoiceEnded follows. [audio-thread]
  virtual void STDCALL EndOutVoice(int32_t Handle) = 0;  // slot 40
  // An event for an output voice; the result is passed back unchanged. [audio-thread]
  virtual int32_t STDCALL OutVoiceMessage(int32_t Handle, int32_t EventId, int32_t EventValue,
                                          int32_t Flags) = 0;  // slot 41

  intptr_t HostWord1;
  intptr_t HostWord2;
  sys::HWND HostWindow;  // made the plugin's application window

 protected:
  ~TPluginHost() = default;
};

#undef ZP_RESERVED_SLOT

// The part of the plugin object that the host sees. Slots 7, 8, 13, 15, 16 and 17 are abstract in every
// class: calling one stops the process with the abstract-call error.
class TZymbalPlug {
 public:
  // Destroys the object. [ui-thread]
  virtual void STDCALL FreeSelf();  // slot 0
  // A host message; Value is an integer or a pointer, by Id. [ui-thread]
  virtual int32_t STDCALL HandleMessage(int32_t Id, int32_t Index, intptr_t Value) = 0;  // slot 1
  virtual void STDCALL Reserved2() = 0;  // slot 2
  // Writes (Save ≠ 0) or reads the persisted state. [ui-thread]
  virtual void STDCALL ExchangeState(sys::IStream* Stream, int32_t Save) = 0;  // slot 3
  // Writes a zero-terminated UTF-8 name into Buffer. [ui-thread]
  virtual void STDCALL QueryName(int32_t Section, int32_t Index, int32_t Value, char* Buffer) = 0;  // slot 4
  // A host event; returns 0. [ui-thread]
  virtual int32_t STDCALL HandleEvent(int32_t EventId, int32_t EventValue, int32_t Flags) = 0;  // slot 5
  // Sets or reads one parameter by the flag word; returns the value. [ui-thread]
  virtual int32_t STDCALL AccessParameter(int32_t Index, int32_t Value, int32_t Flags) = 0;  // slot 6
  virtual void STDCALL Reserved7();  // slot 7
  virtual void STDCALL Reserved8();  // slot 8
  // An incoming note starts; returns the voice handle, or -1 when no output voice started. [audio-thread]
  virtual intptr_t STDCALL StartVoice(TVoiceSettings* Params, int32_t SourceTag) = 0;  // slot 9
  // The incoming note is released. [audio-thread]
  virtual void STDCALL ReleaseVoice(intptr_t Handle) = 0;  // slot 10
  // The incoming note ends at once; the handle is dead afterwards. [audio-thread]
  virtual void STDCALL FreeVoice(intptr_t Handle) = 0;  // slot 11
  // An event on the incoming note, forwarded to its output voices. [audio-thread]
  virtual int32_t STDCALL VoiceEvent(intptr_t Handle, int32_t EventId, int32_t EventValue,
                                     int32_t Flags) = 0;  // slot 12
  virtual void STDCALL Reserved13();  // slot 13
  // Recomputes every output voice's settings. [audio-thread]
  virtual void STDCALL RefreshVoices() = 0;  // slot 14
  virtual void STDCALL Reserved15();  // slot 15
  virtual void STDCALL Reserved16();  // slot 16
  virtual void STDCALL Reserved17();  // slot 17
  // An event on an output voice, forwarded to its source voice. [audio-thread]
  virtual int32_t STDCALL OutVoiceEvent(intptr_t OutHandle, int32_t EventId, int32_t EventValue,
                                        int32_t Flags) = 0;  // slot 18
  // The host has ended an output voice. [audio-thread]
  virtual void STDCALL OutVoiceEnded(intptr_t OutHandle) = 0;  // slot 19

  int32_t InstanceTag = 0;
  const TPluginInfo* InfoRecord = nullptr;
  sys::HWND EditorWindow = nullptr;
  int32_t HostArea[33] = {};
  TPluginHost* HostObject = nullptr;

 protected:
  TZymbalPlug() = default;
  // After the twenty slots, so that the table keeps its documented order.
  virtual ~TZymbalPlug() = default;
};

extern "C" LIB_EXPORT TZymbalPlug* STDCALL CreatePlugInstance(TPluginHost* Host, int32_t Tag);

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(TVoiceSettings) == 40);
#if defined(__i386__)
static_assert(offsetof(TPluginInfo, FullName) == 4 && offsetof(TPluginInfo, FeatureBits) == 12);
static_assert(offsetof(TPluginInfo, ParamCount) == 16 && offsetof(TPluginInfo, HostWord28) == 28);
static_assert(sizeof(TPluginInfo) == 152);
static_assert(offsetof(TZymbalPlug, InstanceTag) == 4 && offsetof(TZymbalPlug, InfoRecord) == 8);
static_assert(offsetof(TZymbalPlug, EditorWindow) == 12 && offsetof(TZymbalPlug, HostObject) == 148);
static_assert(offsetof(TPluginHost, HostWindow) == 12);
#else
static_assert(offsetof(TZymbalPlug, InstanceTag) == 8 && offsetof(TZymbalPlug, InfoRecord) == 16);
static_assert(offsetof(TZymbalPlug, EditorWindow) == 24 && offsetof(TZymbalPlug, HostObject) == 168);
static_assert(offsetof(TPluginHost, HostWindow) == 24);
#endif
#pragma GCC diagnostic pop
