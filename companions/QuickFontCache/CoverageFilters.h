#pragma once
// Coverage filters of the parameter record's Filter value, applied to a rasterised glyph's 8-bit
// coverage (0..255) once, when it is cached:
//   QFF_None        the rasteriser's coverage as it is (not even the Sharpness curve)
//   QFF_Default     coverage through the Sharpness curve: c' = c^(1/Sharpness), so above 1 is bolder
//   QFF_Sharper     default, then an unsharp mask: c + (c - blur(c)) / 2
//   QFF_Smoother    default, then half way to a 3x3 blur
//   QFF_Greyscale   default (glyphs are always drawn in greyscale; it names that explicitly)
//   QFF_Blur        default, then two 3x3 blur passes
//   QFF_LightShadow default, with a blurred copy one pixel down and right at 3/8 strength behind it
//   QFF_StrongShadow the same at 3/4 strength
//   QFF_Glow        default, with two blur passes at 5/8 strength behind it
//   QFF_OutGlow     the glow alone, with the glyph's own area taken out of it
// Unknown values act as QFF_Default. Filters that spread need a margin of empty pixels around the
// ink: FilterMargin says how many.
#include <cstdint>
#include <vector>

#include "QuickFontCacheAbi.h"

struct TCoverage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Values;  // Width * Height, rows from the top
};

int FilterMargin(uint16_t Filter);
void ApplyFilter(TCoverage& Coverage, uint16_t Filter, float Sharpness);
