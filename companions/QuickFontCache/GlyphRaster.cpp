#include "GlyphRaster.h"

#include FT_OUTLINE_H
#include FT_BBOX_H

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "CoverageFilters.h"

namespace {

// Beyond this a glyph is not drawn: it would be a bitmap of many megabytes.
constexpr int MaxGlyphPixels = 4096;

float Finite(float Value, float Default, float Low, float High) {
  return std::isfinite(Value) ? std::clamp(Value, Low, High) : Default;
}

FT_Fixed Fixed(float Value) { return FT_Fixed(std::lround(double(Value) * 65536)); }

// Scales a cvfont glyph into a new outline (26.6, y up); the caller frees it with FT_Outline_Done.
bool CvfontOutline(const TCvFont& Font, const TCvGlyph& Glyph, float Height, FT_Outline& Outline) {
  if (FT_Outline_New(FreeTypeLibrary(), FT_UInt(Glyph.Points.size()), FT_Int(Glyph.ContourEnds.size()), &Outline))
    return false;
  const double Scale = Height / Font.Units * 64;
  for (size_t I = 0; I < Glyph.Points.size(); ++I) {
    const TCvPoint& P = Glyph.Points[I];
    Outline.points[I] = {FT_Pos(std::lround(P.X * Scale)), FT_Pos(std::lround(-P.Y * Scale))};
    Outline.tags[I] = char(P.Kind == TCvPointKind::On      ? FT_CURVE_TAG_ON
                           : P.Kind == TCvPointKind::Conic ? FT_CURVE_TAG_CONIC
                                                           : FT_CURVE_TAG_CUBIC);
  }
  using TContourEnd = std::remove_pointer_t<decltype(Outline.contours)>;
  for (size_t I = 0; I < Glyph.ContourEnds.size(); ++I) Outline.contours[I] = TContourEnd(Glyph.ContourEnds[I]);
  return true;
}

void Shape(FT_Outline& Outline, const TRasterParams& P, int Phase, bool Heavy) {
  const float Strength = P.Weight + (Heavy ? 2.0f : 0.0f);
  if (Strength != 0) {
    // The weight widens the glyph; WeightAspect is the share that also makes it taller. FreeType grows
    // the outline to the right and upwards only, so it is moved back by half to stay centred.
    const FT_Pos X = std::lround(Strength * 64), Y = std::lround(Strength * P.WeightAspect * 64);
    FT_Outline_EmboldenXY(&Outline, X, Y);
    FT_Outline_Translate(&Outline, -X / 2, -Y / 2);
  }
  FT_Matrix M{Fixed(P.Aspect), Fixed(P.Italic), 0, 0x10000};
  FT_Outline_Transform(&Outline, &M);
  FT_Outline_Translate(&Outline, Phase * 64 / GlyphPhases, 0);
}

// Renders the shaped outline with the filter's margin around its control box.
void Render(FT_Outline& Outline, const TRasterParams& P, TGlyphImage& Image) {
  if (Outline.n_points == 0) return;
  FT_BBox Ink;
  FT_Outline_Get_BBox(&Outline, &Ink);
  Image.HasInk = true;
  Image.InkX1 = Ink.xMin / 64.0f;
  Image.InkX2 = Ink.xMax / 64.0f;
  Image.InkY1 = -Ink.yMax / 64.0f;
  Image.InkY2 = -Ink.yMin / 64.0f;
  const int Margin = FilterMargin(P.Filter);
  FT_BBox Box;
  FT_Outline_Get_CBox(&Outline, &Box);
  const long X0 = (Box.xMin >> 6) - Margin, X1 = ((Box.xMax + 63) >> 6) + Margin;
  const long Y0 = (Box.yMin >> 6) - Margin, Y1 = ((Box.yMax + 63) >> 6) + Margin;
  if (X1 - X0 > MaxGlyphPixels || Y1 - Y0 > MaxGlyphPixels) return;
  TCoverage C{int(X1 - X0), int(Y1 - Y0), {}};
  C.Values.assign(size_t(C.Width) * C.Height, 0);
  FT_Outline_Translate(&Outline, -X0 * 64, -Y0 * 64);
  FT_Bitmap Bitmap{};
  Bitmap.rows = unsigned(C.Height);
  Bitmap.width = unsigned(C.Width);
  Bitmap.pitch = C.Width;
  Bitmap.buffer = C.Values.data();
  Bitmap.num_grays = 256;
  Bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  if (FT_Outline_Get_Bitmap(FreeTypeLibrary(), &Outline, &Bitmap) != 0) return;
  ApplyFilter(C, P.Filter, P.Sharpness);
  Image.Left = int(X0);
  Image.Top = int(-Y1);
  Image.Width = C.Width;
  Image.Height = C.Height;
  Image.Coverage = std::move(C.Values);
}

}  // namespace

TRasterParams SanitizeParams(const TQFParams& Params) {
  TRasterParams P;
  P.Height = Finite(Params.Height, 16, 1, 1000);
  P.Aspect = Finite(Params.Aspect, 1, 0.05f, 20);
  // Emboldening beyond half the height only smears; thinning past a quarter erases.
  P.Weight = Finite(Params.Weight, 0, -P.Height / 4, P.Height / 2);
  P.WeightAspect = Finite(Params.WeightAspect, 0, 0, 1);
  P.Italic = Finite(Params.Italic, 0, -4, 4);
  P.Sharpness = Finite(Params.Sharpness, 1, 0.1f, 10);
  P.Filter = Params.Filter;
  P.Hinting = Params.Hinting;
  P.FontFlags = Params.FontFlags;
  return P;
}

FT_Int32 HintingLoadFlags(uint16_t Hinting) {
  switch (Hinting) {
    case QFH_None:
      return FT_LOAD_NO_HINTING;
    case QFH_Light:
      return FT_LOAD_TARGET_LIGHT;
    case QFH_Internal:
      return FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_NORMAL;
    // Coverage is greyscale either way; LCD only asks for hinting tuned for subpixels.
    case QFH_LCD:
      return FT_LOAD_TARGET_LCD;
    default:
      return FT_LOAD_TARGET_NORMAL;
  }
}

TGlyphImage RasterizeGlyph(TFontFace& Face, const TRasterParams& P, uint32_t Glyph, int Phase, bool Heavy) {
  TGlyphImage Image;
  if (FT_Face F = Face.FreeTypeFace()) {
    Face.UseSize(FT_F26Dot6(std::lround(P.Height * 64)));
    if (FT_Load_Glyph(F, Glyph, HintingLoadFlags(P.Hinting) | FT_LOAD_NO_BITMAP) != 0 ||
        F->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
      return Image;
    Shape(F->glyph->outline, P, Phase, Heavy);
    Render(F->glyph->outline, P, Image);
  } else if (const TCvFont* Cv = Face.GlyphFont()) {
    // Glyph fonts are drawn unhinted: their outlines are drawn for the pixel grid already.
    auto Found = Cv->Glyphs.find(char32_t(Glyph));
    FT_Outline Outline;
    if (Found == Cv->Glyphs.end() || !CvfontOutline(*Cv, Found->second, P.Height, Outline)) return Image;
    Shape(Outline, P, Phase, Heavy);
    Render(Outline, P, Image);
    FT_Outline_Done(FreeTypeLibrary(), &Outline);
  }
  return Image;
}
