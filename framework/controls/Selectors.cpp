/*
 * Turns mouse drags, held steps, wheel notches, touch and gestures into a bounded or endless
 * integer value. Input ends in ChangeValue, which clamps and reports; ShowValue then lets the
 * shown position jump or glide to the value. Drags count in units finer than one value step and
 * include extra travel for pauses, so BeginValueDrag has to run before DragBy. DragState separates
 * the input paths: 0 idle, 1 relative drag, 2 or 3 repeated steps, -1 touch. Mouse drags share one
 * hidden-cursor capture, which MouseUp ends. A derived class turns ruler marks into pauses, and
 * the last part registers the classes with their properties.
 */
#include "Selectors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Cursors.h"
#include "Display.h"
#include "Input.h"
#include "Menus.h"
#include "QuickTimers.h"
#include "TypeInfo.h"
#include "WinControls.h"
#include "Windows.h"

namespace {

// 1 / (High - Low) while the span is positive, else 0.
double InverseSpan(double Low, double High) { return High > Low ? 1 / (High - Low) : 0; }

// Round to nearest with halves to even, kept far inside the 64-bit range.
int64_t RoundToInt64(double X) { return static_cast<int64_t>(std::nearbyint(std::clamp(X, -0x1p62, 0x1p62))); }

// Steps are computed in 64 bits and saturate here, so a large step near the end of the int32 range
// cannot come back with the other sign.
int32_t ClampToInt32(int64_t V) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(V, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// An empty mask matches nothing. JumpOnPress relies on that when it clears SlowMask to keep the
// following drag at full speed.
bool HoldsAny(TShiftState Shift, TShiftState Mask) {
  for (int Flag = ssShift; Flag <= ssCommand; ++Flag) {
    const auto F = static_cast<TShiftStateFlag>(Flag);
    if (Shift.Contains(F) && Mask.Contains(F)) return true;
  }
  return false;
}

// Rising to within 1/64 of the top (falling to within 1/64 of the bottom) a blink turns back; the level
// ends at 1/2048 of its goal.
constexpr double BlinkTop = 0.984375, BlinkBottom = 0.015625, FXEnd = 1.0 / 2048;
constexpr double RiseMs = 300, FallMs = 900;
// Once a smoothed position is this close it is set exactly.
constexpr double SmoothingEnd = 0.0005;

}  // namespace

// --- TCustomSelector ----------------------------------------------------------------------------------

void TCustomSelector::SetRangeBound(int Index, int32_t V) {
  (Index == 0 ? FMin : FMax) = V;
  FNormFactor = InverseSpan(FMin, FMax);
}

// The lower bound is applied last, so it wins if the bounds are reversed. An unchanged value still
// reaches ShowValue, because the shown position may be out of step after a change of range.
// OnChange runs last, and only for a real change.
void TCustomSelector::ChangeValue(int32_t V, bool Notify) {
  if (V > FMax) V = FMax;
  if (V < FMin) V = FMin;
  if (V == FValue) return ShowValue(false);
  FValue = V;
  ShowValue(true);
  if (Notify && OnChange) OnChange(this);
}

// OnRelease fires even if the value already was the default; without a default nothing happens at
// all.
void TCustomSelector::ResetToDefault() {
  if (!HasDefault()) return;
  ChangeValue(FDefaultValue, true);
  Release();
}

void TCustomSelector::ShowValue(bool Changed) {
  if (Changed) Invalidate();
}

void TCustomSelector::Release() {
  if (OnRelease) OnRelease(this);
}

// --- TCustomWheel: properties -------------------------------------------------------------------------

TCustomWheel::TCustomWheel(TComponent* AOwner) : TCustomSelector(AOwner) {
  SetBounds(Left(), Top(), 29, 29);
  FMax = 65536;
  // FMax was written directly, not through SetRangeBound, so the factors have to be worked out
  // here.
  UpdateNormFactors();
  SetParentColor(true);
  SetNoFlicker(true);
  Touch().SetInteractiveGestures({igZoom, igRotate, igTwoFingerTap});
  Touch().SetInteractiveGestureOptions({igoParentPassthrough});
}

// A mouse drag still running ends through MouseUp, which shows the cursor again and drops the
// capture. The timers and animation steps bound to this object go afterwards, since they would
// call into freed memory.
TCustomWheel::~TCustomWheel() {
  if (DragState > 0) MouseUp(mbLeft, {}, 0, 0);
  StopSharedTimerFor(this);
  RemoveAnimObject(this);
}

void TCustomWheel::SetOptions(TWheelOptions Value) {
  const bool PauseSwitched = Value.Contains(wwPause) != FOptions.Contains(wwPause);
  FOptions = Value;
  // Setting the same default again makes it a pause when wwPause has just been switched on.
  if (PauseSwitched) SetDefaultValue(FDefaultValue);
  // wwEndless changes the length of the range that positions are measured against.
  UpdateNormFactors();
  Invalidate();
}

// The lower limit of 1 matters: DragBy divides by this number.
void TCustomWheel::SetSlowMotionDiv(int32_t Value) { FSlowMotionDiv = std::clamp(Value, 1, 256); }

void TCustomWheel::SetLinkedWheel(TCustomWheel* Value) {
  // The free notification moves from the old wheel to the new one, so that Notification can clear
  // the pointer when the linked wheel is destroyed first.
  if (FLinkedWheel) FLinkedWheel->RemoveFreeNotification(this);
  FLinkedWheel = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomWheel::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent == FLinkedWheel) FLinkedWheel = nullptr;
  TCustomSelector::Notification(AComponent, Operation);
}

void TCustomWheel::SetMouseButton(TMouseButton Value) {
  FMouseButton = Value;
  // Ctrl or the opposite mouse button slows a drag. MouseUp calls this setter again with the
  // unchanged button to restore a mask that JumpOnPress emptied.
  SlowMask = Value == mbLeft ? TShiftState{ssCtrl, ssRight} : TShiftState{ssCtrl, ssLeft};
}

void TCustomWheel::SetHotSideX(int32_t Value) {
  FHotSideX = Value;
  UpdateClientArea();
}

void TCustomWheel::SetHotSideY(int32_t Value) {
  FHotSideY = Value;
  UpdateClientArea();
}

void TCustomWheel::UpdateClientArea() {
  // The base goes first, because the hot side margins are added to the area it leaves.
  TCustomSelector::UpdateClientArea();
  ClientArea.left -= FHotSideX;
  ClientArea.right += FHotSideX;
  ClientArea.top -= FHotSideY;
  ClientArea.bottom += FHotSideY;
}

void TCustomWheel::ChangeScale(int M, int D) {
  // MulDiv rounds to the nearest pixel: a margin of 5 scaled by 144/96 becomes 8.
  FHotSideX = MulDiv(FHotSideX, M, D);
  FHotSideY = MulDiv(FHotSideY, M, D);
  TCustomSelector::ChangeScale(M, D);
  UpdateClientArea();
}

