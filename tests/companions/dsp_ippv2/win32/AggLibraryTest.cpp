// Our definitions of AGG's compiled part (built into the Windows target's path renderer) against Debian's
// library: thousands of seeded random inputs of every shape per class, the same vertices from both. A failing
// case prints its seed; the generators below rebuild it from that seed alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>

#include "AggRuns.h"

namespace {

// Debian's 64-bit library computes in SSE doubles, as the Windows target's build of ours does: the same
// operations in the same order give the same bits. Its 32-bit library computes in the x87 unit's extended
// precision, where a result depends on which intermediates the compiler kept in registers; our copy is built the
// same way there, and the values agree to a billionth of the figure's size. The subdividing curves and the
// stroker decide at every step on such results (a distance below the tolerance, an angle below the limit), so
// on 32-bit a few curves and most strokes take other decisions and give other vertices: only the 64-bit
// comparison holds for them.
#if defined(__x86_64__)
constexpr double Tolerance = 0;
constexpr bool DecisionsFollowTheCompiler = false;
#else
constexpr double Tolerance = 1e-9;
constexpr bool DecisionsFollowTheCompiler = true;
#endif

constexpr unsigned CasesPerClass = 3000;
constexpr double Pi = std::numbers::pi;
// AGG's command values the generators use.
constexpr unsigned MoveTo = 1, LineTo = 2, Curve3 = 3, Curve4 = 4, EndPoly = 0x0F, Close = 0x40, Ccw = 0x10;

using Rng = std::mt19937_64;

double Uniform(Rng& R, double Lo, double Hi) { return std::uniform_real_distribution<double>(Lo, Hi)(R); }
int Pick(Rng& R, int Count) { return std::uniform_int_distribution<int>(0, Count - 1)(R); }
bool OneIn(Rng& R, int Count) { return Pick(R, Count) == 0; }
double LogUniform(Rng& R, double LoExponent, double HiExponent) {
  return std::pow(10.0, Uniform(R, LoExponent, HiExponent));
}

// Figures from a millionth of a pixel to ten million pixels across.
double RandomSize(Rng& R) { return LogUniform(R, -6, 7); }

// An approximation scale for a figure of this size; large products would give millions of vertices.
double RandomScale(Rng& R, double Size) { return std::min(LogUniform(R, -2, 3), 1e4 / std::max(Size, 1e-300)); }

// Points that coincide or line up exactly: small multiples of half the size.
double GridValue(Rng& R, double Size) { return (Pick(R, 5) - 2) * Size / 2; }

// Control points of every shape: free, on a coarse grid, on one line in or out of order, a closed loop, a cusp
// (the derivative vanishes in the middle), all in one point.
void RandomControlPoints(Rng& R, double Size, double* P) {
  // Exact lines and coincidences half the time: grid points and half steps along them.
  const bool Exact = OneIn(R, 2);
  const double Ox = Exact ? GridValue(R, Size) : Uniform(R, -Size, Size);
  const double Oy = Exact ? GridValue(R, Size) : Uniform(R, -Size, Size);
  const double Dx = Exact ? GridValue(R, Size) : Uniform(R, -Size, Size);
  const double Dy = Exact ? GridValue(R, Size) : Uniform(R, -Size, Size);
  const int Shape = Pick(R, 6);
  for (int I = 0; I < 4; ++I) {
    const double T = Exact ? (Pick(R, 7) - 2) / 2.0 : Uniform(R, -1, 2);
    switch (Shape) {
      case 0: P[2 * I] = Ox + Uniform(R, -Size, Size), P[2 * I + 1] = Oy + Uniform(R, -Size, Size); break;
      case 1: P[2 * I] = GridValue(R, Size), P[2 * I + 1] = GridValue(R, Size); break;
      case 2: P[2 * I] = Ox + T * Dx, P[2 * I + 1] = Oy + T * Dy; break;
      default: P[2 * I] = Ox, P[2 * I + 1] = Oy; break;
    }
  }
  if (Shape == 3) {
    P[6] = P[0], P[7] = P[1];
    P[2] += Dx, P[3] += Dy, P[4] -= Dy, P[5] += Dx;
  }
  if (Shape == 4) {
    const double Unit[8] = {0, 0, 1, 1, 0, 1, 1, 0};
    for (int I = 0; I < 4; ++I) {
      P[2 * I] = Ox + Unit[2 * I] * Dx - Unit[2 * I + 1] * Dy;
      P[2 * I + 1] = Oy + Unit[2 * I] * Dy + Unit[2 * I + 1] * Dx;
    }
  }
}

CurveInput RandomCurve(Rng& R) {
  CurveInput In{};
  const double Size = RandomSize(R);
  RandomControlPoints(R, Size, In.Points);
  In.Scale = RandomScale(R, Size);
  const double Tolerances[] = {0, 0.005, Uniform(R, 0.01, 0.5), Uniform(R, 0, Pi)};
  In.AngleTolerance = Tolerances[Pick(R, 4)];
  In.CuspLimit = OneIn(R, 2) ? 0 : Uniform(R, 0, Pi);
  return In;
}

// Angles of any sign and several turns, often whole quarters or equal.
double RandomAngle(Rng& R) { return OneIn(R, 4) ? (Pick(R, 17) - 8) * Pi / 2 : Uniform(R, -4 * Pi, 4 * Pi); }

// Radii of either sign, sometimes none.
double RandomRadius(Rng& R, double Size) { return OneIn(R, 8) ? 0 : Uniform(R, -Size, Size); }

ArcInput RandomArc(Rng& R) {
  const double Size = RandomSize(R);
  ArcInput In{};
  In.X = Uniform(R, -Size, Size);
  In.Y = Uniform(R, -Size, Size);
  In.Rx = RandomRadius(R, Size);
  In.Ry = OneIn(R, 3) ? In.Rx : RandomRadius(R, Size);
  In.A1 = RandomAngle(R);
  In.A2 = OneIn(R, 8) ? In.A1 : RandomAngle(R);
  In.Ccw = OneIn(R, 2);
  In.Scale = RandomScale(R, Size);
  In.LaterScale = RandomScale(R, Size);
  return In;
}

SvgArcInput RandomSvgArc(Rng& R) {
  const double Size = RandomSize(R);
  SvgArcInput In{};
  In.X1 = Uniform(R, -Size, Size);
  In.Y1 = Uniform(R, -Size, Size);
  // Radii too small for the chord grow, a little or more than tenfold.
  const double RadiusSize = Size * LogUniform(R, -2, 1);
  In.Rx = RandomRadius(R, RadiusSize);
  In.Ry = OneIn(R, 3) ? In.Rx : RandomRadius(R, RadiusSize);
  In.Angle = RandomAngle(R);
  In.LargeArc = OneIn(R, 2);
  In.Sweep = OneIn(R, 2);
  // Now and then the same end point, or one so close that the arc barely sweeps.
  const double Apart = Pick(R, 5) == 0 ? 0 : OneIn(R, 4) ? Size * LogUniform(R, -14, -8) : -1;
  In.X2 = Apart >= 0 ? In.X1 + Apart : Uniform(R, -Size, Size);
  In.Y2 = Apart >= 0 ? In.Y1 : Uniform(R, -Size, Size);
  return In;
}

// Corners in any order, sides of no length, radii up to twice the sides.
RoundedRectInput RandomRoundedRect(Rng& R) {
  const double Size = RandomSize(R);
  RoundedRectInput In{};
  In.X1 = Uniform(R, -Size, Size);
  In.Y1 = Uniform(R, -Size, Size);
  In.X2 = OneIn(R, 10) ? In.X1 : Uniform(R, -Size, Size);
  In.Y2 = OneIn(R, 10) ? In.Y1 : Uniform(R, -Size, Size);
  In.R = OneIn(R, 10) ? 0 : Uniform(R, 0, 2 * Size);
  In.Scale = RandomScale(R, Size);
  In.Normalize = !OneIn(R, 4);
  return In;
}

// A path of up to ten points: free, repeated, going on along the last segment or turning back on it; ending
// open, closed or with a bare end of polygon; now and then a move inside it or curve commands.
VertexRecord RandomStrokePath(Rng& R, double Size) {
  VertexRecord Path;
  const int Count = 1 + Pick(R, 10);
  for (int I = 0; I < Count; ++I) {
    double X = Uniform(R, -Size, Size);
    double Y = Uniform(R, -Size, Size);
    if (I >= 2 && !OneIn(R, 3)) {
      const RecordedVertex& A = Path[I - 2];
      const RecordedVertex& B = Path[I - 1];
      const double T = Pick(R, 3) == 0 ? 0 : Uniform(R, -2, 2);
      X = B.X + T * (B.X - A.X);
      Y = B.Y + T * (B.Y - A.Y);
    }
    const unsigned Commands[] = {LineTo, LineTo, LineTo, LineTo, MoveTo, Curve3, Curve4};
    Path.push_back({I == 0 ? MoveTo : Commands[Pick(R, 7)], X, Y});
  }
  const unsigned Ends[] = {EndPoly | Close, EndPoly | Close | Ccw, EndPoly};
  if (!OneIn(R, 3)) Path.push_back({Ends[Pick(R, 3)], 0, 0});
  return Path;
}

StrokeInput RandomStroke(Rng& R) {
  const double Size = RandomSize(R);
  StrokeInput In{};
  In.FirstPath = RandomStrokePath(R, Size);
  In.SecondPath = RandomStrokePath(R, Size);
  In.Cap = Pick(R, 3);
  In.Join = Pick(R, 5);
  In.InnerJoin = Pick(R, 4);
  const double Widths[] = {0, Size * 1e-9, Uniform(R, -Size, Size), Uniform(R, 0, 3 * Size)};
  In.Width = Widths[Pick(R, 4)];
  const double MiterLimits[] = {1, 4, Uniform(R, 0.5, 10)};
  In.MiterLimit = MiterLimits[Pick(R, 3)];
  In.InnerMiterLimit = OneIn(R, 2) ? 1.01 : Uniform(R, 1, 5);
  In.Scale = RandomScale(R, std::fabs(In.Width));
  In.Shorten = OneIn(R, 4) ? Uniform(R, 0, Size) : 0;
  return In;
}

// Entries of any magnitude, some zero; now and then a singular matrix.
AffineInput RandomAffine(Rng& R) {
  AffineInput In{};
  for (double* M : {In.A, In.B}) {
    for (int I = 0; I < 6; ++I) M[I] = OneIn(R, 6) ? 0 : (OneIn(R, 2) ? -1 : 1) * LogUniform(R, -6, 6);
  }
  if (OneIn(R, 8)) {
    In.A[2] = In.A[0] * 3, In.A[3] = In.A[1] * 3;
  }
  return In;
}

double FigureSize(const VertexRecord& Record) {
  double Size = 0;
  for (const RecordedVertex& V : Record) {
    for (const double Value : {V.X, V.Y}) {
      if (std::isfinite(Value)) Size = std::max(Size, std::fabs(Value));
    }
  }
  return Size;
}

// Any NaN equals any other: which operand's sign a NaN result carries depends on the order the compiler put
// the operands of an addition or product in, not on the source.
bool SameValue(double Debian, double Own, double Size) {
  if (std::isnan(Debian) || std::isnan(Own)) return std::isnan(Debian) && std::isnan(Own);
  if (Tolerance == 0) return std::bit_cast<uint64_t>(Debian) == std::bit_cast<uint64_t>(Own);
  return Debian == Own || std::fabs(Debian - Own) <= Tolerance * std::max(Size, 1e-300);
}

testing::AssertionResult SameVertices(const VertexRecord& Debian, const VertexRecord& Own) {
  const double Size = FigureSize(Debian);
  for (size_t I = 0; I < std::max(Debian.size(), Own.size()); ++I) {
    const bool Both = I < Debian.size() && I < Own.size();
    if (Both && Debian[I].Cmd == Own[I].Cmd && SameValue(Debian[I].X, Own[I].X, Size) &&
        SameValue(Debian[I].Y, Own[I].Y, Size)) {
      continue;
    }
    auto Failure = testing::AssertionFailure() << std::setprecision(17) << "vertex " << I << " of "
                                               << Debian.size() << " (ours " << Own.size() << "):";
    if (I < Debian.size()) Failure << " Debian's " << Debian[I].Cmd << " " << Debian[I].X << " " << Debian[I].Y;
    if (I < Own.size()) Failure << " ours " << Own[I].Cmd << " " << Own[I].X << " " << Own[I].Y;
    return Failure;
  }
  return testing::AssertionSuccess();
}

template <class Input>
void ExpectDebiansVertices(VertexRecord (*const AggRunTable::*Run)(const Input&), Input (*Generate)(Rng&)) {
  for (unsigned Seed = 0; Seed < CasesPerClass; ++Seed) {
    Rng R(Seed);
    const Input In = Generate(R);
    ASSERT_TRUE(SameVertices((DebianAggRuns.*Run)(In), (OwnAggRuns.*Run)(In))) << "seed " << Seed;
  }
}

TEST(OwnAggDefinitions, SubdividedCurvesGiveDebiansVertices) {
  if (DecisionsFollowTheCompiler) GTEST_SKIP() << "the x87 library's decisions depend on its compiler";
  ExpectDebiansVertices(&AggRunTable::Curve3Div, RandomCurve);
  ExpectDebiansVertices(&AggRunTable::Curve4Div, RandomCurve);
}

TEST(OwnAggDefinitions, IncrementalCurvesGiveDebiansVertices) {
  ExpectDebiansVertices(&AggRunTable::Curve3Inc, RandomCurve);
  ExpectDebiansVertices(&AggRunTable::Curve4Inc, RandomCurve);
}

TEST(OwnAggDefinitions, ArcsGiveDebiansVertices) {
  ExpectDebiansVertices(&AggRunTable::Arc, RandomArc);
  ExpectDebiansVertices(&AggRunTable::SvgArc, RandomSvgArc);
}

TEST(OwnAggDefinitions, RoundedRectsGiveDebiansVertices) {
  ExpectDebiansVertices(&AggRunTable::RoundedRect, RandomRoundedRect);
}

TEST(OwnAggDefinitions, StrokesGiveDebiansOutlines) {
  if (DecisionsFollowTheCompiler) GTEST_SKIP() << "the x87 library's decisions depend on its compiler";
  ExpectDebiansVertices(&AggRunTable::Stroke, RandomStroke);
}

TEST(OwnAggDefinitions, AffineProductsAndInversesGiveDebiansMatrices) {
  ExpectDebiansVertices(&AggRunTable::Affine, RandomAffine);
}

}  // namespace
