#pragma once
// The top-level windows that an X server holds (the root window's children), read back through Xlib.
#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace trovanella_test {

struct TopLevelWindow {
  unsigned long Id = 0;
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool OverrideRedirect = false;  // placed by its program, past any window manager
  bool Viewable = false;          // mapped, and so are its ancestors
};

// Bottom first, as the server stacks them; empty when the display does not open.
inline std::vector<TopLevelWindow> TopLevelWindows(const std::string& DisplayName) {
  std::vector<TopLevelWindow> Found;
  Display* Connection = XOpenDisplay(DisplayName.c_str());
  if (!Connection) return Found;
  Window Root = 0, Parent = 0, *Children = nullptr;
  unsigned Count = 0;
  // Held still while we look: a window destroyed between the listing and its attributes would be an error.
  XGrabServer(Connection);
  if (XQueryTree(Connection, DefaultRootWindow(Connection), &Root, &Parent, &Children, &Count)) {
    for (unsigned I = 0; I < Count; ++I) {
      XWindowAttributes A;
      if (!XGetWindowAttributes(Connection, Children[I], &A)) continue;
      Found.push_back({Children[I], A.x, A.y, A.width, A.height, A.override_redirect != 0,
                       A.map_state == IsViewable});
    }
    XFree(Children);
  }
  XUngrabServer(Connection);
  XCloseDisplay(Connection);
  return Found;
}

}  // namespace trovanella_test
