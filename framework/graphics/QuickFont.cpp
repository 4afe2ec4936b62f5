/*
 * Turns a font name, a file and rendering parameters into a glyph cache object from a shared
 * library, and passes text jobs to it for measuring or for drawing into 32-bit bitmaps. A changed
 * parameter only marks the font dirty; the next metrics, measuring or drawing call fetches a fresh
 * cache object, so several changes can share one fetch. Names are tried as ready-made aliases
 * first, then as installed faces, then as files in the font folders. Library entry points, folders
 * and aliases are unit-wide state, which InitQuickFont must build in order and FinalizeQuickFont
 * takes down while the library is still loaded.
 */
#include "QuickFont.h"

#include <algorithm>
#include <cmath>

#include "AllTools.h"
#include "CVLibrary.h"
#include "DIBmp.h"
#include "DebugOutput.h"
#include "InstalledFonts.h"
#include "LibraryFunction.h"
#include "Modules.h"
#include "QuickFont_Util.h"
#include "RGBAlphaColorFillDIBRect.h"
#include "Registry.h"
#include "TypeInfo.h"
#include "Unicode.h"

namespace {

// Every pointer stays null until LoadCacheLibrary succeeds, and Reacquire tests AcquireFont before
// using it, so a missing library leaves fonts without a cache object instead of calling through
// null.
struct TCacheLibrary {
  sys::HMODULE Module = nullptr;
  TFontCache_AcquireFont AcquireFont = nullptr;
  TFontCache_CleanUp CleanUp = nullptr;
  TFontCache_GetStats GetStats = nullptr;
  TAcquireSharedThreadBank AcquireThreadBank = nullptr;
  TAcquireSharedAnimTimer AcquireAnimTimer = nullptr;
};

TCacheLibrary Library;
// Order matters: entry 0 is the default folder for bare file names and the place where
// SystemFontExists looks, while ResolveFontFile searches from the last entry back.
std::vector<std::u16string> Folders;
std::vector<std::unique_ptr<TQuickFont>> Aliases;

constexpr uint32_t MeasureModes = 0x300000;

// With the default rounding mode exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
// 4.
double RoundHalfEven(double V) { return std::nearbyint(V); }

// Far-off coordinates are pinned first (and NaN becomes 0), so that any box converts to a rectangle.
TRect Rounded(const TFloatBox& Box) {
  auto R = [](double V) {
    return std::isnan(V) ? 0 : static_cast<int>(RoundHalfEven(std::clamp(V, -1073741824.0, 1073741824.0)));
  };
  return TRect{R(Box.X1), R(Box.Y1), R(Box.X2), R(Box.Y2)};
}

std::u16string FileNamePart(const std::u16string& Path) {
  const size_t Slash = Path.find_last_of(u"/\\");
  return Slash == std::u16string::npos ? Path : Path.substr(Slash + 1);
}

template <typename F>
F Resolve(const char* Name) {
  return LibraryFunction<F>(Library.Module, Name);
}

void LoadCacheLibrary() {
  Library.Module = LoadSharedLibrary(u"QuickFontCache", true);
  if (!Library.Module) {
    sys::MessageBox(nullptr, u"QuickFontCache DLL not found!", u"Failed to load QuickFontCache", 0);
    // Start-up goes on without the library: the entry points remain null and text is neither laid
    // out nor drawn.
    return;
  }
  Library.AcquireFont = Resolve<TFontCache_AcquireFont>("FontCache_AcquireFont");
  Library.CleanUp = Resolve<TFontCache_CleanUp>("FontCache_CleanUp");
  Library.GetStats = Resolve<TFontCache_GetStats>("FontCache_GetStats");
  Library.AcquireThreadBank = Resolve<TAcquireSharedThreadBank>("AcquireSharedThreadBank");
  Library.AcquireAnimTimer = Resolve<TAcquireSharedAnimTimer>("AcquireSharedAnimTimer");
}

// "Shared DLLs" as the settings hold it, the user's value first.
std::u16string SharedDllsFolder() {
  std::u16string Folder;
  // The machine-wide value is read only while the user's value has left Folder empty.
  for (sys::HKEY Root : {sys::HKEY_CURRENT_USER, sys::HKEY_LOCAL_MACHINE})
    if (Folder.empty()) sys::RegReadString(Root, u"Software\\Corvanta\\Shared\\Paths", u"Shared DLLs", Folder);
  return Folder;
}

void AddFolders() {
  // This has to be the first folder added, because the default font file and the probes for Segoe
  // files take Folders[0].
  AddFontFolder(sys::GetSystemFontsFolder());
  std::u16string Shared = SharedDllsFolder();
  if (!Shared.empty()) IncludeTrailingBackslash(Shared);
  AddFontFolder(Shared + u"Artwork" + sys::PathDelim + u"Fonts");
}

// --- The alias table ------------------------------------------------------------------------------

bool SystemFontExists(const std::u16string& File) { return !Folders.empty() && sys::FileExists(Folders[0] + File); }

// The two flags are read when a builder is created, so the folders must be filled before that.
// They choose between the Segoe files and the substitutes, whose weights, aspects and spacings
// differ to suit.
struct TAliasBuilder {
  bool Segoe = SystemFontExists(u"segoeui.ttf");
  bool SegoeLight = SystemFontExists(u"segoeuisl.ttf");

