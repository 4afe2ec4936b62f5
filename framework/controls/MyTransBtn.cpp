/*
 * Implements a windowless push button, its TQuickBtn variant and two check boxes, from pointer
 * input through to pixels. Presses, value changes and popups all go through SetDown, and hovering
 * through SetHot; either may ask LightFX to start the highlight. LightFX sets the target and hands
 * the movement to FXStep, which the shared animation timer calls until the level arrives. Paint
 * then reads the same state: the down and hot flags, the highlight level and the flash level. The
 * check boxes reuse all of this and mainly replace the glyph with a drawn lamp.
 * RegisterQuickBtnClasses must run before forms holding these controls are streamed.
 */
#include "MyTransBtn.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "AggVector.h"
#include "AllTools.h"
#include "CommonQuickControls.h"
#include "DIBmp_AGG.h"
#include "Input.h"
#include "TypeInfo.h"
#include "WinControls.h"

// Sections: 1 helpers; 2 state and the highlight; 3 the pointer; 4 properties; 5 painting; 6 the check
// boxes; 7 registration.

// --- 1 helpers ----------------------------------------------------------------------------------------

namespace {

// A flash counts as over once it has faded below this.
constexpr float FlashEnd = 1.0f / 4096;
// The time in which the press flash falls to a hundredth of its strength; FXStep derives its decay
// from it.
constexpr double FlashMs = 650;
// Caption opacities on the text renderer's scale.
constexpr int CaptionOpacity = 272, FadedCaptionOpacity = 100;

uint32_t RGBOf(TColor Color) { return static_cast<uint32_t>(ColorToRGB(Color)); }

TRect OwnRect(const TControl& Control) { return Rect(0, 0, Control.Width(), Control.Height()); }

TRect Inset(const TRect& R, int By) { return Rect(R.left + By, R.top + By, R.right - By, R.bottom - By); }

// Relies on the order of TBtnFrameStyle: the vector styles are those from FS_VectorTransparent on,
// so a new bitmap style has to be placed before it.
bool IsVectorStyle(TBtnFrameStyle Style) { return Style >= FS_VectorTransparent; }

// A button without a parent falls back to its own colour, so callers need no null check.
TColor ParentBackground(const TControl& Control) {
  return Control.Parent() ? Control.Parent()->Color() : Control.Color();
}

}  // namespace

// --- 2 state and the highlight ------------------------------------------------------------------------

TCustomQuickBtn::TCustomQuickBtn(TComponent* AOwner) : TCustomSelector(AOwner) {
  // MouseDown and MouseUp call Click themselves; with csClickEvents left in, the base control
  // would raise a click of its own as well.
  ControlStyle.Exclude(csClickEvents);
  // Without csDoubleClicks the second press of a quick pair is handled as an ordinary press, so
  // fast clicking toggles the button each time.
  ControlStyle.Exclude(csDoubleClicks);
  SetBounds(Left(), Top(), 32, 32);
  // The selector's value doubles as the button state: 0 is up and 1 is down.
  SetMax(1);
  SetDefaultValue(0);
  FOptions = {tbHasDownGlyph, tbAutoSize};
  SetNoFlicker(true);
}

// Animation steps are bound to this object, so they have to be gone before its memory is;
// otherwise the timer would call FXStep on a destroyed button.
TCustomQuickBtn::~TCustomQuickBtn() { RemoveAnimObject(this); }

// The single way to change FDown. The highlight follows the press for FX_OnPress, or for the other
// modes when high visibility is on for this button; in the remaining cases a repaint is enough.
// Setting the present state again does nothing, so neither flash nor highlight restarts.
void TCustomQuickBtn::SetDown(bool Value) {
  if (Value == FDown) return;
  FDown = Value;
  if (Value && FOptions.Contains(tbDownArrow)) StartPressFlash();
  const bool HighVisible = HighVisibilitySetting && HighVisibility() != HV_Off;
  if (FFXType == FX_None || (FFXWhen != FX_OnPress && !HighVisible)) return Invalidate();
  if (!Value) FFXLevel = FXFull;  // a release always fades from the pressed look
  LightFX(Value);
}

// Level 1 is the start of the flash, where PaintDownArrow's nudge is still zero. With animation at
// level 1 or below no step is added here, and the arrow simply stays in place.
void TCustomQuickBtn::StartPressFlash() {
  FFlashLevel = 1;
  if (AnimationLevel > 1) AddAnimStep(AnimStepOf<&TCustomQuickBtn::FXStep>(this));
}

// The selector is told not to notify, since this method reports the change itself through Click,
// and only when the button really flips. With a maximum of 1, going from 0 to 1 presses the
// button; setting 1 again leaves at the early return.
void TCustomQuickBtn::ChangeValue(int32_t V, bool Notify) {
  TCustomSelector::ChangeValue(V, false);
  const bool NewDown = Value() > 0;
  if (NewDown == FDown) return;
  SetDown(NewDown);
  if (Notify) Click();
}

void TCustomQuickBtn::SetHighVisibility(THighVisibilityMode Mode) {
  TCustomSelector::SetHighVisibility(Mode);
  LightForHighVisibility();
}

// HV_Always means lit without any press or hover, so the highlight has to be started from here;
// nothing else would trigger it.
void TCustomQuickBtn::LightForHighVisibility() {
  Invalidate();
  if (HighVisibilitySetting && HighVisibility() == HV_Always) LightFX(true);
}

// Hot needs an enabled button and a free pointer: either nobody holds the mouse capture or the
// parent's window does, which is the window this windowless button lives in. While another window
// holds the capture, for example during a drag there, moving across the button does not light it.
void TCustomQuickBtn::SetHot(bool Value) {
  const sys::HWND Captured = sys::GetCapture();
  const bool Free = !Captured || (Parent() && Parent()->HandleAllocated() && Captured == Parent()->Handle());
  const bool NewHot = Value && Enabled() && Free;
  if (NewHot == FHot) return;
  FHot = NewHot;
  if (FFXWhen == FX_OnOver) LightFX(NewHot);
  if (FOptions.Contains(tbOnOver)) Invalidate();
}

// Tells LightFX whether animating is worth it. While loading, or without a parent window, the
// answer is no; tbHiddenAnim waives only the visibility test, not the need for a window.
bool TCustomQuickBtn::CanBeSeen() const {
  TWinControl* Host = Parent();
  if (ComponentState().Contains(csReading) || !Host || !Host->HandleAllocated()) return false;
  return FOptions.Contains(tbHiddenAnim) || (Visible() && sys::IsWindowVisible(Host->Handle()));
}

// Blinking depends on the state at the moment of asking, so it stops by itself at the next turning
// point once the button is released or the pointer leaves.
bool TCustomQuickBtn::Blinks() const {
  return (FFXBlink == FX_BlinkOnPress && FDown) || (FFXBlink == FX_BlinkOnOver && FHot);
}

// Sets the highlight's target and lets FXStep move the level there. Flash means go to Lit and then
// back by itself, as used for touch, where no hover follows to end the highlight.
void TCustomQuickBtn::LightFX(bool Lit, bool Flash) {
  // While a flash is on its way up, a request for the opposite state is dropped. Otherwise the
  // SetHot(false) at the end of a touch would cancel the flash before it could be seen.
  if (FFXType == FX_None || (FFlashPending && Lit != FFXLit)) return;
  FFlashPending = Flash;
  FFXLit = Lit;
  // High visibility can turn a request to go dark into staying lit: for HV_Always at all times,
  // for HV_OnDown while the button is down. A flash is exempt, as it has to be able to turn back.
  if (HighVisibilitySetting && !Flash)
    FFXLit = Lit || HighVisibility() == HV_Always || (FDown && HighVisibility() == HV_OnDown);
  const TAnimStep Step = AnimStepOf<&TCustomQuickBtn::FXStep>(this);
  // Without a viewer, animation or a timer the level jumps straight to its end. A flash ends where
  // it would have come to rest, at the opposite of Lit, so LightFX(true, true) leaves the level at
  // 0.
  if (!CanBeSeen() || AnimationLevel <= 0 || !CurrentSharedAnimTimer()) {
    if (FFlashPending) FFXLit = !FFXLit;
    FFlashPending = false;
    FFXLevel = FFXLit ? FXFull : 0;
    RemoveAnimStep(Step);
    return Invalidate();
  }
  AddAnimStep(Step, true);
}