void TCustomWheel::Loaded() {
  TCustomSelector::Loaded();
  // Ranges of 34 or more values get smoothing: 0..33 does, 0..32 keeps its options. The 64-bit
  // difference cannot overflow for extreme bounds.
  if (int64_t{FMax} - FMin >= 33 && !FOptions.Contains(wwSmoothing)) {
    TWheelOptions Smoothed = FOptions;
    Smoothed.Include(wwSmoothing);
    SetOptions(Smoothed);
  }
  // The streamed value is where the control starts: shown at once, not smoothed into.
  StopSmoothing();
  // Needed besides StopSmoothing, which does nothing when no smoothing runs.
  SetShownPosition(NormalizedValue());
}

// --- TCustomWheel: the value and its shown position ----------------------------------------------------

void TCustomWheel::SetDefaultValue(int32_t V) {
  TCustomSelector::SetDefaultValue(V);
  // The default replaces the whole pause list; it is not added to it.
  if (FOptions.Contains(wwPause) && HasDefault()) SetPauses({V});
}

void TCustomWheel::SetRangeBound(int Index, int32_t V) {
  TCustomSelector::SetRangeBound(Index, V);
  UpdateNormFactors();
}

// The wheel factor of an endless range counts one step more, so that the last value does not share
// the first one's place on the circle. With 0..359, value 359 lies at 359/360 instead of 1. Adding
// 1 as a double avoids overflow at the largest FMax.
void TCustomWheel::UpdateNormFactors() {
  FNormFactor = InverseSpan(FMin, FMax);
  const double End = FOptions.Contains(wwEndless) ? static_cast<double>(FMax) + 1 : FMax;
  FWheelNormFactor = InverseSpan(FMin, End);
}

// An endless range wraps V; the second modulo handles negative remainders. With 0..9, 12 becomes 2
// and -3 becomes 7. A bounded range leaves the limiting to ChangeValue. When smoothing is not
// allowed, the option is taken out of FOptions directly just for this call, so ShowValue jumps to
// the value without the side effects of SetOptions.
void TCustomWheel::ChangeValueWrapped(int64_t V, bool Notify, bool AllowSmoothing) {
  const int64_t Span = int64_t{FMax} - FMin + 1;
  if (FOptions.Contains(wwEndless) && Span > 0) V = FMin + ((V - FMin) % Span + Span) % Span;
  const bool Masked = !AllowSmoothing && FOptions.Contains(wwSmoothing);
  if (Masked) FOptions.Exclude(wwSmoothing);
  ChangeValue(ClampToInt32(V), Notify);
  if (Masked) FOptions.Include(wwSmoothing);
}

// A range without length has factor 0, so the position is 0. The subtraction is done in double
// because the int32 difference could overflow.
double TCustomWheel::NormalizedValue() const {
  return std::clamp((static_cast<double>(FValue) - FMin) * FWheelNormFactor, 0.0, 1.0);
}

void TCustomWheel::SetShownPosition(double Position) {
  FShownPosition = Position;
  RedrawValue();
}

// Smoothing is only worth its animation step while the parent window exists and is visible. During
// loading the value has to be shown at once.
bool TCustomWheel::CanBeSeen() const {
  TWinControl* Host = Parent();
  return !ComponentState().Contains(csReading) && Host && Visible() && Host->HandleAllocated() &&
         sys::IsWindowVisible(Host->Handle());
}

// Compares positions and ignores the argument, so a changed range also moves the display. If the
// step cannot be added, the position jumps. FSmoothing is true exactly while the step is wanted;
// SmoothingStep reads the target anew each frame, so a value changed midway simply redirects the
// glide.
void TCustomWheel::ShowValue(bool) {
  const double Target = NormalizedValue();
  if (Target == FShownPosition) return;
  if (FOptions.Contains(wwSmoothing) && SmoothingFactor > 0 && CanBeSeen() &&
      AddAnimStep(AnimStepOf<&TCustomWheel::SmoothingStep>(this))) {
    FSmoothing = true;
    return;
  }
  if (FSmoothing) RemoveAnimStep(AnimStepOf<&TCustomWheel::SmoothingStep>(this));
  FSmoothing = false;
  SetShownPosition(Target);
}

// Ends on the exact target, not wherever the glide happened to be.
void TCustomWheel::StopSmoothing() {
  if (!FSmoothing) return;
  RemoveAnimStep(AnimStepOf<&TCustomWheel::SmoothingStep>(this));
  FSmoothing = false;
  SetShownPosition(NormalizedValue());
}

// Once per frame due: a share of the distance left, the short way round an endless range.
void TCustomWheel::SmoothingStep() {
  TSharedAnimTimer* Timer = CurrentSharedAnimTimer();
  const bool Endless = FOptions.Contains(wwEndless);
  // Runs one pass per frame due, so a late timer tick catches up and the glide keeps its pace.
  for (int32_t Frames = Timer ? Timer->FramesDue() : 0; Frames > 0 && FSmoothing; --Frames) {
    double D = NormalizedValue() - FShownPosition;
    // Leaves a distance between -0.5 and 0.5. From 0.95 to 0.05, D is -0.9 and becomes 0.1, so the
    // position moves on through the top instead of all the way back.
    if (Endless) D -= std::nearbyint(D);
    if (std::fabs(D) < SmoothingEnd) return StopSmoothing();
    const double P = FShownPosition + D * SmoothingCoeff;
    // Keeps an endless position in 0..1 by dropping its whole part: 1.02 becomes 0.02 and -0.02
    // becomes 0.98.
    SetShownPosition(Endless ? P + 1 - std::floor(P + 1) : std::clamp(P, 0.0, 1.0));
  }
}

// --- TCustomWheel: pauses and drags ---------------------------------------------------------------------

void TCustomWheel::SetPauses(const std::vector<int32_t>& Values) {
  // The list is stored as given and has to be ascending: DragBy stops at the first pause not yet
  // passed, and StepToPause takes the first match in its direction.
  FPauses = Values;
  Invalidate();
}

// Extra drag travel that a pause swallows. DragBy multiplies by the same speed and divisor, so at
// normal speed this is 20 scaled pixels whatever the settings.
double TCustomWheel::PauseWidth() const { return static_cast<double>(FMoveSpeed) * 20 * FSlowMotionDiv; }

// Converts a value to drag units, 16 * FSlowMotionDiv for each step above FMin: with a divisor of
// 10, FMin + 5 lies at 800. Unsigned arithmetic keeps a large product from being a signed
// overflow.
int32_t TCustomWheel::UnitPosition(int32_t V) const {
  const uint32_t Steps = static_cast<uint32_t>(V) - static_cast<uint32_t>(FMin);
  return static_cast<int32_t>(Steps * static_cast<uint32_t>(FSlowMotionDiv * 16));
}

// Puts DragPosition where a drag up from FMin would have arrived, with the width of every pause at
// or below the value included. A start on a pause is placed at its upper end, so moving up leaves
// at once; StartedOnPause lets DragBy do the same for moving down. With FMin 0, divisor 1, speed
// 32 and a pause at 100, value 100 starts at 1600 + 640 = 2240. Precise must be set before, as it
// switches the pauses off.
void TCustomWheel::BeginValueDrag() {
  DragStartValue = FValue;
  DragPosition = UnitPosition(FValue);
  StartedOnPause = false;
  if (Precise) return;
  const double Start = DragPosition;
  for (int32_t Pause : FPauses) {
    const double At = UnitPosition(Pause);
    if (At > Start) continue;
    DragPosition += PauseWidth();
    if (At == Start) StartedOnPause = true;
  }
}