  static TQuickFont* Add(const std::u16string& Name, const std::u16string& Face, float Height) {
    auto Font = std::make_unique<TQuickFont>();
    // SetName also stores the face as the font's name; Register replaces that with the alias name
    // afterwards.
    Font->SetName(Face);
    Font->SetHeight(Height);
    return Register(Name, std::move(Font));
  }
  static TQuickFont* CopyOf(const std::u16string& Name, const std::u16string& From, float Height) {
    auto Font = std::make_unique<TQuickFont>();
    // From must already be registered: FindAlias would otherwise give -1, which AliasAt cannot
    // index. This fixes the order in which the faces below are built.
    Font->CopyStyle(AliasAt(FindAlias(From)));
    Font->SetHeight(Height);
    return Register(Name, std::move(Font));
  }
  static TQuickFont* Register(const std::u16string& Name, std::unique_ptr<TQuickFont> Font) {
    TQuickFont* Raw = Font.get();
    // The name has to be set before RegisterAlias, which uses it to find an entry to replace. The
    // returned pointer is only borrowed; the table owns the font.
    Raw->RenameAsAlias(Name);
    RegisterAlias(std::move(Font));
    return Raw;
  }
  // Where XSpacing equals Weight, it takes the single-precision value widened.
  static void Bold(TQuickFont* Font, float Weight) {
    Font->SetWeight(Weight);
    Font->XSpacing = Font->Weight();
  }
  std::u16string Sans() const { return Segoe ? u"segoeui" : u"OpenSans-Regular"; }

  void SmallFaces() const {
    Bold(Add(u"P_SmallBold", Sans(), 9), 0.65f);
    TQuickFont* Small = Add(u"P_Small", Sans(), 9);
    Small->SetWeight(0.1f);
    Small->XSpacing = Segoe ? 0.1f : 0.3f;
    TQuickFont* Tiny = Add(u"P_Tiny", Segoe ? u"segoeui" : u"tahoma", 7);
    Tiny->SetSharpness(1.5f);
    Tiny->SetAspect(0.8f);
    Tiny->SetWeight(Segoe ? 1.0f : 0.7f);
    Tiny->XSpacing = Segoe ? 2.0f : 1.7f;
    // Starts from everything just set on P_Tiny, including its sharpness and spacing, and differs
    // only in its aspect, 0.9 instead of 0.8.
    CopyOf(u"P_Tiny2", u"P_Tiny", 7)->SetAspect(0.9f);
  }
  void NormalFaces() const {
    TQuickFont* Normal = Add(u"P_Normal", Sans(), 11);
    if (!Segoe) {
      Normal->SetWeight(-0.075f);
      Normal->SetAspect(0.96f);
    }
    TQuickFont* Light = CopyOf(u"P_NormalLight", u"P_Normal", 11);
    if (SegoeLight) {
      // This font is already in the table, and SetName overwrites its name with the file's.
      // Without the renaming that follows, P_NormalLight could no longer be found.
      Light->SetName(u"segoeuisl");
      Light->RenameAsAlias(u"P_NormalLight");
    } else {
      Light->SetWeight(-0.2f);
      Light->XSpacing = -0.2f;
    }
    BoldFace(u"P_NormalBold");
    CopyOf(u"P_Large", u"P_Normal", 13);
    // Copies P_NormalBold, so that face must have been built above; the same holds for
    // P_LargeTitleBar and P_TitleBar.
    CopyOf(u"P_LargeBold", u"P_NormalBold", 13);
    BoldFace(u"P_TitleBar");
    CopyOf(u"P_LargeTitleBar", u"P_TitleBar", 13);
  }
  void BoldFace(const std::u16string& Name) const {
    TQuickFont* Font = Add(Name, Sans(), 11);
    Bold(Font, 0.5f);
    if (!Segoe) Font->SetAspect(0.96f);
  }
  static void SymbolFace(const std::u16string& Name, const std::u16string& File, uint32_t Flags) {
    TQuickFont* Font = Add(Name, File, 16);
    Font->SetFilter(QFF_Sharper);
    Font->SetHinting(QFH_Internal);
    // Adds to the flags the parameters start with instead of replacing them.
    Font->SetFontFlags(Font->FontFlags() | Flags);
  }
  void SpecialFaces() const {
    Bold(Add(u"P_DigitWheel", u"OpenSans-CondLight", 18), 0.2f);
    Add(u"P_Monospaced", Segoe ? u"consola" : u"lucon", 11);
    SymbolFace(u"P_CVGlyphs", u"CVGlyphsEx.cvfont", 0x20);
    SymbolFace(u"P_WebSymbols", u"WebSymbols-Regular.otf", 0x120);
  }
};

void BuildAliases() {
  const TAliasBuilder Builder;
  Builder.SmallFaces();
  Builder.NormalFaces();
  Builder.SpecialFaces();
}

}  // namespace