// Rises by FXAttack and falls by FXRelease per millisecond; at either end a blink or a flash turns back.
// The press flash fades by itself on the same step.
void TCustomQuickBtn::FXStep() {
  TSharedAnimTimer* Timer = CurrentSharedAnimTimer();
  // A missing timer or a negative elapsed time counts as no time passed, so the level cannot run
  // backwards.
  const int32_t Ms = Timer ? std::max(Timer->ElapsedMs(), 0) : 0;
  bool Arrived = false;
  if (FFXLit) {
    // Worked out in 64 bits, because a long pause times a high attack could overflow 32 bits
    // before the limit applies. With an attack of 85, a step of 16 ms adds 1360.
    FFXLevel = static_cast<int32_t>(std::min<int64_t>(int64_t(FFXLevel) + int64_t(Ms) * FFXAttack, FXFull));
    if (FFXLevel == FXFull) {
      // At the top, a blink or a pending flash reverses the direction instead of arriving. The
      // pending mark is cleared here, so a flash goes down once and then rests, while a blink is
      // asked again at the bottom.
      Arrived = !(Blinks() || FFlashPending);
      if (!Arrived) FFXLit = false, FFlashPending = false;
    }
  } else {
    FFXLevel = static_cast<int32_t>(std::max<int64_t>(int64_t(FFXLevel) - int64_t(Ms) * FFXRelease, 0));
    if (FFXLevel == 0) {
      Arrived = !Blinks();
      if (!Arrived) FFXLit = true;
    }
  }
  // The decay depends on time and not on the number of steps: two steps of 10 ms multiply to the
  // same factor as one of 20 ms. After 650 ms a flash of 1 is down to 0.01.
  FFlashLevel *= static_cast<float>(std::pow(0.01, Ms / FlashMs));
  // Multiplying alone would approach zero very slowly, while the removal below tests for exactly
  // 0. The cut-off ends a flash after about 1.2 seconds.
  if (FFlashLevel < FlashEnd) FFlashLevel = 0;
  Invalidate();
  // The step serves both the highlight and the flash, so it is removed only when both are
  // finished. With FX_None the highlight has no say and the flash alone decides.
  if ((Arrived || FFXType == FX_None) && FFlashLevel == 0) RemoveAnimStep(AnimStepOf<&TCustomQuickBtn::FXStep>(this));
}

// A disabled button is up; without a highlight change under way it shows so at once.
void TCustomQuickBtn::EnabledChanged() {
  SetHot(false);
  Invalidate();
  if (Enabled()) return;
  // Has to be read before SetDown(false), which may itself start a fade and would make every
  // disabling look like a change under way. It comes after SetHot(false), so a hover highlight
  // that has just begun to fade does count and is left to finish.
  const bool UnderWay = FFXLevel != (FFXLit ? FXFull : 0);
  SetDown(false);
  if (UnderWay) return;
  // Takes back the fade that SetDown may just have started, so the button shows its resting look
  // at the next paint.
  RemoveAnimStep(AnimStepOf<&TCustomQuickBtn::FXStep>(this));
  FFXLit = false;
  FFXLevel = 0;
}

// --- 3 the pointer ------------------------------------------------------------------------------------

void TCustomQuickBtn::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && RejectTouchMouse(this, Shift)) return;
  TCustomSelector::MouseDown(Button, Shift, X, Y);
  // The popup button belongs to the popup menus; the other buttons than the left one do nothing.
  if (Button == FPopupButton || Button != mbLeft) return;
  if (FOptions.Contains(tbFocusParent) && Parent() && Parent()->CanFocus()) Parent()->SetFocus();
  // FPressMemo keeps the state from before the press: 0 for up, 1 for down, and 2 while no press
  // is being followed. It is taken only when it reads 2, so a second press event during the same
  // press does not overwrite it.
  if (FPressMemo == 2) FPressMemo = FDown ? 1 : 0;
  // With tbNoRelease, pressing a button that is already down does nothing, as in a radio group.
  // The memo goes back to 2 so that later moves do not follow this press either.
  if (FOptions.Contains(tbNoRelease) && FPressMemo == 1) {
    FPressMemo = 2;
    SetMouseCapture(false);
    return;
  }
  // The capture is begun before SetHot, which looks at who holds it.
  BeginTrackedCapture(this);
  // The press shows the opposite of the former state: an up button goes down, a down one comes up.
  SetDown(FPressMemo == 0);
  SetHot(true);
  const bool Touch = Shift.Contains(ssTouch);
  if (FOptions.Contains(tbDirectClick)) {
    // The click has been decided already, so the press is no longer followed and moving away
    // cannot undo the new state. Without tbStayDown the memo is kept, and MouseUp lets the button
    // come up again.
    if (FOptions2.Contains(tbStayDown)) FPressMemo = 2;
    else if (Touch && FFXWhen == FX_OnOver) LightFX(true, true);
    Click();
  }
  // The click handler may have changed the hot state, for instance by opening a menu, so it is
  // asserted once more while the finger is still down.
  if (Touch) SetHot(true);
}

void TCustomQuickBtn::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomSelector::MouseMove(Shift, X, Y);
  if (FOptions.Contains(tbNoLostFocus) || FPressMemo == 2) return;
  const TRect Client = ClientRect();
  const bool Inside = sys::PtInRect(&Client, Point(X, Y));
  // Inside the button the pressed look shows, outside the former state returns. For a memo of 0
  // that is down inside and up outside; for a memo of 1 it is up inside and down outside.
  SetDown(Inside != (FPressMemo == 1));
  // Leaving with the button held also clears FHot, and that is what keeps MouseUp from clicking
  // when the release happens outside.
  SetHot(Inside);
}

void TCustomQuickBtn::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool Touch = Shift.Contains(ssTouch);
  if (Button == mbLeft) {
    if (RejectTouchMouse(this, Shift)) return;
    // FHot stands for a release over the button. With tbDirectClick the click was already sent on
    // the press and must not come twice.
    if (FHot && !FOptions.Contains(tbDirectClick)) {
      if (Touch && !FOptions2.Contains(tbStayDown) && FFXWhen == FX_OnOver) LightFX(true, true);
      Click();
    }
  }
  TCustomSelector::MouseUp(Button, Shift, X, Y);
  // The click handler may have disabled the button, hence the test after Click. A left release
  // goes on even with a memo of 2, because a direct click with tbStayDown has set that already and
  // its capture still has to end.
  if (!Enabled() || (Button != mbLeft && FPressMemo == 2)) return;
  FPressMemo = 2;
  if (!FOptions2.Contains(tbStayDown) && !FOptions.Contains(tbOnOver)) SetDown(false);
  // A lifted finger leaves nothing hovering. If a flash was started above, LightFX ignores the
  // request to go dark that this sends, and the flash finishes its own way.
  if (Touch) SetHot(false);
  EndTrackedCapture(this);
}

// The base class handles the message first, so the state read here, such as Enabled, is already
// the new one.
void TCustomQuickBtn::Dispatch(TMessage& Message) {
  TCustomSelector::Dispatch(Message);
  switch (Message.Msg) {
    case CM_MOUSEENTER: SetHot(true); break;
    case CM_MOUSELEAVE: SetHot(false); break;
    case CM_ENABLEDCHANGED: EnabledChanged(); break;
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED: Invalidate(); break;
    default: break;
  }
}

// --- popups ---

// The corners facing a menu towards Direction become square; bulges and outward arrows stay. True when
// one changed.
bool TCustomQuickBtn::FlattenCorners(TPopupAlign Direction) {
  int Facing[2];
  switch (Direction) {
    case Popup_Top: Facing[0] = 0, Facing[1] = 1; break;
    case Popup_Bottom: Facing[0] = 2, Facing[1] = 3; break;
    case Popup_Right: Facing[0] = 2, Facing[1] = 1; break;
    default: return false;
  }
  bool Changed = false;
  for (int I : Facing) {
    if (FCorners[I] == BC_Square || FCorners[I] == BC_Bulge_H || FCorners[I] == BC_Arrow_Out_H) continue;
    FCorners[I] = BC_Square;
    Changed = true;
  }
  return Changed;
}

// Where the menu opens, in client coordinates, and the width inside the frame.
TPoint TCustomQuickBtn::PopupAnchor(TPopupAlign Direction, const TQuickPopupMenu& Menu, int32_t& InnerWidth) {
  const bool Vector = IsVectorStyle(FStyle);
  const int Units = FOptions.Contains(tbBorder) ? BorderWidthUnits(BorderStyle()) : 0;
  const int Border = Vector ? QuickCanvas()->Metrics()->ScaleInt(float(Units)) : Units;
  int InnerLeft = Border, InnerTop = Border, InnerRight = Width() - Border;
  if (Vector) {
    TFrameGeometry G;
    ComputeCorners(FrameRecord(Inset(OwnRect(*this), Border)), G);
    InnerLeft = int(std::ceil(G.Left)), InnerTop = int(std::ceil(G.Top)), InnerRight = int(G.Right);
  }
  InnerWidth = InnerRight - InnerLeft;
  if (Direction == Popup_Right) return Point(Width() - Border, InnerTop);
  int X = InnerLeft;
  if (Menu.Alignment == paRight) X = Width() - 1;
  else if (Menu.Alignment == paCenter) X = Width() / 2;
  return Point(X, Direction == Popup_Top ? Border : Height() - Border);
}

