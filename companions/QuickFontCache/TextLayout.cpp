/*
 * Turns shaped paragraphs into positioned lines. LayoutLines splits each paragraph into index
 * ranges through BreakLines, copies each range into a run of its own, shortens that run with an
 * ellipsis if it is still too wide and a flag asks for it, and hands it to Place for its left edge
 * and pen positions. Breaking has to come before eliding, and eliding before placing, since each
 * step measures what the last one left. The helpers keep no state between calls, and only x is
 * worked out here; vertical offsets pass through unchanged.
 */
#include "TextLayout.h"

#include <algorithm>
#include <limits>

#include "QuickFontCacheAbi.h"

namespace {

constexpr double NoLimit = std::numeric_limits<double>::infinity();

bool IsSpace(char32_t C) { return C == ' ' || C == '\t' || C == 0x200B; }

// Width of the glyphs, spacing between them, trailing spaces left out.
double RunWidth(const TGlyphRun& Run, double XSpacing) {
  // A run of nothing but spaces ends up with End at 0 and measures 0.
  size_t End = Run.size();
  while (End > 0 && IsSpace(Run[End - 1].Char)) --End;
  double Width = 0;
  for (size_t I = 0; I < End; ++I) Width += Run[I].Advance + (I > 0 ? XSpacing : 0);
  return Width;
}

// How many glyphs from the front (or the back) of [Begin, End) take at most Room, each with its spacing.
size_t FittingFront(const TGlyphRun& Run, size_t Begin, size_t End, double Room, double XSpacing) {
  // Each glyph is charged its spacing, even the last one kept, because the ellipsis follows it and
  // needs that gap.
  size_t I = Begin;
  for (double Used = 0; I < End && (Used += Run[I].Advance + XSpacing) <= Room; ++I) {
  }
  return I - Begin;
}

size_t FittingBack(const TGlyphRun& Run, size_t Begin, size_t End, double Room, double XSpacing) {
  size_t I = End;
  for (double Used = 0; I > Begin && (Used += Run[I - 1].Advance + XSpacing) <= Room; --I) {
  }
  return End - I;
}

using TRange = std::pair<size_t, size_t>;

// Greedy breaking; spaces may hang past the end of a line and are dropped at the start of the next.
std::vector<TRange> BreakLines(const TGlyphRun& Run, double MaxWidth, double XSpacing, bool Words, bool Chars) {
  // Ranges are half-open glyph indices. With advances of 10, no spacing and MaxWidth 35, "ab cd"
  // reaches 30 after the space; "c" would make 40, so the line becomes {0, 3} and the next starts
  // at 3.
  std::vector<TRange> Lines;
  size_t Start = 0;
  const size_t N = Run.size();
  while (Start < N) {
    double Width = 0;
    size_t J = Start, LastSpace = N;
    for (; J < N; ++J) {
      const bool Space = IsSpace(Run[J].Char);
      // Width already holds the spacing after each earlier glyph, so the sum is the exact line
      // width up to this glyph. J > Start lets one glyph through even if it is too wide; without
      // it the outer loop would never advance.
      if (!Space && J > Start && Width + Run[J].Advance > MaxWidth) break;
      if (Space) LastSpace = J;
      Width += Run[J].Advance + XSpacing;
    }
    size_t End = J;
    // The last space wins over breaking at J. With no space on the line, Chars cuts at J, while
    // Words alone lets the word run on to its end.
    if (J < N && Words && LastSpace < N) {
      End = LastSpace + 1;
    } else if (J < N && !Chars) {
      while (End < N && !IsSpace(Run[End].Char)) ++End;
    }
    Lines.push_back({Start, End});
    Start = End;
    while (Start < N && IsSpace(Run[Start].Char)) ++Start;
  }
  // An empty paragraph still yields one empty line.
  if (Lines.empty()) Lines.push_back({0, 0});
  return Lines;
}

TGlyphRun Concat(std::initializer_list<std::pair<const TGlyphRun*, TRange>> Parts) {
  TGlyphRun Result;
  for (auto& [Run, Range] : Parts)
    Result.insert(Result.end(), Run->begin() + long(Range.first), Run->begin() + long(Range.second));
  return Result;
}

TGlyphRun EndEllipsis(const TGlyphRun& Line, const TGlyphRun& Ellipsis, double MaxWidth, double XSpacing) {
  // With MaxWidth 100, an ellipsis 12 wide, advances of 10 and spacing 1, Room is 88 and 8 glyphs
  // at 11 each fit, giving exactly 100. A negative Room keeps no glyphs and leaves the ellipsis
  // alone.
  const double Room = MaxWidth - RunWidth(Ellipsis, XSpacing);
  size_t Keep = FittingFront(Line, 0, Line.size(), Room, XSpacing);
  while (Keep > 0 && IsSpace(Line[Keep - 1].Char)) --Keep;
  return Concat({{&Line, {0, Keep}}, {&Ellipsis, {0, Ellipsis.size()}}});
}

TGlyphRun PathEllipsis(const TGlyphRun& Line, const TGlyphRun& Ellipsis, double MaxWidth, double XSpacing) {
  const size_t N = Line.size();
  // Without a separator the tail starts past the middle: 5 glyphs give Tail 3, so the last 2 are
  // the part to keep. A separator found below belongs to the tail.
  size_t Tail = (N + 1) / 2;
  for (size_t I = N; I-- > 0;)
    if (Line[I].Char == '/' || Line[I].Char == '\\') {
      Tail = I;
      break;
    }
  double Room = MaxWidth - RunWidth(Ellipsis, XSpacing) - XSpacing;
  const size_t TailKept = FittingBack(Line, Tail, N, Room, XSpacing);
  // When the tail alone is too wide, the head is dropped entirely and the ellipsis stands before
  // as much of the tail's end as fits.
  if (TailKept < N - Tail) return Concat({{&Ellipsis, {0, Ellipsis.size()}}, {&Line, {N - TailKept, N}}});
  for (size_t I = Tail; I < N; ++I) Room -= Line[I].Advance + XSpacing;
  const size_t HeadKept = FittingFront(Line, 0, Tail, Room, XSpacing);
  return Concat({{&Line, {0, HeadKept}}, {&Ellipsis, {0, Ellipsis.size()}}, {&Line, {Tail, N}}});
}

TTextLine Place(const TGlyphRun& Run, const TLayoutBox& Box, const TLayoutOptions& O, double MaxWidth) {
  TTextLine Line;
  Line.Width = RunWidth(Run, O.XSpacing);
  size_t Visible = Run.size();
  while (Visible > 0 && IsSpace(Run[Visible - 1].Char)) --Visible;
  double Fill = 0;
  if ((O.Flags & qtfFillWidth) && MaxWidth < NoLimit && Visible > 1 && Line.Width < MaxWidth) {
    Fill = std::min((MaxWidth - Line.Width) / double(Visible - 1), std::max(O.MaxXSpacing, 0.0));
    Line.Width += Fill * double(Visible - 1);
  }
  // Alignment uses the width after filling. Without a box width, right alignment still ends the
  // line at X2. Trailing spaces are not in the width, so they hang past the right edge.
  switch (O.Flags & qtfAlignMask) {
    case 1:
      Line.Left = Box.X2 - Line.Width;
      break;
    case 2:
      Line.Left = Box.X1 + (Box.X2 - Box.X1 - Line.Width) / 2;
      break;
    default:
      Line.Left = Box.X1;
      break;
  }
  double Pen = Line.Left;
  for (const TShapedGlyph& G : Run) {
    Line.Glyphs.push_back({G.Glyph, Pen + G.XOffset, G.YOffset});
    Pen += G.Advance + O.XSpacing + Fill;
  }
  return Line;
}

}  // namespace

