// Square-pixel resize: destination pixel (x, y) covers the source area from ((x - xShift) / xFactor,
// (y - yShift) / yFactor) to ((x + 1 - xShift) / xFactor, ...), source pixel i covering [i, i + 1).
//   nearest    the source pixel under the area's centre
//   linear, cubic, Lanczos
//              interpolation at the centre between pixel centres: linear between the two nearest,
//              cubic the polynomial through the four nearest, the two-parameter cubics the
//              (B, C) filter of their code, Lanczos with three lobes; taps past the source rectangle
//              repeat its edge pixels
//   super      the mean of the covered source area, each pixel weighted by its covered part
// Only destination pixels whose centre falls inside the source rectangle are written. With an edge
// flag (sub-pixel or smooth edge) the rectangle's edges fall between pixels instead: every pixel the
// rectangle covers at all is written, blended over its old value by the covered part of its area.
//
// The work is separable: for each destination row the vertical taps sum source rows into one row of
// floats, then the horizontal taps (computed once per call) sum that row into the destination pixels.
// All of it lives in the caller's work buffer:
//   1. ippiResizeGetBufSize with the rectangles, channel count and interpolation;
//   2. ippiResizeSqrPixel_8u_CnR with a buffer of at least that size.
#include <cmath>
#include <cstring>
#include <numbers>

#include "IppKernelCommon.h"

namespace {

struct TTap {
  int32_t Index;  // source pixel, relative to the source rectangle
  float Weight;   // the taps of one destination pixel add up to 1
};

// The taps of one destination pixel within the tap array, and how much of the pixel they write.
struct TSpan {
  int32_t First;
  int32_t Count;   // 0: the pixel is not written
  float Coverage;  // 1: the value replaces the pixel; below 1 (edge pixels): blended over it
};

constexpr int EdgeFlags = IPPI_SUBPIXEL_EDGE | IPPI_SMOOTH_EDGE;
// Antialiasing is accepted with every kernel; the kernels keep their width when reducing.
constexpr int OptionFlags = IPPI_ANTIALIASING | EdgeFlags;

int KernelOf(int Interpolation) {
  const int Kernel = Interpolation & ~OptionFlags;
  switch (Kernel) {
    case IPPI_INTER_NN:
    case IPPI_INTER_LINEAR:
    case IPPI_INTER_CUBIC:
    case IPPI_INTER_CUBIC2P_BSPLINE:
    case IPPI_INTER_CUBIC2P_CATMULLROM:
    case IPPI_INTER_CUBIC2P_B05C03:
    case IPPI_INTER_SUPER:
    case IPPI_INTER_LANCZOS: return Kernel;
  }
  return 0;
}

// Taps either side of the sampling point for the interpolating kernels.
int RadiusOf(int Kernel) {
  switch (Kernel) {
    case IPPI_INTER_NN:
    case IPPI_INTER_SUPER: return 0;
    case IPPI_INTER_LINEAR: return 1;
    case IPPI_INTER_LANCZOS: return 3;
  }
  return 2;  // the cubics
}

// Enough taps for one axis: fixed kernels need 2 * radius per pixel; the areas of supersampling tile
// the source, so they add at most two partial pixels per destination pixel to the source's width.
uint64_t TapCapacity(int SrcLength, int DstLength) { return uint64_t(DstLength) * 8 + uint64_t(SrcLength) + 8; }

uint64_t AlignUp(uint64_t Bytes) { return (Bytes + 15) & ~uint64_t(15); }

// Byte offsets in the work buffer; 64-bit so that GetBufSize sees sizes too large for an int.
struct TLayout {
  uint64_t Spans, Taps, RowTaps, Row, Total;
};

TLayout LayoutOf(IppiSize Src, int DstWidth, int Channels) {
  TLayout L{};
  L.Spans = 0;
  L.Taps = L.Spans + AlignUp(sizeof(TSpan) * uint64_t(DstWidth));
  L.RowTaps = L.Taps + AlignUp(sizeof(TTap) * TapCapacity(Src.width, DstWidth));
  L.Row = L.RowTaps + AlignUp(sizeof(TTap) * (uint64_t(Src.height) + 8));
  L.Total = L.Row + AlignUp(sizeof(float) * uint64_t(Src.width) * Channels);
  return L;
}

// The two-parameter cubic filter (Mitchell and Netravali) at distance X >= 0.
double Cubic2PWeight(double B, double C, double X) {
  if (X < 1) return ((12 - 9 * B - 6 * C) * X * X * X + (-18 + 12 * B + 6 * C) * X * X + (6 - 2 * B)) / 6;
  if (X >= 2) return 0;
  return ((-B - 6 * C) * X * X * X + (6 * B + 30 * C) * X * X + (-12 * B - 48 * C) * X + (8 * B + 24 * C)) / 6;
}

double KernelWeight(int Kernel, double X) {
  X = std::fabs(X);
  switch (Kernel) {
    case IPPI_INTER_LINEAR: return X < 1 ? 1 - X : 0;
    case IPPI_INTER_CUBIC:
      // The polynomial through the four nearest samples, as a weight of the distance to each.
      if (X < 1) return (X - 2) * (X - 1) * (X + 1) / 2;
      return X < 2 ? -(X - 1) * (X - 2) * (X - 3) / 6 : 0;
    case IPPI_INTER_CUBIC2P_BSPLINE: return Cubic2PWeight(1, 0, X);
    case IPPI_INTER_CUBIC2P_CATMULLROM: return Cubic2PWeight(0, 0.5, X);
    case IPPI_INTER_CUBIC2P_B05C03: return Cubic2PWeight(0.5, 0.3, X);
    case IPPI_INTER_LANCZOS: {
      if (X < 1e-9) return 1;
      if (X >= 3) return 0;
      const double PX = std::numbers::pi * X;
      return 3 * std::sin(PX) * std::sin(PX / 3) / (PX * PX);
    }
  }
  return 0;
}

// One axis of the mapping: source rectangle [Lo, Lo + Length) in image coordinates.
struct TAxis {
  int Kernel;
  double Factor, Shift;
  int Lo, Length;
  bool SubpixelEdges;