// One full turn of an endless range in drag units, pause travel included; DragPosition wraps at
// this length.
double TCustomWheel::DragPeriod() const {
  const double Pauses = Precise ? 0 : static_cast<double>(FPauses.size()) * PauseWidth();
  return (static_cast<double>(FMax) - FMin + 1) * FSlowMotionDiv * 16 + Pauses;
}

// The slow keys work by leaving out the factor FSlowMotionDiv, which the conversion to steps
// divides by again. At speed 32 one pixel is 2 steps; with Ctrl and a divisor of 8 it is a quarter
// step, and the fraction is kept in DragPosition for the next move.
void TCustomWheel::DragBy(TShiftState Shift, double Delta) {
  double D = Delta * FMoveSpeed;
  if (!HoldsAny(Shift, SlowMask)) D *= FSlowMotionDiv;
  // A zero move must not use up StartedOnPause, and an infinite or NaN delta would stay in
  // DragPosition for the rest of the drag.
  if (D == 0 || !std::isfinite(D)) return;
  DragPosition += D;
  const double Period = DragPeriod();
  if (FOptions.Contains(wwEndless) && Period > 0) {
    DragPosition = std::fmod(DragPosition, Period);
    if (DragPosition < 0) DragPosition += Period;
    // Adding the period to a tiny negative remainder can round to the period itself, which is the
    // same place as 0.
    if (DragPosition >= Period) DragPosition = 0;
  }
  if (StartedOnPause) {
    if (D < 0) DragPosition -= PauseWidth();  // leaving a pause downwards needs no extra travel
    StartedOnPause = false;
  }
  double C = DragPosition;
  if (!Precise) {
    const double Width = PauseWidth();
    // Translates the position back to a value. Every pause fully passed takes its width off, and a
    // position inside a pause sticks to it. With a pause at 1600 and width 640, positions 1600 to
    // 2240 all give 1600, value 100 at divisor 1, while 2400 gives 1760, value 110.
    for (int32_t Pause : FPauses) {
      const double At = UnitPosition(Pause);
      if (At + Width > C) {
        if (At <= C) C = At;
        break;
      }
      C -= Width;
    }
  }
  const int64_t Steps = RoundToInt64(C / (FSlowMotionDiv * 16.0));
  // A mouse drag shows its value directly unless wwTweakSmoothing is set; touch may always glide.
  ChangeValueWrapped(FMin + Steps, true, Shift.Contains(ssTouch) || FOptions.Contains(wwTweakSmoothing));
  if (!FOptions.Contains(wwDelayedChange)) return;
  const TNotifyEvent Tick = TNotifyEvent::Bind<&TCustomWheel::DelayedChange>(this);
  // Restarting the timer on each move makes the interval count from the last one, so DelayedChange
  // runs only once the pointer rests.
  StopSharedTimer(Tick);
  StartSharedTimer(60, Tick);
}

// A drag that rested for a while counts as released once.
void TCustomWheel::DelayedChange(TObject*) {
  StopSharedTimer(TNotifyEvent::Bind<&TCustomWheel::DelayedChange>(this));
  Release();
}

// Index 1 asks for the wait after the press, 0 for the later ones. A range of fewer than 34 values
// waits 240 first and then 60, so that a short click makes a single step; wider ranges repeat at
// 30 from the start.
int32_t TCustomWheel::GetRepeatInterval(int Index) {
  const bool Wide = int64_t{FMax} - FMin >= 33;
  if (Index == 1) return Wide ? 30 : 240;
  return Wide ? 30 : 60;
}

// The sign of HotSide is the direction and its size the speed. The interval halves for every 32
// scaled units; once it would fall below 6, the step doubles instead. From 30 at scale 1, 65 gives
// 7.5, rounded to 8, with single steps; 129 gives 1.875, which is doubled twice to 7.5, so the
// interval is 8 and S is 4.
void TCustomWheel::RepeatStep(int32_t& Interval) {
  if (HotSide == 0) return;
  int64_t S = HotSide > 0 ? 1 : -1;
  const int64_t Magnitude = std::abs(int64_t{HotSide});
  if (Magnitude > 1) {
    const double Scale = std::max(QuickCanvas()->Metrics()->Scale, 1.0f / 64);
    double Next = std::max(Interval * std::exp2((1.0 - static_cast<double>(Magnitude)) / (32 * Scale)), 1.0);
    for (; Next < 6; Next *= 2) S *= 2;
    Interval = static_cast<int32_t>(std::nearbyint(Next));
  }
  // FMoveSpeed is in sixteenths of a step, with at least one step made: speed 32 moves by 2, or by
  // 8 when S is 4.
  const int64_t M = std::abs(S) * FMoveSpeed;
  int64_t New = FValue + (S > 0 ? 1 : -1) * (M > 15 ? M / 16 : 1);
  const int64_t Stop = DragStartValue;
  // Steps halt at DragStartValue if there is one. From 8 with a stop at 10 and steps of 4, 12 is
  // cut to 10; the next try at 14 is cut to 10 again, so the value rests there while the button is
  // held.
  if (DragStartValue != NoDefault && ((FValue <= Stop && Stop < New) || (New < Stop && Stop <= FValue))) New = Stop;
  const bool Tweak = FOptions.Contains(wwTweakSmoothing);
  ChangeValueWrapped(New, true, Tweak);
  if (!Tweak) StopSmoothing();
}

bool TCustomWheel::DragAxisHorizontal() const {
  return (FOrientation == trHorizontal) != FOptions.Contains(wwFlipOrientation);
}

// Tells which end of a vertical control the pointer is at, for wwIncMode. The sizes are a third of
// the height for the zone and an eighth for its edge, each at least 4 scaled pixels. While pressed
// the result never loses its zone's sign: with height 96 at scale 1, y = 0 gives 12 and y = 20
// gives 1, so sliding inwards only slows the steps.
int32_t TCustomWheel::GetHotSide(int32_t Coordinate) {
  if (!FOptions.Contains(wwIncMode) || DragAxisHorizontal()) return 0;
  // A hot side has no target value, so a stop left by an earlier drag must not halt the steps.
  DragStartValue = NoDefault;
  const TDispMetrics* Metrics = QuickCanvas()->Metrics();
  const TRect R = ClientRect();
  const int64_t Height = int64_t{R.bottom} - R.top, C = Coordinate;
  const int64_t Zone = std::max<int64_t>(Height / 3, Metrics->ScaleInt(4));
  const int64_t Edge = std::max<int64_t>(Height / 8, Metrics->ScaleInt(4));
  // Distances go back to unscaled pixels, so the same spot gives the same speed on every display
  // scale.
  auto Unscaled = [Metrics](int64_t Pixels) {
    return ClampToInt32(RoundToInt64(static_cast<double>(Pixels) * Metrics->InvScale));
  };
  if (C < R.top + Zone) {
    const int32_t Side = Unscaled(R.top + Edge - C);
    return FPressed ? std::max(Side, 1) : Side;
  }
  if (C > R.bottom - 1 - Zone) {
    const int32_t Side = Unscaled(R.bottom - 1 - Edge - C);
    return FPressed ? std::min(Side, -1) : Side;
  }
  return 0;
}

