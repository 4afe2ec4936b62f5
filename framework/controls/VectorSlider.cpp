/*
 * Implements a slider whose geometry lives in one upright frame: x runs across the rail, y along
 * the travel, with the minimum at the bottom. A horizontal slider uses the same frame turned by a
 * quarter, so its minimum lies at the left. UpdateLayout derives FLayout from the bounds and
 * properties, and hit testing and painting both read it, so whatever changes its inputs must run
 * it again. Value, ruler steps and pauses come from TBaseVectorWheel, whose hooks are overridden
 * here. Paint resolves the colours into a TSliderPaint and then draws rail, marks, ruler and
 * handle from back to front.
 */
#include "VectorSlider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "AggVector.h"
#include "AllTools.h"
#include "Input.h"
#include "QuickPainting.h"
#include "TypeInfo.h"
#include "WinControls.h"

// Sections: 1 helpers; 2 properties; 3 geometry; 4 the value model's hooks; 5 painting; 6 registration.

// --- 1 helpers ------------------------------------------------------------------------------------------

namespace {

// Sizes beyond this many pixels are no slider; they are cut here so that no sum overflows.
constexpr int32_t MaxSize = 4096;
// Bounds the rail outline and the shape factors, which keeps products with sizes up to MaxSize far
// inside the integer range.
constexpr float MaxShape = 64;

// Halves go to the even neighbour in the default rounding mode, so 2.5 gives 2 and 3.5 gives 4.
// The clamp keeps the later conversion to int32_t defined.
float RoundF(double X) { return static_cast<float>(std::nearbyint(std::clamp(X, -1e9, 1e9))); }
int32_t RoundI(double X) { return static_cast<int32_t>(RoundF(X)); }

// Relies on the order of the enum: every style from VSH_SoftBumpKnob upwards counts. The place of
// a new style therefore decides whether HandleSizeAspect applies to it.
bool IsKnob(TVectorSliderHandleStyle S) { return S == VSH_None || S >= VSH_SoftBumpKnob; }

// A platform colour as red-low RGB; unset and "none" count as black.
uint32_t RGBOf(TColor C) {
  if (C < 0 || C == clNone) return 0;
  return static_cast<uint32_t>(ColorToRGB(C)) & 0xFFFFFF;
}

// Each of R, G and B moved by K / 256 of the colour's luma, saturated.
uint32_t LumaShade(uint32_t C, int K) {
  // The luma sum carries 16 fraction bits and K another 8, hence the divisor 1 << 24. A luma of
  // 128 with K = -80 moves each channel by -40.
  return Brighten(C, MulDivTrunc(static_cast<int32_t>(Luma16Sum(C)), K, 1 << 24));
}

// B moved towards A by F / 256.
uint32_t Mix(uint32_t A, uint32_t B, int F) { return BlendColors(A, B, std::clamp(F, 0, 256)); }

uint32_t Pixel(uint32_t RGB) { return ColorToOpaquePixel(RGB); }
// Premultiplied pixel of RGB at Alpha (0..255).
uint32_t PixelAt(uint32_t RGB, uint32_t Alpha) { return ScaleARGB(Pixel(RGB), Alpha + (Alpha >> 7)); }

}  // namespace

// --- 2 properties ---------------------------------------------------------------------------------------

TVectorSlider::TVectorSlider(TComponent* AOwner) : TBaseVectorWheel(AOwner) {
  SetVectorOptions({vwSnapRuler, vwSnapHandle, vwFillRail});
  SetRailRingColor(clNone);
  SetFXWhen(FX_OnDemand);
  SetQuickFlags(FQuickFlags | qfNoFlicker | qfNoCanvasHandle | qfTransparent);
  // FLayout must be filled before the first paint or hit test reads it.
  UpdateLayout();
}

TVectorSlider::~TVectorSlider() = default;

// Index 0 is the fill, 1 the pressed fill, 2 the handle and 3 the pressed handle, matching
// ColourOf at the end. Other indexes are ignored. Colours take no part in the geometry, so a
// repaint is enough.
void TVectorSlider::SetColorOf(int Index, TColor Value) {
  if (Index < 0 || Index > 3) return;
  FColors[Index] = Value;
  Invalidate();
}

void TVectorSlider::SetRailSize(int32_t Value) {
  FRailSize = std::clamp(Value, 0, MaxSize);
  Relayout();
}

// The pressed size enters only in PaintColours, which widens the rail while painting, so the
// layout stays as it is.
void TVectorSlider::SetRailPressedSize(int32_t Value) {
  FRailPressedSize = std::clamp(Value, 0, MaxSize);
  Invalidate();
}

// Counted in line widths when the rail is painted. Non-finite input is refused because a NaN would
// pass through the clamp and spoil the layout.
void TVectorSlider::SetRailOutline(float Value) {
  if (!std::isfinite(Value)) return;
  FRailOutline = std::clamp(Value, 0.0f, MaxShape);
  Relayout();
}

void TVectorSlider::SetHandleSize(int32_t Value) {
  const int32_t Parity = QuickCanvas()->Metrics()->SizeParity();
  // The lowest bit is replaced by the display's parity: with parity 1 both 20 and 21 become 21,
  // with parity 0 a 21 becomes 20. UpdateLayout splits the handle on the same parity.
  FHandleSize = (std::clamp(Value, 0, MaxSize) & ~1) | Parity;
  Relayout();
}

// Values may be negative, since a factor such as the ruler pan uses its sign as a direction. An
// index outside 0 to 7 or a non-finite value leaves everything unchanged.
void TVectorSlider::SetShapeOf(int Index, float Value) {
  if (Index < 0 || Index > 7 || !std::isfinite(Value)) return;
  FShape[Index] = std::clamp(Value, -MaxShape, MaxShape);
  Relayout();
}

void TVectorSlider::SetPauseStepStyle(TVectorSliderPauseStepStyle Value) {
  // The style determines how far the marks reach beyond the bounds, which LayoutOutside has to
  // work out anew.
  FPauseStepStyle = Value;
  Relayout();
}

void TVectorSlider::SetRulerStyle(TVectorSliderRulerStyle Value) {
  FRulerStyle = Value;
  Invalidate();
}

void TVectorSlider::SetRailStyle(TVectorSliderRailStyle Value) {
  // VSR_Carved takes a margin from both ends of the travel, so switching to or from it moves the
  // handle.
  FRailStyle = Value;
  Relayout();
}

void TVectorSlider::SetHandleStyle(TVectorSliderHandleStyle Value) {
  // Knobs are as wide as they are long while other handles follow HandleSizeAspect, so the cross
  // size may change with the style.
  FHandleStyle = Value;
  Relayout();
}

void TVectorSlider::SetPointerStyle(TVectorSliderPointerStyle Value) {
  FPointerStyle = Value;
  Invalidate();
}

void TVectorSlider::Relayout() {
  UpdateLayout();
  Invalidate();
}

// --- 3 geometry -----------------------------------------------------------------------------------------

void TVectorSlider::UpdateLayout() {
  const TDispMetrics* M = QuickCanvas()->Metrics();
  TVectorSliderLayout L;
  const int32_t W = std::max(Width(), 0), H = std::max(Height(), 0);
  L.OutsideRect = Rect(0, 0, W, H);
  // The frame swaps the sides of a horizontal slider: bounds of 200 by 30 give FrameRight 30 and
  // FrameBottom 200.
  L.FrameRight = static_cast<float>(Horizontal() ? H : W);
  L.FrameBottom = static_cast<float>(Horizontal() ? W : H);
  const int32_t Parity = M->SizeParity();
  // The handle's extent around its position: size 21 with parity 1 reaches from -10 to 11, size 20
  // with parity 0 from -10 to 10.
  L.HandleBefore = static_cast<float>(-((FHandleSize - Parity) / 2));
  L.HandleAfter = static_cast<float>(FHandleSize) + L.HandleBefore;
  int32_t Cross = FHandleSize;
  if (!IsKnob(FHandleStyle)) {
    Cross = std::clamp(RoundI(FHandleSize * HandleSizeAspect()), 0, MaxSize);
    // The cross size takes the parity of the frame's width, so the handle centres on whole pixels.
    // With a frame 41 wide, a size of 30 becomes 31 and leaves 5 on each side.
    Cross = (Cross & ~1) | (static_cast<int32_t>(L.FrameRight) & 1);
  }
  L.CrossSize = static_cast<float>(Cross);
  L.HandleCrossBefore = -L.CrossSize / 2;
  L.HandleCrossAfter = L.CrossSize / 2;
  L.RailLeft = (L.FrameRight - static_cast<float>(FRailSize)) / 2;
  L.RailRight = L.RailLeft + static_cast<float>(FRailSize);
  L.CarvedMargin = FRailStyle == VSR_Carved ? RoundF(0.15 * L.FrameRight) : 0;
  // The ends of the travel are handle positions, set so that the whole handle stays inside the
  // frame. A frame 200 long with a handle of 20 and no margin gives top 10, start 190 and length
  // -180. The length is negative because y falls as the value rises.
  L.TravelTop = L.CarvedMargin - L.HandleBefore;
  L.TravelStart = L.FrameBottom - L.HandleAfter - L.CarvedMargin;
  L.TravelLength = L.TravelTop - L.TravelStart;
  L.RulerLeft = L.FrameLeft;
  L.RulerRight = L.FrameRight;
  // LayoutPan may shift the rail, and LayoutOutside reads the rail's centre and the shadow extent,
  // so this order matters.
  LayoutPan(L);
  L.ShadowExtent = RoundI(std::min<float>(L.CrossSize, static_cast<float>(FHandleSize)) * ShadowSize());
  LayoutOutside(L);
  FLayout = L;
}

