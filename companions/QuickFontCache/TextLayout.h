#pragma once
// Horizontal layout of shaped paragraphs in a box: line breaks, ellipsis, filling the width and
// alignment. XSpacing is added between the glyphs of a line (not after its last one); line widths
// leave out trailing spaces. Without a box width (x2 <= x1) nothing wraps and nothing is elided.
//   breaks  0x800 between words (a word longer than the line runs over unless 0x400 is set too),
//           0x400 at any glyph; box measuring (0x8000000) breaks between words when neither is set
//   0x40    a line wider than the box loses glyphs at its end for an ellipsis
//   0x100   a line wider than the box keeps its end from the last '/' or '\' (its second half when
//           there is none) and loses glyphs before it for an ellipsis
//   0x6000  each line spreads the room it has left over its gaps, at most MaxXSpacing per gap
#include <cstdint>
#include <vector>

#include "TextShaper.h"

struct TLayoutBox {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};

struct TLayoutOptions {
  uint32_t Flags = 0;
  double XSpacing = 0;
  double MaxXSpacing = 8;
  int MaxLines = 0;  // 0: no limit
};

struct TPlacedGlyph {
  uint32_t Glyph = 0;
  double X = 0;       // pen position of the glyph's origin
  float YOffset = 0;  // from the baseline, y down
};

struct TTextLine {
  std::vector<TPlacedGlyph> Glyphs;
  double Left = 0, Width = 0;
};

// Ellipsis is the shaped ellipsis text of the face.
std::vector<TTextLine> LayoutLines(const std::vector<TGlyphRun>& Paragraphs, const TGlyphRun& Ellipsis,
                                   const TLayoutBox& Box, const TLayoutOptions& Options);