// --- TQuickFont -----------------------------------------------------------------------------------

TQuickFont::TQuickFont() { FFilePath = (Folders.empty() ? u"" : Folders[0]) + u"arial.ttf"; }

// ReleaseFont runs code of the cache library, so a font holding a cache object must be destroyed
// before the library is freed.
TQuickFont::~TQuickFont() {
  if (Cache) Cache->ReleaseFont();
}

const char16_t* TQuickFont::ClassName() const { return u"TQuickFont"; }

void TQuickFont::Assign(const TPersistent* Source) {
  const auto* Font = dynamic_cast<const TQuickFont*>(Source);
  if (!Font) return TPersistent::Assign(Source);
  // Set directly, not through SetColor, so that OnChange fires once, from CopyStyle, when colour
  // and style are both in place.
  FColor = Font->FColor;
  CopyStyle(Font);
}

// Leaves the target's colour, OnChange and cache object alone. The old cache object is exchanged
// at the next use, because Changed marks the font dirty even when the styles were equal.
void TQuickFont::CopyStyle(const TQuickFont* Source) {
  FName = Source->FName;
  FFilePath = Source->FFilePath;
  Params = Source->Params;
  XSpacing = Source->XSpacing;
  YSpacing = Source->YSpacing;
  MaxXSpacing = Source->MaxXSpacing;
  YOffset = Source->YOffset;
  Changed();
}

void TQuickFont::RenameAsAlias(const std::u16string& AliasName) { FName = AliasName; }

// Goes by the name alone; parameters changed after the alias was taken do not alter the answer.
bool TQuickFont::IsAlias() const { return FindAlias(FName) >= 0; }

// An alias replaces the whole style, height and weight included; any other name changes only name
// and file. A face unknown to the system table is itself taken as a file name: with the default
// folder first, "arial" becomes arial.ttf in that folder. OnChange fires for an alias or a
// different file, not for a mere change of name.
void TQuickFont::SetName(const std::u16string& Value) {
  const int Alias = FindAlias(Value);
  if (Alias >= 0) return CopyStyle(AliasAt(Alias));
  std::u16string Candidate;
  if (FindSystemFont(Value, 0, Candidate) == 0) Candidate = Value;
  if (!Candidate.empty()) {
    const std::u16string Path = ResolveFontFile(Candidate);
    if (Path != FFilePath) {
      FFilePath = Path;
      Changed();
    }
  }
  FName = Value;
}

// The sign is dropped and the result held within 1 to 1000, so -11 gives 11 and 0 gives 1.
void TQuickFont::SetHeight(double Value) { SetParam(Params.Height, static_cast<float>(std::clamp(std::fabs(Value), 1.0, 1000.0))); }

