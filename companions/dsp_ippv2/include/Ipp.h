#pragma once
// The image and signal kernels of the pixel-kernel library, by their IPP names, with IPP's types,
// argument order and meaning: sizes and rectangles in pixels, steps in bytes from one row to the
// next, channels interleaved ("C3" three bytes per pixel, "C4" four, "AC4" four with the fourth left
// alone), "I" in place, "R" on a region of interest, "Sfs" with a scale factor (results shifted right
// by it, rounded to nearest even, saturated). All return ippStsNoErr or an error status and change
// nothing on error. Every kernel may be called from any thread on memory the caller owns. [any-thread]
//
// The library exports each name below; the framework resolves them at run time into the pointer
// types of this header (see IPP_KERNEL_LIST).
#include <cstdint>

#include "SysTypes.h"

using Ipp8u = uint8_t;
using Ipp16s = int16_t;
using Ipp32s = int32_t;
using Ipp32u = uint32_t;

struct IppiSize {
  int width;
  int height;
};

struct IppiPoint {
  int x;
  int y;
};

struct IppiRect {
  int x;
  int y;
  int width;
  int height;
};

enum IppStatus : int {
  ippStsNumChannelsErr = -53,
  ippStsAnchorErr = -34,
  ippStsMaskSizeErr = -33,
  ippStsResizeFactorErr = -23,
  ippStsInterpolationErr = -22,
  ippStsStepErr = -14,
  ippStsMemAllocErr = -9,
  ippStsNullPtrErr = -8,
  ippStsSizeErr = -6,
  ippStsBadArgErr = -5,
  ippStsNoErr = 0,
  ippStsNoOperation = 1,
  ippStsWrongIntersectROI = 29,  // warning: the rectangles do not overlap, nothing was done
};

// Porter-Duff operations of the alpha composition kernels; the Premul ones take premultiplied input.
enum IppiAlphaType : int {
  ippAlphaOver = 0,
  ippAlphaIn,
  ippAlphaOut,
  ippAlphaATop,
  ippAlphaXor,
  ippAlphaPlus,
  ippAlphaOverPremul,
  ippAlphaInPremul,
  ippAlphaOutPremul,
  ippAlphaATopPremul,
  ippAlphaXorPremul,
  ippAlphaPlusPremul,
};

// Interpolation codes of the resize kernels; the flags below are added to a code.
constexpr int IPPI_INTER_NN = 1;
constexpr int IPPI_INTER_LINEAR = 2;
constexpr int IPPI_INTER_CUBIC = 4;                // the cubic through the four nearest samples
constexpr int IPPI_INTER_CUBIC2P_BSPLINE = 5;      // two-parameter cubic filters: B = 1, C = 0
constexpr int IPPI_INTER_CUBIC2P_CATMULLROM = 6;   // B = 0, C = 1/2
constexpr int IPPI_INTER_CUBIC2P_B05C03 = 7;       // B = 1/2, C = 3/10
constexpr int IPPI_INTER_SUPER = 8;
constexpr int IPPI_INTER_LANCZOS = 16;
constexpr int IPPI_ANTIALIASING = 1 << 29;
constexpr int IPPI_SUBPIXEL_EDGE = 1 << 30;
constexpr int IPPI_SMOOTH_EDGE = static_cast<int>(1u << 31);

// Flags of ippiCopyManaged_8u_C1R: hints only, the result is the same.
constexpr int IPP_TEMPORAL_COPY = 0;
constexpr int IPP_NONTEMPORAL_STORE = 1;
constexpr int IPP_NONTEMPORAL_LOAD = 2;