// Runs as the menu's OnOpenWindow while ShowPopup is active. The window gets colours derived from
// the button: a brightened background, and the font colour darkened by 48 with its saturation
// doubled but held to 1. The menu's former handler is called last, so it can still override them.
void TCustomQuickBtn::OwnPopupWindowOpened(TObject* Sender, TObject* Window) {
  auto* Opened = static_cast<TQuickPopupMenuWindow*>(Window);
  double H = 0, L = 0, S = 0;
  ColorToHLS(Brighten(FontInk(), -48), H, L, S);
  const TColor Text = TColor(HLSToColor(H, L, std::min(S * 2, 1.0)));
  Opened->Prop.SetColorsFromBase(TColor(Brighten(RGBOf(Color()), 128)), Text);
  if (!Enabled()) Opened->Prop.DimTexts(160);
  if (FChainedOpenWindow) FChainedOpenWindow(Sender, Window);
}

// Changes the button, the menu and the shared MenuProp for the time of the popup and puts them
// back when PopupAt returns. Whatever is altered before that call needs its counterpart after it.
void TCustomQuickBtn::ShowPopup(TQuickPopupMenu* Menu, TPopupAlign Direction, bool MinWidth) {
  TBtnCornerStyle SavedCorners[4];
  std::copy_n(FCorners, 4, SavedCorners);
  // Done before PopupAnchor, whose inner edges depend on the corner styles now in force.
  const bool Flat = FOptions.Contains(tbFlatCornersOnPopup) && FlattenCorners(Direction);
  if (Flat) Invalidate();
  const bool WasDown = FDown;
  if (!FOptions2.Contains(tbKeepStateOnPopup)) SetDown(true);
  int32_t InnerWidth = 0;
  TPoint P = PopupAnchor(Direction, *Menu, InnerWidth);
  if (!MenuProp) InitMenuProp();
  // MenuProp is shared by all menus, so its minimum width is only borrowed for this one.
  const int32_t SavedMinWidth = MenuProp->MinWidth;
  if (MinWidth) MenuProp->MinWidth = InnerWidth;
  const TFXWhen SavedWhen = FFXWhen;
  // As FX_OnPress, SetHot no longer touches the highlight. The button therefore stays lit while
  // the pointer wanders through the menu.
  if (SavedWhen == FX_OnOver) FFXWhen = FX_OnPress, LightFX(true);
  // The handler receives the point in client coordinates; the conversion to the screen follows.
  if (BeforePopup) BeforePopup(this, P);
  P = ClientToScreen(P);
  const TOnOpenWindow SavedHook = Menu->OnOpenWindow;
  if (FOptions.Contains(tbOwnPopupProp)) {
    FChainedOpenWindow = SavedHook;
    Menu->OnOpenWindow = TOnOpenWindow::Bind<&TCustomQuickBtn::OwnPopupWindowOpened>(this);
  }
  Menu->PopupAlign = Direction;
  Menu->PopupAt(P.x, P.y, nullptr, this);
  // The hook is bound to this button and must not outlive the popup, since the menu may be shared
  // or live longer than the button.
  Menu->OnOpenWindow = SavedHook;
  FChainedOpenWindow = {};
  MenuProp->MinWidth = SavedMinWidth;
  // The hover mode returns and the highlight is told to fade. The posted move, in the parent's
  // client coordinates, then makes the parent determine anew what lies under the pointer, so a
  // button still hovered can light up again.
  if (SavedWhen == FX_OnOver) {
    FFXWhen = SavedWhen;
    LightFX(false);
    sys::POINT Pointer;
    sys::GetCursorPos(&Pointer);
    if (Parent() && Parent()->HandleAllocated()) {
      sys::ScreenToClient(Parent()->Handle(), &Pointer);
      sys::PostMessage(Parent()->Handle(), sys::WM_MOUSEMOVE, 0, sys::MAKELPARAM(Pointer.x, Pointer.y));
    }
  }
  if (Flat) {
    std::copy_n(SavedCorners, 4, FCorners);
    Invalidate();
  }
  // Comes after FFXWhen is restored, so a button lit by hovering is not given a release fade on
  // top. It does nothing when tbKeepStateOnPopup left the state alone.
  SetDown(WasDown);
}

// --- 4 properties -------------------------------------------------------------------------------------

void TCustomQuickBtn::SetOptions(TTransBtnOptions Value) {
  FOptions = Value;
  // tbTransparent takes part in the transparency flag, which SetStyle derives, so the style is
  // applied again after every change of the options.
  SetStyle(FStyle);
  Invalidate();
}

// Derives two canvas flags from the style: transparency, which tbTransparent can also force, and
// qfNoCanvasHandle for the vector styles.
void TCustomQuickBtn::SetStyle(TBtnFrameStyle Value) {
  FStyle = Value;
  const bool Clear = FOptions.Contains(tbTransparent) || Value == FS_Transparent || Value == FS_VectorTransparent;
  int32_t Flags = Clear ? FQuickFlags | qfTransparent : FQuickFlags & ~qfTransparent;
  Flags = IsVectorStyle(Value) ? Flags | qfNoCanvasHandle : Flags & ~qfNoCanvasHandle;
  // The exclusive or isolates a change of transparency. The parent's paint list is dropped just
  // for that, not for every change of style.
  if ((Flags ^ FQuickFlags) & qfTransparent) InvalidatePaintList(Parent());
  SetQuickFlags(Flags);
  Invalidate();
}

void TCustomQuickBtn::SetSpacing(int32_t Value) {
  FSpacing = Value;
  Invalidate();
}

void TCustomQuickBtn::SetTextAlign(TTextAlign Value) {
  FTextAlign = Value;
  Invalidate();
}

// The single styles are the extended set's single border with its modifiers, the double ones its double.
namespace {
struct TBorderView {
  TQuickBorderStyle Style;
  TBorderEx Set;
};
// Read in both directions, so each style and each set may appear only once. A new style needs a
// row here to be readable and settable.
constexpr TBorderView BorderViews[] = {
    {TQuickBorderStyle::bsNone, 0},
    {TQuickBorderStyle::bsRaised, BorderExOf({bsxOldRaised})},
    {TQuickBorderStyle::bsRounded, BorderExOf({bsxOldRounded})},
    {TQuickBorderStyle::bsBlack, BorderExOf({bsxSingle, bsxBlackFill})},
    {TQuickBorderStyle::bsSingle, BorderExOf({bsxSingle})},
    {TQuickBorderStyle::bsFlatSingle, BorderExOf({bsxSingle, bsxOldFlat})},
    {TQuickBorderStyle::bsOpaqueSingle, BorderExOf({bsxSingle, bsxOpaque})},
    {TQuickBorderStyle::bsMiterSingle, BorderExOf({bsxSingle, bsxMiter})},
    {TQuickBorderStyle::bsOpaqueMiterSingle, BorderExOf({bsxSingle, bsxOpaque, bsxMiter})},
    {TQuickBorderStyle::bsColorSingle, BorderExOf({bsxSingle, bsxColor})},
    {TQuickBorderStyle::bsColorMiterSingle, BorderExOf({bsxSingle, bsxColor, bsxMiter})},
    {TQuickBorderStyle::bsRoomSingle, BorderExOf({bsxSingle, bsxRoom})},
    {TQuickBorderStyle::bsDouble, BorderExOf({bsxDouble})},
    {TQuickBorderStyle::bsFlatDouble, BorderExOf({bsxDouble, bsxOldFlat})},
    {TQuickBorderStyle::bsOpaqueDouble, BorderExOf({bsxDouble, bsxOpaque})},
    {TQuickBorderStyle::bsMiterDouble, BorderExOf({bsxDouble, bsxMiter})},
    {TQuickBorderStyle::bsColorDouble, BorderExOf({bsxDouble, bsxColor})},
    {TQuickBorderStyle::bsOutlineDouble, BorderExOf({bsxDoubleOutline})},
    {TQuickBorderStyle::bsOpaqueDoubleAlt, BorderExOf({bsxDoubleAlt, bsxOpaque})}};
}  // namespace

// The whole set has to match. A combination without a row, such as a double border with the
// gradient modifier, reads as bsUnknown.
TQuickBorderStyle TCustomQuickBtn::BorderStyle() const {
  for (const TBorderView& V : BorderViews)
    if (V.Set == FBorderStyleEx) return V.Style;
  return TQuickBorderStyle::bsUnknown;
}

