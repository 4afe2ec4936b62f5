// AGG_RUN_TABLE names the table this compilation defines: DebianAggRuns or OwnAggRuns.
#include "AggRuns.h"

#include <agg_arc.h>
#include <agg_bezier_arc.h>
#include <agg_curves.h>
#include <agg_rounded_rect.h>
#include <agg_trans_affine.h>
#include <agg_vcgen_stroke.h>

namespace {

// Pulls vertices until the source gives its stop command, which is not recorded itself. The record
// is appended to, so one result can hold several runs one after another.
template <class VertexSource>
void Record(VertexSource& Source, VertexRecord& Into) {
  double X = 0;
  double Y = 0;
  for (unsigned Cmd = Source.vertex(&X, &Y); !agg::is_stop(Cmd); Cmd = Source.vertex(&X, &Y)) {
    Into.push_back({Cmd, X, Y});
  }
}

// The scale and tolerances are set before init, because init works out the curve, or its step
// count, from the settings in force at that moment.
template <class Curve>
VertexRecord RunCurve(const CurveInput& In) {
  Curve C;
  C.approximation_scale(In.Scale);
  C.angle_tolerance(In.AngleTolerance);
  C.cusp_limit(In.CuspLimit);
  const double* P = In.Points;
  // Cubic classes have an init of eight coordinates and quadratic ones an init of six, so the call
  // that compiles picks the branch, and quadratics leave Points[6] and Points[7] unread.
  if constexpr (requires { C.init(P[0], P[1], P[2], P[3], P[4], P[5], P[6], P[7]); }) {
    C.init(P[0], P[1], P[2], P[3], P[4], P[5], P[6], P[7]);
  } else {
    C.init(P[0], P[1], P[2], P[3], P[4], P[5]);
  }
  VertexRecord Out;
  Record(C, Out);
  return Out;
}

VertexRecord Curve3Div(const CurveInput& In) { return RunCurve<agg::curve3_div>(In); }
VertexRecord Curve4Div(const CurveInput& In) { return RunCurve<agg::curve4_div>(In); }
VertexRecord Curve3Inc(const CurveInput& In) { return RunCurve<agg::curve3_inc>(In); }
VertexRecord Curve4Inc(const CurveInput& In) { return RunCurve<agg::curve4_inc>(In); }

VertexRecord Arc(const ArcInput& In) {
  agg::arc A(In.X, In.Y, In.Rx, In.Ry, In.A1, In.A2, In.Ccw);
  A.approximation_scale(In.Scale);
  VertexRecord Out;
  A.rewind(0);
  Record(A, Out);
  // The same object is used again, so the record also shows how an arc that is already set up
  // takes a new scale.
  A.approximation_scale(In.LaterScale);
  A.rewind(0);
  Record(A, Out);
  return Out;
}

VertexRecord SvgArc(const SvgArcInput& In) {
  agg::bezier_arc_svg A;
  A.init(In.X1, In.Y1, In.Rx, In.Ry, In.Angle, In.LargeArc, In.Sweep, In.X2, In.Y2);
  // The first entry is no vertex: its command is 1 when the radii were accepted and 0 when they
  // were not. Readers must tell it by its position.
  VertexRecord Out{{A.radii_ok() ? 1u : 0u, 0.0, 0.0}};
  A.rewind(0);
  Record(A, Out);
  return Out;
}

VertexRecord RoundedRect(const RoundedRectInput& In) {
  agg::rounded_rect R(In.X1, In.Y1, In.X2, In.Y2, In.R);
  if (In.Normalize) R.normalize_radius();
  R.approximation_scale(In.Scale);
  VertexRecord Out;
  R.rewind(0);
  Record(R, Out);
  return Out;
}

VertexRecord Stroke(const StrokeInput& In) {
  agg::vcgen_stroke S;
  S.line_cap(static_cast<agg::line_cap_e>(In.Cap));
  S.line_join(static_cast<agg::line_join_e>(In.Join));
  S.inner_join(static_cast<agg::inner_join_e>(In.InnerJoin));
  S.width(In.Width);
  S.miter_limit(In.MiterLimit);
  S.inner_miter_limit(In.InnerMiterLimit);
  S.approximation_scale(In.Scale);
  S.shorten(In.Shorten);
  VertexRecord Out;
  // There is no rewind after these vertices, since the generator starts its outline by itself on
  // the first vertex call.
  for (const RecordedVertex& V : In.FirstPath) S.add_vertex(V.X, V.Y, V.Cmd);
  Record(S, Out);
  // Without this the second path would be added to the end of the first.
  S.remove_all();
  for (const RecordedVertex& V : In.SecondPath) S.add_vertex(V.X, V.Y, V.Cmd);
  for (int Pass = 0; Pass < 2; ++Pass) {
    S.rewind(0);
    Record(S, Out);
  }
  return Out;
}

// Writes the six elements in the order in which the array constructor takes them.
void RecordMatrix(const agg::trans_affine& M, VertexRecord& Into) {
  Into.push_back({0, M.sx, M.shy});
  Into.push_back({0, M.shx, M.sy});
  Into.push_back({0, M.tx, M.ty});
}

VertexRecord Affine(const AffineInput& In) {
  VertexRecord Out;
  agg::trans_affine Product(In.A);
  Product.multiply(agg::trans_affine(In.B));
  RecordMatrix(Product, Out);
  agg::trans_affine Inverse(In.A);
  Inverse.invert();
  RecordMatrix(Inverse, Out);
  agg::trans_affine Square(In.A);
  // The argument is the object itself, so the result depends on the order in which multiply reads
  // and writes its elements, and the record captures that too.
  Square.multiply(Square);
  RecordMatrix(Square, Out);
  RecordMatrix(agg::trans_affine(In.A).reset(), Out);
  return Out;
}

}  // namespace

// The functions above are local to this compilation, so the table is the way to reach them.
// Entries go by position and must keep the field order of AggRunTable: the four curve functions
// share one signature, so a swap would still compile.
extern const AggRunTable AGG_RUN_TABLE = {Curve3Div, Curve4Div, Curve3Inc, Curve4Inc, Arc,
                                          SvgArc,    RoundedRect, Stroke, Affine};
