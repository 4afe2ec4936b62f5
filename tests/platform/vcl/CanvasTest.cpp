/*
 * Drives a canvas over small in-memory surfaces and checks its effects by reading single pixels
 * back. A canvas needs a device context before it can draw: a test either binds one with SetHandle
 * or derives a class that supplies it on first use. The other tests cover the counted lock, the
 * change events fired around drawing, and the pen, brush and font that the canvas keeps as its own
 * copies. Surfaces start out black, so a pixel that is still black was not painted.
 */
#include "Canvases.h"

#include <gtest/gtest.h>

#include <thread>

#include "GraphicsFixtures.h"
#include "SysUtils.h"

namespace {

// The attempt needs a second thread because the lock is counted per owner: the thread that already
// holds it would simply succeed again. The helper releases the lock on the thread that took it,
// and join makes the result visible before it is returned.
bool TryLockFromAnotherThread(TCanvas& Canvas) {
  bool Locked = false;
  std::thread([&] {
    Locked = Canvas.TryLock();
    if (Locked) Canvas.Unlock();
  }).join();
  return Locked;
}

TEST(Canvas, UnboundCanvasRefusesToDraw) {
  TCanvas Canvas;
  EXPECT_FALSE(Canvas.HandleAllocated());
  EXPECT_THROW(Canvas.Handle(), EInvalidOperation);
  EXPECT_THROW(Canvas.FillRect({0, 0, 1, 1}), EInvalidOperation);
}

TEST(Canvas, BindsToAMemoryContext) {
  TMemorySurface Surface(8, 6);
  TCanvas Canvas;
  Canvas.SetHandle(Surface.DC);
  EXPECT_TRUE(Canvas.HandleAllocated());
  EXPECT_EQ(Canvas.Handle(), Surface.DC);
  EXPECT_EQ(Canvas.ClipRect(), (TRect{0, 0, 8, 6}));
  // The clip is narrowed directly on the context, behind the canvas's back, so ClipRect has to ask
  // the context each time and not remember an earlier answer.
  sys::IntersectClipRect(Surface.DC, 2, 1, 5, 4);
  EXPECT_EQ(Canvas.ClipRect(), (TRect{2, 1, 5, 4}));
  Canvas.SetHandle(nullptr);
  EXPECT_FALSE(Canvas.HandleAllocated());
}

class TSurfaceCanvas : public TCanvas {
 public:
  explicit TSurfaceCanvas(sys::HDC DC) : DC(DC) {}
  int Created = 0;

 protected:
  // Runs when a handle is wanted and none is bound. It must call SetHandle, and once it has, later
  // calls to Handle reuse that context, so Created stays at 1.
  void CreateHandle() override {
    ++Created;
    SetHandle(DC);
  }