// Amount is in sixteenths and at least one step is made: 8 at speed 32 moves by 16. A pause on the
// way cuts the step short, so 95 with a pause at 100 goes to 100 and not to 111. New shrinks
// inside the loop, which makes the nearest pause win.
void TCustomWheel::WheelStep(int32_t Amount) {
  const int64_t M = std::max<int64_t>(1, (std::abs(int64_t{Amount}) * FMoveSpeed) >> 4);
  const int Sign = (Amount > 0) - (Amount < 0);
  int64_t New = FValue + Sign * M;
  for (int32_t Pause : FPauses) {
    if (Sign > 0 && Pause > FValue && Pause < New) New = Pause;
    if (Sign < 0 && Pause < FValue && Pause > New) New = Pause;
  }
  ChangeValueWrapped(New, true, true);
}

// Past the last pause an endless wheel goes on to the pause at the other end, while a bounded one
// goes to its limit. An endless wheel without pauses has no target and stays put.
void TCustomWheel::StepToPause(int Direction) {
  const bool Endless = FOptions.Contains(wwEndless);
  if (FPauses.empty() && Endless) return;
  int64_t Target;
  if (Direction > 0) {
    const auto Next = std::find_if(FPauses.begin(), FPauses.end(), [this](int32_t P) { return P > FValue; });
    Target = Next != FPauses.end() ? *Next : Endless ? FPauses.front() : FMax;
  } else {
    const auto Prev = std::find_if(FPauses.rbegin(), FPauses.rend(), [this](int32_t P) { return P < FValue; });
    Target = Prev != FPauses.rend() ? *Prev : Endless ? FPauses.back() : FMin;
  }
  ChangeValueWrapped(Target, true, true);
}

// No value under the point by default. In an override's result, bit 1 says that the value was
// filled in and bit 2 that the press goes on as a drag after the jump.
int32_t TCustomWheel::GetValueAtPoint(int, int, int32_t&) { return 0; }

// --- TCustomWheel: the highlight ------------------------------------------------------------------------

void TCustomWheel::SetPressed(bool Value) {
  if (Value == FPressed) return;
  FPressed = Value;
  // FX_OnDemand leaves the highlight to explicit LightFX calls. Hover lighting without a blink is
  // handled by the mouse methods instead.
  if (FFXWhen != FX_OnDemand && (FFXWhen == FX_OnPress || FFXBlink != FX_NoBlink)) LightFX(Value);
}

void TCustomWheel::LightFX(bool Lit, bool Blink) {
  // A disabled look refuses lighting up but still lets a lit highlight fade. A call for the
  // direction already taken changes nothing, its blink request included.
  if ((Lit && FOptions.Contains(wwShowDisabled)) || FFXLit == Lit) return;
  FFXLit = Lit;
  FBlinkRequested = Blink;
  const TAnimStep Step = AnimStepOf<&TCustomWheel::FXStep>(this);
  // Without animation the level goes straight to its end, and a step left from before is removed
  // so it cannot move it again.
  if (AnimationLevel <= 0 || !CurrentSharedAnimTimer()) {
    RemoveAnimStep(Step);
    FFXLevel = Lit ? 1 : 0;
    Invalidate();
    return;
  }
  AddAnimStep(Step, true);
}

// To 1 % of the distance in RiseMs (FallMs); a blink turns back near the end, until its cause is gone.
void TCustomWheel::FXStep() {
  TSharedAnimTimer* Timer = CurrentSharedAnimTimer();
  const double Ms = Timer ? Timer->ElapsedMs() : 0;
  double Level = FFXLevel;
  bool Done = false;
  if (FFXLit) {
    // The distance left shrinks by a power of the elapsed time, so the frame rate does not matter:
    // from 0, two steps of 150 ms give 0.9 and then 0.99, as one of 300 ms does.
    Level = std::pow(0.01, Ms / RiseMs) * (Level - 1) + 1;
    // A press holds the highlight up and suspends the blinking, except under FX_OnDemand or for a
    // blink that was asked for.
    const bool Blinks = (FFXBlink != FX_NoBlink && (!FPressed || FFXWhen == FX_OnDemand)) || FBlinkRequested;
    if (Level >= BlinkTop && Blinks) {
      // Only the direction turns; the step stays registered and fades the level from the next
      // frame on.
      FFXLit = false;
      FBlinkRequested = false;
    } else if (Level >= 1 - FXEnd) {
      Level = 1;
      Done = true;
    }
  } else {
    Level *= std::pow(0.01, Ms / FallMs);
    // The fade turns upwards again while the pointer is inside in the blink-on-over mode, or while
    // the control is pressed; otherwise it runs on to exactly 0 and the step is removed.
    const bool Relights = !FOptions.Contains(wwShowDisabled) && ((FFXBlink == FX_BlinkOnOver && FMouseInside) ||
                                                                 (FPressed && FFXWhen != FX_OnDemand));
    if (Level <= BlinkBottom && Relights) {
      FFXLit = true;
    } else if (Level <= FXEnd) {
      Level = 0;
      Done = true;
    }
  }
  FFXLevel = static_cast<float>(Level);
  if (Done) RemoveAnimStep(AnimStepOf<&TCustomWheel::FXStep>(this));
  Invalidate();
}

void TCustomWheel::Dispatch(TMessage& Message) {
  // Enter and leave messages count only when their LParam names this control.
  const bool AboutThis = reinterpret_cast<TControl*>(Message.LParam) == this;
  if (Message.Msg == CM_MOUSEENTER && AboutThis) {
    FMouseInside = Enabled();
    const sys::HWND Captured = sys::GetCapture();
    // While another window holds the mouse capture, passing over the wheel does not light it.
    if (FFXWhen == FX_OnOver && (!Captured || (Parent() && Captured == Parent()->Handle()))) LightFX(FMouseInside);
  } else if (Message.Msg == CM_MOUSELEAVE && AboutThis) {
    FMouseInside = false;
    if (FFXWhen == FX_OnOver) {
      Invalidate();
      // A pressed wheel stays lit although the pointer has left; MouseUp turns it off.
      LightFX(FPressed);
    }
    HotSide = 0;
  } else if (Message.Msg == CM_CURSORCHANGED && !FSettingCursor) {
    SavedCursor = Cursor();
  }
  TCustomSelector::Dispatch(Message);
}

// --- the relative capture -------------------------------------------------------------------------------

