// The bitmap's fills and blends beside their limit and their peer, on a 775 x 373 area: the opaque fill
// against memset of the same bytes, the fill at alpha 128 against pixman's OVER of a solid colour with that
// alpha, and the full-opacity BlendTo of a premultiplied image with mixed alpha against pixman's OVER
// composite of the same images. Compare within one run (medians of repetitions); ratios are what counts.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "DIBmp.h"
#include "IppKernels.h"
#include "NativeFiles.h"
#include "Registry.h"
#include "Unicode.h"

#ifdef TROVANELLA_BENCH_PEERS
#include <pixman.h>
#endif

namespace {

constexpr int W = 775, H = 373;
constexpr uint32_t Color = 0xFF336699u;

// The library search finds the build's shared folder through the settings, as the host arranges it.
void PointSettingsAtTheSharedFolder() {
  portable::SetEnvironment("TROVANELLA_SETTINGS", "/dev/null/none.reg");
  sys::ReloadSettings();
  const std::u16string Folder = sys::Utf8ToUtf16(TROVANELLA_SHARED_DIR);
  sys::HKEY Key = nullptr;
  sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, u"Software\\Corvanta\\Shared\\Paths", &Key);
  sys::RegSetValueEx(Key, u"Shared DLLs", 0, sys::REG_SZ, reinterpret_cast<const sys::BYTE*>(Folder.data()),
                     static_cast<sys::DWORD>((Folder.size() + 1) * sizeof(char16_t)));
  sys::RegCloseKey(Key);
}

bool Started() {
  static const bool Loaded = [] {
    PointSettingsAtTheSharedFolder();
    InitDIBmp();
    return Ipp.ippsSet_32s != nullptr;
  }();
  return Loaded;
}

// A third of the pixels transparent, a third opaque, the rest of random alpha; colours premultiplied.
void MixedAlpha(uint32_t* Pixels, int Count) {
  std::mt19937 Rng(7);
  for (int I = 0; I < Count; ++I) {
    const uint32_t Kind = Rng() % 3, A = Kind == 0 ? 0 : Kind == 1 ? 255 : Rng() % 256;
    uint32_t P = A << 24;
    for (int C = 0; C < 3; ++C) P |= (A ? Rng() % (A + 1) : 0) << (8 * C);
    Pixels[I] = P;
  }
}

void BM_FillRectOpaque(benchmark::State& State) {
  if (!Started()) return State.SkipWithError("no kernel library");
  TDIB B(W, H, 32, true);
  for (auto _ : State) {
    B.FillRect(B.BoundsRect(), Color, 256);
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * W * H * 4);
}

void BM_MemsetSameBytes(benchmark::State& State) {
  std::vector<uint8_t> Bytes(static_cast<size_t>(W) * H * 4);
  for (auto _ : State) {
    std::memset(Bytes.data(), 0x66, Bytes.size());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * W * H * 4);
}

void BM_FillRectAlpha128(benchmark::State& State) {
  if (!Started()) return State.SkipWithError("no kernel library");
  TDIB B(W, H, 32, true);
  B.FillRect(B.BoundsRect(), 0xFF204060u, 256);
  for (auto _ : State) {
    B.FillRect(B.BoundsRect(), Color, 128);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * W * H);
}

void BM_BlendToOpaque(benchmark::State& State) {
  if (!Started()) return State.SkipWithError("no kernel library");
  TDIB Src(W, H, 32, true), Dest(W, H, 32, true);
  MixedAlpha(reinterpret_cast<uint32_t*>(Src.Bits()), W * H);
  Dest.FillRect(Dest.BoundsRect(), 0xFF204060u, 256);
  for (auto _ : State) {
    Src.BlendTo(&Dest, 0, 0, Src.BoundsRect(), 256);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(State.iterations() * W * H);
}

BENCHMARK(BM_FillRectOpaque);
BENCHMARK(BM_MemsetSameBytes);
BENCHMARK(BM_FillRectAlpha128);
BENCHMARK(BM_BlendToOpaque);

#ifdef TROVANELLA_BENCH_PEERS
// The peer, pixman, on Linux only.
pixman_image_t* PixmanOver(TDIB& B) {
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, B.Width(), B.Height(), reinterpret_cast<uint32_t*>(B.Bits()),
                                  B.Stride);
}

void BM_PixmanOverSolidAlpha128(benchmark::State& State) {
  Started();
  TDIB B(W, H, 32, true);
  B.FillRect(B.BoundsRect(), 0xFF204060u, 256);
  pixman_image_t* Dest = PixmanOver(B);
  // The colour at half alpha, premultiplied, in pixman's 16-bit channels.
  const pixman_color_t Half = {0x33 * 128, 0x66 * 128, 0x99 * 128, 0xFF * 128};
  const pixman_rectangle16_t Rect = {0, 0, W, H};
  for (auto _ : State) {
    pixman_image_fill_rectangles(PIXMAN_OP_OVER, Dest, &Half, 1, &Rect);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(Dest);
  State.SetItemsProcessed(State.iterations() * W * H);
}

void BM_PixmanOverComposite(benchmark::State& State) {
  Started();
  TDIB Src(W, H, 32, true), Dest(W, H, 32, true);
  MixedAlpha(reinterpret_cast<uint32_t*>(Src.Bits()), W * H);
  Dest.FillRect(Dest.BoundsRect(), 0xFF204060u, 256);
  pixman_image_t* S = PixmanOver(Src);
  pixman_image_t* D = PixmanOver(Dest);
  for (auto _ : State) {
    pixman_image_composite32(PIXMAN_OP_OVER, S, nullptr, D, 0, 0, 0, 0, 0, 0, W, H);
    benchmark::ClobberMemory();
  }
  pixman_image_unref(S);
  pixman_image_unref(D);
  State.SetItemsProcessed(State.iterations() * W * H);
}

BENCHMARK(BM_PixmanOverSolidAlpha128);
BENCHMARK(BM_PixmanOverComposite);
#endif

}  // namespace

BENCHMARK_MAIN();