// Converts points to pixels at 96 per inch: 9 points give a height of 12.
void TQuickFont::SetSize(double Value) { SetHeight(std::fabs(Value * 4 / 3)); }

void TQuickFont::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // The font is not marked dirty: colour is no part of Params but travels with each text job, so
  // the cache object stays valid.
  ColorChanged();
}

uint32_t TQuickFont::ColorPixel() const { return ColorToOpaquePixel(static_cast<uint32_t>(FColor)); }

void TQuickFont::Changed() {
  Dirty = true;
  if (OnChange) OnChange(this);
}

void TQuickFont::ColorChanged() {
  if (OnChange) OnChange(this);
}

// Name, file and colour are kept; only the parameters and spacings go back to their initial
// values.
void TQuickFont::ResetToDefaults() {
  Params = TQFParams();
  XSpacing = 0;
  YSpacing = 1;
  MaxXSpacing = 8;
  YOffset = 0;
  Changed();
}

void TQuickFont::AssignFromFont(const TFont* Font) {
  ResetToDefaults();
  SetName(Font->Name());
  SetSize(Font->Size());
  // Overrides the height that SetSize has just derived, so the font's own height decides, without
  // its sign.
  SetHeight(Font->Height());
  const bool IsBold = Font->Style().Contains(fsBold);
  if (IsBold) {
    SetWeight(1.0f / 3.0f);
  } else {
    SetAspect(0.96f);
  }
  if (Font->Style().Contains(fsItalic)) SetItalic(0.5f);
  const std::u16string& Face = Font->Name();
  // Read before any alias is taken, since an alias brings its own height and would disturb the
  // comparisons below.
  const float H = Height();
  // Common interface fonts are mapped to aliases. Taking one copies its complete style over the
  // weight, aspect, italic and height set above: Tahoma at 12 ends as P_Normal with height 11.
  // Tahoma above 12 matches none of these tests and keeps its own file and height.
  if (Face == u"Tahoma" && H == 9 && IsBold) {
    SetName(u"P_SmallBold");
  } else if (Face == u"Tahoma" && H <= 10) {
    SetName(u"P_Small");
  } else if (Face == u"Tahoma" && H <= 12) {
    SetName(u"P_Normal");
  } else if (Face != u"MS Sans Serif") {
    if (Face == u"Arial" && H <= 12 && IsBold) {
      SetName(u"P_NormalBold");
    } else {
      if (Face == u"Segoe UI") SetName(u"segoeui");
      // Both tests use the height read earlier, so a font moved from 10 to 9 is not adjusted a
      // second time.
      if (H == 10) SetHeight(9);
      if (H == 12) SetHeight(13);
    }
  } else {
    SetName(u"P_Normal");
  }
  // Can come last because taking an alias never touches the colour.
  SetColor(Font->Color());
}

void TQuickFont::AssignDefaultsFromFont(const TFont* Font) {
  if (!Font) return;
  // A new font is named "arial", so the full assignment happens only after the name has been
  // emptied. A named font takes just the colour, and only while its own is still -1, the initial
  // value.
  if (FName.empty()) return AssignFromFont(Font);
  if (FColor == -1) SetColor(Font->Color());
}

// The old object is released before the new one is requested. Dirty is cleared even when no object
// results, but MakeCurrent also tests for a null Cache and so tries again at the next use.
void TQuickFont::Reacquire() {
  if (Cache) Cache->ReleaseFont();
  Cache = Library.AcquireFont ? Library.AcquireFont(sys::Utf16ToUtf8(FFilePath).c_str(), &Params) : nullptr;
  Dirty = false;
}

void TQuickFont::MakeCurrent() {
  if (Dirty || !Cache) Reacquire();
}

// The spacings are copied into every job, which is why writing those public fields takes effect
// without marking the font dirty. Without a cache object the job's box comes back as it was passed
// in.
void TQuickFont::Render(TTextJob& Job) {
  Job.XSpacing = XSpacing;
  Job.YSpacing = YSpacing;
  Job.MaxXSpacing = MaxXSpacing;
  MakeCurrent();
  if (Cache) Cache->RenderText(&Job);
}

TFontMetrics TQuickFont::Metrics() {
  TFontMetrics M;
  MakeCurrent();
  if (Cache) Cache->GetMetrics(&M);
  return M;
}

