#pragma once
// Controls that draw themselves on a canvas: TGraphicControl (windowless, drawn inside its parent's window)
// and TCustomControl (with a window of its own). Both override Paint; while it runs, Canvas is bound to the
// paint context with the origin at the control's top left and the clip inside its bounds.
// TControlCanvas binds a canvas to a control outside painting too (a context of its window).
#include <memory>

#include "Canvases.h"
#include "WinControls.h"

class TControlCanvas : public TCanvas {
 public:
  ~TControlCanvas() override;
  const char16_t* ClassName() const override { return u"TControlCanvas"; }
  TControl* Control() const { return FControl; }
  // Rebinds the canvas to AControl; a context taken for the old control is given back.
  void SetControl(TControl* AControl);
  // Gives back the context the canvas took from a window, if it took one.
  void FreeHandle();

 protected:
  // Takes a context of the control's window, or of its parent's for a windowless control, shifted and clipped
  // to the control.
  void CreateHandle() override;

 private:
  TControl* FControl = nullptr;
  sys::HWND FWindow = nullptr;  // the window whose context the canvas took
};

class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TGraphicControl"; }

 protected:
  // WM_PAINT from the parent carries the context in WParam.
  void Dispatch(TMessage& Message) override;
};

class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TCustomControl"; }
  void PaintWindow(sys::HDC DC) override;
};
