// Vector kernels: clear, fill, move and or on plain memory.
#include <emmintrin.h>

#include <cstring>

#include "IppKernelCommon.h"

namespace {

void StoreWord(uint32_t* At, uint32_t Value) { std::memcpy(At, &Value, sizeof Value); }

// Eight words as one value; the compiler splits it into two 16-byte stores where 32-byte ones are
// not available.
typedef uint32_t TWords8 __attribute__((vector_size(32), aligned(32), may_alias));

// The processor's widest stores are chosen when the library loads, memset's own speed needs them; that
// choice rests on the ELF loader's indirect functions, so Windows libraries keep the 16-byte ones.
#if defined(__ELF__)
#define WIDEST_STORES __attribute__((target_clones("avx", "default")))
#else
#define WIDEST_STORES
#endif

// Words one by one up to 32-byte alignment, then 32-byte blocks, four per turn while there are
// enough, then words one by one.
WIDEST_STORES void FillWordsVector(uint32_t* At, uint32_t Value, size_t Count) {
  for (; Count && (reinterpret_cast<uintptr_t>(At) & 31); --Count) StoreWord(At++, Value);
  const TWords8 Words = TWords8{} + Value;
  for (; Count >= 32; Count -= 32, At += 32) {
    auto* Block = reinterpret_cast<TWords8*>(At);
    Block[0] = Words, Block[1] = Words, Block[2] = Words, Block[3] = Words;
  }
  for (; Count >= 8; Count -= 8, At += 8) *reinterpret_cast<TWords8*>(At) = Words;
  while (Count--) StoreWord(At++, Value);
}

// Byte-uniform words go to memset itself.
void FillWords(uint32_t* At, uint32_t Value, size_t Count) {
  if (Value == (Value & 0xFF) * 0x01010101u)
    std::memset(At, static_cast<int>(Value & 0xFF), Count * sizeof(uint32_t));
  else
    FillWordsVector(At, Value, Count);
}

IppStatus CheckVector(const void* Pixels, int Length) {
  if (!Pixels) return ippStsNullPtrErr;
  return Length <= 0 ? ippStsSizeErr : ippStsNoErr;
}

}  // namespace

IppStatus STDCALL ippsZero_8u(Ipp8u* pDst, int len) {
  if (const IppStatus Status = CheckVector(pDst, len)) return Status;
  std::memset(pDst, 0, static_cast<size_t>(len));
  return ippStsNoErr;
}

IppStatus STDCALL ippsSet_32s(Ipp32s val, Ipp32s* pDst, int len) {
  if (const IppStatus Status = CheckVector(pDst, len)) return Status;
  FillWords(reinterpret_cast<uint32_t*>(pDst), static_cast<uint32_t>(val), static_cast<size_t>(len));
  return ippStsNoErr;
}

IppStatus STDCALL ippsMove_8u(const Ipp8u* pSrc, Ipp8u* pDst, int len) {
  if (!pSrc) return ippStsNullPtrErr;
  if (const IppStatus Status = CheckVector(pDst, len)) return Status;
  std::memmove(pDst, pSrc, static_cast<size_t>(len));
  return ippStsNoErr;
}

IppStatus STDCALL ippsOrC_32u_I(Ipp32u val, Ipp32u* pSrcDst, int len) {
  if (const IppStatus Status = CheckVector(pSrcDst, len)) return Status;
  const __m128i Mask = _mm_set1_epi32(static_cast<int>(val));
  auto* Bytes = reinterpret_cast<Ipp8u*>(pSrcDst);
  size_t Count = static_cast<size_t>(len);
  for (; Count >= 4; Count -= 4, Bytes += 16) {
    auto* Block = reinterpret_cast<__m128i*>(Bytes);
    _mm_storeu_si128(Block, _mm_or_si128(_mm_loadu_si128(Block), Mask));
  }
  for (; Count; --Count, Bytes += 4) {
    uint32_t Word;
    std::memcpy(&Word, Bytes, 4);
    Word |= val;
    std::memcpy(Bytes, &Word, 4);
  }
  return ippStsNoErr;
}