// Moves the rail sideways, away from the ruler's side, and narrows the ruler's limits to match.
void TVectorSlider::LayoutPan(TVectorSliderLayout& L) const {
  const float Pan0 = RulerPan();
  if (Pan0 == 0) return;
  const TDispMetrics* M = QuickCanvas()->Metrics();
  const float Sign = Pan0 > 0 ? 1.0f : -1.0f, Mag = std::min(std::fabs(Pan0), 1.0f);
  const float CarvedGap = FRailStyle == VSR_Carved ? M->ScaleF(3) : 0;
  // What is left of the width after the rail, its outlines, six line widths and the carved gaps.
  // Half of it is the largest shift. With a frame of 60, a rail of 6, an outline of 1 and line
  // width 1, Room is 46, so a pan of 0.5 asks for 11.5.
  const float Room = (L.FrameRight - L.FrameLeft - static_cast<float>(FRailSize)) - 2 * FRailOutline -
                     6 * static_cast<float>(M->LineWidth) - 2 * CarvedGap;
  const float Pan = Sign * Mag * Room / 2;
  const float C = (L.RailLeft + L.RailRight) / 2;
  const float Low = L.FrameLeft + L.CrossSize / 2 + CarvedGap, High = L.FrameRight - L.CrossSize / 2 - CarvedGap;
  // Keeps the handle inside the frame after the shift. When the handle is wider than the frame,
  // Low exceeds High, and Low wins.
  const float Moved = std::max(std::min(C - Pan, High), Low);
  // A positive pan pushes the rail to the right and trims the ruler there. At a full pan the right
  // limit lands on the left edge, which leaves that side no room, and PaintRuler skips it.
  if (Pan0 > 0) L.RulerRight = Pan0 >= 1 ? L.FrameLeft : L.RulerRight - std::max(RoundF(Pan), 0.0f);
  if (Pan0 < 0) L.RulerLeft = Pan0 <= -1 ? L.FrameRight : L.RulerLeft - std::min(RoundF(Pan), 0.0f);
  // With this option only the ruler's limits change and the rail stays centred.
  if (VectorOptions().Contains(vwAltRulerPan)) return;
  // C - Moved has the sign of the pan, so a positive pan raises both rail edges. The common
  // rounded shift keeps the rail's width.
  const float Shift = RoundF(C - Moved);
  L.RailLeft += Shift;
  L.RailRight += Shift;
}

// The shadow below the handle and the pause marks beyond the ruler reach outside the bounds.
void TVectorSlider::LayoutOutside(TVectorSliderLayout& L) const {
  TRect& R = L.OutsideRect;
  if (Horizontal()) {
    // On a horizontal slider the frame's x axis points down the screen, so the shadow hangs below
    // the rail's centre line plus half the handle. The bounds grow only if that passes the bottom.
    const float Centre = (L.RailLeft + L.RailRight) / 2;
    R.bottom = std::max<int>(R.bottom, RoundI(Centre + L.CrossSize / 2 + static_cast<float>(L.ShadowExtent) + 0.5f));
  } else {
    // A vertical handle can rest near the bottom edge, so the whole shadow may fall outside.
    R.bottom += L.ShadowExtent;
  }
  // Depends on VSPS_InRuler and VSPS_None preceding the other styles. The table below needs one
  // row per style from VSPS_Dot onwards, in enum order.
  if (Pauses().empty() || FPauseStepStyle <= VSPS_None) return;
  const TDispMetrics* M = QuickCanvas()->Metrics();
  static constexpr float Depth[][2] = {{3, 1}, {1, 1}, {2, 1}, {3, 0}};  // VSPS_Dot .. VSPS_HorseShoe
  const float* D = Depth[FPauseStepStyle - VSPS_Dot];
  const int32_t E = RoundI(M->ScaleF(D[0]) + M->ScaleF(D[1]) + 0.5);
  // Marks sit on the sides that still carry a ruler: left or top for a positive pan, right or
  // bottom for a negative one, both at zero. PaintPauseMarks makes the same choice.
  if (RulerPan() >= 0) (Horizontal() ? R.top : R.left) -= E;
  if (RulerPan() <= 0) (Horizontal() ? R.bottom : R.right) += E;
}

float TVectorSlider::HandleY(double T) const {
  // T is the normalised position. With start 190 and length -180, a T of 0.25 gives 145.
  const double Y = FLayout.TravelStart + T * FLayout.TravelLength;
  return VectorOptions().Contains(vwSnapHandle) ? RoundF(Y) : static_cast<float>(Y);
}

TFloatRect TVectorSlider::HandleRect(double T) const {
  const TVectorSliderLayout& L = FLayout;
  const double Y = HandleY(T), C = (L.RailLeft + L.RailRight) / 2.0;
  const TFloatRect Frame{C + L.HandleCrossBefore, Y + L.HandleBefore, C + L.HandleCrossAfter, Y + L.HandleAfter};
  if (!Horizontal()) return Frame;
  const double W = Width();
  // Turns the frame's rectangle into control coordinates: y becomes Width - y, so the bottom edge
  // turns into the left one. With a width of 200, frame rows 180 to 200 become columns 0 to 20.
  return {W - Frame.Bottom, Frame.Left, W - Frame.Top, Frame.Right};
}

TRect TVectorSlider::HandleBounds(double T) const {
  const TFloatRect R = HandleRect(T);
  // Edges are rounded outwards, so partly covered pixels belong to the bounds, and clamped so that
  // the conversion to int cannot overflow.
  const auto Out = [](double V, bool Up) {
    return static_cast<int>(std::clamp(Up ? std::ceil(V) : std::floor(V), -1e6, 1e6));
  };
  return Rect(Out(R.Left, false), Out(R.Top, false), Out(R.Right, true), Out(R.Bottom, true) + FLayout.ShadowExtent);
}

void TVectorSlider::FillSpan(float& Start, float& End) const {
  const TVectorSliderLayout& L = FLayout;
  const double Y = L.TravelStart + ShownPosition() * L.TravelLength;
  // By default the fill runs from the travel's start to the handle. With wwCentered it spans
  // middle to handle, with wwRight far end to handle, and the swap puts the ends in ascending
  // order.
  double A = Y, B = L.TravelStart;
  if (Options().Contains(wwCentered)) {
    A = L.TravelStart + L.TravelLength / 2.0;
    B = Y;
  } else if (Options().Contains(wwRight)) {
    A = L.TravelStart + L.TravelLength;
    B = Y;
  }
  if (A > B) std::swap(A, B);
  if (VectorOptions().Contains(vwSnapRuler)) {
    A = RoundF(A);
    B = RoundF(B);
  }
  Start = static_cast<float>(A);
  // The extra 1 makes End exclusive while still covering the last pixel row. At position 0.25 of a
  // travel from 190 to 10 the span is 145 to 191.
  End = static_cast<float>(B + 1);
}

float TVectorSlider::FrameYAt(int X, int Y) const {
  // Mirrors a pixel index, hence the - 1: column 0 of a slider 200 wide is frame row 199. The
  // 64-bit subtraction avoids overflow for extreme coordinates.
  return static_cast<float>(Horizontal() ? int64_t{Width()} - X - 1 : Y);
}

double TVectorSlider::PositionAtFrameY(float Y) const {
  // A handle exactly as long as the frame leaves no travel. Returning 0 then avoids a division by
  // zero.
  if (FLayout.TravelLength == 0) return 0;
  return std::clamp((Y - FLayout.TravelStart) / static_cast<double>(FLayout.TravelLength), 0.0, 1.0);
}

// The ruler's ticks fall on whole pixels once the travel is a whole multiple of their spacing.
void TVectorSlider::AutoSize() {
  const TVectorSliderLayout& L = FLayout;
  if (RulerSteps().size() < 2 || L.TravelLength >= 0) return;
  // The second step's position serves as the spacing, as a fraction of the travel. Without two
  // steps or an upward travel there is nothing to fit.
  const double S = RulerSteps()[1].Position;
  if (!(S > 0)) return;
  const double Travel = RoundF(std::fabs(L.TravelLength));
  const double Spacing = RoundF(S * Travel);
  if (Spacing <= 0) return;
  // A step of 0.1 on a travel of 183 rounds to a spacing of 18. Ten of those make 180, so E is -3
  // and F is 2: the control shrinks by 3 and moves by 2 to keep roughly its centre. A second call
  // then finds E = 0 and stops.
  const int32_t E = RoundI(RoundF(1 / S) * Spacing - Travel), F = RoundI(-E / 2.0);
  if (E == 0) return;
  if (Horizontal())
    SetBounds(Left() + F, Top(), Width() + E, Height());
  else
    SetBounds(Left(), Top() + F, Width(), Height() + E);
}

