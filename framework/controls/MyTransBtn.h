#pragma once
// The framework's buttons: TCustomQuickBtn shows a frame, a glyph cell of a bitmap strip and a caption,
// goes down and up with the pointer as a push or a toggle button and animates a highlight ("FX") between
// its normal and pressed looks; TQuickBtn publishes it, TQuickCheckBox is a toggle whose Checked is the
// down state, and TVectorCheckBox draws its mark as a vector lamp.
//
// Sections: options and styles; TCustomQuickBtn; TQuickBtn; the check boxes; registration.
//
// The value model is the selector's with Max 1: a value above 0 is down. The highlight runs from 0 to
// FXFull on the shared animation timer (QuickDispMetrics) and jumps to its goal without it, while the
// button cannot be seen, or when "Fancy animations" is off. Sizes are pixels of the canvas's metrics.
// [ui-thread] throughout.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BtnFrames.h"
#include "QuickPopup.h"
#include "Selectors.h"

struct TPropInfo;

// --- options and styles -----------------------------------------------------------------------------

enum TTransBtnOption : uint8_t {
  tbDirectClick, tbNoRelease, tbNoLostFocus, tbShowPressed, tbShowDisabled, tbOnOver, tbHasDownGlyph,
  tbHasDisabledGlyph, tbHasOnOverGlyph, tbAutoOnOverGlyph, tbAutoDisabledGlyph, tbAutoSize, tbBorder,
  tbFocusParent, tbTransparent, tbOwnPopupProp, tbFlatCornersOnPopup, tbDownArrow, tbCanEdit, tbSplitList,
  tbLeftPopupAlign, tbHiddenAnim, tbHighlight, tbGlyphFromValue, tbNoText, tbTextFillWidth, tbTextCenterUpper,
  tbTextCenterGlyph, tbTextMidEllipsis, tbNoAutoMargins, tbTrashGlyph, tbLightenCaption
};
using TTransBtnOptions = TFlagSet<TTransBtnOption>;
enum TTransBtnOption2 : uint8_t { tbStayDown, tbSorted, tbNoTree, tbKeepStateOnPopup };
using TTransBtnOptions2 = TFlagSet<TTransBtnOption2>;

enum TFXType : uint8_t { FX_None, FX_Blend, FX_Color, FX_HRasterBlend };
// May move the point (client coordinates) where a button's popup opens.
using TBeforePopup = TEvent<void(TObject* Sender, TPoint& P)>;
enum TVectorCheckBoxCheckStyle : uint8_t {
  VCS_RoundLed, VCS_RoundLed2, VCS_Flat, VCS_FlatRound, VCS_RectangleLed, VCS_RectangleLedVert, VCS_Harmor,
  VCS_RoundLed3
};

// The highlight's full level; FXAttack and FXRelease are steps per millisecond on this scale.
constexpr int32_t FXFull = 12288;

// --- TCustomQuickBtn --------------------------------------------------------------------------------

class TCustomQuickBtn : public TCustomSelector {
 public:
  // 32 x 32, Max 1, DefaultValue 0, Options [tbHasDownGlyph, tbAutoSize], qfNoFlicker; the button makes
  // its clicks itself, so the platform's click and double-click handling is off.
  explicit TCustomQuickBtn(TComponent* AOwner);
  // Leaves the animation timer.
  ~TCustomQuickBtn() override;
  const char16_t* ClassName() const override { return u"TCustomQuickBtn"; }

  // --- state ---
  bool Down() const { return FDown; }
  // Stores Down and the press memo; with an FX on press (or High Visibility) the highlight follows,
  // released from the top; else the button is invalidated.
  virtual void SetDown(bool Value);
  bool Hot() const { return FHot; }
  // While enabled and no other window holds the mouse; FX_OnOver lights the highlight with it.
  void SetHot(bool Value);
  int32_t FXLevel() const { return FFXLevel; }
  bool FXLit() const { return FFXLit; }
  // Lights or dims the highlight; Flash turns it back once it has arrived.
  void LightFX(bool Lit, bool Flash = false);
  float FlashLevel() const { return FFlashLevel; }
  // The press flash of a tbDownArrow button: FlashLevel jumps to 1 and fades with "Fancy animations" above 1.
  void StartPressFlash();
  // A value above 0 sets Down; with Notify the button clicks.
  void ChangeValue(int32_t V, bool Notify) override;
  void SetHighVisibility(THighVisibilityMode Mode) override;

