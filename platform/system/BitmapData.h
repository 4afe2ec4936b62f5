#pragma once
// The object behind a bitmap handle: its pixels as a top-down 32-bit surface over memory it owns.
// Internal to the system library.
#include <memory>

#include "DeviceTarget.h"
#include "Gdi.h"

namespace sys::detail {

class Bitmap : public GdiObject {
 public:
  Bitmap() : GdiObject(GdiKind::Bitmap) {}
  std::unique_ptr<uint32_t[]> Storage;
  // Top row first; a bottom-up DIB section has Bits on its last row in memory and a negative Stride.
  Surface Pixels;
  BITMAPINFOHEADER Header = {};  // of a DIB section; biSize 0 for a device bitmap
  WORD BitsPixel = 32;           // as GetObject reports it; 1-bit bitmaps hold 32-bit black and white
  HDC SelectedInto = nullptr;
  bool Stock = false;  // the memory contexts' shared default bitmap
};

// True for a 32-bit BI_RGB header, or BI_BITFIELDS with the masks of B, G, R bytes.
bool IsThirtyTwoBitDib(const BITMAPINFO& Info);
// The live bitmap behind Handle, or null. Hold GdiLock() while using it.
Bitmap* FindBitmap(HBITMAP Handle);
// The pixels of a live bitmap, or null. Hold GdiLock() while using them.
const Surface* BitmapSurface(HBITMAP Handle);
// The 1 x 1 bitmap of every new memory context.
HBITMAP StockBitmap();

}  // namespace sys::detail