// --- 4 the value model's hooks --------------------------------------------------------------------------

void TVectorSlider::SetShownPosition(double Position) {
  // The strip method covers horizontal sliders with wwInvalidateHandle set. In other cases the
  // base class redraws as usual.
  if (!Options().Contains(wwInvalidateHandle) || !Horizontal()) return TBaseVectorWheel::SetShownPosition(Position);
  const TRect Old = HandleBounds(ShownPosition());
  // While this is set, RedrawValue swallows the full redraw requested by the base class. The old
  // bounds must be taken before the position changes.
  FStripOnly = true;
  TBaseVectorWheel::SetShownPosition(Position);
  FStripOnly = false;
  const TRect New = HandleBounds(ShownPosition());
  // Equal left edges mean the handle did not move by a visible pixel, so no strip needs
  // repainting.
  if (New.left == Old.left || !Parent()) return;
  const TRect Strip = Rect(std::min(Old.left, New.left), Old.top, std::max(Old.right, New.right), Old.bottom);
  // The strip covers the old and new handle. It is in control coordinates and has to be shifted by
  // Left and Top for the parent.
  InvalidateControlRect(Parent(), this,
                        Rect(Strip.left + Left(), Strip.top + Top(), Strip.right + Left(), Strip.bottom + Top()));
}

void TVectorSlider::RedrawValue() {
  if (!FStripOnly) TBaseVectorWheel::RedrawValue();
}

int32_t TVectorSlider::PauseMarkMode() {
  // 0 means no separate marks, 1 marks suppressed by Precise, 2 marks to draw. Paint acts only on
  // 2.
  if (Pauses().empty() || FPauseStepStyle == VSPS_InRuler || FPauseStepStyle == VSPS_None) return 0;
  return Precise ? 1 : 2;
}

void TVectorSlider::SetPressed(bool Value) {
  TBaseVectorWheel::SetPressed(Value);
  Invalidate();
}

// The zones and the cursor follow the moved handle as if the pointer had moved.
void TVectorSlider::RepeatStep(int32_t& Interval) {
  TBaseVectorWheel::RepeatStep(Interval);
  sys::POINT P;
  if (!Parent() || !sys::GetCursorPos(&P)) return;
  static constexpr struct {
    sys::WORD Key;
    sys::WPARAM Flag;
  } Held[] = {{sys::VK_LBUTTON, sys::MK_LBUTTON},
              {sys::VK_RBUTTON, sys::MK_RBUTTON},
              {sys::VK_MBUTTON, sys::MK_MBUTTON},
              {sys::VK_SHIFT, sys::MK_SHIFT},
              {sys::VK_CONTROL, sys::MK_CONTROL}};
  sys::WPARAM Keys = 0;
  // A negative key state means the key is down. The synthetic move thus carries the same button
  // and modifier flags as a real one.
  for (const auto& H : Held)
    if (sys::GetKeyState(H.Key) < 0) Keys |= H.Flag;
  const TPoint C = ScreenToClient(P);
  Perform(sys::WM_MOUSEMOVE, Keys, sys::MAKELPARAM(C.x, C.y));
}

void TVectorSlider::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (RelativeCaptureActive() && DragState < 2 && !Options().Contains(wwNoMouseRelocation)) {
    // Along the travel only: the pixel under the centre of the handle where the value puts it.
    const TFloatRect Handle = HandleRect(NormalizedValue());
    const TPoint Centre = ClientToScreen(Point(static_cast<int>(std::floor((Handle.Left + Handle.Right) / 2)),
                                               static_cast<int>(std::floor((Handle.Top + Handle.Bottom) / 2))));
    TPoint Origin = RelativeCaptureOrigin();
    // Only the coordinate along the travel is replaced, so the origin keeps its place across the
    // rail. It must be stored before the base class handles the release.
    if (Horizontal())
      Origin.x = Centre.x;
    else
      Origin.y = Centre.y;
    SetRelativeCaptureOrigin(Origin);
  }
  TBaseVectorWheel::MouseUp(Button, Shift, X, Y);
}

int32_t TVectorSlider::GetHotSide(int32_t Coordinate) {
  const int32_t Base = TBaseVectorWheel::GetHotSide(Coordinate);
  if (!Options().Contains(wwSliderIncMode)) return Base;
  const TVectorSliderLayout& L = FLayout;
  const float Y = Horizontal() ? FrameYAt(Coordinate, 0) : static_cast<float>(Coordinate);
  const float Centre = RoundF(L.TravelStart + NormalizedValue() * L.TravelLength);
  // The handle gets a margin of a fifth of its length at each end. A handle of 20 centred on row
  // 100 has a neutral zone from 86 to 114.
  const float Grow = 0.2f * (L.HandleAfter - L.HandleBefore);
  float Low = Centre + L.HandleBefore - Grow, High = Centre + L.HandleAfter + Grow;
  // During a drag the neutral zone shrinks to the centre line, and the drag start follows the
  // value under the pointer.
  if (DragState != 0) {
    int32_t Under = 0;
    GetValueAtPoint(Horizontal() ? Coordinate : 0, Horizontal() ? 0 : Coordinate, Under);
    DragStartValue = Under;
    Low = High = Centre;
  }
  const auto Side = [](double V) { return static_cast<int32_t>(std::clamp(V, -1e9, 1e9)); };
  // Positive results lie towards the maximum, negative ones towards the minimum. Beyond the ends
  // of the travel the size grows with distance: with TravelTop 10, row 7 gives 4, and with
  // TravelStart 190, row 195 gives -5.
  if (Y < Low) return Y < L.TravelTop ? Side(L.TravelTop - Y + 1) : 1;
  if (Y > High) return Y > L.TravelStart + 1 ? Side(-(Y - (L.TravelStart + 1)) - 1) : -1;
  return Base;
}

int32_t TVectorSlider::GetValueAtPoint(int X, int Y, int32_t& V) {
  const double T = PositionAtFrameY(FrameYAt(X, Y));
  // The range is taken in double and the sum in 64 bits, so Min and Max at opposite integer limits
  // do not overflow. In a range of 0 to 100, a T of 0.255 gives about 26.
  V = static_cast<int32_t>(int64_t{Min()} + std::llround((static_cast<double>(Max()) - Min()) * T));
  return 3;
}

void TVectorSlider::UpdateRulerPauses() {
  TBaseVectorWheel::UpdateRulerPauses();
  // While loading, the bounds and properties may still be arriving, so fitting the size waits.
  if (!Options().Contains(wwAutoSize) || ComponentState().Contains(csLoading) || RulerSteps().size() <= 1) return;
  // AutoSize reads TravelLength, so the layout has to be current first.
  UpdateLayout();
  AutoSize();
}

void TVectorSlider::Loaded() {
  TBaseVectorWheel::Loaded();
  BuildRuler();
  UpdateLayout();
}

// HandleSize keeps the display's parity and the rail sizes their own; the cross size keeps its parity.
void TVectorSlider::ChangeScale(int M, int D) {
  if (M == D || D == 0) return TBaseVectorWheel::ChangeScale(M, D);
  // Scales in double, which keeps the product from overflowing, and applies the same limits as the
  // setters.
  const auto Scaled = [M, D](int32_t V) { return std::clamp(RoundI(static_cast<double>(V) * M / D), 0, MaxSize); };
  FHandleSize = (Scaled(FHandleSize & ~1) & ~1) | QuickCanvas()->Metrics()->SizeParity();
  // The even part is scaled and the old lowest bit put back: a rail of 5 at 3/2 gives 7.5, rounded
  // to 8, and ends as 9.
  FRailSize = (Scaled(FRailSize) & ~1) | (FRailSize & 1);
  FRailPressedSize = (Scaled(FRailPressedSize) & ~1) | (FRailPressedSize & 1);
  // Has to be read before the base class resizes the control.
  const int32_t CrossParity = (Horizontal() ? Height() : Width()) & 1;
  TBaseVectorWheel::ChangeScale(M, D);
  UpdateRulerPauses();
  const int32_t Cross = Horizontal() ? Height() : Width();
  // When scaling turned an odd cross size into an even one or the reverse, one pixel is removed:
  // an odd height that became 46 ends at 45.
  if ((Cross & 1) != CrossParity && Cross > 0) {
    if (Horizontal())
      SetBounds(Left(), Top(), Width(), Cross - 1);
    else
      SetBounds(Left(), Top(), Cross - 1, Height());
  }
  UpdateLayout();
}

