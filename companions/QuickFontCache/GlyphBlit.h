#pragma once
// Source-over of glyph coverage in one colour onto premultiplied 32-bit BGRA pixels. The colour is a
// pixel value with straight alpha; a pixel's alpha is colour alpha x coverage x Opacity / 256,
// clamped to 255 (opacities above 256 brighten partial coverage), and its colour is premultiplied by it.
#include <cstdint>

#include "GlyphRaster.h"

// Where glyphs may be drawn: the clip rectangle [X1, X2) x [Y1, Y2) in pixels of Pixels.
struct TBlendTarget {
  uint8_t* Pixels = nullptr;
  int32_t Stride = 0;
  int X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

class TCoverageBlender {
 public:
  TCoverageBlender(uint32_t Color, int32_t Opacity);
  bool Blends(uint32_t Color, int32_t Opacity) const { return Color == ForColor && Opacity == ForOpacity; }
  // True when nothing would be drawn at any coverage.
  bool Invisible() const { return Source[255] == 0; }
  // Draws Image with its bitmap's top-left at (X, Y), inside the target's clip only.
  void Blend(const TBlendTarget& Target, long X, long Y, const TGlyphImage& Image) const;

 private:
  uint32_t Source[256];  // premultiplied pixel for each coverage
  uint32_t ForColor;
  int32_t ForOpacity;
};
