/*
 * Parses the line-based text of a cvfont into a TCvFont. Each line is split into tokens and handed
 * to Line, which expects the magic line first and then sends it to Header or, between 'glyph' and
 * 'end', to GlyphCommand. Fonts and glyphs are built up inside the parser, and the caller's font
 * is assigned only when the whole text has passed. The first failure ends the run with a message
 * that carries the line number.
 */
#include "CvfontReader.h"

#include <charconv>
#include <optional>

#include "Unicode.h"

namespace {

// The tokens are views into the line, so they are valid only as long as the text is. A blank line
// gives an empty list.
std::vector<std::string_view> Tokens(std::string_view Line) {
  std::vector<std::string_view> Result;
  size_t Pos = 0;
  while (Pos < Line.size()) {
    while (Pos < Line.size() && (Line[Pos] == ' ' || Line[Pos] == '\t')) ++Pos;
    size_t End = Pos;
    while (End < Line.size() && Line[End] != ' ' && Line[End] != '\t') ++End;
    if (End > Pos) Result.push_back(Line.substr(Pos, End - Pos));
    Pos = End;
  }
  return Result;
}

// The whole token must be a number within CvMaxValue either way: "12x" is refused, and so is
// "1e3", because the fixed format stops at the exponent.
std::optional<float> Number(std::string_view Token) {
  float Value = 0;
  auto [End, Error] = std::from_chars(Token.data(), Token.data() + Token.size(), Value, std::chars_format::fixed);
  // The comparison also turns away NaN.
  if (Error != std::errc() || End != Token.data() + Token.size() || !(Value >= -CvMaxValue && Value <= CvMaxValue))
    return std::nullopt;
  return Value;
}

// Accepts "U+" with up to six hex digits, or the character itself in UTF-8. "U+0041" and "A" both
// give 0x41.
std::optional<char32_t> CodePoint(std::string_view Token) {
  uint32_t Value = 0;
  if (Token.size() > 2 && Token.substr(0, 2) == "U+") {
    auto Digits = Token.substr(2);
    auto [End, Error] = std::from_chars(Digits.data(), Digits.data() + Digits.size(), Value, 16);
    if (Error != std::errc() || End != Digits.data() + Digits.size() || Digits.size() > 6) return std::nullopt;
  } else {
    if (!sys::IsValidUtf8(Token)) return std::nullopt;
    std::u16string Units = sys::Utf8ToUtf16(Token);
    if (Units.size() == 1)
      Value = Units[0];
    else if (Units.size() == 2 && Units[0] >= 0xD800 && Units[0] < 0xDC00)
      Value = 0x10000 + ((char32_t(Units[0]) - 0xD800) << 10) + (char32_t(Units[1]) - 0xDC00);
    else
      return std::nullopt;
  }
  // Surrogates are not characters of their own, so "U+D800" is refused here.
  if (Value > 0x10FFFF || (Value >= 0xD800 && Value < 0xE000)) return std::nullopt;
  return char32_t(Value);
}

// One pass over the lines; the first failure stops it.
class TParser {
 public:
  bool Run(std::string_view Text, TCvFont& Font);
  std::string Error;

 private:
  // Returns false so that a caller can report and leave in one statement.
  bool Fail(const std::string& Cause) {
    Error = "line " + std::to_string(LineNo) + ": " + Cause;
    return false;
  }
  bool Line(const std::vector<std::string_view>& T);
  bool Header(const std::vector<std::string_view>& T);
  bool GlyphCommand(const std::vector<std::string_view>& T);
  bool Points(const std::vector<std::string_view>& T, size_t Count, TCvPointKind ControlKind);

