#pragma once
// The commands that show the plugin's editor.
//   snapshot: the editor in a host window on the headless backend, its picture (message 35) written as a
//             PNG file. Exit status 2, nothing written, when the plugin gives no picture.
//   editor:   the editor in a real top-level window under X11 until the window is closed or Ctrl+Q;
//             hints, parameter edits and parameter menu choices go to standard output (EditorEvents.h),
//             the parameter menus offer the host's entries (ParameterMenu.h); then the state is
//             saved (--save-state), also when the X connection is lost.
#include "CommandLine.h"

namespace host {

int Snapshot(const Options& O);
int Editor(const Options& O);

}  // namespace host
