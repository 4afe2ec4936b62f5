#pragma once
// The value model of the framework's value controls: TCustomSelector holds one integer in Min..Max with
// its default, its change and release events and its resets; TCustomWheel adds the drag state, the
// smoothed shown position, pauses, endless ranges, hot-side stepping and the highlight ("FX") animation;
// TBaseVectorWheel adds the ruler ticks and the pauses taken from them.
//
// Sections: styles and options; TCustomSelector; TCustomWheel (with its pointer input); the relative
// capture; TBaseVectorWheel; registration.
//
// Events fire for user actions only: writing Value from code never fires OnChange or OnRelease. The
// smoothing and the highlight step on the shared animation timer (QuickDispMetrics); without it they
// jump to their end at once. Drag positions are in drag units: one value step is SlowMotionDiv * 16
// units and a pause occupies PauseWidth() units. [ui-thread] throughout.
#include <cstdint>
#include <vector>

#include "QuickControls.h"
#include "TouchTools.h"

// --- styles and options -------------------------------------------------------------------------------

enum THighVisibilityMode : uint8_t { HV_Off, HV_Always, HV_OnDown };
enum TFXWhen : uint8_t { FX_OnPress, FX_OnOver, FX_OnDemand };
enum TFXBlink : uint8_t { FX_NoBlink, FX_BlinkOnPress, FX_BlinkOnOver };
enum TTrackBarOrientation : uint8_t { trHorizontal, trVertical };

enum TWheelOption : uint8_t {
  wwAutoSize, wwCentered, wwRight, wwEndless, wwPause, wwRulerPauses, wwRulerPauses_Small, wwShowDisabled,
  wwNoMouseRelocation, wwSmoothing, wwTweakSmoothing, wwBorder, wwNoPress, wwKnobBeforeMask, wwNoRightClick,
  wwBigLine, wwShadow, wwIncMode, wwSliderIncMode, wwNeedRelease, wwDelayedChange, wwNoVisSmoothing,
  wwInvalidateHandle, wwFixedMoveSpeed, wwFlipOrientation
};
using TWheelOptions = TFlagSet<TWheelOption>;

enum TVectorWheelOption : uint8_t {
  vwPointerOnCap, vwFillRuler, vwReflection, vwSnapRuler, vwSnapHandle, vwFillRail, vwAutoRailColor,
  vwAutoGearOutColor, vwRaiseCap, vwAltRulerPan, vwPointerWithGearColor
};
using TVectorWheelOptions = TFlagSet<TVectorWheelOption>;

// One ruler tick: Position 0..1 along the travel; Size negative for a big tick.
struct TRulerStep {
  float Position = 0;
  float Size = 0;
  bool operator==(const TRulerStep&) const = default;
};

// --- TCustomSelector ----------------------------------------------------------------------------------

class TCustomSelector : public TQuickGraphicControl {
 public:
  // The DefaultValue that means "no default".
  static constexpr int32_t NoDefault = 2147483647;

  explicit TCustomSelector(TComponent* AOwner) : TQuickGraphicControl(AOwner) {}
  const char16_t* ClassName() const override { return u"TCustomSelector"; }

  int32_t Min() const { return FMin; }
  int32_t Max() const { return FMax; }
  void SetMin(int32_t V) { SetRangeBound(0, V); }
  void SetMax(int32_t V) { SetRangeBound(1, V); }
  int32_t Value() const { return FValue; }
  void SetValue(int32_t V) { ChangeValue(V, false); }
  int32_t DefaultValue() const { return FDefaultValue; }
  bool HasDefault() const { return FDefaultValue != NoDefault; }
  THighVisibilityMode HighVisibility() const { return FHighVisibility; }
  // 1 / (Max - Min) while Max > Min, else 0.
  double NormFactor() const { return FNormFactor; }

  virtual void SetDefaultValue(int32_t V) { FDefaultValue = V; }
  // Index 0 is Min, 1 is Max. Value is not clamped here; the next ChangeValue does that.
  virtual void SetRangeBound(int Index, int32_t V);
  // Stored only; the buttons act on it.
  virtual void SetHighVisibility(THighVisibilityMode Mode) { FHighVisibility = Mode; }
  // Clamps V to Max, then to Min (so Min wins when Min > Max). An unchanged value only brings the shown
  // position up to date; a new one is stored, shown, and announced through OnChange when Notify.
  virtual void ChangeValue(int32_t V, bool Notify);
  // With a default: ChangeValue(DefaultValue, true), then OnRelease. Without one nothing happens.
  virtual void ResetToDefault();

