// The path renderer object behind "AggCreateInstance": the slot table of TAggVector on top of the
// AGG surface. Sections: state, paints and styles, transform, shapes, path building, drawing,
// gradients, the factory.
//
// Paths and gradient geometry are kept in user coordinates and placed by the transform in force when
// they are drawn. Default state: fill and line opaque black, line width 1, round joins, plain blending.
#include <agg_arc.h>
#include <agg_ellipse.h>
#include <agg_rounded_rect.h>

#include <algorithm>
#include <cmath>

#include "AggSurface.h"
#include "AggVector.h"
#include "LibraryExport.h"

namespace {

// A colour channel above alpha is no premultiplied colour and would wrap around in the blend.
agg::rgba8 ColorFromPixel(uint32_t Color) {
  const uint32_t A = Color >> 24;
  const auto Channel = [&](int Shift) { return std::min((Color >> Shift) & 255, A); };
  return agg::rgba8(Channel(16), Channel(8), Channel(0), A);
}

agg::line_join_e JoinFromCode(int32_t Join) {
  switch (Join) {
    case 0: return agg::miter_join;
    case 1: return agg::miter_join_revert;
    default: return agg::round_join;
  }
}

#define UNUSED_SLOT(N) \
  void STDCALL Unused##N() override {}

class TAggVectorObject final : public TAggVector {
 public:
  // --- State ---
  void STDCALL Release() override { delete this; }
  void STDCALL Attach(void* Bits, int32_t Width, int32_t Height, int32_t Stride) override {
    Surface.Attach(Bits, Width, Height, Stride);
  }
  UNUSED_SLOT(2) UNUSED_SLOT(3) UNUSED_SLOT(4) UNUSED_SLOT(5) UNUSED_SLOT(6) UNUSED_SLOT(7) UNUSED_SLOT(8)
  // Kept for the panel that sets it; nothing here depends on it.
  void STDCALL SetOption9(int32_t Value) override { Option9 = Value; }
  UNUSED_SLOT(10) UNUSED_SLOT(11) UNUSED_SLOT(12) UNUSED_SLOT(13) UNUSED_SLOT(14)
  void STDCALL SetBlendMode(int32_t Op) override { Surface.SetCompositing(Op); }
  UNUSED_SLOT(16) UNUSED_SLOT(17) UNUSED_SLOT(18) UNUSED_SLOT(19) UNUSED_SLOT(20) UNUSED_SLOT(21)
  UNUSED_SLOT(22) UNUSED_SLOT(23) UNUSED_SLOT(24) UNUSED_SLOT(25)

  // --- Paints and styles ---
  void STDCALL SetFillColor(uint32_t Color) override { SetSolid(FillPaint, FillOn, Color); }
  UNUSED_SLOT(27)
  void STDCALL NoFill() override { FillOn = false; }
  void STDCALL SetLineColor(uint32_t Color) override { SetSolid(LinePaint, LineOn, Color); }
  UNUSED_SLOT(30)
  void STDCALL NoLine() override { LineOn = false; }
  UNUSED_SLOT(32) UNUSED_SLOT(33) UNUSED_SLOT(34) UNUSED_SLOT(35) UNUSED_SLOT(36) UNUSED_SLOT(37)
  UNUSED_SLOT(38) UNUSED_SLOT(39) UNUSED_SLOT(40) UNUSED_SLOT(41)
  void STDCALL SetLineWidth(double Width) override { Line.Width = Width; }
  UNUSED_SLOT(43) UNUSED_SLOT(44) UNUSED_SLOT(45)
  void STDCALL SetLineJoin(int32_t Join) override { Line.Join = JoinFromCode(Join); }
  UNUSED_SLOT(47) UNUSED_SLOT(48) UNUSED_SLOT(49) UNUSED_SLOT(50) UNUSED_SLOT(51)

  // --- Transform: each step applies after the ones before it, in device space ---
  void STDCALL ResetTransform() override { Place.Transform.reset(); }
  UNUSED_SLOT(53) UNUSED_SLOT(54)
  void STDCALL Rotate(double Angle) override { Place.Transform *= agg::trans_affine_rotation(Angle); }
  UNUSED_SLOT(56) UNUSED_SLOT(57)
  void STDCALL Translate(double DX, double DY) override {
    Place.Transform *= agg::trans_affine_translation(DX, DY);
  }
  UNUSED_SLOT(59) UNUSED_SLOT(60) UNUSED_SLOT(61) UNUSED_SLOT(62)

