/*
 * Builds, once per process, a list of font names paired with file paths, plus one font folder, all
 * read from a private fontconfig configuration. The first call of either public function runs the
 * whole load inside Installed(), and later calls read the same static result. Listed faces go in
 * first and the substitutes for Arial and Tahoma second, both through AddValue, which shares one
 * set of names so that a name already taken keeps its first file.
 */
#include "InstalledFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <set>

#include "Unicode.h"

namespace sys {
namespace {

using TValues = std::vector<std::pair<std::u16string, std::u16string>>;

struct TPatternDeleter {
  void operator()(FcPattern* P) const { FcPatternDestroy(P); }
};
using TPattern = std::unique_ptr<FcPattern, TPatternDeleter>;

// Returns a copy, because the pattern owns the string fontconfig hands out; a missing property
// gives an empty string.
std::string StringOf(FcPattern* Pattern, const char* Object) {
  FcChar8* Value = nullptr;
  return FcPatternGetString(Pattern, Object, 0, &Value) == FcResultMatch ? reinterpret_cast<char*>(Value) : "";
}

int IntegerOf(FcPattern* Pattern, const char* Object, int Default) {
  int Value = Default;
  // The result code can be ignored: when there is no such integer, Value still holds Default.
  FcPatternGetInteger(Pattern, Object, 0, &Value);
  return Value;
}

// "(TrueType)" or "(OpenType)" by the file's extension; empty for other files.
std::string KindOf(const std::string& File) {
  // The last dot counts and case is folded, so "A.Bold.TTF" gives ".ttf".
  const size_t Dot = File.rfind('.');
  std::string Ext = Dot == std::string::npos ? "" : File.substr(Dot);
  std::transform(Ext.begin(), Ext.end(), Ext.begin(), [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  if (Ext == ".ttf" || Ext == ".ttc") return "(TrueType)";
  if (Ext == ".otf") return "(OpenType)";
  return {};
}

std::string StyleSuffix(FcPattern* Pattern) {
  std::string Suffix;
  if (IntegerOf(Pattern, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_BOLD) Suffix += " Bold";
  // Any slant but roman counts, so an oblique face is named Italic too.
  if (IntegerOf(Pattern, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN) Suffix += " Italic";
  return Suffix;
}

// The face's full name, as the home platform lists it ("DejaVu Sans Bold"), without " Regular".
std::string FullNameOf(FcPattern* Pattern) {
  std::string Name = StringOf(Pattern, FC_FULLNAME);
  if (Name.empty()) Name = StringOf(Pattern, FC_FAMILY) + StyleSuffix(Pattern);
  const std::string Regular = " Regular";
  // The strict comparison keeps a name that is nothing but the suffix from becoming empty. "DejaVu
  // Sans Regular" has 19 characters and is cut by 8 to "DejaVu Sans".
  if (Name.size() > Regular.size() && Name.compare(Name.size() - Regular.size(), Regular.size(), Regular) == 0)
    Name.resize(Name.size() - Regular.size());
  return Name;
}

void AddValue(TValues& Values, std::set<std::string>& Names, const std::string& Name, const std::string& File) {
  const std::string Kind = KindOf(File);
  // The insert comes last so that a face refused for its name or file type does not reserve the
  // name.
  if (Name.empty() || Kind.empty() || !Names.insert(Name).second) return;
  Values.emplace_back(Utf8ToUtf16(Name + " " + Kind), Utf8ToUtf16(File));
}

void AddInstalled(FcConfig* Config, TValues& Values, std::set<std::string>& Names) {
  // An empty pattern matches every font; a property read from the results must be named in the
  // object set below.
  TPattern Pattern(FcPatternCreate());
  std::unique_ptr<FcObjectSet, void (*)(FcObjectSet*)> Objects(
      FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_WEIGHT, FC_SLANT, FC_FILE, nullptr), FcObjectSetDestroy);
  std::unique_ptr<FcFontSet, void (*)(FcFontSet*)> Fonts(FcFontList(Config, Pattern.get(), Objects.get()),
                                                          FcFontSetDestroy);
  if (!Fonts) return;
  std::vector<std::pair<std::string, std::string>> Found;
  for (int I = 0; I < Fonts->nfont; ++I)
    Found.emplace_back(FullNameOf(Fonts->fonts[I]), StringOf(Fonts->fonts[I], FC_FILE));
  // Pairs sort by name and then path, so of two files with one name the smaller path is kept.
  std::sort(Found.begin(), Found.end());  // fontconfig's order is not stable between runs
  for (const auto& [Name, File] : Found) AddValue(Values, Names, Name, File);
}

// The file fontconfig would draw Family in with the given style.
std::string Substitute(FcConfig* Config, const char* Family, bool Bold, bool Italic) {
  TPattern Pattern(FcPatternCreate());
  FcPatternAddString(Pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(Family));
  FcPatternAddInteger(Pattern.get(), FC_WEIGHT, Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(Pattern.get(), FC_SLANT, Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // FcFontMatch needs both substitutions done first: the configuration's rules, then the defaults
  // for what is still unset.
  FcConfigSubstitute(Config, Pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(Pattern.get());
  FcResult Result = FcResultNoMatch;
  TPattern Match(FcFontMatch(Config, Pattern.get(), &Result));
  return Match ? StringOf(Match.get(), FC_FILE) : "";
}

void AddSubstitutes(FcConfig* Config, TValues& Values, std::set<std::string>& Names) {
  for (const char* Family : {"Arial", "Tahoma"})
    for (int Style = 0; Style < 4; ++Style) {
      // Bit 0 is bold and bit 1 italic, so Style 3 gives "Arial Bold Italic".
      const bool Bold = Style & 1, Italic = Style & 2;
      const std::string Name = std::string(Family) + (Bold ? " Bold" : "") + (Italic ? " Italic" : "");
      AddValue(Values, Names, Name, Substitute(Config, Family, Bold, Italic));
    }
}

std::u16string FirstFontFolder(FcConfig* Config) {
  FcStrList* Dirs = FcConfigGetFontDirs(Config);
  FcChar8* First = Dirs ? FcStrListNext(Dirs) : nullptr;
  // The list owns First, so it is copied before FcStrListDone.
  std::string Path = First ? reinterpret_cast<char*>(First) : "";
  if (Dirs) FcStrListDone(Dirs);
  if (!Path.empty() && Path.back() != '/') Path += '/';
  return Utf8ToUtf16(Path);
}

struct TInstalled {
  TValues Values;
  std::u16string Folder;
};

// Read with a configuration of our own, freed afterwards, so that nothing of fontconfig stays.
const TInstalled& Installed() {
  static const TInstalled Fonts = [] {
    TInstalled Result;
    FcConfig* Config = FcInitLoadConfigAndFonts();
    // A failed load is kept as well: the empty result stays for the life of the process.
    if (!Config) return Result;
    std::set<std::string> Names;
    AddInstalled(Config, Result.Values, Names);
    AddSubstitutes(Config, Result.Values, Names);
    Result.Folder = FirstFontFolder(Config);
    FcConfigDestroy(Config);
    return Result;
  }();
  return Fonts;
}

}  // namespace

const TValues& InstalledFontValues() { return Installed().Values; }

std::u16string GetSystemFontsFolder() { return Installed().Folder; }

}  // namespace sys
