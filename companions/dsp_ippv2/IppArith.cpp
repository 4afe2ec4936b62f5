// Arithmetic with a constant per channel, in place, and the three-channel fill.
#include <cstring>

#include "IppKernelCommon.h"

namespace {

// Every channel C of every pixel becomes ScaleSaturate(Op(pixel, Value[C]), ScaleFactor).
template <int N, typename TOp>
IppStatus ApplyConstant(const Ipp8u* Value, Ipp8u* Pixels, int Step, IppiSize Roi, int ScaleFactor, TOp Op) {
  // The constant is checked before the image, so a null value reports a null pointer even when the
  // size or step is bad too.
  if (!Value) return ippStsNullPtrErr;
  if (const IppStatus Status = ippk::CheckImage(Pixels, Step, Roi)) return Status;
  for (int Y = 0; Y < Roi.height; ++Y) {
    Ipp8u* P = ippk::RowAt(Pixels, Step, Y);
    // P advances by N bytes per pixel, so with four channels the fourth byte is computed like the
    // others; bytes between the row's end and the next step stay untouched.
    for (int X = 0; X < Roi.width; ++X, P += N)
      for (int C = 0; C < N; ++C) P[C] = ippk::ScaleSaturate(Op(int64_t(P[C]), int64_t(Value[C])), ScaleFactor);
  }
  return ippStsNoErr;
}

// The operands arrive widened to 64 bits, so sums above 255, negative differences and products
// reach ScaleSaturate intact: 200 + 100 at scale factor 1 gives 150, and 10 - 20 at factor 0 gives
// 0.
constexpr auto Add = [](int64_t A, int64_t B) { return A + B; };
constexpr auto Sub = [](int64_t A, int64_t B) { return A - B; };
constexpr auto Mul = [](int64_t A, int64_t B) { return A * B; };

}  // namespace

IppStatus STDCALL ippiSet_8u_C3R(const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize) {
  if (!value) return ippStsNullPtrErr;
  if (const IppStatus Status = ippk::CheckImage(pDst, dstStep, roiSize)) return Status;
  for (int Y = 0; Y < roiSize.height; ++Y) {
    Ipp8u* P = ippk::RowAt(pDst, dstStep, Y);
    for (int X = 0; X < roiSize.width; ++X) std::memcpy(P + X * 3, value, 3);
  }
  return ippStsNoErr;
}

// Five kernels of one shape: the operation and the channel count differ.
#define IPP_CONSTANT_KERNEL(Name, N, Op)                                                                  \
  IppStatus STDCALL Name(const Ipp8u value[N], Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize,          \
                         int scaleFactor) {                                                               \
    return ApplyConstant<N>(value, pSrcDst, srcDstStep, roiSize, scaleFactor, Op);                        \
  }
// A positive factor divides by a power of two, with halves going to even: 3 + 2 at factor 1 gives
// 2, while 3 + 4 gives 4.
IPP_CONSTANT_KERNEL(ippiAddC_8u_C3IRSfs, 3, Add)
IPP_CONSTANT_KERNEL(ippiAddC_8u_C4IRSfs, 4, Add)
IPP_CONSTANT_KERNEL(ippiSubC_8u_C3IRSfs, 3, Sub)
IPP_CONSTANT_KERNEL(ippiSubC_8u_C4IRSfs, 4, Sub)
IPP_CONSTANT_KERNEL(ippiMulC_8u_C3IRSfs, 3, Mul)
#undef IPP_CONSTANT_KERNEL
