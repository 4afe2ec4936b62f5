/*
 * Builds channel, meta, SysEx and end-of-track events from plain field values; Meta and Sysex
 * start from Event and then move the payload in, and End is a Meta without payload.
 */
#pragma once
// MIDI events by field, for tests that build small files.
#include <cstdint>
#include <utility>
#include <vector>

#include "MidiFile.h"

namespace host::fixture {

inline MidiEvent Event(uint32_t Tick, uint8_t Status, uint8_t Data1, uint8_t Data2 = 0) {
  return MakeEvent(Tick, Status, Data1, Data2);
}

inline MidiEvent Meta(uint32_t Tick, uint8_t Type, std::vector<uint8_t> Payload = {}) {
  MidiEvent E = Event(Tick, 0xFF, Type);
  E.Payload = std::move(Payload);
  return E;
}

inline MidiEvent Sysex(uint32_t Tick, uint8_t Status, std::vector<uint8_t> Payload) {
  MidiEvent E = Event(Tick, Status, 0);
  E.Payload = std::move(Payload);
  return E;
}

// 0x2F is the MIDI end-of-track type.
inline MidiEvent End(uint32_t Tick) { return Meta(Tick, 0x2F); }

}  // namespace host::fixture
