// Composed painting through a paint root: what is covered is not painted, translucent controls blend
// over what lies below, invalidation redraws only what is visible, and composed child windows are painted
// by their root alone.
#include "QuickPainting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QuickControlsFixtures.h"

using namespace fixtures;

namespace {

using CompositionTest = PaintRootTest;

TEST_F(CompositionTest, AControlCoveredByAnOpaqueOneIsNotPainted) {
  // Upper was added later and lies on top. It spans 10 to 80 on both axes and so contains Lower's
  // 20 to 60 completely; a single pixel of Lower sticking out would earn it a paint.
  auto* Lower = Add(Rect(20, 20, 60, 60), Red);
  auto* Upper = Add(Rect(10, 10, 80, 80), Blue);
  sys::UpdateWindow(Root->Handle());
  EXPECT_EQ(Lower->Paints, 0);
  EXPECT_EQ(Upper->Paints, 1);
  EXPECT_EQ(Root->Paints, 1);
  EXPECT_EQ(PixelAt(30, 30), 0x0000FFu);
  EXPECT_EQ(PixelAt(90, 30), 0xFFFFFFu);
  Lower->Invalidate();
  EXPECT_TRUE(Waiting().empty()) << "the covered control has nothing visible to redraw";
}

TEST_F(CompositionTest, PaintAlphaBlendsTheControlOverWhatLiesBelow) {
  struct TCase {
    int32_t Alpha;
    uint32_t Expected;
  };
  // 128 / 256 of red over white: green and blue fall to half.
  for (const TCase& C : {TCase{256, 0xFF0000u}, TCase{128, 0xFF8080u}, TCase{0, 0xFFFFFFu}}) {
    auto* Red1 = Add(Rect(20, 20, 60, 60), Red);
    SetPaintAlpha(Red1, C.Alpha);
    // Redraws everything, so that each alpha blends over fresh background and not over the pixels
    // of the round before.
    sys::RedrawWindow(Root->Handle(), nullptr, nullptr, sys::RDW_INVALIDATE);
    sys::UpdateWindow(Root->Handle());
    const uint32_t Got = PixelAt(30, 30);
    for (int Shift : {0, 8, 16}) {
      const auto Channel = [Shift](uint32_t Pixel) { return static_cast<int>((Pixel >> Shift) & 0xFF); };
      // Half of 255 is 127.5, so a blend may round to 127 or 128. Channels are compared one by one
      // because a difference of one in the red byte would be 65536 in the whole pixel.
      EXPECT_NEAR(Channel(Got), Channel(C.Expected), 1) << "alpha " << C.Alpha << " channel at bit " << Shift;
    }
    EXPECT_EQ(Red1->Paints, C.Alpha > 0 ? 1 : 0) << C.Alpha;
    delete Red1;
  }
}

TEST_F(CompositionTest, AControlAtPaintAlphaZeroHidesNothingBelowIt) {
  auto* Lower = Add(Rect(20, 20, 60, 60), Green);
  // Ghost's box contains Lower's just as an opaque cover would. If alpha were ignored when working
  // out what is hidden, Lower would never be painted here.
  auto* Ghost = Add(Rect(10, 10, 80, 80), Blue);
  SetPaintAlpha(Ghost, 0);
  sys::UpdateWindow(Root->Handle());
  EXPECT_EQ(Ghost->Paints, 0);
  EXPECT_EQ(Lower->Paints, 1);
  EXPECT_EQ(PixelAt(30, 30), 0x00FF00u);
}

TEST_F(CompositionTest, InvalidatingAControlRepaintsOnlyItsVisiblePart) {
  auto* Lower = Add(Rect(10, 10, 60, 60), Red);
  auto* Upper = Add(Rect(40, 0, 100, 80), Blue);
  Settle(Lower, Upper);
  Lower->Invalidate();
  // Upper hides everything from x = 40, so only the strip 10 to 40 of Lower waits. Its paint gets
  // the same strip in Lower's own coordinates: 30 wide and 50 high from 0, 0.
  EXPECT_EQ(Waiting(), std::vector<TRect>{Rect(10, 10, 40, 60)});
  sys::UpdateWindow(Root->Handle());
  EXPECT_EQ(Lower->Clips, std::vector<TRect>{Rect(0, 0, 30, 50)});
  EXPECT_EQ(Upper->Paints, 0);
  EXPECT_EQ(Root->Paints, 0) << "the background lies wholly under the opaque control";
}

TEST_F(CompositionTest, AComposedChildWindowNeverPaintsItself) {
  auto* Child = Add<TCountedWindow>(Rect(20, 20, 80, 80), Green);
  // Inner's bounds are relative to Child, which puts it at 30 to 40 in the root. So 35, 35 falls
  // on Inner, and 25, 25 on Child alone.
  auto* Inner = Add(Rect(10, 10, 20, 20), Red, Child);
  sys::UpdateWindow(Root->Handle());
  EXPECT_EQ(Child->Paints, 1);
  EXPECT_EQ(Inner->Paints, 1);
  EXPECT_EQ(PixelAt(25, 25), 0x00FF00u);
  EXPECT_EQ(PixelAt(35, 35), 0xFF0000u) << "the child's own children are composed by the root too";
  // Invalidates the child's own window without going through the root. The child must answer the
  // paint message without drawing, and an area left pending would bring the message back again and
  // again.
  sys::RedrawWindow(Child->Handle(), nullptr, nullptr, sys::RDW_INVALIDATE);
  sys::UpdateWindow(Child->Handle());
  EXPECT_EQ(Child->Paints, 1);
  sys::RECT Pending;
  EXPECT_FALSE(sys::GetUpdateRect(Child->Handle(), &Pending, false)) << "its paint message was validated away";
  // The control's own Invalidate takes the other route: the area is queued on the root, in root
  // coordinates, and drawn with the root's next paint.
  Child->Invalidate();
  EXPECT_EQ(Waiting(), std::vector<TRect>{Rect(20, 20, 80, 80)});
  sys::UpdateWindow(Root->Handle());
  EXPECT_EQ(Child->Paints, 2);
}

TEST_F(CompositionTest, CrossingTheOpaqueBoundaryMakesTheParentsListStale) {
  struct TCase {
    int32_t From, To;
    bool Stale;
  };
  auto* C = Add(Rect(10, 10, 30, 30), Red);
  for (const TCase& K : {TCase{256, 255, true}, TCase{200, 100, false}, TCase{100, 0, true}, TCase{0, 300, true}}) {
    // Writing the field directly sets the starting alpha without a reaction. After the rebuild the
    // list is fresh, and only SetPaintAlpha can make it stale.
    C->PaintAlpha = K.From;
    RebuildPaintList(Root);
    SetPaintAlpha(C, K.To);
    // State 0 means stale. Two thresholds matter: 256, where a control starts to hide what is
    // below, and 0, where it is not painted. 200 to 100 crosses neither, 0 to 300 crosses both.
    EXPECT_EQ(QuickCanvasOf(Root)->PaintList()->State == 0, K.Stale) << K.From << " -> " << K.To;
  }
}

// Draws through its canvas's context over a square 10 pixels larger than itself on each side, so that only
// the context's clip keeps the drawing in.
class TSpiller : public TCountedControl {
 public:
  using TCountedControl::TCountedControl;
  // Counts by itself and skips the base class's drawing, so the raw blit is the only source of its
  // pixels. BLACKNESS and WHITENESS use no source, hence the null context.
  void Paint() override {
    ++Paints;
    sys::BitBlt(QuickCanvas()->Handle(), -10, -10, Width() + 20, Height() + 20, nullptr, 0, 0, Rop);
  }
  sys::DWORD Rop = sys::BLACKNESS;
};

bool Inside(const TRect& R, int X, int Y) { return X >= R.left && X < R.right && Y >= R.top && Y < R.bottom; }

TEST_F(CompositionTest, DrawingThroughTheContextStaysInsideTheVisiblePartAndTheUpdate) {
  struct TCase {
    const char* What;
    std::vector<TRect> Update;  // none: the whole window
    bool Covered;               // an opaque control over the middle leaves the spiller a ring
  };
  // Middle leaves a ring 10 pixels wide, so the visible part is no rectangle and a clip to its
  // bounding box would not be enough.
  const TRect Spill = Rect(20, 20, 60, 60), Middle = Rect(30, 30, 50, 50);
  const TCase Cases[] = {
      {"whole window", {}, false},
      {"whole window", {}, true},
      {"one rectangle", {Rect(0, 0, 45, 45)}, false},
      {"one rectangle", {Rect(0, 0, 45, 45)}, true},
      {"two rectangles", {Rect(0, 0, 45, 45), Rect(50, 50, 100, 100)}, false},
      {"two rectangles", {Rect(0, 0, 45, 45), Rect(50, 50, 100, 100)}, true},
  };
  Root->Pixel = Red;
  for (const TCase& C : Cases) {
    auto* Spiller = Add<TSpiller>(Spill, 0);
    TCountedControl* Cover = C.Covered ? Add(Middle, Blue) : nullptr;
    sys::RedrawWindow(Root->Handle(), nullptr, nullptr, sys::RDW_INVALIDATE);
    sys::UpdateWindow(Root->Handle());
    // Black from the first paint marks old pixels, white marks new ones. White may then appear
    // only where the update asks for it.
    Spiller->Rop = sys::WHITENESS;
    // Update areas add up until the next paint, so two rectangles become one update with a gap:
    // without the cover, 48, 48 stays black while 52, 52 turns white.
    for (const TRect& R : C.Update) sys::RedrawWindow(Root->Handle(), &R, nullptr, sys::RDW_INVALIDATE);
    if (C.Update.empty()) sys::RedrawWindow(Root->Handle(), nullptr, nullptr, sys::RDW_INVALIDATE);
    sys::UpdateWindow(Root->Handle());
    std::vector<uint32_t> Pixels;
    sys::SIZE Size;
    ASSERT_TRUE(sys::CaptureWindow(Root->Handle(), Pixels, Size));
    int Wrong = 0;
    std::string First;
    for (int Y = 0; Y < 100; ++Y) {
      for (int X = 0; X < 100; ++X) {
        const bool Updated = C.Update.empty() || std::any_of(C.Update.begin(), C.Update.end(),
                                                             [X, Y](const TRect& R) { return Inside(R, X, Y); });
        // The blit reaches from 10 to 70, so a missing clip would show at 15, 30, where the root's
        // red is expected.
        const uint32_t Expected = C.Covered && Inside(Middle, X, Y) ? 0x0000FFu
                                  : Inside(Spill, X, Y)             ? (Updated ? 0xFFFFFFu : 0u)
                                                                    : 0xFF0000u;
        const uint32_t Got = Pixels[static_cast<size_t>(Y * Size.cx + X)] & 0xFFFFFF;
        // The counter's old value decides: the first mismatch finds 0 and goes on to be noted in
        // First, later ones are merely counted.
        if (Got == Expected || Wrong++) continue;
        First = std::to_string(X) + "," + std::to_string(Y) + " is " + std::to_string(Got);
      }
    }
    EXPECT_EQ(Wrong, 0) << C.What << (C.Covered ? ", covered" : "") << ": first at " << First;
    delete Cover;
    delete Spiller;
  }
}

TEST_F(CompositionTest, OnePaintBlitsOnceWhateverTheNumberOfControls) {
  std::vector<TCountedControl*> Row;
  for (int I = 0; I < 8; ++I) Row.push_back(Add(Rect(I * 20, 10, I * 20 + 15, 40), Red));
  sys::UpdateWindow(Root->Handle());
  for (int I = 0; I < 8; ++I) EXPECT_EQ(PixelAt(I * 20 + 5, 20), 0xFF0000u) << I;
  EXPECT_EQ(PixelAt(17, 20), 0xFFFFFFu);
  // The list holds the background and every control, each with its visible box.
  const TQuickPaintList& List = *QuickCanvasOf(Root)->PaintList();
  ASSERT_EQ(List.Count, 9);
  // Records run from the top down: the control added last comes first, the background last.
  EXPECT_EQ(List.Record(0).Control, Row.back());
  EXPECT_EQ(List.Record(8).Kind, pkBackground);
  EXPECT_NE(List.Record(8).Region, nullptr) << "the background shows around the controls only";
}

TEST_F(CompositionTest, MovingAControlRedrawsItsOldAndNewPlace) {
  auto* C = Add(Rect(10, 10, 30, 30), Red);
  Settle(C);
  C->SetBounds(100, 10, 20, 20);
  sys::UpdateWindow(Root->Handle());
  EXPECT_EQ(PixelAt(15, 15), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(105, 15), 0xFF0000u);
  EXPECT_EQ(C->Paints, 1);
}

uint32_t PixelOf(const TDIB& Bitmap, int X, int Y) {
  // Reads one 32-bit value, so the bitmap must have 32 bits per pixel. The top byte is dropped, as
  // it is no part of the colour.
  return *reinterpret_cast<const uint32_t*>(Bitmap.PixelPtr(X, Y)) & 0xFFFFFF;
}

TEST_F(CompositionTest, AWindowIsPaintedIntoACallersBitmapWithEverythingComposedIntoIt) {
  Add(Rect(10, 10, 30, 30), Red);
  auto* Box = Add<TCountedWindow>(Rect(100, 10, 160, 60), Green);
  Add(Rect(10, 10, 20, 20), Blue, Box);
  Root->HandleNeeded();  // composed windows are painted only once they have windows
  TDIB Bitmap(220, 120, 32, false);
  PaintWindowToDIB(Root, &Bitmap, 5, 5);
  struct TCase {
    int X, Y;
    uint32_t Pixel;
  };
  // Subtract the offset of 5 to get root coordinates. The root is 200 by 100, so 204, 104 is its
  // last pixel and 205, 105 stays untouched; 116, 26 is 111, 21 in the root and 11, 11 in Box,
  // inside the blue control.
  for (const TCase& C : {TCase{4, 4, 0u}, TCase{5, 5, 0xFFFFFFu}, TCase{15, 15, 0xFF0000u}, TCase{204, 104, 0xFFFFFFu},
                         TCase{205, 105, 0u}, TCase{106, 16, 0x00FF00u}, TCase{116, 26, 0x0000FFu}})
    EXPECT_EQ(PixelOf(Bitmap, C.X, C.Y), C.Pixel) << C.X << "," << C.Y;
  EXPECT_EQ(Bitmap.GetClipRect(), Rect(0, 0, 220, 120)) << "the bitmap's clip comes back";
}

// Notes whether it was painted as a copy.
class TCopyProbe : public TCountedControl {
 public:
  using TCountedControl::TCountedControl;
  void Paint() override {
    // Has to be read while Paint runs, since the flag is gone again once PaintControlToDIB
    // returns.
    Copy = ControlState.Contains(csPaintCopy);
    TCountedControl::Paint();
  }
  bool Copy = false;
};

TEST_F(CompositionTest, AControlIsPaintedIntoACallersBitmapAsACopy) {
  auto* C = Add<TCopyProbe>(Rect(10, 10, 30, 30), Red);
  TDIB Bitmap(40, 40, 32, false);
  PaintControlToDIB(C, &Bitmap, 3, 4);
  EXPECT_TRUE(C->Copy);
  EXPECT_FALSE(C->ControlState.Contains(csPaintCopy));
  EXPECT_EQ(C->Clips, std::vector<TRect>{Rect(0, 0, 20, 20)});
  // The control's place in its parent plays no part: it covers 3 to 23 and 4 to 24 in the bitmap,
  // so 23, 24 is the first pixel beyond its corner.
  EXPECT_EQ(PixelOf(Bitmap, 3, 4), 0xFF0000u);
  EXPECT_EQ(PixelOf(Bitmap, 23, 24), 0u);
}

TEST_F(CompositionTest, AligningChildrenLeavesTheListStaleAndUnlocked) {
  auto* Cover = Add(Rect(10, 10, 30, 30), Red);
  Settle(Cover);
  Cover->SetAlign(alClient);
  const TQuickPaintList& List = *QuickCanvasOf(Root)->PaintList();
  // Checked before UpdateWindow, because painting needs a fresh list and would hide whether the
  // alignment had marked it stale.
  EXPECT_EQ(List.State, 0);
  EXPECT_EQ(List.LockCount, 0);
  sys::UpdateWindow(Root->Handle());
  EXPECT_EQ(Cover->Clips, std::vector<TRect>{Rect(0, 0, 200, 100)});
  EXPECT_EQ(Root->Paints, 0) << "the aligned child covers the whole background";
}

TEST_F(CompositionTest, AControlTakenOutOrFreedLeavesThePaintListAndItsPlaceIsRedrawn) {
  for (bool TakenOut : {true, false}) {
    auto* Gone = Add(Rect(10, 10, 30, 30), Red);
    auto* Kept = Add(Rect(50, 10, 70, 30), Blue);
    Settle(Gone, Kept);
    Root->DisableAlign();  // no realign to mark the list stale meanwhile
    if (TakenOut) Gone->SetParent(nullptr);
    else delete Gone;
    EXPECT_EQ(QuickCanvasOf(Root)->PaintList()->State, 0) << TakenOut;
    Kept->Invalidate();  // rebuilds the list before it looks Kept up
    EXPECT_EQ(QuickCanvasOf(Root)->PaintList()->Find(Gone), nullptr) << TakenOut;
    Root->EnableAlign();
    // Without a parent nothing else in the test frees the control; in the other round it is
    // already gone.
    if (TakenOut) delete Gone;
    sys::UpdateWindow(Root->Handle());
    EXPECT_EQ(PixelAt(15, 15), 0xFFFFFFu) << TakenOut;
    EXPECT_EQ(Kept->Paints, 1) << TakenOut;
    delete Kept;
  }
}

}  // namespace