void TVectorSlider::Dispatch(TMessage& Message) {
  TBaseVectorWheel::Dispatch(Message);
  // Runs after the base class has processed the message, so Width and Height are already the new
  // ones.
  if (Message.Msg == sys::WM_WINDOWPOSCHANGED) UpdateLayout();
  if (Message.Msg == CM_PARENTCOLORCHANGED && VectorOptions().Contains(vwAutoRailColor) && Parent()) {
    const uint32_t Back = RGBOf(Parent()->Color());
    // The rail becomes a shade slightly darker than the parent, by 8/256 of the parent colour's
    // luma.
    SetRailColor(static_cast<TColor>(LumaShade(Back, -8)));
  }
}

bool TVectorSlider::ValueOnPause() const {
  // In precise mode no value counts as resting on a pause, so neither the highlighted mark nor the
  // unmixed fill applies.
  return !Precise && std::find(Pauses().begin(), Pauses().end(), Value()) != Pauses().end();
}

// --- 5 painting -----------------------------------------------------------------------------------------

// What one paint works with: colours as red-low RGB, the vector object and the frame's transform.
struct TSliderPaint {
  TDIB& Bitmap;
  TAggVector& V;
  const TDispMetrics& M;
  bool Horizontal;
  int Width;
  // Effect level from 0 to 1. It scales the pressed colours, the rail's widening and the shrinking
  // of the knob.
  float FX;
  uint32_t Fill = 0, RailBase = 0, RailDark = 0, HandleBase = 0;
  float FillStart = 0, FillEnd = 0;
  int32_t ShadowExtent = 0;
  // The rail's edges for this paint, including the pressed widening. FLayout keeps the resting
  // edges.
  float RailLeft = 0, RailRight = 0;

  // Everything after this is drawn in the frame; Screen() goes back to control coordinates.
  void Frame() {
    // Resets first, so repeated calls do not add up rotations. The rotation then maps a frame
    // point x, y to Width - y, x, the same as ToScreen.
    Screen();
    if (Horizontal) Bitmap.RotateAbout(0, 0, std::numbers::pi / 2, Width, 0);
  }
  void Screen() {
    V.ResetTransform();
    V.Translate(Bitmap.OriginX, Bitmap.OriginY);
  }
  // Frame point to control point.
  void ToScreen(double X, double Y, double& SX, double& SY) const {
    SX = Horizontal ? Width - Y : X;
    SY = Horizontal ? X : Y;
  }
  // Takes a plain RGB colour, whereas Box below expects a finished pixel that may be translucent.
  void Solid(uint32_t RGB) {
    V.SetFillColor(Pixel(RGB));
    V.NoLine();
  }
  void Box(double L, double T, double R, double B, uint32_t Color) {
    // Edges in the wrong order draw nothing, so callers may pass spans that have become empty.
    if (R <= L || B <= T) return;
    V.SetFillColor(Color);
    V.NoLine();
    V.Rectangle(L, T, R, B);
  }
  // A bar whose two ends bulge by Bulge along the travel.
  void Capped(double L, double T, double R, double B, double Bulge) {
    if (R <= L || B <= T) return;
    const double C = (L + R) / 2;
    V.ResetPath();
    V.MoveTo(L, T);
    // A quadratic curve reaches half the way to its control point at the middle, so a control
    // point at twice Bulge gives a bulge of exactly Bulge.
    V.QuadTo(C, T - 2 * Bulge, R, T);
    V.LineTo(R, B);
    V.QuadTo(C, B + 2 * Bulge, L, B);
    V.ClosePath();
    V.DrawPath(0);
  }
  void Rounded(double L, double T, double R, double B, double Radius) {
    if (R <= L || B <= T) return;
    // The radius is limited to half the shorter side, which keeps opposite corners from
    // overlapping.
    V.RoundedRect(L, T, R, B, std::max(0.0, std::min({Radius, (R - L) / 2, (B - T) / 2})));
  }
};

void TVectorSlider::Paint() {
  TDIB* Bitmap = QuickCanvas()->DIB;
  TAggVector* V = Bitmap ? Bitmap->Vector() : nullptr;
  if (!V || Bitmap->ClipIsEmpty()) return;
  TSliderPaint P{*Bitmap, *V, *QuickCanvas()->Metrics(), Horizontal(), Width(), std::clamp(FXLevel(), 0.0f, 1.0f)};
  // Must come first: the later steps take their colours, the fill span and the rail's edges from
  // P.
  PaintColours(P);
  P.Frame();
  // Goes before the marks, ruler and handle not just for the layering: a carved rail also changes
  // P.RailDark, which they use.
  PaintRail(P);
  if (PauseMarkMode() == 2) PaintPauseMarks(P);
  if (FRulerStyle != VSRU_None) PaintRuler(P);
  // Without a range of values no position is meaningful, so the handle and its markings are left
  // out.
  if (Min() < Max() && FHandleStyle != VSH_None) {
    PaintHandle(P);
    // PaintKnob leaves the unrotated transform behind, so the frame is set up again for what
    // follows.
    P.Frame();
    if (VectorOptions().Contains(vwReflection) && !Horizontal() && VectorOptions().Contains(vwFillRail))
      PaintReflection(P);
    PaintPointer(P);
  }
  P.Screen();
}

void TVectorSlider::PaintColours(TSliderPaint& P) {
  const bool Disabled = Options().Contains(wwShowDisabled);
  P.Fill = RGBOf(FillColor());
  if (Disabled) P.Fill = Brighten(P.Fill, -96);
  const int Level = RoundI(P.FX * 256);
  // Half the size difference goes to each side: from 6 to 10 at an effect level of 0.5 widens each
  // side by 1. A smaller pressed size narrows the rail.
  const float Widen = static_cast<float>(FRailPressedSize - FRailSize) * P.FX / 2;
  P.RailLeft = FLayout.RailLeft;
  P.RailRight = FLayout.RailRight;
  if (P.FX > 0) {
    // While the value rests on a pause the fill keeps its normal colour even when pressed.
    if (!ValueOnPause()) P.Fill = Mix(RGBOf(FillPressedColor()), P.Fill, Level);
    P.RailLeft -= Widen;
    P.RailRight += Widen;
  }
  FillSpan(P.FillStart, P.FillEnd);
  P.ShadowExtent = FLayout.ShadowExtent;
  if (OnAdjustParams) {
    // The handler sees the computed values and may change them for this paint alone. The colour
    // returns through RGBOf, so an unset one paints black, and the shadow is limited again.
    TParams_VectorSlider Params{static_cast<TColor>(P.Fill), P.FillStart, P.FillEnd, P.ShadowExtent};
    OnAdjustParams(this, Params);
    P.Fill = RGBOf(Params.FillColor);
    P.FillStart = Params.FillStart;
    P.FillEnd = Params.FillEnd;
    P.ShadowExtent = std::clamp(Params.ShadowExtent, 0, MaxSize);
  }
  P.RailBase = RGBOf(RailColor());
  P.RailDark = LumaShade(P.RailBase, -80);
  // clNone for the pressed colour means the handle does not change colour with the effect level.
  P.HandleBase = HandlePressedColor() == clNone ? RGBOf(HandleColor())
                                                : Mix(RGBOf(HandlePressedColor()), RGBOf(HandleColor()), Level);
}

void TVectorSlider::PaintRail(TSliderPaint& P) {
  const TVectorSliderLayout& L = FLayout;
  const double Top = L.TravelTop, Bottom = L.TravelStart + 1, LW = P.M.LineWidth;
  const bool Fills = VectorOptions().Contains(vwFillRail);
  switch (FRailStyle) {
    case VSR_None:
      return;
    case VSR_Line:
      return PaintLineRail(P, Fills);
    case VSR_Carved: {
      // First the wide trough across the full frame, then the bar within it. RailDark is lightened
      // for the bar, and that lighter shade stays in force for the ruler and marks.
      P.Solid(P.RailDark);
      P.Rounded(L.FrameLeft, Top - L.CarvedMargin, L.FrameRight, Bottom + L.CarvedMargin, 4 * LW);
      P.RailDark = LumaShade(P.RailDark, 120);
      return PaintLineRail(P, Fills);
    }
    default:
      break;
  }
  const double O = FRailOutline * LW, Half = (P.RailRight - P.RailLeft) / 2.0 + O;
  P.Solid(FRailStyle == VSR_GaugeDarkCenterAlt ? LumaShade(P.RailDark, -160) : P.RailDark);
  if (FRailStyle == VSR_Gauge) {
    // The gauge's casing reaches past the travel by 15% of the handle's length, or by its own half
    // width if that is more.
    const double Beyond = std::max<double>(RoundF(0.15 * FHandleSize), Half);
    P.Rounded(P.RailLeft - O, Top - Beyond, P.RailRight + O, Bottom + Beyond, std::min<double>(RoundF(Half), 4 * LW));
  } else {
    P.Capped(P.RailLeft - O, Top - O, P.RailRight + O, Bottom + O, LW);
  }
  const int Channel = FRailStyle == VSR_GaugeDarkCenter ? -255 : FRailStyle == VSR_GaugeDarkCenterAlt ? -170 : -32;
  // The channel covers the middle of the casing, so the casing shows as an outline of width O. A
  // shade of -255 takes away nearly all of the base colour's luma.
  P.Solid(LumaShade(P.RailBase, Channel));
  P.Capped(P.RailLeft, Top, P.RailRight, Bottom, LW);
  if (FRailStyle == VSR_AltGauge) {  // a lit edge along the far side of the channel
    P.Box(P.RailRight - LW, Top, P.RailRight, Bottom, PixelAt(LumaShade(P.RailBase, 64), 0x60));
  }
  if (!Fills) return;
  P.Solid(P.Fill);
  // The owner may have moved the fill's ends, so they are cut to the travel here.
  P.Capped(P.RailLeft, std::max<double>(P.FillStart, Top), P.RailRight, std::min<double>(P.FillEnd, Bottom), LW);
}