  TNotifyEvent OnChange;   // a user action changed the value
  TNotifyEvent OnRelease;  // a user gesture that may have changed the value ended

 protected:
  // After ChangeValue; Changed tells whether Value moved. The base invalidates on a change.
  virtual void ShowValue(bool Changed);
  void Release();  // fires OnRelease

  int32_t FMin = 0;
  int32_t FMax = 0;
  int32_t FValue = 0;
  int32_t FDefaultValue = NoDefault;
  THighVisibilityMode FHighVisibility = HV_OnDown;
  double FNormFactor = 0;
};

// --- TCustomWheel -------------------------------------------------------------------------------------

// The pointer input works through the virtual operations below (BeginValueDrag, DragBy, RepeatStep,
// WheelStep, GetHotSide, GetValueAtPoint, SetPressed), which a derived control overrides for its own
// zones and jump positions. A press, in order:
//   1. middle click, or Alt (or a touch double tap) with a default: reset, and nothing more;
//   2. right click (without PopupMenu) or Ctrl over a hot side: jump to GetValueAtPoint when it gives one;
//   3. over a hot side, or with an extra button (X1 down, X2 up; Shift faster): step at once and repeat on
//      the shared timer (GetRepeatInterval);
//   4. elsewhere: a relative drag with the cursor hidden and re-centred (Ctrl: slow motion).
// The release (or the loss of the capture, or the wheel's destruction) ends either, with the cursor shown
// again where the drag began (the origin of the relative capture).
class TCustomWheel : public TCustomSelector, public TTouchTarget {
 public:
  // 29 x 29, Max 65536, MoveSpeed 32, SlowMotionDiv 4, vertical, Options [wwAutoSize], qfNoFlicker.
  explicit TCustomWheel(TComponent* AOwner);
  // Ends a press in progress as a release would, then leaves the animation timer and the shared timer.
  ~TCustomWheel() override;
  const char16_t* ClassName() const override { return u"TCustomWheel"; }

  TWheelOptions Options() const { return FOptions; }
  // Re-applies DefaultValue when wwPause switches, recomputes the normalisation and invalidates.
  void SetOptions(TWheelOptions Value);
  int32_t MoveSpeed() const { return FMoveSpeed; }
  void SetMoveSpeed(int32_t Value) { FMoveSpeed = Value; }
  int32_t SlowMotionDiv() const { return FSlowMotionDiv; }
  // Kept within 1..256.
  void SetSlowMotionDiv(int32_t Value);
  TCustomWheel* LinkedWheel() const { return FLinkedWheel; }
  void SetLinkedWheel(TCustomWheel* Value);
  TMouseButton MouseButton() const { return FMouseButton; }
  // Also chooses the slow-motion modifiers.
  void SetMouseButton(TMouseButton Value);
  int32_t HotSideX() const { return FHotSideX; }
  int32_t HotSideY() const { return FHotSideY; }
  void SetHotSideX(int32_t Value);
  void SetHotSideY(int32_t Value);
  TTrackBarOrientation Orientation() const { return FOrientation; }
  void SetOrientation(TTrackBarOrientation Value) { FOrientation = Value; }
  TFXWhen FXWhen() const { return FFXWhen; }
  void SetFXWhen(TFXWhen Value) { FFXWhen = Value; }
  TFXBlink FXBlink() const { return FFXBlink; }
  void SetFXBlink(TFXBlink Value) { FFXBlink = Value; }

  void SetDefaultValue(int32_t V) override;
  void SetRangeBound(int Index, int32_t V) override;
  // With wwEndless V is first taken modulo the range; without AllowSmoothing the change shows at once.
  void ChangeValueWrapped(int64_t V, bool Notify, bool AllowSmoothing);

  // --- the shown position ---
  // 1 / (End - Min), End being Max + 1 with wwEndless, else Max; 0 when that span is not positive.
  double WheelNormFactor() const { return FWheelNormFactor; }
  // (Value - Min) * WheelNormFactor, within 0..1.
  double NormalizedValue() const;
  double ShownPosition() const { return FShownPosition; }
  virtual void SetShownPosition(double Position);
  // Invalidates.
  virtual void RedrawValue() { Invalidate(); }
  // Ends a running smoothing with the final position shown at once.
  void StopSmoothing();
  bool Smoothing() const { return FSmoothing; }

