#pragma once
// The glyph cache object: one face at one parameter record. It shapes, lays out, measures and draws
// text jobs, rasterising each glyph once per (glyph, quarter-pixel phase, heavy) and keeping it.
//
// Vertical layout: lines are LineSpacing x YSpacing apart; a line box is ascent + descent high. The
// first line box starts at the box top, or is centred in the box (0x18), or the capital height is
// centred (0x20, which wins), or the ink is centred (0x8 without 0x10). Glyph fonts (cvfont faces
// and FontFlags 0x20) leave the origin at the box's top-left under 0x8; cvfont glyphs sit with their
// origin on the line top (no baseline). 0x2000000 moves the text back inside the box where it runs over.
//
// Measuring (0x100000, 0x200000 or box measuring 0x8000000) writes the extent back into the job box:
// the lines' box, or for glyph fonts the union of the ink and the first glyph's origin. Box measuring
// wraps at the box width and keeps at most Extra lines when Extra is positive. 0x80000 lays out only;
// 0x40000 draws inside the job box only. A broken face draws nothing and measures an empty box.
// The library's own options 0x80, 0x8000 and 0x4000000 change nothing here; 0x20000 draws the glyphs
// two pixels bolder.
#include <memory>
#include <string>
#include <unordered_map>

#include "FontFaces.h"
#include "GlyphBlit.h"
#include "GlyphRaster.h"
#include "QuickFontCacheAbi.h"
#include "TextLayout.h"
#include "TextShaper.h"

struct TFaceMetrics {
  float Ascent = 0, Descent = 0, LineSpacing = 0, CapHeight = 0, AverageWidth = 0;
};

class TGlyphCacheFont final : public TGlyphCache {
 public:
  TGlyphCacheFont(std::shared_ptr<TFontFace> Face, const TQFParams& Params);
  TGlyphCacheFont(const TGlyphCacheFont&) = delete;
  TGlyphCacheFont& operator=(const TGlyphCacheFont&) = delete;
  ~TGlyphCacheFont();

  void STDCALL ReleaseFont() override;
  void STDCALL Unused1() override;
  void STDCALL Unused2() override;
  void STDCALL RenderText(TTextJob* Job) override;
  void STDCALL GetMetrics(TFontMetrics* Metrics) override;

  // The cached image of a glyph, rasterised on first use.
  const TGlyphImage& Glyph(uint32_t Glyph, int Phase, bool Heavy);

 private:
  struct TPositioned {
    uint32_t Glyph;
    double X, Y;  // pen position of the origin: x, and the baseline (or the cvfont origin) y
  };
  struct TExtent {
    double X1, Y1, X2, Y2;
  };

  std::vector<TGlyphRun> ShapeParagraphs(const TTextJob& Job);
  const TGlyphRun& ShapeCached(const std::u32string& Text);
  double FirstLineTop(const std::vector<TTextLine>& Lines, const TLayoutBox& Box, uint32_t Flags, double Pitch);
  TExtent InkExtent(const std::vector<TPositioned>& Glyphs, bool Heavy);
  // Lays the job's text out: the glyphs at their pen positions and the extent that measuring returns.
  void Lay(const TTextJob& Job, const TLayoutBox& Box, std::vector<TPositioned>& Placed, TExtent& Extent);
  static void KeepInside(const TLayoutBox& Box, std::vector<TPositioned>& Placed, TExtent& Extent);
  void Draw(const TTextJob& Job, const TLayoutBox& Box, const std::vector<TPositioned>& Glyphs);

  std::shared_ptr<TFontFace> Face;
  TRasterParams Params;
  TFaceMetrics Metrics;
  bool GlyphLayout = false;  // glyph font rules
  bool OriginAtTop = false;  // cvfont glyphs: no baseline shift
  TTextShaper Shaper;
  TGlyphRun Ellipsis;
  std::unordered_map<uint64_t, TGlyphImage> Glyphs;
  std::unordered_map<std::u32string, TGlyphRun> Shaped;
  std::unique_ptr<TCoverageBlender> Blender;  // for the last colour and opacity drawn
};
