/*
 * Reshapes a glyph's coverage in place. ApplyFilter first runs the values through the sharpness
 * curve, then combines them with a blurred copy, or replaces them by one. The bitmap never grows,
 * so the caller has to leave FilterMargin empty pixels around the ink beforehand, or the spread is
 * cut off at the edge.
 */
#include "CoverageFilters.h"

#include <algorithm>
#include <cmath>

namespace {

uint8_t Clamp255(int Value) { return uint8_t(std::clamp(Value, 0, 255)); }

void ApplySharpness(TCoverage& C, float Sharpness) {
  if (Sharpness == 1) return;
  uint8_t Curve[256];
  // With Sharpness 2, coverage 64 becomes 128, while 0 and 255 stay as they are.
  for (int I = 0; I < 256; ++I) Curve[I] = Clamp255(int(std::lround(std::pow(I / 255.0, 1.0 / Sharpness) * 255)));
  for (uint8_t& V : C.Values) V = Curve[V];
}

// One [1 2 1] pass in both directions; pixels outside count as empty.
std::vector<uint8_t> Blurred(const TCoverage& C) {
  const int W = C.Width, H = C.Height;
  // Row sums stay unrounded ints, so rounding happens once, in the division by 16 (4 * 4). A lone
  // pixel of 255 leaves 64 in its place, 32 beside it and 16 at the corners.
  std::vector<int> Rows(size_t(W) * H);
  auto At = [&](int X, int Y) { return X < 0 || X >= W ? 0 : int(C.Values[size_t(Y) * W + X]); };
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) Rows[size_t(Y) * W + X] = At(X - 1, Y) + 2 * At(X, Y) + At(X + 1, Y);
  auto RowAt = [&](int X, int Y) { return Y < 0 || Y >= H ? 0 : Rows[size_t(Y) * W + X]; };
  std::vector<uint8_t> Result(Rows.size());
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X)
      Result[size_t(Y) * W + X] = uint8_t((RowAt(X, Y - 1) + 2 * RowAt(X, Y) + RowAt(X, Y + 1) + 8) / 16);
  return Result;
}

std::vector<uint8_t> BlurredTwice(const TCoverage& C) {
  TCoverage Once{C.Width, C.Height, Blurred(C)};
  return Blurred(Once);
}

// The glyph over Behind at Strength/8, as coverage: c + (1 - c) * behind.
void Underlay(TCoverage& C, const std::vector<uint8_t>& Behind, int Strength) {
  for (size_t I = 0; I < C.Values.size(); ++I)
    C.Values[I] = Clamp255(C.Values[I] + (255 - C.Values[I]) * Behind[I] * Strength / (255 * 8));
}

std::vector<uint8_t> Shadow(const TCoverage& C) {
  std::vector<uint8_t> Soft = Blurred(C), Moved(Soft.size());
  // Starts at 1 because the source lies one pixel up and left; the first row and column stay 0.
  for (int Y = 1; Y < C.Height; ++Y)
    for (int X = 1; X < C.Width; ++X) Moved[size_t(Y) * C.Width + X] = Soft[size_t(Y - 1) * C.Width + X - 1];
  return Moved;
}

void Mix(TCoverage& C, const std::vector<uint8_t>& Other, int Amount, int Over) {
  // A positive Amount moves away from Other, a negative one towards it: 200 against 160 gives 220
  // for 1/2 and 180 for -1/2.
  for (size_t I = 0; I < C.Values.size(); ++I)
    C.Values[I] = Clamp255(C.Values[I] + (C.Values[I] - Other[I]) * Amount / Over);
}

}  // namespace

int FilterMargin(uint16_t Filter) {
  switch (Filter) {
    case QFF_Smoother:
      return 1;
    case QFF_Blur:
    case QFF_LightShadow:
    case QFF_StrongShadow:
    case QFF_Glow:
    case QFF_OutGlow:
      return 2;
    default:
      // Sharpening needs no margin: an empty pixel can only go below 0 and is clamped back.
      return 0;
  }
}

void ApplyFilter(TCoverage& C, uint16_t Filter, float Sharpness) {
  if (Filter == QFF_None || C.Values.empty()) return;
  ApplySharpness(C, Sharpness);
  switch (Filter) {
    case QFF_Sharper:
      // The blurred copy is complete before Mix starts to overwrite C.
      Mix(C, Blurred(C), 1, 2);
      break;
    case QFF_Smoother:
      Mix(C, Blurred(C), -1, 2);
      break;
    case QFF_Blur:
      C.Values = BlurredTwice(C);
      break;
    case QFF_LightShadow:
      Underlay(C, Shadow(C), 3);
      break;
    case QFF_StrongShadow:
      Underlay(C, Shadow(C), 6);
      break;
    case QFF_Glow:
      Underlay(C, BlurredTwice(C), 5);
      break;
    case QFF_OutGlow: {
      std::vector<uint8_t> Glow = BlurredTwice(C);
      // Full coverage leaves no glow, and empty coverage leaves all of it.
      for (size_t I = 0; I < Glow.size(); ++I) C.Values[I] = uint8_t(Glow[I] * (255 - C.Values[I]) / 255);
      break;
    }
    default:
      break;
  }
}
