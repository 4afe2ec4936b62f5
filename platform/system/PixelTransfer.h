#pragma once
// The one loop behind every blit, DIB copy, blend and pixel write: destination pixels of a rectangle,
// clipped to what the context may draw, each combined with the source pixel it samples.
//
// 1. Describe the transfer (destination in device coordinates, source in its surface's pixels).
// 2. RunTransfer calls Op once per destination row run: Op(Dest, SourceRow, Map, Count), where
//    pixel i of the run samples SourceRow[Map[i]] (SourceRow is null when the transfer has no source).
// 3. RunTransfer reports the changed surface rectangle to the target's Drawn callback.
// Internal.
#include <cstring>
#include <vector>

#include "DeviceContextData.h"

namespace sys::detail {

struct Transfer {
  RECT Dest = {0, 0, 0, 0};         // device coordinates, left <= right, top <= bottom
  const Surface* Source = nullptr;  // null: the operation reads no source
  RECT From = {0, 0, 0, 0};         // source pixels, left <= right, top <= bottom
  bool MirrorX = false;
  bool MirrorY = false;
};

// Where a transfer lands: rows and columns with a source pixel, sampling maps and the source to read.
struct TransferPlan {
  RECT Dest = {0, 0, 0, 0};   // the part of Transfer::Dest that samples inside the source
  std::vector<int32_t> MapX;  // per column of Dest: source column
  std::vector<int32_t> MapY;  // per row of Dest: source row
  Surface Source;
  std::vector<uint32_t> Copy;  // the source's pixels, when it is the destination itself
};

// Builds the plan; false when nothing of the destination samples inside the source.
bool PlanTransfer(const DeviceContext& DC, const Transfer& T, TransferPlan& Plan);
// Tells the target which surface rectangle changed; the callback runs with GdiLock() held.
void ReportDrawn(const DeviceContext& DC, const RECT& DeviceRect);

// The rectangle at (X, Y) of that size, cut to +-2^30 so that sums cannot overflow; a negative size
// is kept as it is: callers decide on mirroring.
RECT SpanRect(int64_t X, int64_t Y, int64_t Width, int64_t Height);

inline uint32_t* SurfaceRow(const Surface& S, int32_t Y) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(S.Bits) + static_cast<ptrdiff_t>(Y) * S.Stride);
}

template <typename RowOp>
void RunTransfer(const DeviceContext& DC, const Transfer& T, RowOp Op) {
  TransferPlan Plan;
  if (!PlanTransfer(DC, T, Plan)) return;
  RECT Changed = {0, 0, 0, 0};
  const POINT O = DC.Target.Origin;
  for (const RECT& Clip : DrawableRects(DC)) {
    RECT R;
    if (!IntersectRect(&R, &Plan.Dest, &Clip)) continue;
    const int32_t Column = R.left - Plan.Dest.left;
    for (LONG Y = R.top; Y < R.bottom; ++Y) {
      uint32_t* Dest = SurfaceRow(DC.Target.Pixels, Y + O.y) + (R.left + O.x);
      const uint32_t* Source = T.Source ? SurfaceRow(Plan.Source, Plan.MapY[Y - Plan.Dest.top]) : nullptr;
      Op(Dest, Source, Plan.MapX.data() + Column, R.right - R.left);
    }
    UnionRect(&Changed, &Changed, &R);
  }
  ReportDrawn(DC, Changed);
}

// Runs Fn(Dest, Source) on each pixel of a row run.
template <typename PixelFn>
void ForEachPixel(uint32_t* Dest, const uint32_t* Source, const int32_t* Map, int32_t Count, PixelFn Fn) {
  for (int32_t I = 0; I < Count; ++I) Fn(Dest[I], Source ? Source[Map[I]] : 0u);
}

}  // namespace sys::detail
