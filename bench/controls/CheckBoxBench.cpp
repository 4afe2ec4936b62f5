// The editor's check box, 20 x 20 with a 14-pixel round lamp lit, painted from scratch: through the
// vector check box, and through cairo drawing the same picture (a dark rim disc, the lamp filled with a
// radial gradient, a thin inner ring and a soft highlight near the top). Each round clears the bitmap.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <numbers>

#include "DIBmp.h"
#include "DIBmp_AGG.h"
#include "Modules.h"
#include "MyTransBtn.h"
#include "Unicode.h"

namespace {

constexpr int Size = 20, Lamp = 14;

void BM_VectorCheckBox(benchmark::State& State) {
  static const sys::HMODULE Library =
      sys::LoadLibrary((sys::Utf8ToUtf16(TROVANELLA_SHARED_DIR "dsp_ippv2") + sys::LibraryExtension).c_str());
  InitDIBmpAgg(Library);
  TDIB Bitmap(Size, Size, 32, true);
  if (Bitmap.Vector() == nullptr) {
    State.SkipWithError("no path renderer");
    return;
  }
  TComponent Owner(nullptr);
  auto* Box = new TVectorCheckBox(&Owner);
  Box->SetBounds(0, 0, Size, Size);
  Box->SetCheckSize(Lamp);
  Box->SetFXType(FX_Blend);
  Box->SetChecked(true);  // without a parent the lamp lights at once
  Box->QuickCanvas()->DIB = &Bitmap;
  for (auto _ : State) {
    Bitmap.FillRect(Bitmap.BoundsRect(), 0, 256);
    Box->Paint();
    benchmark::ClobberMemory();
  }
  Box->QuickCanvas()->DIB = nullptr;
}
BENCHMARK(BM_VectorCheckBox);

void Rgb(cairo_pattern_t* P, double At, uint32_t Color) {
  cairo_pattern_add_color_stop_rgb(P, At, (Color & 255) / 255.0, ((Color >> 8) & 255) / 255.0,
                                   ((Color >> 16) & 255) / 255.0);
}

void BM_CairoCheckBox(benchmark::State& State) {
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Size, Size);
  cairo_t* Context = cairo_create(Surface);
  constexpr double C = Size / 2.0, R = Lamp / 2.0, Rim = 2, Inner = R - Rim, Full = 2 * std::numbers::pi;
  for (auto _ : State) {
    cairo_set_operator(Context, CAIRO_OPERATOR_CLEAR);
    cairo_paint(Context);
    cairo_set_operator(Context, CAIRO_OPERATOR_OVER);
    cairo_arc(Context, C, C, R, 0, Full);
    cairo_set_source_rgba(Context, 0.3, 0.05, 0, 0.8);
    cairo_fill(Context);
    cairo_pattern_t* Shade = cairo_pattern_create_radial(C, C + Inner * 0.35, 0, C, C + Inner * 0.35, Inner * 1.3);
    Rgb(Shade, 0, 0xE0FFFF);
    Rgb(Shade, 1, 2642152);
    cairo_arc(Context, C, C, Inner, 0, Full);
    cairo_set_source(Context, Shade);
    cairo_fill(Context);
    cairo_pattern_destroy(Shade);
    cairo_arc(Context, C, C, Inner - 0.5, 0, Full);
    cairo_set_source_rgba(Context, 0.85, 0.3, 0.12, 0.6);
    cairo_set_line_width(Context, 1);
    cairo_stroke(Context);
    cairo_pattern_t* Glow = cairo_pattern_create_radial(C, C - Inner * 0.5, 0, C, C - Inner * 0.5, Inner * 0.55);
    cairo_pattern_add_color_stop_rgba(Glow, 0, 1, 1, 1, 0.45);
    cairo_pattern_add_color_stop_rgba(Glow, 1, 1, 1, 1, 0);
    cairo_arc(Context, C, C - Inner * 0.5, Inner * 0.55, 0, Full);
    cairo_set_source(Context, Glow);
    cairo_fill(Context);
    cairo_pattern_destroy(Glow);
    cairo_surface_flush(Surface);
    benchmark::ClobberMemory();
  }
  cairo_destroy(Context);
  cairo_surface_destroy(Surface);
}
BENCHMARK(BM_CairoCheckBox);

}  // namespace

BENCHMARK_MAIN();