  TCvFont Result;
  TCvGlyph Glyph;
  char32_t Code = 0;
  bool InGlyph = false;
  bool SeenMagic = false;
  int LineNo = 0;
};

bool TParser::Run(std::string_view Text, TCvFont& Font) {
  size_t Pos = 0;
  while (Pos <= Text.size()) {
    size_t End = Text.find('\n', Pos);
    if (End == std::string_view::npos) End = Text.size();
    std::string_view L = Text.substr(Pos, End - Pos);
    if (!L.empty() && L.back() == '\r') L.remove_suffix(1);
    ++LineNo;
    auto T = Tokens(L);
    // Blank lines and lines starting with '#' are skipped here but still counted, so they may also
    // stand before the magic line.
    if (!T.empty() && T[0][0] != '#' && !Line(T)) return false;
    Pos = End + 1;
  }
  if (!SeenMagic) return Fail("not a cvfont file");
  if (InGlyph) return Fail("glyph without 'end'");
  // Header refuses units below 1, so this catches a font that never set them.
  if (Result.Units <= 0) return Fail("no 'units'");
  Font = std::move(Result);
  return true;
}

bool TParser::Line(const std::vector<std::string_view>& T) {
  if (!SeenMagic) {
    if (T.size() != 2 || T[0] != "cvfont" || T[1] != "1") return Fail("not a cvfont file");
    SeenMagic = true;
    return true;
  }
  return InGlyph ? GlyphCommand(T) : Header(T);
}

bool TParser::Header(const std::vector<std::string_view>& T) {
  if (T[0] == "glyph") {
    if (T.size() != 2) return Fail("'glyph' takes one character");
    auto C = CodePoint(T[1]);
    if (!C) return Fail("bad character");
    // Checked at the opening line, because the emplace at 'end' would silently keep the older
    // glyph.
    if (Result.Glyphs.count(*C)) return Fail("glyph defined twice");
    if (Result.Glyphs.size() >= size_t(CvMaxGlyphs)) return Fail("too many glyphs");
    Code = *C;
    // The previous glyph was moved away at 'end', so each one starts from a fresh object.
    Glyph = TCvGlyph();
    InGlyph = true;
    return true;
  }
  // The three numeric settings share one path; a repeated setting overwrites the earlier value.
  float* Field = T[0] == "units"     ? &Result.Units
                 : T[0] == "ascent"  ? &Result.Ascent
                 : T[0] == "descent" ? &Result.Descent
                                     : nullptr;
  if (!Field) return Fail("unknown command");
  auto V = T.size() == 2 ? Number(T[1]) : std::nullopt;
  if (!V) return Fail("bad number");
  // A glyph is scaled by Height / units, so a tiny unit would blow every coordinate up.
  if (Field == &Result.Units && *V < 1) return Fail("units below 1");
  *Field = *V;
  return true;
}

bool TParser::GlyphCommand(const std::vector<std::string_view>& T) {
  std::string_view C = T[0];
  if (C == "end") {
    if (T.size() != 1) return Fail("'end' takes nothing");
    // A glyph without any contour is accepted as well.
    Result.Glyphs.emplace(Code, std::move(Glyph));
    InGlyph = false;
    return true;
  }
  if (C == "advance") {
    auto V = T.size() == 2 ? Number(T[1]) : std::nullopt;
    if (!V) return Fail("bad number");
    Glyph.Advance = *V;
    return true;
  }
  if (C == "M") {
    if (!Points(T, 1, TCvPointKind::On)) return false;
    // A new contour ends at its own first point until drawing commands extend it. M, Q, L give end
    // indices 0, then 2, then 3; a second M appends 4.
    Glyph.ContourEnds.push_back(int(Glyph.Points.size()) - 1);
    return true;
  }
  if (C != "L" && C != "Q" && C != "C") return Fail("unknown command");
  if (Glyph.ContourEnds.empty()) return Fail("drawing before 'M'");
  size_t Count = C == "L" ? 1 : C == "Q" ? 2 : 3;
  // For 'L' the kind passed here has no effect, since its only point is the end point.
  if (!Points(T, Count, C == "Q" ? TCvPointKind::Conic : TCvPointKind::Cubic)) return false;
  Glyph.ContourEnds.back() = int(Glyph.Points.size()) - 1;
  return true;
}

// Appends Count points; all but the last are control points of ControlKind.
bool TParser::Points(const std::vector<std::string_view>& T, size_t Count, TCvPointKind ControlKind) {
  // The command plus an X and a Y per point: 3 tokens for M and L, 5 for Q, 7 for C.
  if (T.size() != 1 + 2 * Count) return Fail("wrong number of values");
  // Tested before anything is appended, so a glyph never exceeds the limit.
  if (Glyph.Points.size() + Count > size_t(CvMaxPointsPerGlyph)) return Fail("too many points");
  for (size_t I = 0; I < Count; ++I) {
    auto X = Number(T[1 + 2 * I]);
    auto Y = Number(T[2 + 2 * I]);
    if (!X || !Y) return Fail("bad number");
    Glyph.Points.push_back({*X, *Y, I + 1 == Count ? TCvPointKind::On : ControlKind});
  }
  return true;
}

}  // namespace

// Error is written only on failure, and Font only on success.
bool ReadCvfont(std::string_view Text, TCvFont& Font, std::string& Error) {
  TParser Parser;
  if (Parser.Run(Text, Font)) return true;
  Error = Parser.Error;
  return false;
}