// The plain bar with round ends, and the fill over it as the owner may adjust it.
void TVectorSlider::PaintLineRail(TSliderPaint& P, bool Fills) {
  const TVectorSliderLayout& L = FLayout;
  const double Radius = std::min((P.RailRight - P.RailLeft) / 2.0, 4.0 * P.M.LineWidth);
  P.Solid(P.RailDark);
  P.Rounded(P.RailLeft, L.TravelTop, P.RailRight, L.TravelStart + 1, Radius);
  if (!Fills) return;
  TColor Color = static_cast<TColor>(P.Fill), Pressed = FillPressedColor();
  // The handler gets whole pixels in frame coordinates, so on a horizontal slider top and bottom
  // lie along the screen's x axis.
  TRect R = Rect(RoundI(P.RailLeft), RoundI(P.FillStart), RoundI(P.RailRight), RoundI(P.FillEnd));
  if (OnAdjustFilling) OnAdjustFilling(this, Color, Pressed, R);
  P.Solid(RGBOf(Color));
  // Whatever rectangle the handler returns is limited along the travel but not across it.
  P.Rounded(R.left, std::max<double>(R.top, L.TravelTop), R.right, std::min<double>(R.bottom, L.TravelStart + 1),
            Radius);
}

void TVectorSlider::PaintPauseMarks(TSliderPaint& P) {
  const TVectorSliderLayout& L = FLayout;
  const double S = P.M.Scale, Snap = VectorOptions().Contains(vwSnapRuler);
  const bool Disabled = Options().Contains(wwShowDisabled), Resting = ValueOnPause();
  for (int32_t Pause : Pauses()) {
    // The subtraction is done in double, so a wide range cannot overflow, and the factor turns the
    // distance from Min into a share of the travel.
    double Y = L.TravelStart + (static_cast<double>(Pause) - Min()) * WheelNormFactor() * L.TravelLength;
    if (Snap) Y = RoundF(Y);
    // Only the mark at the current value takes the fill colour, and not on a disabled slider.
    const uint32_t Color = Pixel(!Disabled && Resting && Pause == Value() ? P.Fill : P.RailDark);
    for (int Side = 0; Side < 2; ++Side) {
      if ((Side == 0 && RulerPan() < 0) || (Side == 1 && RulerPan() > 0)) continue;
      // Edge: the side of the mark nearest the ruler; Out: the direction away from it.
      const double Out = Side == 0 ? -1 : 1, Edge = (Side == 0 ? L.RulerLeft : L.RulerRight) + Out * S;
      PaintPauseMark(P, Edge, Out, Y, Color);
    }
  }
}

void TVectorSlider::PaintPauseMark(TSliderPaint& P, double Edge, double Out, double Y, uint32_t Color) {
  const double S = P.M.Scale;
  const auto Span = [&](double Depth, double Along) {
    // Out can be -1, which puts B before A, so the edges are sorted before Box. The half pixel
    // centres the mark on the middle of its row.
    const double A = Edge, B = Edge + Out * Depth;
    P.Box(std::min(A, B), Y + 0.5 - Along / 2, std::max(A, B), Y + 0.5 + Along / 2, Color);
  };
  P.V.SetFillColor(Color);
  P.V.NoLine();
  switch (FPauseStepStyle) {
    case VSPS_Dot:
      P.V.Ellipse(Edge + Out * 1.5 * S, Y + 0.5, 1.5 * S, 1.5 * S);
      break;
    case VSPS_Bar:
      Span(S, 5 * S);
      break;
    case VSPS_Ruler:
      Span(2 * S, P.M.ThinLineWidth);
      break;
    case VSPS_HorseShoe:  // a small arch opening towards the ruler
      P.V.ResetPath();
      P.V.AddEllipse(Edge + Out * 1.5 * S, Y + 0.5, 1.5 * S, 1.5 * S, 1);
      P.V.AddEllipse(Edge + Out * 1.5 * S, Y + 0.5, 0.7 * S, 0.7 * S, 0);
      P.V.DrawPath(0);
      break;
    default:
      break;
  }
}

void TVectorSlider::PaintRuler(TSliderPaint& P) {
  const TVectorSliderLayout& L = FLayout;
  const double LW = P.M.LineWidth, Gap = 2 * LW + (FRailStyle == VSR_Carved ? 3 * LW : 0);
  const bool In = FRulerStyle == VSRU_RulerIn || FRulerStyle == VSRU_InterFillIn;
  const bool Inter = FRulerStyle == VSRU_InterFill || FRulerStyle == VSRU_InterFillIn;
  const bool Snap = VectorOptions().Contains(vwSnapRuler), FillsRuler = VectorOptions().Contains(vwFillRuler);
  const bool LightsPause = FPauseStepStyle == VSPS_InRuler && ValueOnPause();
  const double AtValue = L.TravelStart + NormalizedValue() * L.TravelLength;
  const double Thin = P.M.ThinLineWidth;
  for (int Side = 0; Side < 2; ++Side) {
    // Inner: where the outer styles start, at the rail; Outer: the ruler's limit on this side.
    const double Dir = Side == 0 ? -1 : 1;
    const double Inner = Side == 0 ? L.RailLeft - Gap : L.RailRight + Gap;
    const double Outer = Side == 0 ? L.RulerLeft : L.RulerRight;
    // The distance from rail to limit, positive on both sides thanks to Dir. It drops to zero or
    // below on a side that the pan has closed.
    const double Room = (Outer - Inner) * Dir;
    if (Room <= 0) continue;
    double PrevY = 0, PrevLen = 0;
    for (size_t I = 0; I < RulerSteps().size(); ++I) {
      const TRulerStep& Step = RulerSteps()[I];
      double Y = L.TravelStart + Step.Position * L.TravelLength;
      if (Snap) Y = RoundF(Y);
      if (Snap && I > 0 && Y == PrevY) continue;  // a dense ruler draws each pixel row once
      // A negative size marks a main tick, which takes the full room.
      const bool Big = Step.Size < 0;
      double Len = Room, Alpha = 255;
      if (!Big && FRulerStyle == VSRU_Transparent)
        Alpha = 96;
      else if (!Big)
        Len = Room * std::min(std::fabs(Step.Size), 1.0f) * (In ? 0.5 : 2.0 / 3);
      // Inward styles grow from the outer limit towards the rail, outward styles from the rail
      // towards the limit.
      const double From = In ? Outer : Inner, To = From + (In ? -Dir : Dir) * Len;
      const bool Lit =
          (FillsRuler && Y >= P.FillStart && Y < P.FillEnd) || (LightsPause && RoundF(Y) == RoundF(AtValue));
      P.Box(std::min(From, To), Y, std::max(From, To), Y + Thin, PixelAt(Lit ? P.Fill : P.RailDark, Alpha));
      // Joins this tick to the previous one with a faint tapered strip whose slanted side links
      // the two tick ends. The first tick has no predecessor.
      if (Inter && I > 0) {
        const double PrevTo = From + (In ? -Dir : Dir) * PrevLen;
        P.V.SetFillColor(PixelAt(P.RailDark, 0x38));
        P.V.NoLine();
        P.V.ResetPath();
        P.V.MoveTo(From, PrevY + Thin);
        P.V.LineTo(PrevTo, PrevY + Thin);
        P.V.LineTo(To, Y);
        P.V.LineTo(From, Y);
        P.V.ClosePath();
        P.V.DrawPath(0);
      }
      PrevY = Y;
      PrevLen = Len;
    }
  }
}

// Centre of the knob or cap in frame coordinates at the shown position.
void TVectorSlider::HandleCentre(double& X, double& Y) const {
  X = (FLayout.RailLeft + FLayout.RailRight) / 2.0;
  // Adding half of before plus after finds the true middle: for an odd handle reaching from -10 to
  // 11 this is half a pixel, the centre of its middle row.
  Y = HandleY(ShownPosition()) + (FLayout.HandleBefore + FLayout.HandleAfter) / 2.0;
}

