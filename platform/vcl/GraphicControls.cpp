#include "GraphicControls.h"

#include "Painting.h"

namespace {

// Runs Paint with Canvas bound to DC, giving back any context the canvas held before.
template <typename F>
void PaintOn(TControlCanvas& Canvas, sys::HDC DC, F Paint) {
  Canvas.FreeHandle();
  Canvas.Lock();
  Canvas.SetHandle(DC);
  Paint();
  Canvas.SetHandle(nullptr);
  Canvas.Unlock();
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
    sys::SetViewportOrgEx(DC, FControl->Left(), FControl->Top(), nullptr);
    sys::IntersectClipRect(DC, 0, 0, FControl->Width(), FControl->Height());
  }
  SetHandle(DC);
}

// --- TGraphicControl ----------------------------------------------------------------------------------------

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(new TControlCanvas) {
  ControlStyle.Include(csReplicatable);
  FCanvas->SetControl(this);
}

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == sys::WM_PAINT && Message.WParam) {
    PaintOn(*FCanvas, reinterpret_cast<sys::HDC>(Message.WParam), [this] { Paint(); });
    return;
  }
  TControl::Dispatch(Message);
}

// --- TCustomControl -----------------------------------------------------------------------------------------

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner), FCanvas(new TControlCanvas) {
  FCanvas->SetControl(this);
}

void TCustomControl::PaintWindow(sys::HDC DC) {
  PaintOn(*FCanvas, DC, [this] { Paint(); });
}
