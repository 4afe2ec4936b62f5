/*
 * Supplies the behaviour that windowless and windowed quick controls share: flag handling, fonts,
 * the disabled fade, invalidation, mouse records, dropped files and display metrics. A new flag
 * word is stored in the control, turned into control or window styles, and copied into the quick
 * canvas for the painting code. Moves and order changes mark the paint list stale and redraw the
 * affected places; WM_PAINT is handed to PaintWindowless or PaintWindowed. Two file-wide pointers
 * record the tracked capture and the last right press, so the destructors must clear them. Scaling
 * first stores metrics in the canvases of a subtree and then resizes it.
 */
#include "QuickControls.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "DropFiles.h"
#include "Input.h"
#include "Painting.h"
#include "Screen.h"
#include "TouchTools.h"
#include "TypeInfo.h"
#include "VclRegistration.h"

namespace {

// The huge rectangle an invalidation starts from, cut to the control's outside rectangle.
constexpr TRect Everything = {-2147483647, -2147483647, 2147483647, 2147483647};

// The result is in the control's own coordinates; a caller that invalidates through the parent
// must offset it by Left and Top first.
TRect OutsideCut(const TControl& Control) {
  TRect Outside, R;
  Control.GetRect_Outside(Outside);
  sys::IntersectRect(&R, &Everything, &Outside);
  return R;
}

// The style follows qfTransparent: csQuickTransparent instead of csOpaque.
void TakeTransparency(TControl& Control, int32_t Flags) {
  // Both styles go out before one comes in, so exactly one of the two is set afterwards whatever
  // the state was before.
  Control.ControlStyle.Exclude(csOpaque);
  Control.ControlStyle.Exclude(csQuickTransparent);
  Control.ControlStyle.Include((Flags & qfTransparent) ? csQuickTransparent : csOpaque);
}

// The flag word is copied at this moment only; later changes reach the canvas through
// SetQuickFlags.
std::unique_ptr<TQuickControlCanvasEx> QuickCanvasFor(TControl* Control, int32_t Flags) {
  auto Canvas = std::make_unique<TQuickControlCanvasEx>();
  Canvas->Bind(Control, Flags);
  return Canvas;
}

// One instance serves as the fallback for canvases whose metrics pointer is null. Callers get it
// writable, so a change made through one canvas shows in the others that fall back to it.
TDispMetrics& UnscaledMetrics() {
  static TDispMetrics Metrics;
  return Metrics;
}

// Neither pointer owns its control. TrackedCapture is set by BeginTrackedCapture, LastRightPressed
// by a right press in TQuickGraphicControl::WndProc.
TControl* TrackedCapture = nullptr;
TControl* LastRightPressed = nullptr;

// Called from the destructors: a pointer left behind would dangle, and could even match a new
// control created at the same address.
void ForgetMouseRecords(const TControl* Control) {
  if (TrackedCapture == Control) TrackedCapture = nullptr;
  if (LastRightPressed == Control) LastRightPressed = nullptr;
}

// --- the disabled fade: Fade runs from 0 (normal look) to 1 (disabled); its sign is the direction ---

// Being read, without a parent, hidden, or on a parent without a shown window.
bool CanBeSeen(const TControl& Control) {
  // IsWindowVisible also looks at the windows above the parent, so a control on a hidden form
  // counts as unseen although its own Visible is set.
  TWinControl* Parent = Control.Parent();
  return !Control.ComponentState().Contains(csReading) && Parent && Control.Visible() &&
         Parent->HandleAllocated() && sys::IsWindowVisible(Parent->Handle());
}

// A fully disabled control is drawn with alpha 100 of 256.
int32_t FadeAlpha(float Fade) { return 256 - static_cast<int32_t>(std::nearbyint(std::fabs(Fade) * 156)); }

// The timer step of a control's StepDisabledFade.
template <typename T>
TAnimStep FadeStep(T* Control) {
  // The lambda captures nothing, so it converts to a plain function pointer. For the same T and
  // control the pair is the same at each call, which lets a step built anew name the one added
  // earlier.
  return {[](void* Object) { static_cast<T*>(Object)->StepDisabledFade(); }, Control};
}

// Turning round in mid-fade keeps the current look: enabling at Fade 0.7 stores -0.7, which
// FadeAlpha draws alike because it takes the absolute value, and the steps then run from -0.7 up
// to 0.
void ShowDisabledOf(TControl& Control, float& Fade, bool Disabled, TAnimStep Step) {
  if (Disabled == (Fade > 0)) return;
  // With nobody to see the steps, or no timer to run them, the end value is set at once. A step
  // left from an earlier fade is removed so that it cannot go on changing Fade.
  if (!CanBeSeen(Control) || !CurrentSharedAnimTimer()) {
    Fade = Disabled ? 1 : 0;
    SetPaintAlpha(&Control, FadeAlpha(Fade));
    RemoveAnimStep(Step);
    return;
  }
  Fade = Disabled ? std::fabs(Fade) : -std::fabs(Fade);
  AddAnimStep(Step, true);
}

// Towards disabled in 600 ms, towards enabled in 300 ms, to 1 % of the distance; the last step leaves the
// timer.
void StepFadeOf(TControl& Control, float& Fade, TAnimStep Step) {
  // Each tick multiplies the remaining distance by 0.01 to the power of T / duration, so the pace
  // does not depend on the tick length. Towards disabled, 300 ms of ticks leave 0.01^0.5 = 0.1 of
  // the distance: Fade goes from 0 to 0.9.
  const double T = AnimTickInterval;
  double V = Fade;
  bool Done = false;
  if (V >= 0) {
    V = (V - 1) * std::pow(0.01, T / 600) + 1;
    // The curve alone only approaches its target. Once at most 1/156 is left, one step of alpha
    // (101 against the final 100), Fade snaps to the end and the fade is done.
    if (V >= 1 - 1.0 / 156) Done = true, V = 1;
  } else {
    V *= std::pow(0.01, T / 300);
    if (V >= -1.0 / 156) Done = true, V = 0;
  }
  Fade = static_cast<float>(V);
  if (Done) RemoveAnimStep(Step);
  SetPaintAlpha(&Control, FadeAlpha(Fade));
}

// --- cursors ---

TControl* ControlUnderCursor() {
  // Null when the cursor cannot be read or the window there belongs to no control; the window's
  // own control when no child lies at the point.
  sys::POINT At;
  if (!sys::GetCursorPos(&At)) return nullptr;
  TWinControl* Window = TWinControl::FindControl(sys::WindowFromPoint(At));
  if (!Window) return nullptr;
  TControl* Child = Window->ControlAtPos(Window->ScreenToClient(At), false);
  return Child ? Child : Window;
}

// The screen cursor follows a cursor change at once when the control holds the mouse or lies under it.
void CursorChanged(TControl& Control) {
  // Without this test, a cursor change on a control elsewhere would replace the cursor of the one
  // the mouse is really on.
  if (&Control != GetCaptureControl() && &Control != ControlUnderCursor()) return;
  if (Screen) sys::SetCursor(Screen->Cursors(Control.Cursor()));
}

// A child inserted (LParam 1) or about to go: the list goes stale, its place is redrawn, and an inserted
// child takes the display metrics of its new parent.
void ControlChanged(TWinControl& Parent, TMessage& Message) {
  auto* Child = reinterpret_cast<TControl*>(Message.WParam);
  // A parent without a quick canvas has no metrics to hand on, so the child keeps its own. Only
  // the pointer is stored throughout the child's subtree; nothing is resized here, unlike in
  // ScaleToMetrics.
  const TQuickControlCanvasEx* Canvas = QuickCanvasOf(&Parent);
  if (Message.LParam && Canvas) ApplyDispMetrics(Child, Canvas->Metrics());
  InvalidatePaintList(&Parent);
  RedrawControl(Child);
}

}  // namespace

