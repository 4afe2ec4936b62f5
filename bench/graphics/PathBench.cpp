// A rounded rectangle of 130 x 22 filled and outlined, antialiased: through the bitmap's Vector object,
// through cairo, and through AGG called here with the same pipeline the renderer uses.
#include <agg_conv_stroke.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_rounded_rect.h>
#include <agg_scanline_p.h>
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "AggVector.h"
#include "DIBmp.h"
#include "DIBmp_AGG.h"
#include "Modules.h"
#include "Unicode.h"

namespace {

// Draws one filled and outlined rounded rectangle in three ways on canvases of equal size, so that
// the times can be compared. The constants fix the geometry and the two 0xAARRGGBB colours for all
// three. Surfaces and long-lived drawing objects are set up before the timed loop. The cairo and
// AGG rounds build the path, fill it and then stroke it over the fill, while the Vector object
// takes the whole shape in one RoundedRect call.
constexpr int Width = 140, Height = 32;
// The box leaves 5 pixels on each side of the canvas. Half the line width, 0.75, falls outside it,
// so the outline ends 4.25 pixels from the border and is not clipped.
constexpr double X1 = 5, Y1 = 5, X2 = 135, Y2 = 27, Radius = 4, LineWidth = 1.5;
constexpr uint32_t FillColor = 0xFF3C78B4, LineColor = 0xFF102030;

void BM_VectorObject(benchmark::State& State) {
  static const sys::HMODULE Library =
      sys::LoadLibrary((sys::Utf8ToUtf16(TROVANELLA_SHARED_DIR "dsp_ippv2") + sys::LibraryExtension).c_str());
  InitDIBmpAgg(Library);
  TDIB Bitmap(Width, Height, 32, true);
  TAggVector* V = Bitmap.Vector();
  if (V == nullptr) {
    State.SkipWithError("no path renderer");
    return;
  }
  V->SetFillColor(FillColor);
  V->SetLineColor(LineColor);
  V->SetLineWidth(LineWidth);
  for (auto _ : State) {
    V->RoundedRect(X1, Y1, X2, Y2, Radius);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_VectorObject);

void RoundedPath(cairo_t* Context) {
  constexpr double Quarter = std::numbers::pi / 2;
  cairo_new_path(Context);
  // Angles grow from the x axis towards y, which points down, so the corners run clockwise from
  // the top right. cairo_arc joins its start to the current point with a line, which draws three
  // straight sides; closing the path adds the top one, from (9, 5) to (131, 5).
  cairo_arc(Context, X2 - Radius, Y1 + Radius, Radius, -Quarter, 0);
  cairo_arc(Context, X2 - Radius, Y2 - Radius, Radius, 0, Quarter);
  cairo_arc(Context, X1 + Radius, Y2 - Radius, Radius, Quarter, 2 * Quarter);
  cairo_arc(Context, X1 + Radius, Y1 + Radius, Radius, 2 * Quarter, 3 * Quarter);
  cairo_close_path(Context);
}

void SetSource(cairo_t* Context, uint32_t Color) {
  const auto Channel = [&](int Shift) { return ((Color >> Shift) & 255) / 255.0; };
  cairo_set_source_rgba(Context, Channel(16), Channel(8), Channel(0), Channel(24));
}

void BM_Cairo(benchmark::State& State) {
  cairo_surface_t* Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width, Height);
  cairo_t* Context = cairo_create(Surface);
  cairo_set_line_width(Context, LineWidth);
  for (auto _ : State) {
    RoundedPath(Context);
    SetSource(Context, FillColor);
    // Keeps the path for the stroke, which then consumes it.
    cairo_fill_preserve(Context);
    SetSource(Context, LineColor);
    cairo_stroke(Context);
    cairo_surface_flush(Surface);
    benchmark::ClobberMemory();
  }
  cairo_destroy(Context);
  cairo_surface_destroy(Surface);
}
BENCHMARK(BM_Cairo);

// Both colours used here are opaque, so their plain channels equal the premultiplied ones that
// pixfmt_bgra32_pre blends.
agg::rgba8 AggColor(uint32_t Color) {
  return agg::rgba8((Color >> 16) & 255, (Color >> 8) & 255, Color & 255, Color >> 24);
}

void BM_AggDirect(benchmark::State& State) {
  std::vector<uint32_t> Pixels(Width * Height, 0);
  agg::rendering_buffer Buffer(reinterpret_cast<agg::int8u*>(Pixels.data()), Width, Height, Width * 4);
  agg::pixfmt_bgra32_pre Format(Buffer);
  agg::renderer_base<agg::pixfmt_bgra32_pre> Base(Format);
  agg::rasterizer_scanline_aa<> Rasterizer;
  agg::scanline_p8 Scanline;
  for (auto _ : State) {
    agg::rounded_rect Shape(X1, Y1, X2, Y2, Radius);
    Shape.normalize_radius();
    Rasterizer.reset();
    Rasterizer.add_path(Shape);
    agg::render_scanlines_aa_solid(Rasterizer, Scanline, Base, AggColor(FillColor));
    agg::conv_stroke<agg::rounded_rect> Outline(Shape);
    Outline.width(LineWidth);
    Outline.line_join(agg::round_join);
    // Drops the fill's cells; otherwise the outline would be rasterized together with the filled
    // shape.
    Rasterizer.reset();
    Rasterizer.add_path(Outline);
    agg::render_scanlines_aa_solid(Rasterizer, Scanline, Base, AggColor(LineColor));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_AggDirect);

}  // namespace

BENCHMARK_MAIN();