namespace {

constexpr int32_t NoCapture = 2147483647;  // the origin's X while no capture is active
constexpr int RelocationMargin = 32;

// Origin is where the cursor reappears, Last the point the next motion is measured from, and Area
// the region the hidden cursor is kept in. A single record serves all wheels.
struct TRelativeCapture {
  TPoint Origin = {NoCapture, 0};
  TPoint Last = {};
  TRect Area = {};
  TShiftState Shift;
  int32_t Multiplier = 1;
} Capture;

bool IsTouchOrPen(TShiftState Shift) { return Shift.Contains(ssTouch) || Shift.Contains(ssPen); }

// The monitor nearest to the point within the cursor clip, shrunk by the margin on every side.
TRect RelocationArea(TPoint Screen) {
  TRect Clip = {};
  sys::GetClipCursor(&Clip);
  // If the monitor cannot be queried, the clip rectangle alone is used.
  TRect Area = Clip;
  sys::MONITORINFO Info = {};
  Info.cbSize = sizeof Info;
  if (const sys::HMONITOR Monitor = sys::MonitorFromPoint(Screen, sys::MONITOR_DEFAULTTONEAREST);
      Monitor && sys::GetMonitorInfo(Monitor, &Info)) {
    sys::IntersectRect(&Area, &Info.rcMonitor, &Clip);
  }
  sys::InflateRect(&Area, -RelocationMargin, -RelocationMargin);
  return Area;
}

// A coordinate past one side comes back in at the other.
int32_t Wrapped(int32_t V, int32_t Low, int32_t High) {
  if (V < Low) return High + V - Low;
  if (V > High) return V + Low - High;
  return V;
}

}  // namespace

// Refused while another capture runs. ShowCursor counts its calls, so each successful begin needs
// exactly one EndRelativeCapture, or the cursor stays hidden.
bool BeginRelativeCapture(TPoint Screen, TShiftState Shift) {
  if (RelativeCaptureActive()) return false;
  sys::ShowCursor(false);
  // Touch and pen motion counts three times; wwFixedMoveSpeed sets this back to 1.
  Capture = {Screen, Screen, RelocationArea(Screen), Shift, IsTouchOrPen(Shift) ? 3 : 1};
  return true;
}

// Returns the motion since the last read, positive to the left and upwards. If the position cannot
// be read, both are 0 and Last stays, so the next read picks up what was missed.
void ReadRelativeMotion(double& DX, double& DY) {
  DX = DY = 0;
  TPoint At;
  if (!RelativeCaptureActive() || !sys::GetPhysicalCursorPos(&At)) return;
  DX = static_cast<double>(Capture.Last.x - At.x) * Capture.Multiplier;
  DY = static_cast<double>(Capture.Last.y - At.y) * Capture.Multiplier;
  Capture.Last = At;
  // Touch and pen point at a fixed place, so their cursor is not moved round.
  if (IsTouchOrPen(Capture.Shift)) return;
  const TRect& A = Capture.Area;
  // Gives a mouse drag endless room: with an area from 32 to 1888, x = 1890 continues at 34. Last
  // takes the new place before the cursor is moved, so the jump itself is not read as motion.
  const TPoint Inside = {Wrapped(At.x, A.left, A.right), Wrapped(At.y, A.top, A.bottom)};
  if (Inside == At) return;
  Capture.Last = Inside;
  sys::SetPhysicalCursorPos(Inside.x, Inside.y);
}

// Does nothing without a capture, so MouseUp can call it for every kind of press. Only a mouse
// cursor goes back to the origin, since that is the one hidden and moved about.
void EndRelativeCapture() {
  if (!RelativeCaptureActive()) return;
  const TRelativeCapture Ended = Capture;
  Capture.Origin.x = NoCapture;
  if (!IsTouchOrPen(Ended.Shift)) sys::SetPhysicalCursorPos(Ended.Origin.x, Ended.Origin.y);
  sys::ShowCursor(true);
}

bool RelativeCaptureActive() { return Capture.Origin.x != NoCapture; }
TPoint RelativeCaptureOrigin() { return Capture.Origin; }
void SetRelativeCaptureOrigin(TPoint Screen) {
  if (RelativeCaptureActive()) Capture.Origin = Screen;
}
TShiftState RelativeCaptureShift() { return Capture.Shift; }
int32_t RelativeCaptureMultiplier() { return Capture.Multiplier; }
void SetRelativeCaptureMultiplier(int32_t Value) { Capture.Multiplier = Value; }
TRect RelativeCaptureArea() { return Capture.Area; }

// --- TCustomWheel: pointer input ------------------------------------------------------------------------

namespace {

// The mouse events of the class library carry no origin; the message being handled does.
TShiftState WithOrigin(TShiftState Shift) {
  const TShiftState Marks = MessageOriginMarks();
  for (TShiftStateFlag Flag : {ssTouch, ssPen, ssCommand})
    if (Marks.Contains(Flag)) Shift.Include(Flag);
  return Shift;
}

// GetKeyState sets the top bit for a key that is down, which makes the result negative.
bool KeyDown(int Key) { return sys::GetKeyState(Key) < 0; }

// Past this many sideways pixels (divided by the motion multiplier) a touch drag slows down.
constexpr double SidewaysFree = 12;
// Shared by all wheels, which works because only one relative capture can run; MouseDown clears
// it.
double SidewaysSum = 0;

}  // namespace

// The lower limit keeps divisions by the scale finite.
double TCustomWheel::DisplayScale() const { return std::max(QuickCanvas()->Metrics()->Scale, 1.0f / 64); }

void TCustomWheel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Shift = WithOrigin(Shift);
  if (RejectTouchMouse(this, Shift)) return;
  TCustomSelector::MouseDown(Button, Shift, X, Y);
  // The base call may have run a handler that destroys the control. A second button during a drag
  // is ignored, and a right click is left to the popup menu if there is one.
  if (ComponentState().Contains(csDestroying) || DragState != 0 || (Button == mbRight && PopupMenu())) return;
  if (ResetOnPress(Button, Shift, X, Y)) return;
  // Set before BeginValueDrag, which leaves the pauses out of a precise drag.
  Precise = Shift.Contains(ssShift) || Shift.Contains(ssCtrl);
  if (JumpOnPress(Button, Shift, X, Y)) return;
  if (Button != mbLeft) BeginTrackedCapture(this);
  if (Precise && PauseMarkMode() > 0) RedrawValue();
  SetPressed(true);
  SidewaysSum = 0;
  if (Button == mbX1 || Button == mbX2) {
    StepWithExtraButton(Button == mbX1 ? -1 : 1, Shift);
  } else if (Shift.Contains(ssShift)) {
    // Shift turns a press on a hot side into an ordinary drag.
    HotSide = 0;
  }
  if (HotSide == 0) {
    if (!BeginRelativeCapture(ClientToScreen(Point(X, Y)), Shift)) return;
    if (FOptions.Contains(wwFixedMoveSpeed)) SetRelativeCaptureMultiplier(1);
    DragState = 1;
    ControlStyle.Include(csDoubleClicks);
    BeginValueDrag();
    // The linked wheel receives the sideways motion through DragLinked, so it needs its own start
    // position.
    if (FLinkedWheel) FLinkedWheel->BeginValueDrag();
  } else {
    BeginHotSideStepping(ClientToScreen(Point(X, Y)), Shift);
  }
  if (FFXWhen == FX_OnOver) LightFX(true);
}