 private:
  sys::HDC DC;
};

TEST(Canvas, DerivedCanvasSuppliesItsContextOnFirstUse) {
  TMemorySurface Surface(2, 2);
  TSurfaceCanvas Canvas(Surface.DC);
  EXPECT_FALSE(Canvas.HandleAllocated());
  EXPECT_EQ(Canvas.Handle(), Surface.DC);
  EXPECT_EQ(Canvas.Handle(), Surface.DC);
  EXPECT_EQ(Canvas.Created, 1);
}

TEST(Canvas, LocksAreCountedAndKeepOtherThreadsOut) {
  TCanvas Canvas;
  EXPECT_TRUE(TryLockFromAnotherThread(Canvas));
  Canvas.Lock();
  Canvas.Lock();
  EXPECT_TRUE(Canvas.TryLock());
  EXPECT_EQ(Canvas.LockCount(), 3);
  EXPECT_FALSE(TryLockFromAnotherThread(Canvas));
  // Three acquisitions, two by Lock and one by TryLock, need three releases, so the count goes 2,
  // 1, 0.
  for (int Left = 2; Left >= 0; --Left) {
    Canvas.Unlock();
    EXPECT_EQ(Canvas.LockCount(), Left);
  }
  // One Unlock too many must leave the count at 0; a negative count would upset the next Lock.
  Canvas.Unlock();
  EXPECT_EQ(Canvas.LockCount(), 0);
  EXPECT_TRUE(TryLockFromAnotherThread(Canvas));
}

TEST(Canvas, FillRectPaintsTheBrushColourInsideOnly) {
  struct TCase {
    TColor Brush;
    TColor Expected;
  };
  // clBtnFace is a system colour, so the brush has to resolve it to 0xF0F0F0 before painting; the
  // plain values go through unchanged.
  for (TCase Case : {TCase{clRed, clRed}, {clBtnFace, 0xF0F0F0}, {0x00123456, 0x00123456}}) {
    TMemorySurface Surface(6, 5);
    TCanvas Canvas;
    Canvas.SetHandle(Surface.DC);
    Canvas.Brush()->SetColor(Case.Brush);
    // Right and bottom are exclusive: columns 2 to 4 and rows 1 to 3 are painted, nine pixels in
    // all.
    Canvas.FillRect({2, 1, 5, 4});
    for (int Y = 0; Y < 5; ++Y)
      for (int X = 0; X < 6; ++X) {
        const bool Inside = X >= 2 && X < 5 && Y >= 1 && Y < 4;
        EXPECT_EQ(Canvas.Pixels(X, Y), Inside ? Case.Expected : clBlack) << X << "," << Y;
      }
  }
}

TEST(Canvas, ClearBrushFillsNothing) {
  TMemorySurface Surface(3, 3);
  TCanvas Canvas;
  Canvas.SetHandle(Surface.DC);
  TChangeCounter Changes;
  // Attached before the style changes, so the zero count covers both the brush change and the fill
  // that paints nothing.
  Canvas.OnChange = Changes.Event();
  Canvas.Brush()->SetStyle(bsClear);
  Canvas.FillRect({0, 0, 3, 3});
  EXPECT_EQ(Canvas.Pixels(1, 1), clBlack);
  EXPECT_EQ(Changes.Count, 0);
}

TEST(Canvas, DrawingFiresChangingThenChange) {
  TMemorySurface Surface(4, 4);
  TCanvas Canvas;
  Canvas.SetHandle(Surface.DC);
  TChangeCounter Changing;
  TChangeCounter Changed;
  Canvas.OnChanging = Changing.Event();
  Canvas.OnChange = Changed.Event();
  Canvas.FillRect({0, 0, 2, 2});
  Canvas.SetPixels(3, 3, clWhite);
  EXPECT_EQ(Changing.Count, 2);
  EXPECT_EQ(Changed.Count, 2);
  EXPECT_EQ(Changed.LastSender, &Canvas);
  EXPECT_EQ(Canvas.Pixels(3, 3), clWhite);
  // Column 4 lies just past a surface 4 wide, and reading outside it gives -1, not a colour.
  EXPECT_EQ(Canvas.Pixels(4, 0), -1);
}

TEST(Canvas, DrawPlacesAGraphicAtItsSize) {
  TMemorySurface Surface(5, 5);
  TCanvas Canvas;
  Canvas.SetHandle(Surface.DC);
  // Two wide and three high, drawn at (1, 1): it covers columns 1 to 2 and rows 1 to 3, so (3, 1)
  // and (1, 4) are the first pixels beyond it.
  TSolidGraphic Image(2, 3, clYellow);
  Canvas.Draw(1, 1, &Image);
  EXPECT_EQ(Canvas.Pixels(1, 1), clYellow);
  EXPECT_EQ(Canvas.Pixels(2, 3), clYellow);
  EXPECT_EQ(Canvas.Pixels(3, 1), clBlack);
  EXPECT_EQ(Canvas.Pixels(1, 4), clBlack);
  TChangeCounter Changed;
  Canvas.OnChange = Changed.Event();
  // A graphic with no width and a null graphic are both skipped without an event, so listeners are
  // not told of a change that did not happen.
  TSolidGraphic Empty(0, 3, clRed);
  Canvas.Draw(0, 0, &Empty);
  Canvas.Draw(0, 0, nullptr);
  EXPECT_EQ(Changed.Count, 0);
  EXPECT_EQ(Canvas.Pixels(0, 0), clBlack);
}

TEST(Canvas, CopyRectStretchesBetweenCanvases) {
  TMemorySurface From(2, 1);
  TMemorySurface To(4, 2);
  TCanvas Source;
  TCanvas Dest;
  Source.SetHandle(From.DC);
  Dest.SetHandle(To.DC);
  Source.SetPixels(0, 0, clRed);
  Source.SetPixels(1, 0, clBlue);
  // Each source pixel grows to a 2 by 2 block: columns 0 and 1 turn red, columns 2 and 3 blue.
  Dest.CopyRect({0, 0, 4, 2}, &Source, {0, 0, 2, 1});
  EXPECT_EQ(Dest.Pixels(1, 1), clRed);
  EXPECT_EQ(Dest.Pixels(2, 0), clBlue);
  // This mode writes the inverted source, so red 0x0000FF arrives as 0xFFFF00.
  Dest.CopyMode = sys::NOTSRCCOPY;
  Dest.CopyRect({0, 0, 2, 1}, &Source, {0, 0, 2, 1});
  EXPECT_EQ(Dest.Pixels(0, 0), 0x00FFFF00);
}

TEST(Canvas, ToolsAreOwnedAndCopiedIn) {
  TCanvas Canvas;
  TFont Font;
  Font.SetSize(20);
  // Copies the settings into the canvas's own font and does not keep the pointer, so the caller's
  // object may go out of scope afterwards.
  Canvas.SetFont(&Font);
  EXPECT_NE(Canvas.Font(), &Font);
  EXPECT_EQ(Canvas.Font()->Size(), 20);
  TPen Pen;
  Pen.SetWidth(5);
  Canvas.SetPen(&Pen);
  EXPECT_EQ(Canvas.Pen()->Width(), 5);
  TBrush Brush;
  Brush.SetColor(clNavy);
  Canvas.SetBrush(&Brush);
  EXPECT_EQ(Canvas.Brush()->Color(), clNavy);
}

}  // namespace
