// Sections: the value and its glide; the pointer; painting.
#include "NumBar.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "BtnFrames.h"
#include "DIBmp.h"
#include "Painting.h"
#include "QuickDispMetrics.h"
#include "QuickTimers.h"
#include "WinControls.h"

namespace {

constexpr int32_t RepeatDelayMs = 400, RepeatPeriodMs = 50;  // a held arrow
constexpr int32_t KnobMargin = 2;  // the knob stays clear of the track's edges

}  // namespace

TNumBar::~TNumBar() {
  RemoveAnimObject(this);
  StopSharedTimer(TNotifyEvent::Bind<&TNumBar::RepeatTick>(this));
}

// --- the value and its glide -------------------------------------------------------------------------------

void TNumBar::SetRange(int32_t AMin, int32_t AMax) {
  // An inverted range collapses to AMin, since std::clamp in MoveTo needs FMin no greater than
  // FMax.
  FMin = AMin;
  FMax = std::max(AMin, AMax);
  MoveTo(FValue, false);
}

void TNumBar::MoveTo(int32_t V, bool Smooth) {
  FValue = std::clamp(V, FMin, FMax);
  const auto Step = AnimStepOf<&TNumBar::SmoothingStep>(this);
  // A running glide only gets a new goal: FSmoothing is tested first so that the step is not added
  // twice. If the step cannot be added, the value shows at once.
  if (Smooth && SmoothingTime > 0 && FValue != FPosition && (FSmoothing || AddAnimStep(Step))) {
    FSmoothing = true;
    return;
  }
  if (FSmoothing) RemoveAnimStep(Step);
  FSmoothing = false;
  Show(FValue);
}

void TNumBar::Stop() {
  if (!FSmoothing) return;
  FValue = FPosition;
  MoveTo(FValue, false);
}

// Each frame due takes the share of the distance left that makes the glide settle within SmoothingTime.
void TNumBar::SmoothingStep() {
  TSharedAnimTimer* Timer = CurrentSharedAnimTimer();
  // The share of the distance kept per frame, so that 1% is left after SmoothingTime. With 350 ms
  // and a 35 ms tick it is 0.01 to the power 0.1, about 0.63: a glide from 0 to 100 shows 37, then
  // 60.
  const double Keep = std::pow(0.01, std::max(1, AnimTickInterval) / double(SmoothingTime));
  // OnChange runs inside Show and may end the glide, so FSmoothing is tested again before each
  // frame.
  for (int32_t Frames = Timer ? std::max(1, Timer->FramesDue()) : 1; Frames > 0 && FSmoothing; --Frames) {
    const double Next = FValue + (FShown - FValue) * Keep;
    // The distance shrinks by a factor and would not reach zero, so within half a unit the move
    // snaps to the value and leaves the timer.
    if (std::fabs(Next - FValue) < 0.5) return MoveTo(FValue, false);
    Show(Next);
  }
}

void TNumBar::Show(double Position) {
  FShown = Position;
  const int32_t Rounded = static_cast<int32_t>(std::lround(Position));
  // FShown keeps the fraction for the next frame, but repainting and OnChange wait for a new whole
  // number. FPosition is set before the event, so a handler reads the new position.
  if (Rounded == FPosition) return;
  FPosition = Rounded;
  Invalidate();
  if (OnChange) OnChange(this);
}

// --- the pointer -----------------------------------------------------------------------------------------------

TRect TNumBar::Track() const {
  return {Bounds.left + ArrowsWidth, Bounds.top, Bounds.right - ArrowsWidth, Bounds.bottom};
}

int32_t TNumBar::KnobWidth() const {
  const int32_t Length = std::max(0, Track().right - Track().left);
  int32_t Width = Length / 4;
  if (OnSetKnobWidth) OnSetKnobWidth(const_cast<TNumBar*>(this), Length, Width);
  return std::clamp(Width, 0, Length);
}

TRect TNumBar::KnobRect() const {
  const TRect T = Track();
  const int32_t Knob = KnobWidth(), Span = FMax - FMin;
  // The range maps onto the track less the knob: with a track of 200, a knob of 50 and a range of
  // 0 to 100, a shown 50 puts the knob 75 pixels in. An empty range skips the division.
  const int32_t X = T.left + (Span > 0 ? static_cast<int32_t>(std::lround(double(T.right - T.left - Knob) *
                                                                           (FShown - FMin) / Span))
                                       : 0);
  return {X, T.top + KnobMargin, X + Knob, T.bottom - KnobMargin};
}

