/*
 * Keeps a table of installed fonts, built from the registry, and finds the file for a face and
 * style. Each registry value pairs a descriptive name with a file; the name is split into faces,
 * and the style words are taken out and turned into bits. A lookup sees only what the last
 * BuildSystemFontTable read, and nothing before the first.
 */
#include "QuickFont_Util.h"

#include <algorithm>
#include <cstdlib>

#include "AllTools.h"
#include "InstalledFonts.h"
#include "Registry.h"

namespace {

std::vector<TSystemFont> Table;

std::u16string_view Trim(std::u16string_view Text) {
  while (!Text.empty() && Text.front() == u' ') Text.remove_prefix(1);
  while (!Text.empty() && Text.back() == u' ') Text.remove_suffix(1);
  return Text;
}

// Looks at the last dot and ignores case, so "ARIAL.TTF" passes while a name without a dot does
// not.
bool HasFontExtension(std::u16string_view File) {
  const size_t Dot = File.rfind(u'.');
  if (Dot == std::u16string_view::npos) return false;
  const std::u16string Ext = LowerCaseAscii(File.substr(Dot));
  return Ext == u".ttf" || Ext == u".ttc" || Ext == u".otf";
}

// Removes the first Tag from Name; true when it was there.
bool RemoveTag(std::u16string& Name, std::u16string_view Tag) {
  const size_t At = Name.find(Tag);
  if (At == std::u16string::npos) return false;
  Name.erase(At, Tag.size());
  return true;
}

// Style words are removed wherever they stand, together with the space before them: "Arial Bold
// Italic" becomes "Arial" with style 1 + 2 = 3.
TSystemFont RecordOf(std::u16string_view Part, std::u16string_view File) {
  std::u16string Face(Trim(Part));
  int Style = 0;
  const std::pair<std::u16string_view, int> Tags[] = {
      {u" Bold", fsbBold}, {u" Italic", fsbItalic}, {u" Underline", fsbUnderline}, {u" Strikeout", fsbStrikeout}};
  for (const auto& [Tag, Bit] : Tags)
    if (RemoveTag(Face, Tag)) Style |= Bit;
  return {std::u16string(Trim(Face)), std::u16string(File), Style};
}

int BoldItalicCount(int Style) { return (Style & fsbBold ? 1 : 0) + (Style & fsbItalic ? 1 : 0); }

}  // namespace

std::vector<TSystemFont> ParseFontValue(std::u16string_view Name, std::u16string_view File) {
  std::vector<TSystemFont> Records;
  if (!HasFontExtension(File)) return Records;
  std::u16string Faces(Name);
  if (!RemoveTag(Faces, u"(TrueType)") && !RemoveTag(Faces, u"(OpenType)")) return Records;
  // "Cambria & Cambria Math (TrueType)" has lost its tag here and is cut at the ampersand into two
  // pieces, which RecordOf trims. Both records name the same file. Without an ampersand End is the
  // full length, and the next Start ends the loop.
  size_t Start = 0;
  while (Start <= Faces.size()) {
    const size_t End = std::min(Faces.find(u'&', Start), Faces.size());
    Records.push_back(RecordOf(std::u16string_view(Faces).substr(Start, End - Start), File));
    Start = End + 1;
  }
  return Records;
}

void BuildSystemFontTable() {
  // Emptied before the key is opened, so a failure leaves an empty table and not an outdated one.
  Table.clear();
  sys::HKEY Key = nullptr;
  if (sys::RegOpenKeyEx(sys::HKEY_LOCAL_MACHINE, sys::InstalledFontsKey, 0, sys::KEY_READ, &Key) != sys::ERROR_SUCCESS)
    return;
  for (sys::DWORD Index = 0;; ++Index) {
    char16_t Name[512];
    char16_t Data[1024];
    // The call overwrites the lengths with the sizes it found, so they must be reset for every
    // value. NameLength counts characters, DataSize bytes.
    sys::DWORD NameLength = 512, Type = 0, DataSize = sizeof(Data);
    const sys::LONG Result = sys::RegEnumValue(Key, Index, Name, &NameLength, nullptr, &Type,
                                               reinterpret_cast<sys::BYTE*>(Data), &DataSize);
    if (Result == sys::ERROR_NO_MORE_ITEMS) break;
    // A value that cannot be read, for instance one too long for the buffers, or that is no plain
    // string is passed over; the index still advances.
    if (Result != sys::ERROR_SUCCESS || Type != sys::REG_SZ) continue;
    const std::u16string_view File(Data, std::char_traits<char16_t>::length(Data));
    for (TSystemFont& Record : ParseFontValue(std::u16string_view(Name, NameLength), File))
      Table.push_back(std::move(Record));
  }
  sys::RegCloseKey(Key);
}

void ClearSystemFontTable() { Table.clear(); }

const std::vector<TSystemFont>& SystemFontTable() { return Table; }

// An exact style ends the search at once. File is left untouched when the face is unknown.
int FindSystemFont(std::u16string_view Face, int Style, std::u16string& File) {
  const TSystemFont* Regular = nullptr;
  const TSystemFont* Nearest = nullptr;
  int NearestDistance = 1 << 30;
  const int Wanted = BoldItalicCount(Style);
  for (const TSystemFont& Record : Table) {
    if (Record.Face != Face) continue;
    if (Record.Style == Style) {
      File = Record.File;
      return 1;
    }
    if (Record.Style == 0 && !Regular) Regular = &Record;
    // Compares only how many of bold and italic are set, so a bold record is at distance 0 when
    // italic is wanted. Wanting both with only regular and bold present gives distances 2 and 1;
    // neither is 0, so the regular record is chosen.
    const int Distance = std::abs(BoldItalicCount(Record.Style) - Wanted);
    // The strict comparison keeps the earliest of equally near records.
    if (Distance < NearestDistance) {
      NearestDistance = Distance;
      Nearest = &Record;
    }
  }
  // A regular record wins unless some record has exactly the wanted count of bold and italic.
  const TSystemFont* Chosen = NearestDistance == 0 || !Regular ? Nearest : Regular;
  if (!Chosen) return 0;
  File = Chosen->File;
  return 2;
}
