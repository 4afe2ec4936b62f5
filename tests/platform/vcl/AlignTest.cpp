/*
 * Checks how a parent lays out its children: by aligned edge, margins, anchors or its own event.
 * Each test builds children with Child() and compares their bounds after the parent changes.
 * Setting an alignment lays the parent out at once unless DisableAlign holds it back, so earlier
 * children may move whenever another is added.
 */
#include <gtest/gtest.h>

#include "WinControls.h"

namespace {

class AlignTest : public ::testing::Test {
 protected:
  TComponent Owner{nullptr};
  // Built by an initializer that uses Owner, so Owner has to stay declared above it.
  TWinControl* Parent = MakeParent();

  TWinControl* MakeParent() {
    auto* P = new TWinControl(&Owner);
    P->SetBounds(0, 0, 200, 100);
    return P;
  }
  // The alignment is set last, when the control has its bounds and its parent. The control belongs
  // to Owner, which frees it with the fixture.
  TControl* Child(TRect Bounds, TAlign Align, TAnchors Anchors = {akLeft, akTop}) {
    auto* C = new TControl(&Owner);
    C->SetBoundsRect(Bounds);
    C->SetAnchors(Anchors);
    C->SetParent(Parent);
    C->SetAlign(Align);
    return C;
  }
};

TEST_F(AlignTest, AlignedControlsTakeTheEdgesInOrderAndFollowTheParent) {
  // Leaves 1,2 to 197,96 of the 200 x 100 parent. Top takes 10 rows and ends at 12, Bottom takes
  // 15 and starts at 81. Left and Right share what lies between, and Client gets the rest, 31 to
  // 177. The children are made in another order to show that creation does not decide.
  Parent->Padding().SetBounds(1, 2, 3, 4);
  TControl* Client = Child(Rect(0, 0, 10, 10), alClient);
  TControl* Right = Child(Rect(0, 0, 20, 10), alRight);
  TControl* Left = Child(Rect(0, 0, 30, 10), alLeft);
  TControl* Bottom = Child(Rect(0, 0, 10, 15), alBottom);
  TControl* Top = Child(Rect(0, 0, 10, 10), alTop);
  struct Case {
    TControl* Control;
    TRect At200x100, At300x160;
  };
  const Case Cases[] = {
      {Top, Rect(1, 2, 197, 12), Rect(1, 2, 297, 12)},         {Bottom, Rect(1, 81, 197, 96), Rect(1, 141, 297, 156)},
      {Left, Rect(1, 12, 31, 81), Rect(1, 12, 31, 141)},       {Right, Rect(177, 12, 197, 81), Rect(277, 12, 297, 141)},
      {Client, Rect(31, 12, 177, 81), Rect(31, 12, 277, 141)},
  };
  for (const Case& K : Cases) EXPECT_EQ(K.Control->BoundsRect(), K.At200x100) << K.Control->Align();
  Parent->SetBounds(0, 0, 300, 160);
  for (const Case& K : Cases) EXPECT_EQ(K.Control->BoundsRect(), K.At300x160) << K.Control->Align();
}

TEST_F(AlignTest, ControlsOfOneAlignmentStackFromTheirEdgeByPosition) {
  // Holds the layout until all four have their starting positions, from which their order is
  // taken. First starts at 5 and so goes above Second at 50. Outer ends at 100, nearer the bottom
  // than Inner at 75.
  Parent->DisableAlign();
  TControl* Second = Child(Rect(0, 50, 10, 60), alTop);
  TControl* First = Child(Rect(0, 5, 10, 25), alTop);
  TControl* Outer = Child(Rect(0, 90, 10, 100), alBottom);
  TControl* Inner = Child(Rect(0, 70, 10, 75), alBottom);
  Parent->EnableAlign();
  EXPECT_EQ(First->BoundsRect(), Rect(0, 0, 200, 20));
  EXPECT_EQ(Second->BoundsRect(), Rect(0, 20, 200, 30));
  EXPECT_EQ(Outer->BoundsRect(), Rect(0, 90, 200, 100));
  EXPECT_EQ(Inner->BoundsRect(), Rect(0, 85, 200, 90));
}

// A child placed with its margins is as near its edge as its margins' outer side, so a layout read back from
// its own positions keeps its order.
TEST_F(AlignTest, MarginsCountInTheOrderOfOneAlignment) {
  Parent->DisableAlign();
  TControl* Plain = Child(Rect(0, 3, 10, 13), alTop);
  TControl* Spaced = Child(Rect(0, 3, 10, 8), alTop);
  Spaced->SetAlignWithMargins(true);  // 3 all round
  // Spaced counts from 3 - 3 = 0 and goes before Plain at 3, although Plain was made first. It
  // uses up 3 + 5 + 3 = 11 rows, where Plain then starts.
  Parent->EnableAlign();
  EXPECT_EQ(Spaced->BoundsRect(), Rect(3, 3, 197, 8));
  EXPECT_EQ(Plain->BoundsRect(), Rect(0, 11, 200, 21));
}

TEST_F(AlignTest, AlignWithMarginsKeepsTheMarginsFree) {
  TControl* Top = Child(Rect(0, 0, 10, 10), alTop);
  TControl* Client = Child(Rect(0, 0, 10, 10), alClient);
  Top->Margins().SetBounds(4, 5, 6, 7);
  Top->SetAlignWithMargins(true);
  Client->SetAlignWithMargins(true);  // the default margins: 3 all round
  EXPECT_EQ(Top->BoundsRect(), Rect(4, 5, 194, 15));
  // Top ends at 15 and keeps 7 rows free below it, up to 22; the client's own margin of 3 puts it
  // at 25.
  EXPECT_EQ(Client->BoundsRect(), Rect(3, 25, 197, 97));
  // A changed margin lays the parent out again without a further call.
  Top->Margins().SetTop(0);
  EXPECT_EQ(Top->BoundsRect(), Rect(4, 0, 194, 10));
}

TEST_F(AlignTest, AnchoredControlsKeepTheirDistancesWhenTheParentResizes) {
  struct Case {
    const char* Name;
    TAnchors Anchors;
    TRect After;  // the parent goes from 200 x 100 to 300 x 160; the control starts at 20,10 - 60,30
  };
  // The parent grows by 100 x 60. An anchored side keeps its distance to its edge, so with both
  // sides of an axis anchored the control grows. With neither, the size stays and the centre keeps
  // its share: 40 of 200 becomes 60 of 300, so 40 to 80.
  const Case Cases[] = {
      {"left top", {akLeft, akTop}, Rect(20, 10, 60, 30)},
      {"right bottom", {akRight, akBottom}, Rect(120, 70, 160, 90)},
      {"all sides", {akLeft, akTop, akRight, akBottom}, Rect(20, 10, 160, 90)},
      {"left right", {akLeft, akRight}, Rect(20, 22, 160, 42)},  // the centre stays at a fifth of the height
      {"none", {}, Rect(40, 22, 80, 42)},
  };
  for (const Case& K : Cases) {
    Parent->SetBounds(0, 0, 200, 100);
    TControl* C = Child(Rect(20, 10, 60, 30), alNone, K.Anchors);
    Parent->SetBounds(0, 0, 300, 160);
    EXPECT_EQ(C->BoundsRect(), K.After) << K.Name;
    // Going back must give the exact starting bounds, without drift from rounding.
    Parent->SetBounds(0, 0, 200, 100);
    EXPECT_EQ(C->BoundsRect(), Rect(20, 10, 60, 30)) << K.Name;
    delete C;
  }
}

TEST_F(AlignTest, HiddenControlsGiveUpTheirPlace) {
  TControl* Top = Child(Rect(0, 0, 10, 10), alTop);
  TControl* Client = Child(Rect(0, 0, 10, 10), alClient);
  Top->Hide();
  EXPECT_EQ(Client->BoundsRect(), Rect(0, 0, 200, 100));
  Top->Show();
  EXPECT_EQ(Client->BoundsRect(), Rect(0, 10, 200, 100));
}

// Answers through the reference parameters and ignores the size it is given: a 10 x 10 square in
// the top right corner of the area still free.
struct Placer {
  int Calls = 0;
  void Place(TWinControl*, TControl*, int& L, int& T, int& W, int& H, TRect& Area) {
    ++Calls;
    L = Area.right - 10;
    T = Area.top;
    W = 10;
    H = 10;
  }
};

TEST_F(AlignTest, CustomAlignedControlsArePlacedByTheParentsEvent) {
  Placer P;
  // Set before the custom child exists, so its first layout already asks the event. Top has taken
  // 30 rows by then, which leaves an area from 0,30 to 200,100 and the square at 190,30.
  Parent->OnAlignPosition = TAlignPositionEvent::Bind<&Placer::Place>(&P);
  Child(Rect(0, 0, 10, 30), alTop);
  TControl* Custom = Child(Rect(0, 0, 5, 5), alCustom);
  EXPECT_EQ(Custom->BoundsRect(), Rect(190, 30, 200, 40));
  EXPECT_GT(P.Calls, 0);
}

TEST_F(AlignTest, DisabledAlignmentWaitsForEnableAlign) {
  Parent->DisableAlign();
  TControl* Client = Child(Rect(0, 0, 10, 10), alClient);
  EXPECT_EQ(Client->BoundsRect(), Rect(0, 0, 10, 10));
  Parent->EnableAlign();
  EXPECT_EQ(Client->BoundsRect(), Rect(0, 0, 200, 100));
}

}  // namespace