  // --- properties ---
  TTransBtnOptions Options() const { return FOptions; }
  void SetOptions(TTransBtnOptions Value);
  TTransBtnOptions2 Options2() const { return FOptions2; }
  void SetOptions2(TTransBtnOptions2 Value) { FOptions2 = Value; }
  TBtnFrameStyle Style() const { return FStyle; }
  // Transparent with tbTransparent or a transparent style; vector styles draw without a canvas handle.
  void SetStyle(TBtnFrameStyle Value);
  int32_t Spacing() const { return FSpacing; }
  void SetSpacing(int32_t Value);
  TTextAlign TextAlign() const { return FTextAlign; }
  void SetTextAlign(TTextAlign Value);
  TQuickBorderStyle BorderStyle() const;
  void SetBorderStyle(TQuickBorderStyle Value);
  TBorderEx BorderStyleEx() const { return FBorderStyleEx; }
  void SetBorderStyleEx(TBorderEx Value);
  TFXType FXType() const { return FFXType; }
  // Also lights an HV_Always highlight under the High Visibility setting.
  void SetFXType(TFXType Value);
  TFXWhen FXWhen() const { return FFXWhen; }
  void SetFXWhen(TFXWhen Value) { FFXWhen = Value; }
  TFXBlink FXBlink() const { return FFXBlink; }
  void SetFXBlink(TFXBlink Value) { FFXBlink = Value; }
  int32_t FXAttack() const { return FFXAttack; }
  int32_t FXRelease() const { return FFXRelease; }
  // Kept within 1..FXFull.
  void SetFXAttack(int32_t Value);
  void SetFXRelease(int32_t Value);
  TBtnCornerStyle Corner(int Index) const { return FCorners[Index]; }
  void SetCorner(int Index, TBtnCornerStyle Value);
  void SetAllCorners(TBtnCornerStyle Value);
  TColor ExtraColor() const { return FExtraColor; }
  void SetExtraColor(TColor Value);
  const std::u16string& Caption() const { return FCaption; }
  void SetCaption(const std::u16string& Value);
  // The caption as shown: accelerator marks taken out, "&&" shown as one "&".
  std::u16string ShownCaption() const;
  // Cells side by side: normal, then down, disabled and over as the options say. Made on first use.
  TDIB* Glyph();
  int32_t NumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(int32_t Value);
  TMouseButton PopupButton() const { return FPopupButton; }
  void SetPopupButton(TMouseButton Value) { FPopupButton = Value; }
  TPopupAlign PopupAlign() const { return FPopupAlign; }
  void SetPopupAlign(TPopupAlign Value) { FPopupAlign = Value; }

  // --- popups ---
  // Shows Menu beside the button towards Direction (Popup_Right, Popup_Bottom or Popup_Top) and returns when
  // it has closed; with MinWidth the menu is at least as wide as the frame's inside. While it is open the
  // button is down (unless tbKeepStateOnPopup), its corners towards the menu are square
  // (tbFlatCornersOnPopup), an FX_OnOver highlight is lit, and with tbOwnPopupProp every menu window takes
  // its colours from the button.
  void ShowPopup(TQuickPopupMenu* Menu, TPopupAlign Direction, bool MinWidth);
  TBeforePopup BeforePopup;

  // --- painting ---
  void Paint() override;
  // Draws the glyph cell of the state into Rect (pixels of the bitmap).
  virtual void DrawGlyph(TDIB& Bitmap, const TRect& Rect);
  // Width and height of one glyph cell.
  virtual TPoint GlyphSize();
  // Where the glyph goes in Content, by TextAlign and Spacing.
  TRect GlyphRect(const TRect& Content);

  void Loaded() override;

  TNotifyEvent OnPaint;  // after the button has painted itself

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;
  // The content area: the bounds inset by the border and the vector frame's margins.
  TRect ContentRect();
  // The frame style record for Rect.
  TFrameStyleRec FrameRecord(const TRect& Rect);
  void PaintCaption(TDIB& Bitmap, const TRect& Content, const TRect& Glyph);
  // The chevron of tbDownArrow at the right end of Content; returns the width the caption gives up for it.
  int PaintDownArrow(TDIB& Bitmap, const TRect& Content);
  // The caption's colour, lit while down with tbDownArrow or tbHighlight.
  uint32_t CaptionInk();
  // The quick font's colour, else the platform font's.
  uint32_t FontInk();

  bool FDown = false;
  int32_t FPressMemo = 2;  // the down state at the press; 2 while no press is in progress
  bool FHot = false;
  int32_t FFXLevel = 0;
  bool FFXLit = false;
  bool FFlashPending = false;
  float FFlashLevel = 0;

