// The pixel kernels beside their physical limit and their peer: the 32-bit fill (what an opaque
// FillRect runs per row) against memset of the same bytes, the cross-fade composition against pixman
// blending through a constant mask, and the four-byte copy against memcpy. Ratios are per run.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <vector>

#include "IppKernels.h"
#include "Modules.h"
#include "Unicode.h"

namespace {

// Times three kernels called through the Ipp table, each beside a library routine doing comparable
// work on buffers of the same size. The kernel runs first ask KernelsLoaded, so without the
// library they are skipped with an error, while memset, pixman and memcpy still give their
// figures. The fill pair takes its size in 32-bit words from Arg; the rest share a fixed square of
// Side pixels. Buffers are built before the timed loop and reused in every round.
bool KernelsLoaded() {
  // Set on the first call only, so a failed load is remembered too and not tried again by later
  // benchmarks.
  static const bool Loaded =
      LoadIppKernels(
          sys::LoadLibrary((sys::Utf8ToUtf16(TROVANELLA_SHARED_DIR "dsp_ippv2") + sys::LibraryExtension).c_str()));
  return Loaded;
}

void BM_Set32s(benchmark::State& State) {
  if (!KernelsLoaded()) return State.SkipWithError("no kernel library");
  const int Words = static_cast<int>(State.range(0));
  std::vector<Ipp32s> Buffer(Words);
  for (auto _ : State) {
    Ipp.ippsSet_32s(0x7F102030, Buffer.data(), Words);
    benchmark::ClobberMemory();
  }
  // iterations() is 64-bit and comes first, so the product is not computed in int.
  State.SetBytesProcessed(State.iterations() * Words * 4);
}

void BM_Memset(benchmark::State& State) {
  const int Words = static_cast<int>(State.range(0));
  std::vector<Ipp32s> Buffer(Words);
  for (auto _ : State) {
    std::memset(Buffer.data(), 0x7F, Buffer.size() * 4);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * Words * 4);
}

constexpr int Side = 256;

void BM_AlphaCompCrossFade(benchmark::State& State) {
  if (!KernelsLoaded()) return State.SkipWithError("no kernel library");
  std::vector<Ipp8u> Src(Side * Side * 4, 0x80), Dst(Side * Side * 4, 0x40);
  for (auto _ : State) {
    // The destination is also the second source, so each round blends onto the last one's result,
    // as in the pixman run. The source gets the constant alpha 100, the destination 255.
    Ipp.ippiAlphaCompC_8u_C4R(Src.data(), Side * 4, 100, Dst.data(), Side * 4, 255, Dst.data(), Side * 4,
                              {Side, Side}, ippAlphaOver);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * Side * Side);
}

void BM_PixmanOverConstantMask(benchmark::State& State) {
  std::vector<uint32_t> Src(Side * Side, 0x80808080u), Dst(Side * Side, 0x40404040u);
  pixman_image_t* S = pixman_image_create_bits(PIXMAN_a8r8g8b8, Side, Side, Src.data(), Side * 4);
  pixman_image_t* D = pixman_image_create_bits(PIXMAN_a8r8g8b8, Side, Side, Dst.data(), Side * 4);
  // Pixman colour channels have 16 bits: 100 * 257 is 25700, or 0x6464, the equal of the kernel's
  // 8-bit 100. Only the mask's alpha scales the source, so its colour stays zero.
  const pixman_color_t Alpha = {0, 0, 0, 100 * 257};
  pixman_image_t* M = pixman_image_create_solid_fill(&Alpha);
  for (auto _ : State) {
    pixman_image_composite32(PIXMAN_OP_OVER, S, M, D, 0, 0, 0, 0, 0, 0, Side, Side);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(M);
  pixman_image_unref(D);
  pixman_image_unref(S);
  State.SetItemsProcessed(State.iterations() * Side * Side);
}

void BM_CopyC4(benchmark::State& State) {
  if (!KernelsLoaded()) return State.SkipWithError("no kernel library");
  std::vector<Ipp8u> Src(Side * Side * 4, 1), Dst(Side * Side * 4);
  for (auto _ : State) {
    Ipp.ippiCopy_8u_C4R(Src.data(), Side * 4, Dst.data(), Side * 4, {Side, Side});
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * Side * Side * 4);
}

void BM_Memcpy(benchmark::State& State) {
  std::vector<Ipp8u> Src(Side * Side * 4, 1), Dst(Side * Side * 4);
  for (auto _ : State) {
    std::memcpy(Dst.data(), Src.data(), Src.size());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * Side * Side * 4);
}

// A 300-pixel row, a 64 KB block and a block past the caches.
BENCHMARK(BM_Set32s)->Arg(300)->Arg(16384)->Arg(1 << 21);
BENCHMARK(BM_Memset)->Arg(300)->Arg(16384)->Arg(1 << 21);
BENCHMARK(BM_AlphaCompCrossFade);
BENCHMARK(BM_PixmanOverConstantMask);
BENCHMARK(BM_CopyC4);
BENCHMARK(BM_Memcpy);

}  // namespace

BENCHMARK_MAIN();
