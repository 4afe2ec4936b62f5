#pragma once
// The simple windowless controls: TQuickLabel draws a caption with the text renderer and can size itself
// to it; TVectorBevel draws a flat panel shape behind other controls; TQuickPaintBox hands its bitmap to
// its owner's OnPaint.
//
// Sections: the label; the bevel; the paint box; registration for form resources.
//
// All three draw into the bitmap of their quick canvas and draw nothing while there is none. Sizes are
// display units, scaled by the canvas's metrics: n units are ScaleInt(n) pixels. [ui-thread] throughout.
#include <cstdint>
#include <memory>
#include <string>

#include "QuickControls.h"
#include "BtnFrames.h"
#include "QuickFont.h"

// --- the label --------------------------------------------------------------------------------------------

enum TQuickLabelStyle : uint8_t { QL_Square, QL_Rounded, QL_RoundedTop, QL_RoundedBottom, QL_RoundedSubtle };

enum TQuickLabelOption : uint8_t {
  loAutoSize,      // width and height follow the caption
  loAutoWidth,     // the width only
  loKeepInside,    // the text stays inside the label; ignored when centred
  loVCenter,       // one line, centred vertically
  loVCenterUpper,  // centred on the upper part of the glyphs; wins over loVCenter
  loWordWrap,
  loEndEllipsis,
  loPathEllipsis,
  loTransparent,   // no background; the label is transparent
  loNoFlicker,     // stored only
  loNoClicks,      // not solid: clicks reach what lies below
  loShowDisabled,  // embossed text, one pixel taller when sizing
  loNoMoveUp,      // the text is not lifted by one pixel
  loHCenter,       // Alignment is forced to taCenter
};
using TQuickLabelOptions = TFlagSet<TQuickLabelOption>;

