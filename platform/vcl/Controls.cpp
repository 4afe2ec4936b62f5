/*
 * Implements the behaviour a control has without a window of its own: bounds, settings inherited
 * from the parent, mouse events, context menu, repaint requests and scaling. Setters ignore an
 * unchanged value in most cases, store a new one and then announce it through Perform, which runs
 * WndProc and Dispatch before it returns. Layout and painting are not done here; they are
 * requested from the parent, so a control without one just keeps its state. Mouse messages take a
 * separate path through HandleMouse to the click and button virtuals, and the control holding the
 * capture is shared by the whole file through one pointer.
 */
#include "Controls.h"

#include <cstdlib>

#include "Canvases.h"
#include "Input.h"
#include "Menus.h"
#include "SysUtils.h"
#include "WinControls.h"

namespace {

// Null while no control holds the mouse. It does not own the control, so the destructor of
// TControl has to clear it.
TControl* CaptureControl = nullptr;

// The window that receives the mouse for Control: its own, or its parent's for a windowless one.
TWinControl* WindowedOf(TControl* Control) {
  // The result is null for a windowless control that has no parent; SetCaptureControl then takes
  // no capture.
  auto* Windowed = dynamic_cast<TWinControl*>(Control);
  return Windowed ? Windowed : Control->Parent();
}

}  // namespace

TShiftState KeysToShiftState(sys::WPARAM Keys) {
  TShiftState Shift;
  if (Keys & sys::MK_SHIFT) Shift.Include(ssShift);
  if (Keys & sys::MK_CONTROL) Shift.Include(ssCtrl);
  if (Keys & sys::MK_LBUTTON) Shift.Include(ssLeft);
  if (Keys & sys::MK_RBUTTON) Shift.Include(ssRight);
  if (Keys & sys::MK_MBUTTON) Shift.Include(ssMiddle);
  // The key-state word has no bit for Alt, so the keyboard is asked instead; a negative
  // GetKeyState result means the key is down.
  if (sys::GetKeyState(sys::VK_MENU) < 0) Shift.Include(ssAlt);
  return Shift;
}

std::u16string GetLongHint(std::u16string_view Hint) {
  // Only the first bar splits: for "Save|Save the file" Bar is 4 and the result starts at index 5,
  // "Save the file". A hint that ends in its only bar has an empty long part.
  const auto Bar = Hint.find(u'|');
  return std::u16string(Bar == std::u16string_view::npos ? Hint : Hint.substr(Bar + 1));
}

TControl* GetCaptureControl() { return CaptureControl; }

void SetCaptureControl(TControl* Control) {
  if (CaptureControl == Control) return;
  // A capture another window has taken since stays that window's.
  TWinControl* Held = CaptureControl ? WindowedOf(CaptureControl) : nullptr;
  // Cleared before the release, because the system reports the lost capture while ReleaseCapture
  // is still running and code reached that way must not find the old holder.
  CaptureControl = nullptr;
  const sys::HWND Captured = sys::GetCapture();
  if (Captured && (!Held || !Held->HandleAllocated() || Held->Handle() == Captured)) sys::ReleaseCapture();
  TWinControl* Windowed = Control ? WindowedOf(Control) : nullptr;
  if (!Windowed) return;
  // SetCapture also notifies a window that loses the mouse, so the new holder is recorded only
  // after the call has returned.
  sys::SetCapture(Windowed->Handle());
  CaptureControl = Control;
}

// --- TMargins -----------------------------------------------------------------------------------------------

void TMargins::Assign(const TPersistent* Source) {
  // The cast also accepts a TPadding, since that derives from TMargins. Null or an object of
  // another class falls through to the base class.
  if (const auto* Other = dynamic_cast<const TMargins*>(Source)) {
    SetBounds(Other->FLeft, Other->FTop, Other->FRight, Other->FBottom);
    return;
  }
  TPersistent::Assign(Source);
}

void TMargins::SetBounds(int ALeft, int ATop, int ARight, int ABottom) {
  // The four sides are compared and stored together, so a call that changes several of them fires
  // OnChange once, and the handler already reads the new values.
  if (ALeft == FLeft && ATop == FTop && ARight == FRight && ABottom == FBottom) return;
  FLeft = ALeft;
  FTop = ATop;
  FRight = ARight;
  FBottom = ABottom;
  if (OnChange) OnChange(this);
}

