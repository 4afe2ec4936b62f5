#pragma once
// The colours that an X server shows on its screen, and its pointer's look, read back through Xlib.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace trovanella_test {

// The colour (0xRRGGBB) of every screen pixel of the Width x Height rectangle at X, Y, top row first;
// empty when the display does not open.
inline std::vector<uint32_t> ReadScreenPixels(const std::string& DisplayName, int X, int Y, int Width, int Height) {
  std::vector<uint32_t> Pixels;
  Display* Connection = XOpenDisplay(DisplayName.c_str());
  if (!Connection) return Pixels;
  XImage* Image = XGetImage(Connection, DefaultRootWindow(Connection), X, Y, static_cast<unsigned>(Width),
                            static_cast<unsigned>(Height), AllPlanes, ZPixmap);
  for (int Row = 0; Image && Row < Height; ++Row) {
    for (int Column = 0; Column < Width; ++Column) Pixels.push_back(XGetPixel(Image, Column, Row) & 0xFFFFFF);
  }
  if (Image) XDestroyImage(Image);
  XCloseDisplay(Connection);
  return Pixels;
}

// Count's answer for the rectangle's colours (as ReadScreenPixels reads them) once it is 0, or its last one
// when patience runs out: what the screen shows settles a while after the input.
inline size_t CountUntilNone(const std::string& DisplayName, int X, int Y, int Width, int Height,
                             const std::function<size_t(const std::vector<uint32_t>&)>& Count) {
  const auto Deadline = Clock::now() + Patience;
  size_t Counted = 0;
  do {
    Counted = Count(ReadScreenPixels(DisplayName, X, Y, Width, Height));
  } while (Counted && Clock::now() < Deadline);
  return Counted;
}

// Whether the pointer shows nothing: its cursor image has no pixel that is not fully transparent. False
// when the display does not open or has no cursor image.
inline bool PointerHidden(const std::string& DisplayName) {
  Display* Connection = XOpenDisplay(DisplayName.c_str());
  if (!Connection) return false;
  XFixesCursorImage* Image = XFixesGetCursorImage(Connection);
  bool Hidden = Image != nullptr;
  for (size_t I = 0; Image && I < size_t{Image->width} * Image->height; ++I) Hidden &= (Image->pixels[I] >> 24) == 0;
  if (Image) XFree(Image);
  XCloseDisplay(Connection);
  return Hidden;
}

}  // namespace trovanella_test
