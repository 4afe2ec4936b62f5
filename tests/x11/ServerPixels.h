#pragma once
// The colours that an X server shows on its screen, and its pointer's look, read back through Xlib.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>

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
