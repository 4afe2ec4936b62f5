/*
 * Checks how windowless controls paint through the window of their parent. Each test puts red or
 * lime children on a blue Root inside a plain host window, forces painting with UpdateWindow, then
 * looks at paint counts or captured pixels.
 */
#include <gtest/gtest.h>

#include "ControlProbes.h"
#include "GraphicControls.h"
#include "Headless.h"
#include "Messages.h"
#include "Painting.h"

using probes::HostProc;
using probes::Pump;

namespace {

// Fills all it may paint with one colour and counts its paints.
template <typename Base>
class TFiller : public Base {
 public:
  TFiller(TComponent* AOwner, TColor AColour) : Base(AOwner), Colour(AColour) {}
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    // Base is a template parameter, so inherited members are found only through this->.
    this->Canvas()->Brush()->SetColor(Colour);
    this->Canvas()->FillRect(Rect(0, 0, this->Width(), this->Height()));
  }

 private:
  TColor Colour;
};

class GraphicControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = HostProc;
    Class.lpszClassName = u"PaintHost";
    sys::RegisterClassEx(&Class);  // fails harmlessly after the first test
    Host = sys::CreateWindowEx(0, u"PaintHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, 50, 50, 100, 80, nullptr,
                               nullptr, nullptr, nullptr);
    Root->SetBounds(0, 0, 100, 80);
    Root->SetParentWindow(Host);
  }
  void TearDown() override {
    // Root goes first, because destroying the host would take Root's window away from under it.
    delete Root;
    sys::DestroyWindow(Host);
  }
  TFiller<TGraphicControl>* Child(TRect Bounds, TColor Colour) {
    auto* C = new TFiller<TGraphicControl>(&Owner, Colour);
    C->SetBoundsRect(Bounds);
    C->SetParent(Root);
    return C;
  }
  uint32_t PixelAt(int X, int Y) {
    std::vector<uint32_t> Pixels;
    sys::SIZE Size;
    // EXPECT is used because ASSERT cannot return from a function that yields a value.
    EXPECT_TRUE(sys::CaptureWindow(Root->Handle(), Pixels, Size));
    // Pixels lie row by row, so 10,10 in a window 100 wide is index 1010. The mask drops the top
    // byte and leaves red, green, blue.
    return Pixels[static_cast<size_t>(Y * Size.cx + X)] & 0xFFFFFF;
  }

  TComponent Owner{nullptr};
  sys::HWND Host = nullptr;
  TFiller<TCustomControl>* Root = new TFiller<TCustomControl>(&Owner, clBlue);
};

TEST_F(GraphicControlTest, WindowlessChildrenPaintOverTheirParentInTheirOwnCoordinates) {
  auto* Red = Child(Rect(10, 10, 40, 30), clRed);
  auto* Hidden = Child(Rect(50, 10, 90, 30), clLime);
  Hidden->Hide();
  sys::UpdateWindow(Root->Handle());
  struct Case {
    int X, Y;
    uint32_t Expected;
  };
  // Right and bottom edges are exclusive: 39,29 is the last red pixel and 40,30 is blue again.
  // 60,20 lies under the hidden child.
  const Case Cases[] = {
      {5, 5, 0x0000FF}, {10, 10, 0xFF0000}, {39, 29, 0xFF0000}, {40, 30, 0x0000FF}, {60, 20, 0x0000FF}};
  for (const Case& K : Cases) EXPECT_EQ(PixelAt(K.X, K.Y), K.Expected) << K.X << "," << K.Y;
  EXPECT_EQ(Root->Paints, 1);
  EXPECT_EQ(Red->Paints, 1);
  EXPECT_EQ(Hidden->Paints, 0);
}

TEST_F(GraphicControlTest, InvalidatingAChildRepaintsOnlyWhatItCovers) {
  auto* Left = Child(Rect(0, 0, 20, 20), clRed);
  auto* Right = Child(Rect(60, 0, 80, 20), clRed);
  sys::UpdateWindow(Root->Handle());
  // Only the area from 0,0 to 20,20 becomes invalid; Right starts at 60 and keeps its single
  // paint.
  Left->Invalidate();
  sys::UpdateWindow(Root->Handle());
  EXPECT_EQ(Left->Paints, 2);
  EXPECT_EQ(Right->Paints, 1);
}

TEST_F(GraphicControlTest, ACanvasOutsidePaintingDrawsOnTheControlsPartOfTheWindow) {
  auto* C = Child(Rect(20, 20, 50, 40), clRed);
  sys::UpdateWindow(Root->Handle());
  auto* Canvas = static_cast<TControlCanvas*>(C->Canvas());
  // The control's origin is 0,0 here and its size is 50 - 20 by 40 - 20.
  EXPECT_EQ(Canvas->ClipRect(), Rect(0, 0, 30, 20));
  Canvas->Brush()->SetColor(clLime);
  Canvas->FillRect(Rect(-20, -20, 100, 100));  // clipped to the control
  Canvas->FreeHandle();
  EXPECT_FALSE(Canvas->HandleAllocated());
  EXPECT_EQ(PixelAt(20, 20), 0x00FF00u);
  // This pixel and the next lie just outside opposite corners, so they show that the oversized
  // fill was clipped.
  EXPECT_EQ(PixelAt(19, 19), 0x0000FFu);
  EXPECT_EQ(PixelAt(50, 40), 0x0000FFu);
}

}  // namespace
