#pragma once
// Rectangles, points and sizes as the home platform has them: integers, right and bottom exclusive.
#include "SysTypes.h"

namespace sys {

struct POINT {
  LONG x;
  LONG y;
  bool operator==(const POINT&) const = default;
};

struct SIZE {
  LONG cx;
  LONG cy;
  bool operator==(const SIZE&) const = default;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
  bool operator==(const RECT&) const = default;
};

SYS_EXPORT BOOL SetRect(RECT* R, LONG Left, LONG Top, LONG Right, LONG Bottom);
SYS_EXPORT BOOL SetRectEmpty(RECT* R);
// True when the rectangle has no area (right <= left or bottom <= top).
SYS_EXPORT BOOL IsRectEmpty(const RECT* R);
// The common part; an empty result is all zeros and returns FALSE.
SYS_EXPORT BOOL IntersectRect(RECT* Result, const RECT* A, const RECT* B);
// The bounding rectangle; empty inputs are ignored.
SYS_EXPORT BOOL UnionRect(RECT* Result, const RECT* A, const RECT* B);
SYS_EXPORT BOOL OffsetRect(RECT* R, LONG Dx, LONG Dy);
SYS_EXPORT BOOL InflateRect(RECT* R, LONG Dx, LONG Dy);
SYS_EXPORT BOOL PtInRect(const RECT* R, POINT P);
SYS_EXPORT BOOL EqualRect(const RECT* A, const RECT* B);
SYS_EXPORT BOOL CopyRect(RECT* Destination, const RECT* Source);

// Number * Numerator / Denominator, rounded to the nearest with halves away from zero; -1 when
// Denominator is 0 or the result does not fit an int.
SYS_EXPORT int MulDiv(int Number, int Numerator, int Denominator);

}  // namespace sys
