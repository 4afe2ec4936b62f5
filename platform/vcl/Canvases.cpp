/*
 * Draws onto a device context that the pixel and block operations fetch through Handle() on each
 * call, so a context bound later takes effect with the next drawing. Output is bracketed by
 * Changing and Changed, which pass the canvas to the two events. Locking is left to the caller: no
 * drawing method here takes FLock.
 */
#include "Canvases.h"

#include "SysUtils.h"

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {}

TCanvas::~TCanvas() = default;

const char16_t* TCanvas::ClassName() const { return u"TCanvas"; }

sys::HDC TCanvas::Handle() {
  if (!FHandle) CreateHandle();
  if (!FHandle) throw EInvalidOperation(u"Canvas does not allow drawing");
  return FHandle;
}

void TCanvas::Lock() {
  FLock.lock();
  ++FLockCount;
}

bool TCanvas::TryLock() {
  if (!FLock.try_lock()) return false;
  ++FLockCount;
  return true;
}

void TCanvas::Unlock() {
  if (FLockCount == 0) return;
  // Counted down while the mutex is still held, so the next holder starts from a settled count.
  --FLockCount;
  FLock.unlock();
}

TRect TCanvas::ClipRect() {
  TRect Box{};
  sys::GetClipBox(Handle(), &Box);
  return Box;
}

TColor TCanvas::Pixels(int X, int Y) { return static_cast<TColor>(sys::GetPixel(Handle(), X, Y)); }

void TCanvas::SetPixels(int X, int Y, TColor Color) {
  Changing();
  sys::SetPixel(Handle(), X, Y, static_cast<sys::COLORREF>(ColorToRGB(Color)));
  Changed();
}

void TCanvas::FillRect(const TRect& Rect) {
  if (FBrush->Style() == bsClear) return;
  // Fetched before Changing, so a canvas without a context raises before OnChanging has fired.
  sys::HDC Dest = Handle();
  Changing();
  // A memory context starts with one monochrome pixel: the brush needs a pixel of the target's format.
  sys::HDC Pixel = sys::CreateCompatibleDC(Dest);
  sys::HBITMAP Colour = sys::CreateCompatibleBitmap(Dest, 1, 1);
  sys::HGDIOBJ Default = sys::SelectObject(Pixel, Colour);
  sys::SetPixel(Pixel, 0, 0, static_cast<sys::COLORREF>(ColorToRGB(FBrush->Color())));
  // The right and bottom edges are excluded: {10, 10, 30, 20} fills 20 by 10 pixels.
  sys::StretchBlt(Dest, Rect.left, Rect.top, Rect.right - Rect.left, Rect.bottom - Rect.top, Pixel, 0, 0, 1, 1,
                  sys::SRCCOPY);
  // A bitmap cannot be deleted while it is selected into a context, so the default one goes back
  // first.
  sys::SelectObject(Pixel, Default);
  sys::DeleteObject(Colour);
  sys::DeleteDC(Pixel);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  sys::HDC Target = Handle();
  sys::HDC From = Canvas->Handle();
  Changing();
  sys::StretchBlt(Target, Dest.left, Dest.top, Dest.right - Dest.left, Dest.bottom - Dest.top, From, Source.left,
                  Source.top, Source.right - Source.left, Source.bottom - Source.top, CopyMode);
  Changed();
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (Graphic) StretchDraw({X, Y, X + Graphic->Width(), Y + Graphic->Height()}, Graphic);
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  Graphic->Draw(this, Rect);
  Changed();
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}