// --- the quick canvas -------------------------------------------------------------------------------------

TQuickControlCanvasEx::~TQuickControlCanvasEx() { delete FPaintList; }

void TQuickControlCanvasEx::Bind(TControl* AControl, int32_t Flags) {
  SetControl(AControl);
  QuickFlags = Flags;
}

TQuickPaintList* TQuickControlCanvasEx::PaintList() {
  if (!FPaintList) FPaintList = new TQuickPaintList;
  return FPaintList;
}

// FMetrics starts as whatever DefaultMetrics holds when the canvas is made; the fallback covers a
// null there or one passed to SetMetrics.
TDispMetrics* TQuickControlCanvasEx::Metrics() const { return FMetrics ? FMetrics : &UnscaledMetrics(); }

TQuickControlCanvasEx* QuickCanvasOf(const TControl* Control) {
  // The cast also gives null for a control whose canvas is of another class or missing, so callers
  // need only one test.
  return Control ? dynamic_cast<TQuickControlCanvasEx*>(Control->Canvas()) : nullptr;
}

// --- the quick font link ----------------------------------------------------------------------------------

TQuickFont* TQuickFontLink::Font() {
  if (!FFont) {
    FFont = std::make_unique<TQuickFont>();
    // Bound at creation, so that edits made directly on the font object reach Changed and through
    // it the control.
    FFont->OnChange = TNotifyEvent::Bind<&TQuickFontLink::Changed>(this);
  }
  return FFont.get();
}