  // --- Shapes: drawn at once with the current fill and line, the path stays as it was ---
  void STDCALL Rectangle(double X1, double Y1, double X2, double Y2) override {
    Shape.remove_all();
    Shape.move_to(X1, Y1);
    Shape.line_to(X2, Y1);
    Shape.line_to(X2, Y2);
    Shape.line_to(X1, Y2);
    Shape.close_polygon();
    DrawShape();
  }
  void STDCALL RoundedRect(double X1, double Y1, double X2, double Y2, double Radius) override {
    agg::rounded_rect Outline(X1, Y1, X2, Y2, Radius);
    Outline.normalize_radius();
    Outline.approximation_scale(Accuracy());
    DrawShape(Outline);
  }
  UNUSED_SLOT(65) UNUSED_SLOT(66)
  void STDCALL Ellipse(double CX, double CY, double RX, double RY) override {
    agg::ellipse Outline(CX, CY, RX, RY);
    Outline.approximation_scale(Accuracy());
    DrawShape(Outline);
  }
  void STDCALL Arc(double CX, double CY, double RX, double RY, double Start, double Sweep) override {
    agg::arc Outline(CX, CY, RX, RY, Start, Start + Sweep, Sweep >= 0);
    Outline.approximation_scale(Accuracy());
    DrawShape(Outline);
  }
  UNUSED_SLOT(69) UNUSED_SLOT(70) UNUSED_SLOT(71) UNUSED_SLOT(72) UNUSED_SLOT(73) UNUSED_SLOT(74)
  UNUSED_SLOT(75) UNUSED_SLOT(76) UNUSED_SLOT(77) UNUSED_SLOT(78) UNUSED_SLOT(79) UNUSED_SLOT(80)
  UNUSED_SLOT(81)

  // --- Path building ---
  void STDCALL ResetPath() override { Path.remove_all(); }
  void STDCALL MoveTo(double X, double Y) override { Path.move_to(X, Y); }
  UNUSED_SLOT(84)
  void STDCALL LineTo(double X, double Y) override { Path.line_to(X, Y); }
  UNUSED_SLOT(86)
  // The horizontal one: the new x, the current y.
  void STDCALL LineToCoord(double V) override { Path.hline_to(V); }
  UNUSED_SLOT(88) UNUSED_SLOT(89) UNUSED_SLOT(90)
  // Angle in radians, as everywhere in this object.
  void STDCALL ArcTo(double RX, double RY, double Angle, int32_t LargeArc, int32_t Sweep, double X,
                     double Y) override {
    Path.arc_to(RX, RY, Angle, LargeArc != 0, Sweep != 0, X, Y);
  }
  UNUSED_SLOT(92)
  void STDCALL QuadTo(double X1, double Y1, double X, double Y) override { Path.curve3(X1, Y1, X, Y); }
  UNUSED_SLOT(94) UNUSED_SLOT(95) UNUSED_SLOT(96)
  void STDCALL CubicTo(double X1, double Y1, double X2, double Y2, double X, double Y) override {
    Path.curve4(X1, Y1, X2, Y2, X, Y);
  }
  UNUSED_SLOT(98) UNUSED_SLOT(99) UNUSED_SLOT(100)
  // Direction 1 runs with growing angle (clockwise on the screen), 0 against it.
  void STDCALL AddEllipse(double CX, double CY, double RX, double RY, int32_t Direction) override {
    agg::ellipse Outline(CX, CY, RX, RY, 0, Direction == 0);
    Outline.approximation_scale(Accuracy());
    Path.concat_path(Outline);
  }
  void STDCALL ClosePath() override { Path.close_polygon(); }

  // --- Drawing ---
  void STDCALL DrawPath(int32_t Mode) override {
    switch (Mode) {
      case 0: FillWith(Path, FillOn, FillPaint); break;
      case 1: StrokeIfOn(Path); break;
      case 3: FillWith(Path, LineOn, LinePaint); break;
      case 5:
        FillWith(Path, FillOn, FillPaint);
        StrokeIfOn(Path);
        break;
      default: break;
    }
  }
  UNUSED_SLOT(104) UNUSED_SLOT(105) UNUSED_SLOT(106) UNUSED_SLOT(107) UNUSED_SLOT(108) UNUSED_SLOT(109)
  UNUSED_SLOT(110) UNUSED_SLOT(111) UNUSED_SLOT(112) UNUSED_SLOT(113) UNUSED_SLOT(114) UNUSED_SLOT(115)
  UNUSED_SLOT(116) UNUSED_SLOT(117) UNUSED_SLOT(118) UNUSED_SLOT(119)