// bsUnknown has no row, so assigning it keeps the present extended set.
void TCustomQuickBtn::SetBorderStyle(TQuickBorderStyle Value) {
  for (const TBorderView& V : BorderViews)
    if (V.Style == Value) SetBorderStyleEx(V.Set);
}

void TCustomQuickBtn::SetBorderStyleEx(TBorderEx Value) {
  FBorderStyleEx = Value;
  Invalidate();
}

void TCustomQuickBtn::SetFXType(TFXType Value) {
  FFXType = Value;
  LightForHighVisibility();
}

// The rates are at least 1 so that the level always advances; at 0 it would never reach its end
// and FXStep would never remove itself.
void TCustomQuickBtn::SetFXAttack(int32_t Value) { FFXAttack = std::clamp(Value, 1, FXFull); }
void TCustomQuickBtn::SetFXRelease(int32_t Value) { FFXRelease = std::clamp(Value, 1, FXFull); }

// Index runs from 0 to 3, clockwise from the top left corner.
void TCustomQuickBtn::SetCorner(int Index, TBtnCornerStyle Value) {
  FCorners[Index] = Value;
  Invalidate();
}

void TCustomQuickBtn::SetAllCorners(TBtnCornerStyle Value) {
  std::fill_n(FCorners, 4, Value);
  Invalidate();
}

void TCustomQuickBtn::SetExtraColor(TColor Value) {
  FExtraColor = Value;
  Invalidate();
}

void TCustomQuickBtn::SetCaption(const std::u16string& Value) {
  if (Value == FCaption) return;
  FCaption = Value;
  // The change goes out as a message, so the selector and derived classes hear of it too; the
  // repaint comes from Dispatch.
  Perform(CM_TEXTCHANGED, 0, 0);
}

TDIB* TCustomQuickBtn::Glyph() {
  // Created on first use and owned by the button. It is emptied at once, so a glyph that was asked
  // for but not filled still measures 0 by 0.
  if (!FGlyph) FGlyph = std::make_unique<TDIB>(1, 1, 32, true), FGlyph->MakeEmpty();
  return FGlyph.get();
}

void TCustomQuickBtn::SetNumGlyphs(int32_t Value) {
  // GlyphSize divides the bitmap's width by this number, so it has to stay at least 1.
  FNumGlyphs = std::max(Value, 1);
  Invalidate();
}

void TCustomQuickBtn::ChangeScale(int M, int D) {
  // The spacing is stored in pixels and scales with the form: going from 96 to 144, a spacing of 2
  // becomes 3.
  FSpacing = MulDiv(FSpacing, M, D);
  TCustomSelector::ChangeScale(M, D);
}

void TCustomQuickBtn::Loaded() {
  TCustomSelector::Loaded();
  // The arrow's turn follows the highlight level, which would stay at rest without a highlight
  // type. Such a button gets a hover highlight after loading, when all streamed properties are
  // known.
  if (FOptions.Contains(tbDownArrow) && FFXType == FX_None) {
    FFXType = FX_Color;
    FFXWhen = FX_OnOver;
    FOptions.Exclude(tbOnOver);
  }
}

// --- 5 painting ---------------------------------------------------------------------------------------

TFrameStyleRec TCustomQuickBtn::FrameRecord(const TRect& R) {
  TFrameStyleRec Rec;
  const uint32_t Face = RGBOf(Color()), Extra = RGBOf(FExtraColor);
  const uint32_t Ink = FontInk();
  const bool Outlined = FStyle >= FS_SoberOutline && FStyle <= FS_SoberOutlineFill;
  Rec.FaceColor = Face;
  Rec.LineColor = Outlined ? Extra : RGBOf(ParentBackground(*this));
  Rec.FaceColor2 = Extra;
  // With FX_Blend the frame moves gradually with the highlight level; with the other types it is
  // either fully up or fully down.
  Rec.DownLevel = FFXType == FX_Blend ? float(FFXLevel) / FXFull : (FDown ? 1.0f : 0.0f);
  Rec.Left = float(R.left), Rec.Top = float(R.top), Rec.Right = float(R.right), Rec.Bottom = float(R.bottom);
  std::copy_n(FCorners, 4, Rec.Corners);
  Rec.FrameStyle = FStyle;
  Rec.BorderEx = FBorderStyleEx;
  Rec.Metrics = FrameMetricsOf(*QuickCanvas()->Metrics());
  const int Weight = static_cast<int>(std::nearbyint(Rec.DownLevel * 256));
  const uint32_t Dim = Brighten(Ink, -144);
  if (FStyle == FS_SoberOutlineSwitch && !FDown) Rec.FaceColor = Ink;
  if (FStyle == FS_Pad || FStyle == FS_TitleBar || FStyle == FS_SoberOutlineColor || FStyle == FS_Pad2Color)
    Rec.FaceColor = BlendColors(Face, Dim, Weight);
  // The second colour takes the complementary weight, so the two faces of the pad change in
  // opposite directions: at a Weight of 64 this one gets 192.
  if (FStyle == FS_Pad2Color) Rec.FaceColor2 = BlendColors(Extra, Dim, 256 - Weight);
  return Rec;
}

// Works from the outside in: border, frame, glyph, arrow, caption, then OnPaint on top. Each of
// the first two steps narrows Content for what follows.
void TCustomQuickBtn::Paint() {
  TDIB* Bitmap = QuickCanvas()->DIB;
  if (!Bitmap) return;
  TRect Content = OwnRect(*this);
  if (FOptions.Contains(tbBorder)) {
    const uint32_t Back = RGBOf(ParentBackground(*this));
    PaintOldBorder(BorderStyle(), *Bitmap, Content, {Back, Brighten(Back, -96)});
    Content = Inset(Content, QuickCanvas()->Metrics()->ScaleInt(float(BorderWidthUnits(BorderStyle()))));
  }
  if (!IsVectorStyle(FStyle)) {
    PaintOldFrame(FStyle, *Bitmap, Content, FDown, RGBOf(Color()), RGBOf(ParentBackground(*this)));
  } else if (FStyle != FS_VectorTransparent) {
    TFrameStyleRec Rec = FrameRecord(Content);
    PaintFrame(Rec, *Bitmap);
    if (!FOptions.Contains(tbNoAutoMargins))
      Content = Rect(int(std::ceil(Rec.Left)), int(std::ceil(Rec.Top)), int(Rec.Right), int(Rec.Bottom));
  }
  // Taken before the arrow claims its room, so the glyph keeps its place while the arrow appears;
  // only the caption has to give way.
  const TRect GlyphArea = GlyphRect(Content);
  DrawGlyph(*Bitmap, GlyphArea);
  // The bitmap style is complete with its glyph: no arrow, no caption and no OnPaint.
  if (FStyle == FS_Bitmap) return;
  if (FOptions.Contains(tbDownArrow) && Enabled()) Content.right -= PaintDownArrow(*Bitmap, Content);
  if (!FCaption.empty() && !FOptions.Contains(tbNoText)) PaintCaption(*Bitmap, Content, GlyphArea);
  if (OnPaint) OnPaint(this);
}

// The glyph bitmap is a row of cells of equal width: 48 pixels with NumGlyphs 3 give cells of 16.
TPoint TCustomQuickBtn::GlyphSize() {
  if (!FGlyph || FGlyph->Empty()) return Point(0, 0);
  return Point(FGlyph->Width() / FNumGlyphs, FGlyph->Height());
}

// TextAlign names the side of the text, so the glyph goes to the opposite one and is centred in
// any direction left open. ttaRight puts it at the left edge plus the spacing, ttaBottom at the
// top; a centred cell of 16 in an area of 32 starts at 8.
TRect TCustomQuickBtn::GlyphRect(const TRect& C) {
  const TPoint Size = GlyphSize();
  int X = C.left + (C.right - C.left - Size.x) / 2, Y = C.top + (C.bottom - C.top - Size.y) / 2;
  if (FTextAlign == ttaRight || FTextAlign == ttaBitmapRight) X = C.left + FSpacing;
  if (FTextAlign == ttaLeft || FTextAlign == ttaBitmapLeft) X = C.right - Size.x - FSpacing;
  if (FTextAlign == ttaBottomRight || FTextAlign == ttaBottom || FTextAlign == ttaBottomLeft) Y = C.top + FSpacing;
  if (FTextAlign == ttaTopLeft || FTextAlign == ttaTop || FTextAlign == ttaTopRight)
    Y = C.bottom - Size.y - FSpacing;
  return Rect(X, Y, X + Size.x, Y + Size.y);
}