double TVectorSlider::KnobRadius(float FX) const {
  // At full effect the radius loses a rounded 5% of the cross size: a knob of 40 goes from 20 to
  // 18.
  return std::max(0.0, FLayout.CrossSize / 2.0 - RoundF(0.05 * FLayout.CrossSize) * FX);
}

void TVectorSlider::PaintHandle(TSliderPaint& P) {
  switch (FHandleStyle) {
    case VSH_SoftBumpKnob:
    case VSH_ChromeKnob:
    case VSH_ChromeKnob2:
      return PaintKnob(P);
    case VSH_SimpleEqKnob: {
      double X, Y;
      HandleCentre(X, Y);
      const double R = KnobRadius(P.FX);
      P.Solid(RGBOf(HandleColor()));
      return P.Rounded(X - R, Y - R, X + R, Y + R, P.M.ScaleF(2));
    }
    default:
      return PaintCap(P);
  }
}

// --- the round knobs' layers ---

// What a round knob's pixels depend on besides its whole-pixel place.
struct TKnobLook {
  double PhaseX = 0, PhaseY = 0;  // the centre within its pixel
  double R = 0, LW = 0, Reach = 0;
  uint32_t Base = 0, Body = 0;
  float FX = 0;
  TVectorSliderHandleStyle Style = VSH_None;
  // MakeKnobLayers is skipped when this comparison holds. Anything new that DrawKnobLayer depends
  // on must become a field here, or old pixels would be reused.
  bool operator==(const TKnobLook&) const = default;
};

// A knob's layers (shadow, rim, face, light, highlight), each drawn alone into a transparent bitmap. Each
// is the source of one blend whatever lies below it, so blending them in turn onto the slider, as the
// renderer blends, gives the very pixels that drawing them there gives, without rasterising and shading
// them again while the look stays (a drag only moves the knob by whole pixels).
struct TKnobLayers {
  TKnobLook Look;
  int Left = 0, Top = 0;  // the bitmaps' corner from the centre's pixel
  // Shares its index with Used and follows the order of TKnobLayer.
  std::vector<std::unique_ptr<TDIB>> Layers;
  std::vector<TRect> Used;  // each layer's pixels that are not transparent
};

