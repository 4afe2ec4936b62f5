#pragma once
// Rectangles, points and sizes: the platform's own records and rectangle functions.
#include "SysTypes.h"

namespace sys {

using ::POINT;
using ::RECT;
using ::SIZE;

using ::CopyRect;
using ::EqualRect;
using ::InflateRect;
using ::IntersectRect;
using ::IsRectEmpty;
using ::MulDiv;
using ::OffsetRect;
using ::PtInRect;
using ::SetRect;
using ::SetRectEmpty;
using ::UnionRect;

}  // namespace sys

// Member-wise equality, as the records have it on the stand-in; declared where argument-dependent
// lookup finds it for the platform's records.
inline bool operator==(const POINT& A, const POINT& B) { return A.x == B.x && A.y == B.y; }
inline bool operator==(const SIZE& A, const SIZE& B) { return A.cx == B.cx && A.cy == B.cy; }
inline bool operator==(const RECT& A, const RECT& B) {
  return A.left == B.left && A.top == B.top && A.right == B.right && A.bottom == B.bottom;
}