void TQuickFontLink::Changed(TObject*) {
  // Copying the parent's font also fires OnChange. Without FCopying the first copy would turn
  // ParentFont off and cut the control loose from its parent.
  if (FCopying || Owner.ComponentState().Contains(csReading)) return;
  Owner.SetParentFont(false);
  Owner.Perform(CM_FONTCHANGED, 0, 0);
}

void TQuickFontLink::ParentFontChanged() {
  const auto* Parent = dynamic_cast<const TQuickWinControl*>(Owner.Parent());
  if (!Owner.ParentFont() || Owner.ComponentState().Contains(csLoading) || !Parent) return;
  // Asks for the existing font only: following a parent must not create a quick font in it.
  const TQuickFont* Source = Parent->ExistingQuickFont();
  if (!Source) return;
  FCopying = true;
  Font()->Assign(Source);
  FCopying = false;
  // Changed was muted during the copy, so the control is told of its new font here, once.
  Owner.Perform(CM_FONTCHANGED, 0, 0);
}

void TQuickFontLink::Loaded() {
  // With ParentFont the message comes back through Dispatch to ParentFontChanged, which does
  // nothing while csLoading is set; hence the controls call this after the base Loaded.
  if (!FFont) return;
  if (Owner.ParentFont()) Owner.Perform(CM_PARENTFONTCHANGED, 0, 0);
  else FFont->AssignFromFont(Owner.Font());
}

void TQuickFontLink::ChangeScale(int M, int D) {
  // A font that follows the parent gets its size from there and would otherwise be scaled twice.
  // Size 12 at 144 / 96 becomes 18; 800 at 150 / 100 would be 1200 and is held at 1000.
  if (!FFont || Owner.ParentFont()) return;
  const double Size = std::clamp(std::fabs(FFont->Size() * M / D), 1.0, 1000.0);
  if (Size != FFont->Size()) FFont->SetSize(Size);
}

// --- TQuickGraphicControl -------------------------------------------------------------------------------

TQuickGraphicControl::TQuickGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  ControlStyle.Include(csOpaque);
  SetCanvas(QuickCanvasFor(this, FQuickFlags));
}

TQuickGraphicControl::~TQuickGraphicControl() {
  RemoveAnimObject(this);
  ForgetMouseRecords(this);
}

void TQuickGraphicControl::SetShowDisabled(bool Value) {
  ShowDisabledOf(*this, DisabledFade, Value, FadeStep(this));
}

void TQuickGraphicControl::StepDisabledFade() { StepFadeOf(*this, DisabledFade, FadeStep(this)); }

void TQuickGraphicControl::SetQuickFlags(int32_t Value) {
  const int32_t Old = FQuickFlags;
  // The word must be stored before UpdateClientArea runs below, because that reads FQuickFlags.
  FQuickFlags = Value;
  TakeTransparency(*this, Value);
  // The exclusive or leaves the bits that changed, so csNoStdEvents is touched only when qfSolid
  // really flips and stays as it was on other flag changes.
  if ((Value ^ Old) & qfSolid) {
    if (Value & qfSolid) ControlStyle.Exclude(csNoStdEvents);
    else ControlStyle.Include(csNoStdEvents);
  }
  QuickCanvas()->QuickFlags = Value;
  if ((Value ^ Old) & qfHotMargins) UpdateClientArea();
}

void TQuickGraphicControl::UpdateClientArea() {
  if (!(FQuickFlags & qfHotMargins)) {
    ClientArea = Rect(0, 0, Width(), Height());
    return;
  }
  // Left and top grow to negative coordinates: a width of 100 with margins 3 left and 5 right
  // gives a client area from -3 to 105.
  TMargins& M = Margins();
  ClientArea = Rect(-M.Left(), -M.Top(), Width() + M.Right(), Height() + M.Bottom());
}

