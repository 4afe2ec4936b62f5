/*
 * Turns a text job into positioned glyphs, an extent and pixels. RenderText passes the job to Lay,
 * which shapes the paragraphs, breaks them into lines and places each glyph; the extent is then
 * written back if asked for, and Draw blends the glyphs into the target. The parameters, metrics
 * and ellipsis are fixed at construction, which is what lets shaped texts and glyph images be
 * cached without a size or style in their keys. The blender is kept too, until the colour or
 * opacity changes.
 */
#include "GlyphCacheFont.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

// Sections: metrics, the glyph cache, shaping, layout and measuring, drawing.

namespace {

// Coordinates far beyond any target are pinned, so pixel positions stay within 32 bits.
constexpr double MaxCoordinate = 1 << 24;
constexpr size_t MaxShapedTexts = 256;

// NaN and infinities become Default, and other values are pinned to the limit: with a default of 1
// and a limit of 100, NaN gives 1 and 250 gives 100.
double Safe(double Value, double Default = 0, double Limit = MaxCoordinate) {
  return std::isfinite(Value) ? std::clamp(Value, -Limit, Limit) : Default;
}

TFaceMetrics FreeTypeMetrics(TFontFace& Face, const TRasterParams& P) {
  // The face may be at another object's height, and the scales read below depend on the current
  // size.
  Face.UseSize(FT_F26Dot6(std::lround(P.Height * 64)));
  FT_Face F = Face.FreeTypeFace();
  const FT_Fixed YScale = F->size->metrics.y_scale, XScale = F->size->metrics.x_scale;
  TFaceMetrics M;
  // Font units times the 16.16 scale give 26.6 pixels, hence the division by 64. At 16 pixels and
  // 2048 units per em the scale is 0.5, so an ascender of 1900 becomes 950 / 64, about 14.8
  // pixels.
  M.Ascent = FT_MulFix(F->ascender, YScale) / 64.0f;
  M.Descent = -FT_MulFix(F->descender, YScale) / 64.0f;
  M.LineSpacing = FT_MulFix(F->height, YScale) / 64.0f;
  auto* OS2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(F, FT_SFNT_OS2));
  // The OS/2 table has a capital height only from version 2 on; without one, 70% of the ascent
  // stands in.
  M.CapHeight =
      OS2 && OS2->version >= 2 && OS2->sCapHeight > 0 ? FT_MulFix(OS2->sCapHeight, YScale) / 64.0f : M.Ascent * 0.7f;
  M.AverageWidth =
      (OS2 && OS2->xAvgCharWidth > 0 ? FT_MulFix(OS2->xAvgCharWidth, XScale) / 64.0f : P.Height / 2) * P.Aspect;
  return M;
}

TFaceMetrics CvfontMetrics(const TCvFont& Cv, const TRasterParams& P) {
  const float Scale = P.Height / Cv.Units;
  TFaceMetrics M;
  M.Ascent = Cv.Ascent * Scale;
  M.Descent = Cv.Descent * Scale;
  M.LineSpacing = M.Ascent + M.Descent;
  M.CapHeight = M.Ascent;
  double Sum = 0;
  for (auto& [Code, Glyph] : Cv.Glyphs) Sum += Glyph.Advance;
  // A plain mean over the glyphs, stretched by Aspect as the outlines are.
  M.AverageWidth = Cv.Glyphs.empty() ? 0 : float(Sum / double(Cv.Glyphs.size())) * Scale * P.Aspect;
  return M;
}

}  // namespace

// The shaper is built from Face and Params, so those members must stay declared before it. A
// broken face skips both metrics branches and keeps all metrics at zero.
TGlyphCacheFont::TGlyphCacheFont(std::shared_ptr<TFontFace> FontFace, const TQFParams& RawParams)
    : Face(std::move(FontFace)), Params(SanitizeParams(RawParams)), Shaper(*Face, Params) {
  CountStat(fsFonts, 1);
  OriginAtTop = Face->GlyphFont() != nullptr;
  GlyphLayout = OriginAtTop || (Params.FontFlags & 0x20);
  if (Face->FreeTypeFace())
    Metrics = FreeTypeMetrics(*Face, Params);
  else if (Face->GlyphFont())
    Metrics = CvfontMetrics(*Face->GlyphFont(), Params);
  // Shaped once here for every layout; a font without the single ellipsis character gets three
  // dots.
  const char32_t OneChar[] = {0x2026, 0};
  Ellipsis = Shaper.Shape(Shaper.HasChar(0x2026) ? std::u32string_view(OneChar) : std::u32string_view(U"..."));
}

