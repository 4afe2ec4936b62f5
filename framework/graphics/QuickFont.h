#pragma once
// TQuickFont: a font file and its rendering parameters, turned by the glyph cache library into the
// object that lays out and draws antialiased text into a 32-bit bitmap. Forms name fonts by alias
// ("P_Normal", "P_SmallBold", ...); other names are looked up in the system font table and then in
// the font folders. Painting thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes.h"
#include "Colors.h"
#include "Events.h"
#include "QuickFontCacheAbi.h"
#include "QuickFont_Def.h"

class TFont;

class TQuickFont : public TPersistent {
 public:
  TQuickFont();
  ~TQuickFont() override;
  TQuickFont(const TQuickFont&) = delete;
  TQuickFont& operator=(const TQuickFont&) = delete;
  const char16_t* ClassName() const override;

  // Another TQuickFont: its colour, then its style.
  void Assign(const TPersistent* Source) override;
  // Name, file, parameters and spacings; then Changed.
  void CopyStyle(const TQuickFont* Source);
  void AssignFromFont(const TFont* Font);
  void AssignDefaultsFromFont(const TFont* Font);

  const std::u16string& Name() const { return FName; }
  void SetName(const std::u16string& Value);
  const std::u16string& FilePath() const { return FFilePath; }
  // True when Name is one of the aliases: then only the name is stored in forms.
  bool IsAlias() const;
  // The alias table names its fonts without resolving the name.
  void RenameAsAlias(const std::u16string& AliasName);

  float Height() const { return Params.Height; }
  void SetHeight(double Value);
  double Size() const { return Params.Height / (4.0 / 3.0); }
  void SetSize(double Value);
  float Aspect() const { return Params.Aspect; }
  void SetAspect(float Value) { SetParam(Params.Aspect, Value); }
  float Weight() const { return Params.Weight; }
  void SetWeight(float Value) { SetParam(Params.Weight, Value); }
  float WeightAspect() const { return Params.WeightAspect; }
  void SetWeightAspect(float Value) { SetParam(Params.WeightAspect, Value < 0 ? 0.0f : Value); }
  float Italic() const { return Params.Italic; }
  void SetItalic(float Value) { SetParam(Params.Italic, Value); }
  float Sharpness() const { return Params.Sharpness; }
  void SetSharpness(float Value) { SetParam(Params.Sharpness, Value); }
  TQFFilter Filter() const { return static_cast<TQFFilter>(Params.Filter); }
  void SetFilter(TQFFilter Value) { SetParam(Params.Filter, static_cast<uint16_t>(Value)); }
  TQFHinting Hinting() const { return static_cast<TQFHinting>(Params.Hinting); }
  void SetHinting(TQFHinting Value) { SetParam(Params.Hinting, static_cast<uint16_t>(Value)); }
  uint32_t FontFlags() const { return Params.FontFlags; }
  void SetFontFlags(uint32_t Value) { SetParam(Params.FontFlags, Value); }
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  // Color with alpha 255 as a pixel value.
  uint32_t ColorPixel() const;

  // Metrics of the current cache object (zero without the library).
  int LineHeight();
  double TextHeightF();
  double LineHeightF();
  int CenterOffset();
  int ScaledHeight(double Factor);
  TFontMetrics Metrics();

  void MeasureText(const std::u16string& Text, double& Width, double& Height, uint32_t Flags, int Options);
  void MeasureTextInt(const std::u16string& Text, int& Right, uint32_t Flags, int& Bottom);
  void MeasureInBox(const std::u16string& Text, int Extra, uint32_t Flags, TTextJob& Box);
  // Lays out or draws a filled-in job with this font's spacings and cache object; nothing without the
  // library.
  void Render(TTextJob& Job);

  // Fields, in the documented order.
  TGlyphCache* Cache = nullptr;
  bool Dirty = true;
  TQFParams Params;
  double XSpacing = 0, YSpacing = 1, MaxXSpacing = 8, YOffset = 0;
  TNotifyEvent OnChange;

  // Makes a new cache object for the current file and parameters.
  void Reacquire();

 protected:
  // Dirty, then OnChange.
  void Changed();
  void ColorChanged();

 private:
  template <typename T>
  void SetParam(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  void ResetToDefaults();
  void MakeCurrent();
  void Measure(const std::u16string& Text, uint32_t Flags, TTextJob& Job);

  std::u16string FName = u"arial";
  std::u16string FFilePath;
  TColor FColor = -1;
};

// The alias table: index of the alias named Name (case ignored), else -1.
int FindAlias(const std::u16string& Name);
TQuickFont* AliasAt(int Index);
// Replaces (and frees) the alias of the same name, or appends; the table owns Font.
void RegisterAlias(std::unique_ptr<TQuickFont> Font);

// The font folders, each ending in the path delimiter: the system fonts folder, then the shared
// folder's Artwork/Fonts.
const std::vector<std::u16string>& FontFolders();
void AddFontFolder(const std::u16string& Path);
// A font file name as SetName resolves it: ".ttf" added without an extension, the first folder
// prefixed without a folder, then the folders from the last to the first until the file exists.
std::u16string ResolveFontFile(const std::u16string& Candidate);

// The cache library's factories; null when the library was not found.
TFontCache_AcquireFont FontCacheAcquireFont();
TAcquireSharedAnimTimer SharedAnimTimerFactory();

// Registers TQuickFont's published properties for form streaming.
void RegisterQuickFontClass();

// Unit start-up (loads the cache library, builds the folders and the alias table) and finalisation.
void InitQuickFont();
void FinalizeQuickFont();
