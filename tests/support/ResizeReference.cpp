#include "ResizeReference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>
#include <vector>

namespace reference {
namespace {

constexpr int EdgeFlags = IPPI_SUBPIXEL_EDGE | IPPI_SMOOTH_EDGE;
constexpr int Flags = EdgeFlags | IPPI_ANTIALIASING;

using TWeights = std::vector<std::pair<int, double>>;  // source sample, weight

double Sinc(double X) { return X == 0 ? 1 : std::sin(std::numbers::pi * X) / (std::numbers::pi * X); }

// Mitchell and Netravali's family of cubic filters.
double Cubic2P(double B, double C, double X) {
  X = std::fabs(X);
  if (X < 1) return ((12 - 9 * B - 6 * C) * std::pow(X, 3) + (-18 + 12 * B + 6 * C) * X * X + (6 - 2 * B)) / 6;
  if (X < 2)
    return ((-B - 6 * C) * std::pow(X, 3) + (6 * B + 30 * C) * X * X + (-12 * B - 48 * C) * X + (8 * B + 24 * C)) / 6;
  return 0;
}

// B and C of the two-parameter cubic filters, by interpolation code.
constexpr struct {
  int Code;
  double B, C;
} Cubic2PCodes[] = {
    {IPPI_INTER_CUBIC2P_BSPLINE, 1, 0}, {IPPI_INTER_CUBIC2P_CATMULLROM, 0, 0.5}, {IPPI_INTER_CUBIC2P_B05C03, 0.5, 0.3}};

// The weights of the samples around U for an interpolating kernel, sample K lying at K.
TWeights InterpolationWeights(int Kernel, double U) {
  const int F = static_cast<int>(std::floor(U));
  TWeights W;
  switch (Kernel) {
    case IPPI_INTER_LINEAR: return {{F, 1 - (U - F)}, {F + 1, U - F}};
    case IPPI_INTER_CUBIC:
      // Lagrange's polynomial through the samples F - 1 .. F + 2.
      for (int K = F - 1; K <= F + 2; ++K) {
        double L = 1;
        for (int M = F - 1; M <= F + 2; ++M)
          if (M != K) L *= (U - M) / (K - M);
        W.push_back({K, L});
      }
      return W;
    case IPPI_INTER_LANCZOS:
      for (int K = F - 2; K <= F + 3; ++K) W.push_back({K, std::fabs(U - K) < 3 ? Sinc(U - K) * Sinc((U - K) / 3) : 0});
      return W;
  }
  for (const auto& [Code, B, C] : Cubic2PCodes)
    if (Code == Kernel)
      for (int K = F - 1; K <= F + 2; ++K) W.push_back({K, Cubic2P(B, C, U - K)});
  return W;
}

// The length of [A0, A1) within [B0, B1).
double Overlap(double A0, double A1, double B0, double B1) {
  return std::max(0.0, std::min(A1, B1) - std::max(A0, B0));
}

// One axis: the source rectangle [Lo, Lo + Length) and the mapping.
struct TAxis {
  int Lo, Length;
  double Factor, Shift;

  double ToSource(double D) const { return (D - Shift) / Factor; }
  int Clamp(int I) const { return std::clamp(I, Lo, Lo + Length - 1); }
  bool CentreInside(int D) const { return ToSource(D + 0.5) >= Lo && ToSource(D + 0.5) < Lo + Length; }
  // The part of destination pixel D covered by the mapped source rectangle.
  double Covered(int D) const { return Overlap(D, D + 1, Lo * Factor + Shift, (Lo + Length) * Factor + Shift); }
  // Every source pixel of the rectangle under destination pixel D, weighted by its covered length.
  TWeights AreaWeights(int D) const {
    TWeights W;
    const double From = ToSource(D), To = ToSource(D + 1);
    for (int I = Lo; I < Lo + Length; ++I)
      if (Overlap(I, I + 1, From, To) > 0) W.push_back({I, Overlap(I, I + 1, From, To)});
    return W;
  }
  TWeights Weights(int Kernel, int D) const {
    if (Kernel == IPPI_INTER_NN) return {{static_cast<int>(std::floor(ToSource(D + 0.5))), 1}};
    if (Kernel == IPPI_INTER_SUPER) return AreaWeights(D);
    return InterpolationWeights(Kernel, ToSource(D + 0.5) - 0.5);
  }
};

// The weighted mean of the source pixels in channel C, samples outside the rectangle repeating its edge.
double Value(const uint8_t* Src, int SrcStep, int Channels, int C, const TAxis& AX, const TWeights& WX, const TAxis& AY,
             const TWeights& WY) {
  double Sum = 0, Total = 0;
  for (const auto& [J, FY] : WY)
    for (const auto& [I, FX] : WX) {
      Sum += FX * FY * Src[static_cast<std::ptrdiff_t>(AY.Clamp(J)) * SrcStep + AX.Clamp(I) * Channels + C];
      Total += FX * FY;
    }
  return Sum / Total;
}

}  // namespace

void Resize(const uint8_t* Src, int SrcStep, IppiRect SrcRoi, uint8_t* Dst, int DstStep, IppiRect DstRoi, int Channels,
            TResizeMapping M, int Interpolation) {
  const int Kernel = Interpolation & ~Flags;
  const bool Edges = (Interpolation & EdgeFlags) != 0;
  const TAxis AX{SrcRoi.x, SrcRoi.width, M.XFactor, M.XShift}, AY{SrcRoi.y, SrcRoi.height, M.YFactor, M.YShift};
  for (int Y = DstRoi.y; Y < DstRoi.y + DstRoi.height; ++Y)
    for (int X = DstRoi.x; X < DstRoi.x + DstRoi.width; ++X) {
      const double Covered = Edges ? AX.Covered(X) * AY.Covered(Y) : AX.CentreInside(X) && AY.CentreInside(Y);
      if (Covered == 0) continue;
      const TWeights WX = AX.Weights(Kernel, X), WY = AY.Weights(Kernel, Y);
      for (int C = 0; C < Channels; ++C) {
        uint8_t& Out = Dst[static_cast<std::ptrdiff_t>(Y) * DstStep + X * Channels + C];
        const double V = std::clamp(Value(Src, SrcStep, Channels, C, AX, WX, AY, WY), 0.0, 255.0);
        Out = static_cast<uint8_t>(std::floor(V * Covered + Out * (1 - Covered) + 0.5));
      }
    }
}

}  // namespace reference