  // A destination coordinate in source coordinates relative to the rectangle.
  double ToSource(double D) const { return (D - Shift) / Factor - Lo; }
};

// The part of destination pixel D that the source rectangle covers, 0 to 1.
double CoverageOf(const TAxis& A, int D) {
  const double From = A.ToSource(D), To = A.ToSource(D + 1);
  return std::clamp((std::min(To, double(A.Length)) - std::max(From, 0.0)) / (To - From), 0.0, 1.0);
}

// The covered part of every source pixel under [From, To); the parts add up to To - From.
int AreaTaps(double From, double To, TTap* Taps) {
  int Count = 0;
  const double Length = To - From;
  for (int I = static_cast<int>(From); I < To; ++I) {
    const double Part = std::min(To, I + 1.0) - std::max(From, double(I));
    if (Part > 0) Taps[Count++] = {I, static_cast<float>(Part / Length)};
  }
  return Count;
}

// The interpolating kernel's taps around At (in pixel-centre coordinates), edges repeated.
int KernelTaps(int Kernel, double At, int Length, TTap* Taps) {
  const int Radius = RadiusOf(Kernel);
  // Farther out every tap repeats the same edge pixel: the value stays, and the index fits an int.
  At = std::clamp(At, -1.0 - Radius, double(Length) + Radius);
  const int Base = static_cast<int>(std::floor(At));
  double Weights[2 * 3];
  double Total = 0;
  for (int J = 0; J < 2 * Radius; ++J) Total += Weights[J] = KernelWeight(Kernel, At - (Base - Radius + 1 + J));
  for (int J = 0; J < 2 * Radius; ++J)
    Taps[J] = {std::clamp(Base - Radius + 1 + J, 0, Length - 1), static_cast<float>(Weights[J] / Total)};
  return 2 * Radius;
}

// Writes the taps of destination coordinate D from Taps[First] on; returns their span.
TSpan TapsOf(const TAxis& A, int D, TTap* Taps, int First) {
  const double Centre = A.ToSource(D + 0.5);
  const double Coverage = A.SubpixelEdges ? CoverageOf(A, D) : Centre >= 0 && Centre < A.Length ? 1.0 : 0.0;
  if (!(Coverage > 0)) return {First, 0, 0};
  TTap* T = Taps + First;
  int Count = 0;
  switch (A.Kernel) {
    case IPPI_INTER_NN:
      T[0] = {static_cast<int>(std::clamp(std::floor(Centre), 0.0, A.Length - 1.0)), 1.0f};
      Count = 1;
      break;
    case IPPI_INTER_SUPER:
      Count = AreaTaps(std::max(0.0, A.ToSource(D)), std::min(double(A.Length), A.ToSource(D + 1)), T);
      break;
    default: Count = KernelTaps(A.Kernel, Centre - 0.5, A.Length, T);
  }
  return {First, Count, static_cast<float>(Coverage)};
}

// Value saturated to a byte and blended over Old by Coverage, then rounded.
Ipp8u Written(float Value, Ipp8u Old, float Coverage) {
  Value = std::clamp(Value, 0.0f, 255.0f);
  if (Coverage < 1) Value = Value * Coverage + Old * (1 - Coverage);
  return static_cast<Ipp8u>(std::floor(Value + 0.5f));
}

IppStatus CheckResize(const Ipp8u* Src, IppiSize SrcSize, int SrcStep, IppiRect SrcRoi, const Ipp8u* Dst,
                      int DstStep, IppiRect DstRoi, double XFactor, double YFactor, int Interpolation,
                      const Ipp8u* Buffer) {
  if (!Src || !Dst || !Buffer) return ippStsNullPtrErr;
  if (ippk::EmptySize(SrcSize) || SrcRoi.width <= 0 || SrcRoi.height <= 0 || DstRoi.width <= 0 ||
      DstRoi.height <= 0 || DstRoi.x < 0 || DstRoi.y < 0)
    return ippStsSizeErr;
  if (SrcStep <= 0 || DstStep <= 0) return ippStsStepErr;
  if (!(XFactor > 0) || !(YFactor > 0)) return ippStsResizeFactorErr;
  return KernelOf(Interpolation) ? ippStsNoErr : ippStsInterpolationErr;
}

// The source rectangle within the image; empty when they do not meet.
IppiRect ClipToImage(IppiRect R, IppiSize Size) {
  const int X0 = std::max(R.x, 0), Y0 = std::max(R.y, 0);
  const int X1 = std::min<int64_t>(int64_t(R.x) + R.width, Size.width);
  const int Y1 = std::min<int64_t>(int64_t(R.y) + R.height, Size.height);
  return {X0, Y0, std::max(0, X1 - X0), std::max(0, Y1 - Y0)};
}

template <int N>
void ResizeRows(const Ipp8u* Src, int SrcStep, IppiRect SrcRoi, Ipp8u* Dst, int DstStep, IppiRect DstRoi,
                const TAxis& XAxis, const TAxis& YAxis, Ipp8u* Buffer) {
  const TLayout L = LayoutOf({SrcRoi.width, SrcRoi.height}, DstRoi.width, N);
  auto* Spans = reinterpret_cast<TSpan*>(Buffer + L.Spans);
  auto* Taps = reinterpret_cast<TTap*>(Buffer + L.Taps);
  auto* RowTaps = reinterpret_cast<TTap*>(Buffer + L.RowTaps);
  auto* Row = reinterpret_cast<float*>(Buffer + L.Row);
  int Used = 0;
  for (int X = 0; X < DstRoi.width; ++X) {
    Spans[X] = TapsOf(XAxis, DstRoi.x + X, Taps, Used);
    Used += Spans[X].Count;
  }
  const Ipp8u* Corner = ippk::RowAt(Src, SrcStep, SrcRoi.y) + SrcRoi.x * N;
  const int RowValues = SrcRoi.width * N;
  for (int Y = 0; Y < DstRoi.height; ++Y) {
    const TSpan RowSpan = TapsOf(YAxis, DstRoi.y + Y, RowTaps, 0);
    if (RowSpan.Count == 0) continue;
    std::fill(Row, Row + RowValues, 0.0f);
    for (int T = 0; T < RowSpan.Count; ++T) {
      const Ipp8u* S = ippk::RowAt(Corner, SrcStep, RowTaps[T].Index);
      const float W = RowTaps[T].Weight;
      for (int I = 0; I < RowValues; ++I) Row[I] += W * S[I];
    }
    Ipp8u* D = ippk::RowAt(Dst, DstStep, DstRoi.y + Y) + DstRoi.x * N;
    for (int X = 0; X < DstRoi.width; ++X) {
      const TSpan Span = Spans[X];
      if (Span.Count == 0) continue;
      float Sum[N] = {};
      for (int T = Span.First; T < Span.First + Span.Count; ++T)
        for (int C = 0; C < N; ++C) Sum[C] += Taps[T].Weight * Row[Taps[T].Index * N + C];
      const float Coverage = Span.Coverage * RowSpan.Coverage;
      for (int C = 0; C < N; ++C) D[X * N + C] = Written(Sum[C], D[X * N + C], Coverage);
    }
  }
}

template <int N>
IppStatus ResizeSqrPixel(const Ipp8u* Src, IppiSize SrcSize, int SrcStep, IppiRect SrcRoi, Ipp8u* Dst, int DstStep,
                         IppiRect DstRoi, double XFactor, double YFactor, double XShift, double YShift,
                         int Interpolation, Ipp8u* Buffer) {
  if (const IppStatus Status = CheckResize(Src, SrcSize, SrcStep, SrcRoi, Dst, DstStep, DstRoi, XFactor, YFactor,
                                           Interpolation, Buffer))
    return Status;
  const IppiRect Roi = ClipToImage(SrcRoi, SrcSize);
  if (Roi.width == 0 || Roi.height == 0) return ippStsWrongIntersectROI;
  const int Kernel = KernelOf(Interpolation);
  const bool Edges = (Interpolation & EdgeFlags) != 0;
  const TAxis XAxis{Kernel, XFactor, XShift, Roi.x, Roi.width, Edges};
  const TAxis YAxis{Kernel, YFactor, YShift, Roi.y, Roi.height, Edges};
  ResizeRows<N>(Src, SrcStep, Roi, Dst, DstStep, DstRoi, XAxis, YAxis, Buffer);
  return ippStsNoErr;
}

}  // namespace

