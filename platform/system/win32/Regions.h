/*
 * Gives namespace sys the region functions with their result and mode constants; created regions
 * are GDI objects that the caller must delete.
 */
#pragma once
// Regions: the platform's own, with their algebra and data.
#include "Geometry.h"
#include "SysTypes.h"

namespace sys {

#undef ERROR
constexpr int ERROR = 0;
#undef NULLREGION
// An empty result is still a success; only ERROR, 0, means failure.
constexpr int NULLREGION = 1;
#undef SIMPLEREGION
constexpr int SIMPLEREGION = 2;
#undef COMPLEXREGION
constexpr int COMPLEXREGION = 3;

#undef RGN_AND
constexpr int RGN_AND = 1;
#undef RGN_OR
constexpr int RGN_OR = 2;
#undef RGN_XOR
constexpr int RGN_XOR = 3;
#undef RGN_DIFF
// The one mode where source order matters: the first region less the second.
constexpr int RGN_DIFF = 4;
#undef RGN_COPY
constexpr int RGN_COPY = 5;

#undef RDH_RECTANGLES
constexpr DWORD RDH_RECTANGLES = 1;

using ::RGNDATAHEADER;
using ::RGNDATA;
using ::XFORM;
using ::CreateRectRgn;
using ::CreateRectRgnIndirect;
using ::SetRectRgn;
using ::ExtCreateRegion;
using ::CombineRgn;
using ::OffsetRgn;
using ::GetRgnBox;
using ::EqualRgn;
using ::PtInRegion;
using ::RectInRegion;
using ::GetRegionData;

}  // namespace sys
