// Image copies: whole pixels, channel subsets, and copies into a larger image with a border.
#include <cstring>

#include "IppKernelCommon.h"

namespace {

using ippk::CheckTwo;
using ippk::RowAt;

// Each row goes through memcpy, so source and destination rows must not overlap. Row padding in
// the destination keeps its contents.
IppStatus CopyRows(const Ipp8u* Src, int SrcStep, Ipp8u* Dst, int DstStep, IppiSize Roi, int PixelBytes) {
  if (const IppStatus Status = CheckTwo(Src, SrcStep, Dst, DstStep, Roi)) return Status;
  // Widened before the multiplication, so the byte count is not computed in int.
  const size_t RowBytes = static_cast<size_t>(Roi.width) * PixelBytes;
  for (int Y = 0; Y < Roi.height; ++Y) std::memcpy(RowAt(Dst, DstStep, Y), RowAt(Src, SrcStep, Y), RowBytes);
  return ippStsNoErr;
}

// Copies Count bytes of each pixel, stepping SrcPixel and DstPixel bytes.
IppStatus CopyChannels(const Ipp8u* Src, int SrcStep, int SrcPixel, Ipp8u* Dst, int DstStep, int DstPixel,
                       IppiSize Roi, int Count) {
  // One region serves both images, since source and destination differ only in step and pixel
  // size.
  if (const IppStatus Status = CheckTwo(Src, SrcStep, Dst, DstStep, Roi)) return Status;
  for (int Y = 0; Y < Roi.height; ++Y) {
    const Ipp8u* S = RowAt(Src, SrcStep, Y);
    Ipp8u* D = RowAt(Dst, DstStep, Y);
    // Only the first Count bytes of a destination pixel are written; any remaining ones keep their
    // old values.
    for (int X = 0; X < Roi.width; ++X, S += SrcPixel, D += DstPixel)
      for (int C = 0; C < Count; ++C) D[C] = S[C];
  }
  return ippStsNoErr;
}

// The source at (Left, Top) of the destination; the border repeats the nearest edge pixel, or is
// Value when given.
template <int N>
IppStatus CopyWithBorder(const Ipp8u* Src, int SrcStep, IppiSize SrcRoi, Ipp8u* Dst, int DstStep, IppiSize DstRoi,
                         int Top, int Left, const Ipp8u* Value) {
  // This covers both pointers, both steps and the source size; the destination size is checked
  // separately below.
  if (const IppStatus Status = CheckTwo(Src, SrcStep, Dst, DstStep, SrcRoi)) return Status;
  // The sums are taken in 64 bits so that a huge offset cannot wrap and pass. The right and bottom
  // borders are whatever remains: a source 10 wide at Left 2 in a destination 15 wide leaves 3
  // columns on the right. Borders of zero width are accepted.
  if (ippk::EmptySize(DstRoi) || Top < 0 || Left < 0 || DstRoi.width < int64_t(SrcRoi.width) + Left ||
      DstRoi.height < int64_t(SrcRoi.height) + Top)
    return ippStsSizeErr;
  const size_t InnerBytes = static_cast<size_t>(SrcRoi.width) * N;
  for (int Y = 0; Y < DstRoi.height; ++Y) {
    Ipp8u* D = RowAt(Dst, DstStep, Y);
    const bool Inside = Y >= Top && Y < Top + SrcRoi.height;
    // With a constant border, rows above and below the source hold nothing but Value, so they are
    // finished here without reading the source.
    if (Value && !Inside) {
      for (int X = 0; X < DstRoi.width; ++X) std::memcpy(D + X * N, Value, N);
      continue;
    }
    // Rows outside the source take its nearest row: with Top 2 and a source height of 3,
    // destination rows 0 to 2 read row 0, and rows 4 and beyond read row 2. With a constant border
    // only inside rows get here, so the clamp changes nothing.
    const Ipp8u* S = RowAt(Src, SrcStep, std::clamp(Y - Top, 0, SrcRoi.height - 1));
    const Ipp8u* LeftFill = Value ? Value : S;
    // The last pixel of the source row starts N bytes before the row's end.
    const Ipp8u* RightFill = Value ? Value : S + InnerBytes - N;
    // In replicate mode this also runs for the rows above and below, so each corner area fills
    // with the source's corner pixel.
    for (int X = 0; X < Left; ++X) std::memcpy(D + X * N, LeftFill, N);
    std::memcpy(D + Left * N, S, InnerBytes);
    // Starts right after the copied row; the size check ensures that this position is at most the
    // destination width.
    for (int X = Left + SrcRoi.width; X < DstRoi.width; ++X) std::memcpy(D + X * N, RightFill, N);
  }
  return ippStsNoErr;
}

}  // namespace

IppStatus STDCALL ippiCopy_8u_C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  return CopyRows(pSrc, srcStep, pDst, dstStep, roiSize, 4);
}

IppStatus STDCALL ippiCopy_8u_C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  return CopyRows(pSrc, srcStep, pDst, dstStep, roiSize, 3);
}

// The fourth byte of each destination pixel is left as it was.
IppStatus STDCALL ippiCopy_8u_C3AC4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  return CopyChannels(pSrc, srcStep, 3, pDst, dstStep, 4, roiSize, 3);
}

IppStatus STDCALL ippiCopy_8u_AC4C3R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  return CopyChannels(pSrc, srcStep, 4, pDst, dstStep, 3, roiSize, 3);
}

// Writes the first byte of each four-byte pixel and leaves the other three alone, so a caller can
// fill another channel by passing a shifted destination pointer.
IppStatus STDCALL ippiCopy_8u_C1C4R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  return CopyChannels(pSrc, srcStep, 1, pDst, dstStep, 4, roiSize, 1);
}

// The last argument is ignored; the copy is the ordinary row copy.
IppStatus STDCALL ippiCopyManaged_8u_C1R(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                         int) {
  return CopyRows(pSrc, srcStep, pDst, dstStep, roiSize, 1);
}

// The null value selects edge replication in CopyWithBorder.
IppStatus STDCALL ippiCopyReplicateBorder_8u_C3R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst,
                                                 int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                                 int leftBorderWidth) {
  return CopyWithBorder<3>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth,
                           nullptr);
}

IppStatus STDCALL ippiCopyReplicateBorder_8u_C4R(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst,
                                                 int dstStep, IppiSize dstRoiSize, int topBorderHeight,
                                                 int leftBorderWidth) {
  return CopyWithBorder<4>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight, leftBorderWidth,
                           nullptr);
}

// The constant-border copies differ only in their channel count.
#define IPP_CONST_BORDER_KERNEL(Name, N)                                                                     \
  IppStatus STDCALL Name(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize, Ipp8u* pDst, int dstStep,      \
                         IppiSize dstRoiSize, int topBorderHeight, int leftBorderWidth, const Ipp8u value[N]) { \
    if (!value) return ippStsNullPtrErr;                                                                     \
    return CopyWithBorder<N>(pSrc, srcStep, srcRoiSize, pDst, dstStep, dstRoiSize, topBorderHeight,          \
                             leftBorderWidth, value);                                                        \
  }
// The null check in these kernels is needed because CopyWithBorder would take a null value as a
// request to replicate the edges instead of reporting an error.
IPP_CONST_BORDER_KERNEL(ippiCopyConstBorder_8u_C3R, 3)
IPP_CONST_BORDER_KERNEL(ippiCopyConstBorder_8u_C4R, 4)
#undef IPP_CONST_BORDER_KERNEL