TNumBarPart TNumBar::PartAt(TPoint Point) const {
  if (!Visible || !sys::PtInRect(&Bounds, Point)) return nbpNone;
  if (Point.x < Bounds.left + ArrowsWidth) return nbpLeftArrow;
  if (Point.x >= Bounds.right - ArrowsWidth) return nbpRightArrow;
  const TRect Knob = KnobRect();
  return Point.x >= Knob.left && Point.x < Knob.right ? nbpKnob : nbpTrack;
}

bool TNumBar::Press(TPoint Point) {
  Release();
  FHeld = PartAt(Point);
  switch (FHeld) {
    case nbpNone: return false;
    case nbpLeftArrow:
    case nbpRightArrow:
      StepBy(FHeld == nbpLeftArrow ? -LineSize : LineSize);
      // One long wait comes before the first repeat; RepeatTick then starts the timer again with
      // the short period.
      StartSharedTimer(RepeatDelayMs, TNotifyEvent::Bind<&TNumBar::RepeatTick>(this));
      break;
    case nbpTrack: StepBy(Point.x < KnobRect().left ? -PageSize : PageSize); break;
    case nbpKnob:
      // Stopping first makes FValue the shown position, so the drag starts from the knob under the
      // pointer and not from the goal of a glide.
      Stop();
      FDragX = Point.x;
      FDragValue = FValue;
      break;
  }
  Invalidate();
  return true;
}

void TNumBar::Drag(TPoint Point) {
  if (FHeld != nbpKnob) return;
  // The inverse of KnobRect: with 150 pixels of travel and a range of 300, 15 pixels move the
  // value by 30. Measuring from the press, not the last move, keeps rounding from adding up; the
  // floor of 1 avoids dividing by zero.
  const int32_t Travel = std::max(1, Track().right - Track().left - KnobWidth());
  MoveTo(FDragValue + static_cast<int32_t>(std::lround(double(Point.x - FDragX) * (FMax - FMin) / Travel)), false);
}

void TNumBar::Release() {
  if (FHeld == nbpNone) return;
  StopSharedTimer(TNotifyEvent::Bind<&TNumBar::RepeatTick>(this));
  FHeld = nbpNone;
  Invalidate();
}

void TNumBar::RepeatTick(TObject*) {
  if (FHeld != nbpLeftArrow && FHeld != nbpRightArrow) return;
  StepBy(FHeld == nbpLeftArrow ? -LineSize : LineSize);
  StartSharedTimer(RepeatPeriodMs, TNotifyEvent::Bind<&TNumBar::RepeatTick>(this));
}

// --- painting --------------------------------------------------------------------------------------------------

void TNumBar::Invalidate() const {
  if (Visible && Owner && Owner->HandleAllocated()) sys::InvalidateRect(Owner->Handle(), &Bounds, false);
}

void TNumBar::Paint(TDIB& Bitmap) const {
  if (!Visible) return;
  Bitmap.FillRect(Bounds, ColorToOpaquePixel(Color), 256);
  const TRect Knob = KnobRect();
  Bitmap.FillRect(Knob, ColorToOpaquePixel(FontColor), FHeld == nbpKnob ? 256 : 208);
  if (ArrowsWidth <= 1) return;
  const float Pi = std::numbers::pi_v<float>;
  PaintArrow(Bitmap, {Bounds.left, Bounds.top, Bounds.left + ArrowsWidth, Bounds.bottom}, Pi, FHeld == nbpLeftArrow);
  PaintArrow(Bitmap, {Bounds.right - ArrowsWidth, Bounds.top, Bounds.right, Bounds.bottom}, 0,
             FHeld == nbpRightArrow);
}

// The arrow buttons are transparent vector buttons: their frame style draws no face, so a held arrow
// shows itself by a light face of the arrow's colour.
void TNumBar::PaintArrow(TDIB& Bitmap, const TRect& Box, float Angle, bool Down) const {
  const uint32_t Ink = ColorToOpaquePixel(FontColor);
  if (Down) Bitmap.FillRect(Box, Ink, 64);
  // The -1 centres the arrow on pixels: a box from 0 to 23 has its middle at 11.
  const float Size = float(Box.bottom - Box.top) * 0.5f;
  DrawArrow(Bitmap, Ink, 0, (Box.left + Box.right - 1) / 2.0f, (Box.top + Box.bottom - 1) / 2.0f, Size, 1.0f, 0.4f,
            Angle);
}
