#pragma once
// TVectorSlider: the drawn slider. A rail, an optional fill from one end (or the middle) to the handle, a
// ruler of ticks, pause marks and a handle in one of several shapes, all drawn with antialiased vector
// shapes into the control's bitmap. It adds to TBaseVectorWheel its geometry, the mapping between handle
// position and value, the stepping zones beside the handle, automatic sizing to whole-pixel ruler ticks
// and its painting.
//
// Sections: styles; the geometry record; the slider; registration.
//
// The geometry is held in a vertical frame: x across the rail, y along the travel, growing towards the
// Min end. A horizontal slider's frame is its rectangle with X and Y exchanged, frame y mapping back to
// control X = Width - y, so Min is at the left. The geometry is recomputed by UpdateLayout on every
// change of bounds, handle, styles or pauses; painting only reads it. [ui-thread] throughout.
#include <cstdint>
#include <memory>

#include "Selectors.h"

struct TSliderPaint;
struct TKnobLayers;

// --- styles -------------------------------------------------------------------------------------------

enum TVectorSliderRailStyle : uint8_t {
  VSR_None,
  VSR_Line,
  VSR_Gauge,
  VSR_AltGauge,
  VSR_Carved,
  VSR_GaugeDarkCenter,
  VSR_GaugeDarkCenterAlt
};
enum TVectorSliderRulerStyle : uint8_t {
  VSRU_None,
  VSRU_Transparent,
  VSRU_RulerIn,
  VSRU_RulerOut,
  VSRU_InterFillIn,
  VSRU_InterFill
};
enum TVectorSliderPauseStepStyle : uint8_t { VSPS_InRuler, VSPS_None, VSPS_Dot, VSPS_Bar, VSPS_Ruler, VSPS_HorseShoe };
enum TVectorSliderHandleStyle : uint8_t {
  VSH_None,
  VSH_Classic,
  VSH_ClassicAlt,
  VSH_ClassicChromed,
  VSH_Mixer,
  VSH_Flat,
  VSH_SoftBumpKnob,
  VSH_ChromeKnob,
  VSH_ChromeKnob2,
  VSH_SimpleEqKnob,
  VSH_PointUp
};
enum TVectorSliderPointerStyle : uint8_t {
  VSP_None,
  VSP_CarvedLine,
  VSP_FullCarvedLine,
  VSP_CarvedLine2,
  VSP_Band,
  VSP_FullBand,
  VSP_Opening,
  VSP_Opening2,
  VSP_SideDots,
  VSP_Grid,
  VSP_Holes,
  VSP_ColorLine,
  VSP_ColorDots
};

// What the owner may change before each paint: the fill colour, the fill span (frame y, lower first) and
// the shadow extent in pixels.
struct TParams_VectorSlider {
  TColor FillColor = clNone;
  float FillStart = 0;
  float FillEnd = 0;
  int32_t ShadowExtent = 0;
};
using TOnAdjustParams_VectorSlider = TEvent<void(TObject* Sender, TParams_VectorSlider& Params)>;
using TOnAdjustFilling = TEvent<void(TObject* Sender, TColor& Color, TColor& PressedColor, TRect& R)>;

// --- the geometry record ------------------------------------------------------------------------------

struct TVectorSliderLayout {
  TRect OutsideRect{};                                   // control coordinates: what painting may touch
  float FrameLeft = 0, FrameRight = 0, FrameBottom = 0;  // the frame's cross extent and travel end
  float RailLeft = 0, RailRight = 0;
  float HandleBefore = 0, HandleAfter = 0;
  float HandleCrossBefore = 0, HandleCrossAfter = 0;
  float CrossSize = 0;
  float CarvedMargin = 0;
  float TravelTop = 0;     // the handle centre at Max
  float TravelStart = 0;   // the handle centre at Min
  float TravelLength = 0;  // TravelTop - TravelStart, not positive
  float RulerLeft = 0, RulerRight = 0;
  int32_t ShadowExtent = 0;
};

// --- the slider ---------------------------------------------------------------------------------------

class TVectorSlider : public TBaseVectorWheel {
 public:
  explicit TVectorSlider(TComponent* AOwner);
  ~TVectorSlider() override;
  const char16_t* ClassName() const override { return u"TVectorSlider"; }

