/*
 * Keeps one heap-allocated look for popup menus and works out its fonts, sizes and colours from a
 * scale and two base colours. InitMenuProp makes the object on the first call and refills the same
 * one later, so pointers to it stay good across a rebuild. The hooks it installs let the same
 * rebuild, a translucency refresh or a change of margins be triggered from elsewhere.
 * FinalizeMenuProp takes back the hooks and frees the object.
 */
#include "QuickMenuLook.h"

#include <algorithm>
#include <cmath>

#include "AllTools.h"
#include "Display.h"
#include "QuickDispMetrics.h"
#include "QuickPopupWindow.h"

TQuickMenuProp* MenuProp = nullptr;
int32_t PopupTranslucency = 0;

namespace {

// Round as the look's sizes are rounded: halves to even.
int32_t Round(double X) { return static_cast<int32_t>(std::lrint(X)); }

uint32_t U(TColor C) { return static_cast<uint32_t>(C); }
TColor C(uint32_t Value) { return static_cast<TColor>(Value & 0xFFFFFF); }
TColor Brightened(TColor Color, int Amount) { return C(Brighten(U(Color), Amount)); }
TColor Blended(TColor A, TColor B, int T) { return C(BlendColors(U(A), U(B), T)); }

void SetFontHeight(TQuickFont& Font, double Height) { Font.SetHeight(std::clamp(Height, 1.0, 1000.0)); }

void SetPopupMargins(int32_t Pixels) {
  if (MenuProp) MenuProp->Margins = {Pixels, Pixels, Pixels, Pixels};
}

}  // namespace

TMenuFonts::TMenuFonts() {
  for (auto& Font : FFonts) Font = std::make_unique<TQuickFont>();
}

// Copies font by font into the objects already owned, so pointers got from operator[] stay valid
// and no two sets share a font.
TMenuFonts& TMenuFonts::operator=(const TMenuFonts& Other) {
  for (size_t I = 0; I < FFonts.size(); ++I) FFonts[I]->Assign(Other[I]);
  return *this;
}

void TQuickMenuProp::ChooseFonts() {
  TQuickFont& Item = *Fonts[mfItem];
  Item.SetName(PopupMetrics && PopupMetrics->Scale >= 2 ? u"P_NormalLight" : u"P_Normal");
  // Assign comes before the weight, slant and aspect calls, because it would overwrite them with
  // the item font's values.
  Fonts[mfDefault]->Assign(&Item);
  Fonts[mfDefault]->SetWeight(0.5f);
  Fonts[mfTitle]->Assign(&Item);
  Fonts[mfTitle]->SetWeight(0.2f);
  Fonts[mfTitle]->XSpacing = 0.5;
  Fonts[mfShortcut]->Assign(&Item);
  Fonts[mfShortcut]->SetItalic(0.75f);
  Fonts[mfShortcut]->SetAspect(0.97f);
  Fonts[mfShortcut]->SetWeight(0.25f);
  Fonts[mfLargeGlyphs]->SetName(u"P_CVGlyphs");
  Fonts[mfSmallGlyphs]->SetName(u"P_CVGlyphs");
  SetScale(MenuScale);
}

void TQuickMenuProp::SetScale(float S) {
  // The floor keeps the item font at 11 * 9/11 = 9 or more. X stays at 1 or above, so glyphs and
  // gaps keep their size when the texts shrink.
  S = std::max(S, 9.0f / 11.0f);
  MenuScale = S;
  const float X = std::max(S, 1.0f);
  SetFontHeight(*Fonts[mfItem], 11.0 * S);
  SetFontHeight(*Fonts[mfDefault], 11.0 * S);
  // At scale 1 this is max(8.8, min(11, 14)) = 11, at scale 2 max(17.6, min(22, 14)) = 17.6. The
  // item font's height is read here, so it has to be set first.
  SetFontHeight(*Fonts[mfShortcut], std::max(8.8 * S, std::min<double>(Fonts[mfItem]->Height(), 14)));
  SetFontHeight(*Fonts[mfTitle], 9.0 * S);
  SetFontHeight(*Fonts[mfLargeGlyphs], 16.0 * X);
  SetFontHeight(*Fonts[mfSmallGlyphs], 9.0 * X);
  GutterWidth = ArrowWidth = Round(Fonts[mfLargeGlyphs]->Height());
  ItemHeight = Fonts[mfItem]->ScaledHeight(1.25);
  TitleHeight = Fonts[mfTitle]->ScaledHeight(1.25);
  const int32_t M = Round(2.0 * S);
  Margins = {M, M, M, M};
  // At X = 1 the 1.4 rounds to 1 and the bound lifts it to 2; the line thickness below likewise
  // goes from 0 to 1.
  FrameWidth = std::max(2, Round(1.4 * X));
  WrapGap = Round(0.6 * X);
  TitleIndent = Round(3.0 * X);
  LineThickness = std::max(1, Round(0.45 * X));
  LineSpacing = Round(3.0 * X);
  ShortcutGap = Round(22.0 * X);
  NoGutterWidth = Round(3.0 * X);
  NoArrowWidth = Round(8.0 * X);
  GlyphExtra = 0;
  GlyphOffset = Round(8.0 * X);
}