// The overhang of a hot client area beyond the bounds scales with the control.
void TQuickGraphicControl::ChangeScale(int M, int D) {
  // Measured before the base scales, since its resize goes through SetBounds, which rebuilds
  // ClientArea. Going from width 100 to 150 at 144 / 96, an overhang of 5 becomes 7 (7.5 cut) and
  // the right edge 157; a left edge of -3 becomes -4. The 64-bit products keep large coordinates
  // from overflowing.
  const int OverRight = ClientArea.right - Width(), OverBottom = ClientArea.bottom - Height();
  const TRect Old = ClientArea;
  FQuickFont.ChangeScale(M, D);
  TControl::ChangeScale(M, D);
  ClientArea = Rect(static_cast<int>(int64_t{M} * Old.left / D), static_cast<int>(int64_t{M} * Old.top / D),
                    Width() + static_cast<int>(int64_t{M} * OverRight / D),
                    Height() + static_cast<int>(int64_t{M} * OverBottom / D));
}

void TQuickGraphicControl::Loaded() {
  TControl::Loaded();
  FQuickFont.Loaded();
}

void TQuickGraphicControl::RequestAlign() {
  TControl::RequestAlign();
  UpdateClientArea();
}

void TQuickGraphicControl::Invalidate() {
  // During a move the base class may invalidate too; SetBounds already takes care of both places,
  // so those calls are dropped.
  if (FMoving || !Parent()) return;
  TRect R = OutsideCut(*this);
  sys::OffsetRect(&R, Left(), Top());
  InvalidateControlRect(Parent(), this, R);
}

void TQuickGraphicControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  // The order matters: the old place must be redrawn while the bounds still name it, and
  // ClientArea must be current before the new place is redrawn.
  if (Visible()) RedrawControl(this);
  FMoving = true;
  TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  FMoving = false;
  UpdateClientArea();
  InvalidatePaintList(Parent());
  if (Visible()) RedrawControl(this);
}

// The covering changes with the order: the list goes stale and the whole control is redrawn.
void TQuickGraphicControl::SetZOrder(bool Topmost) {
  TControl::SetZOrder(Topmost);
  InvalidatePaintList(Parent());
  RedrawControl(this);
}

// A right press arms the control's context menu, unless it comes from a touch the control takes itself.
void TQuickGraphicControl::WndProc(TMessage& Message) {
  const bool Touched = ControlStyle.Contains(csTouch) && MessageOriginMarks().Contains(ssTouch);
  // Only the record is made here; the message goes on as usual. The WM_CONTEXTMENU case in
  // Dispatch compares against it later.
  if (Message.Msg == sys::WM_RBUTTONDOWN && !Touched) LastRightPressed = this;
  TControl::WndProc(Message);
}

void TQuickGraphicControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case sys::WM_PAINT: PaintWindowless(this, Message); return;
    case CM_HITTEST: {
      // At design time with qfDesignHitLower and a height of 40, y up to 10 misses the control and
      // y from 11 on hits it. Without qfSolid nothing hits.
      const bool UpperQuarter = (FQuickFlags & qfDesignHitLower) && ComponentState().Contains(csDesigning) &&
                                sys::GET_Y_LPARAM(Message.LParam) <= Height() / 4;
      Message.Result = (FQuickFlags & qfSolid) && !UpperQuarter;
      return;
    }
    case CM_CURSORCHANGED: CursorChanged(*this); return;
    case CM_PARENTFONTCHANGED:
      TControl::Dispatch(Message);
      FQuickFont.ParentFontChanged();
      return;
    case sys::WM_CONTEXTMENU:
      if (LastRightPressed == this) TControl::Dispatch(Message);
      else Message.Result = 1;
      return;
    case CM_VISIBLECHANGED:
      InvalidatePaintList(Parent());
      // Redrawn when hiding as well, so that what lay beneath the control appears.
      RedrawControl(this);
      return;
    default: TControl::Dispatch(Message);
  }
}

// --- TQuickWinControl -----------------------------------------------------------------------------------

TQuickWinControl::TQuickWinControl(TComponent* AOwner) : TWinControl(AOwner) { ControlStyle.Include(csOpaque); }

