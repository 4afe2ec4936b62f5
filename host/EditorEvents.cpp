/*
 * Prints the plugin's edits, hints and menu choices to Out, and passes menu questions on to Menu
 * when one is set.
 */
#include "EditorEvents.h"

#include <algorithm>

namespace host {

void EditorEvents::ParamEdited(int32_t, int32_t Index, int32_t Value) {
  std::fprintf(Out, "param %d = %d\n", static_cast<int>(Index), static_cast<int>(Value));
  std::fflush(Out);
}

void EditorEvents::HintText(int32_t, const std::string& Text) {
  std::string Line = Text;
  std::replace_if(Line.begin(), Line.end(), [](char C) { return C == '\n' || C == '\r'; }, ' ');
  std::fprintf(Out, "hint: %s\n", Line.c_str());
  std::fflush(Out);
}

// Null means the end of the list, so without a Menu the plugin is offered no host entries.
const MenuEntry* EditorEvents::MenuEntryOf(int32_t Param, int32_t Number) {
  return Menu ? Menu->Entry(Param, Number) : nullptr;
}

void EditorEvents::MenuEntryChosen(int32_t Param, int32_t Number) {
  if (Menu) Menu->Choose(Param, Number);
  std::fprintf(Out, "menu %d %d\n", static_cast<int>(Param), static_cast<int>(Number));
  std::fflush(Out);
}

}  // namespace host
