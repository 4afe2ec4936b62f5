// The library's exports, looked up by name by the framework. [ui-thread]
#include "FontFaces.h"
#include "GlyphCacheFont.h"
#include "LibraryExport.h"
#include "QuickFontCacheAbi.h"

extern "C" {

// A glyph cache object for the font file at Path (UTF-8) and a copy of Params; the caller frees it
// with ReleaseFont. A file that cannot be read still gives an object, which draws nothing.
LIB_EXPORT TGlyphCache* STDCALL FontCache_AcquireFont(const char* Path, const TQFParams* Params) {
  const TQFParams P = Params ? *Params : TQFParams();
  return new TGlyphCacheFont(AcquireFace(Path ? Path : ""), P);
}

// Frees the faces that no glyph cache object uses.
LIB_EXPORT void STDCALL FontCache_CleanUp() { ReleaseUnusedFaces(); }

// Copies up to Count counters (faces, fonts, glyphs rasterised, cache hits) into Values; returns how
// many counters there are.
LIB_EXPORT int32_t STDCALL FontCache_GetStats(int32_t* Values, int32_t Count) {
  for (int32_t I = 0; Values && I < Count && I < fsCount; ++I) Values[I] = StatValue(TFontStat(I));
  return fsCount;
}

// Thread banks are not part of this library.
LIB_EXPORT void* STDCALL AcquireSharedThreadBank() { return nullptr; }
}
