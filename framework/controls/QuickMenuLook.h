#pragma once
// The look of the quick popup menus: fonts, colours and sizes of one menu level (TQuickMenuProp), the
// global look every first level copies, and the translucency state of the menu windows.
//
// The global look is built by InitMenuProp and built again whenever the display metrics or the input
// device type are applied (the display-metrics unit calls the hooks this unit installs). Owners of a popup
// may change a window's own copy when it opens. [ui-thread] throughout.
#include <array>
#include <cstdint>
#include <memory>

#include "Colors.h"
#include "Graphics.h"
#include "QuickFont.h"

// Whether the submenus of the open menu currently open to the left.
inline bool SharedOpenLeft = false;

// Indices into TQuickMenuProp::Fonts.
constexpr int mfItem = 0, mfDefault = 1, mfTitle = 2, mfShortcut = 3, mfLargeGlyphs = 4, mfSmallGlyphs = 5;

// Six owned fonts; copying one set into another copies the fonts' styles and colours.
class TMenuFonts {
 public:
  TMenuFonts();
  TMenuFonts(const TMenuFonts& Other) : TMenuFonts() { *this = Other; }
  TMenuFonts& operator=(const TMenuFonts& Other);
  TQuickFont* operator[](size_t Index) const { return FFonts[Index].get(); }

 private:
  std::array<std::unique_ptr<TQuickFont>, 6> FFonts;
};

class TQuickMenuProp : public TObject {
 public:
  const char16_t* ClassName() const override { return u"TQuickMenuProp"; }

  // Fonts, colours and sizes of Other; the open-to-the-left mark is shared, not copied.
  void Assign(const TQuickMenuProp& Other) { *this = Other; }
  // Font heights and every size from the scale s (at least 9/11).
  void SetScale(float S);
  // The colours from a background and a highlight; mode 1 draws disabled texts and lines in a blend of the
  // two, mode 0 in blends of the text and the background.
  void SetColors(TColor Background, TColor Highlight, int Mode);
  // The colours of a control's own popup, from its base colour and text colour.
  void SetColorsFromBase(TColor Base, TColor Text);
  // Every text colour moved towards its background by T / 256.
  void DimTexts(int T);
  // Item fonts after the popup metrics: the light face from a scale of 2.
  void ChooseFonts();

  TMenuFonts Fonts;
  TColor FrameColor = 0, BackColor = 0, TextColor = 0, HotBackColor = 0, HotTextColor = 0, DisabledTextColor = 0,
         LineColor = 0, TitleTextColor = 0, ShadeColor = 0;
  int32_t Alpha = 255, AlphaStep = 40;
  bool* OpenLeft = &SharedOpenLeft;  // shared by every level: submenus currently open to the left
  float MenuScale = 1;
  TRect Margins = {};
  int32_t MinWidth = 0, ItemHeight = 0, TextIndent = 0, FrameWidth = 0, WrapGap = 0, GutterWidth = 0,
          NoGutterWidth = 0, ArrowWidth = 0, NoArrowWidth = 0, GlyphExtra = 0, GlyphOffset = 0, TitleIndent = 0,
          TitleHeight = 0, LineThickness = 0, LineSpacing = 0, ShortcutGap = 0;
};

// The global look; null before InitMenuProp.
extern TQuickMenuProp* MenuProp;
// Builds (or rebuilds) the global look: fonts, the default colours, the alpha and the popup metrics' scale;
// installs the display-metrics hooks on first use.
void InitMenuProp();
void FinalizeMenuProp();

// 0 opaque windows; 1 a fixed alpha; 2 an animated alpha.
extern int32_t PopupTranslucency;
// From the menu transparency setting, the animation level and the desktop composition.
void RefreshPopupTranslucency();

// The screen margins kept free around a menu window.
constexpr TRect MenuWorkAreaMargins = {1, 1, 1, 12};
// How long the copy of a chosen item fades, and how fast a window's alpha follows its target.
constexpr int32_t ChosenFadeMs = 1152, AlphaFadeInMs = 400, AlphaFadeOutMs = 1800;