namespace {

// The order is the blending order from bottom to top, and PaintKnob singles out klHighlight as the
// additive layer.
enum TKnobLayer { klShadow, klRim, klFace, klLight, klHighlight, klCount };

void DrawKnobLayer(TDIB& B, TAggVector& V, const TKnobLook& K, double CX, double CY, int Layer) {
  const bool Soft = K.Style == VSH_SoftBumpKnob, Second = K.Style == VSH_ChromeKnob2;
  // The floor of 1.4 keeps the rim visible at thin line widths.
  const double R = K.R, Rim = std::max(0.8 * K.LW, 1.4);
  V.NoLine();
  switch (Layer) {
    case klShadow:
      V.SetFillColor(0x48000000);
      // Moved down by Reach and taller by Reach, the ellipse keeps the knob's top edge and extends
      // 2 * Reach below its bottom.
      return V.Ellipse(CX, CY + K.Reach, std::max(R - K.LW / 2, 0.0), R + K.Reach);
    case klRim:  // the body shows as the rim around the lit face
    case klFace:
      V.SetLineColor(K.Body);
      V.SetGradient(CX, CY - R, CX, CY + R, 0);
      B.GradientShade(K.Base, 0, Soft ? 24 : 20, Soft ? -28 : -32, Soft ? 0.05 : 0, 0);
      // Rim and face are the same cap drawn twice, once with only its line and once with only its
      // fill, so that each forms a single blend.
      if (Layer == klRim)
        V.NoFill();
      else
        V.NoLine();
      return B.KnobCap(CX, CY, R - Rim, Rim);
    case klLight:
      V.SetGradientRadius(0);
      V.SetRadialGradient(CX, CY - 0.15 * R, 0.7 * R, 0, 0, 1, 0);
      B.GradientShade(K.Base, 0, Soft ? -8 : -12, Soft ? 60 : 56, 0, 0);
      return V.Ellipse(CX, CY, 0.62 * R, 0.62 * R);
    default:
      // Additive only for this disc. The copy mode is restored before leaving.
      B.SetPixelMode(pmAdd);
      B.FillShadedDisc(0xFFFFFFFF, 2, static_cast<float>(CX - 0.5), static_cast<float>(CY - 0.5), 0,
                       static_cast<float>(R - Rim), 0.25f + 0.05f * K.FX, Second ? 12 : 10,
                       Second ? K.FX * std::numbers::pi_v<float> / 2 : 0, 1, 0.2f, Second ? 0 : -0.2f * K.FX);
      return B.SetPixelMode(pmCopy);
  }
}

// The smallest rectangle holding every pixel of B that is not transparent.
TRect UsedPart(const TDIB& B) {
  // Starts inside out, so a fully transparent layer returns an empty rectangle and BlendLayer does
  // nothing with it.
  TRect Used = Rect(B.Width(), B.Height(), 0, 0);
  for (int Y = 0; Y < B.Height(); ++Y) {
    const auto* Row = reinterpret_cast<const uint32_t*>(B.PixelPtr(0, Y));
    for (int X = 0; X < B.Width(); ++X) {
      if (Row[X] == 0) continue;
      Used = Rect(std::min<int>(Used.left, X), std::min<int>(Used.top, Y), std::max<int>(Used.right, X + 1),
                  std::max<int>(Used.bottom, Y + 1));
    }
  }
  return Used;
}

std::unique_ptr<TKnobLayers> MakeKnobLayers(const TKnobLook& Look) {
  auto Knob = std::make_unique<TKnobLayers>();
  Knob->Look = Look;
  // Three spare pixels around the radius leave room for the fractional centre and soft edges.
  const int Reach = static_cast<int>(std::ceil(Look.R)) + 3;
  Knob->Left = Knob->Top = -Reach;
  // The extra height holds the shadow below the knob. A radius of 10 with a shadow of 4 gives a
  // bitmap of 27 by 31, its centre pixel at 13, 13.
  const int W = 2 * Reach + 1, H = 2 * Reach + 1 + static_cast<int>(std::ceil(2 * Look.Reach));
  for (int Layer = 0; Layer < klCount; ++Layer) {
    auto B = std::make_unique<TDIB>(W, H, 32, true);
    // The layer must start fully transparent, since UsedPart and the blend take every non-zero
    // pixel as drawn.
    for (int Y = 0; Y < H; ++Y) std::memset(B->PixelPtr(0, Y), 0, static_cast<size_t>(W) * 4);
    B->SetClipRect(Rect(0, 0, W, H), 1);
    if (TAggVector* V = B->Vector()) {
      V->ResetTransform();
      // The centre keeps its fraction within the pixel, and its pixel lies at Reach, which Left
      // and Top undo when the layer is placed.
      DrawKnobLayer(*B, *V, Look, Look.PhaseX + Reach, Look.PhaseY + Reach, Layer);
    }
    Knob->Used.push_back(UsedPart(*B));
    Knob->Layers.push_back(std::move(B));
  }
  return Knob;
}

// Two 8-bit channels in each 16-bit lane of a word: the renderer's rounded Channel * A / 255 of both, and a
// sum saturated at 255.
uint32_t LaneMultiply(uint32_t Lanes, uint32_t A) {
  // Each lane holds at most 255 * 255 plus the rounding, which fits 16 bits, so nothing carries
  // into the neighbouring lane. A channel of 200 at 128 gives 100.
  const uint32_t T = Lanes * A + 0x00800080;
  return ((T + ((T >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
}
// Bit 8 of a lane signals overflow and turns 0x100 into 0xFF, which fills the lane. Otherwise the
// 0x100 is masked away. So 200 + 100 becomes 255.
uint32_t LaneSaturate(uint32_t Sum) { return (Sum | (0x01000100 - ((Sum >> 8) & 0x00010001))) & 0x00FF00FF; }

// One pixel of a layer over one of the slider, as the renderer blends premultiplied 8-bit sources
// (D + S - D * A / 255 on each channel), or added with saturation as the highlight is drawn.
uint32_t Blended(uint32_t D, uint32_t S, bool Add) {
  constexpr uint32_t Even = 0x00FF00FF;
  if (Add) return LaneSaturate((D & Even) + (S & Even)) | LaneSaturate(((D >> 8) & Even) + ((S >> 8) & Even)) << 8;
  const uint32_t A = S >> 24;
  if (A == 255) return S;
  // Works on whole words because a premultiplied channel does not exceed its alpha, so no channel
  // leaves 0 to 255. A D of 200 and an S of 64 at alpha 128 give 200 + 64 - 100 = 164.
  return D + S - (LaneMultiply(D & Even, A) | LaneMultiply((D >> 8) & Even, A) << 8);
}

// Blends the used part of Layer, its corner at X, Y, within the slider bitmap's clip.
void BlendLayer(TDIB& Target, const TDIB& Layer, const TRect& Used, int X, int Y, bool Add) {
  // The bitmap's own limits, in the coordinates that its origin shifts. The clip alone might reach
  // past the pixels.
  const TRect Pixels = Rect(-Target.OriginX, -Target.OriginY, Target.Width() - Target.OriginX,
                            Target.Height() - Target.OriginY);
  TRect Area = Rect(X + Used.left, Y + Used.top, X + Used.right, Y + Used.bottom);
  const TRect Clip = Target.GetClipRect();
  sys::IntersectRect(&Area, &Area, &Clip);
  sys::IntersectRect(&Area, &Area, &Pixels);
  for (int Row = Area.top; Row < Area.bottom; ++Row) {
    auto* D = reinterpret_cast<uint32_t*>(Target.PixelPtr(Area.left, Row));
    // Subtracting X and Y turns the target position into the layer's own coordinates.
    const auto* S = reinterpret_cast<const uint32_t*>(Layer.PixelPtr(Area.left - X, Row - Y));
    for (int I = 0; I < Area.right - Area.left; ++I)
      if (S[I] != 0) D[I] = Blended(D[I], S[I], Add);
  }
}

}  // namespace

// The round knobs, drawn on the screen so that light and shadow fall from above whatever the orientation.
void TVectorSlider::PaintKnob(TSliderPaint& P) {
  double FX0, FY0, CX, CY;
  HandleCentre(FX0, FY0);
  P.ToScreen(FX0, FY0, CX, CY);
  P.Screen();
  const double R = KnobRadius(P.FX);
  // Written as a negation so that a NaN radius is refused as well.
  if (!(R > 0)) return;
  // The centre splits into a whole pixel, used for placing, and a fraction that belongs to the
  // look. Whole-pixel moves thus keep the cached layers.
  const double X = std::floor(CX), Y = std::floor(CY);
  const uint32_t Body = ColorToOpaquePixel(ContrastDarken(P.HandleBase, P.RailDark, 80, 60));
  const TKnobLook Look{CX - X, CY - Y, R, P.M.LineWidthF, P.ShadowExtent / 2.0, Pixel(P.HandleBase), Body, P.FX,
                       FHandleStyle};
  // A change of colour, radius, shadow, style or effect level rebuilds the layers, so a running
  // press effect redraws them at each new level.
  if (!FKnob || !(FKnob->Look == Look)) FKnob = MakeKnobLayers(Look);
  for (size_t I = 0; I < FKnob->Layers.size(); ++I)
    BlendLayer(P.Bitmap, *FKnob->Layers[I], FKnob->Used[I], static_cast<int>(X) + FKnob->Left,
               static_cast<int>(Y) + FKnob->Top, I == klHighlight);
}

// The rectangular caps: a body with a waist, a border band and a middle groove, shaded across the rail.
void TVectorSlider::PaintCap(TSliderPaint& P) {
  const TVectorSliderLayout& L = FLayout;
  double CX, CY;
  HandleCentre(CX, CY);
  const double Cross = L.CrossSize, Len = static_cast<double>(FHandleSize), LW = P.M.LineWidth;
  if (Cross <= 0 || Len <= 0) return;
  const double X1 = CX - Cross / 2, X2 = CX + Cross / 2, Y1 = CY - Len / 2, Y2 = CY + Len / 2;
  const bool Flat = FHandleStyle == VSH_Mixer || FHandleStyle == VSH_Flat || FHandleStyle == VSH_PointUp;
  const bool Chromed = FHandleStyle == VSH_ClassicChromed;
  const uint32_t Base = Pixel(P.HandleBase);
  // At most half the shorter side, where the two corners of that side meet.
  const double Corner = std::clamp<double>(HandleCornerSize(), 0, 0.5) * std::min(Cross, Len);
  // Serves as the control point's distance, so the side is drawn in by half of it. A length of 40
  // with a pinch of 0.2 gives a Waist of 4 and a visible dent of 2.
  const double Waist = std::clamp<double>(RoundF(Len * HandlePinch()), 0, Len / 2) / 2;
  // Outline: the long sides drawn in by the waist; VSH_PointUp points away from the rail's near side
  // (up on a horizontal slider).
  P.V.ResetPath();
  P.V.MoveTo(X1 + Corner, Y1);
  P.V.LineTo(X2 - Corner, Y1);
  P.V.QuadTo(X2, Y1, X2, Y1 + Corner);
  P.V.QuadTo(X2 - Waist, CY, X2, Y2 - Corner);
  P.V.QuadTo(X2, Y2, X2 - Corner, Y2);
  P.V.LineTo(X1 + Corner, Y2);
  P.V.QuadTo(X1, Y2, X1, Y2 - Corner);
  if (FHandleStyle == VSH_PointUp)
    P.V.LineTo(X1 - Cross / 4, CY);
  else
    P.V.QuadTo(X1 + Waist, CY, X1, Y1 + Corner);
  P.V.QuadTo(X1, Y1, X1 + Corner, Y1);
  P.V.ClosePath();
  P.V.SetStroke(LW, LW + 0.70710678118);
  if (Flat) {
    P.V.SetFillColor(Base);
  } else {
    // The gradient runs across the rail, from X1 to X2. On a horizontal slider, that is from top
    // to bottom.
    P.V.SetGradient(X1, Y1, X2, Y1, 0);
    if (Chromed)
      P.Bitmap.GradientThree(Brighten(Base, 48), Brighten(Base, -40), Brighten(Base, 32), 128, 0, 0, 0, 0);
    else
      P.Bitmap.GradientShade(Base, 0, FHandleStyle == VSH_ClassicAlt ? -24 : 28,
                             FHandleStyle == VSH_ClassicAlt ? 28 : -24, 0, 0);
  }
  P.V.SetLineColor(Pixel(LumaShade(P.HandleBase, -120)));
  P.V.DrawPath(5);
  double Band = RoundF(Len * std::max(HandleBorder(), 0.0f));
  // Pressing thickens the band by up to 5% of the length: 2 pixels for a cap of 40.
  if (!Chromed) Band += 0.05 * Len * P.FX;
  if (Band > 0) {
    const uint32_t Dark = PixelAt(LumaShade(P.HandleBase, -64), 0x90);
    // Both bands start one line width inside, so the outline stays uncovered.
    P.Box(X1 + LW, Y1 + LW, X2 - LW, Y1 + LW + Band, Dark);
    P.Box(X1 + LW, Y2 - LW - Band, X2 - LW, Y2 - LW, Dark);
  }
  const double Groove = RoundF(Cross * std::max(HandleMiddle(), 0.0f) / 2);
  // A dark line with a lit one after it along the travel reads as a groove. With HandleMiddle at
  // zero both boxes are empty and nothing is drawn.
  P.Box(CX - Groove, CY - 0.5 - LW, CX + Groove, CY - 0.5, PixelAt(LumaShade(P.HandleBase, -160), 0xC0));
  P.Box(CX - Groove, CY - 0.5, CX + Groove, CY + 0.5, PixelAt(LumaShade(P.HandleBase, 96), 0x80));
}

// On a vertical rail the fill glows for a handle's length beyond each end of the handle.
void TVectorSlider::PaintReflection(TSliderPaint& P) {
  const TVectorSliderLayout& L = FLayout;
  double CX, CY;
  HandleCentre(CX, CY);
  const double Reach = L.HandleAfter - L.HandleBefore;
  const uint32_t Glow = PixelAt(P.Fill, 0x40);
  for (int End = 0; End < 2; ++End) {
    const double From = End == 0 ? CY + L.HandleBefore : CY + L.HandleAfter;
    // The glow is cut at the ends of the travel, so it shortens as the handle gets near them.
    const double To =
        End == 0 ? std::max<double>(From - Reach, L.TravelTop) : std::min<double>(From + Reach, L.TravelStart + 1);
    // The sign makes the remaining length positive for both ends. A handle at the end of its
    // travel leaves none.
    if ((To - From) * (End == 0 ? -1 : 1) <= 0) continue;
    P.V.NoLine();
    // Runs away from the handle, full at its edge and transparent at the far end. The rectangle
    // needs sorted edges, the gradient does not.
    P.V.SetGradient(CX, From, CX, To, 0);
    P.Bitmap.GradientTwo(Glow, 0, 0, 0, 0);
    P.V.Rectangle(P.RailLeft, std::min(From, To), P.RailRight, std::max(From, To));
  }
}

// The marking on the handle, perpendicular to the travel through its centre.
void TVectorSlider::PaintPointer(TSliderPaint& P) {
  if (FPointerStyle == VSP_None) return;
  double CX, CY;
  HandleCentre(CX, CY);
  const bool Knob = IsKnob(FHandleStyle);
  // A knob shrinks with the effect level, and its marking shrinks along with it.
  const double Half = Knob ? KnobRadius(P.FX) : FLayout.CrossSize / 2.0;
  const double Thin = P.M.ThinLineWidth, S = P.M.Scale;
  const uint32_t Carve = PixelAt(LumaShade(P.HandleBase, -140), 0xD0), Lit = PixelAt(LumaShade(P.HandleBase, 90), 0x70);
  const uint32_t Fill = Pixel(P.Fill);
  const auto Across = [&](double Reach, double Y, double Thick, uint32_t Color) {
    P.Box(CX - Reach, Y - Thick / 2, CX + Reach, Y + Thick / 2, Color);
  };
  const auto Dot = [&](double X, double Y, double R, uint32_t Color) {
    P.V.SetFillColor(Color);
    P.V.NoLine();
    P.V.Ellipse(X, Y, R, R);
  };
  switch (FPointerStyle) {
    case VSP_ColorLine:
      return Across(Half * (Horizontal() ? 0.6 : 0.8), CY, Thin, Fill);
    case VSP_CarvedLine:
    case VSP_FullCarvedLine: {
      const double Reach = Half * (FPointerStyle == VSP_FullCarvedLine ? 1.0 : 0.7);
      Across(Reach, CY, Thin, Carve);
      // The lit line directly beside the dark one gives the impression of a cut.
      return Across(Reach, CY + Thin, Thin, Lit);
    }
    case VSP_CarvedLine2:
      Across(Half * 0.7, CY - 1.5 * Thin, Thin, Carve);
      return Across(Half * 0.7, CY + 1.5 * Thin, Thin, Carve);
    case VSP_Band:
    case VSP_FullBand:
      return Across(Half * (FPointerStyle == VSP_FullBand ? 1.0 : 0.7), CY, 3 * Thin, Fill);
    case VSP_Opening:
    case VSP_Opening2: {
      const double Gap = (FPointerStyle == VSP_Opening2 ? 2 : 1) * S;
      Across(Half * 0.7, CY, 2 * Gap + Thin, Carve);
      // The coloured inside is smaller than the dark slit by one thin line at every edge. With
      // scale and thin line at 1, VSP_Opening is 3 thick with a coloured core of 1.
      return Across(Half * 0.7 - Thin, CY, 2 * Gap - Thin, Fill);
    }
    case VSP_SideDots:
      Dot(CX - Half * 0.7, CY, 1.2 * S, Fill);
      return Dot(CX + Half * 0.7, CY, 1.2 * S, Fill);
    case VSP_Grid:
      // Five lines at a spacing of two thin lines leave gaps as wide as the lines themselves.
      for (int K = -2; K <= 2; ++K) Across(Half * 0.6, CY + K * 2 * Thin, Thin, Carve);
      return;
    case VSP_Holes:
      for (int K = -1; K <= 1; ++K) Dot(CX + K * Half * 0.45, CY, 1.3 * S, Carve);
      return;
    case VSP_ColorDots:
      for (int K = -1; K <= 1; ++K) Dot(CX + K * Half * 0.45, CY, 1.1 * S, Fill);
      return;
    default:
      return;
  }
}

// --- 6 registration -------------------------------------------------------------------------------------

namespace {

// EnumProperty receives no values beside these names, so the place in the list ties a name to its
// enum value. This and the lists below must keep the order of their enums.
const std::vector<std::u16string> RailStyleNames = {u"VSR_None",
                                                    u"VSR_Line",
                                                    u"VSR_Gauge",
                                                    u"VSR_AltGauge",
                                                    u"VSR_Carved",
                                                    u"VSR_GaugeDarkCenter",
                                                    u"VSR_GaugeDarkCenterAlt"};
const std::vector<std::u16string> RulerStyleNames = {u"VSRU_None",     u"VSRU_Transparent", u"VSRU_RulerIn",
                                                     u"VSRU_RulerOut", u"VSRU_InterFillIn", u"VSRU_InterFill"};
const std::vector<std::u16string> PauseStepStyleNames = {u"VSPS_InRuler", u"VSPS_None",  u"VSPS_Dot",
                                                         u"VSPS_Bar",     u"VSPS_Ruler", u"VSPS_HorseShoe"};
const std::vector<std::u16string> HandleStyleNames = {
    u"VSH_None",         u"VSH_Classic",    u"VSH_ClassicAlt",  u"VSH_ClassicChromed", u"VSH_Mixer",  u"VSH_Flat",
    u"VSH_SoftBumpKnob", u"VSH_ChromeKnob", u"VSH_ChromeKnob2", u"VSH_SimpleEqKnob",   u"VSH_PointUp"};
const std::vector<std::u16string> PointerStyleNames = {
    u"VSP_None",     u"VSP_CarvedLine", u"VSP_FullCarvedLine", u"VSP_CarvedLine2", u"VSP_Band",
    u"VSP_FullBand", u"VSP_Opening",    u"VSP_Opening2",       u"VSP_SideDots",    u"VSP_Grid",
    u"VSP_Holes",    u"VSP_ColorLine",  u"VSP_ColorDots"};

// Index picks both the getter and the slot in SetColorOf, so the two numberings have to stay
// equal. Any index other than 0 to 2 reads the pressed handle colour.
template <int Index>
TPropInfo ColourOf(const char16_t* Name, std::optional<int64_t> Default) {
  using S = TVectorSlider;
  return ColorProperty<S>(
      Name,
      [](const S& C) {
        return Index == 0   ? C.FillColor()
               : Index == 1 ? C.FillPressedColor()
               : Index == 2 ? C.HandleColor()
                            : C.HandlePressedColor();
      },
      [](S& C, TColor V) { C.SetColorOf(Index, V); }, Default);
}

}  // namespace

void RegisterVectorSliderClasses() {
  RegisterSelectorClasses();
  // The initialiser of a local static runs once, so further calls do not register the class again.
  static const bool Registered = [] {
    using S = TVectorSlider;
    RegisterClass<S, TBaseVectorWheel>(
        u"TVectorSlider",
        {EnumProperty(u"Orientation", &S::Orientation, &S::SetOrientation, {u"trHorizontal", u"trVertical"},
                      trVertical),
         ColourOf<0>(u"FillColor", -1),
         ColourOf<1>(u"FillPressedColor", -1),
         ColourOf<2>(u"HandleColor", std::nullopt),
         ColourOf<3>(u"HandlePressedColor", clNone),
         IntegerProperty(u"RailSize", &S::RailSize, &S::SetRailSize, std::nullopt),
         IntegerProperty(u"RailPressedSize", &S::RailPressedSize, &S::SetRailPressedSize, std::nullopt),
         FloatProperty(u"RailOutline", &S::RailOutline, &S::SetRailOutline),
         IntegerProperty(u"HandleSize", &S::HandleSize, &S::SetHandleSize, std::nullopt),
         FloatProperty(u"HandleSizeAspect", &S::HandleSizeAspect, &S::SetHandleSizeAspect),
         FloatProperty(u"HandlePinch", &S::HandlePinch, &S::SetHandlePinch),
         FloatProperty(u"HandleMiddle", &S::HandleMiddle, &S::SetHandleMiddle),
         FloatProperty(u"HandleBorder", &S::HandleBorder, &S::SetHandleBorder),
         FloatProperty(u"HandleCornerSize", &S::HandleCornerSize, &S::SetHandleCornerSize),
         FloatProperty(u"HandleCornerAspect", &S::HandleCornerAspect, &S::SetHandleCornerAspect),
         FloatProperty(u"RulerPan", &S::RulerPan, &S::SetRulerPan),
         FloatProperty(u"ShadowSize", &S::ShadowSize, &S::SetShadowSize),
         EnumProperty(u"PauseStepStyle", &S::PauseStepStyle, &S::SetPauseStepStyle, PauseStepStyleNames, VSPS_Dot),
         EnumProperty(u"RulerStyle", &S::RulerStyle, &S::SetRulerStyle, RulerStyleNames, VSRU_RulerOut),
         EnumProperty(u"RailStyle", &S::RailStyle, &S::SetRailStyle, RailStyleNames, VSR_Line),
         EnumProperty(u"HandleStyle", &S::HandleStyle, &S::SetHandleStyle, HandleStyleNames, VSH_Classic),
         EnumProperty(u"PointerStyle", &S::PointerStyle, &S::SetPointerStyle, PointerStyleNames, VSP_CarvedLine),
         FieldEvent<S, &S::OnAdjustParams>(u"OnAdjustParams"),
         FieldEvent<S, &S::OnAdjustFilling>(u"OnAdjustFilling"),
         EnumProperty(u"FXWhen", &S::FXWhen, &S::SetFXWhen, {u"FX_OnPress", u"FX_OnOver", u"FX_OnDemand"}, FX_OnDemand),
         EnumProperty(u"FXBlink", &S::FXBlink, &S::SetFXBlink, {u"FX_NoBlink", u"FX_BlinkOnPress", u"FX_BlinkOnOver"},
                      FX_NoBlink)});
    return true;
  }();
  (void)Registered;
}
