#pragma once
// Text to positioned glyphs of one face: HarfBuzz shapes FreeType faces; a cvfont face maps each
// code point to its own glyph with the advance from the file. Advances are in pixels, Aspect applied.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FontFaces.h"
#include "GlyphRaster.h"

struct TShapedGlyph {
  uint32_t Glyph = 0;  // FreeType glyph index, or the code point of a cvfont glyph
  char32_t Char = 0;   // the code point the glyph starts at
  float Advance = 0;
  float XOffset = 0, YOffset = 0;  // y down
};
using TGlyphRun = std::vector<TShapedGlyph>;

// Zero-terminated UTF-16 to code points; an unpaired surrogate becomes U+FFFD. Null is empty.
std::u32string DecodeUtf16(const char16_t* Text);

class TTextShaper {
 public:
  TTextShaper(TFontFace& Face, const TRasterParams& Params);
  TTextShaper(const TTextShaper&) = delete;
  TTextShaper& operator=(const TTextShaper&) = delete;
  ~TTextShaper();
  TGlyphRun Shape(std::u32string_view Text);
  // True when the face has a glyph of its own for Char.
  bool HasChar(char32_t Char) const;

 private:
  TGlyphRun ShapeFreeType(std::u32string_view Text);
  TGlyphRun ShapeCvfont(std::u32string_view Text);

  TFontFace& Face;
  TRasterParams Params;
  hb_buffer_t* Buffer = nullptr;
};
