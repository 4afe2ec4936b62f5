#pragma once
// Reader of the .cvfont glyph font text format: one outline per code point in font units, with the
// origin at the glyph's hot spot and y growing down. A file that breaks any rule is rejected whole.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Point kinds of a cvfont contour, as FreeType's outline tags name them.
enum class TCvPointKind : char { On, Conic, Cubic };

struct TCvPoint {
  float X = 0, Y = 0;
  TCvPointKind Kind = TCvPointKind::On;
};

struct TCvGlyph {
  float Advance = 0;
  std::vector<TCvPoint> Points;
  std::vector<int> ContourEnds;  // index of each contour's last point
};

struct TCvFont {
  float Units = 0;
  float Ascent = 0;
  float Descent = 0;
  std::unordered_map<char32_t, TCvGlyph> Glyphs;
};

constexpr int CvMaxGlyphs = 1024;
constexpr int CvMaxPointsPerGlyph = 4096;
constexpr float CvMaxValue = 10000;

// Parses Text into Font; on failure returns false with Error naming the line and the cause, and
// leaves Font as it was.
bool ReadCvfont(std::string_view Text, TCvFont& Font, std::string& Error);
