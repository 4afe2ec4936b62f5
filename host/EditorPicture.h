#pragma once
// A picture of a plugin's editor, asked of the plugin with message 35 and kept in the plugin's layout:
// rows of exactly 3 × Width bytes (blue, green, red), the picture's bottom row first.
#include <cstdint>
#include <vector>

#include "PluginInstance.h"

namespace host {

struct EditorPicture {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> Pixels;
};

// Asks the plugin, whose editor is shown, for a picture of its editor window's size. Throws InputError
// when the plugin gives none: no editor window, an out size of 0, or more than was asked for.
EditorPicture RequestEditorPicture(PluginInstance& Plugin);

}  // namespace host