// Cells after the normal one: down, disabled and over as the options have them; the over cell stands in
// for a missing down cell.
void TCustomQuickBtn::DrawGlyph(TDIB& Bitmap, const TRect& R) {
  const TPoint Size = GlyphSize();
  if (Size.x <= 0 || Size.y <= 0) return;
  int Next = 1;
  // Cells are numbered in a fixed order, counting only those the options announce. With down and
  // over glyphs but no disabled one, over is cell 2; with all three it is cell 3. A 0 means there
  // is no such cell.
  const int DownCell = FOptions.Contains(tbHasDownGlyph) ? Next++ : 0;
  const int DisabledCell = FOptions.Contains(tbHasDisabledGlyph) ? Next++ : 0;
  const int OverCell = FOptions.Contains(tbHasOnOverGlyph) ? Next : 0;
  const int PressedCell = DownCell ? DownCell : OverCell;
  // An index beyond NumGlyphs draws nothing, so options that promise more cells than the bitmap
  // has cannot read past its end.
  const auto Cell = [&](int Index, int Row, int Rows, int Opacity) {
    if (Index < FNumGlyphs)
      FGlyph->BlendTo(&Bitmap, R.left, R.top + Row, Rect(Index * Size.x, Row, (Index + 1) * Size.x, Row + Rows),
                      Opacity);
  };
  const bool ShowsDisabled = !Enabled() && DisabledCell;
  // The normal cell is laid down in full and the pressed one blended over it by the highlight
  // level. A disabled button with its own cell skips the blending.
  if (FFXType == FX_Blend && !ShowsDisabled) {
    Cell(0, 0, Size.y, 256);
    if (PressedCell) Cell(PressedCell, 0, Size.y, FFXLevel / 48);
  } else if (FFXType == FX_HRasterBlend && !ShowsDisabled) {
    Cell(0, 0, Size.y, 256);
    const double Level = double(FFXLevel) / FXFull;
    for (int L = 0; PressedCell && L < Size.y; ++L) {
      // A band of the pressed cell travels upwards as the level rises. For 20 rows at half level
      // it peaks at row 16 with an opacity of about 128. At full level it peaks at row 4 with 255
      // and has faded out by row 12. The clamp keeps the sine from repeating above and below the
      // band.
      const double T = std::clamp(std::numbers::pi * (L * 5.0 / (4 * Size.y) + 0.25 - 1.5 * (1 - Level)), 0.0,
                                  std::numbers::pi);
      const double Opacity = 255 * 0.5 * Level * (std::pow(3, std::sin(T)) - 1);
      Cell(PressedCell, L, 1, int(std::lround(std::clamp(Opacity, 0.0, 256.0))));
    }
  } else {
    // Disabled wins over down, down over hot; a state without a cell falls through to the next.
    const int Index = ShowsDisabled ? DisabledCell
                      : FDown && PressedCell ? PressedCell
                      : FHot && OverCell     ? OverCell
                                             : 0;
    Cell(Index, 0, Size.y, 256);
  }
}

// The caption by TextAlign beside the glyph; a highlighted caption takes the extra colour or a stronger
// font colour, a disabled one fades (vector styles, glass) or is embossed.
std::u16string TCustomQuickBtn::ShownCaption() const { return SplitAccelerator(FCaption).Text; }

// A quick font colour of -1 means unset; the control's ordinary font then supplies it.
uint32_t TCustomQuickBtn::FontInk() {
  const TColor Own = QuickFont()->Color();
  return RGBOf(Own == -1 ? Font()->Color() : Own);
}

uint32_t TCustomQuickBtn::CaptionInk() {
  const uint32_t Ink = FontInk();
  const bool Lit = (FOptions.Contains(tbHighlight) && (FDown || (FHot && FOptions.Contains(tbOnOver)))) ||
                   (FOptions.Contains(tbDownArrow) && FDown && FStyle != FS_Pad && FStyle != FS_Pad2Color);
  if (!Lit) return Ink;
  const bool Clear = FStyle == FS_Transparent || FStyle == FS_VectorTransparent;
  // A weight of 352 is more than the full 256, so the result goes beyond the font colour, away
  // from the face. A clear style has no face of its own and takes the extra colour where one is
  // set.
  return Clear && FExtraColor != clNone ? RGBOf(FExtraColor) : BlendColors(Ink, RGBOf(Color()), 352);
}

// G is the glyph's rectangle, needed by the alignments that attach the text to the glyph. With a
// spacing of 4 and a 16-pixel glyph from 4 to 20, ttaBitmapRight starts the text at 24.
void TCustomQuickBtn::PaintCaption(TDIB& Bitmap, const TRect& C, const TRect& G) {
  TQuickFont* Font = QuickFont();
  const std::u16string Text = ShownCaption();
  int W = 0, H = 0;
  Font->MeasureTextInt(Text, W, 0, H);
  int X = C.left + (C.right - C.left - W) / 2, Y = C.top + (C.bottom - C.top - H) / 2;
  switch (FTextAlign) {
    case ttaTopLeft: case ttaLeft: case ttaBottomLeft: X = C.left + FSpacing; break;
    case ttaTopRight: case ttaRight: case ttaBottomRight: X = C.right - W - FSpacing; break;
    case ttaBitmapLeft: X = G.left - FSpacing - W; break;
    case ttaBitmapRight: X = G.right + FSpacing; break;
    default: break;
  }
  if (FTextAlign == ttaTopLeft || FTextAlign == ttaTop || FTextAlign == ttaTopRight) Y = C.top + FSpacing;
  if (FTextAlign == ttaBottomLeft || FTextAlign == ttaBottom || FTextAlign == ttaBottomRight)
    Y = C.bottom - H - FSpacing;
  const uint32_t Ink = CaptionInk();
  TFloatBox Box{double(X), double(Y), double(X + W), double(Y + H)};
  if (Enabled() || FOptions.Contains(tbShowDisabled))
    return Bitmap.DrawText(Font, Text, CaptionOpacity, ColorToOpaquePixel(Ink), 0, Box);
  if (IsVectorStyle(FStyle) || FStyle == FS_Glass)
    return Bitmap.DrawText(Font, Text, FadedCaptionOpacity, ColorToOpaquePixel(Ink), 0, Box);
  uint32_t Dark = 0, Light = 0;
  ShadePair(RGBOf(Color()), Dark, Light, 60, 96);
  const TDispMetrics& M = *QuickCanvas()->Metrics();
  const double DX = M.Scale / 3, DY = std::ceil(M.Scale / 2);
  // The light copy is shifted right and down and drawn first, so the dark text covers it and only
  // its lower right edge shows.
  TFloatBox Shadow{Box.X1 + DX, Box.Y1 + DY, Box.X2 + DX, Box.Y2 + DY};
  Bitmap.DrawText(Font, Text, CaptionOpacity, ColorToOpaquePixel(Light), 0, Shadow);
  Bitmap.DrawText(Font, Text, CaptionOpacity, ColorToOpaquePixel(Dark), 0, Box);
}

// Size: the font's line height + 1, at least 9 units, made even. The arrow points right at rest and turns
// down (up for Popup_Top, right for Popup_Right) as the highlight rises; the press flash nudges it
// towards the menu.
int TCustomQuickBtn::PaintDownArrow(TDIB& Bitmap, const TRect& C) {
  const TDispMetrics& M = *QuickCanvas()->Metrics();
  const float F = float(FFXLevel) / FXFull;
  // Adding 1 and clearing the lowest bit rounds up to an even size, so half of it is a whole
  // number. A line height of 13 gives 14, one of 14 gives 16.
  const int Size = (std::max(QuickFont()->LineHeight() + 1, M.ScaleInt(9)) + 1) & ~1;
  const int Room = Size + FSpacing;
  int TextW = 0, TextH = 0;
  if (!FCaption.empty()) QuickFont()->MeasureTextInt(ShownCaption(), TextW, 0, TextH);
  // At rest a caption that needs the space drives the arrow away. As soon as the highlight rises
  // the arrow is drawn whatever the caption's width.
  if (FFXLevel == 0 && TextW + FSpacing + Room > C.right - C.left) return 0;
  const float Pi = std::numbers::pi_v<float>;
  const float Turn = AnimationLevel < 1 || FTextAlign == ttaBitmapTop ? -Pi / 2 : -Pi / 2 * F;
  // For Popup_Right the arrow starts at the angle a downward one ends at, 3/2 Pi, and turns to 2
  // Pi, which points right. For Popup_Top the turn is mirrored, so it ends pointing up.
  const float Angle = FPopupAlign == Popup_Right ? 3 * Pi / 2 - Turn : FPopupAlign == Popup_Top ? 2 * Pi - Turn : Turn;
  // Zero at both ends of the flash and greatest in the middle: 1.65 times the scale at a flash
  // level of 0.5, about 98 ms after the press. The arrow moves out and back without a jump.
  const float Nudge = float(3.3 * M.Scale) * (0.5f - std::abs(FFlashLevel - 0.5f));
  float CX = C.right - FSpacing - Size / 2.0f, CY = (C.top + C.bottom) / 2.0f;
  if (FPopupAlign == Popup_Right) CX += Nudge;
  else CY += FPopupAlign == Popup_Top ? -Nudge : Nudge;
  const bool Bright = Enabled() && !FOptions.Contains(tbShowDisabled);
  // From 112 to 244 on a scale of 255, converted to the 256 scale below. A disabled button stays
  // at 112.
  const float Opacity = Bright ? 112 + 132 * F : 112;
  const float Shown = IsVectorStyle(FStyle) ? Size * (1 - 0.1f * F) : float(Size);
  if (TAggVector* V = Bitmap.Vector())
    V->SetFillColor(ScaleARGB(ColorToOpaquePixel(CaptionInk()), uint32_t(std::lround(Opacity * 256 / 255))));
  DrawArrow(Bitmap, 0, afKeepPaint, CX, CY, Shown, 1.0f, 0.4f, Angle);
  if (FTextAlign != ttaLeft) return Room;
  // A left-aligned caption yields its room gradually, quickly at first: halfway through the
  // highlight 0.875 of the room is taken, so 18 of 20 pixels.
  const float Eased = 1 - (1 - F) * (1 - F) * (1 - F);
  return static_cast<int>(std::lround(Room * Eased));
}

