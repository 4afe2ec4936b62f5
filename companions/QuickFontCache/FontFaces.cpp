/*
 * Keeps one font face per path string in a process-wide map and hands out shared pointers to it.
 * AcquireFace looks in the map first and otherwise calls TFontFace::Load, which reads the file
 * whole and gives the bytes to the cvfont parser or to FreeType, depending on the extension. A
 * failed load still yields a face, a broken one, and it is kept in the map like a good one. The
 * map, the FreeType library, the reported paths and the counters share one state object that has
 * no lock, so callers must stay on one thread.
 */
#include "FontFaces.h"

#include <hb-ft.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "DebugOutput.h"
#include "NativeFiles.h"
#include "Unicode.h"

namespace {

// Font files beyond this are not fonts we ship or expect; refusing them keeps memory bounded.
constexpr std::streamoff MaxFontFileSize = 64 << 20;

struct TLibraryState {
  FT_Library Library = nullptr;
  std::map<std::string, std::shared_ptr<TFontFace>> Faces;
  std::set<std::string> Reported;
  int32_t Stats[fsCount] = {};
  ~TLibraryState() {
    // The faces go first: FT_Done_FreeType destroys the faces still open in the library, and a
    // later FT_Done_Face on one of them would touch freed memory.
    Faces.clear();
    if (Library) FT_Done_FreeType(Library);
  }
};

TLibraryState& State() {
  static TLibraryState Instance;
  return Instance;
}

bool ReadFile(const std::string& Path, std::string& Bytes) {
  std::ifstream File(portable::NativePath(Path), std::ios::binary);
  if (!File) return false;
  File.seekg(0, std::ios::end);
  std::streamoff Size = File.tellg();
  // Refuses empty files too, and the -1 that tellg returns when the seek failed.
  if (Size <= 0 || Size > MaxFontFileSize) return false;
  File.seekg(0);
  Bytes.resize(size_t(Size));
  return bool(File.read(Bytes.data(), Size));
}

bool EndsWithCvfont(const std::string& Path) {
  constexpr std::string_view Extension = ".cvfont";
  if (Path.size() < Extension.size()) return false;
  for (size_t I = 0; I < Extension.size(); ++I)
    if (std::tolower(static_cast<unsigned char>(Path[Path.size() - Extension.size() + I])) != Extension[I])
      return false;
  return true;
}

void ReportOnce(const std::string& Path) {
  // A path stays in the set after its face is freed, so loading the same bad file again stays
  // silent.
  if (!State().Reported.insert(Path).second) return;
  sys::OutputDebugString(sys::Utf8ToUtf16("QuickFontCache: cannot read font " + Path).c_str());
}

}  // namespace

FT_Library FreeTypeLibrary() {
  TLibraryState& S = State();
  // A failed start leaves the pointer null, so the next call tries again.
  if (!S.Library && FT_Init_FreeType(&S.Library) != 0) S.Library = nullptr;
  return S.Library;
}

TFontFace::~TFontFace() {
  // The shaper holds a reference to the face and is released before it. Bytes is freed only after
  // this body has run, so FreeType's memory outlives the face.
  if (Shaper) hb_font_destroy(Shaper);
  if (Face) FT_Done_Face(Face);
}

std::shared_ptr<TFontFace> TFontFace::FromCvfontText(std::string_view Text) {
  auto Result = std::make_shared<TFontFace>();
  auto Font = std::make_unique<TCvFont>();
  std::string Error;
  if (ReadCvfont(Text, *Font, Error)) Result->Cv = std::move(Font);
  return Result;
}

bool TFontFace::OpenFreeType(std::string&& FileBytes) {
  FT_Library Library = FreeTypeLibrary();
  // FreeType does not copy the buffer, so the bytes must be in their final place before the face
  // is opened and must not change afterwards.
  Bytes = std::move(FileBytes);
  if (!Library || FT_New_Memory_Face(Library, reinterpret_cast<const FT_Byte*>(Bytes.data()), FT_Long(Bytes.size()), 0,
                                     &Face) != 0) {
    Face = nullptr;
    return false;
  }
  // Only outlines can be emboldened, slanted and stretched.
  if (!FT_IS_SCALABLE(Face) || FT_Select_Charmap(Face, FT_ENCODING_UNICODE) != 0) {
    FT_Done_Face(Face);
    Face = nullptr;
    return false;
  }
  // Gives the face a size before HarfBuzz takes its scale from it; 16 * 64 is 16 pixels in 26.6.
  UseSize(16 * 64);
  Shaper = hb_ft_font_create_referenced(Face);
  return true;
}

std::shared_ptr<TFontFace> TFontFace::Load(const std::string& Path) {
  std::string FileBytes;
  std::shared_ptr<TFontFace> Result;
  if (!ReadFile(Path, FileBytes)) {
    Result = std::make_shared<TFontFace>();
  } else if (EndsWithCvfont(Path)) {
    Result = FromCvfontText(FileBytes);
  } else {
    Result = std::make_shared<TFontFace>();
    Result->OpenFreeType(std::move(FileBytes));
  }
  if (Result->Broken()) ReportOnce(Path);
  return Result;
}

void TFontFace::UseSize(FT_F26Dot6 Size) {
  if (!Face || Size == CurrentSize) return;
  // At 72 dpi a point is a pixel, so a Size of 1024 means 16 pixels per em. HarfBuzz caches the
  // scale and must be told of the change below.
  FT_Set_Char_Size(Face, 0, Size, 72, 72);
  CurrentSize = Size;
  if (Shaper) hb_ft_font_changed(Shaper);
}

std::shared_ptr<TFontFace> AcquireFace(const std::string& Path) {
  auto& Faces = State().Faces;
  auto Found = Faces.find(Path);
  if (Found != Faces.end()) return Found->second;
  auto Face = TFontFace::Load(Path);
  Faces.emplace(Path, Face);
  CountStat(fsFaces, 1);
  return Face;
}

void ReleaseUnusedFaces() {
  auto& Faces = State().Faces;
  for (auto It = Faces.begin(); It != Faces.end();) {
    // A count of 1 is the map's own reference. Freeing a broken face here also lets the next
    // AcquireFace read its file again.
    if (It->second.use_count() == 1) {
      It = Faces.erase(It);
      CountStat(fsFaces, -1);
    } else {
      ++It;
    }
  }
}

void CountStat(TFontStat Stat, int32_t Delta) { State().Stats[Stat] += Delta; }
int32_t StatValue(TFontStat Stat) { return State().Stats[Stat]; }