int TQuickFont::LineHeight() { return static_cast<int>(RoundHalfEven(Metrics().LineSpacing * YSpacing)); }
double TQuickFont::TextHeightF() { return Metrics().TextHeight; }
double TQuickFont::LineHeightF() { return Metrics().LineSpacing; }

int TQuickFont::CenterOffset() {
  const TFontMetrics M = Metrics();
  // For a pixel height of 9 and a text height of 14 this gives 18 - 14 - 1 = 3.
  return 2 * M.PixelHeight - static_cast<int>(RoundHalfEven(M.TextHeight)) - 1;
}

int TQuickFont::ScaledHeight(double Factor) {
  const double TextHeight = Metrics().TextHeight;
  const int H = static_cast<int>(RoundHalfEven(TextHeight));
  // Setting the lowest bit makes the difference to H odd. With a text height of 14 and Factor 1
  // the target is 35, the difference 21, and 35 is returned; with Factor 0.8 the target 28 differs
  // by 14, which becomes 15 and gives 29.
  return H + ((static_cast<int>(RoundHalfEven(TextHeight * 2.5 * Factor)) - H) | 1);
}

// Every measuring call: a measuring mode (1 unless one is set), layout only, none of the drawing options.
void TQuickFont::Measure(const std::u16string& Text, uint32_t Flags, TTextJob& Job) {
  if ((Flags & MeasureModes) == 0) Flags |= 0x100000;
  Job.Flags = (Flags & ~0x2DFBu) | 0x80000;
  Job.X1 = Job.Y1 = 0;
  // A box of 1048576 units each way leaves the text ample room; the layout then writes the
  // measured box back into the job.
  Job.X2 = Job.Y2 = 1 << 20;
  Job.Text = Text.c_str();
  Render(Job);
}

void TQuickFont::MeasureText(const std::u16string& Text, double& Width, double& Height, uint32_t Flags, int Options) {
  TTextJob Job;
  Measure(Text, Flags, Job);
  // Bit 0 of Options asks for the right edge counted from the origin instead of the width: a box
  // from 2 to 50 gives 50 with it and 48 without.
  Width = (Options & 1) ? Job.X2 : Job.X2 - Job.X1;
  Height = Job.Y2 - Job.Y1;
}

void TQuickFont::MeasureTextInt(const std::u16string& Text, int& Right, uint32_t Flags, int& Bottom) {
  TTextJob Job;
  Measure(Text, Flags, Job);
  // Adding a half before rounding leans upwards, so 10.2 gives 11. A whole number becomes an exact
  // half and goes to the even side: 10 stays 10, 11 gives 12. Bottom is rounded without this.
  Right = static_cast<int>(RoundHalfEven(Job.X2 + 0.5));
  Bottom = static_cast<int>(RoundHalfEven(Job.Y2));
}

// Unlike Measure, this lays the text out in the box the caller supplies and clears none of the
// flags. The result stays in Box, whose Text still points into the caller's string, so that string
// must outlive any further use of the job.
void TQuickFont::MeasureInBox(const std::u16string& Text, int Extra, uint32_t Flags, TTextJob& Box) {
  Box.Flags = Flags | 0x8080000;
  Box.Extra = Extra;
  Box.Text = Text.c_str();
  Box.Target = nullptr;
  Render(Box);
}

// --- Text into bitmaps ------------------------------------------------------------------------------

