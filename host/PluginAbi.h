#pragma once
// The host's own view of the plugin's binary contract, as a C host sees it: raw slots of the operation
// table, the info record and the object's fields by offset. The host never makes a C++ virtual call on
// the plugin object.
#include <cstddef>
#include <cstdint>

#include "SysTypes.h"

namespace host {

enum PluginSlot : int {
  slotFreeSelf = 0,
  slotHandleMessage = 1,
  slotExchangeState = 3,
  slotQueryName = 4,
  slotHandleEvent = 5,
  slotAccessParameter = 6,
  slotStartVoice = 9,
  slotReleaseVoice = 10,
  slotFreeVoice = 11,
  slotVoiceEvent = 12,
  slotRefreshVoices = 14,
  slotOutVoiceEvent = 18,
  slotOutVoiceEnded = 19,
};

enum HostSlot : int {
  hostHostMessage = 0,
  hostParamEdited = 1,
  hostHintText = 2,
  hostVoiceDone = 5,
  hostSourceVoiceEvent = 6,
  hostEnterLock = 7,
  hostLeaveLock = 8,
  hostStartOutVoice = 38,
  hostReleaseOutVoice = 39,
  hostEndOutVoice = 40,
  hostOutVoiceMessage = 41,
  hostSlotCount = 42,
};

// The operation at Slot of an object whose first word points to its table.
template <typename Fn>
Fn RawSlot(void* Object, int Slot) {
  return reinterpret_cast<Fn>((*static_cast<void* const* const*>(Object))[Slot]);
}

struct LevelGroup {
  float Value0, Level, Pitch, Value3, Value4;
};

struct VoiceSettings {
  LevelGroup FirstLevels;
  LevelGroup SecondLevels;
};
static_assert(sizeof(VoiceSettings) == 40);

struct PluginInfoRecord {
  int32_t FirstWord;
  const char* FullName;
  const char* BriefName;
  uint32_t FeatureBits;
  int32_t ParamCount;
  int32_t Words[3];
  int32_t Reserved[30];
};

// Byte offsets of the plugin object's fields that the host reads.
constexpr size_t OffsetInstanceTag = sizeof(void*);
constexpr size_t OffsetInfoRecord = 2 * sizeof(void*);
constexpr size_t OffsetEditorWindow = 3 * sizeof(void*);
constexpr size_t OffsetHostObject = (4 * sizeof(void*) + 33 * 4 + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);
static_assert(sizeof(void*) != 4 || (OffsetEditorWindow == 12 && OffsetHostObject == 148));

// The record of host message 14: the host's refresh timing.
struct RefreshTiming {
  int32_t RefreshesPerBeat;
  int32_t Reserved;
  int32_t RefreshesPerWholeNote;  // the third word, which the plugin reads
  int32_t Reserved2;
};

// The record of message 35, a picture of the editor: the host gives the pixels and their size, the
// plugin writes the size it drew (out width 0: no picture). Rows of 3 × OutWidth bytes (blue, green,
// red), the picture's bottom row first.
struct EditorPictureRecord {
  uint8_t* Pixels;
  int32_t Width;
  int32_t Height;
  int32_t Unused;
  int32_t OutWidth;
  int32_t OutHeight;
};
static_assert(sizeof(void*) != 4 ||
              (offsetof(EditorPictureRecord, OutWidth) == 16 && sizeof(EditorPictureRecord) == 24));

// Host menu entry answered to message 18.
struct MenuEntry {
  const char* Caption;
  int32_t Flags;  // bit 0 disabled, bit 1 checked
};

}  // namespace host
