#pragma once
// The pixels a path renderer draws into, with its clip box, compositing mode and the scanline
// rasteriser. Paths are flattened, stroked and transformed here, then rendered with one paint.
//
// 1. Attach the memory (32-bit premultiplied BGRA, top row first); until then nothing is drawn.
// 2. Optionally SetClipBox and SetCompositing.
// 3. Fill or Stroke paths; HitTest asks whether a point lies inside a path.
#include <agg_math_stroke.h>
#include <agg_path_storage.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_p.h>
#include <agg_span_allocator.h>

#include <cstdint>

#include "AggPaint.h"

// Where and how a path is drawn: the user transform and the curve accuracy factor.
struct TAggPlacement {
  agg::trans_affine Transform;
  double Resolution = 1;  // multiplies the transform's scale as the curves' approximation scale
};

struct TAggPaintSource {
  const TAggPaint* Paint = nullptr;
  const TAggColorArray* Colors = nullptr;  // of gradients
  double InnerRadius = 0;  // of radial gradients
};

struct TAggStrokeStyle {
  double Width = 1;
  agg::line_join_e Join = agg::round_join;
};

class TAggSurface {
 public:
  void Attach(void* Bits, int32_t Width, int32_t Height, int32_t Stride);
  // Exclusive right and bottom, absolute pixels; Attach resets it to the whole memory.
  void SetClipBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  // The compositing mode in the numbering of the contract: 15 screen, 16 overlay, 21 hard light;
  // anything else is plain blending.
  void SetCompositing(int32_t Op);

  void Fill(agg::path_storage& Path, const TAggPlacement& Place, const TAggPaintSource& Paint);
  void Stroke(agg::path_storage& Path, const TAggPlacement& Place, const TAggStrokeStyle& Style,
              const TAggPaintSource& Paint);
  // Non-zero fill rule, the path under the placement's transform, device pixel (X, Y).
  bool HitTest(agg::path_storage& Path, const TAggPlacement& Place, int32_t X, int32_t Y);

 private:
  bool Ready() const { return Buffer.buf() != nullptr; }
  void Render(const TAggPaintSource& Paint, const agg::trans_affine& Transform);
  template <class Format>
  void RenderInto(Format& Pixels, const TAggPaintSource& Paint, const agg::trans_affine& Transform);

  agg::rendering_buffer Buffer;
  int32_t ClipX1 = 0, ClipY1 = 0, ClipX2 = 0, ClipY2 = 0;
  int32_t CompOp = -1;  // AGG's compositing operation, -1 plain
  agg::rasterizer_scanline_aa<> Rasterizer;
  agg::scanline_p8 Scanline;  // packed: covered runs blend as one span
  agg::span_allocator<agg::rgba8> Spans;
};