  // --- pauses and drags ---
  const std::vector<int32_t>& Pauses() const { return FPauses; }
  // Ascending values at which drags hold and wheel steps stop; invalidates.
  virtual void SetPauses(const std::vector<int32_t>& Values);
  // 0 here; nonzero when pause marks are drawn.
  virtual int32_t PauseMarkMode() { return 0; }
  // MoveSpeed * 20 * SlowMotionDiv.
  double PauseWidth() const;
  // (V - Min) * SlowMotionDiv * 16 as a 32-bit product.
  int32_t UnitPosition(int32_t V) const;
  // The drag begins at the value, past the dead zones of the pauses at or below it.
  virtual void BeginValueDrag();
  // Moves the drag by Delta pointer units: times MoveSpeed, times SlowMotionDiv unless a slow-motion
  // modifier of Shift is held; pauses hold the value for their width, endless ranges wrap.
  virtual void DragBy(TShiftState Shift, double Delta);
  // Index 1: the first delay, 0: the repeat period, in ms.
  virtual int32_t GetRepeatInterval(int Index);
  // One hot-side step; Interval may shrink as HotSide grows.
  virtual void RepeatStep(int32_t& Interval);
  // The hot side of a coordinate along the drag axis: wwIncMode zones at the ends of a vertical drag axis.
  virtual int32_t GetHotSide(int32_t Coordinate);
  // Amount / 16 * MoveSpeed steps (at least one), stopping at the first pause crossed.
  virtual void WheelStep(int32_t Amount);
  // To the next pause upwards (Direction > 0) or downwards; past the last one Max or Min, or round the
  // list with wwEndless.
  void StepToPause(int Direction);
  // Bit 0: V is valid; bit 1: go on with a drag. The base gives 0.
  virtual int32_t GetValueAtPoint(int X, int Y, int32_t& V);
  bool DragAxisHorizontal() const;

  // --- the highlight ---
  bool Pressed() const { return FPressed; }
  // Lights or dims the highlight as FXWhen and FXBlink say.
  virtual void SetPressed(bool Value);
  // Towards 1 (Lit) in about 300 ms or towards 0 in about 900 ms; Blink dims again once lit.
  void LightFX(bool Lit, bool Blink = false);
  float FXLevel() const { return FFXLevel; }
  bool FXLit() const { return FFXLit; }
  bool MouseInside() const { return FMouseInside; }

  // The drag state the input handling keeps: 0 idle, 1 dragging, 2 and 3 hot-side stepping, -1 touch.
  int32_t DragState = 0;
  int32_t HotSide = 0;  // positive steps up; a magnitude above 1 repeats faster
  int32_t DragStartValue = NoDefault;  // while stepping, the value where it stops (NoDefault: none)
  double DragPosition = 0;
  bool Precise = false;  // pauses are ignored
  bool StartedOnPause = false;
  TShiftState SlowMask = {ssCtrl, ssRight};
  int32_t ShiftWheelMultiplier = 2;
  TCursor SavedCursor = crDefault;

  void Loaded() override;
  void UpdateClientArea() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // --- pointer input ---
  // The wheel; while a press or any capture holds the mouse the turn is swallowed. Alt goes to the next
  // pause, Ctrl steps half, Shift ShiftWheelMultiplier times a notch (Ctrl wins); then OnRelease.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // Zoom and rotate drag the value, a two-finger tap resets it.
  void DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) override;
  // A touch drag, for wheels with csTouch (the touch filter keeps the mouse events made from it away).
  void DoTouch(TTouchEngine& Engine) override;
  // The framework cursor of the hot side (200/201 horizontal, 203/202 vertical), or SavedCursor.
  void SetHotCursor();

 protected:
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;
  void ShowValue(bool Changed) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  // Also what a lost capture's synthetic release and the destructor run.
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  bool ResetOnPress(TMouseButton Button, TShiftState Shift, int X, int Y);
  bool JumpOnPress(TMouseButton Button, TShiftState Shift, int X, int Y);
  void StepWithExtraButton(int32_t Direction, TShiftState Shift);
  void BeginHotSideStepping(TPoint Screen, TShiftState Shift);
  void RepeatTick(TObject* Sender);
  void DragLinked(TShiftState Shift, double Main, double Side);
  double DisplayScale() const;
  void UpdateNormFactors();
  bool CanBeSeen() const;
  void SmoothingStep();
  void FXStep();
  void DelayedChange(TObject* Sender);
  double DragPeriod() const;

  TWheelOptions FOptions = {wwAutoSize};
  int32_t FMoveSpeed = 32;
  int32_t FSlowMotionDiv = 4;
  TCustomWheel* FLinkedWheel = nullptr;
  TMouseButton FMouseButton = mbLeft;
  int32_t FHotSideX = 0;
  int32_t FHotSideY = 0;
  TTrackBarOrientation FOrientation = trVertical;
  TFXWhen FFXWhen = FX_OnPress;
  TFXBlink FFXBlink = FX_NoBlink;
  double FWheelNormFactor = 0;
  double FShownPosition = 0;
  bool FSmoothing = false;  // the smoothing step is on the timer
  std::vector<int32_t> FPauses;
  bool FPressed = false;
  bool FMouseInside = false;
  float FFXLevel = 0;
  bool FFXLit = false;
  bool FBlinkRequested = false;
  bool FSettingCursor = false;  // the hot cursor is being set: not the control's own
  double FTouchLastX = 0, FTouchLastY = 0;  // the contact's last position during a touch drag
  double FGestureStore = 0;     // the zoom distance or rotation angle at the last gesture step
};

