// Alpha kernels: premultiplication and Porter-Duff composition with constant alphas.
//
// Composition with constant alphas treats every channel alike (C4 composes its fourth byte like the
// others), so both channel counts run one byte kernel over the row's bytes. Each result byte is
// (A * KA + B * KB) / 255^2, rounded once and saturated; KA and KB come from the operation and the
// two alphas. When both are multiples of 255 that add up to at most 255^2, the SSE2 path computes
// the same rounding with 16-bit lanes.
#include <emmintrin.h>

#include "IppKernelCommon.h"

namespace {

constexpr int Full = 255 * 255;

struct TWeights {
  int A;  // weight of the first source, in 1/255^2
  int B;  // weight of the second source
};

TWeights CompositionWeights(int Alpha1, int Alpha2, IppiAlphaType Type) {
  const int Keep1 = 255 - Alpha1, Keep2 = 255 - Alpha2;
  switch (Type) {
    case ippAlphaOver: return {Alpha1 * 255, Alpha2 * Keep1};
    case ippAlphaIn: return {Alpha1 * Alpha2, 0};
    case ippAlphaOut: return {Alpha1 * Keep2, 0};
    case ippAlphaATop: return {Alpha1 * Alpha2, Alpha2 * Keep1};
    case ippAlphaXor: return {Alpha1 * Keep2, Alpha2 * Keep1};
    case ippAlphaPlus: return {Alpha1 * 255, Alpha2 * 255};
    case ippAlphaOverPremul: return {Full, Keep1 * 255};
    case ippAlphaInPremul: return {Alpha2 * 255, 0};
    case ippAlphaOutPremul: return {Keep2 * 255, 0};
    case ippAlphaATopPremul: return {Alpha2 * 255, Keep1 * 255};
    case ippAlphaXorPremul: return {Keep2 * 255, Keep1 * 255};
    case ippAlphaPlusPremul: return {Full, Full};
  }
  return {-1, -1};
}

Ipp8u ComposeByte(int A, int B, TWeights W) {
  const int64_t Sum = int64_t(A) * W.A + int64_t(B) * W.B;
  return ippk::Saturate8u((Sum + Full / 2) / Full);
}

// round(X / 255) for 16-bit lanes X up to 255^2.
__m128i DivideBy255(__m128i X) {
  const __m128i T = _mm_add_epi16(X, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(T, _mm_srli_epi16(T, 8)), 8);
}

__m128i BlendHalf(__m128i A, __m128i B, __m128i WA, __m128i WB) {
  return DivideBy255(_mm_add_epi16(_mm_mullo_epi16(A, WA), _mm_mullo_epi16(B, WB)));
}

// Returns how many leading bytes it did.
int ComposeRowFast(const Ipp8u* A, const Ipp8u* B, Ipp8u* D, int Count, TWeights W) {
  const __m128i WA = _mm_set1_epi16(static_cast<short>(W.A / 255));
  const __m128i WB = _mm_set1_epi16(static_cast<short>(W.B / 255));
  const __m128i Zero = _mm_setzero_si128();
  int I = 0;
  for (; I + 16 <= Count; I += 16) {
    const __m128i VA = _mm_loadu_si128(reinterpret_cast<const __m128i*>(A + I));
    const __m128i VB = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + I));
    const __m128i Low = BlendHalf(_mm_unpacklo_epi8(VA, Zero), _mm_unpacklo_epi8(VB, Zero), WA, WB);
    const __m128i High = BlendHalf(_mm_unpackhi_epi8(VA, Zero), _mm_unpackhi_epi8(VB, Zero), WA, WB);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(D + I), _mm_packus_epi16(Low, High));
  }
  return I;
}

bool FitsFastPath(TWeights W) { return W.A % 255 == 0 && W.B % 255 == 0 && W.A + W.B <= Full; }

IppStatus AlphaCompC(const Ipp8u* Src1, int Src1Step, Ipp8u Alpha1, const Ipp8u* Src2, int Src2Step, Ipp8u Alpha2,
                     Ipp8u* Dst, int DstStep, IppiSize Roi, IppiAlphaType Type, int Channels) {
  if (!Src1 || !Src2 || !Dst) return ippStsNullPtrErr;
  if (ippk::EmptySize(Roi)) return ippStsSizeErr;
  if (Src1Step <= 0 || Src2Step <= 0 || DstStep <= 0) return ippStsStepErr;
  const TWeights W = CompositionWeights(Alpha1, Alpha2, Type);
  if (W.A < 0) return ippStsBadArgErr;
  const bool Fast = FitsFastPath(W);
  const int Count = Roi.width * Channels;
  for (int Y = 0; Y < Roi.height; ++Y) {
    const Ipp8u* A = ippk::RowAt(Src1, Src1Step, Y);
    const Ipp8u* B = ippk::RowAt(Src2, Src2Step, Y);
    Ipp8u* D = ippk::RowAt(Dst, DstStep, Y);
    // In place on the second source is allowed: each block is read before it is written.
    for (int I = Fast ? ComposeRowFast(A, B, D, Count, W) : 0; I < Count; ++I) D[I] = ComposeByte(A[I], B[I], W);
  }
  return ippStsNoErr;
}

}  // namespace

IppStatus STDCALL ippiAlphaPremul_8u_AC4IR(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize) {
  if (const IppStatus Status = ippk::CheckImage(pSrcDst, srcDstStep, roiSize)) return Status;
  for (int Y = 0; Y < roiSize.height; ++Y) {
    Ipp8u* P = ippk::RowAt(pSrcDst, srcDstStep, Y);
    for (int X = 0; X < roiSize.width; ++X, P += 4)
      for (int C = 0; C < 3; ++C) P[C] = static_cast<Ipp8u>((P[C] * P[3] + 127) / 255);
  }
  return ippStsNoErr;
}

IppStatus STDCALL ippiAlphaCompC_8u_C3R(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2,
                                        int src2Step, Ipp8u alpha2, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                        IppiAlphaType alphaType) {
  return AlphaCompC(pSrc1, src1Step, alpha1, pSrc2, src2Step, alpha2, pDst, dstStep, roiSize, alphaType, 3);
}

IppStatus STDCALL ippiAlphaCompC_8u_C4R(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1, const Ipp8u* pSrc2,
                                        int src2Step, Ipp8u alpha2, Ipp8u* pDst, int dstStep, IppiSize roiSize,
                                        IppiAlphaType alphaType) {
  return AlphaCompC(pSrc1, src1Step, alpha1, pSrc2, src2Step, alpha2, pDst, dstStep, roiSize, alphaType, 4);
}
