#include <algorithm>
#include <mutex>

#include "BitmapData.h"
#include "Modules.h"
#include "RasterOps.h"

// Sections: reading a caller's DIB, SetDIBitsToDevice, StretchDIBits.

namespace sys {

namespace {

// A caller's rows seen as a top-down 32-bit surface; 24-bit rows are converted into Converted.
struct DibRows {
  detail::Surface Pixels;
  std::vector<uint32_t> Converted;
};

bool IsReadable(const BITMAPINFO* Info, const void* Bits, UINT Usage) {
  if (!Info || !Bits || Usage != DIB_RGB_COLORS) return false;
  const BITMAPINFOHEADER& H = Info->bmiHeader;
  if (H.biWidth <= 0 || H.biWidth > (1 << 26) || H.biHeight == 0 || H.biHeight == INT32_MIN) return false;
  const bool TwentyFour = H.biSize >= sizeof(BITMAPINFOHEADER) && H.biBitCount == 24 && H.biCompression == BI_RGB;
  return TwentyFour || detail::IsThirtyTwoBitDib(*Info);
}

// Count rows of Info's format at Bits, in memory order as the height's sign says.
DibRows ReadRows(const BITMAPINFOHEADER& H, const void* Bits, int32_t Count) {
  DibRows Rows;
  const int32_t Width = H.biWidth;
  const int32_t Stride = (Width * H.biBitCount + 31) / 32 * 4;
  const auto* Memory = static_cast<const uint8_t*>(Bits);
  const bool BottomUp = H.biHeight > 0;
  // Memory row of surface row Y.
  const auto RowOf = [&](int32_t Y) { return Memory + static_cast<ptrdiff_t>(BottomUp ? Count - 1 - Y : Y) * Stride; };
  if (H.biBitCount == 32) {
    auto* Top = reinterpret_cast<uint32_t*>(const_cast<uint8_t*>(RowOf(0)));
    Rows.Pixels = {Top, Width, Count, BottomUp ? -Stride : Stride};
    return Rows;
  }
  Rows.Converted.resize(static_cast<size_t>(Width) * static_cast<size_t>(Count));
  for (int32_t Y = 0; Y < Count; ++Y) {
    const uint8_t* In = RowOf(Y);
    uint32_t* Out = Rows.Converted.data() + static_cast<size_t>(Y) * Width;
    for (int32_t X = 0; X < Width; ++X) Out[X] = In[3 * X] | (In[3 * X + 1] << 8) | (In[3 * X + 2] << 16);
  }
  Rows.Pixels = {Rows.Converted.data(), Width, Count, Width * 4};
  return Rows;
}

// Rows counted from the bottom, [Bottom, Bottom + Height), as rows of a top-down band of Count rows
// whose lowest row is Lowest.
RECT FromBottomCounted(int64_t X, int64_t Bottom, int64_t Width, int64_t Height, int64_t Lowest, int64_t Count) {
  return detail::SpanRect(X, Lowest + Count - Bottom - Height, Width, Height);
}

// Copies rows of the DIB to To (logical) of DC; false for a bad context or operation.
bool CopyDib(HDC DC, const RECT& To, const DibRows& Rows, const RECT& From, DWORD Rop) {
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  const detail::DeviceContext* Found = detail::FindDC(DC);
  if (!Found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  detail::Transfer T;
  T.Dest = detail::Normalised(detail::ToDevice(*Found, To), T.MirrorX, T.MirrorY);
  T.Source = &Rows.Pixels;
  T.From = detail::Normalised(From, T.MirrorX, T.MirrorY);
  return detail::RunRasterOp(*Found, T, Rop);
}

int64_t Overlap(int64_t A, int64_t ALength, int64_t B, int64_t BLength) {
  return std::max<int64_t>(0, std::min(A + ALength, B + BLength) - std::max(A, B));
}

}  // namespace

int SetDIBitsToDevice(HDC DC, int X, int Y, DWORD Width, DWORD Height, int SourceX, int SourceY, UINT StartScan,
                      UINT Lines, const void* Bits, const BITMAPINFO* Info, UINT Usage) {
  if (!IsReadable(Info, Bits, Usage) || Width > INT32_MAX || Height > INT32_MAX) return 0;
  const int64_t ImageHeight = std::abs(int64_t{Info->bmiHeader.biHeight});
  const int64_t Band = std::min<int64_t>(Lines, ImageHeight - std::min<int64_t>(StartScan, ImageHeight));
  const int64_t Covered = Overlap(SourceY, Height, StartScan, Band);
  if (Band <= 0) return 0;
  const DibRows Rows = ReadRows(Info->bmiHeader, Bits, static_cast<int32_t>(Band));
  const RECT From = FromBottomCounted(SourceX, SourceY, Width, Height, StartScan, Band);
  return CopyDib(DC, detail::SpanRect(X, Y, Width, Height), Rows, From, SRCCOPY) ? static_cast<int>(Covered) : 0;
}

int StretchDIBits(HDC DC, int X, int Y, int Width, int Height, int SourceX, int SourceY, int SourceWidth,
                  int SourceHeight, const void* Bits, const BITMAPINFO* Info, UINT Usage, DWORD Rop) {
  if (!IsReadable(Info, Bits, Usage)) return 0;
  const int64_t ImageHeight = std::abs(int64_t{Info->bmiHeader.biHeight});
  const DibRows Rows = ReadRows(Info->bmiHeader, Bits, static_cast<int32_t>(ImageHeight));
  const RECT From = FromBottomCounted(SourceX, SourceY, SourceWidth, SourceHeight, 0, ImageHeight);
  const bool Done = CopyDib(DC, detail::SpanRect(X, Y, Width, Height), Rows, From, Rop);
  return Done ? std::abs(SourceHeight) : 0;
}

}  // namespace sys