IppStatus STDCALL ippiResizeGetBufSize(IppiRect srcROI, IppiRect dstROI, int nChannel, int interpolation,
                                       int* pSize) {
  if (!pSize) return ippStsNullPtrErr;
  if (srcROI.width <= 0 || srcROI.height <= 0 || dstROI.width <= 0 || dstROI.height <= 0) return ippStsSizeErr;
  if (nChannel != 1 && nChannel != 3 && nChannel != 4) return ippStsNumChannelsErr;
  if (!KernelOf(interpolation)) return ippStsInterpolationErr;
  const uint64_t Total = LayoutOf({srcROI.width, srcROI.height}, dstROI.width, nChannel).Total;
  if (Total > uint64_t(INT32_MAX)) return ippStsSizeErr;
  *pSize = static_cast<int>(Total);
  return ippStsNoErr;
}

// The three channel counts share one body.
#define IPP_RESIZE_SQR_PIXEL(Name, N)                                                                           \
  IppStatus STDCALL Name(const Ipp8u* pSrc, IppiSize srcSize, int srcStep, IppiRect srcROI, Ipp8u* pDst,         \
                         int dstStep, IppiRect dstROI, double xFactor, double yFactor, double xShift, double yShift, \
                         int interpolation, Ipp8u* pBuffer) {                                                    \
    return ResizeSqrPixel<N>(pSrc, srcSize, srcStep, srcROI, pDst, dstStep, dstROI, xFactor, yFactor, xShift,   \
                             yShift, interpolation, pBuffer);                                                    \
  }
IPP_RESIZE_SQR_PIXEL(ippiResizeSqrPixel_8u_C1R, 1)
IPP_RESIZE_SQR_PIXEL(ippiResizeSqrPixel_8u_C3R, 3)
IPP_RESIZE_SQR_PIXEL(ippiResizeSqrPixel_8u_C4R, 4)
#undef IPP_RESIZE_SQR_PIXEL