void TDIB::DrawText(TQuickFont* Font, const std::u16string& Text, int Opacity, uint32_t Color, uint32_t Flags,
                    TFloatBox& Box) {
  const uint32_t Mode = Flags & MeasureModes;
  // Text is drawn in 32-bit pixels only; other images can still be measured on.
  if (Mode == 0 && (Opacity < 1 || BitCount != 32)) return;
  // IntersectClip narrows the bitmap's own clip, so the old one is put back on both ways out
  // below.
  const TRect SavedClip = ClipRect;
  // This flag confines the text to its box. If nothing of the box lies inside the clip, drawing is
  // skipped and a measurement reports an empty box.
  if (Flags & 0x40000) {
    if (!IntersectClip(Rounded(Box), 0)) {
      ClipRect = SavedClip;
      if (Mode) Box = TFloatBox();
      return;
    }
  }
  // The cache may write anywhere in the job's area: the clip, held inside the pixels.
  const TRect Area = DrawableArea(*this, ClipRect);
  TTextJob Job;
  // A measuring job gets no pixels. A drawing job gets the address of the area's top left pixel,
  // so its coordinates must be relative to that corner.
  Job.Target = Mode == 0 && Data ? PixelPtr(Area.left, Area.top) : nullptr;
  Job.Stride = Stride;
  Job.Width = Area.right - Area.left;
  Job.Height = Area.bottom - Area.top;
  // Subtracting YOffset here moves the text down by it: with the area at 10, an offset of 2 and a
  // box top of 15, Top is 8 and the job's Y1 is 7 instead of 5.
  const double Top = Area.top - Font->YOffset;
  Job.X1 = Box.X1 - Area.left;
  Job.X2 = Box.X2 - Area.left;
  Job.Y1 = Box.Y1 - Top;
  Job.Y2 = Box.Y2 - Top;
  Job.Text = Text.c_str();
  Job.Color = Color;
  Job.Opacity = Opacity;
  Job.Flags = Flags;
  Font->Render(Job);
  if (Mode) {
    // Converts the result back to bitmap coordinates. Adding Top removes YOffset again, whereas
    // mode 0x200000 keeps it in the box: a Y1 of 7 from the example above returns as 17 in that
    // mode and as 15 otherwise.
    const double BackTop = Mode == 0x200000 ? Area.top : Top;
    Box = TFloatBox{Job.X1 + Area.left, Job.Y1 + BackTop, Job.X2 + Area.left, Job.Y2 + BackTop};
  }
  ClipRect = SavedClip;
}

// Rect changes only when measuring; a drawing call leaves it as passed.
void TDIB::DrawTextRect(TQuickFont* Font, const std::u16string& Text, int Opacity, uint32_t Color, uint32_t Flags,
                        TRect& Rect) {
  TFloatBox Box{double(Rect.left), double(Rect.top), double(Rect.right), double(Rect.bottom)};
  DrawText(Font, Text, Opacity, Color, Flags, Box);
  if (Flags & MeasureModes) Rect = Rounded(Box);
}

// --- Unit -----------------------------------------------------------------------------------------

int FindAlias(const std::u16string& Name) {
  const std::u16string Key = LowerCaseAscii(Name);
  for (size_t I = 0; I < Aliases.size(); ++I)
    if (LowerCaseAscii(Aliases[I]->Name()) == Key) return static_cast<int>(I);
  return -1;
}

// Index must come from a successful FindAlias. The pointer is valid until that alias is replaced
// or the table is cleared.
TQuickFont* AliasAt(int Index) { return Aliases[static_cast<size_t>(Index)].get(); }

void RegisterAlias(std::unique_ptr<TQuickFont> Font) {
  const int Index = FindAlias(Font->Name());
  if (Index >= 0) {
    // Replacing in place keeps the indexes of all aliases unchanged, but destroys the old font and
    // with it any pointer AliasAt gave for it.
    Aliases[static_cast<size_t>(Index)] = std::move(Font);
  } else {
    Aliases.push_back(std::move(Font));
  }
}

const std::vector<std::u16string>& FontFolders() { return Folders; }

void AddFontFolder(const std::u16string& Path) {
  std::u16string Folder = Path;
  IncludeTrailingBackslash(Folder);
  Folders.push_back(Folder);
}

std::u16string ResolveFontFile(const std::u16string& Candidate) {
  std::u16string File = Candidate;
  // Only the last path part is tested, so a dot in a folder name does not count as an extension.
  if (FileNamePart(File).find(u'.') == std::u16string::npos) File += u".ttf";
  if (File.find_first_of(u"/\\") == std::u16string::npos && !Folders.empty()) File = Folders[0] + File;
  if (sys::FileExists(File)) return File;
  const std::u16string Name = FileNamePart(File);
  // Later folders take precedence here, after the path built above has failed. If no file exists
  // anywhere, the loop ends on the first folder and that path is returned, so callers may receive
  // the name of a file that is not there.
  for (auto It = Folders.rbegin(); It != Folders.rend(); ++It) {
    File = *It + Name;
    if (sys::FileExists(File)) break;
  }
  return File;
}