// --- the relative capture -----------------------------------------------------------------------------

// One for the whole process (one pointer, so one drag at a time). Screen coordinates; the motion is in
// pixels times the multiplier (3 for touch or pen, else 1).
//   1. BeginRelativeCapture hides the cursor at the press point (false when a capture is active);
//   2. ReadRelativeMotion gives the motion since the last read, moving a mouse cursor that left the
//      monitor (less 32 pixels a side) round to the opposite side;
//   3. EndRelativeCapture puts a mouse cursor back at the origin and shows it.
bool BeginRelativeCapture(TPoint Screen, TShiftState Shift);
void ReadRelativeMotion(double& DX, double& DY);
void EndRelativeCapture();
bool RelativeCaptureActive();
// Where the cursor comes back; a slider moves it onto its handle before the release.
TPoint RelativeCaptureOrigin();
void SetRelativeCaptureOrigin(TPoint Screen);
TShiftState RelativeCaptureShift();
int32_t RelativeCaptureMultiplier();
void SetRelativeCaptureMultiplier(int32_t Value);
TRect RelativeCaptureArea();

// --- TBaseVectorWheel ---------------------------------------------------------------------------------

class TBaseVectorWheel : public TCustomWheel {
 public:
  // RulerBigSteps 8, RulerSmallSteps 4.
  explicit TBaseVectorWheel(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TBaseVectorWheel"; }

  TVectorWheelOptions VectorOptions() const { return FVectorOptions; }
  void SetVectorOptions(TVectorWheelOptions Value);
  int32_t RulerBigSteps() const { return FRulerBigSteps; }
  int32_t RulerSmallSteps() const { return FRulerSmallSteps; }
  // Both rebuild the ruler.
  void SetRulerBigSteps(int32_t Value);
  void SetRulerSmallSteps(int32_t Value);
  TColor RailColor() const { return FRailColor; }
  TColor RailRingColor() const { return FRailRingColor; }
  virtual void SetRailColor(TColor Value);
  // An automatic rail colour comes from the parent, so it is not streamed.
  bool IsRailColorStored() const { return !FVectorOptions.Contains(vwAutoRailColor); }
  virtual void SetRailRingColor(TColor Value);
  const std::vector<TRulerStep>& RulerSteps() const { return FRulerSteps; }
  // At most this many ruler intervals, however large the two step counts.
  static constexpr int32_t MaxRulerIntervals = 65536;

  // The ticks from the two step counts, then UpdateRulerPauses.
  void BuildRuler();
  // With wwRulerPauses the big ticks, with wwRulerPauses_Small every tick become pauses; their positions
  // snap to the values they stand for.
  virtual void UpdateRulerPauses();
  // The geometry; nothing in the base.
  virtual void UpdateLayout() {}
  void SetPauses(const std::vector<int32_t>& Values) override;

 protected:
  void Resize() override;

 private:
  TVectorWheelOptions FVectorOptions;
  int32_t FRulerBigSteps = 8;
  int32_t FRulerSmallSteps = 4;
  TColor FRailColor = clBlack;
  TColor FRailRingColor = clBlack;
  std::vector<TRulerStep> FRulerSteps;
};

// --- registration -------------------------------------------------------------------------------------

// Registers the three classes and their published properties for form resources; again does nothing.
void RegisterSelectorClasses();
