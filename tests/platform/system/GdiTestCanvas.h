#pragma once
// A memory context over a small 32-bit DIB section, for the drawing tests.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Gdi.h"

namespace sys::testing {

inline BITMAPINFO DibInfo(int Width, int Height, WORD BitCount = 32) {
  BITMAPINFO Info = {};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = Width;
  Info.bmiHeader.biHeight = Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = BitCount;
  Info.bmiHeader.biCompression = BI_RGB;
  return Info;
}

class Canvas {
 public:
  // Width x Height pixels of Fill; bottom row first in memory when BottomUp.
  Canvas(int Width, int Height, uint32_t Fill = 0, bool BottomUp = false) : Width(Width), Height(Height) {
    const BITMAPINFO Info = DibInfo(Width, BottomUp ? Height : -Height);
    void* Memory = nullptr;
    Bitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Memory, nullptr, 0);
    Bits = static_cast<uint32_t*>(Memory);
    RowStep = BottomUp ? -Width : Width;
    Top = BottomUp ? Bits + (Height - 1) * Width : Bits;
    DC = CreateCompatibleDC(nullptr);
    Default = SelectObject(DC, Bitmap);
    Fill32(Fill);
  }
  ~Canvas() {
    SelectObject(DC, Default);
    DeleteDC(DC);
    DeleteObject(Bitmap);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Fill32(uint32_t Value) { std::fill(Bits, Bits + Width * Height, Value); }
  // Pixel (X, Y), top row 0.
  uint32_t& At(int X, int Y) { return Top[Y * RowStep + X]; }
  // Every pixel, top row first.
  std::vector<uint32_t> Pixels() {
    std::vector<uint32_t> All;
    for (int Y = 0; Y < Height; ++Y) {
      for (int X = 0; X < Width; ++X) All.push_back(At(X, Y));
    }
    return All;
  }
  // Gives pixel (X, Y) the value Fn(X, Y).
  template <typename Fn>
  void Paint(Fn Value) {
    for (int Y = 0; Y < Height; ++Y) {
      for (int X = 0; X < Width; ++X) At(X, Y) = Value(X, Y);
    }
  }

  const int Width;
  const int Height;
  HBITMAP Bitmap = nullptr;
  uint32_t* Bits = nullptr;  // memory order
  HDC DC = nullptr;

 private:
  uint32_t* Top = nullptr;
  int RowStep = 0;
  HGDIOBJ Default = nullptr;
};

// A distinct opaque value per pixel: 0xFF00YYXX.
inline uint32_t Marker(int X, int Y) { return 0xFF000000u | static_cast<uint32_t>(Y << 8 | X); }

}  // namespace sys::testing
