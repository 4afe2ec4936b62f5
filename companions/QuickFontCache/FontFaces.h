#pragma once
// The faces behind the glyph cache objects: one per font file, shared by every object that names the
// same path, read once. A face is a FreeType face with its HarfBuzz font, a cvfont glyph font, or
// broken (the file was missing or unreadable: it draws nothing). Also the library's counters.
// [ui-thread]
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <memory>
#include <string>
#include <string_view>

#include "CvfontReader.h"

class TFontFace {
 public:
  TFontFace() = default;
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;
  ~TFontFace();

  // Reads the file at Path; a failure leaves a broken face and reports it once per path.
  static std::shared_ptr<TFontFace> Load(const std::string& Path);
  // A glyph font from cvfont text in memory (broken when the text is).
  static std::shared_ptr<TFontFace> FromCvfontText(std::string_view Text);

  bool Broken() const { return !Face && !Cv; }
  FT_Face FreeTypeFace() const { return Face; }
  hb_font_t* ShapingFont() const { return Shaper; }
  const TCvFont* GlyphFont() const { return Cv.get(); }
  // Sets the FreeType face's pixel size (26.6) when it differs; faces are shared between heights.
  void UseSize(FT_F26Dot6 Size);

 private:
  bool OpenFreeType(std::string&& FileBytes);

  std::string Bytes;  // FreeType reads the face from memory kept here
  FT_Face Face = nullptr;
  hb_font_t* Shaper = nullptr;
  FT_F26Dot6 CurrentSize = 0;
  std::unique_ptr<TCvFont> Cv;
};

// The process's FreeType library, created on first use.
FT_Library FreeTypeLibrary();

// The face for Path, shared with every other user of that path.
std::shared_ptr<TFontFace> AcquireFace(const std::string& Path);
// Frees the faces that no glyph cache object uses any more.
void ReleaseUnusedFaces();

// Counters of FontCache_GetStats, in its order.
enum TFontStat { fsFaces, fsFonts, fsGlyphsRasterised, fsCacheHits, fsCount };
void CountStat(TFontStat Stat, int32_t Delta);
int32_t StatValue(TFontStat Stat);
