/*
 * Connects canvases to controls, for painting and for drawing at other times. During painting the
 * caller's context is lent to the canvas by PaintOn and taken away again; otherwise CreateHandle
 * takes one from a window, and FreeHandle returns it. FWindow tells the two apart: it is set only
 * while the canvas holds a context it took itself.
 */
#include "GraphicControls.h"

#include "Painting.h"

namespace {

// Runs Paint with the control's canvas bound to DC, giving back any context the canvas held before.
void PaintOn(TControl& Control, sys::HDC DC) {
  // The cast holds because both classes that paint through here install a TControlCanvas in their
  // constructors.
  auto& Canvas = static_cast<TControlCanvas&>(*Control.Canvas());
  // Must come before SetHandle: with FWindow still set, a later FreeHandle would release the paint
  // context in place of the one taken.
  Canvas.FreeHandle();
  Canvas.Lock();
  Canvas.SetHandle(DC);
  Control.Paint();
  Canvas.SetHandle(nullptr);
  Canvas.Unlock();
}

std::unique_ptr<TCanvas> CanvasFor(TControl* Control) {
  auto Canvas = std::make_unique<TControlCanvas>();
  Canvas->SetControl(Control);
  return Canvas;
}

}  // namespace

// --- TControlCanvas -----------------------------------------------------------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* AControl) {
  if (FControl == AControl) return;
  FreeHandle();
  FControl = AControl;
}

void TControlCanvas::FreeHandle() {
  if (!FWindow) return;
  // The handle is fetched before it is cleared, since ReleaseDC needs both it and the window it
  // came from.
  const sys::HDC DC = Handle();
  SetHandle(nullptr);
  sys::ReleaseDC(FWindow, DC);
  FWindow = nullptr;
}

void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  auto* Windowed = dynamic_cast<TWinControl*>(FControl);
  TWinControl* Owner = Windowed ? Windowed : FControl->Parent();
  if (!Owner) return;
  FWindow = Owner->Handle();
  const sys::HDC DC = sys::GetDC(FWindow);
  if (!Windowed) {
    // The origin moves first because the clip is given relative to it. A 50 by 30 control at 10,
    // 20 may then draw only on 10 to 60 by 20 to 50 of its parent.
    sys::SetViewportOrgEx(DC, FControl->Left(), FControl->Top(), nullptr);
    sys::IntersectClipRect(DC, 0, 0, FControl->Width(), FControl->Height());
  }
  SetHandle(DC);
}

// --- TGraphicControl ----------------------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  ControlStyle.Include(csReplicatable);
  SetCanvas(CanvasFor(this));
}

void TGraphicControl::Dispatch(TMessage& Message) {
  // A WM_PAINT without a context in WParam is left to the base class.
  if (Message.Msg == sys::WM_PAINT && Message.WParam) {
    PaintOn(*this, reinterpret_cast<sys::HDC>(Message.WParam));
    return;
  }
  TControl::Dispatch(Message);
}

// --- TCustomControl -----------------------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) { SetCanvas(CanvasFor(this)); }

void TCustomControl::PaintWindow(sys::HDC DC) { PaintOn(*this, DC); }
