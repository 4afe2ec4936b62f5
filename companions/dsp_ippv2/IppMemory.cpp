// Vector kernels: clear, fill, move and or on plain memory.
#include <immintrin.h>

#include <cstring>

#include "IppKernelCommon.h"

namespace {

void StoreWord(uint32_t* At, uint32_t Value) { std::memcpy(At, &Value, sizeof Value); }

// Stores words one by one until At is aligned to Alignment bytes; returns the words left.
size_t AlignWords(uint32_t*& At, uint32_t Value, size_t Count, uintptr_t Alignment) {
  for (; Count && (reinterpret_cast<uintptr_t>(At) & (Alignment - 1)); --Count) StoreWord(At++, Value);
  return Count;
}

void FillWordsSse2(uint32_t* At, uint32_t Value, size_t Count) {
  Count = AlignWords(At, Value, Count, 16);
  const __m128i Words = _mm_set1_epi32(static_cast<int>(Value));
  for (; Count >= 16; Count -= 16, At += 16) {
    auto* Block = reinterpret_cast<__m128i*>(At);
    _mm_store_si128(Block, Words), _mm_store_si128(Block + 1, Words);
    _mm_store_si128(Block + 2, Words), _mm_store_si128(Block + 3, Words);
  }
  for (; Count >= 4; Count -= 4, At += 4) _mm_store_si128(reinterpret_cast<__m128i*>(At), Words);
  while (Count--) StoreWord(At++, Value);
}

// Where the processor has them, 32-byte stores: memset's own speed needs them.
__attribute__((target("avx"))) void FillWordsAvx(uint32_t* At, uint32_t Value, size_t Count) {
  Count = AlignWords(At, Value, Count, 32);
  const __m256i Words = _mm256_set1_epi32(static_cast<int>(Value));
  for (; Count >= 32; Count -= 32, At += 32) {
    auto* Block = reinterpret_cast<__m256i*>(At);
    _mm256_store_si256(Block, Words), _mm256_store_si256(Block + 1, Words);
    _mm256_store_si256(Block + 2, Words), _mm256_store_si256(Block + 3, Words);
  }
  for (; Count >= 8; Count -= 8, At += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(At), Words);
  while (Count--) StoreWord(At++, Value);
}

using TFillWords = void (*)(uint32_t*, uint32_t, size_t);

TFillWords ChooseFill() { return __builtin_cpu_supports("avx") ? FillWordsAvx : FillWordsSse2; }

// Byte-uniform words go to memset itself.
void FillWords(uint32_t* At, uint32_t Value, size_t Count) {
  static const TFillWords Fill = ChooseFill();
  if (Value == (Value & 0xFF) * 0x01010101u)
    std::memset(At, static_cast<int>(Value & 0xFF), Count * sizeof(uint32_t));
  else
    Fill(At, Value, Count);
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
