/*
 * Paints a control and then its children, depth first, into one shared bitmap whose origin moves
 * along with each control.
 */
#include "StraightPaint.h"

#include "DIBmp.h"
#include "QuickControls.h"

namespace {

void PaintTree(TControl& Control, TDIB& Bitmap, int X, int Y) {
  // Offsets add up through the recursion, so the same amount is taken back after the children.
  Bitmap.MoveOrigin(X, Y, 1);
  Bitmap.SetClipRect(Rect(0, 0, Control.Width(), Control.Height()), 1);
  QuickCanvasOf(&Control)->DIB = &Bitmap;
  Control.Paint();
  QuickCanvasOf(&Control)->DIB = nullptr;
  if (auto* Parent = dynamic_cast<TWinControl*>(&Control)) {
    for (int I = 0; I < Parent->ControlCount(); ++I) {
      TControl& Child = *Parent->Controls(I);
      PaintTree(Child, Bitmap, Child.Left(), Child.Top());
    }
  }
  Bitmap.MoveOrigin(-X, -Y, 1);
}

}  // namespace

void PaintStraight(TControl& Control, TDIB& Bitmap) { PaintTree(Control, Bitmap, 0, 0); }

void PaintStraightRepeatedly(benchmark::State& State, TControl& Control) {
  // Created once, outside the timed loop; later iterations paint over earlier ones.
  TDIB Bitmap(Control.Width(), Control.Height(), 32, false);
  for (auto _ : State) {
    PaintStraight(Control, Bitmap);
    benchmark::DoNotOptimize(Bitmap.Bits());
  }
}
