/*
 * Draws AGG paths into a caller's 32-bit BGRA premultiplied pixels. Fill and Stroke flatten the
 * curves, apply the placement's transform, load the result into the shared rasterizer and call
 * Render, which picks the pixel format from the compositing mode; RenderInto then paints solid,
 * radial or linear. Attach comes first, since it sets the buffer and resets the clip box, and the
 * clip and compositing mode then hold for later drawing until changed. HitTest stands apart with a
 * rasterizer of its own.
 */
#include "AggSurface.h"

#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_pixfmt_rgba.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>

#include <algorithm>
#include <cstdlib>

namespace {

using TPlainFormat = agg::pixfmt_bgra32_pre;
using TCompositeFormat =
    agg::pixfmt_custom_blend_rgba<agg::comp_op_adaptor_rgba_pre<agg::rgba8, agg::order_bgra>, agg::rendering_buffer>;
using TInterpolator = agg::span_interpolator_linear<>;
using TGradientSpans = agg::span_gradient<agg::rgba8, TInterpolator, TAggGradientShape, const TAggColorArray>;

using TCurves = agg::conv_curve<agg::path_storage>;

// Curves are flattened in user units before the transform, so the tolerance has to account for the
// enlargement that follows; otherwise magnified curves would show their segments.
double ApproximationScale(const TAggPlacement& Place) {
  return Place.Transform.scale() * Place.Resolution;
}

// Whether a linear gradient stands still along a span: the interpolator's positions at both of its
// ends, computed as TInterpolator::begin computes them, are equal, so every pixel of the span gets the
// colour of its first. A vertical gradient stands still along every row.
bool Level(const agg::trans_affine& Inverse, int X, int Y, unsigned Len) {
  // Only x is compared because the linear shape's distance ignores y. Positions are taken at pixel
  // centres, in the interpolator's subpixel steps.
  const auto Position = [&](double PX) {
    double PY = Y + 0.5;
    Inverse.transform(&PX, &PY);
    return agg::iround(PX * static_cast<double>(TInterpolator::subpixel_scale));
  };
  return Position(X + 0.5) == Position(X + 0.5 + Len);
}

// One scanline of a linear gradient: spans along which it stands still blend as one solid colour,
// with the same covers and the same blend as the colour spans they replace.
template <class Base>
void RenderLinearScanline(const agg::scanline_p8& Line, Base& Renderer, agg::span_allocator<agg::rgba8>& Spans,
                          TGradientSpans& Generator, const agg::trans_affine& Inverse) {
  const int Y = Line.y();
  auto Span = Line.begin();
  for (unsigned N = Line.num_spans(); N > 0; --N, ++Span) {
    // The packed scanline marks a run of equal coverage by a negative length, with a single cover
    // stored for it.
    const int X = Span->x, Len = std::abs(Span->len);
    const bool Run = Span->len < 0;  // one cover for all its pixels
    if (Level(Inverse, X, Y, static_cast<unsigned>(Len))) {
      agg::rgba8 Color;
      Generator.generate(&Color, X, Y, 1);
      if (Run) {
        Renderer.blend_hline(X, Y, X + Len - 1, Color, *Span->covers);
      } else {
        Renderer.blend_solid_hspan(X, Y, Len, Color, Span->covers);
      }
    } else {
      agg::rgba8* Colors = Spans.allocate(static_cast<unsigned>(Len));
      Generator.generate(Colors, X, Y, static_cast<unsigned>(Len));
      // Null covers make AGG apply the one cover in the last argument to the whole span.
      Renderer.blend_color_hspan(X, Y, Len, Colors, Run ? nullptr : Span->covers, *Span->covers);
    }
  }
}

}  // namespace

// The surface only points at Bits, so the pixels must stay valid while it is drawn to. Null bits
// or an empty size detach the buffer.
void TAggSurface::Attach(void* Bits, int32_t Width, int32_t Height, int32_t Stride) {
  if (Bits == nullptr || Width <= 0 || Height <= 0) {
    Buffer.attach(nullptr, 0, 0, 0);
    return;
  }
  Buffer.attach(static_cast<agg::int8u*>(Bits), static_cast<unsigned>(Width), static_cast<unsigned>(Height), Stride);
  // A clip box set before attaching is replaced by the whole buffer.
  SetClipBox(0, 0, Width, Height);
}

// X2 and Y2 are exclusive, and the box is cut to the buffer: -10 to 700 on a width of 640 becomes
// 0 to 640. An empty result leaves the rasterizer's old clip in place, which is why Render checks
// for it.
void TAggSurface::SetClipBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  ClipX1 = std::max(X1, 0);
  ClipY1 = std::max(Y1, 0);
  ClipX2 = std::min(X2, static_cast<int32_t>(Buffer.width()));
  ClipY2 = std::min(Y2, static_cast<int32_t>(Buffer.height()));
  // Cutting the geometry early keeps off-screen parts of big shapes cheap.
  if (ClipX2 > ClipX1 && ClipY2 > ClipY1) Rasterizer.clip_box(ClipX1, ClipY1, ClipX2, ClipY2);
}