// --- TQuickBtn ---

void TQuickBtn::SetStayDown(bool Value) {
  TTransBtnOptions2 O = Options2();
  if (Value) O.Include(tbStayDown);
  else O.Exclude(tbStayDown);
  SetOptions2(O);
}

void TQuickBtn::SetDown(bool Value) {
  TCustomQuickBtn::SetDown(Value);
  // Keeps the selector's value equal to the state when the change comes from the pointer or from
  // code. FValue is written directly, because ChangeValue would lead back to SetDown.
  FValue = Down() ? 1 : 0;
}

// --- 6 the check boxes --------------------------------------------------------------------------------

TQuickCheckBox::TQuickCheckBox(TComponent* AOwner) : TCustomQuickBtn(AOwner) {
  SetOptions2({tbStayDown});
  SetStyle(FS_Plain);
  SetSpacing(4);
  SetTextAlign(ttaBitmapRight);
  SetPopupAlign(Popup_Normal);
}

void TQuickCheckBox::SetDown(bool Value) {
  TCustomQuickBtn::SetDown(Value);
  FValue = Down() ? 1 : 0;
}

TVectorCheckBox::TVectorCheckBox(TComponent* AOwner) : TQuickCheckBox(AOwner) {
  TTransBtnOptions O = Options();
  O.Include(tbTransparent);
  SetOptions(O);
  SetStyle(FS_VectorTransparent);
  // clNone lets DrawGlyph derive the rim from the lamp's own colour, and keeps CaptionInk from
  // using the extra colour for a highlighted caption.
  SetExtraColor(clNone);
}

void TVectorCheckBox::Changed() { Invalidate(); }

void TVectorCheckBox::SetCheckSize(int32_t Value) {
  // 0, which negative values become, selects the automatic size of MarkSize.
  FCheckSize = std::max(Value, 0);
  Changed();
}
void TVectorCheckBox::SetCheckStyle(TVectorCheckBoxCheckStyle Value) {
  FCheckStyle = Value;
  Changed();
}
void TVectorCheckBox::SetCheckOffColor(TColor Value) {
  FCheckOffColor = Value;
  Changed();
}
void TVectorCheckBox::SetCheckOnColor(TColor Value) {
  FCheckOnColor = Value;
  Changed();
}
void TVectorCheckBox::SetCheckGlossColor(TColor Value) {
  FCheckGlossColor = Value;
  Changed();
}

// An explicit size is used as it is. The automatic one is the font height or a quarter of the
// control's height, whichever is greater, but not more than the control's height: a 13-pixel font
// gives 20 in a height of 80 and 10 in a height of 10.
int32_t TVectorCheckBox::MarkSize() {
  if (FCheckSize > 0) return FCheckSize;
  const int FontHeight = static_cast<int>(std::lround(QuickFont()->Height()));
  return std::min(std::max(FontHeight, Height() / 4), Height());
}

// Replaces the size of a bitmap cell, so the inherited GlyphRect and PaintCaption place the lamp
// and its text with no change of their own.
TPoint TVectorCheckBox::GlyphSize() {
  const int32_t S = MarkSize();
  return Point(S, S);
}

// The lamp changes colour with the highlight level, not directly with the checked state, so it
// fades on and off at the attack and release rates.
uint32_t TVectorCheckBox::LampColor() const {
  return BlendColors(RGBOf(FCheckOnColor), RGBOf(FCheckOffColor), FFXLevel / 48);
}

void TVectorCheckBox::ChangeScale(int M, int D) {
  // A size of 0 stays 0 when scaled, so the automatic size survives.
  FCheckSize = MulDiv(FCheckSize, M, D);
  TQuickCheckBox::ChangeScale(M, D);
}

namespace {

// The colours every check style is drawn in.
struct TLampColors {
  uint32_t Lamp, Gloss, Rim, Ring;  // pixels
  double RimOpacity;
};

// Makes the fill paint a radial shade from Centre (at CX, CY) out to Edge at Radius, without a line.
void RadialPaint(TDIB& Bitmap, TAggVector& V, double CX, double CY, double Radius, uint32_t Centre, uint32_t Edge) {
  V.SetRadialGradient(CX, CY, Radius, 0, 0, 1, 0);
  Bitmap.GradientTwo(Centre, Edge, 1, 0, 0);
  V.NoLine();
}

// A round lamp: a rim, the lamp lit from below by its gloss, a thin inner ring and a highlight on top.
// Style 2 has a flat face with the gloss at its centre; style 3 a ring-shaped rim around a smaller lamp.
void PaintRoundLamp(TDIB& Bitmap, TAggVector* V, const TRect& R, const TLampColors& C, int Variant, int Line) {
  const double CX = (R.left + R.right) / 2.0, CY = (R.top + R.bottom) / 2.0, Radius = (R.right - R.left) / 2.0;
  // Two sevenths of the radius, at least 2 pixels and at most three line widths. With a line of 1,
  // a radius of 8 gives a rim of 2 and a radius of 14 is held to 3.
  const double Rim = std::min(std::max(2.0, std::nearbyint(Radius * 2 / 7)), 3.0 * Line);
  // For variant 3, a radius of 8 and a rim of 2 leave a lamp of radius 5 inside a ring from 6 to
  // 8, so a gap of one pixel separates them. The other variants start the lamp where the rim's
  // width ends.
  const double Lamp = Variant == 3 ? Radius - 1.5 * Rim : Radius - Rim;
  if (Lamp <= 0) return;
  Bitmap.FillDisc(C.Rim, CX, CY, Variant == 3 ? Radius - Rim : 0, Radius, C.RimOpacity);
  if (V) {
    // The gradient's centre lies below the middle. The lamp's top is 1.35 radii away from it, just
    // past the gradient's 1.3, so the plain lamp colour is reached at the upper edge.
    RadialPaint(Bitmap, *V, CX, Variant == 2 ? CY : CY + Lamp * 0.35, Lamp * 1.3, C.Gloss, C.Lamp);
    V->ResetPath();
    V->AddEllipse(CX, CY, Lamp, Lamp, 1);
    V->DrawPath(0);
  } else {
    Bitmap.FillDisc(C.Lamp, CX, CY, 0, Lamp, 1);
  }
  Bitmap.FillDisc(C.Ring, CX, CY, Lamp - Line, Lamp, 0.6);
  if (Variant != 2) Bitmap.FillSoftEllipse(0xFFFFFFFF, CX, CY - Lamp * 0.5, Lamp * 0.55, 0.55, 0.45, 2);
}

// A square or bar lamp: the rim as a rounded frame, the face shaded from its gloss along its long side.
void PaintBoxLamp(TDIB& Bitmap, TAggVector* V, TRect R, const TLampColors& C, int Corner, int Line) {
  const int Rim = std::max(Line, 1);
  Bitmap.FrameRoundRect(R, Corner, Rim, C.Rim, int(C.RimOpacity * 256), true, true, true, true);
  R = Inset(R, Rim);
  // A box too small for a face keeps its rim alone.
  if (R.right <= R.left || R.bottom <= R.top) return;
  const double CX = (R.left + R.right) / 2.0, CY = (R.top + R.bottom) / 2.0;
  if (V) {
    RadialPaint(Bitmap, *V, CX, CY, std::max(R.right - R.left, R.bottom - R.top) * 0.6, C.Gloss, C.Lamp);
    // The inner corner is smaller by the rim's width, which keeps both curves concentric: an outer
    // corner of 4 with a rim of 1 gives 3. A rim wider than the corner leaves it square.
    V->RoundedRect(R.left, R.top, R.right, R.bottom, std::max(Corner - Rim, 0));  // drawn at once
  } else {
    Bitmap.FillRoundRect(R, std::max(Corner - Rim, 0), C.Lamp, 256, true, true, true, true);
  }
  Bitmap.FrameRoundRect(R, std::max(Corner - Rim, 0), Line, C.Ring, 150, true, true, true, true);
}

}  // namespace