TGlyphCacheFont::~TGlyphCacheFont() { CountStat(fsFonts, -1); }

// The object must have come from new, as FontCache_AcquireFont makes it, and must not be used
// after this call.
void STDCALL TGlyphCacheFont::ReleaseFont() { delete this; }
void STDCALL TGlyphCacheFont::Unused1() {}
void STDCALL TGlyphCacheFont::Unused2() {}

void STDCALL TGlyphCacheFont::GetMetrics(TFontMetrics* Out) {
  if (!Out) return;
  *Out = TFontMetrics();
  // A broken face reports the default record. Below, ascent and descent are rounded up so that
  // whole-pixel values still cover the fractional ones.
  if (Face->Broken()) return;
  Out->Ascent = int32_t(std::ceil(Metrics.Ascent));
  Out->PixelHeight = int32_t(std::lround(Params.Height));
  Out->LineSpacing = Metrics.LineSpacing;
  Out->TextHeight = Metrics.CapHeight;
  Out->Descent = int32_t(std::ceil(Metrics.Descent));
  Out->AverageWidth = Metrics.AverageWidth;
  Out->GlyphCount = int32_t(Glyphs.size());
}

const TGlyphImage& TGlyphCacheFont::Glyph(uint32_t GlyphId, int Phase, bool Heavy) {
  // Bit 0 is heavy, bits 1 and 2 are the phase (0 to 3), and the glyph starts at bit 3: glyph 5 at
  // phase 2, heavy, gives 40 + 4 + 1 = 45.
  const uint64_t Key = uint64_t(GlyphId) << 3 | uint64_t(Phase) << 1 | (Heavy ? 1 : 0);
  auto Found = Glyphs.find(Key);
  if (Found != Glyphs.end()) {
    CountStat(fsCacheHits, 1);
    return Found->second;
  }
  CountStat(fsGlyphsRasterised, 1);
  // Images without pixels are cached as well, so a glyph that fails is not tried again. References
  // into the map survive later insertions.
  return Glyphs.emplace(Key, RasterizeGlyph(*Face, Params, GlyphId, Phase, Heavy)).first->second;
}

const TGlyphRun& TGlyphCacheFont::ShapeCached(const std::u32string& Text) {
  auto Found = Shaped.find(Text);
  if (Found != Shaped.end()) return Found->second;
  // Emptying the whole map ends every reference returned earlier, so callers must copy the run
  // before shaping another text, as ShapeParagraphs does.
  if (Shaped.size() >= MaxShapedTexts) Shaped.clear();
  return Shaped.emplace(Text, Shaper.Shape(Text)).first->second;
}