// The extra buttons step down (X1) or up (X2) wherever the pointer is, Shift repeating faster. There is no
// value under the pointer to stop at, so a stop left by an earlier drag goes.
void TCustomWheel::StepWithExtraButton(int32_t Direction, TShiftState Shift) {
  HotSide = Direction;
  // Adds 32 scaled units to the magnitude, which makes RepeatStep halve the interval.
  if (Shift.Contains(ssShift)) HotSide += static_cast<int32_t>(std::nearbyint(Direction * 32 * DisplayScale()));
  DragStartValue = NoDefault;
  // BeginHotSideStepping adds 2, so an extra button ends up in state 3 and MouseMove leaves its
  // HotSide alone.
  DragState = 1;
}

// Middle click, or Alt or a touch double tap with a default: the press is a reset and ends here.
bool TCustomWheel::ResetOnPress(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool DoubleTap = Button == mbLeft && Shift.Contains(ssDouble) && Shift.Contains(ssTouch);
  if (Button != mbMiddle && !(HasDefault() && (Shift.Contains(ssAlt) || DoubleTap))) return false;
  ResetToDefault();
  // No drag has begun, so this only passes the release to the base class; the capture is given up
  // right after.
  MouseUp(Button, Shift, X, Y);
  SetMouseCapture(false);
  return true;
}

// A right click, or Ctrl over a hot side (or with the right Ctrl key), jumps to the value at the point
// when the control has one; true when the press ends with the jump.
bool TCustomWheel::JumpOnPress(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool Jump = Button == mbRight || (Shift.Contains(ssCtrl) && (HotSide != 0 || KeyDown(sys::VK_RCONTROL)));
  int32_t V = 0;
  const int32_t Flags = Jump ? GetValueAtPoint(X, Y, V) : 0;
  if (!(Flags & 1)) return false;
  ChangeValue(V, true);
  // With no drag running, this brings the hot side and cursor in line with the value just set.
  MouseMove({}, X, Y);
  Precise = false;
  Release();
  if (!(Flags & 2)) return true;
  // The right button or Ctrl that caused the jump is still held and would slow the drag that
  // follows. HotSide goes to 0 so that MouseDown chooses a drag and not steps.
  SlowMask = {};
  HotSide = 0;
  return false;
}

// Fast clicks repeat the steps instead of making double clicks. A hot side shows its cursor; an extra
// button, which steps wherever the pointer is, hides it as a drag does.
void TCustomWheel::BeginHotSideStepping(TPoint Screen, TShiftState Shift) {
  Precise = true;
  DragState += 2;
  ControlStyle.Exclude(csDoubleClicks);
  if (DragState == 2)
    SetHotCursor();
  else
    BeginRelativeCapture(Screen, Shift);
  // The first step is made at once and may shorten the wait before the next one.
  int32_t Interval = GetRepeatInterval(1);
  RepeatStep(Interval);
  StartSharedTimer(Interval, TNotifyEvent::Bind<&TCustomWheel::RepeatTick>(this));
}

// Each tick starts the timer anew, because the pointer may have moved on the hot side and changed
// the interval.
void TCustomWheel::RepeatTick(TObject*) {
  int32_t Interval = GetRepeatInterval(0);
  RepeatStep(Interval);
  StartSharedTimer(Interval, TNotifyEvent::Bind<&TCustomWheel::RepeatTick>(this));
}

void TCustomWheel::MouseMove(TShiftState Shift, int X, int Y) {
  Shift = WithOrigin(Shift);
  if (RejectTouchMouse(this, Shift)) return;
  // A control being destroyed gives up its drag and capture at the first move.
  if (ComponentState().Contains(csDestroying) && DragState > 0) return MouseUp(mbLeft, Shift, X, Y);
  if (DragState == 1) {
    double DX, DY;
    ReadRelativeMotion(DX, DY);
    const double Scale = DisplayScale();
    // Upwards and to the right count as positive. On a horizontal axis the two swap, so moving
    // right raises the value.
    double Main = DY / Scale, Side = -DX / Scale;
    if (DragAxisHorizontal()) std::swap(Main, Side);
    if (IsTouchOrPen(RelativeCaptureShift()) && !FLinkedWheel) {
      // Moving a finger or pen aside gives finer control: beyond the free 12 pixels the speed
      // halves every 100, so 112 sideways means half speed. With a linked wheel the sideways
      // motion drives that wheel instead.
      SidewaysSum += Side;
      const double Over = std::fabs(SidewaysSum / RelativeCaptureMultiplier()) - SidewaysFree;
      if (Over > 0) Main *= std::exp2(-Over / 100);
    }
    DragLinked(Shift, Main, Side);
  } else if (DragState == 0 || DragState == 2) {
    HotSide = GetHotSide(DragAxisHorizontal() ? X : Y);
    SetHotCursor();
  }
  TCustomSelector::MouseMove(Shift, X, Y);
}

void TCustomWheel::DragLinked(TShiftState Shift, double Main, double Side) {
  DragBy(Shift, Main);
  if (FLinkedWheel) FLinkedWheel->DragBy(Shift, Side);
}

// Ends relative drags and steps; touch drags have a negative state and finish in DoTouch. The
// capture and timers stop before Release, so the handler finds the cursor back and no further step
// follows.
void TCustomWheel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  Shift = WithOrigin(Shift);
  if (RejectTouchMouse(this, Shift)) return;
  if (DragState > 0) {
    EndRelativeCapture();
    const TNotifyEvent Repeat = TNotifyEvent::Bind<&TCustomWheel::RepeatTick>(this);
    if (DragState >= 2) {
      HotSide = 0;
      SetHotCursor();
      StopSharedTimer(Repeat);
    }
    // A pending DelayedChange would otherwise report a second release after this one.
    if (FOptions.Contains(wwDelayedChange)) StopSharedTimer(TNotifyEvent::Bind<&TCustomWheel::DelayedChange>(this));
    // A drag that returns to its start value reports no release unless wwNeedRelease asks for it;
    // held steps always do.
    if (DragState >= 2 || FOptions.Contains(wwNeedRelease) || FValue != DragStartValue) Release();
    SetPressed(false);
    DragState = 0;
    if (Precise && PauseMarkMode() > 0) RedrawValue();
    Precise = false;
    SetMouseButton(FMouseButton);
    const TRect Client = ClientRect();
    // A finger leaves no pointer hovering, so touch turns the highlight off even inside the
    // control.
    if (FFXWhen == FX_OnOver && (Shift.Contains(ssTouch) || !sys::PtInRect(&Client, Point(X, Y)))) LightFX(false);
    EndTrackedCapture(this);
  }
  TCustomSelector::MouseUp(Button, Shift, X, Y);
}

void TCustomWheel::SetHotCursor() {
  TCursor Shown = SavedCursor;
  if (HotSide != 0) {
    const bool Up = HotSide > 0;
    Shown = FOrientation == trHorizontal ? (Up ? 201 : 200) : (Up ? 202 : 203);
  }
  if (Shown == Cursor()) return;
  FSettingCursor = true;
  SetCursor(Shown);
  FSettingCursor = false;
}