void TAggSurface::SetCompositing(int32_t Op) {
  switch (Op) {
    case 15: CompOp = agg::comp_op_screen; break;
    case 16: CompOp = agg::comp_op_overlay; break;
    case 21: CompOp = agg::comp_op_hard_light; break;
    // Any other value means plain premultiplied blending, which Render recognises by the negative
    // number.
    default: CompOp = -1;
  }
}

void TAggSurface::Fill(agg::path_storage& Path, const TAggPlacement& Place, const TAggPaintSource& Paint) {
  if (!Ready()) return;
  TCurves Curves(Path);
  Curves.approximation_scale(ApproximationScale(Place));
  agg::conv_transform<TCurves, const agg::trans_affine> Placed(Curves, Place.Transform);
  // Drops the previous path's outline, which would otherwise be painted again; the clip box stays.
  Rasterizer.reset();
  Rasterizer.add_path(Placed);
  Render(Paint, Place.Transform);
}

void TAggSurface::Stroke(agg::path_storage& Path, const TAggPlacement& Place, const TAggStrokeStyle& Style,
                         const TAggPaintSource& Paint) {
  if (!Ready() || Style.Width <= 0) return;
  TCurves Curves(Path);
  Curves.approximation_scale(ApproximationScale(Place));
  // The outline is built before the transform, so the width is in user units: a width of 2 under a
  // scale of 3 paints 6 pixels, and an uneven scale gives uneven thickness.
  agg::conv_stroke<TCurves> Outline(Curves);
  Outline.width(Style.Width);
  Outline.line_join(Style.Join);
  Outline.approximation_scale(ApproximationScale(Place));
  agg::conv_transform<agg::conv_stroke<TCurves>, const agg::trans_affine> Placed(Outline, Place.Transform);
  Rasterizer.reset();
  Rasterizer.add_path(Placed);
  Render(Paint, Place.Transform);
}

// Tests the filled interior at a device pixel, without regard to stroke width or paint.
bool TAggSurface::HitTest(agg::path_storage& Path, const TAggPlacement& Place, int32_t X, int32_t Y) {
  TCurves Curves(Path);
  Curves.approximation_scale(ApproximationScale(Place));
  agg::conv_transform<TCurves, const agg::trans_affine> Placed(Curves, Place.Transform);
  // The drawing clip must not hide the shape from the test.
  agg::rasterizer_scanline_aa<> Probe;
  Probe.add_path(Placed);
  return Probe.hit_test(X, Y);
}

void TAggSurface::Render(const TAggPaintSource& Paint, const agg::trans_affine& Transform) {
  if (ClipX2 <= ClipX1 || ClipY2 <= ClipY1) return;
  if (CompOp < 0) {
    TPlainFormat Pixels(Buffer);
    RenderInto(Pixels, Paint, Transform);
  } else {
    TCompositeFormat Pixels(Buffer, static_cast<unsigned>(CompOp));
    RenderInto(Pixels, Paint, Transform);
  }
}

template <class Format>
void TAggSurface::RenderInto(Format& Pixels, const TAggPaintSource& Paint, const agg::trans_affine& Transform) {
  agg::renderer_base<Format> Base(Pixels);
  // AGG's renderer takes inclusive bounds, so an exclusive edge of 640 becomes 639.
  Base.clip_box(ClipX1, ClipY1, ClipX2 - 1, ClipY2 - 1);
  const TAggPaint& P = *Paint.Paint;
  if (P.Kind == TAggPaintKind::Solid) {
    agg::render_scanlines_aa_solid(Rasterizer, Scanline, Base, P.Color);
    return;
  }
  // Inverse, Interpolator and Shape are held by address further down the chain, so they must live
  // until the rendering ends. Paint.Colors is read only from here on; a solid paint never touches
  // it.
  agg::trans_affine Inverse = GradientInverse(P, Transform);
  TInterpolator Interpolator(Inverse);
  TAggGradientShape Shape{P.Kind == TAggPaintKind::Radial};
  const TAggGradientRange Range = GradientRange(P, Paint.InnerRadius);
  TGradientSpans Generator(Interpolator, Shape, *Paint.Colors, Range.D1, Range.D2);
  // Distance from the centre varies along a row, so the shortcut for level spans is kept to linear
  // gradients.
  if (Shape.Radial) {
    agg::render_scanlines_aa(Rasterizer, Scanline, Base, Spans, Generator);
    return;
  }
  // Sorts the collected cells and returns false when the path left none, for instance when it lies
  // outside the clip. The sweep below depends on it.
  if (!Rasterizer.rewind_scanlines()) return;
  Scanline.reset(Rasterizer.min_x(), Rasterizer.max_x());
  while (Rasterizer.sweep_scanline(Scanline)) RenderLinearScanline(Scanline, Base, Spans, Generator, Inverse);
}
