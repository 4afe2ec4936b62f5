// One editor slider (the offset slider, 119 x 26 at scale 1: gauge rail, centred fill, a ruler of 25
// ticks, pause mark, chrome knob with shadow, light gradients and highlight, coloured pointer) painted
// from scratch over the panel's colour, against cairo drawing the same rail, fill, ticks and a knob of a
// shadow, a linear and a radial gradient, a rim and a highlight into a surface of the same size.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <numbers>

#include "DIBmp.h"
#include "DIBmp_AGG.h"
#include "Modules.h"
#include "Unicode.h"
#include "VectorSlider.h"

namespace {

constexpr int Width = 119, Height = 26, Top = 4, SheetHeight = Height + 12;
constexpr uint32_t Panel = 0xFF3F484D;

bool LoadRenderer() {
  static const sys::HMODULE Library =
      sys::LoadLibrary((sys::Utf8ToUtf16(TROVANELLA_SHARED_DIR "dsp_ippv2") + sys::LibraryExtension).c_str());
  InitDIBmpAgg(Library);
  return Library != nullptr;
}

void BM_SliderPaint(benchmark::State& State) {
  TDIB Sheet(Width, SheetHeight, 32, true);
  if (!LoadRenderer() || Sheet.Vector() == nullptr) {
    State.SkipWithError("no path renderer");
    return;
  }
  TComponent Owner(nullptr);
  auto* S = new TVectorSlider(&Owner);
  S->SetOrientation(trHorizontal);
  S->SetMin(-12);
  S->SetMax(12);
  S->SetDefaultValue(0);
  S->SetOptions({wwCentered, wwPause});
  S->SetRulerBigSteps(2);
  S->SetRulerSmallSteps(12);
  S->SetRulerStyle(VSRU_RulerIn);
  S->SetFillColor(clRed);
  S->SetHandleColor(3815216);
  S->SetRailPressedSize(4);
  S->SetHandleSize(23);
  S->SetRulerPan(1);
  S->SetPauseStepStyle(VSPS_Ruler);
  S->SetRailStyle(VSR_Gauge);
  S->SetHandleStyle(VSH_ChromeKnob);
  S->SetPointerStyle(VSP_ColorLine);
  S->SetBounds(0, Top, Width, Height);
  S->SetValue(7);
  S->SetShownPosition(S->NormalizedValue());
  Sheet.MoveOrigin(0, Top, 1);
  TRect Outside;
  S->GetRect_Outside(Outside);
  Sheet.IntersectClip(Outside, 1);
  S->QuickCanvas()->DIB = &Sheet;
  // The knob keeps its layers while its look stays; a handle colour one step off every other time makes
  // each paint draw it from scratch.
  int Paints = 0;
  for (auto _ : State) {
    S->SetHandleColor(3815216 + (++Paints & 1));
    Sheet.FillRect(Outside, Panel, 256);
    S->Paint();
    benchmark::ClobberMemory();
  }
  S->QuickCanvas()->DIB = nullptr;
}
BENCHMARK(BM_SliderPaint);

void Source(cairo_t* C, uint32_t Color, double Alpha = 1) {
  const auto Channel = [&](int Shift) { return ((Color >> Shift) & 255) / 255.0; };
  cairo_set_source_rgba(C, Channel(16), Channel(8), Channel(0), Alpha);
}

void RoundedRect(cairo_t* C, double X1, double Y1, double X2, double Y2, double R) {
  constexpr double Q = std::numbers::pi / 2;
  cairo_new_path(C);
  cairo_arc(C, X2 - R, Y1 + R, R, -Q, 0);
  cairo_arc(C, X2 - R, Y2 - R, R, 0, Q);
  cairo_arc(C, X1 + R, Y2 - R, R, Q, 2 * Q);
  cairo_arc(C, X1 + R, Y1 + R, R, 2 * Q, 3 * Q);
  cairo_close_path(C);
}

// The slider's picture in cairo: rail body and channel, the fill, the ticks, the knob's layers.
void PaintWithCairo(cairo_t* C) {
  Source(C, 0x4D483F);
  cairo_paint(C);
  const double RailTop = Top + 14, RailBottom = Top + 16, Left = 11, Right = 108;
  Source(C, 0x000000);
  RoundedRect(C, Left - 3, RailTop - 1, Right + 3, RailBottom + 1, 2);
  cairo_fill(C);
  Source(C, 0x101010);
  cairo_rectangle(C, Left, RailTop, Right - Left, RailBottom - RailTop);
  cairo_fill(C);
  Source(C, 0xFF0000);
  cairo_rectangle(C, 59, RailTop, 28, RailBottom - RailTop);
  cairo_fill(C);
  for (int I = 0; I <= 24; ++I) {
    const double X = Left + I * 4, Length = I % 12 == 0 ? 12 : 6;
    cairo_rectangle(C, X, Top, 1, Length);
  }
  Source(C, 0x000000);
  cairo_fill(C);
  const double CX = 87.5, CY = Top + 15, R = 11.5;
  cairo_save(C);  // the shadow: an ellipse reaching below the knob
  cairo_translate(C, CX, CY + 2.5);
  cairo_scale(C, 1, (R + 2.5) / (R - 0.5));
  cairo_arc(C, 0, 0, R - 0.5, 0, 2 * std::numbers::pi);
  cairo_restore(C);
  Source(C, 0x000000, 0x48 / 255.0);
  cairo_fill(C);
  cairo_arc(C, CX, CY, R, 0, 2 * std::numbers::pi);
  Source(C, 0x262626);
  cairo_fill(C);
  cairo_pattern_t* Linear = cairo_pattern_create_linear(CX, CY - R, CX, CY + R);
  cairo_pattern_add_color_stop_rgb(Linear, 0, 0.31, 0.30, 0.31);
  cairo_pattern_add_color_stop_rgb(Linear, 1, 0.10, 0.09, 0.10);
  cairo_arc(C, CX, CY, R - 1.4, 0, 2 * std::numbers::pi);
  cairo_set_source(C, Linear);
  cairo_fill(C);
  cairo_pattern_destroy(Linear);
  cairo_pattern_t* Radial = cairo_pattern_create_radial(CX, CY - 1.7, 0, CX, CY - 1.7, 0.7 * R);
  cairo_pattern_add_color_stop_rgb(Radial, 0, 0.18, 0.17, 0.18);
  cairo_pattern_add_color_stop_rgb(Radial, 1, 0.45, 0.44, 0.45);
  cairo_arc(C, CX, CY, 0.62 * R, 0, 2 * std::numbers::pi);
  cairo_set_source(C, Radial);
  cairo_fill(C);
  cairo_pattern_destroy(Radial);
  cairo_pattern_t* Shine = cairo_pattern_create_radial(CX, CY - R / 2, 0, CX, CY, R);
  cairo_pattern_add_color_stop_rgba(Shine, 0, 1, 1, 1, 0.25);
  cairo_pattern_add_color_stop_rgba(Shine, 1, 1, 1, 1, 0);
  cairo_set_operator(C, CAIRO_OPERATOR_ADD);
  cairo_arc(C, CX, CY, R - 1.4, 0, 2 * std::numbers::pi);
  cairo_set_source(C, Shine);
  cairo_fill(C);
  cairo_set_operator(C, CAIRO_OPERATOR_OVER);
  cairo_pattern_destroy(Shine);
  Source(C, 0xFF0000);
  cairo_rectangle(C, CX - 0.5, CY - 0.6 * R, 1, 1.2 * R);
  cairo_fill(C);
}

void BM_Cairo(benchmark::State& State) {
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, SheetHeight);
  cairo_t* Context = cairo_create(Surface);
  for (auto _ : State) {
    PaintWithCairo(Context);
    cairo_surface_flush(Surface);
    benchmark::ClobberMemory();
  }
  cairo_destroy(Context);
  cairo_surface_destroy(Surface);
}
BENCHMARK(BM_Cairo);

}  // namespace

BENCHMARK_MAIN();