TFontCache_AcquireFont FontCacheAcquireFont() { return Library.AcquireFont; }
TAcquireSharedAnimTimer SharedAnimTimerFactory() { return Library.AcquireAnimTimer; }

void RegisterQuickFontClass() {
  const std::vector<std::u16string> FilterNames = {u"QFF_None",        u"QFF_Default",     u"QFF_Sharper",
                                                   u"QFF_Smoother",    u"QFF_Greyscale",   u"QFF_Blur",
                                                   u"QFF_LightShadow", u"QFF_StrongShadow", u"QFF_Glow",
                                                   u"QFF_OutGlow"};
  const std::vector<std::u16string> HintingNames = {u"QFH_None", u"QFH_Default", u"QFH_Light", u"QFH_Internal",
                                                    u"QFH_LCD"};
  const std::function<bool(const TPersistent*)> NotAlias = [](const TPersistent* P) {
    return !static_cast<const TQuickFont*>(P)->IsAlias();
  };
  // Marks a property as stored only for fonts whose name is no alias, since an alias name already
  // brings these values back when the form is read. Size is never stored because it is computed
  // from Height.
  auto Tuning = [&](TPropInfo Info) { return Info.Stored(NotAlias); };
  using F = TQuickFont;
  RegisterClass<TQuickFont, TPersistent>(
      u"TQuickFont",
      {StringProperty(u"Name", &F::Name, &F::SetName, std::nullopt),
       Tuning(FloatProperty<F>(u"Height", [](const F& P) { return P.Height(); },
                               [](F& P, double V) { P.SetHeight(V); }, std::nullopt)),
       FloatProperty<F>(u"Size", [](const F& P) { return P.Size(); }, [](F& P, double V) { P.SetSize(V); })
           .Stored(false),
       Tuning(FloatProperty(u"Aspect", &F::Aspect, &F::SetAspect, std::nullopt)),
       Tuning(FloatProperty(u"Weight", &F::Weight, &F::SetWeight, std::nullopt)),
       Tuning(FloatProperty(u"WeightAspect", &F::WeightAspect, &F::SetWeightAspect, std::nullopt)),
       Tuning(FloatProperty(u"Italic", &F::Italic, &F::SetItalic, std::nullopt)),
       Tuning(FloatProperty(u"Sharpness", &F::Sharpness, &F::SetSharpness, std::nullopt)),
       Tuning(EnumProperty(u"Filter", &F::Filter, &F::SetFilter, FilterNames, QFF_Default)),
       Tuning(EnumProperty(u"Hinting", &F::Hinting, &F::SetHinting, HintingNames, QFH_Default)),
       Tuning(FloatProperty<F>(u"XSpacing", [](const F& P) { return P.XSpacing; },
                               [](F& P, double V) { P.XSpacing = V; }, std::nullopt)),
       Tuning(FloatProperty<F>(u"YSpacing", [](const F& P) { return P.YSpacing; },
                               [](F& P, double V) { P.YSpacing = V; }, std::nullopt)),
       Tuning(FloatProperty<F>(u"MaxXSpacing", [](const F& P) { return P.MaxXSpacing; },
                               [](F& P, double V) { P.MaxXSpacing = V; }, std::nullopt)),
       Tuning(FloatProperty<F>(u"YOffset", [](const F& P) { return P.YOffset; },
                               [](F& P, double V) { P.YOffset = V; }, std::nullopt)),
       ColorProperty(u"Color", &F::Color, &F::SetColor, -1),
       EventProperty<F>(u"OnChange", [](const F& P) { return P.OnChange; },
                        [](F& P, const TNotifyEvent& E) { P.OnChange = E; })});
}

// The folders and the system font table must be ready before BuildAliases, which probes files in
// the first folder and resolves each face through SetName.
void InitQuickFont() {
  RegisterQuickFontClass();
  LoadCacheLibrary();
  AddFolders();
  BuildSystemFontTable();
  BuildAliases();
}

void FinalizeQuickFont() {
  // The aliases go first because their destructors may call into the cache library, which is
  // unloaded below.
  Aliases.clear();
  ClearSystemFontTable();
  if (Library.Module) sys::FreeLibrary(Library.Module);
  // Clears the entry points, which would otherwise lead into unloaded code.
  Library = TCacheLibrary();
  Folders.clear();
}