// The text is drawn at opacity 272 with TextFlags, in the quick font's colour (the platform font's while
// that is unset). Sizing keeps the left edge for taLeftJustify, the right edge for taRightJustify and the
// centre for taCenter; it waits while the label is being read, while its scale changes and while the glyph
// cache library is missing, and a label with an empty caption keeps its size. PaintRect, what painting may
// touch, follows the measured text beyond the bounds where the text reaches further.
class TQuickLabel : public TQuickGraphicControl {
 public:
  // 64 x 16, Options [loAutoSize], qfNoFlicker.
  explicit TQuickLabel(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TQuickLabel"; }

  const std::u16string& Caption() const { return FCaption; }
  // Sends CM_TEXTCHANGED: invalidates and re-sizes.
  void SetCaption(const std::u16string& Value);
  // Owned; every change of it invalidates and re-sizes the label.
  TQuickFont* QuickFont() const { return FCaptionFont.get(); }
  TQuickLabelStyle Style() const { return FStyle; }
  void SetStyle(TQuickLabelStyle Value);
  TAlignment Alignment() const { return FAlignment; }
  // Re-applies Options, which may force taCenter.
  void SetAlignment(TAlignment Value);
  // Stored only: the vertical placement comes from the options.
  TTextLayout Layout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  TQuickLabelOptions Options() const { return FOptions; }
  // Derives TextFlags, transparency, solidity and the forced centring; then invalidates and re-sizes.
  void SetOptions(TQuickLabelOptions Value);

  // The renderer's layout flags of Alignment and Options.
  uint32_t TextFlags() const { return FTextFlags; }
  TRect PaintRect() const { return FPaintRect; }
  // Sizes the label to its caption (with loAutoSize or loAutoWidth), then recomputes PaintRect.
  void AdjustSize();

  void Paint() override;
  void GetRect_Outside(TRect& R) const override { R = FPaintRect; }
  // A rounded background leaves its corners uncovered, so only a square one is opaque.
  void GetRect_Opacity(TRect& R) const override;
  void Loaded() override;

 protected:
  void Dispatch(TMessage& Message) override;
  void Resize() override;
  void ChangeScale(int M, int D) override;
  // Unless ParentFont, the quick font's size follows the scale too.
  void ScaleFont(int M, int D) override;

 private:
  bool Sizing() const { return FOptions.Contains(loAutoSize) || FOptions.Contains(loAutoWidth); }
  void ApplyOptions();
  void ResizeToCaption();
  TRect InkRect();
  void UpdatePaintRect();
  TFloatBox TextBox() const;
  void PaintBackground(TDIB& Bitmap);
  void PaintText(TDIB& Bitmap);
  void FontChanged(TObject* Sender);

  std::u16string FCaption;
  std::unique_ptr<TQuickFont> FCaptionFont;
  TQuickLabelStyle FStyle = QL_Square;
  TAlignment FAlignment = taLeftJustify;
  TTextLayout FLayout = tlTop;
  TQuickLabelOptions FOptions;
  uint32_t FTextFlags = 0;
  TRect FPaintRect = {};
  bool FScaling = false;
};

// --- the bevel --------------------------------------------------------------------------------------------

enum TVectorBevelStyle : uint8_t {
  VB_Single,                // nothing
  VB_OpaqueSingle,          // an outline one unit wide
  VB_Plain,                 // a solid fill; the only opaque style
  VB_ShadowSplit_Up,        // a split line on the bottom row with a soft shadow above it
  VB_ShadowSplit_Down,      // a split line on the top row with a soft shadow below it
  VB_PlainRounded,          // a fill with corners of radius 4
  VB_OpaqueDouble,          // an outline two units wide
  VB_OpaqueDoubleRounded,   // an outline three units wide with corners of radius 5
  VB_OpaqueSingleRounded,   // an outline one unit wide with corners of radius 3
  VB_PlainRoundedTop,       // a fill with the top corners of radius 4
  VB_PlainRoundedBottom,    // a fill with the bottom corners of radius 4
  VB_PlainRoundedGradient,  // a fill with corners of radius 4, from Color darkened by 16 at the top to Color
};

// Transparent and never solid: it takes no clicks. Drawn in Color.
class TVectorBevel : public TQuickGraphicControl {
 public:
  explicit TVectorBevel(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TVectorBevel"; }

  TVectorBevelStyle Style() const { return FStyle; }
  // Opaque exactly for VB_Plain; invalidates.
  void SetStyle(TVectorBevelStyle Value);

  void Paint() override;

 protected:
  void Dispatch(TMessage& Message) override;

 private:
  void PaintShadowSplit(TDIB& Bitmap, uint32_t Pixel);
  TVectorBevelStyle FStyle = VB_OpaqueSingle;
};

// --- the paint box ----------------------------------------------------------------------------------------

// Width of a border in display units: 0 for bsNone, bsUnknown and bsRaised, 2 for bsDouble to
// bsOpaqueDoubleAlt, 1 for the others.
int BorderWidthUnits(TQuickBorderStyle Style);

// Paint calls OnPaint, whose handler draws on the canvas's bitmap. The area BorderStyle reserves around the
// box is reported as part of what it paints; drawing the border is left to others.
class TQuickPaintBox : public TQuickGraphicControl {
 public:
  // 64 x 64, opaque, qfNoFlicker.
  explicit TQuickPaintBox(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TQuickPaintBox"; }

  TNotifyEvent OnPaint;
  TQuickBorderStyle BorderStyle() const { return FBorderStyle; }
  // Recomputes BorderExtent.
  void SetBorderStyle(TQuickBorderStyle Value);
  // The border's width in pixels at the canvas's metrics.
  int BorderExtent() const { return FBorderExtent; }
  bool Solid() const { return FQuickFlags & qfSolid; }
  void SetSolid(bool Value) { SetFlag(qfSolid, Value); }

  void Paint() override;
  // The bounds grown by BorderExtent.
  void GetRect_Outside(TRect& R) const override;
  // The same while the box is opaque, fully visible and not empty; else the platform's answer.
  void GetRect_Opacity(TRect& R) const override;

 protected:
  void Dispatch(TMessage& Message) override;
  void ChangeScale(int M, int D) override;

 private:
  void UpdateBorderExtent();
  TQuickBorderStyle FBorderStyle = TQuickBorderStyle::bsNone;
  int FBorderExtent = 0;
};

// --- registration -----------------------------------------------------------------------------------------

// Registers the three classes with their published properties and stream defaults (the class library's
// controls and the quick font first); again does nothing.
void RegisterCommonQuickControlClasses();
