#pragma once
// Turns one glyph of a face into cached coverage: the outline (FreeType's, or built from a cvfont
// glyph) is emboldened by Weight, stretched by Aspect, slanted by Italic, shifted by a quarter-pixel
// phase, rendered by FreeType's smooth rasteriser and passed through the coverage filter.
#include <cstdint>
#include <vector>

#include "FontFaces.h"
#include "QuickFontCacheAbi.h"

// The parameter record with every value finite and within what the rasteriser can take. Weight is
// in pixels: the strokes grow by that much in total (WeightAspect 1 only across), so a weight and the
// same XSpacing keep the letters' gaps.
struct TRasterParams {
  float Height = 16, Aspect = 1, Weight = 0, WeightAspect = 0, Italic = 0, Sharpness = 1;
  uint16_t Filter = 1, Hinting = 1;
  uint32_t FontFlags = 0;
};
TRasterParams SanitizeParams(const TQFParams& Params);

constexpr int GlyphPhases = 4;  // horizontal positions per pixel

struct TGlyphImage {
  int Left = 0, Top = 0;  // the bitmap's top-left relative to the pen, whole pixels, y down
  int Width = 0, Height = 0;
  std::vector<uint8_t> Coverage;  // Width * Height, rows from the top
  bool HasInk = false;
  float InkX1 = 0, InkY1 = 0, InkX2 = 0, InkY2 = 0;  // exact outline bounds relative to the pen, y down
};

// Glyph is a FreeType glyph index, or the code point for a cvfont face. Heavy adds two pixels of
// emboldening (the outline passes of glyph images).
TGlyphImage RasterizeGlyph(TFontFace& Face, const TRasterParams& Params, uint32_t Glyph, int Phase, bool Heavy);

// FreeType's load flags for the Hinting value.
FT_Int32 HintingLoadFlags(uint16_t Hinting);
