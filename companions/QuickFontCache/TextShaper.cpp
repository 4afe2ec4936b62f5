/*
 * Converts UTF-16 to code points and code points to glyph runs in pixels. Shape picks the route by
 * what the face offers, FreeType first and cvfont second, and returns an empty run when there is
 * neither. Both routes fill in Char as well as Glyph, because line layout looks for spaces and
 * path separators there.
 */
#include "TextShaper.h"

#include <cmath>

std::u32string DecodeUtf16(const char16_t* Text) {
  std::u32string Result;
  if (!Text) return Result;
  for (const char16_t* P = Text; *P; ++P) {
    char32_t C = *P;
    // P[1] may be the terminator, which fails the range test, so the read stays within the string.
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (C >= 0xD800 && C < 0xDC00 && P[1] >= 0xDC00 && P[1] < 0xE000) {
      C = 0x10000 + ((C - 0xD800) << 10) + (char32_t(P[1]) - 0xDC00);
      ++P;
    } else if (C >= 0xD800 && C < 0xE000) {
      C = 0xFFFD;
    }
    Result.push_back(C);
  }
  return Result;
}

// Params is copied but Face is kept by reference, so the face must outlive the shaper.
TTextShaper::TTextShaper(TFontFace& Face, const TRasterParams& Params)
    : Face(Face), Params(Params), Buffer(hb_buffer_create()) {}

TTextShaper::~TTextShaper() { hb_buffer_destroy(Buffer); }

bool TTextShaper::HasChar(char32_t Char) const {
  if (FT_Face F = Face.FreeTypeFace()) return FT_Get_Char_Index(F, Char) != 0;
  const TCvFont* Cv = Face.GlyphFont();
  return Cv && Cv->Glyphs.count(Char);
}

TGlyphRun TTextShaper::Shape(std::u32string_view Text) {
  if (Text.empty()) return {};
  if (Face.FreeTypeFace()) return ShapeFreeType(Text);
  if (Face.GlyphFont()) return ShapeCvfont(Text);
  return {};
}

TGlyphRun TTextShaper::ShapeFreeType(std::u32string_view Text) {
  // The size is in 1/64 pixel, so a Height of 16 becomes 1024. It must be set before shaping.
  Face.UseSize(FT_F26Dot6(std::lround(Params.Height * 64)));
  hb_buffer_clear_contents(Buffer);
  hb_buffer_add_utf32(Buffer, reinterpret_cast<const uint32_t*>(Text.data()), int(Text.size()), 0, int(Text.size()));
  hb_buffer_guess_segment_properties(Buffer);
  hb_shape(Face.ShapingFont(), Buffer, nullptr, 0);
  unsigned Count = 0;
  const hb_glyph_info_t* Info = hb_buffer_get_glyph_infos(Buffer, &Count);
  const hb_glyph_position_t* Pos = hb_buffer_get_glyph_positions(Buffer, &Count);
  TGlyphRun Run(Count);
  const float X = Params.Aspect / 64;
  for (unsigned I = 0; I < Count; ++I) {
    Run[I].Glyph = Info[I].codepoint;
    // The cluster is an index into Text; for a ligature it names the first character.
    Run[I].Char = Info[I].cluster < Text.size() ? Text[Info[I].cluster] : 0;
    Run[I].Advance = Pos[I].x_advance * X;
    Run[I].XOffset = Pos[I].x_offset * X;
    // HarfBuzz's y points up, hence the sign; Aspect stretches only x.
    Run[I].YOffset = -Pos[I].y_offset / 64.0f;
  }
  return Run;
}

TGlyphRun TTextShaper::ShapeCvfont(std::u32string_view Text) {
  const TCvFont& Cv = *Face.GlyphFont();
  const float Scale = Params.Height / Cv.Units * Params.Aspect;
  TGlyphRun Run;
  Run.reserve(Text.size());
  for (char32_t C : Text) {
    // A character the font lacks takes its replacement glyph, or nothing when it has none.
    auto Found = Cv.Glyphs.find(C);
    if (Found == Cv.Glyphs.end()) Found = Cv.Glyphs.find(0xFFFD);
    if (Found == Cv.Glyphs.end()) continue;
    // Glyph takes the key actually found, possibly 0xFFFD, while Char keeps the original
    // character.
    Run.push_back({uint32_t(Found->first), C, Found->second.Advance * Scale, 0, 0});
  }
  return Run;
}
