// A combo frame of 130 x 22 painted from scratch, FS_SoberCombo with a single border and slightly
// rounded corners: through the frame renderer, and through cairo drawing the same picture (an outline
// stroke, then a face filled with a vertical gradient and edged with a second one).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "BtnFrames.h"
#include "DIBmp.h"
#include "DIBmp_AGG.h"
#include "Modules.h"
#include "Unicode.h"

namespace {

constexpr int Width = 140, Height = 32;
// The frame spans 130 x 22 and leaves a 5-pixel margin on every side of the bitmap.
constexpr float X1 = 5, Y1 = 5, X2 = 135, Y2 = 27;
// Red is the low byte: 0x46 red, 0x82 green, 0xB4 blue.
constexpr uint32_t Face = 0x00B48246;  // platform colour

void BM_ComboFrame(benchmark::State& State) {
  // Static, because the benchmark library may call this function several times while it settles
  // the iteration count; the load happens once.
  static const sys::HMODULE Library =
      sys::LoadLibrary((sys::Utf8ToUtf16(TROVANELLA_SHARED_DIR "dsp_ippv2") + sys::LibraryExtension).c_str());
  InitDIBmpAgg(Library);
  TDIB Bitmap(Width, Height, 32, true);
  if (Bitmap.Vector() == nullptr) {
    State.SkipWithError("no path renderer");
    return;
  }
  TFrameStyleRec Style;
  Style.FaceColor = Face;
  Style.LineColor = 0x00302820;
  std::fill_n(Style.Corners, 4, BC_Rounded_Rel_Light);
  Style.FrameStyle = FS_SoberCombo;
  Style.BorderEx = BorderExOf({bsxSingle});
  for (auto _ : State) {
    // A fresh copy each round, so nothing done to S reaches the next one. The copy is part of the
    // timed work.
    TFrameStyleRec S = Style;
    S.Left = X1, S.Top = Y1, S.Right = X2, S.Bottom = Y2;
    PaintFrame(S, Bitmap);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ComboFrame);

// The frame's outline: a rectangle inset by 2 with corners of radius 22 / 2 / 16.
void FramePath(cairo_t* Context) {
  constexpr double Quarter = std::numbers::pi / 2, L = X1 + 2, T = Y1 + 2, R = X2 - 2, B = Y2 - 2;
  // The height between T = 7 and B = 25 is 18, so the radius is 18 / 32 = 0.5625.
  constexpr double Radius = (B - T) / 32;
  cairo_new_path(Context);
  // Angles grow clockwise because y points down. Cairo joins each arc to the previous one with a
  // straight line, which draws the sides.
  cairo_arc(Context, R - Radius, T + Radius, Radius, -Quarter, 0);
  cairo_arc(Context, R - Radius, B - Radius, Radius, 0, Quarter);
  cairo_arc(Context, L + Radius, B - Radius, Radius, Quarter, 2 * Quarter);
  cairo_arc(Context, L + Radius, T + Radius, Radius, 2 * Quarter, 3 * Quarter);
  cairo_close_path(Context);
}

cairo_pattern_t* VerticalShade(double Top, double Bottom, double Light1, double Light2) {
  cairo_pattern_t* Shade = cairo_pattern_create_linear(0, Top, 0, Bottom);
  const auto Stop = [&](double At, double Light) {
    // Light is added to each channel and clamped: with 80, red goes from 70 to 150, while blue
    // would reach 260 and stops at 255.
    const auto C = [&](int Shift) { return std::clamp(((Face >> Shift) & 255) + Light, 0.0, 255.0) / 255; };
    cairo_pattern_add_color_stop_rgb(Shade, At, C(0), C(8), C(16));
  };
  Stop(0, Light1);
  Stop(1, Light2);
  return Shade;
}

void BM_CairoComboFrame(benchmark::State& State) {
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
  cairo_t* Context = cairo_create(Surface);
  // The shades run from 6.5 to 25.5, exactly the height the one-pixel edge stroke covers around
  // the path. Both are built once, outside the timing.
  cairo_pattern_t* FaceShade = VerticalShade(Y1 + 1.5, Y2 - 1.5, 80, 36);
  cairo_pattern_t* EdgeShade = VerticalShade(Y1 + 1.5, Y2 - 1.5, 7, -25);
  for (auto _ : State) {
    FramePath(Context);
    cairo_set_source_rgba(Context, 0, 0, 0, 0.3);
    cairo_set_line_width(Context, 2);
    // Stroked before the fill, which then covers the inner half of the two-pixel line; the path is
    // kept for the next two steps.
    cairo_stroke_preserve(Context);
    cairo_set_source(Context, FaceShade);
    cairo_fill_preserve(Context);
    cairo_set_source(Context, EdgeShade);
    cairo_set_line_width(Context, 1);
    cairo_stroke(Context);
    cairo_surface_flush(Surface);
    benchmark::ClobberMemory();
  }
  cairo_pattern_destroy(EdgeShade);
  cairo_pattern_destroy(FaceShade);
  cairo_destroy(Context);
  cairo_surface_destroy(Surface);
}
BENCHMARK(BM_CairoComboFrame);

}  // namespace

BENCHMARK_MAIN();