  // --- properties; sizes in pixels, fractions of the handle where the name says so ---
  TColor FillColor() const { return FColors[0]; }
  TColor FillPressedColor() const { return FColors[1]; }
  TColor HandleColor() const { return FColors[2]; }
  TColor HandlePressedColor() const { return FColors[3]; }
  // Index 0 FillColor, 1 FillPressedColor, 2 HandleColor, 3 HandlePressedColor; invalidates.
  void SetColorOf(int Index, TColor Value);
  void SetFillColor(TColor V) { SetColorOf(0, V); }
  void SetFillPressedColor(TColor V) { SetColorOf(1, V); }
  void SetHandleColor(TColor V) { SetColorOf(2, V); }
  void SetHandlePressedColor(TColor V) { SetColorOf(3, V); }
  int32_t RailSize() const { return FRailSize; }
  void SetRailSize(int32_t Value);
  int32_t RailPressedSize() const { return FRailPressedSize; }
  void SetRailPressedSize(int32_t Value);
  float RailOutline() const { return FRailOutline; }
  void SetRailOutline(float Value);
  int32_t HandleSize() const { return FHandleSize; }
  // Its low bit becomes the display's size parity; re-lays out.
  void SetHandleSize(int32_t Value);
  float HandleSizeAspect() const { return FShape[0]; }
  float HandlePinch() const { return FShape[1]; }
  float HandleMiddle() const { return FShape[2]; }
  float HandleBorder() const { return FShape[3]; }
  float HandleCornerSize() const { return FShape[4]; }
  float HandleCornerAspect() const { return FShape[5]; }
  float RulerPan() const { return FShape[6]; }
  float ShadowSize() const { return FShape[7]; }
  // Index as the getters above run, 0 HandleSizeAspect to 7 ShadowSize; non-finite values are refused.
  // Re-lays out.
  void SetShapeOf(int Index, float Value);
  void SetHandleSizeAspect(float V) { SetShapeOf(0, V); }
  void SetHandlePinch(float V) { SetShapeOf(1, V); }
  void SetHandleMiddle(float V) { SetShapeOf(2, V); }
  void SetHandleBorder(float V) { SetShapeOf(3, V); }
  void SetHandleCornerSize(float V) { SetShapeOf(4, V); }
  void SetHandleCornerAspect(float V) { SetShapeOf(5, V); }
  void SetRulerPan(float V) { SetShapeOf(6, V); }
  void SetShadowSize(float V) { SetShapeOf(7, V); }
  TVectorSliderPauseStepStyle PauseStepStyle() const { return FPauseStepStyle; }
  void SetPauseStepStyle(TVectorSliderPauseStepStyle Value);
  TVectorSliderRulerStyle RulerStyle() const { return FRulerStyle; }
  void SetRulerStyle(TVectorSliderRulerStyle Value);
  TVectorSliderRailStyle RailStyle() const { return FRailStyle; }
  void SetRailStyle(TVectorSliderRailStyle Value);
  TVectorSliderHandleStyle HandleStyle() const { return FHandleStyle; }
  void SetHandleStyle(TVectorSliderHandleStyle Value);
  TVectorSliderPointerStyle PointerStyle() const { return FPointerStyle; }
  void SetPointerStyle(TVectorSliderPointerStyle Value);
  TOnAdjustParams_VectorSlider OnAdjustParams;
  TOnAdjustFilling OnAdjustFilling;

  // --- geometry ---
  const TVectorSliderLayout& Layout() const { return FLayout; }
  // Frame y of the handle centre at position T (0..1), snapped with vwSnapHandle.
  float HandleY(double T) const;
  // The handle rectangle at T in control coordinates, and its integer hull with the shadow below.
  TFloatRect HandleRect(double T) const;
  TRect HandleBounds(double T) const;
  // The fill span at the shown position, frame y, lower first.
  void FillSpan(float& Start, float& End) const;

  // --- the value model's hooks ---
  void SetShownPosition(double Position) override;
  void RedrawValue() override;
  int32_t PauseMarkMode() override;
  void SetPressed(bool Value) override;
  // Inherited, then a mouse move at the cursor's position.
  void RepeatStep(int32_t& Interval) override;
  int32_t GetHotSide(int32_t Coordinate) override;
  int32_t GetValueAtPoint(int X, int Y, int32_t& V) override;
  void UpdateRulerPauses() override;
  void UpdateLayout() override;

  void Loaded() override;
  void Paint() override;
  void GetRect_Outside(TRect& R) const override { R = FLayout.OutsideRect; }

 protected:
  void ChangeScale(int M, int D) override;
  void Dispatch(TMessage& Message) override;
  // The cursor hidden by a drag shows again on the handle, not where the drag began.
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void Relayout();
  bool Horizontal() const { return Orientation() == trHorizontal; }
  float FrameYAt(int X, int Y) const;
  double PositionAtFrameY(float Y) const;
  void AutoSize();
  void LayoutPan(TVectorSliderLayout& L) const;
  void LayoutOutside(TVectorSliderLayout& L) const;
  bool ValueOnPause() const;
  void HandleCentre(double& X, double& Y) const;
  double KnobRadius(float FX) const;
  void PaintColours(TSliderPaint& P);
  void PaintRail(TSliderPaint& P);
  void PaintLineRail(TSliderPaint& P, bool Fills);
  void PaintPauseMarks(TSliderPaint& P);
  void PaintPauseMark(TSliderPaint& P, double Edge, double Out, double Y, uint32_t Color);
  void PaintRuler(TSliderPaint& P);
  void PaintHandle(TSliderPaint& P);
  void PaintKnob(TSliderPaint& P);
  void PaintCap(TSliderPaint& P);
  void PaintReflection(TSliderPaint& P);
  void PaintPointer(TSliderPaint& P);

  TColor FColors[4] = {clNone, clNone, 9932427, clNone};
  int32_t FRailSize = 2;
  int32_t FRailPressedSize = 2;
  float FRailOutline = 1.0f;
  int32_t FHandleSize = 30;
  // HandleSizeAspect, HandlePinch, HandleMiddle, HandleBorder, HandleCornerSize, HandleCornerAspect,
  // RulerPan, ShadowSize.
  float FShape[8] = {0.6f, 0, 0.7f, 0, 0, 1.0f, 0, 0.2f};
  TVectorSliderPauseStepStyle FPauseStepStyle = VSPS_Dot;
  TVectorSliderRulerStyle FRulerStyle = VSRU_RulerOut;
  TVectorSliderRailStyle FRailStyle = VSR_Line;
  TVectorSliderHandleStyle FHandleStyle = VSH_Classic;
  TVectorSliderPointerStyle FPointerStyle = VSP_CarvedLine;
  TVectorSliderLayout FLayout;
  bool FStripOnly = false;  // a moving handle invalidates only the strip it sweeps
  std::unique_ptr<TKnobLayers> FKnob;  // a round knob's layers for its last look
};

// --- registration -------------------------------------------------------------------------------------

// Registers TVectorSlider and its published properties on TBaseVectorWheel; again does nothing.
void RegisterVectorSliderClasses();