void TMargins::ChangeScale(int M, int D) {
  // MulDiv rounds to the nearest integer: a margin of 3 scaled by 144 / 96 is 4.5 and becomes 5.
  // It returns -1 when D is zero or the result overflows, so D must not be zero.
  SetBounds(MulDiv(FLeft, M, D), MulDiv(FTop, M, D), MulDiv(FRight, M, D), MulDiv(FBottom, M, D));
}

// --- TTouchManager -------------------------------------------------------------------------------------------

void TTouchManager::Assign(const TPersistent* Source) {
  if (const auto* Other = dynamic_cast<const TTouchManager*>(Source)) {
    // Both sets are compared before either is copied, so an assignment that changes both still
    // reports a single change.
    if (FGestures == Other->FGestures && FOptions == Other->FOptions) return;
    FGestures = Other->FGestures;
    FOptions = Other->FOptions;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TTouchManager::SetInteractiveGestures(TInteractiveGestures Value) {
  if (FGestures == Value) return;
  FGestures = Value;
  Changed();
}

void TTouchManager::SetInteractiveGestureOptions(TInteractiveGestureOptions Value) {
  if (FOptions == Value) return;
  FOptions = Value;
  Changed();
}

void TTouchManager::Changed() {
  if (OnChange) OnChange(this);
}

// --- TControl: life and bounds ------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
  // HandleMouse and the button methods read these flags on every message, so a derived class can
  // change them after this constructor has run.
  ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // Margins and font are handed out for direct editing; these bindings are how the control learns
  // of such an edit.
  FMargins.OnChange = TNotifyEvent::Bind<&TControl::MarginsChanged>(this);
  FFont.OnChange = TNotifyEvent::Bind<&TControl::FontChanged>(this);
}

TControl::~TControl() {
  // The capture is given up while FParent is still set, because a windowless control finds its
  // capturing window through its parent.
  if (CaptureControl == this) SetCaptureControl(nullptr);
  ForgetControlUnderMouse(this);
  if (FParent) FParent->RemoveControl(this);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool Resized = AWidth != FWidth || AHeight != FHeight;
  // Invalidate works on the current bounds, so it is called once for the area being left and
  // again, after the fields change, for the area now covered.
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (!FKeepAnchors) UpdateAnchorRules();
  Invalidate();
  // A pure move does not raise OnResize. The comparison was made above, before the old size was
  // overwritten.
  if (Resized) Resize();
  RequestAlign();
}

void TControl::SetBoundsKeepingAnchors(int ALeft, int ATop, int AWidth, int AHeight) {
  // A flag is used instead of a parameter so that the virtual SetBounds keeps its signature and an
  // override that calls this class's version still leaves the anchors alone.
  FKeepAnchors = true;
  SetBounds(ALeft, ATop, AWidth, AHeight);
  FKeepAnchors = false;
}

void TControl::UpdateAnchorRules() {
  // Bounds and parent size must be taken at the same moment, as the far distances follow from
  // both: a right edge at 180 in a parent 200 wide lies 20 from the parent's edge.
  FAnchorBounds = BoundsRect();
  FAnchorParentSize = FParent ? Point(FParent->ClientWidth(), FParent->ClientHeight()) : Point(0, 0);
}

TPoint TControl::ClientOrigin() const {
  // Without a parent the position itself counts as screen coordinates. Otherwise the offsets add
  // up along the parent chain: a control at (10, 20) in a parent whose origin is (100, 100) has
  // its origin at (110, 120).
  if (!FParent) return Point(FLeft, FTop);
  const TPoint Origin = FParent->ClientOrigin();
  return Point(Origin.x + FLeft, Origin.y + FTop);
}

TPoint TControl::ClientToScreen(TPoint P) const {
  const TPoint Origin = ClientOrigin();
  return Point(P.x + Origin.x, P.y + Origin.y);
}

TPoint TControl::ScreenToClient(TPoint P) const {
  const TPoint Origin = ClientOrigin();
  return Point(P.x - Origin.x, P.y - Origin.y);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// --- TControl: parent and inherited settings ----------------------------------------------------------------

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation(u"A control cannot have itself as its parent");
  // The old parent lets go first, so the control is never in two child lists. With a null AParent
  // the work ends there, and the control keeps the colour, font and hint setting it had.
  if (FParent) FParent->RemoveControl(this);
  if (!AParent) return;
  AParent->InsertControl(this);
  UpdateAnchorRules();
  // During loading the inherited settings may still be about to be read, so the pull from the
  // parent is left to Loaded.
  if (!ComponentState().Contains(csLoading)) {
    Perform(CM_PARENTCOLORCHANGED, 0, 0);
    Perform(CM_PARENTFONTCHANGED, 0, 0);
    Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  }
  RequestAlign();
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::Loaded() {
  TComponent::Loaded();
  if (!FParent) return;
  Perform(CM_PARENTCOLORCHANGED, 0, 0);
  Perform(CM_PARENTFONTCHANGED, 0, 0);
  Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // Invalidate ignores an invisible control, so the area has to be marked before the flag goes
  // off. When the control is shown, CM_VISIBLECHANGED marks it after the flag is on.
  if (!Value) Invalidate();
  FVisible = Value;
  Perform(CM_VISIBLECHANGED, Value, 0);
  RequestAlign();
}

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // An explicit colour ends the inheritance. The flag is cleared before the message so that its
  // handlers see the final state.
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  // The message is sent when the flag is switched off too; ParentColorChanged then sees the
  // cleared flag and leaves the colour alone.
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::ParentColorChanged() {
  if (!FParentColor || !FParent) return;
  SetColor(FParent->Color());
  // SetColor treats the inherited colour like an explicit one and clears the flag, so it is set
  // again here; otherwise the control would follow its parent only once.
  FParentColor = true;
}

void TControl::FontChanged(TObject*) {
  // Runs for any change the font reports, including one made by ParentFontChanged or ScaleFont;
  // both put the flag back afterwards.
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::ParentFontChanged() {
  if (!FParentFont || !FParent) return;
  FFont.Assign(FParent->Font());
  FParentFont = true;
}

void TControl::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && !ComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

void TControl::ParentShowHintChanged() {
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->ShowHint());
  // SetShowHint has cleared the flag if the value changed, so following the parent is switched on
  // again.
  FParentShowHint = true;
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

// --- TControl: messages ---------------------------------------------------------------------------------------

sys::LRESULT TControl::Perform(sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  // The call is direct and does not pass through the message queue. Result starts at zero, so a
  // message nobody answers returns zero.
  TMessage Message{Msg, WParam, LParam, 0};
  WndProc(Message);
  return Message.Result;
}

void TControl::WndProc(TMessage& Message) {
  if (IsMouseMessage(Message.Msg)) {
    // Mouse messages end here whether or not they raise events; they do not go on to Dispatch or
    // DefaultHandler. csNoStdEvents drops them entirely.
    if (!ControlStyle.Contains(csNoStdEvents)) HandleMouse(Message);
    return;
  }
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
  // This is a control only for the enter and leave messages. For others LParam holds a point or
  // something else, so the pointer is compared but never dereferenced.
  const auto* About = reinterpret_cast<const TControl*>(Message.LParam);
  switch (Message.Msg) {
    // HTCLIENT is nonzero, so by default the control claims any point it is asked about. A control
    // with holes or another shape has to answer this message itself.
    case CM_HITTEST: Message.Result = sys::HTCLIENT; return;
    case CM_MOUSEENTER: if (About == this && OnMouseEnter) OnMouseEnter(this); return;
    case CM_MOUSELEAVE: if (About == this && OnMouseLeave) OnMouseLeave(this); return;
    case CM_PARENTCOLORCHANGED: ParentColorChanged(); return;
    case CM_PARENTSHOWHINTCHANGED: ParentShowHintChanged(); return;
    case CM_PARENTFONTCHANGED: ParentFontChanged(); return;
    // These changes need nothing but a repaint. The cursor and show-hint notifications have no
    // case here and run into DefaultHandler.
    case CM_FONTCHANGED:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED: Invalidate(); return;
    case sys::WM_CONTEXTMENU: ContextMenu(Message); return;
    case CM_MOUSEWHEEL: {
      const TPoint At = Point(sys::GET_X_LPARAM(Message.LParam), sys::GET_Y_LPARAM(Message.LParam));
      // The delta is signed but HIWORD is not: one notch towards the user arrives as 65416, and
      // the cast turns it back into -120.
      const int Delta = static_cast<int16_t>(sys::HIWORD(Message.WParam));
      Message.Result = DoMouseWheel(KeysToShiftState(sys::LOWORD(Message.WParam)), Delta, At);
      return;
    }
    default: DefaultHandler(Message);
  }
}

void TControl::DefaultHandler(TMessage& Message) { Message.Result = 0; }

// --- TControl: mouse ------------------------------------------------------------------------------------------

bool TControl::MouseCapture() const { return CaptureControl == this; }

void TControl::SetMouseCapture(bool Value) {
  // Asking for false does nothing unless this control is the holder, so one control cannot release
  // the capture of another.
  if (MouseCapture() != Value) SetCaptureControl(Value ? this : nullptr);
}

namespace {
// The high word of the message's wParam names the extra button.
TMouseButton ExtraButton(sys::WPARAM WParam) { return sys::HIWORD(WParam) == sys::XBUTTON2 ? mbX2 : mbX1; }
}  // namespace

void TControl::HandleMouse(TMessage& Message) {
  // Without csDoubleClicks the second press of a double click is handled as an ordinary press, so
  // quick clicking gives a click for each press.
  const bool Double = ControlStyle.Contains(csDoubleClicks);
  switch (Message.Msg) {
    case sys::WM_MOUSEMOVE:
      MouseMove(KeysToShiftState(Message.WParam), sys::GET_X_LPARAM(Message.LParam),
                sys::GET_Y_LPARAM(Message.LParam));
      break;
    case sys::WM_LBUTTONDOWN: ButtonDown(mbLeft, Message, false); break;
    case sys::WM_LBUTTONDBLCLK: ButtonDown(mbLeft, Message, Double); break;
    case sys::WM_RBUTTONDOWN: ButtonDown(mbRight, Message, false); break;
    case sys::WM_RBUTTONDBLCLK: ButtonDown(mbRight, Message, Double); break;
    case sys::WM_MBUTTONDOWN: ButtonDown(mbMiddle, Message, false); break;
    case sys::WM_MBUTTONDBLCLK: ButtonDown(mbMiddle, Message, Double); break;
    case sys::WM_LBUTTONUP: ButtonUp(mbLeft, Message); break;
    case sys::WM_RBUTTONUP: ButtonUp(mbRight, Message); break;
    case sys::WM_MBUTTONUP: ButtonUp(mbMiddle, Message); break;
    case sys::WM_XBUTTONDOWN: ButtonDown(ExtraButton(Message.WParam), Message, false); break;
    case sys::WM_XBUTTONDBLCLK: ButtonDown(ExtraButton(Message.WParam), Message, Double); break;
    case sys::WM_XBUTTONUP: ButtonUp(ExtraButton(Message.WParam), Message); break;
    default: break;
  }
}

void TControl::ButtonDown(TMouseButton Button, TMessage& Message, bool Double) {
  if (Button == mbLeft) {
    // With the capture the control also gets the release when the mouse has left it, so the press
    // is always matched in ButtonUp and csClicked does not linger.
    if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (ControlStyle.Contains(csClickEvents)) {
      // A double press does not arm csClicked, so its release raises no further click: the
      // handlers see Click for the first press and DblClick for the second.
      if (Double) DblClick(); else ControlState.Include(csClicked);
    }
  }
  TShiftState Shift = KeysToShiftState(Message.WParam);
  if (Double) Shift.Include(ssDouble);
  MouseDown(Button, Shift, sys::GET_X_LPARAM(Message.LParam), sys::GET_Y_LPARAM(Message.LParam));
}

void TControl::ButtonUp(TMouseButton Button, TMessage& Message) {
  const TPoint At = Point(sys::GET_X_LPARAM(Message.LParam), sys::GET_Y_LPARAM(Message.LParam));
  if (Button == mbLeft) {
    // The capture is released and csClicked cleared before Click runs, so a handler that opens a
    // dialog does not start with the mouse still held or a click still pending.
    if (ControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    const bool Clicked = ControlState.Contains(csClicked);
    ControlState.Exclude(csClicked);
    const TRect Client = ClientRect();
    // A release counts as a click only inside the client area, so dragging off the control cancels
    // it. PtInRect leaves out the right and bottom edges: at a width of 100, x = 99 clicks and x =
    // 100 does not. OnClick comes before OnMouseUp.
    if (Clicked && sys::PtInRect(&Client, At)) Click();
  }
  MouseUp(Button, KeysToShiftState(Message.WParam), At.x, At.y);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  // The handler receives this by reference; with no handler, or one that leaves it alone, the turn
  // is reported as unhandled.
  bool Handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, Handled);
  return Handled;
}

void TControl::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
  if (OnGesture) OnGesture(this, EventInfo, Handled);
}

// --- TControl: context menu ----------------------------------------------------------------------------------

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  // The request made to the old menu is withdrawn, so this control is no longer told when a menu
  // it has stopped using is freed.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  // Without this, ContextMenu would open a menu that no longer exists.
  if (Operation == opRemove && AComponent == FPopupMenu) FPopupMenu = nullptr;
  TComponent::Notification(AComponent, Operation);
}

void TControl::DoContextPopup(TPoint MousePos, bool& Handled) {
  if (OnContextPopup) OnContextPopup(this, MousePos, Handled);
}

// The keyboard's request (-1, -1) opens the menu at the client origin; an unserved request goes on to
// DefaultHandler, which hands a window's one to its parent window.
void TControl::ContextMenu(TMessage& Message) {
  // The macros extract signed values, which is what makes the keyboard's -1 recognisable and keeps
  // points left of or above the primary monitor correct.
  const TPoint Screen = Point(sys::GET_X_LPARAM(Message.LParam), sys::GET_Y_LPARAM(Message.LParam));
  const bool FromKeyboard = Screen.x == -1 && Screen.y == -1;
  bool Handled = false;
  // The keyboard marker is passed on as it is, because converting it to client coordinates would
  // turn it into an ordinary point.
  DoContextPopup(FromKeyboard ? Screen : ScreenToClient(Screen), Handled);
  if (!Handled && FPopupMenu) {
    const TPoint At = FromKeyboard ? ClientToScreen(Point(0, 0)) : Screen;
    // Set before Popup so that code run by the menu can find out which control it was opened for.
    FPopupMenu->PopupComponent = this;
    FPopupMenu->Popup(At.x, At.y);
    Handled = true;
  }
  if (Handled) Message.Result = 1;
  else DefaultHandler(Message);
}

// --- TControl: painting and z-order ---------------------------------------------------------------------------

void TControl::Invalidate() {
  // The bounds are in the parent's client coordinates, so they can be passed to it unchanged.
  if (FParent && FVisible) FParent->InvalidateArea(BoundsRect());
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

void TControl::SetZOrder(bool Topmost) {
  if (FParent) FParent->SetChildZOrder(this, Topmost);
}

void TControl::SetCanvas(std::unique_ptr<TCanvas> Value) { FCanvas = std::move(Value); }

void TControl::GetRect_Opacity(TRect& R) const {
  const bool Opaque = ControlStyle.Contains(csOpaque) && PaintAlpha >= 256;
  R = Opaque ? Rect(0, 0, FWidth, FHeight) : Rect(0, 0, 0, 0);
}

void TControl::GetRect_Outside(TRect& R) const { R = Rect(0, 0, FWidth, FHeight); }

sys::HRGN TControl::GetRgn_BaseClip() const {
  TRect Outside;
  // The virtual call lets an override that paints beyond its bounds widen the clip region as well.
  GetRect_Outside(Outside);
  return sys::CreateRectRgnIndirect(&Outside);
}

// --- TControl: layout and scaling -----------------------------------------------------------------------------

void TControl::RequestAlign() {
  if (FParent) FParent->Realign();
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  // While the control was aligned, the layout may have moved it through SetBoundsKeepingAnchors,
  // leaving the stored distances behind the real position. They are taken afresh so that anchoring
  // starts from where the control is now.
  if (Value == alNone) UpdateAnchorRules();
  RequestAlign();
}

void TControl::SetAnchors(TAnchors Value) {
  FAnchors = Value;
  // The new anchors start from the present position; no alignment is requested, so the control
  // does not move.
  UpdateAnchorRules();
}

void TControl::SetAlignWithMargins(bool Value) {
  if (FAlignWithMargins == Value) return;
  FAlignWithMargins = Value;
  RequestAlign();
}

void TControl::MarginsChanged(TObject*) {
  // Margins have no influence on the layout until AlignWithMargins is on, and SetAlignWithMargins
  // asks for the alignment when it is switched.
  if (FAlignWithMargins) RequestAlign();
}

// A font taken from the parent follows the parent's scaled one instead; a control without a parent
// owns its font whatever ParentFont says, and keeps that setting.
void TControl::ScaleFont(int M, int D) {
  if (FParentFont && FParent) return;
  // SetHeight reports a change to FontChanged, which clears ParentFont, so the setting is saved
  // before and restored after.
  const bool Inherited = FParentFont;
  FFont.SetHeight(MulDiv(FFont.Height(), M, D));
  FParentFont = Inherited;
}

void TControl::ChangeScale(int M, int D) {
  const int L = MulDiv(FLeft, M, D);
  const int T = MulDiv(FTop, M, D);
  FMargins.ChangeScale(M, D);
  ScaleFont(M, D);
  // The edges are scaled and the size is their difference, so neighbours that touch still touch
  // after rounding. At 3 / 2 a control at 1 with width 3 runs from 2 to 6, and a neighbour at 4
  // also moves to 6; scaling the width by itself would give 5 and an overlap of one pixel.
  SetBounds(L, T, MulDiv(FLeft + FWidth, M, D) - L, MulDiv(FTop + FHeight, M, D) - T);
}
