// Feeds arbitrary bytes to the cvfont reader as if they were a glyph font file. It must never crash;
// a font it accepts keeps the format's limits, and each of its glyphs rasterises.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "CvfontReader.h"
#include "FontFaces.h"
#include "GlyphRaster.h"

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

void CheckGlyph(const TCvGlyph& Glyph) {
  Check(Glyph.Points.size() <= size_t(CvMaxPointsPerGlyph));
  int Previous = -1;
  for (int End : Glyph.ContourEnds) {
    Check(End > Previous && End < int(Glyph.Points.size()));
    Previous = End;
  }
  for (const TCvPoint& P : Glyph.Points)
    Check(P.X >= -CvMaxValue && P.X <= CvMaxValue && P.Y >= -CvMaxValue && P.Y <= CvMaxValue);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  TCvFont Font;
  std::string Error;
  if (!ReadCvfont(Text, Font, Error)) {
    Check(!Error.empty() && Font.Glyphs.empty());
    return 0;
  }
  Check(Font.Units >= 1 && Font.Glyphs.size() <= size_t(CvMaxGlyphs));
  for (const auto& [Code, Glyph] : Font.Glyphs) CheckGlyph(Glyph);
  auto Face = TFontFace::FromCvfontText(Text);
  Check(!Face->Broken());
  TQFParams Params;
  Params.Height = 12;
  const TRasterParams P = SanitizeParams(Params);
  int Left = 8;
  for (const auto& [Code, Glyph] : Font.Glyphs) {
    if (Left-- == 0) break;
    TGlyphImage Image = RasterizeGlyph(*Face, P, uint32_t(Code), 1, false);
    Check(Image.Coverage.size() == size_t(Image.Width) * size_t(Image.Height));
  }
  return 0;
}