void TQuickWinControl::SetQuickFlags(int32_t Value) {
  FQuickFlags = Value;
  TakeTransparency(*this, Value);
  ApplyWindowStyle();
}

void TQuickWinControl::ApplyWindowStyle() {
  // Flags set before the window exists are not lost: CreateWindowHandle calls this again once
  // there is a handle.
  if (!HandleAllocated()) return;
  const auto Style = static_cast<sys::DWORD>(sys::GetWindowLongPtr(FHandle, sys::GWL_STYLE));
  const sys::DWORD Wanted = (FQuickFlags & qfPaintRoot) ? Style & ~sys::WS_CLIPCHILDREN : Style | sys::WS_CLIPCHILDREN;
  if (Wanted != Style) sys::SetWindowLongPtr(FHandle, sys::GWL_STYLE, static_cast<sys::LONG_PTR>(Wanted));
}

void TQuickWinControl::CreateWindowHandle(const TCreateParams& Params) {
  TWinControl::CreateWindowHandle(Params);
  ApplyWindowStyle();
}

// A root or a control that is not composed redraws its own window; a composed one is redrawn by its root.
void TQuickWinControl::Invalidate() {
  if (FMoving) return;
  TRect R = OutsideCut(*this);
  if (!IsComposedChild(this) || !Parent()) {
    if (HandleAllocated()) sys::RedrawWindow(FHandle, &R, nullptr, sys::RDW_INVALIDATE);
    return;
  }
  sys::OffsetRect(&R, Left(), Top());
  InvalidateControlRect(Parent(), this, R);
}

void TQuickWinControl::Loaded() {
  TWinControl::Loaded();
  FQuickFont.Loaded();
}

void TQuickWinControl::ChangeScale(int M, int D) {
  FQuickFont.ChangeScale(M, D);
  TWinControl::ChangeScale(M, D);
}

void TQuickWinControl::AlignControls() {
  // The list is marked stale after the unlock, when the children have reached their final places.
  LockPaintList(this);
  TWinControl::AlignControls();
  UnlockPaintList(this);
  InvalidatePaintList(this);
}

void TQuickWinControl::Update() {
  // A composed control is painted by its root, so the root's window is the one to bring up to
  // date. Nothing happens when no windowed root with a handle is found.
  TPoint Offset = {0, 0};
  auto* Root = dynamic_cast<TWinControl*>(FindPaintRoot(this, Offset));
  if (Root && Root->HandleAllocated()) sys::UpdateWindow(Root->Handle());
}

void TQuickWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  // Without a window there is nothing on screen to redraw, so the base class does the whole job.
  if (!HandleAllocated()) return TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (Visible()) RedrawControl(this);
  FMoving = true;
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  FMoving = false;
  InvalidatePaintList(this);
  TRect Outside;
  GetRect_Outside(Outside);
  const TRect Client = ClientRect();
  // The new place needs a redraw here only for a transparent control, whose look depends on what
  // lies beneath, or when the outside rectangle differs from the client rectangle.
  if (Visible() && ((FQuickFlags & qfTransparent) || !sys::EqualRect(&Outside, &Client))) RedrawControl(this);
}

void TQuickWinControl::SetZOrder(bool Topmost) {
  TWinControl::SetZOrder(Topmost);
  InvalidatePaintList(this);
  RedrawControl(this);
}

void TQuickWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case sys::WM_CAPTURECHANGED:
      // The words 0xFFFF read back as signed -1, so the control sees a release outside itself and
      // can end a press that the lost capture would have left hanging.
      if (TrackedCapture != this) Perform(sys::WM_LBUTTONUP, 0, sys::MAKELPARAM(0xFFFF, 0xFFFF));
      break;
    case sys::WM_TOUCH:
      if (!TouchEngine) break;
      TouchEngine->HandleTouchMessage(this, Message);
      // The default handler still has to see WM_TOUCH, as it closes the touch input handle. The
      // return keeps the base class from handling the message a second time.
      DefaultHandler(Message);
      return;
    default: break;
  }
  TWinControl::WndProc(Message);
}

void TQuickWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_CURSORCHANGED: CursorChanged(*this); return;
    case CM_PARENTFONTCHANGED:
      TWinControl::Dispatch(Message);
      FQuickFont.ParentFontChanged();
      return;
    case CM_VISIBLECHANGED:
      TWinControl::Dispatch(Message);
      InvalidatePaintList(this);
      RedrawControl(this);
      return;
    case CM_CONTROLCHANGE:
      TWinControl::Dispatch(Message);
      // Runs after the base class has handled the change, for insertions and removals alike.
      ControlChanged(*this, Message);
      return;
    case CM_CONTROLLISTCHANGE:  // after a removal: the list must not keep the control
      TWinControl::Dispatch(Message);
      InvalidatePaintList(this);
      return;
    case sys::WM_ERASEBKGND:
      if (FQuickFlags & qfEraseBackground) TWinControl::Dispatch(Message);
      else Message.Result = 1;
      return;
    default: TWinControl::Dispatch(Message);
  }
}

// --- TQuickCustomControl --------------------------------------------------------------------------------

TQuickCustomControl::TQuickCustomControl(TComponent* AOwner) : TQuickWinControl(AOwner) {
  SetCanvas(QuickCanvasFor(this, FQuickFlags));
}

TQuickCustomControl::~TQuickCustomControl() {
  RemoveAnimObject(this);
  ForgetMouseRecords(this);
  SetCanvas(nullptr);
}

void TQuickCustomControl::SetShowDisabled(bool Value) {
  ShowDisabledOf(*this, DisabledFade, Value, FadeStep(this));
}

void TQuickCustomControl::StepDisabledFade() { StepFadeOf(*this, DisabledFade, FadeStep(this)); }

void TQuickCustomControl::SetQuickFlags(int32_t Value) {
  TQuickWinControl::SetQuickFlags(Value);
  QuickCanvas()->QuickFlags = Value;
}

void TQuickCustomControl::PaintWindow(sys::HDC DC) {
  if (FQuickFlags & qfNotComposed) return;
  TQuickControlCanvasEx& Canvas = *QuickCanvas();
  // The canvas only borrows DC: a handle it still holds is let go first, and the borrowed one is
  // taken out again after Paint, because it belongs to the caller.
  Canvas.FreeHandle();
  Canvas.SetHandle(DC);
  Paint();
  Canvas.SetHandle(nullptr);
}

void TQuickCustomControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case sys::WM_PAINT: return PaintWindowed(this, Message);
    // HTTRANSPARENT makes the platform offer the mouse to the window beneath, which is how a
    // control without qfSolid lets clicks through.
    case sys::WM_NCHITTEST: Message.Result = (FQuickFlags & qfSolid) ? sys::HTCLIENT : sys::HTTRANSPARENT; return;
    default: TQuickWinControl::WndProc(Message);
  }
}

// --- TExtraQuickCustomControl ---------------------------------------------------------------------------

void TExtraQuickCustomControl::SetOnDropFiles(TOnDropFilesEvent Value) {
  FOnDropFiles = Value;
  // Without a window the handler is only stored; CreateWindowHandle then turns file dropping on,
  // and does so again whenever the window is recreated.
  if (HandleAllocated()) sys::DragAcceptFiles(FHandle, static_cast<bool>(Value));
}

void TExtraQuickCustomControl::CreateWindowHandle(const TCreateParams& Params) {
  TQuickCustomControl::CreateWindowHandle(Params);
  if (FOnDropFiles) sys::DragAcceptFiles(FHandle, true);
}

void TExtraQuickCustomControl::WndProc(TMessage& Message) {
  if (Message.Msg == sys::WM_DROPFILES) return DropFiles(Message);
  TQuickCustomControl::WndProc(Message);
}

// Every name is read whole, however long; the drop is always finished.
void TExtraQuickCustomControl::DropFiles(TMessage& Message) {
  const auto Drop = reinterpret_cast<sys::HDROP>(Message.WParam);
  // The index 0xFFFFFFFF asks for the number of files instead of a name.
  const sys::UINT Count = sys::DragQueryFile(Drop, 0xFFFFFFFF, nullptr, 0);
  if (Count > 0 && FOnDropFiles) {
    TStringList Files;
    for (sys::UINT I = 0; I < Count; ++I) {
      // With no buffer the call returns the length without the terminator, hence the + 1. A name
      // of 300 characters gets a buffer of 301; the second call returns 300 and resize cuts the
      // terminator off.
      std::u16string Name(sys::DragQueryFile(Drop, I, nullptr, 0) + 1, u'\0');
      Name.resize(sys::DragQueryFile(Drop, I, Name.data(), static_cast<sys::UINT>(Name.size())));
      Files.Add(Name);
    }
    TPoint At = {0, 0};
    sys::DragQueryPoint(Drop, &At);
    FOnDropFiles(&Files, At);
  }
  // Frees the memory behind the drop, so it must also run when no handler is set, and only after
  // the last query.
  sys::DragFinish(Drop);
  Message.Result = 0;
}

