#pragma once
// What the kernel files share: the exported declarations (each kernel by its IPP name, with exactly
// the pointer type of Ipp.h, so a definition that strays from the contract does not compile), the
// argument checks and row addressing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Ipp.h"
#include "LibraryExport.h"

#define IPP_DECLARE_KERNEL(Name) extern "C" LIB_EXPORT std::remove_pointer_t<T##Name> Name;
IPP_KERNEL_LIST(IPP_DECLARE_KERNEL)
#undef IPP_DECLARE_KERNEL

namespace ippk {

inline bool EmptySize(IppiSize Size) { return Size.width <= 0 || Size.height <= 0; }

// The usual checks of an image argument, in IPP's order: pointer, size, step.
inline IppStatus CheckImage(const void* Pixels, int Step, IppiSize Roi) {
  if (!Pixels) return ippStsNullPtrErr;
  if (EmptySize(Roi)) return ippStsSizeErr;
  return Step <= 0 ? ippStsStepErr : ippStsNoErr;
}

inline IppStatus CheckTwo(const void* Src, int SrcStep, const void* Dst, int DstStep, IppiSize Roi) {
  if (!Src || !Dst) return ippStsNullPtrErr;
  if (EmptySize(Roi)) return ippStsSizeErr;
  return SrcStep <= 0 || DstStep <= 0 ? ippStsStepErr : ippStsNoErr;
}

template <typename TByte>
TByte* RowAt(TByte* Pixels, int Step, int Y) {
  return Pixels + static_cast<ptrdiff_t>(Step) * Y;
}

inline Ipp8u Saturate8u(int64_t V) { return static_cast<Ipp8u>(std::clamp<int64_t>(V, 0, 255)); }

// V * 2^-ScaleFactor, rounded to nearest with halves to even, then saturated.
inline Ipp8u ScaleSaturate(int64_t V, int ScaleFactor) {
  if (ScaleFactor < 0) return Saturate8u(V << std::min(-ScaleFactor, 24));
  if (ScaleFactor == 0) return Saturate8u(V);
  const int Shift = std::min(ScaleFactor, 40);
  const int64_t Half = int64_t(1) << (Shift - 1);
  int64_t Q = V >> Shift;
  const int64_t R = V - (Q << Shift);
  if (R > Half || (R == Half && (Q & 1))) ++Q;
  return Saturate8u(Q);
}

}  // namespace ippk
