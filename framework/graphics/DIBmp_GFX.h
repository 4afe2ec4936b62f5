#pragma once
// The analytic shapes of TDIB (discs, rings, rounded rectangles, fractional rectangles, dithered
// gradients, shaded discs, soft ellipses; declared in DIBmp.h) and the tables they share with the
// path renderer. Every shape computes each pixel's coverage in closed form and writes it through the
// bitmap's BlendPixel and FillRect, so the pixel mode and ClipRect apply; whatever the clip, a shape
// touches only the bitmap's pixels.
//
// Coverage is a float 0..1; it becomes a weight 0..256 as trunc(max(coverage, 0) * Opacity * 256).
// Pixel (X, Y) is sampled at the integer point (X, Y) of the origin-relative coordinates.
#include <cstdint>

class TDIB;

// Edge reshaping of FillRectFrac: GammaTable[k][j] = round((j / 256) ^ g * 256), j = 0..256, with
// g = 1, 5/6, 2/3, 1/2 for k = 0..3 (table 0 is the identity; higher k gives lighter edges).
extern int32_t GammaTable[4][257];
// CurveTable[i] = (i / 255) ^ 1.4 * 255 for i = 0..256, and the reciprocal exponent 1 / 1.4.
extern float CurveTable[257];
extern float CurveExponentInv;

// Distance of a cubic control point from the corner, as a fraction of the radius, for a quarter circle.
constexpr double CornerKappa = 1.0 - (1.4142135623730950488 - 1.0) * 4.0 / 3.0;
// 1 / sin(pi / 4).
constexpr double InvSinQuarter = 1.4142135623730950488;

// The two ways of TDIB::FillDisc, giving the same pixels: every pixel of the box from row vectors, or
// only the edge pixels, with each row's fully covered runs filled at once. FillDisc picks by size.
void FillDiscPerPixel(TDIB& Bitmap, uint32_t Color, double CX, double CY, double Inner, double Radius,
                      double Opacity);
void FillDiscSpans(TDIB& Bitmap, uint32_t Color, double CX, double CY, double Inner, double Radius,
                   double Opacity);

// Computes the tables once; called from InitDIBmp before any painting. [ui-thread]
void InitDIBmpGfx();
