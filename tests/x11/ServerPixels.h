#pragma once
// The colours that an X server shows on its screen, read back through Xlib.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace trovanella_test
