/*
 * Copies a window's device context into a temporary 32-bit bitmap and from there into the caller's
 * vector. The bitmap's memory belongs to the bitmap, so the pixels are copied out before it is
 * deleted.
 */
#include "Headless.h"

namespace sys {

bool CaptureWindow(HWND Window, std::vector<uint32_t>& Pixels, SIZE& Size) {
  RECT Rect{};
  if (!::IsWindow(Window) || !::GetWindowRect(Window, &Rect) || ::GetAncestor(Window, GA_PARENT) == HWND_MESSAGE)
    return false;
  Size = {Rect.right - Rect.left, Rect.bottom - Rect.top};
  BITMAPINFO Info{};
  // The negative height makes the rows run from the top down.
  Info.bmiHeader = {sizeof(BITMAPINFOHEADER), Size.cx, -Size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* Bits = nullptr;
  HBITMAP Bitmap = ::CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  if (!Bitmap) return false;
  HDC Source = ::GetWindowDC(Window);
  HDC Memory = ::CreateCompatibleDC(Source);
  HGDIOBJ Old = ::SelectObject(Memory, Bitmap);
  ::BitBlt(Memory, 0, 0, Size.cx, Size.cy, Source, 0, 0, SRCCOPY);
  ::GdiFlush();
  // Read only after the flush above, since GDI may hold the blit back in a batch.
  const auto* Words = static_cast<const uint32_t*>(Bits);
  Pixels.resize(size_t(Size.cx) * Size.cy);
  // The blit gives no dependable alpha, so it is set to opaque.
  for (size_t I = 0; I < Pixels.size(); ++I) Pixels[I] = Words[I] | 0xFF000000u;
  ::SelectObject(Memory, Old);
  ::DeleteDC(Memory);
  ::ReleaseDC(Window, Source);
  ::DeleteObject(Bitmap);
  return true;
}

}  // namespace sys