// --- memory and vectors (len in elements) ---
// Sets len bytes to 0.
using TippsZero_8u = IppStatus(STDCALL*)(Ipp8u* pDst, int len);
// Sets len 32-bit words to val.
using TippsSet_32s = IppStatus(STDCALL*)(Ipp32s val, Ipp32s* pDst, int len);
// Copies len bytes; the two areas may overlap.
using TippsMove_8u = IppStatus(STDCALL*)(const Ipp8u* pSrc, Ipp8u* pDst, int len);
// Ors val into len 32-bit words in place.
using TippsOrC_32u_I = IppStatus(STDCALL*)(Ipp32u val, Ipp32u* pSrcDst, int len);

// --- copies ---
// Copies roiSize pixels of four, three bytes; C3AC4 three into four leaving the fourth byte,
// AC4C3 four into three dropping it.
using TippiCopy_8u_C4R = IppStatus(STDCALL*)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                             IppiSize roiSize);
using TippiCopy_8u_C3R = TippiCopy_8u_C4R;
using TippiCopy_8u_C3AC4R = TippiCopy_8u_C4R;
using TippiCopy_8u_AC4C3R = TippiCopy_8u_C4R;
// Copies a one-byte plane into one channel of a four-byte image: pDst points at that channel's byte.
using TippiCopy_8u_C1C4R = TippiCopy_8u_C4R;
// Copies a one-byte plane; flags are the IPP_..._COPY/STORE/LOAD hints.
using TippiCopyManaged_8u_C1R = IppStatus(STDCALL*)(const Ipp8u* pSrc, int srcStep, Ipp8u* pDst, int dstStep,
                                                    IppiSize roiSize, int flags);
// Copies srcRoiSize into dstRoiSize at (leftBorderWidth, topBorderHeight), the rest repeating the
// nearest edge pixel. The destination must hold the source at that offset.
using TippiCopyReplicateBorder_8u_C3R = IppStatus(STDCALL*)(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
                                                            Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                            int topBorderHeight, int leftBorderWidth);
using TippiCopyReplicateBorder_8u_C4R = TippiCopyReplicateBorder_8u_C3R;
// As the replicate copy, the border filled with value (one byte per channel).
using TippiCopyConstBorder_8u_C3R = IppStatus(STDCALL*)(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
                                                        Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                        int topBorderHeight, int leftBorderWidth,
                                                        const Ipp8u value[3]);
using TippiCopyConstBorder_8u_C4R = IppStatus(STDCALL*)(const Ipp8u* pSrc, int srcStep, IppiSize srcRoiSize,
                                                        Ipp8u* pDst, int dstStep, IppiSize dstRoiSize,
                                                        int topBorderHeight, int leftBorderWidth,
                                                        const Ipp8u value[4]);

// --- arithmetic with a constant, in place ---
// Sets every pixel to value.
using TippiSet_8u_C3R = IppStatus(STDCALL*)(const Ipp8u value[3], Ipp8u* pDst, int dstStep, IppiSize roiSize);
// Each channel op value, then shifted right by scaleFactor (negative: left), saturated.
using TippiAddC_8u_C3IRSfs = IppStatus(STDCALL*)(const Ipp8u value[3], Ipp8u* pSrcDst, int srcDstStep,
                                                 IppiSize roiSize, int scaleFactor);
using TippiAddC_8u_C4IRSfs = IppStatus(STDCALL*)(const Ipp8u value[4], Ipp8u* pSrcDst, int srcDstStep,
                                                 IppiSize roiSize, int scaleFactor);
using TippiSubC_8u_C3IRSfs = TippiAddC_8u_C3IRSfs;
using TippiSubC_8u_C4IRSfs = TippiAddC_8u_C4IRSfs;
using TippiMulC_8u_C3IRSfs = TippiAddC_8u_C3IRSfs;

// --- alpha ---
// Colour channels times alpha / 255 (rounded), alpha kept.
using TippiAlphaPremul_8u_AC4IR = IppStatus(STDCALL*)(Ipp8u* pSrcDst, int srcDstStep, IppiSize roiSize);
// pDst = pSrc1 (constant alpha alpha1) composed with pSrc2 (constant alpha alpha2) by alphaType;
// pDst may be pSrc2 (in place). C4 also composes the fourth channel as alpha.
using TippiAlphaCompC_8u_C3R = IppStatus(STDCALL*)(const Ipp8u* pSrc1, int src1Step, Ipp8u alpha1,
                                                   const Ipp8u* pSrc2, int src2Step, Ipp8u alpha2, Ipp8u* pDst,
                                                   int dstStep, IppiSize roiSize, IppiAlphaType alphaType);