bool TCustomWheel::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint) {
  // Notches during a drag or under someone's mouse capture are consumed without effect.
  if (DragState != 0 || sys::GetCapture()) return true;
  int Direction = WheelDelta >= 0 ? 1 : -1;
  if (FOrientation == trHorizontal) Direction = -Direction;
  if (Shift.Contains(ssAlt)) {
    StepToPause(Direction);
  } else {
    // Only the sign of WheelDelta counts. The 8 is in the sixteenths WheelStep expects; Ctrl
    // halves it and Shift multiplies it.
    int32_t Notch = 8 * Direction;
    if (Shift.Contains(ssCtrl)) Notch /= 2;
    else if (Shift.Contains(ssShift)) Notch *= ShiftWheelMultiplier;
    WheelStep(Notch);
  }
  Release();
  return true;
}

void TCustomWheel::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
  const bool Zoom = EventInfo.GestureID == igiZoom, Rotate = EventInfo.GestureID == igiRotate;
  if (EventInfo.GestureID == igiTwoFingerTap) {
    ResetToDefault();
    Handled = true;
    return;
  }
  if (!Zoom && !Rotate) return TCustomSelector::DoGesture(EventInfo, Handled);
  // The rotation's argument is its angle, 0..65535 standing for -2 pi..2 pi.
  const double Angle = (EventInfo.Distance / 65535.0 * 4 - 2) * std::numbers::pi;
  const double Now = Zoom ? EventInfo.Distance : Angle;
  if (EventInfo.Flags.Contains(gfBegin)) {
    SetPressed(true);
    BeginValueDrag();
    // Zoom is measured from the distance at the start, rotation from angle 0.
    FGestureStore = Zoom ? Now : 0;
  } else {
    // Each message adds only the change since the last one. Opening a pinch by 10 counts as 5
    // pixels of drag, 10 steps at speed 32; a rotation counts 64 pixels per radian and raises the
    // value as the angle falls.
    DragBy({}, Zoom ? (Now - FGestureStore) * 0.5 : (FGestureStore - Now) * 64);
    FGestureStore = Now;
  }
  if (EventInfo.Flags.Contains(gfEnd)) {
    if (FValue != DragStartValue || FOptions.Contains(wwNeedRelease)) Release();
    SetPressed(false);
  }
  Handled = true;
}

// Only the first contact drives the wheel. State -1 keeps the mouse methods out, as they act on 0
// and above, and moves are ignored until a contact has begun a drag.
void TCustomWheel::DoTouch(TTouchEngine& Engine) {
  if (Engine.TouchCount() == 0) return;
  TTouchRecord& Contact = Engine.TouchAt(0);
  if (TouchIsDown(Contact) && DragState != -1) {
    TouchAcceptDown(Contact);  // the sideways distance counts from here
    if (KeyDown(sys::VK_MENU) && HasDefault()) return ResetToDefault();
    SetPressed(true);
    DragState = -1;
    BeginValueDrag();
    if (FLinkedWheel) FLinkedWheel->BeginValueDrag();
    FTouchLastX = Contact.X;
    FTouchLastY = Contact.Y;
    return;
  }
  if (DragState != -1) return;
  const double Factor = 2 / DisplayScale();
  double Main = (FTouchLastY - Contact.Y) * Factor, Side = (Contact.X - FTouchLastX) * Factor;
  double Sideways = (Contact.X - Contact.StartX) * Factor;
  FTouchLastX = Contact.X;
  FTouchLastY = Contact.Y;
  if (DragAxisHorizontal()) {
    std::swap(Main, Side);
    // The offset is taken from where the contact started, so moving back towards the axis restores
    // the speed.
    Sideways = (Contact.StartY - Contact.Y) * Factor;
  }
  const double Over = std::fabs(Sideways) - SidewaysFree;
  // The factor of 2 above is already in Over, so half speed comes at 212, which is 106 scaled
  // pixels to the side.
  if (!FLinkedWheel && Over > 0) Main *= std::exp2(-Over / 200);
  DragLinked({ssTouch}, Main, Side);
  // The last move has been applied by now, so the release reports the final value.
  if (!TouchIsUp(Contact)) return;
  if (FValue != DragStartValue || FOptions.Contains(wwNeedRelease)) Release();
  SetPressed(false);
  DragState = 0;
  if (FFXWhen == FX_OnOver) LightFX(FMouseInside);
}

// --- TBaseVectorWheel -----------------------------------------------------------------------------------

TBaseVectorWheel::TBaseVectorWheel(TComponent* AOwner) : TCustomWheel(AOwner) { BuildRuler(); }

void TBaseVectorWheel::SetVectorOptions(TVectorWheelOptions Value) {
  FVectorOptions = Value;
  Invalidate();
}

void TBaseVectorWheel::SetRulerBigSteps(int32_t Value) {
  FRulerBigSteps = Value;
  BuildRuler();
}

void TBaseVectorWheel::SetRulerSmallSteps(int32_t Value) {
  FRulerSmallSteps = Value;
  BuildRuler();
}

void TBaseVectorWheel::SetRailColor(TColor Value) {
  FRailColor = Value;
  Invalidate();
}

void TBaseVectorWheel::SetRailRingColor(TColor Value) {
  FRailRingColor = Value;
  Invalidate();
}

// Builds evenly spaced marks from 0 to 1 with both ends, big ones having a negative Size. 8 big
// and 4 small steps give 33 marks, with every fourth one big. If both counts are 0 or less there
// are no marks. The small count is limited first and the big one to what is left, so the product
// stays within MaxRulerIntervals.
void TBaseVectorWheel::BuildRuler() {
  FRulerSteps.clear();
  if (FRulerBigSteps > 0 || FRulerSmallSteps > 0) {
    const int32_t Small = std::clamp(FRulerSmallSteps, 1, MaxRulerIntervals);
    const int32_t Big = std::clamp(FRulerBigSteps, 1, MaxRulerIntervals / Small);
    const int32_t Count = Small * Big;
    FRulerSteps.reserve(static_cast<size_t>(Count) + 1);
    for (int32_t D = 0; D <= Count; ++D) {
      const bool IsBig = FRulerBigSteps > 0 && D % Small == 0;
      FRulerSteps.push_back({static_cast<float>(D) / static_cast<float>(Count), IsBig ? -1.0f : 1.0f});
    }
  }
  UpdateRulerPauses();
}

