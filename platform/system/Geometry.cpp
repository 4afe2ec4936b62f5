/*
 * Integer rectangle arithmetic and a rounding multiply-divide, with no shared state. Each result
 * is complete before it is stored, so the output rectangle may also be an input. Null pointers
 * give FALSE, except that IsRectEmpty counts null as empty.
 */
#include "Geometry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace sys {

BOOL SetRect(RECT* R, LONG Left, LONG Top, LONG Right, LONG Bottom) {
  if (!R) return FALSE;
  *R = {Left, Top, Right, Bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* R) { return SetRect(R, 0, 0, 0, 0); }

BOOL IsRectEmpty(const RECT* R) { return !R || R->right <= R->left || R->bottom <= R->top; }

BOOL IntersectRect(RECT* Result, const RECT* A, const RECT* B) {
  if (!Result || !A || !B) return FALSE;
  // Rectangles that do not meet give crossed edges: spans 0..10 and 20..30 yield left 20 and right
  // 10, which IsRectEmpty catches.
  const RECT R = {std::max(A->left, B->left), std::max(A->top, B->top), std::min(A->right, B->right),
                  std::min(A->bottom, B->bottom)};
  if (IsRectEmpty(&R)) {
    *Result = {0, 0, 0, 0};
    return FALSE;
  }
  *Result = R;
  return TRUE;
}

BOOL UnionRect(RECT* Result, const RECT* A, const RECT* B) {
  if (!Result || !A || !B) return FALSE;
  if (IsRectEmpty(A)) {
    *Result = IsRectEmpty(B) ? RECT{0, 0, 0, 0} : *B;
  } else if (IsRectEmpty(B)) {
    *Result = *A;
  } else {
    *Result = {std::min(A->left, B->left), std::min(A->top, B->top), std::max(A->right, B->right),
               std::max(A->bottom, B->bottom)};
  }
  return !IsRectEmpty(Result);
}

BOOL OffsetRect(RECT* R, LONG Dx, LONG Dy) {
  if (!R) return FALSE;
  *R = {R->left + Dx, R->top + Dy, R->right + Dx, R->bottom + Dy};
  return TRUE;
}

BOOL InflateRect(RECT* R, LONG Dx, LONG Dy) {
  if (!R) return FALSE;
  *R = {R->left - Dx, R->top - Dy, R->right + Dx, R->bottom + Dy};
  return TRUE;
}

// Left and top are inside, right and bottom are not, so a point on the shared edge of two
// adjoining rectangles belongs to just one.
BOOL PtInRect(const RECT* R, POINT P) {
  return R && P.x >= R->left && P.x < R->right && P.y >= R->top && P.y < R->bottom;
}

BOOL EqualRect(const RECT* A, const RECT* B) { return A && B && *A == *B; }

BOOL CopyRect(RECT* Destination, const RECT* Source) {
  if (!Destination || !Source) return FALSE;
  *Destination = *Source;
  return TRUE;
}

int MulDiv(int Number, int Numerator, int Denominator) {
  if (Denominator == 0) return -1;
  const int64_t Product = static_cast<int64_t>(Number) * Numerator;
  // Adding half the divisor to the magnitude before dividing rounds halves away from zero once the
  // sign is put back: -5 * 1 / 2 gives (5 + 1) / 2 = 3, then -3.
  const int64_t Magnitude = (std::llabs(Product) + std::llabs(Denominator) / 2) / std::llabs(Denominator);
  const int64_t Result = (Product < 0) != (Denominator < 0) ? -Magnitude : Magnitude;
  if (Result > std::numeric_limits<int>::max() || Result < std::numeric_limits<int>::min()) return -1;
  return static_cast<int>(Result);
}

}  // namespace sys
