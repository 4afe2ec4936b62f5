#pragma once
// The host's entries in the popup menu of every parameter of the plugin (host message 18), and what a
// chosen one does (host message 0):
//   0 "Minimum", 1 "Maximum": the parameter goes to that end of its range through AccessParameter with
//     flags 0x11, so the editor's control follows;
//   2 "Value: TEXT", disabled: the current value, in beats and steps for the pitch slide ("2:04"), else the
//     plain number.
#include <string>

#include "Parameters.h"

namespace host {

enum ParameterMenuEntry : int32_t { menuMinimum, menuMaximum, menuValue, menuEntryCount };

class ParameterMenu {
 public:
  explicit ParameterMenu(PluginInstance& Plugin) : Plugin(Plugin), Table(Plugin) {}

  // Entry Number of parameter Param's menu, valid until the next call; null after the last or for a
  // parameter the plugin does not have. [ui-thread]
  const MenuEntry* Entry(int32_t Param, int32_t Number);
  // Does what entry Number of parameter Param's menu stands for; other numbers do nothing. [ui-thread]
  void Choose(int32_t Param, int32_t Number);

 private:
  bool Known(int32_t Param) const { return Param >= 0 && static_cast<size_t>(Param) < Table.All().size(); }

  PluginInstance& Plugin;
  ParameterTable Table;
  std::string Caption;
  MenuEntry Answer = {};
};

// A parameter's value as the menu shows it: beats and steps ("2:04") for the pitch slide, else the number.
std::string ParameterValueText(int32_t Param, int32_t Value);

}  // namespace host
