#include "ChannelSetup.h"

namespace host {

namespace {

constexpr uint8_t BankMsb = 0;
constexpr uint8_t BankLsb = 32;
constexpr uint8_t ResetAllControllers = 121;

// Controllers that configure the receiver rather than the sound: copying them would change the bend range.
bool IsParameterControl(uint8_t Number) { return Number == 6 || Number == 38 || (Number >= 96 && Number <= 101); }

// A controller's value before any message sets it, as receivers start and reset.
uint8_t DefaultValue(uint8_t Number) {
  switch (Number) {
    case 7:  // volume
      return 100;
    case 8:   // balance
    case 10:  // pan
      return 64;
    case 11:  // expression
      return 127;
    case 91:  // reverb send
      return 40;
    default:
      return Number >= 71 && Number <= 79 ? 64 : 0;  // sound controllers sit in the middle
  }
}

}  // namespace

ChannelSetup::ChannelSetup() {
  for (int c = 0; c < Controllers; ++c) Controller[c] = DefaultValue(static_cast<uint8_t>(c));
}

bool ChannelSetup::Take(const MidiEvent& E) {
  switch (E.Status & 0xF0) {
    case 0xB0:
      if (E.Data1 == ResetAllControllers) {
        // What the reset returns: modulation, expression, the pedals, pressure.
        for (uint8_t c : {1, 11, 64, 65, 66, 67}) Controller[c] = DefaultValue(c);
        Pressure = 0;
        return true;
      }
      if (E.Data1 >= Controllers || IsParameterControl(E.Data1)) return false;
      Controller[E.Data1] = E.Data2;
      return true;
    case 0xC0:
      Program = E.Data1;
      ProgramBank = {Controller[BankMsb], Controller[BankLsb]};
      return true;
    case 0xD0:
      Pressure = E.Data1;
      return true;
    default:
      return false;
  }
}

void ChannelSetup::CopyTo(ChannelSetup& Target, uint8_t Channel, uint32_t Tick, std::vector<MidiEvent>& Out) const {
  const auto Put = [&](uint8_t Kind, uint8_t Data1, uint8_t Data2 = 0) {
    Out.push_back(MakeEvent(Tick, static_cast<uint8_t>(Kind | Channel), Data1, Data2));
    Target.Take(Out.back());
  };
  if (Program != Target.Program || ProgramBank != Target.ProgramBank) {
    if (Target.Controller[BankMsb] != ProgramBank[0]) Put(0xB0, BankMsb, ProgramBank[0]);
    if (Target.Controller[BankLsb] != ProgramBank[1]) Put(0xB0, BankLsb, ProgramBank[1]);
    Put(0xC0, Program);
  }
  if (Controller != Target.Controller)  // mostly equal: the common case is one comparison
    for (uint8_t c = 0; c < Controllers; ++c)
      if (Controller[c] != Target.Controller[c]) Put(0xB0, c, Controller[c]);
  if (Pressure != Target.Pressure) Put(0xD0, Pressure);
}

}  // namespace host
