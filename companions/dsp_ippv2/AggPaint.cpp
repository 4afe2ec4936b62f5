/*
 * Prepares gradients for AGG: table entries become premultiplied colours, and the paint's geometry
 * becomes a device-to-gradient matrix plus the distance range the colours spread over. The matrix
 * and the range must come from the same paint.
 */
#include "AggPaint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int ChannelFromTable(int16_t Value) {
  // Adding 64 rounds to nearest: 16320 gives 128. The largest int16_t would give 256, hence the
  // clamp.
  return std::clamp((Value + 64) >> 7, 0, 255);
}

}  // namespace

void BuildColorArray(const TGradientTable& Table, TAggColorArray& Colors) {
  for (unsigned I = 0; I < 256; ++I) {
    const int A = ChannelFromTable(Table[I][3]);
    // Table order is blue, green, red, alpha.
    const auto Channel = [&](int K) { return static_cast<agg::int8u>(std::min(ChannelFromTable(Table[I][K]), A)); };
    Colors[I] = agg::rgba8(Channel(2), Channel(1), Channel(0), static_cast<agg::int8u>(A));
  }
}

const TAggColorArray& TAggColorCache::ColorsOf(const TGradientTable& Table) {
  // Built is needed because an all-zero table would match the initial BuiltFrom before any colours
  // exist.
  if (!Built || std::memcmp(BuiltFrom, Table, sizeof(TGradientTable)) != 0) {
    BuildColorArray(Table, Colors);
    std::memcpy(BuiltFrom, Table, sizeof(TGradientTable));
    Built = true;
  }
  return Colors;
}

agg::trans_affine GradientInverse(const TAggPaint& Paint, const agg::trans_affine& Transform) {
  // Composed from gradient to user to device space, then inverted.
  agg::trans_affine Matrix;
  if (Paint.Kind == TAggPaintKind::Linear) {
    Matrix *= agg::trans_affine_rotation(std::atan2(Paint.Y2 - Paint.Y1, Paint.X2 - Paint.X1));
  } else {
    Matrix *= agg::trans_affine_scaling(Paint.Y2 > 0 ? Paint.Y2 : 1.0, 1.0);
  }
  Matrix *= agg::trans_affine_translation(Paint.X1, Paint.Y1);
  Matrix *= Transform;
  Matrix.invert();
  return Matrix;
}

TAggGradientRange GradientRange(const TAggPaint& Paint, double InnerRadius) {
  if (Paint.Kind == TAggPaintKind::Linear) {
    return {0, std::hypot(Paint.X2 - Paint.X1, Paint.Y2 - Paint.Y1)};
  }
  return {std::clamp(InnerRadius, 0.0, Paint.X2), Paint.X2};
}

int TAggGradientShape::calculate(int X, int Y, int) const {
  if (!Radial) return X;
  // Squaring as double avoids integer overflow.
  return static_cast<int>(std::lround(std::sqrt(double(X) * X + double(Y) * Y)));
}
