#pragma once
// TCanvas: drawing onto a device context with a font, a pen and a brush.
//
// 1. Bind a context with SetHandle, or let a derived class supply one from CreateHandle on first use of
//    Handle(); a canvas with neither raises EInvalidOperation when asked to draw.
// 2. Code on other threads brackets its drawing with Lock/Unlock (counted, re-entrant on one thread).
// 3. Every drawing call fires OnChanging before and OnChange after it.
// The system has no pens, brushes or fonts of its own: the canvas keeps them as descriptions, and fills
// by stretching one pixel of the brush colour.
#include <atomic>
#include <memory>
#include <mutex>

#include "Gdi.h"
#include "Graphics.h"

class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  const char16_t* ClassName() const override;

  // The bound context, created through CreateHandle when there is none. [ui-thread]
  sys::HDC Handle();
  // Binds Value (null unbinds); the canvas never frees a context.
  void SetHandle(sys::HDC Value) { FHandle = Value; }
  bool HandleAllocated() const { return FHandle != nullptr; }

  // Blocks until no other thread holds the canvas. [any-thread]
  void Lock();
  // False at once when another thread holds the canvas. [any-thread]
  bool TryLock();
  // Undoes one Lock or successful TryLock of the calling thread; ignored when nothing is locked. [any-thread]
  void Unlock();
  int LockCount() const { return FLockCount; }

  // Owned tools; the setters copy the values in.
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* Value) { FFont->Assign(Value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(const TPen* Value) { FPen->Assign(Value); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TBrush* Value) { FBrush->Assign(Value); }
  // The raster operation of CopyRect.
  sys::DWORD CopyMode = sys::SRCCOPY;

  // What can be drawn, in logical coordinates.
  TRect ClipRect();
  // The colour at a point, -1 outside the drawable area.
  TColor Pixels(int X, int Y);
  void SetPixels(int X, int Y, TColor Color);
  // Fills with the brush colour; a bsClear brush draws nothing.
  void FillRect(const TRect& Rect);
  // Stretches Source of Canvas onto Dest through CopyMode.
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);
  // Draws Graphic at its own size at (X, Y), or stretched to Rect; empty or null graphics draw nothing.
  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& Rect, TGraphic* Graphic);

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  // Called by Handle() without a bound context; a derived class binds one here with SetHandle.
  virtual void CreateHandle() {}
  virtual void Changing();
  virtual void Changed();

 private:
  sys::HDC FHandle = nullptr;
  std::recursive_mutex FLock;
  std::atomic<int> FLockCount = 0;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
};
