/*
 * Supplies the menu entries for a plugin parameter and carries out the chosen one. Both methods
 * first check the parameter against the table built with the menu. Entry then asks the plugin for
 * the current value when it needs one, while Choose sends it a limit from the table.
 */
#include "ParameterMenu.h"

#include <cstdio>

namespace host {

namespace {

constexpr int32_t GetFlag = 0x02;
constexpr int32_t PitchSlideParam = 4;
constexpr int32_t StepsPerBeat = 48;
constexpr int32_t DisabledEntry = 1;

}  // namespace

std::string ParameterValueText(int32_t Param, int32_t Value) {
  // Value 100 becomes 100 / 48 = 2 and 100 % 48 = 4, shown as "2:04". A negative value stays a
  // plain number, as both parts could carry a sign.
  if (Param != PitchSlideParam || Value < 0) return std::to_string(Value);
  char Text[24];
  std::snprintf(Text, sizeof Text, "%d:%02d", static_cast<int>(Value / StepsPerBeat),
                static_cast<int>(Value % StepsPerBeat));
  return Text;
}

const MenuEntry* ParameterMenu::Entry(int32_t Param, int32_t Number) {
  if (!Known(Param)) return nullptr;
  switch (Number) {
    case menuMinimum: Answer = {"Minimum", 0}; return &Answer;
    case menuMaximum: Answer = {"Maximum", 0}; return &Answer;
    case menuValue:
      Caption = "Value: " + ParameterValueText(Param, Plugin.AccessParameter(Param, 0, GetFlag));
      // Answer only points into Caption, which is therefore a member: a local string would be gone
      // on return.
      Answer = {Caption.c_str(), DisabledEntry};
      return &Answer;
    default: return nullptr;
  }
}

void ParameterMenu::Choose(int32_t Param, int32_t Number) {
  if (!Known(Param) || (Number != menuMinimum && Number != menuMaximum)) return;
  const ParameterInfo& P = Table.All()[static_cast<size_t>(Param)];
  Plugin.AccessParameter(Param, Number == menuMinimum ? P.Min : P.Max, SetAndUpdate);
}

}  // namespace host
