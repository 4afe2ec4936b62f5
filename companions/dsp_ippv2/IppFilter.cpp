// The in-place box filter: each pixel becomes the rounded mean of the mask placed with its anchor on
// the pixel. The neighbourhood around the region is read, never written; the region's original values
// are kept in a copy so that results do not feed into later sums.
#include <cstring>
#include <new>
#include <vector>

#include "IppKernelCommon.h"

namespace {

template <int N>
IppStatus FilterBox(Ipp8u* Pixels, int Step, IppiSize Roi, IppiSize Mask, IppiPoint Anchor) {
  if (const IppStatus Status = ippk::CheckImage(Pixels, Step, Roi)) return Status;
  if (Mask.width <= 0 || Mask.height <= 0) return ippStsMaskSizeErr;
  if (Anchor.x < 0 || Anchor.x >= Mask.width || Anchor.y < 0 || Anchor.y >= Mask.height) return ippStsAnchorErr;
  const int64_t SpanW = int64_t(Roi.width) + Mask.width - 1;
  const int64_t SpanH = int64_t(Roi.height) + Mask.height - 1;
  // The copy of the neighbourhood must be addressable (a 32-bit build cannot hold every size).
  if (uint64_t(SpanW) * N * uint64_t(SpanH) > SIZE_MAX / 2) return ippStsMemAllocErr;
  const size_t SpanRow = static_cast<size_t>(SpanW) * N;
  std::vector<Ipp8u> Source;
  std::vector<uint32_t> Columns;
  try {
    Source.resize(SpanRow * static_cast<size_t>(SpanH));
    Columns.assign(SpanRow, 0);
  } catch (const std::bad_alloc&) {
    return ippStsMemAllocErr;
  }
  const Ipp8u* Origin = ippk::RowAt(Pixels, Step, -Anchor.y) - Anchor.x * N;
  for (int Y = 0; Y < SpanH; ++Y) std::memcpy(&Source[SpanRow * Y], ippk::RowAt(Origin, Step, Y), SpanRow);

  const uint32_t Area = static_cast<uint32_t>(Mask.width) * Mask.height;
  for (int Y = 0; Y < Mask.height - 1; ++Y)
    for (size_t I = 0; I < SpanRow; ++I) Columns[I] += Source[SpanRow * Y + I];
  for (int Y = 0; Y < Roi.height; ++Y) {
    // The column sums take the mask's last row in, and give its first row back after this row is done.
    const Ipp8u* Entering = &Source[SpanRow * (Y + Mask.height - 1)];
    for (size_t I = 0; I < SpanRow; ++I) Columns[I] += Entering[I];
    Ipp8u* Out = ippk::RowAt(Pixels, Step, Y);
    for (int C = 0; C < N; ++C) {
      uint32_t Sum = 0;
      for (int X = 0; X < Mask.width - 1; ++X) Sum += Columns[X * N + C];
      for (int X = 0; X < Roi.width; ++X) {
        Sum += Columns[(X + Mask.width - 1) * N + C];
        Out[X * N + C] = static_cast<Ipp8u>((Sum + Area / 2) / Area);
        Sum -= Columns[X * N + C];
      }
    }
    const Ipp8u* Leaving = &Source[SpanRow * Y];
    for (size_t I = 0; I < SpanRow; ++I) Columns[I] -= Leaving[I];
  }
  return ippStsNoErr;
}

}  // namespace

IppStatus STDCALL ippiFilterBox_8u_C3IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize dstRoiSize, IppiSize maskSize,
                                        IppiPoint anchor) {
  return FilterBox<3>(pSrcDst, srcDstStep, dstRoiSize, maskSize, anchor);
}

IppStatus STDCALL ippiFilterBox_8u_C4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize dstRoiSize, IppiSize maskSize,
                                        IppiPoint anchor) {
  return FilterBox<4>(pSrcDst, srcDstStep, dstRoiSize, maskSize, anchor);
}
