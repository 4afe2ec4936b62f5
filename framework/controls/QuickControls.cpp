#include "QuickControls.h"

#include <memory>

#include "Painting.h"

namespace {

// The huge rectangle an invalidation starts from, cut to the control's outside rectangle.
constexpr TRect Everything = {-2147483647, -2147483647, 2147483647, 2147483647};

TRect OutsideCut(const TControl& Control) {
  TRect Outside, R;
  Control.GetRect_Outside(Outside);
  sys::IntersectRect(&R, &Everything, &Outside);
  return R;
}

// The style follows qfTransparent: csQuickTransparent instead of csOpaque.
void TakeTransparency(TControl& Control, int32_t Flags) {
  Control.ControlStyle.Exclude(csOpaque);
  Control.ControlStyle.Exclude(csQuickTransparent);
  Control.ControlStyle.Include((Flags & qfTransparent) ? csQuickTransparent : csOpaque);
}

std::unique_ptr<TQuickControlCanvasEx> QuickCanvasFor(TControl* Control, int32_t Flags) {
  auto Canvas = std::make_unique<TQuickControlCanvasEx>();
  Canvas->Bind(Control, Flags);
  return Canvas;
}

TDispMetrics& UnscaledMetrics() {
  static TDispMetrics Metrics;
  return Metrics;
}

// A child that is inserted takes the display metrics of its new parent.
void ControlInserted(TWinControl& Parent, TMessage& Message) {
  auto* Child = reinterpret_cast<TControl*>(Message.WParam);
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

TDispMetrics* TQuickControlCanvasEx::Metrics() const { return FMetrics ? FMetrics : &UnscaledMetrics(); }

TQuickControlCanvasEx* QuickCanvasOf(const TControl* Control) {
  return Control ? dynamic_cast<TQuickControlCanvasEx*>(Control->Canvas()) : nullptr;
}

// --- TQuickGraphicControl -------------------------------------------------------------------------------

TQuickGraphicControl::TQuickGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  ControlStyle.Include(csOpaque);
  SetCanvas(QuickCanvasFor(this, FQuickFlags));
}

void TQuickGraphicControl::SetQuickFlags(int32_t Value) {
  const int32_t Old = FQuickFlags;
  FQuickFlags = Value;
  TakeTransparency(*this, Value);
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
  TMargins& M = Margins();
  ClientArea = Rect(-M.Left(), -M.Top(), Width() + M.Right(), Height() + M.Bottom());
}

// The overhang of a hot client area beyond the bounds scales with the control.
void TQuickGraphicControl::ChangeScale(int M, int D) {
  const int OverRight = ClientArea.right - Width(), OverBottom = ClientArea.bottom - Height();
  const TRect Old = ClientArea;
  TControl::ChangeScale(M, D);
  ClientArea = Rect(static_cast<int>(int64_t{M} * Old.left / D), static_cast<int>(int64_t{M} * Old.top / D),
                    Width() + static_cast<int>(int64_t{M} * OverRight / D),
                    Height() + static_cast<int>(int64_t{M} * OverBottom / D));
}

void TQuickGraphicControl::RequestAlign() {
  TControl::RequestAlign();
  UpdateClientArea();
}

void TQuickGraphicControl::Invalidate() {
  if (FMoving || !Parent()) return;
  TRect R = OutsideCut(*this);
  sys::OffsetRect(&R, Left(), Top());
  InvalidateControlRect(Parent(), this, R);
}

void TQuickGraphicControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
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

void TQuickGraphicControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case sys::WM_PAINT: PaintWindowless(this, Message); return;
    case CM_VISIBLECHANGED:
      InvalidatePaintList(Parent());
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

void TQuickWinControl::Update() {
  TPoint Offset = {0, 0};
  auto* Root = dynamic_cast<TWinControl*>(FindPaintRoot(this, Offset));
  if (Root && Root->HandleAllocated()) sys::UpdateWindow(Root->Handle());
}

void TQuickWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  if (!HandleAllocated()) return TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (Visible()) RedrawControl(this);
  FMoving = true;
  TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  FMoving = false;
  InvalidatePaintList(this);
  TRect Outside;
  GetRect_Outside(Outside);
  const TRect Client = ClientRect();
  if (Visible() && ((FQuickFlags & qfTransparent) || !sys::EqualRect(&Outside, &Client))) RedrawControl(this);
}

void TQuickWinControl::SetZOrder(bool Topmost) {
  TWinControl::SetZOrder(Topmost);
  InvalidatePaintList(this);
  RedrawControl(this);
}

void TQuickWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_VISIBLECHANGED:
      TWinControl::Dispatch(Message);
      InvalidatePaintList(this);
      RedrawControl(this);
      return;
    case CM_CONTROLCHANGE:
    case CM_CONTROLLISTCHANGE:
      TWinControl::Dispatch(Message);
      ControlInserted(*this, Message);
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

void TQuickCustomControl::SetQuickFlags(int32_t Value) {
  TQuickWinControl::SetQuickFlags(Value);
  QuickCanvas()->QuickFlags = Value;
}

void TQuickCustomControl::PaintWindow(sys::HDC DC) {
  if (FQuickFlags & qfNotComposed) return;
  TQuickControlCanvasEx& Canvas = *QuickCanvas();
  Canvas.FreeHandle();
  Canvas.SetHandle(DC);
  Paint();
  Canvas.SetHandle(nullptr);
}

void TQuickCustomControl::WndProc(TMessage& Message) {
  if (Message.Msg == sys::WM_PAINT) return PaintWindowed(this, Message);
  TQuickWinControl::WndProc(Message);
}

// --- functions over any control ---------------------------------------------------------------------------

int32_t QuickFlagsOf(const TControl* Control) {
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
  const int32_t New = On ? Old | qfPaintRoot | qfNoFlicker : Old & ~qfPaintRoot;
  if (New == Old) return;
  InvalidatePaintList(Control);
  SetQuickFlagsOf(Control, New);
  InvalidatePaintList(Control);
}

void ApplyDispMetrics(TControl* Control, TDispMetrics* Metrics) {
  if (TQuickControlCanvasEx* Canvas = QuickCanvasOf(Control)) Canvas->SetMetrics(Metrics);
  if (const auto* Parent = dynamic_cast<const TWinControl*>(Control)) {
    for (int I = 0; I < Parent->ControlCount(); ++I) ApplyDispMetrics(Parent->Controls(I), Metrics);
  }
}

namespace {

void ScaleToMetrics(TControl* Control, TDispMetrics* Metrics) {
  if (!Metrics) return;
  const TQuickControlCanvasEx* Canvas = QuickCanvasOf(Control);
  if (Canvas && Canvas->Metrics() == Metrics) return;
  ApplyDispMetrics(Control, Metrics);
  if (Metrics->PPI == 96) return;
  auto* Windowed = dynamic_cast<TWinControl*>(Control);
  if (Windowed) LockPaintList(Windowed);
  Control->ScaleBy(Metrics->PPI, 96);
  if (Windowed) UnlockPaintList(Windowed);
}

}  // namespace

void ScaleToMainMetrics(TControl* Control) { ScaleToMetrics(Control, MainMetrics); }
void ScaleToPopupMetrics(TControl* Control) { ScaleToMetrics(Control, PopupMetrics); }
