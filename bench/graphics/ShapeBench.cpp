// An antialiased filled disc of radius 4, 12 and 40 on a 32-bit bitmap of twice the radius plus a
// margin: the bitmap's FillDisc (per-pixel path up to 16, span path beyond), and cairo's arc and fill
// on an ARGB32 image surface of the same size. Compare the two times per radius.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <numbers>

#include "DIBmp.h"

namespace {

constexpr uint32_t Color = 0xFF3C78B4;
constexpr double Offset = 0.3;  // a centre off the pixel grid, as the controls place them

int Side(double Radius) { return static_cast<int>(2 * Radius) + 8; }

void BM_FillDisc(benchmark::State& State) {
  const double Radius = static_cast<double>(State.range(0));
  TDIB Bitmap(Side(Radius), Side(Radius), 32, true);
  const double Centre = Side(Radius) / 2.0 + Offset;
  for (auto _ : State) {
    Bitmap.FillDisc(Color, Centre, Centre, 0, Radius, 1);
    benchmark::ClobberMemory();
  }
}

void BM_CairoDisc(benchmark::State& State) {
  const double Radius = static_cast<double>(State.range(0));
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Side(Radius), Side(Radius));
  cairo_t* Context = cairo_create(Surface);
  cairo_set_source_rgba(Context, 0x3C / 255.0, 0x78 / 255.0, 0xB4 / 255.0, 1);
  cairo_set_antialias(Context, CAIRO_ANTIALIAS_DEFAULT);
  // Cairo samples pixel centres at half-integers; ours sit at whole numbers.
  const double Centre = Side(Radius) / 2.0 + Offset + 0.5;
  for (auto _ : State) {
    cairo_new_path(Context);
    cairo_arc(Context, Centre, Centre, Radius, 0, 2 * std::numbers::pi);
    cairo_fill(Context);
    cairo_surface_flush(Surface);
    benchmark::ClobberMemory();
  }
  cairo_destroy(Context);
  cairo_surface_destroy(Surface);
}

}  // namespace

BENCHMARK(BM_FillDisc)->Arg(4)->Arg(12)->Arg(40);
BENCHMARK(BM_CairoDisc)->Arg(4)->Arg(12)->Arg(40);
BENCHMARK_MAIN();
