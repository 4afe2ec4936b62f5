#pragma once
// What the editor commands do with the plugin's calls. They play nothing, so no output voice starts;
// the editor window's command prints each hint and parameter edit as one line of text:
//   hint: TEXT            the hint as the plugin sent it, its line breaks turned into spaces
//   param INDEX = VALUE   the editor changed a parameter
//   menu PARAM ENTRY      entry ENTRY (its number) of parameter PARAM's popup menu was chosen
// With a ParameterMenu, the menus offer its entries, and a chosen one does its work before its line.
// Each line is flushed at once, so a program reading the output sees it while the editor is open.
#include <cstdio>

#include "HostObject.h"
#include "ParameterMenu.h"

namespace host {

class SilentEvents : public HostEvents {
 public:
  int32_t StartOutVoice(VoiceSettings*, intptr_t) override { return -1; }
};

class EditorEvents : public SilentEvents {
 public:
  explicit EditorEvents(std::FILE* Out) : Out(Out) {}
  void ParamEdited(int32_t Tag, int32_t Index, int32_t Value) override;
  void HintText(int32_t Tag, const std::string& Text) override;
  const MenuEntry* MenuEntryOf(int32_t Param, int32_t Number) override;
  void MenuEntryChosen(int32_t Param, int32_t Number) override;

  ParameterMenu* Menu = nullptr;

 private:
  std::FILE* Out;
};

}  // namespace host
