#pragma once
// How a fill or a line is painted: one solid colour, or a linear or radial gradient whose colours come
// from a 256-entry gradient table. Gradient geometry is in user coordinates; it follows the transform
// in force when the path is drawn.
#include <agg_array.h>
#include <agg_color_rgba.h>
#include <agg_trans_affine.h>

#include <cstdint>

#include "AggVector.h"

enum class TAggPaintKind : uint8_t { Solid, Linear, Radial };

struct TAggPaint {
  TAggPaintKind Kind = TAggPaintKind::Solid;
  agg::rgba8 Color{0, 0, 0, 255};  // premultiplied
  // Linear: the segment from (X1, Y1) to (X2, Y2). Radial: centre (X1, Y1), radius X2, horizontal stretch Y2.
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  uint32_t Stamp = 0;  // when it was last set, to tell which paint is the newer
};

using TAggColorArray = agg::pod_auto_array<agg::rgba8, 256>;

// Premultiplied 8-bit colours from a table of channels times 128, rounded, each colour channel kept
// within its alpha.
void BuildColorArray(const TGradientTable& Table, TAggColorArray& Colors);

// The colours of a table, built again only when its entries changed since the last build: frames set
// the same tables on every paint.
class TAggColorCache {
 public:
  const TAggColorArray& ColorsOf(const TGradientTable& Table);

 private:
  bool Built = false;
  TGradientTable BuiltFrom = {};
  TAggColorArray Colors;
};

// Distances of the gradient, in gradient space, at which the first and the last table entries apply.
struct TAggGradientRange {
  double D1 = 0, D2 = 0;
};

// The mapping from device pixels to gradient space (x along a linear gradient, a circle of the
// radius for a radial one) under the user transform Transform. InnerRadius moves where a radial
// gradient starts.
agg::trans_affine GradientInverse(const TAggPaint& Paint, const agg::trans_affine& Transform);
TAggGradientRange GradientRange(const TAggPaint& Paint, double InnerRadius);

// The gradient function of the span generator: the distance along x, or from the centre.
struct TAggGradientShape {
  bool Radial = false;
  int calculate(int X, int Y, int) const;
};