// --- functions over any control ---------------------------------------------------------------------------

TShiftState InputOriginMarks(sys::LPARAM ExtraInfo) {
  // The mask ignores the low seven bits, and the two signatures differ in bit 7 alone: 0xFF515781
  // gives ssTouch, 0xFF515703 gives ssPen with ssCommand. The cast drops the upper half of a
  // 64-bit value before comparing.
  constexpr uint32_t Top25 = 0xFFFFFF80;
  const auto Info = static_cast<uint32_t>(ExtraInfo);
  if ((Info & Top25) == 0xFF515780) return {ssTouch};
  if ((Info & Top25) != 0xFF515700) return {};
  TShiftState Marks = {ssPen};
  if (Info & 1) Marks.Include(ssCommand);
  return Marks;
}

TShiftState MessageOriginMarks() { return InputOriginMarks(sys::GetMessageExtraInfo()); }

bool RejectTouchMouse(const TControl* Control, TShiftState Shift) {
  // An event that carries ssCommand is let through even when it is marked as touch.
  return Control->ControlStyle.Contains(csTouch) && Shift.Contains(ssTouch) && !Shift.Contains(ssCommand);
}

void BeginTrackedCapture(TControl* Control) {
  // A control that already holds the mouse does not take it again. While the capture moves,
  // TrackedCapture still names the previous holder, so a tracked windowed one gets no release from
  // its WM_CAPTURECHANGED.
  if (GetCaptureControl() != Control) SetCaptureControl(Control);
  TrackedCapture = Control;
}

void EndTrackedCapture(TControl* Control) {
  // A control that is no longer the tracked one must not take the mouse away from whoever holds it
  // now.
  if (TrackedCapture != Control) return;
  TrackedCapture = nullptr;
  SetCaptureControl(nullptr);
}

TControl* TrackedCaptureControl() { return TrackedCapture; }

bool ForwardWheelMessage(TControl* Sender, TMessage& Message) {
  TControl* Target = ControlUnderCursor();
  // Passing the message back to Sender could make its wheel handler call itself without end. A
  // true result says only that the message was passed on; what the target made of it is in
  // Message.Result.
  if (!Target || Target == Sender) return false;
  Message.Result = Target->Perform(Message.Msg, Message.WParam, Message.LParam);
  return true;
}

void SetBoundsUnaligned(TControl* Control, int Left, int Top, int Width, int Height) {
  const TWinControl* Parent = Control->Parent();
  if (!Parent || !Parent->AlignDisabled()) return Control->SetBounds(Left, Top, Width, Height);
  // The flag may already be set by an alignment in progress. It is cleared afterwards only if it
  // was set here, so the outer pass keeps its state.
  const bool WasAligning = Control->ControlState.Contains(csAligning);
  Control->ControlState.Include(csAligning);
  Control->SetBoundsKeepingAnchors(Left, Top, Width, Height);
  if (!WasAligning) Control->ControlState.Exclude(csAligning);
}
TControl* LastRightPressedControl() { return LastRightPressed; }

int32_t QuickFlagsOf(const TControl* Control) {
  // The windowless and windowed classes share no quick base that holds the word, so each family is
  // tried in turn.
  if (const auto* Windowless = dynamic_cast<const TQuickGraphicControl*>(Control)) return Windowless->QuickFlags();
  if (const auto* Windowed = dynamic_cast<const TQuickWinControl*>(Control)) return Windowed->QuickFlags();
  return 0;
}

void SetQuickFlagsOf(TControl* Control, int32_t Flags) {
  if (auto* Windowless = dynamic_cast<TQuickGraphicControl*>(Control)) Windowless->SetQuickFlags(Flags);
  else if (auto* Windowed = dynamic_cast<TQuickWinControl*>(Control)) Windowed->SetQuickFlags(Flags);
}

