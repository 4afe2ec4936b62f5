#pragma once
// The framework's own mouse cursors: white glyphs of the cursor font with a heavy black outline (and a
// soft shadow when the system's cursor shadow is on), entered into the screen's cursor table under the
// framework numbers 200 to 213 and under the standard numbers they replace. Window thread only.
#include <cstdint>

#include "Controls.h"
#include "Cursors.h"

class TQuickFont;

// Not registered under any number.
constexpr int32_t NoCursorNumber = 2147483647;

// Renders one cursor from Glyph of Font (the cursor font when null) in Color (-1: white) and, unless
// Number is NoCursorNumber, registers it there, replacing what was registered.
sys::HCURSOR MakeGlyphCursor(char16_t Glyph, int32_t Number, int32_t Color, TQuickFont* Font);
// Every cursor of both tables, framework numbers first.
void BuildGlyphCursors();
// Gives the standard numbers back to the system's cursors and frees the cursor font.
void RemoveGlyphCursors();

// Where a glyph whose measured box is (X1, Y1, X2, Y2) goes: its origin at (Left, Top) of a square
// bitmap of Side pixels, one pixel further in with a shadow (Shadow 1).
struct TGlyphPlacement {
  int Left, Top, Side;
  bool operator==(const TGlyphPlacement&) const = default;
};
TGlyphPlacement PlaceGlyph(double X1, double Y1, double X2, double Y2, int Shadow);
// The cursor size for a "Cursors PPI" setting (below 96: the system's), and the glyph height for it.
sys::SIZE CursorSizeFor(int PPI);
int CursorGlyphHeight(sys::SIZE Size);

// The size the cursors are made for, fixed by the first cursor made; 0 x 0 before.
sys::SIZE GlyphCursorSize();
// The glyph that stands for Number (0 when none), as the tables give it for the current input device.
char16_t GlyphOfCursor(TCursor Number);

// Unit start-up (builds the cursors) and finalisation (removes them when built).
void InitQuickCursors();
void FinalizeQuickCursors();