  // --- Gradients ---
  TGradientTable* STDCALL GradientTable(int32_t Which) override {
    return Which == 0 || Which == 1 ? &Tables[Which] : nullptr;
  }
  void STDCALL SetGradient(double X1, double Y1, double X2, double Y2, int32_t Target) override {
    SetGradientPaint(TAggPaintKind::Linear, X1, Y1, X2, Y2, Target);
  }
  // Radial gradients start at this distance from their centre.
  void STDCALL SetGradientRadius(double Radius) override { GradientRadius = Radius; }
  void STDCALL SetRadialGradient(double CX, double CY, double Radius, int32_t, int32_t, double Stretch,
                                 int32_t Target) override {
    SetGradientPaint(TAggPaintKind::Radial, CX, CY, Radius, Stretch, Target);
  }
  void STDCALL SetClipBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override {
    Surface.SetClipBox(X1, Y1, X2, Y2);
  }
  UNUSED_SLOT(125)
  int32_t STDCALL HitTest(int32_t X, int32_t Y, int32_t) override {
    return Surface.HitTest(Path, Place, X, Y) ? 1 : 0;
  }
  void STDCALL SetResolutionHint(double Factor) override { Place.Resolution = Factor > 0 ? Factor : 1.0; }
  UNUSED_SLOT(128)
  // The second value belongs to outline painters that draw their own edge; it is kept, not used.
  void STDCALL SetStroke(double Width, double Second) override {
    Line.Width = Width;
    StrokeSecond = Second;
  }

 private:
  double Accuracy() const { return Place.Transform.scale() * Place.Resolution; }

  void SetSolid(TAggPaint& Paint, bool& On, uint32_t Color) {
    Paint.Kind = TAggPaintKind::Solid;
    Paint.Color = ColorFromPixel(Color);
    Paint.Stamp = ++Stamps;
    On = true;
  }

  void SetGradientPaint(TAggPaintKind Kind, double X1, double Y1, double X2, double Y2, int32_t Target) {
    if (Target != 0 && Target != 1) return;
    TAggPaint& Paint = Target == 0 ? FillPaint : LinePaint;
    Paint = TAggPaint{Kind, Paint.Color, X1, Y1, X2, Y2, ++Stamps};
    (Target == 0 ? FillOn : LineOn) = true;
  }

  TAggPaintSource Source(const TAggPaint& Paint) {
    if (Paint.Kind == TAggPaintKind::Solid) return {&Paint};
    const int Which = &Paint == &FillPaint ? 0 : 1;
    return {&Paint, &ColorCaches[Which].ColorsOf(Tables[Which]), GradientRadius};
  }

  // A fill gradient set after the line paint also paints the outline: outline passes give a
  // gradient to the fill and stroke without choosing a line colour.
  const TAggPaint& StrokePaint() const {
    const bool FillIsNewer = FillPaint.Kind != TAggPaintKind::Solid && FillPaint.Stamp > LinePaint.Stamp;
    return FillIsNewer ? FillPaint : LinePaint;
  }

  void FillWith(agg::path_storage& Target, bool On, const TAggPaint& Paint) {
    if (On) Surface.Fill(Target, Place, Source(Paint));
  }

  void StrokeIfOn(agg::path_storage& Target) {
    if (LineOn) Surface.Stroke(Target, Place, Line, Source(StrokePaint()));
  }

  void DrawShape() {
    FillWith(Shape, FillOn, FillPaint);
    StrokeIfOn(Shape);
  }

  template <class VertexSource>
  void DrawShape(VertexSource& Outline) {
    Shape.remove_all();
    Shape.concat_path(Outline);
    DrawShape();
  }

  TAggSurface Surface;
  agg::path_storage Path;
  agg::path_storage Shape;  // scratch for the shape slots
  TAggPlacement Place;
  TAggPaint FillPaint, LinePaint;
  bool FillOn = true, LineOn = true;
  uint32_t Stamps = 0;
  TAggStrokeStyle Line;
  double StrokeSecond = 0;
  double GradientRadius = 0;
  int32_t Option9 = 0;
  TGradientTable Tables[2] = {};
  TAggColorCache ColorCaches[2];
};

#undef UNUSED_SLOT

}  // namespace

// A new renderer attached to nothing; the caller frees it with Release. [ui-thread]
extern "C" LIB_EXPORT TAggVector* STDCALL AggCreateInstance() {
  return new TAggVectorObject;
}
