// Scrolling the children of a quick control, and the pixels of a rectangle within the root's window.
#include <gtest/gtest.h>

#include "QuickControlsFixtures.h"

using namespace fixtures;

namespace {

using QuickScrollTest = PaintRootTest;

TEST_F(QuickScrollTest, ScrollingMovesEveryChildButTheFixedAndTheAlignedOnes) {
  auto* Free = Add(Rect(10, 10, 30, 30), Red);
  auto* Fixed = Add(Rect(40, 10, 60, 30), Red);
  auto* Aligned = Add(Rect(0, 0, 10, 20), Red);
  auto* Window = Add<TCountedWindow>(Rect(100, 10, 140, 50), Green);
  Fixed->SetNoScroll(true);
  Aligned->SetAlign(alBottom);
  Settle(Free, Fixed, Aligned, Window);
  // Read only after alBottom is set and Settle has run, since alignment replaces the bounds the
  // control was added with.
  const TRect AlignedBefore = Aligned->BoundsRect();
  ScrollChildren(Root, 5, 7, 0);
  // Moved by (5, 7): left 10 + 5 = 15, top 10 + 7 = 17, size unchanged.
  EXPECT_EQ(Free->BoundsRect(), Rect(15, 17, 35, 37));
  EXPECT_EQ(Fixed->BoundsRect(), Rect(40, 10, 60, 30));
  EXPECT_EQ(Aligned->BoundsRect(), AlignedBefore);
  EXPECT_EQ(Window->BoundsRect(), Rect(105, 17, 145, 57)) << "a window's move is read back";
  EXPECT_EQ(QuickCanvasOf(Root)->PaintList()->State, 0);
}

TEST_F(QuickScrollTest, ScrollingARectangleMovesItsPixelsAndRedrawsWhatItUncovers) {
  Add(Rect(10, 10, 30, 30), Red);
  // Paints everything first, so that there are red pixels to move and only the scroll's own strip
  // waits afterwards.
  sys::UpdateWindow(Root->Handle());
  ScrollControlRect(Root, Rect(0, 0, 100, 50), 10, 0, 0);
  // Red both before and after, as the square's 10..30 becomes 20..40; only x = 35 below shows that
  // pixels travelled.
  EXPECT_EQ(PixelAt(25, 20), 0xFF0000u);
  EXPECT_EQ(PixelAt(35, 20), 0xFF0000u) << "the control's pixels moved right";
  EXPECT_EQ(Waiting(), std::vector<TRect>{Rect(0, 0, 10, 50)});
}

TEST_F(QuickScrollTest, APendingUpdateIsCarriedAlongWithTheScroll) {
  sys::UpdateWindow(Root->Handle());
  const TRect Pending = Rect(20, 20, 30, 30);
  sys::RedrawWindow(Root->Handle(), &Pending, nullptr, sys::RDW_INVALIDATE | sys::RDW_NOCHILDREN);
  ScrollControlRect(Root, Rect(0, 0, 100, 50), 10, 0, scCarryUpdate);
  // The pending 20..30 arrives at 30..40 and no longer waits at its old place. The uncovered strip
  // 0..10 is listed in three pieces because rows 20..30 hold a second rectangle.
  EXPECT_EQ(Waiting(), (std::vector<TRect>{Rect(0, 0, 10, 20), Rect(0, 20, 10, 30), Rect(30, 20, 40, 30),
                                           Rect(0, 30, 10, 50)}));
  sys::UpdateWindow(Root->Handle());
  const TRect Whole = Rect(0, 0, 100, 50);
  sys::RedrawWindow(Root->Handle(), &Whole, nullptr, sys::RDW_INVALIDATE | sys::RDW_NOCHILDREN);
  ScrollControlRect(Root, Whole, 10, 0, scCarryUpdate);
  EXPECT_EQ(Waiting(), std::vector<TRect>{Whole}) << "a rectangle that waits whole is left as it is";
}

TEST_F(QuickScrollTest, AComposedControlScrollsOnlyItsVisiblePartUnlessAskedForTheWholeRectangle) {
  auto* Box = Add<TCountedWindow>(Rect(20, 20, 120, 80), Green);
  Add<TCountedWindow>(Rect(70, 0, 200, 100), Blue);  // a window above covers the box's right half
  sys::UpdateWindow(Root->Handle());
  // With zero deltas nothing moves, so scInvalidate alone shows which part is taken. The rectangle
  // is in the box's coordinates: 0..100 is 20..120 in the root, cut to 20..70 by the window that
  // starts at 70.
  ScrollControlRect(Box, Rect(0, 0, 100, 60), 0, 0, scInvalidate);
  EXPECT_EQ(Waiting(), std::vector<TRect>{Rect(20, 20, 70, 80)});
  sys::UpdateWindow(Root->Handle());
  ScrollControlRect(Box, Rect(0, 0, 100, 60), 0, 0, scInvalidate | scWholeRect);
  EXPECT_EQ(Waiting(), std::vector<TRect>{Rect(20, 20, 120, 80)});
}

}  // namespace
