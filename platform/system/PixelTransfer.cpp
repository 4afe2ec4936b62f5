#include "PixelTransfer.h"

#include <algorithm>

namespace sys::detail {

namespace {

constexpr int64_t SpanLimit = int64_t{1} << 30;

// Source index of destination pixels First.. First + Taken - 1 of Count: centre sampling,
// floor((2i + 1) * SourceCount / (2 * Count)).
std::vector<int32_t> SampleMap(int32_t Count, int32_t First, int32_t Taken, const RECT& From, bool Vertical,
                               bool Mirror) {
  const int32_t Start = Vertical ? From.top : From.left;
  const int32_t SourceCount = Vertical ? From.bottom - From.top : From.right - From.left;
  std::vector<int32_t> Map(static_cast<size_t>(Taken));
  for (int32_t I = 0; I < Taken; ++I) {
    // Unscaled, the formula gives First + I: a plain copy spares the division.
    const auto K = SourceCount == Count
                       ? First + I
                       : static_cast<int32_t>((int64_t{2} * (First + I) + 1) * SourceCount / (int64_t{2} * Count));
    Map[static_cast<size_t>(I)] = Start + (Mirror ? SourceCount - 1 - K : K);
  }
  return Map;
}

// Cuts Map to the entries inside [0, Limit); the entries are monotonic, so they form one run.
// Returns the number dropped from the front.
int32_t KeepInside(std::vector<int32_t>& Map, int32_t Limit) {
  const auto Inside = [Limit](int32_t V) { return V >= 0 && V < Limit; };
  const auto First = std::find_if(Map.begin(), Map.end(), Inside);
  const auto Last = std::find_if_not(First, Map.end(), Inside);
  const auto Dropped = static_cast<int32_t>(First - Map.begin());
  Map.erase(Last, Map.end());
  Map.erase(Map.begin(), First);
  return Dropped;
}

// Reads the source through a private copy of the rows and columns the maps touch.
void SnapshotSource(TransferPlan& Plan) {
  const auto [MinX, MaxX] = std::minmax_element(Plan.MapX.begin(), Plan.MapX.end());
  const auto [MinY, MaxY] = std::minmax_element(Plan.MapY.begin(), Plan.MapY.end());
  const int32_t Left = *MinX;
  const int32_t Top = *MinY;
  const int32_t Width = *MaxX - Left + 1;
  const int32_t Height = *MaxY - Top + 1;
  Plan.Copy.resize(static_cast<size_t>(Width) * static_cast<size_t>(Height));
  for (int32_t Y = 0; Y < Height; ++Y) {
    std::memcpy(Plan.Copy.data() + static_cast<size_t>(Y) * Width, SurfaceRow(Plan.Source, Top + Y) + Left,
                static_cast<size_t>(Width) * 4);
  }
  Plan.Source = {Plan.Copy.data(), Width, Height, Width * 4};
  for (int32_t& X : Plan.MapX) X -= Left;
  for (int32_t& Y : Plan.MapY) Y -= Top;
}

}  // namespace

bool PlanTransfer(const DeviceContext& DC, const Transfer& T, TransferPlan& Plan) {
  // Only the part on the surface is sampled, so a huge destination costs nothing.
  const RECT Bounds = SurfaceBounds(DC);
  if (!IntersectRect(&Plan.Dest, &T.Dest, &Bounds)) return false;
  const int32_t Width = Plan.Dest.right - Plan.Dest.left;
  const int32_t Height = Plan.Dest.bottom - Plan.Dest.top;
  if (!T.Source) {
    Plan.MapX.assign(static_cast<size_t>(Width), 0);
    return true;
  }
  Plan.Source = *T.Source;
  const int32_t SourceWidth = T.From.right - T.From.left;
  const int32_t SourceHeight = T.From.bottom - T.From.top;
  if (SourceWidth <= 0 || SourceHeight <= 0) return false;
  const int32_t FullWidth = T.Dest.right - T.Dest.left;
  Plan.MapX = SampleMap(FullWidth, Plan.Dest.left - T.Dest.left, Width, T.From, false, T.MirrorX);
  Plan.MapY = SampleMap(T.Dest.bottom - T.Dest.top, Plan.Dest.top - T.Dest.top, Height, T.From, true, T.MirrorY);
  Plan.Dest.left += KeepInside(Plan.MapX, Plan.Source.Width);
  Plan.Dest.top += KeepInside(Plan.MapY, Plan.Source.Height);
  if (Plan.MapX.empty() || Plan.MapY.empty()) return false;
  Plan.Dest.right = Plan.Dest.left + static_cast<LONG>(Plan.MapX.size());
  Plan.Dest.bottom = Plan.Dest.top + static_cast<LONG>(Plan.MapY.size());
  if (T.Source->Bits == DC.Target.Pixels.Bits) SnapshotSource(Plan);
  return true;
}

RECT SpanRect(int64_t X, int64_t Y, int64_t Width, int64_t Height) {
  const auto Cut = [](int64_t V) { return static_cast<LONG>(std::clamp(V, -SpanLimit, SpanLimit)); };
  return {Cut(X), Cut(Y), Cut(X + Width), Cut(Y + Height)};
}

void ReportDrawn(const DeviceContext& DC, const RECT& DeviceRect) {
  if (IsRectEmpty(&DeviceRect) || !DC.Target.Drawn) return;
  RECT Surface = DeviceRect;
  OffsetRect(&Surface, DC.Target.Origin.x, DC.Target.Origin.y);
  DC.Target.Drawn(Surface);
}

}  // namespace sys::detail
