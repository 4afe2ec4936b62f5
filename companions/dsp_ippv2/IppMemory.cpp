// Vector kernels: clear, fill, move and or on plain memory.
#include <emmintrin.h>

#include <cstring>

#include "IppKernelCommon.h"

namespace {

// Above this many bytes a fill streams past the caches, as memset does for large blocks.
constexpr size_t StreamingBytes = size_t(1) << 20;

void StoreWord(uint32_t* At, uint32_t Value) { std::memcpy(At, &Value, sizeof Value); }

// 32-bit words at memset speed: byte-uniform words go to memset, others get aligned 64-byte stores.
void FillWords(uint32_t* At, uint32_t Value, size_t Count) {
  if (Value == (Value & 0xFF) * 0x01010101u) {
    std::memset(At, static_cast<int>(Value & 0xFF), Count * sizeof(uint32_t));
    return;
  }
  for (; Count && (reinterpret_cast<uintptr_t>(At) & 15); --Count) StoreWord(At++, Value);
  const __m128i Words = _mm_set1_epi32(static_cast<int>(Value));
  auto* Blocks = reinterpret_cast<__m128i*>(At);
  const bool Stream = Count * sizeof(uint32_t) >= StreamingBytes && (reinterpret_cast<uintptr_t>(At) & 15) == 0;
  for (; Count >= 16; Count -= 16, Blocks += 4) {
    if (Stream) {
      _mm_stream_si128(Blocks, Words), _mm_stream_si128(Blocks + 1, Words);
      _mm_stream_si128(Blocks + 2, Words), _mm_stream_si128(Blocks + 3, Words);
    } else {
      _mm_storeu_si128(Blocks, Words), _mm_storeu_si128(Blocks + 1, Words);
      _mm_storeu_si128(Blocks + 2, Words), _mm_storeu_si128(Blocks + 3, Words);
    }
  }
  if (Stream) _mm_sfence();
  for (; Count >= 4; Count -= 4) _mm_storeu_si128(Blocks++, Words);
  At = reinterpret_cast<uint32_t*>(Blocks);
  while (Count--) StoreWord(At++, Value);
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