// Stands in for the bitmap cells of the base class: works out the colours once from the highlight
// level, then hands them to one of the two lamp painters. Without a vector renderer these fall
// back to flat fills.
void TVectorCheckBox::DrawGlyph(TDIB& Bitmap, const TRect& R) {
  if (R.right - R.left < 2) return;
  const uint32_t Lamp = LampColor();
  const uint32_t Off = RGBOf(FCheckOffColor);
  // The unlit gloss is the off colour brightened by its own luma, so a dark lamp gets a fainter
  // gloss than a light one.
  const uint32_t G0 = Brighten(Off, static_cast<int>(std::nearbyint(Luma16(Off))));
  const uint32_t Gloss = BlendColors(RGBOf(FCheckGlossColor), G0, FFXLevel / 48);
  const uint32_t Rim = ExtraColor() != clNone ? RGBOf(ExtraColor()) : Brighten(Lamp, -176);
  const TLampColors C{ColorToOpaquePixel(Lamp), ColorToOpaquePixel(Gloss), ColorToOpaquePixel(Rim),
                      ColorToOpaquePixel(Brighten(Lamp, -8)), 0.8};
  const int Line = QuickCanvas()->Metrics()->LineWidth;
  const int Size = R.right - R.left;
  TAggVector* V = Bitmap.Vector();
  switch (FCheckStyle) {
    case VCS_RoundLed: return PaintRoundLamp(Bitmap, V, R, C, 1, Line);
    case VCS_RoundLed2: return PaintRoundLamp(Bitmap, V, R, C, 2, Line);
    case VCS_RoundLed3: return PaintRoundLamp(Bitmap, V, R, C, 3, Line);
    // The flat styles pass no vector renderer on purpose: that selects the plain fill without a
    // gradient.
    case VCS_Flat: return PaintBoxLamp(Bitmap, nullptr, R, C, 0, Line);
    case VCS_FlatRound: return PaintBoxLamp(Bitmap, nullptr, R, C, Size / 4, Line);
    case VCS_RectangleLed: {
      // A quarter is cut from top and bottom, so a 16-pixel mark becomes a bar of 16 by 8.
      const int Cut = Size / 4;
      return PaintBoxLamp(Bitmap, V, Rect(R.left, R.top + Cut, R.right, R.bottom - Cut), C, Line * 2, Line);
    }
    case VCS_RectangleLedVert: {
      const int Cut = Size / 4;
      return PaintBoxLamp(Bitmap, V, Rect(R.left + Cut, R.top, R.right - Cut, R.bottom), C, Line * 2, Line);
    }
    case VCS_Harmor: return PaintBoxLamp(Bitmap, V, R, C, Size / 3, Line);
  }
}

// --- 7 registration -----------------------------------------------------------------------------------

