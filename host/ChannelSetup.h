#pragma once
// What a MIDI channel sounds like besides its notes and its pitch bend: the program with the bank it was
// chosen from, the controllers and the channel pressure.
//
// The renderer keeps one for each channel of the input, from the input's messages, and one for each slide
// channel, from what it wrote there; CopyTo writes the messages that make a slide channel sound like its
// source. Left out: the parameter numbers and data entry (controllers 6, 38, 96..101), which would move a
// slide channel's bend range, and channel mode messages other than Reset All Controllers.
#include <array>
#include <cstdint>
#include <vector>

#include "MidiFile.h"

namespace host {

class ChannelSetup {
 public:
  // The values a receiver starts with (volume 100, pan and balance centred, expression full, ...).
  ChannelSetup();

  // Follows a channel message of this channel; false when it is no part of a setup.
  bool Take(const MidiEvent& E);
  // Appends to Out, at Tick on Channel, what makes Target sound like this, and makes Target take it.
  void CopyTo(ChannelSetup& Target, uint8_t Channel, uint32_t Tick, std::vector<MidiEvent>& Out) const;

 private:
  static constexpr int Controllers = 120;  // 120..127 are channel mode messages

  std::array<uint8_t, Controllers> Controller;
  uint8_t Program = 0;
  std::array<uint8_t, 2> ProgramBank = {};  // bank select MSB and LSB when the program was chosen
  uint8_t Pressure = 0;
};

}  // namespace host
