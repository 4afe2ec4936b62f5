// Square-pixel resize: destination pixel (x, y) covers the source area from ((x - xShift) / xFactor,
// (y - yShift) / yFactor) to ((x + 1 - xShift) / xFactor, ...), source pixel i covering [i, i + 1).
//   nearest    the source pixel under the area's centre
//   linear, cubic (Catmull-Rom), Lanczos (three lobes)
//              interpolation at the centre between pixel centres; taps past the source rectangle
//              repeat its edge pixels
//   super      the mean of the covered source area, each pixel weighted by its covered part
// Only destination pixels whose centre falls inside the source rectangle are written.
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

// The taps of one destination pixel within the tap array.
struct TSpan {
  int32_t First;
  int32_t Count;  // 0: the pixel is not written
};

constexpr int EdgeFlags = IPPI_ANTIALIASING | IPPI_SUBPIXEL_EDGE | IPPI_SMOOTH_EDGE;

int KernelOf(int Interpolation) {
  const int Kernel = Interpolation & ~EdgeFlags;
  switch (Kernel) {
    case IPPI_INTER_NN:
    case IPPI_INTER_LINEAR:
    case IPPI_INTER_CUBIC:
    case IPPI_INTER_SUPER:
    case IPPI_INTER_LANCZOS: return Kernel;
  }
  return 0;
}

// Taps either side of the sampling point for the interpolating kernels.
int RadiusOf(int Kernel) {
  switch (Kernel) {
    case IPPI_INTER_LINEAR: return 1;
    case IPPI_INTER_CUBIC: return 2;
    case IPPI_INTER_LANCZOS: return 3;
  }
  return 0;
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

double KernelWeight(int Kernel, double X) {
  X = std::fabs(X);
  switch (Kernel) {
    case IPPI_INTER_LINEAR: return X < 1 ? 1 - X : 0;
    case IPPI_INTER_CUBIC:
      if (X < 1) return (1.5 * X - 2.5) * X * X + 1;
      return X < 2 ? ((-0.5 * X + 2.5) * X - 4) * X + 2 : 0;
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

  double ToSource(double D) const { return (D - Shift) / Factor; }
};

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
  const int Base = static_cast<int>(std::floor(At));
  double Weights[2 * 3];
  double Total = 0;
  for (int J = 0; J < 2 * Radius; ++J) Total += Weights[J] = KernelWeight(Kernel, At - (Base - Radius + 1 + J));
  for (int J = 0; J < 2 * Radius; ++J)
    Taps[J] = {std::clamp(Base - Radius + 1 + J, 0, Length - 1), static_cast<float>(Weights[J] / Total)};
  return 2 * Radius;
}

// Writes the taps of destination coordinate D; returns how many (0: not written).
int TapsOf(const TAxis& A, int D, TTap* Taps) {
  const double Centre = A.ToSource(D + 0.5) - A.Lo;
  if (!(Centre >= 0 && Centre < A.Length)) return 0;
  switch (A.Kernel) {
    case IPPI_INTER_NN: Taps[0] = {std::min(static_cast<int>(Centre), A.Length - 1), 1.0f}; return 1;
    case IPPI_INTER_SUPER:
      return AreaTaps(std::max(0.0, A.ToSource(D) - A.Lo), std::min(double(A.Length), A.ToSource(D + 1) - A.Lo),
                      Taps);
  }
  return KernelTaps(A.Kernel, Centre - 0.5, A.Length, Taps);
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
    Spans[X] = {Used, TapsOf(XAxis, DstRoi.x + X, Taps + Used)};
    Used += Spans[X].Count;
  }
  const Ipp8u* Corner = ippk::RowAt(Src, SrcStep, SrcRoi.y) + SrcRoi.x * N;
  const int RowValues = SrcRoi.width * N;
  for (int Y = 0; Y < DstRoi.height; ++Y) {
    const int RowCount = TapsOf(YAxis, DstRoi.y + Y, RowTaps);
    if (RowCount == 0) continue;
    std::fill(Row, Row + RowValues, 0.0f);
    for (int T = 0; T < RowCount; ++T) {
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
      for (int C = 0; C < N; ++C) D[X * N + C] = ippk::Saturate8u(static_cast<int64_t>(std::floor(Sum[C] + 0.5f)));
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
  const TAxis XAxis{Kernel, XFactor, XShift, Roi.x, Roi.width};
  const TAxis YAxis{Kernel, YFactor, YShift, Roi.y, Roi.height};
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