std::vector<TTextLine> LayoutLines(const std::vector<TGlyphRun>& Paragraphs, const TGlyphRun& Ellipsis,
                                   const TLayoutBox& Box, const TLayoutOptions& O) {
  const double MaxWidth = Box.X2 > Box.X1 ? Box.X2 - Box.X1 : NoLimit;
  bool Words = O.Flags & qtfWordBreak, Chars = O.Flags & qtfCharBreak;
  if ((O.Flags & qtfMeasureInBox) && !Words && !Chars) Words = true;
  const bool Wrap = (Words || Chars) && MaxWidth < NoLimit;
  std::vector<TTextLine> Lines;
  for (const TGlyphRun& Paragraph : Paragraphs) {
    auto Ranges =
        Wrap ? BreakLines(Paragraph, MaxWidth, O.XSpacing, Words, Chars) : std::vector<TRange>{{0, Paragraph.size()}};
    for (const TRange& R : Ranges) {
      // The limit counts lines over all paragraphs; whatever follows is dropped without an
      // ellipsis.
      if (O.MaxLines > 0 && int(Lines.size()) >= O.MaxLines) return Lines;
      TGlyphRun Run = Concat({{&Paragraph, R}});
      // A wrapped line can still be too wide when a single word exceeds the box. With neither
      // ellipsis flag it is left to run over; with both, the path form wins.
      if (MaxWidth < NoLimit && RunWidth(Run, O.XSpacing) > MaxWidth) {
        if (O.Flags & qtfPathEllipsis)
          Run = PathEllipsis(Run, Ellipsis, MaxWidth, O.XSpacing);
        else if (O.Flags & qtfEndEllipsis)
          Run = EndEllipsis(Run, Ellipsis, MaxWidth, O.XSpacing);
      }
      Lines.push_back(Place(Run, Box, O, MaxWidth));
    }
  }
  return Lines;
}
