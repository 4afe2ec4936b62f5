/*
 * Creates, describes and deletes the bitmaps behind GDI handles. The public creators build through
 * NewBitmap and pass the result to Publish, which makes a handle of it, or an error of a null.
 * Pixels are held as 32 bits even for 1-bit bitmaps; BitsPixel only remembers what to report. A
 * nonzero Header.biSize marks a DIB section, and GetObject chooses its answer by it. GetObject and
 * DeleteObject hold GdiLock() from the lookup to the last use of the object.
 */
#include <cstring>
#include <mutex>

#include "BitmapData.h"
#include "Modules.h"
#include "RegionData.h"

namespace sys {

namespace {

constexpr int64_t MostPixels = int64_t{1} << 26;  // 256 MiB of pixels: beyond that, creation fails

// A bitmap of Width x Height black pixels, top-down unless BottomUp; null for a size that is not sane.
std::unique_ptr<detail::Bitmap> NewBitmap(int Width, int Height, bool BottomUp) {
  // Multiplied in 64 bits, where two ints cannot overflow. The limit also keeps Width * 4 below
  // within 32 bits, at most 2^28.
  if (Width <= 0 || Height <= 0 || int64_t{Width} * Height > MostPixels) return nullptr;
  auto Made = std::make_unique<detail::Bitmap>();
  const size_t Count = static_cast<size_t>(Width) * static_cast<size_t>(Height);
  Made->Storage = std::make_unique<uint32_t[]>(Count);
  const int32_t Stride = Width * 4;
  // Bottom-up, the top row is the last one in memory. For 4 x 3 pixels Top is at pixel 8 and the
  // stride is -16 bytes, so the rows start at pixels 8, 4 and 0.
  uint32_t* Top = BottomUp ? Made->Storage.get() + Count - static_cast<size_t>(Width) : Made->Storage.get();
  Made->Pixels = {Top, Width, Height, BottomUp ? -Stride : Stride};
  return Made;
}

HBITMAP Publish(std::unique_ptr<detail::Bitmap> Made) {
  if (!Made) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HBITMAP>(detail::AddGdiObject(std::move(Made)));
}

// A 1-bit row: bits from the most significant, rows padded to 16 bits; set bits are white.
void UnpackMonochrome(detail::Bitmap& Target, const uint8_t* Bits) {
  const detail::Surface& S = Target.Pixels;
  // A width of 17 needs two 16-bit units, so 4 bytes: (17 + 15) / 16 * 2.
  const int32_t RowBytes = (S.Width + 15) / 16 * 2;
  for (int32_t Y = 0; Y < S.Height; ++Y) {
    const uint8_t* Row = Bits + static_cast<ptrdiff_t>(Y) * RowBytes;
    // Steps by Width and not by Stride, so Target has to be top-down, as CreateBitmap makes it.
    uint32_t* Out = S.Bits + static_cast<ptrdiff_t>(Y) * S.Width;
    for (int32_t X = 0; X < S.Width; ++X) Out[X] = (Row[X / 8] >> (7 - X % 8)) & 1 ? 0xFFFFFFFFu : 0;
  }
}

BITMAP BitmapRecord(const detail::Bitmap& B) {
  const bool Dib = B.Header.biSize != 0;
  // For a 1-bit bitmap this is the packed row size a caller expects, not the size of the rows kept
  // here: 4 bytes for a width of 17, not 68.
  const LONG WidthBytes = B.BitsPixel == 1 ? (B.Pixels.Width + 15) / 16 * 2 : B.Pixels.Width * 4;
  return {0, B.Pixels.Width, B.Pixels.Height, WidthBytes, 1, B.BitsPixel, Dib ? B.Storage.get() : nullptr};
}

}  // namespace

namespace detail {

bool IsThirtyTwoBitDib(const BITMAPINFO& Info) {
  const BITMAPINFOHEADER& H = Info.bmiHeader;
  if (H.biSize < sizeof(BITMAPINFOHEADER) || H.biBitCount != 32 || H.biPlanes != 1) return false;
  // Decided before the masks are looked at, because a BI_RGB header has none behind it.
  if (H.biCompression == BI_RGB) return true;
  DWORD Masks[3];  // they follow the header in place of the colours
  std::memcpy(Masks, Info.bmiColors, sizeof(Masks));
  return H.biCompression == BI_BITFIELDS && Masks[0] == 0xFF0000u && Masks[1] == 0xFF00u && Masks[2] == 0xFFu;
}

Bitmap* FindBitmap(HBITMAP Handle) { return Find<Bitmap>(Handle, GdiKind::Bitmap); }

const Surface* BitmapSurface(HBITMAP Handle) {
  const Bitmap* Found = FindBitmap(Handle);
  return Found ? &Found->Pixels : nullptr;
}

HBITMAP StockBitmap() {
  // Made on the first call and shared from then on. A 1 x 1 size always passes the check in
  // NewBitmap, so Made is not null.
  static const HBITMAP Stock = [] {
    auto Made = NewBitmap(1, 1, false);
    Made->BitsPixel = 1;
    Made->Stock = true;
    return static_cast<HBITMAP>(AddGdiObject(std::move(Made)));
  }();
  return Stock;
}

}  // namespace detail

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* Info, UINT Usage, void** Bits, void* Section, DWORD) {
  // Cleared before any check, so that each failure below leaves the caller with null.
  if (Bits) *Bits = nullptr;
  if (!Info || Usage != DIB_RGB_COLORS || Section || !detail::IsThirtyTwoBitDib(*Info)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const LONG Height = Info->bmiHeader.biHeight;
  // The negation below would overflow for this one value.
  if (Height == INT32_MIN) return Publish(nullptr);
  // A negative height means top-down: -480 gives 480 rows with the top one first. Zero is refused
  // by NewBitmap.
  auto Made = NewBitmap(Info->bmiHeader.biWidth, Height < 0 ? -Height : Height, Height > 0);
  if (Made) {
    Made->Header = Info->bmiHeader;
    // The caller's header may be a longer kind, but only the plain part was copied, so the size is
    // set to match.
    Made->Header.biSize = sizeof(BITMAPINFOHEADER);
    // The start of the memory, which in a bottom-up section is the bottom row and not Pixels.Bits.
    if (Bits) *Bits = Made->Storage.get();
  }
  return Publish(std::move(Made));
}

HBITMAP CreateBitmap(int Width, int Height, UINT Planes, UINT BitCount, const void* Bits) {
  if (Planes != 1 || (BitCount != 1 && BitCount != 32)) return Publish(nullptr);
  auto Made = NewBitmap(Width, Height, false);
  if (Made) {
    Made->BitsPixel = static_cast<WORD>(BitCount);
    const size_t Count = static_cast<size_t>(Width) * static_cast<size_t>(Height);
    if (Bits && BitCount == 32) std::memcpy(Made->Storage.get(), Bits, Count * 4);
    if (Bits && BitCount == 1) UnpackMonochrome(*Made, static_cast<const uint8_t*>(Bits));
  }
  return Publish(std::move(Made));
}

HBITMAP CreateCompatibleBitmap(HDC DC, int Width, int Height) {
  // The context only has to exist; the bitmap has 32 bits whatever is selected into it.
  if (!detail::FindGdiObject(DC, detail::GdiKind::DC)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return Publish(NewBitmap(Width, Height, false));
}

// Returns the number of bytes written, or needed when Out is null, and 0 on failure. A DIB section
// asked for with a buffer too small for a DIBSECTION still gives its BITMAP part.
int GetObject(HGDIOBJ Object, int Size, void* Out) {
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  const detail::Bitmap* B = detail::FindBitmap(static_cast<HBITMAP>(Object));
  if (!B) return 0;
  const bool Dib = B->Header.biSize != 0;
  if (!Out) return Dib ? sizeof(DIBSECTION) : sizeof(BITMAP);
  if (Dib && Size >= static_cast<int>(sizeof(DIBSECTION))) {
    DIBSECTION Section = {BitmapRecord(*B), B->Header, {0xFF0000u, 0xFF00u, 0xFFu}, nullptr, 0};
    std::memcpy(Out, &Section, sizeof(Section));
    return sizeof(DIBSECTION);
  }
  if (Size < static_cast<int>(sizeof(BITMAP))) return 0;
  const BITMAP Record = BitmapRecord(*B);
  std::memcpy(Out, &Record, sizeof(Record));
  return sizeof(BITMAP);
}

BOOL DeleteObject(HGDIOBJ Object) {
  std::lock_guard<std::recursive_mutex> Guard(detail::GdiLock());
  if (detail::FindRegion(static_cast<HRGN>(Object))) return detail::RemoveGdiObject(Object);
  const detail::Bitmap* B = detail::FindBitmap(static_cast<HBITMAP>(Object));
  // A bitmap still selected into a context is refused, as the context goes on using its pixels.
  if (!B || B->SelectedInto) return FALSE;
  // The stock bitmap reports success but stays, since StockBitmap keeps handing out the same
  // handle.
  return B->Stock || detail::RemoveGdiObject(Object);
}

}  // namespace sys
