// Runs of AGG's compiled classes on given inputs, each recorded as the vertices the class gives. AggRuns.cpp
// is compiled twice: once against Debian's library (DebianAggRuns), once with the library's namespace renamed
// and our own definitions beside it (OwnAggRuns), so one test program holds both and compares them.
#pragma once

#include <vector>

struct RecordedVertex {
  unsigned Cmd;
  double X;
  double Y;
};
using VertexRecord = std::vector<RecordedVertex>;

// Quadratic curves use the first three points; an angle tolerance or cusp limit of 0 turns that test off.
struct CurveInput {
  double Points[8];
  double Scale;
  double AngleTolerance;
  double CuspLimit;
};

// The arc is drawn at Scale, then again after its scale changed to LaterScale.
struct ArcInput {
  double X, Y, Rx, Ry, A1, A2;
  bool Ccw;
  double Scale;
  double LaterScale;
};

struct SvgArcInput {
  double X1, Y1, Rx, Ry, Angle;
  bool LargeArc;
  bool Sweep;
  double X2, Y2;
};

struct RoundedRectInput {
  double X1, Y1, X2, Y2, R;
  double Scale;
  bool Normalize;
};

// Cap, Join and InnerJoin are the values of AGG's enumerations. The generator strokes FirstPath, starts over
// with SecondPath, and gives SecondPath's outline twice.
struct StrokeInput {
  VertexRecord FirstPath;
  VertexRecord SecondPath;
  int Cap, Join, InnerJoin;
  double Width, MiterLimit, InnerMiterLimit, Scale, Shorten;
};

// Recorded as pairs of values (command 0): A * B, the inverse of A, A * A, and a reset matrix.
struct AffineInput {
  double A[6];
  double B[6];
};

struct AggRunTable {
  VertexRecord (*Curve3Div)(const CurveInput&);
  VertexRecord (*Curve4Div)(const CurveInput&);
  VertexRecord (*Curve3Inc)(const CurveInput&);
  VertexRecord (*Curve4Inc)(const CurveInput&);
  VertexRecord (*Arc)(const ArcInput&);
  VertexRecord (*SvgArc)(const SvgArcInput&);
  VertexRecord (*RoundedRect)(const RoundedRectInput&);
  VertexRecord (*Stroke)(const StrokeInput&);
  VertexRecord (*Affine)(const AffineInput&);
};

extern const AggRunTable DebianAggRuns;
extern const AggRunTable OwnAggRuns;
