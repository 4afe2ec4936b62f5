#pragma once
// The system font table: face names, files and styles of the installed fonts, read once from the
// settings store's installed-fonts key.
#include <string>
#include <string_view>
#include <vector>

// Style bits of a record.
constexpr int fsbBold = 1, fsbItalic = 2, fsbUnderline = 4, fsbStrikeout = 8;

struct TSystemFont {
  std::u16string Face;
  std::u16string File;
  int Style = 0;
  bool operator==(const TSystemFont&) const = default;
};

// The records one value of the key gives: none unless the file is .ttf, .ttc or .otf and the name
// holds "(TrueType)" or "(OpenType)"; faces joined by "&" give one record each.
std::vector<TSystemFont> ParseFontValue(std::u16string_view Name, std::u16string_view File);

// Reads the key (HKEY_LOCAL_MACHINE) into the table, replacing what it held.
void BuildSystemFontTable();
void ClearSystemFontTable();
const std::vector<TSystemFont>& SystemFontTable();

// Looks Face up (exact, case-sensitive) wanting Style: 1 when a record has exactly that style, 2 when
// the nearest was taken, 0 when the face is unknown. File receives the record's file.
int FindSystemFont(std::u16string_view Face, int Style, std::u16string& File);