// Without either ruler pause option the pauses stay the wheel's own (the default's, say).
void TBaseVectorWheel::UpdateRulerPauses() {
  const bool Small = Options().Contains(wwRulerPauses_Small);
  if (!Small && !Options().Contains(wwRulerPauses)) return;
  const bool Endless = Options().Contains(wwEndless);
  const double End = Endless ? static_cast<double>(FMax) + 1 : FMax;
  std::vector<int32_t> Found;
  for (TRulerStep& Step : FRulerSteps) {
    if (!Small && Step.Size >= 0) continue;
    // The mark is moved onto the value it stands for, so that the two line up when drawn. With
    // 0..10, a mark at 0.125 means 1.25, rounds to 1 and moves to 0.1.
    const int64_t V = FMin + RoundToInt64((End - FMin) * Step.Position);
    Step.Position = static_cast<float>(static_cast<double>(V - FMin) * WheelNormFactor());
    // A bounded range stops at its ends anyway, so they are no pauses; an endless one passes FMin
    // and keeps it. The marks ascend, which gives the pauses the order DragBy needs.
    if ((V > FMin || (Endless && V == FMin)) && V < FMax) Found.push_back(static_cast<int32_t>(V));
  }
  SetPauses(Found);
}

void TBaseVectorWheel::SetPauses(const std::vector<int32_t>& Values) {
  TCustomWheel::SetPauses(Values);
  // The layout is redone for every new pause list, whether it comes from the ruler or from the
  // default value.
  UpdateLayout();
}

void TBaseVectorWheel::Resize() {
  UpdateLayout();
  TCustomWheel::Resize();
}

// --- registration -------------------------------------------------------------------------------------

namespace {

template <typename E, size_t N>
uint32_t BitsOf(TFlagSet<E> Set, const std::u16string (&)[N]) {
  uint32_t Bits = 0;
  for (size_t I = 0; I < N; ++I)
    if (Set.Contains(static_cast<E>(I))) Bits |= 1u << I;
  return Bits;
}

// Bits beyond the last name are dropped.
template <typename E, size_t N>
TFlagSet<E> SetOfBits(uint32_t Bits, const std::u16string (&)[N]) {
  TFlagSet<E> Set;
  for (size_t I = 0; I < N; ++I)
    if (Bits & (1u << I)) Set.Include(static_cast<E>(I));
  return Set;
}

// A name's place is its enum value and its bit, so this list has to follow the order of
// TWheelOption and stay within 32 entries.
const std::u16string WheelOptionNames[] = {
    u"wwAutoSize", u"wwCentered", u"wwRight", u"wwEndless", u"wwPause", u"wwRulerPauses",
    u"wwRulerPauses_Small", u"wwShowDisabled", u"wwNoMouseRelocation", u"wwSmoothing", u"wwTweakSmoothing",
    u"wwBorder", u"wwNoPress", u"wwKnobBeforeMask", u"wwNoRightClick", u"wwBigLine", u"wwShadow", u"wwIncMode",
    u"wwSliderIncMode", u"wwNeedRelease", u"wwDelayedChange", u"wwNoVisSmoothing", u"wwInvalidateHandle",
    u"wwFixedMoveSpeed", u"wwFlipOrientation"};
// Bound to the order of TVectorWheelOption in the same way.
const std::u16string VectorOptionNames[] = {
    u"vwPointerOnCap", u"vwFillRuler", u"vwReflection", u"vwSnapRuler", u"vwSnapHandle", u"vwFillRail",
    u"vwAutoRailColor", u"vwAutoGearOutColor", u"vwRaiseCap", u"vwAltRulerPan", u"vwPointerWithGearColor"};

template <size_t N>
std::vector<std::u16string> NamesOf(const std::u16string (&Names)[N]) {
  return {Names, Names + N};
}

void RegisterSelector() {
  using S = TCustomSelector;
  RegisterClass<S, TQuickGraphicControl>(
      u"TCustomSelector",
      {IntegerProperty(u"Min", &S::Min, &S::SetMin, 0), IntegerProperty(u"Max", &S::Max, &S::SetMax, std::nullopt),
       IntegerProperty(u"Value", &S::Value, &S::SetValue, 0),
       IntegerProperty(u"DefaultValue", &S::DefaultValue, &S::SetDefaultValue, S::NoDefault),
       EnumProperty(u"HighVisibility", &S::HighVisibility, &S::SetHighVisibility,
                    {u"HV_Off", u"HV_Always", u"HV_OnDown"}, HV_OnDown),
       FieldEvent<S, &S::OnChange>(u"OnChange"), FieldEvent<S, &S::OnRelease>(u"OnRelease")});
}

void RegisterWheel() {
  using W = TCustomWheel;
  RegisterClass<W, TCustomSelector>(
      u"TCustomWheel",
      {SetProperty<W>(
           u"Options", [](const W& C) { return BitsOf(C.Options(), WheelOptionNames); },
           [](W& C, uint32_t Bits) { C.SetOptions(SetOfBits<TWheelOption>(Bits, WheelOptionNames)); },
           NamesOf(WheelOptionNames), 1u << wwAutoSize),
       IntegerProperty(u"MoveSpeed", &W::MoveSpeed, &W::SetMoveSpeed, 32),
       IntegerProperty(u"SlowMotionDiv", &W::SlowMotionDiv, &W::SetSlowMotionDiv, std::nullopt),
       ComponentProperty(u"LinkedWheel", &W::LinkedWheel, &W::SetLinkedWheel),
       EnumProperty(u"MouseButton", &W::MouseButton, &W::SetMouseButton, {u"mbLeft", u"mbRight", u"mbMiddle"},
                    mbLeft),
       IntegerProperty(u"HotSideX", &W::HotSideX, &W::SetHotSideX, 0),
       IntegerProperty(u"HotSideY", &W::HotSideY, &W::SetHotSideY, 0),
       ComponentProperty<W>(
           u"PopupMenu", [](const W& C) { return C.PopupMenu(); }, [](W& C, TPopupMenu* M) { C.SetPopupMenu(M); }),
       FieldEvent<W, &TControl::OnMouseDown>(u"OnMouseDown"), FieldEvent<W, &TControl::OnMouseUp>(u"OnMouseUp"),
       FieldEvent<W, &TControl::OnMouseMove>(u"OnMouseMove")});
}

void RegisterVectorWheel() {
  using V = TBaseVectorWheel;
  RegisterClass<V, TCustomWheel>(
      u"TBaseVectorWheel",
      {SetProperty<V>(
           u"VectorOptions", [](const V& C) { return BitsOf(C.VectorOptions(), VectorOptionNames); },
           [](V& C, uint32_t Bits) { C.SetVectorOptions(SetOfBits<TVectorWheelOption>(Bits, VectorOptionNames)); },
           NamesOf(VectorOptionNames), 0),
       IntegerProperty(u"RulerBigSteps", &V::RulerBigSteps, &V::SetRulerBigSteps, 8),
       IntegerProperty(u"RulerSmallSteps", &V::RulerSmallSteps, &V::SetRulerSmallSteps, 4),
       ColorProperty(u"RailColor", &V::RailColor, &V::SetRailColor, std::nullopt)
           .Stored(&V::IsRailColorStored),
       ColorProperty(u"RailRingColor", &V::RailRingColor, &V::SetRailRingColor, std::nullopt)});
}

}  // namespace

void RegisterSelectorClasses() {
  RegisterQuickControlClasses();
  // A static initializer runs once, so repeated calls register nothing twice. The comma operator
  // keeps the order, each class after the one it derives from.
  static const bool Registered = (RegisterSelector(), RegisterWheel(), RegisterVectorWheel(), true);
  (void)Registered;
}