using TippiAlphaCompC_8u_C4R = TippiAlphaCompC_8u_C3R;

// --- filters ---
// Mean of the maskSize neighbourhood whose anchor sits on each pixel, rounded; reads pixels up to
// anchor before and mask - anchor - 1 after the region, which must exist.
using TippiFilterBox_8u_C3IR = IppStatus(STDCALL*)(Ipp8u* pSrcDst, int srcDstStep, IppiSize dstRoiSize,
                                                   IppiSize maskSize, IppiPoint anchor);
using TippiFilterBox_8u_C4IR = TippiFilterBox_8u_C3IR;

// --- resize ---
// The work buffer size in bytes that ippiResizeSqrPixel needs for these rectangles.
using TippiResizeGetBufSize = IppStatus(STDCALL*)(IppiRect srcROI, IppiRect dstROI, int nChannel,
                                                  int interpolation, int* pSize);
// Maps destination pixel (x, y) to source point ((x - xShift) / xFactor, (y - yShift) / yFactor),
// reading only srcROI of the srcSize image and writing only dstROI; pBuffer has the size above. A pixel
// is written when its centre maps into srcROI; with IPPI_SUBPIXEL_EDGE or IPPI_SMOOTH_EDGE, every pixel
// the mapped srcROI covers in part is, blended over its old value by the covered part of its area.
using TippiResizeSqrPixel_8u_C1R = IppStatus(STDCALL*)(const Ipp8u* pSrc, IppiSize srcSize, int srcStep,
                                                       IppiRect srcROI, Ipp8u* pDst, int dstStep, IppiRect dstROI,
                                                       double xFactor, double yFactor, double xShift,
                                                       double yShift, int interpolation, Ipp8u* pBuffer);
using TippiResizeSqrPixel_8u_C3R = TippiResizeSqrPixel_8u_C1R;
using TippiResizeSqrPixel_8u_C4R = TippiResizeSqrPixel_8u_C1R;

// Every kernel name, for tables that need one entry per kernel: X(name) with the type Tname above.
#define IPP_KERNEL_LIST(X)                                                                              \
  X(ippsZero_8u) X(ippsSet_32s) X(ippsMove_8u) X(ippiCopy_8u_C4R) X(ippiCopy_8u_C3R) X(ippiCopy_8u_C3AC4R) \
  X(ippiCopy_8u_AC4C3R) X(ippiCopy_8u_C1C4R) X(ippiCopyManaged_8u_C1R) X(ippiCopyReplicateBorder_8u_C3R)  \
  X(ippiCopyReplicateBorder_8u_C4R) X(ippiCopyConstBorder_8u_C3R) X(ippiCopyConstBorder_8u_C4R)          \
  X(ippiSet_8u_C3R) X(ippiAddC_8u_C3IRSfs) X(ippiAddC_8u_C4IRSfs) X(ippiSubC_8u_C3IRSfs)                  \
  X(ippiSubC_8u_C4IRSfs) X(ippiMulC_8u_C3IRSfs) X(ippsOrC_32u_I) X(ippiAlphaPremul_8u_AC4IR)              \
  X(ippiAlphaCompC_8u_C3R) X(ippiAlphaCompC_8u_C4R) X(ippiFilterBox_8u_C3IR) X(ippiFilterBox_8u_C4IR)     \
  X(ippiResizeGetBufSize) X(ippiResizeSqrPixel_8u_C1R) X(ippiResizeSqrPixel_8u_C3R)                       \
  X(ippiResizeSqrPixel_8u_C4R)