// Paragraphs end at CR, LF or CR LF; the one-line modes draw line breaks as spaces.
std::vector<TGlyphRun> TGlyphCacheFont::ShapeParagraphs(const TTextJob& Job) {
  // The first mode needs all bits of its mask, since one of them alone selects a different
  // centring.
  const bool OneLine = (Job.Flags & qtfSingleLineVCenter) == qtfSingleLineVCenter || (Job.Flags & qtfVCenterUpper);
  std::u32string Text = DecodeUtf16(Job.Text);
  std::vector<TGlyphRun> Paragraphs;
  std::u32string Current;
  for (size_t I = 0; I < Text.size(); ++I) {
    const char32_t C = Text[I];
    if (C != '\r' && C != '\n') {
      Current.push_back(C);
    } else if (OneLine) {
      Current.push_back(' ');
    } else {
      Paragraphs.push_back(ShapeCached(Current));
      Current.clear();
      if (C == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
    }
  }
  // Runs even when nothing is left, so empty text gives one empty paragraph and a trailing line
  // break adds an empty last one.
  Paragraphs.push_back(ShapeCached(Current));
  return Paragraphs;
}

TGlyphCacheFont::TExtent TGlyphCacheFont::InkExtent(const std::vector<TPositioned>& Placed, bool Heavy) {
  // Starts inside out. If no glyph has ink it stays that way, which FirstLineTop tests for and
  // which Lay's union with the origin collapses to a point.
  TExtent E{MaxCoordinate, MaxCoordinate, -MaxCoordinate, -MaxCoordinate};
  for (const TPositioned& G : Placed) {
    const TGlyphImage& Image = Glyph(G.Glyph, 0, Heavy);
    if (!Image.HasInk) continue;
    E = {std::min(E.X1, G.X + Image.InkX1), std::min(E.Y1, G.Y + Image.InkY1), std::max(E.X2, G.X + Image.InkX2),
         std::max(E.Y2, G.Y + Image.InkY2)};
  }
  return E;
}

double TGlyphCacheFont::FirstLineTop(const std::vector<TTextLine>& Lines, const TLayoutBox& Box, uint32_t Flags,
                                     double Pitch) {
  const double Middle = (Box.Y1 + Box.Y2) / 2;
  // Puts the middle of the capitals on the box's middle. For a box from 0 to 40 with ascent 15 and
  // capital height 10, the top is 10 and the baseline 25, so capitals span 15 to 25.
  if (Flags & qtfVCenterUpper) return Middle - Metrics.Ascent + Metrics.CapHeight / 2.0;
  if ((Flags & qtfSingleLineVCenter) == qtfSingleLineVCenter) return Middle - (Metrics.Ascent + Metrics.Descent) / 2.0;
  if (!(Flags & qtfGlyphCenter) || GlyphLayout) return Box.Y1;
  // Lays the glyphs out as if the first line's top were 0, measures their ink, and returns the
  // shift that centres it. Text without ink starts at the box top.
  std::vector<TPositioned> AtZero;
  const double Shift = OriginAtTop ? 0 : Metrics.Ascent;
  for (size_t I = 0; I < Lines.size(); ++I)
    for (const TPlacedGlyph& G : Lines[I].Glyphs)
      AtZero.push_back({G.Glyph, G.X, Shift + Pitch * double(I) + G.YOffset});
  const TExtent Ink = InkExtent(AtZero, Flags & qtfHeavy);
  return Ink.Y2 < Ink.Y1 ? Box.Y1 : Middle - (Ink.Y1 + Ink.Y2) / 2;
}

void TGlyphCacheFont::Lay(const TTextJob& Job, const TLayoutBox& Box, std::vector<TPositioned>& Placed,
                          TExtent& Extent) {
  const uint32_t Flags = Job.Flags;
  // Spacings that are not finite fall back to 0 and 8. Extra limits the lines only when measuring
  // in the box; 0 stands for no limit.
  const TLayoutOptions Options{Flags, Safe(Job.XSpacing, 0, 1000), Safe(Job.MaxXSpacing, 8, 1000),
                               (Flags & qtfMeasureInBox) ? std::max(Job.Extra, 0) : 0};
  const auto Lines = LayoutLines(ShapeParagraphs(Job), Ellipsis, Box, Options);
  const double Pitch = Metrics.LineSpacing * Safe(Job.YSpacing, 1, 100);
  const double Top = FirstLineTop(Lines, Box, Flags, Pitch);
  const double Shift = OriginAtTop ? 0 : Metrics.Ascent;
  // Only the gaps between lines count as pitch: three lines at pitch 20 with ascent 15 and descent
  // 5 end 60 below Top.
  const double Bottom = Top + Pitch * double(Lines.size() - 1) + Metrics.Ascent + Metrics.Descent;
  Extent = {Lines[0].Left, Top, Lines[0].Left, Bottom};
  for (size_t I = 0; I < Lines.size(); ++I) {
    Extent.X1 = std::min(Extent.X1, Lines[I].Left);
    Extent.X2 = std::max(Extent.X2, Lines[I].Left + Lines[I].Width);
    for (const TPlacedGlyph& G : Lines[I].Glyphs)
      Placed.push_back({G.Glyph, G.X, Top + Shift + Pitch * double(I) + G.YOffset});
  }
  if (GlyphLayout) {
    // The ink and the first glyph's origin (the hot spot of a cursor glyph).
    const TExtent Ink = InkExtent(Placed, Flags & qtfHeavy);
    const double OX = Placed.empty() ? Lines[0].Left : Placed[0].X, OY = Placed.empty() ? Top : Placed[0].Y;
    Extent = {std::min(Ink.X1, OX), std::min(Ink.Y1, OY), std::max(Ink.X2, OX), std::max(Ink.Y2, OY)};
  }
  // Must come last, because it moves the glyphs and the extent together and so keeps the measured
  // box in step with what is drawn.
  if (Flags & qtfKeepInside) KeepInside(Box, Placed, Extent);
}

// Moves the text back where it runs over the box's right or bottom edge, then its left or top edge.
void TGlyphCacheFont::KeepInside(const TLayoutBox& Box, std::vector<TPositioned>& Placed, TExtent& Extent) {
  // Checking left and top second makes them win for text larger than the box. In a box from 0 to
  // 100, an extent from 20 to 130 would move by -30 to start at -10, so it moves by -20 instead
  // and runs from 0 to 110.
  double DX = Extent.X2 > Box.X2 ? Box.X2 - Extent.X2 : 0, DY = Extent.Y2 > Box.Y2 ? Box.Y2 - Extent.Y2 : 0;
  if (Extent.X1 + DX < Box.X1) DX = Box.X1 - Extent.X1;
  if (Extent.Y1 + DY < Box.Y1) DY = Box.Y1 - Extent.Y1;
  for (TPositioned& G : Placed) G = {G.Glyph, G.X + DX, G.Y + DY};
  Extent = {Extent.X1 + DX, Extent.Y1 + DY, Extent.X2 + DX, Extent.Y2 + DY};
}

void STDCALL TGlyphCacheFont::RenderText(TTextJob* Job) {
  if (!Job) return;
  // Copied before measuring overwrites the job's coordinates, because Draw clips to the box as the
  // caller gave it.
  const TLayoutBox Box{Safe(Job->X1), Safe(Job->Y1), Safe(Job->X2), Safe(Job->Y2)};
  TExtent Extent{Box.X1, Box.Y1, Box.X1, Box.Y1};
  std::vector<TPositioned> Placed;
  if (!Face->Broken()) Lay(*Job, Box, Placed, Extent);
  if (Job->Flags & (qtfMeasureMask | qtfMeasureInBox)) {
    Job->X1 = Extent.X1;
    Job->Y1 = Extent.Y1;
    Job->X2 = Extent.X2;
    Job->Y2 = Extent.Y2;
  }
  if (!(Job->Flags & qtfNoDraw)) Draw(*Job, Box, Placed);
}

void TGlyphCacheFont::Draw(const TTextJob& Job, const TLayoutBox& Box, const std::vector<TPositioned>& Placed) {
  // The stride may be negative, so its size is compared, in 64 bits to keep Width * 4 from
  // overflowing.
  if (Placed.empty() || !Job.Target || Job.Width <= 0 || Job.Height <= 0 ||
      std::abs(int64_t(Job.Stride)) < int64_t(Job.Width) * 4)
    return;
  if (!Blender || !Blender->Blends(Job.Color, Job.Opacity))
    Blender = std::make_unique<TCoverageBlender>(Job.Color, Job.Opacity);
  if (Blender->Invisible()) return;
  TBlendTarget Target{Job.Target, Job.Stride, 0, 0, Job.Width, Job.Height};
  // Narrows the clip within the target's bounds; a box that lies outside or is inverted leaves no
  // pixels to draw.
  if (Job.Flags & qtfClipToBox) {
    Target.X1 = int(std::clamp(std::lround(Box.X1), 0L, long(Job.Width)));
    Target.Y1 = int(std::clamp(std::lround(Box.Y1), 0L, long(Job.Height)));
    Target.X2 = int(std::clamp(std::lround(Box.X2), 0L, long(Job.Width)));
    Target.Y2 = int(std::clamp(std::lround(Box.Y2), 0L, long(Job.Height)));
  }
  const bool Heavy = Job.Flags & qtfHeavy;
  for (const TPositioned& G : Placed) {
    // Rounds x to a quarter pixel, then splits it into a whole pixel and a phase. 10.6 becomes 42
    // quarters, pixel 10 and phase 2; -0.3 becomes -1 quarter, pixel -1 and phase 3, as floor
    // keeps the phase from going negative.
    const long Quarter = long(std::floor(Safe(G.X) * GlyphPhases + 0.5));
    const long X = long(std::floor(double(Quarter) / GlyphPhases)), Y = long(std::floor(Safe(G.Y) + 0.5));
    const TGlyphImage& Image = Glyph(G.Glyph, int(Quarter - X * GlyphPhases), Heavy);
    if (Image.Width > 0) Blender->Blend(Target, X + Image.Left, Y + Image.Top, Image);
  }
}