 private:
  bool CanBeSeen() const;
  bool Blinks() const;
  void FXStep();
  void EnabledChanged();
  void LightForHighVisibility();
  TPoint PopupAnchor(TPopupAlign Direction, const TQuickPopupMenu& Menu, int32_t& InnerWidth);
  bool FlattenCorners(TPopupAlign Direction);
  void OwnPopupWindowOpened(TObject* Sender, TObject* Window);
  TOnOpenWindow FChainedOpenWindow;  // the menu's own hook while tbOwnPopupProp chains it

  TTransBtnOptions FOptions;
  TTransBtnOptions2 FOptions2;
  TBtnFrameStyle FStyle = FS_Bitmap;
  int32_t FSpacing = 2;
  TTextAlign FTextAlign = ttaCenter;
  TBorderEx FBorderStyleEx = BorderExOf({bsxDouble});
  TFXType FFXType = FX_None;
  TFXWhen FFXWhen = FX_OnPress;
  TFXBlink FFXBlink = FX_NoBlink;
  int32_t FFXAttack = 85;
  int32_t FFXRelease = 64;
  TBtnCornerStyle FCorners[4] = {BC_Square, BC_Square, BC_Square, BC_Square};
  TColor FExtraColor = 0;
  std::u16string FCaption;
  std::unique_ptr<TDIB> FGlyph;
  int32_t FNumGlyphs = 1;
  TMouseButton FPopupButton = mbRight;
  TPopupAlign FPopupAlign = Popup_Right;
};

// --- TQuickBtn --------------------------------------------------------------------------------------

class TQuickBtn : public TCustomQuickBtn {
 public:
  explicit TQuickBtn(TComponent* AOwner) : TCustomQuickBtn(AOwner) {}
  const char16_t* ClassName() const override { return u"TQuickBtn"; }
  bool StayDown() const { return Options2().Contains(tbStayDown); }
  void SetStayDown(bool Value);
  // Also keeps Value equal to Down.
  void SetDown(bool Value) override;
};

// --- the check boxes --------------------------------------------------------------------------------

// A toggle: tbStayDown, Style FS_Plain, Spacing 4, the caption right of the mark, PopupAlign Popup_Normal.
class TQuickCheckBox : public TCustomQuickBtn {
 public:
  explicit TQuickCheckBox(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TQuickCheckBox"; }
  bool Checked() const { return Down(); }
  void SetChecked(bool Value) { SetDown(Value); }
  void SetDown(bool Value) override;
};

// Transparent, Style FS_VectorTransparent, ExtraColor clNone; the mark is a lamp that blends from
// CheckOffColor to CheckOnColor with the highlight.
class TVectorCheckBox : public TQuickCheckBox {
 public:
  explicit TVectorCheckBox(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TVectorCheckBox"; }

  int32_t CheckSize() const { return FCheckSize; }
  // 0: the larger of the font's height and a quarter of the height, at most the height.
  void SetCheckSize(int32_t Value);
  TVectorCheckBoxCheckStyle CheckStyle() const { return FCheckStyle; }
  void SetCheckStyle(TVectorCheckBoxCheckStyle Value);
  TColor CheckOffColor() const { return FCheckOffColor; }
  TColor CheckOnColor() const { return FCheckOnColor; }
  TColor CheckGlossColor() const { return FCheckGlossColor; }
  void SetCheckOffColor(TColor Value);
  void SetCheckOnColor(TColor Value);
  void SetCheckGlossColor(TColor Value);

  // The lamp's colour now: CheckOffColor blended towards CheckOnColor by the highlight.
  uint32_t LampColor() const;
  TPoint GlyphSize() override;
  void DrawGlyph(TDIB& Bitmap, const TRect& Rect) override;

 protected:
  void ChangeScale(int M, int D) override;

 private:
  int32_t MarkSize();
  void Changed();
  int32_t FCheckSize = 0;
  TVectorCheckBoxCheckStyle FCheckStyle = VCS_RoundLed;
  TColor FCheckOffColor = 4933697;
  TColor FCheckOnColor = 2642152;
  TColor FCheckGlossColor = 14745599;
};

// --- registration -----------------------------------------------------------------------------------

// Registers TCustomQuickBtn, TQuickBtn, TQuickCheckBox and TVectorCheckBox with their published
// properties and stream defaults (the selectors first); again does nothing.
void RegisterQuickBtnClasses();
// The published PopupAlign [Popup_Right] and PopupButton [mbRight] of the buttons that open popups.
std::vector<TPropInfo> PopupButtonProperties();