namespace {

// The position in the list is the option's bit, so the order has to follow TTransBtnOption
// exactly; tbHasDownGlyph at index 6 is bit value 64. The 32 names fill a 32-bit mask completely,
// so a further option needs a wider type here and in FlagBits and FlagSetOf.
const std::u16string OptionNames[] = {
    u"tbDirectClick",      u"tbNoRelease",        u"tbNoLostFocus",      u"tbShowPressed",
    u"tbShowDisabled",     u"tbOnOver",           u"tbHasDownGlyph",     u"tbHasDisabledGlyph",
    u"tbHasOnOverGlyph",   u"tbAutoOnOverGlyph",  u"tbAutoDisabledGlyph", u"tbAutoSize",
    u"tbBorder",           u"tbFocusParent",      u"tbTransparent",      u"tbOwnPopupProp",
    u"tbFlatCornersOnPopup", u"tbDownArrow",      u"tbCanEdit",          u"tbSplitList",
    u"tbLeftPopupAlign",   u"tbHiddenAnim",       u"tbHighlight",        u"tbGlyphFromValue",
    u"tbNoText",           u"tbTextFillWidth",    u"tbTextCenterUpper",  u"tbTextCenterGlyph",
    u"tbTextMidEllipsis",  u"tbNoAutoMargins",    u"tbTrashGlyph",       u"tbLightenCaption"};
const std::u16string Option2Names[] = {u"tbStayDown", u"tbSorted", u"tbNoTree", u"tbKeepStateOnPopup"};
// The position is again the bit number. These bits are passed on unconverted, since the extended
// border is itself a bit mask.
const std::u16string BorderExNames[] = {
    u"bsxSingle", u"bsxDouble", u"bsxDoubleAlt", u"bsxDoubleOutline", u"bsxRoom", u"bsxOpaque", u"bsxColor",
    u"bsxMiter", u"bsxBlackFill", u"bsxGradient", u"bsxOldRaised", u"bsxOldFlat", u"bsxOldRounded"};

template <size_t N>
std::vector<std::u16string> NamesOf(const std::u16string (&Names)[N]) {
  return {Names, Names + N};
}

// Names stand at the index of their enumerator, as in the other name lists below; a style inserted
// in the enum has to be inserted at the same place here.
std::vector<std::u16string> FrameStyleNames() {
  return {u"FS_Bitmap", u"FS_Transparent", u"FS_Gol3D", u"FS_Gol3D2", u"FS_GolFlat", u"FS_GolFlat2",
          u"FS_GolGradient", u"FS_Raised", u"FS_Engraved", u"FS_Plain", u"FS_FlatBorder", u"FS_Glass",
          u"FS_Glass2", u"FS_GolFlatOld", u"FS_VectorTransparent", u"FS_Sober", u"FS_SoberCombo",
          u"FS_SoberDarkBottom", u"FS_SoberFlat", u"FS_SoberLight", u"FS_SoberLightFill", u"FS_SoberGlass",
          u"FS_SoberPlain", u"FS_Pad", u"FS_TitleBar", u"FS_DigiWheel", u"FS_SoberSunken", u"FS_SoberOutline",
          u"FS_SoberOutlineColor", u"FS_SoberOutlineTransparent", u"FS_SoberOutlineSwitch", u"FS_SoberOutlineFill",
          u"FS_SoberPlainFadeIn", u"FS_Channel", u"FS_PanelTab", u"FS_DistinctArrow", u"FS_ColorBtn",
          u"FS_Pad2Color"};
}

std::vector<std::u16string> CornerNames() {
  return {u"BC_Square", u"BC_Rounded_Light", u"BC_Rounded_Medium", u"BC_Rounded_Full", u"BC_Rounded_Full_MoreRoom",
          u"BC_Rounded_Full_H", u"BC_Rounded_Full_V", u"BC_Rounded_Rel_Light", u"BC_Balloon_Light",
          u"BC_Balloon_Medium", u"BC_Balloon_Full", u"BC_CRT", u"BC_Pad_Soft", u"BC_Pad_Light", u"BC_Pad_Medium",
          u"BC_Pad_Full", u"BC_Pad_Cut", u"BC_Bulge_H", u"BC_Bulge_V", u"BC_Drop_H", u"BC_Drop_V", u"BC_Bean",
          u"BC_Bean_H", u"BC_Bean_V", u"BC_Bean_Alt_H", u"BC_Cushion_Light_H", u"BC_Cushion_Medium_H",
          u"BC_Drop_In_H", u"BC_Arrow_In_H", u"BC_Arrow_In_V", u"BC_Arrow_Out_H", u"BC_Arrow_Out_V", u"BC_Skew_H",
          u"BC_Skew_V", u"BC_AltSkew_H", u"BC_AltSkew_V", u"BC_SharpSkew_H", u"BC_SharpSkew_V"};
}

std::vector<std::u16string> PopupAlignNames() {
  return {u"Popup_Right", u"Popup_Bottom", u"Popup_Normal", u"Popup_Left", u"Popup_Top"};
}

std::vector<std::u16string> MouseButtonNames() { return {u"mbLeft", u"mbRight", u"mbMiddle", u"mbX1", u"mbX2"}; }

std::vector<std::u16string> TextAlignNames() {
  return {u"ttaTopLeft", u"ttaTop",    u"ttaTopRight",   u"ttaRight",      u"ttaBottomRight",
          u"ttaBottom",  u"ttaBottomLeft", u"ttaLeft",   u"ttaCenter",     u"ttaBitmapLeft",
          u"ttaBitmapRight", u"ttaBitmapTop", u"ttaBitmapBottom"};
}

// The name array is passed only for its length, which sets how many options are looked at.
template <typename E, size_t N>
uint32_t FlagBits(TFlagSet<E> Set, const std::u16string (&)[N]) {
  uint32_t Bits = 0;
  for (uint32_t I = 0; I < N; ++I)
    if (Set.Contains(static_cast<E>(I))) Bits |= 1u << I;
  return Bits;
}

// The reverse of FlagBits; bits beyond the last name are ignored.
template <typename E, size_t N>
TFlagSet<E> FlagSetOf(uint32_t Bits, const std::u16string (&)[N]) {
  TFlagSet<E> Set;
  for (uint32_t I = 0; I < N; ++I)
    if (Bits & (1u << I)) Set.Include(static_cast<E>(I));
  return Set;
}

// The event's type is deduced from the member pointer, so one template serves events of different
// signatures, including those inherited from TControl.
template <typename T, auto Field>
TPropInfo EventField(const char16_t* Name) {
  using Event = std::decay_t<decltype(std::declval<T&>().*Field)>;
  return EventProperty<T>(
      Name, [](const T& C) { return C.*Field; }, [](T& C, Event E) { C.*Field = E; });
}

// The corner's index is a template argument, so the two accessors need no captures.
template <int Index>
TPropInfo CornerProperty(const char16_t* Name) {
  using B = TCustomQuickBtn;
  return EnumProperty<B>(
      Name, [](const B& C) { return C.Corner(Index); }, [](B& C, TBtnCornerStyle V) { C.SetCorner(Index, V); },
      CornerNames(), BC_Square);
}

// Property getters receive a const object while QuickFont is not const, hence the cast.
TPersistent* QuickFontOf(const TCustomQuickBtn& B) { return const_cast<TCustomQuickBtn&>(B).QuickFont(); }

// The last argument of a property is its stream default. Descendants that start with other values
// register the same property again.
void RegisterButton() {
  using B = TCustomQuickBtn;
  RegisterClass<B, TCustomSelector>(
      u"TCustomQuickBtn",
      {SetProperty<B>(
           u"Options", [](const B& C) { return FlagBits(C.Options(), OptionNames); },
           [](B& C, uint32_t Bits) { C.SetOptions(FlagSetOf<TTransBtnOption>(Bits, OptionNames)); },
           NamesOf(OptionNames), 1u << tbHasDownGlyph),
       SetProperty<B>(
           u"Options2", [](const B& C) { return FlagBits(C.Options2(), Option2Names); },
           [](B& C, uint32_t Bits) { C.SetOptions2(FlagSetOf<TTransBtnOption2>(Bits, Option2Names)); },
           NamesOf(Option2Names), 1u << tbStayDown),
       EnumProperty(u"Style", &B::Style, &B::SetStyle, FrameStyleNames(), FS_Bitmap),
       IntegerProperty(u"Spacing", &B::Spacing, &B::SetSpacing, 2),
       EnumProperty(u"TextAlign", &B::TextAlign, &B::SetTextAlign, TextAlignNames(), ttaCenter),
       SetProperty<B>(
           u"BorderStyleEx", [](const B& C) { return uint32_t(C.BorderStyleEx()); },
           [](B& C, uint32_t Bits) { C.SetBorderStyleEx(TBorderEx(Bits)); }, NamesOf(BorderExNames),
           1u << bsxDouble),
       EnumProperty(u"FXType", &B::FXType, &B::SetFXType, {u"FX_None", u"FX_Blend", u"FX_Color", u"FX_HRasterBlend"},
                    FX_None),
       EnumProperty(u"FXWhen", &B::FXWhen, &B::SetFXWhen, {u"FX_OnPress", u"FX_OnOver", u"FX_OnDemand"}, FX_OnPress),
       EnumProperty(u"FXBlink", &B::FXBlink, &B::SetFXBlink, {u"FX_NoBlink", u"FX_BlinkOnPress", u"FX_BlinkOnOver"},
                    FX_NoBlink),
       IntegerProperty(u"FXAttack", &B::FXAttack, &B::SetFXAttack, 85),
       IntegerProperty(u"FXRelease", &B::FXRelease, &B::SetFXRelease, 64),
       CornerProperty<0>(u"TopLeftCorner"), CornerProperty<1>(u"TopRightCorner"),
       CornerProperty<2>(u"BottomRightCorner"), CornerProperty<3>(u"BottomLeftCorner"),
       IntegerProperty(u"NumGlyphs", &B::NumGlyphs, &B::SetNumGlyphs, 1),
       ColorProperty(u"ExtraColor", &B::ExtraColor, &B::SetExtraColor, 0),
       StringProperty(u"Caption", &B::Caption, &B::SetCaption),
       ClassProperty<B>(u"QuickFont", QuickFontOf),
       EventField<B, &TControl::OnClick>(u"OnClick"),
       BooleanProperty<B>(u"HotMargins", &B::HotMargins, &B::SetHotMargins, false),
       BooleanProperty<B>(u"ShowDisabled", &B::ShowDisabled, &B::SetShowDisabled, false),
       BooleanProperty<B>(u"Solid", &B::Solid, &B::SetSolid, true)});
}

void RegisterQuickBtn() {
  using Q = TQuickBtn;
  std::vector<TPropInfo> Properties = PopupButtonProperties();
  // The popup properties are published here and not in the base class, so the check boxes do not
  // show them.
  Properties.insert(Properties.begin(), BooleanProperty<Q>(u"Down", &Q::Down, &Q::SetDown, false));
  Properties.push_back(EventField<Q, &Q::OnPaint>(u"OnPaint"));
  RegisterClass<Q, TCustomQuickBtn>(u"TQuickBtn", std::move(Properties));
}

// Style, Spacing and TextAlign are registered again only because their defaults differ from the
// button's; they use the same accessors.
void RegisterCheckBoxes() {
  using K = TQuickCheckBox;
  RegisterClass<K, TCustomQuickBtn>(
      u"TQuickCheckBox",
      {BooleanProperty<K>(u"Checked", &K::Checked, &K::SetChecked, false),
       EnumProperty(u"Style", &K::Style, &K::SetStyle, FrameStyleNames(), FS_Plain),
       IntegerProperty(u"Spacing", &K::Spacing, &K::SetSpacing, 4),
       EnumProperty(u"TextAlign", &K::TextAlign, &K::SetTextAlign, TextAlignNames(), ttaBitmapRight)});
  using V = TVectorCheckBox;
  RegisterClass<V, TQuickCheckBox>(
      u"TVectorCheckBox",
      {EnumProperty(u"Style", &V::Style, &V::SetStyle, FrameStyleNames(), FS_VectorTransparent),
       IntegerProperty(u"CheckSize", &V::CheckSize, &V::SetCheckSize, 0),
       EnumProperty(u"CheckStyle", &V::CheckStyle, &V::SetCheckStyle,
                    {u"VCS_RoundLed", u"VCS_RoundLed2", u"VCS_Flat", u"VCS_FlatRound", u"VCS_RectangleLed",
                     u"VCS_RectangleLedVert", u"VCS_Harmor", u"VCS_RoundLed3"},
                    VCS_RoundLed),
       ColorProperty(u"CheckOffColor", &V::CheckOffColor, &V::SetCheckOffColor, 4933697),
       ColorProperty(u"CheckOnColor", &V::CheckOnColor, &V::SetCheckOnColor, 2642152),
       ColorProperty(u"CheckGlossColor", &V::CheckGlossColor, &V::SetCheckGlossColor, 14745599)});
}

}  // namespace

std::vector<TPropInfo> PopupButtonProperties() {
  using B = TCustomQuickBtn;
  return {EnumProperty(u"PopupAlign", &B::PopupAlign, &B::SetPopupAlign, PopupAlignNames(), Popup_Right),
          EnumProperty(u"PopupButton", &B::PopupButton, &B::SetPopupButton, MouseButtonNames(), mbRight)};
}

// The classes built upon are registered first. The static flag lets the three local registrations
// run once however often this is called, and the comma operator keeps their order, base class
// before descendants.
void RegisterQuickBtnClasses() {
  RegisterSelectorClasses();
  RegisterQuickControlClasses();
  RegisterQuickFontClass();
  static const bool Registered = (RegisterButton(), RegisterQuickBtn(), RegisterCheckBoxes(), true);
  (void)Registered;
}