void SetPaintRoot(TControl* Control, bool On) {
  const int32_t Old = QuickFlagsOf(Control);
  // Switching off keeps qfNoFlicker: 0x0200 becomes 0x0211 when on and 0x0201 when off again.
  const int32_t New = On ? Old | qfPaintRoot | qfNoFlicker : Old & ~qfPaintRoot;
  if (New == Old) return;
  // Marked stale on both sides of the change, because the flag decides which control is the root:
  // the first call reaches the old one, the second the new one.
  InvalidatePaintList(Control);
  SetQuickFlagsOf(Control, New);
  InvalidatePaintList(Control);
}

void ApplyDispMetrics(TControl* Control, TDispMetrics* Metrics) {
  if (TQuickControlCanvasEx* Canvas = QuickCanvasOf(Control)) Canvas->SetMetrics(Metrics);
  // The descent also goes through windowed controls without a quick canvas, so quick controls
  // nested inside them are reached.
  if (const auto* Parent = dynamic_cast<const TWinControl*>(Control)) {
    for (int I = 0; I < Parent->ControlCount(); ++I) ApplyDispMetrics(Parent->Controls(I), Metrics);
  }
}

namespace {

void ScaleToMetrics(TControl* Control, TDispMetrics* Metrics) {
  if (!Metrics) return;
  const TQuickControlCanvasEx* Canvas = QuickCanvasOf(Control);
  // The stored pointer doubles as the record that scaling was done; without this test a second
  // call would enlarge the control again.
  if (Canvas && Canvas->Metrics() == Metrics) return;
  ApplyDispMetrics(Control, Metrics);
  // Sizes are designed for 96 PPI, so here storing the metrics is enough. At 144 the ScaleBy below
  // turns a width of 100 into 150.
  if (Metrics->PPI == 96) return;
  auto* Windowed = dynamic_cast<TWinControl*>(Control);
  if (Windowed) LockPaintList(Windowed);
  Control->ScaleBy(Metrics->PPI, 96);
  if (Windowed) UnlockPaintList(Windowed);
}

}  // namespace

void ScaleToMainMetrics(TControl* Control) { ScaleToMetrics(Control, MainMetrics); }
void ScaleToPopupMetrics(TControl* Control) { ScaleToMetrics(Control, PopupMetrics); }

// --- published properties -----------------------------------------------------------------------------------

namespace {

// The filer reads through const instances; the touch manager itself is changed in place.
TPersistent* TouchOf(const TControl& C) { return &const_cast<TControl&>(C).Touch(); }

// Instantiated for both base classes, since NoScroll is declared separately in each; the events
// are fields of TControl and fit both. The default false matches a flag word without qfNoScroll.
template <typename C>
std::vector<TPropInfo> PublishedOfBoth() {
  return {ClassProperty<TControl>(u"Touch", TouchOf),
          BooleanProperty<C>(
              u"NoScroll", [](const C& P) { return P.NoScroll(); }, [](C& P, bool V) { P.SetNoScroll(V); }, false),
          FieldEvent<C, &TControl::OnContextPopup>(u"OnContextPopup"),
          FieldEvent<C, &TControl::OnGesture>(u"OnGesture"),
          FieldEvent<C, &TControl::OnMouseEnter>(u"OnMouseEnter"),
          FieldEvent<C, &TControl::OnMouseLeave>(u"OnMouseLeave")};
}

// Each class is registered after the quick base it names, and the last two add no properties of
// their own.
void RegisterOnce() {
  RegisterClass<TQuickGraphicControl, TControl>(u"TQuickGraphicControl", PublishedOfBoth<TQuickGraphicControl>());
  std::vector<TPropInfo> Windowed = PublishedOfBoth<TQuickWinControl>();
  Windowed.push_back(FieldEvent<TQuickWinControl, &TWinControl::OnAlignPosition>(u"OnAlignPosition"));
  RegisterClass<TQuickWinControl, TWinControl>(u"TQuickWinControl", Windowed);
  RegisterClass<TQuickCustomControl, TQuickWinControl>(u"TQuickCustomControl");
  RegisterClass<TExtraQuickCustomControl, TQuickCustomControl>(u"TExtraQuickCustomControl");
}

}  // namespace

void RegisterQuickControlClasses() {
  RegisterVclClasses();
  // The initialiser of a local static runs once, so later calls skip RegisterOnce; the comma
  // expression merely gives it a value to store. RegisterVclClasses is still called each time.
  static const bool Registered = (RegisterOnce(), true);
  (void)Registered;
}