void TQuickMenuProp::SetColors(TColor Background, TColor Highlight, int Mode) {
  FrameColor = Brightened(Background, -168);
  BackColor = Background;
  HotBackColor = Highlight;
  TextColor = 0;
  HotTextColor = Brightened(Highlight, 136);
  ShadeColor = Blended(Highlight, Background, 32);
  if (Mode == 1) {
    DisabledTextColor = LineColor = Blended(Highlight, Background, 110);
    TitleTextColor = Brightened(LineColor, 68);
  } else {
    DisabledTextColor = Blended(TextColor, Background, 58);
    LineColor = 0;
    TitleTextColor = Blended(Background, 0, 192);
  }
}

void TQuickMenuProp::SetColorsFromBase(TColor Base, TColor Text) {
  const int L = static_cast<int>(Luma16(U(Base)));
  // L = 100 gives a shift of -68; L = 232 is held at -164 instead of -200.
  const int D = std::max(32 - L, -164);
  // This call fills all the colours, so it must come first; the lines below replace most of them,
  // and ShadeColor reads the BackColor set here.
  SetColors(Brightened(Base, D), Text, 1);
  FrameColor = Brightened(Base, 16 - L);
  LineColor = Brightened(Base, D + 20);
  TitleTextColor = Brightened(Base, D + 112);
  TextColor = Brightened(Base, 16);
  HotTextColor = Brightened(Text, 152);
  DisabledTextColor = Brightened(Base, D + 24);
  ShadeColor = Brightened(BackColor, 6);
  Margins = {};
  Alpha = 236;
}

void TQuickMenuProp::DimTexts(int T) {
  // Works on the current colours, so repeated calls add up.
  TextColor = Blended(TextColor, BackColor, T);
  DisabledTextColor = Blended(DisabledTextColor, BackColor, T);
  TitleTextColor = Blended(TitleTextColor, LineColor, T);
  HotTextColor = Blended(HotTextColor, HotBackColor, T);
}

// --- the global look -----------------------------------------------------------------------------------------

void RefreshPopupTranslucency() {
  sys::BOOL Composed = false;
  // A non-zero result means the query failed and gives 1; on success composition decides between 2
  // and 0.
  if (!MenuTransparency || AnimationLevel == 0) PopupTranslucency = 0;
  else PopupTranslucency = sys::DwmIsCompositionEnabled(&Composed) != 0 ? 1 : Composed ? 2 : 0;
}

void InitMenuProp() {
  if (!MenuProp) {
    MenuProp = new TQuickMenuProp;
    OnRefreshPopupFonts = InitMenuProp;
    OnRefreshPopupTranslucency = RefreshPopupTranslucency;
    OnSetPopupMargins = SetPopupMargins;
    RefreshPopupTranslucency();
  }
  // Has to precede ChooseFonts, which hands MenuScale on to SetScale.
  MenuProp->MenuScale = PopupMetrics ? PopupMetrics->Scale : 1;
  MenuProp->ChooseFonts();
  MenuProp->SetColors(0xC7C2B9, 0x756C5E, 1);
  MenuProp->Alpha = PopupTranslucency > 0 ? 251 : 255;
  MenuProp->AlphaStep = 40;
  MenuProp->MinWidth = 0;
  MenuProp->TextIndent = 0;
}

void FinalizeMenuProp() {
  EndChosenItemFades();  // their looks hold fonts of the font unit, which ends after this one
  // A hook is cleared only while it still points here, so one that was replaced since is left
  // alone.
  if (OnRefreshPopupFonts == InitMenuProp) OnRefreshPopupFonts = nullptr;
  if (OnRefreshPopupTranslucency == RefreshPopupTranslucency) OnRefreshPopupTranslucency = nullptr;
  if (OnSetPopupMargins == SetPopupMargins) OnSetPopupMargins = nullptr;
  delete MenuProp;
  MenuProp = nullptr;
}
