/*
 * Checks the basics of controls without setting up a host window: bounds, notifications, parent
 * links, inherited properties, scaling, z-order, hit tests and painted areas. The fixture supplies
 * an owner and a parent control, and its Child helper adds windowless probes below a given parent.
 * Where a change must be announced, the tests read the messages a probe recorded or count event
 * calls, and repeat a setter to show that an unchanged value stays silent.
 */
#include <gtest/gtest.h>

#include "ControlProbes.h"
#include "SysUtils.h"

using probes::Event;
using probes::TControlProbe;
using probes::TWinControlProbe;

namespace {

// Members are destroyed in reverse order, so Owner frees the controls while Events, which the
// probes point to, still exists.
class ControlsTest : public ::testing::Test {
 protected:
  std::vector<Event> Events;
  TComponent Owner{nullptr};
  TWinControlProbe* Parent = new TWinControlProbe(&Owner, &Events, u"parent");

  TControlProbe* Child(TWinControl* AParent, TRect Bounds) {
    auto* C = new TControlProbe(&Owner, &Events, u"child");
    // Bounds come before the parent, so the control already has its place when it is linked in.
    C->SetBoundsRect(Bounds);
    C->SetParent(AParent);
    return C;
  }
};

TEST_F(ControlsTest, SetBoundsMovesAndSizesAndReportsOnlyResizes) {
  struct Case {
    TRect To;
    int Resizes;
  };
  // Each row starts from the bounds the row before left. Moving the empty control to 5,6 counts 0,
  // growing it to 20 by 30 counts 1, and 9,9,29,39 is again 20 by 30, so that move counts 0.
  const Case Cases[] = {{Rect(0, 0, 0, 0), 0}, {Rect(5, 6, 5, 6), 0}, {Rect(5, 6, 25, 36), 1}, {Rect(9, 9, 29, 39), 0}};
  TControlProbe* C = Child(Parent, Rect(0, 0, 0, 0));
  int Resizes = 0;
  struct Counter {
    int* N;
    void Count(TObject*) { ++*N; }
  } Count{&Resizes};
  C->OnResize = TNotifyEvent::Bind<&Counter::Count>(&Count);
  for (const Case& K : Cases) {
    Resizes = 0;
    C->SetBoundsRect(K.To);
    EXPECT_EQ(C->BoundsRect(), K.To);
    EXPECT_EQ(C->ClientRect(), Rect(0, 0, K.To.right - K.To.left, K.To.bottom - K.To.top));
    EXPECT_EQ(Resizes, K.Resizes);
  }
}

TEST_F(ControlsTest, VisibilityAndEnabledChangesNotifyTheControlOnce) {
  TControlProbe* C = Child(Parent, Rect(0, 0, 10, 10));
  // The checks of front() and back() look at messages of any id, so what the setup sent has to go
  // first. WParam carries the new state: 0 from the first Hide, 1 from the final Show.
  C->Messages.clear();
  C->Hide();
  C->Hide();
  C->SetEnabled(false);
  C->SetEnabled(false);
  C->Show();
  EXPECT_EQ(C->Ids(CM_VISIBLECHANGED, CM_ENABLEDCHANGED),
            (std::vector<sys::UINT>{CM_VISIBLECHANGED, CM_ENABLEDCHANGED, CM_VISIBLECHANGED}));
  EXPECT_EQ(C->Messages.front().WParam, 0u);
  EXPECT_EQ(C->Messages.back().WParam, 1u);
}

TEST_F(ControlsTest, ParentHearsOfInsertionAndRemovalAroundTheListChange) {
  auto* C = new TControlProbe(&Owner, &Events, u"child");
  std::vector<std::pair<sys::UINT, int>> Seen;
  struct Spy : TWinControl {
    using TWinControl::TWinControl;
    std::vector<std::pair<sys::UINT, int>>* Seen = nullptr;
    void WndProc(TMessage& M) override {
      // The count is taken before the base class sees the message, which shows on which side of
      // the list change it comes: 0 then 1 on insertion, 1 then 0 on removal.
      if (M.Msg == CM_CONTROLCHANGE || M.Msg == CM_CONTROLLISTCHANGE) Seen->push_back({M.Msg, ControlCount()});
      TWinControl::WndProc(M);
    }
  };
  auto* P = new Spy(&Owner);
  // Must be set before C gets its parent, because WndProc writes through this pointer for both
  // messages.
  P->Seen = &Seen;
  C->SetParent(P);
  C->SetParent(nullptr);
  const std::vector<std::pair<sys::UINT, int>> Expected = {
      {CM_CONTROLLISTCHANGE, 0}, {CM_CONTROLCHANGE, 1}, {CM_CONTROLCHANGE, 1}, {CM_CONTROLLISTCHANGE, 0}};
  EXPECT_EQ(Seen, Expected);
  EXPECT_EQ(C->Parent(), nullptr);
}

TEST_F(ControlsTest, ParentColourReachesEveryGenerationThatAsksForIt) {
  auto* Middle = new TWinControl(&Owner);
  Middle->SetParent(Parent);
  TControlProbe* Inheriting = Child(Middle, Rect(0, 0, 5, 5));
  TControlProbe* Own = Child(Middle, Rect(0, 0, 5, 5));
  // Choosing a colour of its own turns ParentColor off, so the parent's later change passes this
  // control by.
  Own->SetColor(0x00FF00);
  Parent->SetColor(0x0000FF);
  EXPECT_EQ(Middle->Color(), 0x0000FF);
  EXPECT_EQ(Inheriting->Color(), 0x0000FF);
  EXPECT_TRUE(Inheriting->ParentColor());
  EXPECT_EQ(Own->Color(), 0x00FF00);
  EXPECT_FALSE(Own->ParentColor());
  // Turning it on again takes over the parent's colour at once, without another change of the
  // parent.
  Own->SetParentColor(true);
  EXPECT_EQ(Own->Color(), 0x0000FF);
}

TEST_F(ControlsTest, ShowHintIsInheritedUntilSetOnTheControl) {
  TControlProbe* Inheriting = Child(Parent, Rect(0, 0, 5, 5));
  TControlProbe* Own = Child(Parent, Rect(0, 0, 5, 5));
  Own->SetShowHint(true);
  Parent->SetShowHint(true);
  Parent->SetShowHint(false);
  EXPECT_FALSE(Inheriting->ShowHint());
  EXPECT_TRUE(Own->ShowHint());
  Parent->SetShowHint(true);
  EXPECT_TRUE(Inheriting->ShowHint());
  // A control added later picks up the parent's current value when it is linked in.
  auto* Late = new TControl(&Owner);
  Late->SetParent(Parent);
  EXPECT_TRUE(Late->ShowHint());
}

TEST_F(ControlsTest, ScaleByThreeHalvesScalesEdgesAndMargins) {
  Parent->SetBounds(0, 0, 200, 100);
  Parent->Padding().SetBounds(2, 2, 2, 2);
  TControlProbe* C = Child(Parent, Rect(11, 21, 32, 52));
  C->Margins().SetBounds(3, 3, 1, 0);
  // Scaling edges instead of sizes matters for rounding: C is 21 wide, which would scale to 31.5,
  // but its edges 11 and 32 become 17 and 48, so it ends up 31 wide. Margins round halves up too:
  // 3 gives 4.5 and then 5, 1 gives 1.5 and then 2.
  Parent->ScaleBy(3, 2);
  EXPECT_EQ(Parent->BoundsRect(), Rect(0, 0, 300, 150));
  EXPECT_EQ(C->BoundsRect(), Rect(17, 32, 48, 78));  // each edge scaled and rounded: 16.5, 31.5, 48, 78
  EXPECT_EQ(C->Margins().Left(), 5);
  EXPECT_EQ(C->Margins().Right(), 2);
  EXPECT_EQ(C->Margins().Bottom(), 0);
  EXPECT_EQ(Parent->Padding().Top(), 3);
}

TEST_F(ControlsTest, ZOrderKeepsWindowlessControlsBelowWindowedOnes) {
  TControlProbe* A = Child(Parent, Rect(0, 0, 5, 5));
  auto* W = new TWinControl(&Owner);
  W->SetParent(Parent);
  TControlProbe* B = Child(Parent, Rect(0, 0, 5, 5));
  const auto Order = [&] {
    std::vector<TControl*> Result;
    for (int I = 0; I < Parent->ControlCount(); ++I) Result.push_back(Parent->Controls(I));
    return Result;
  };
  // The list runs from back to front. B lands before W although it was added later, and the moves
  // below shift A only within the windowless group, while W stays last.
  EXPECT_EQ(Order(), (std::vector<TControl*>{A, B, W}));
  A->BringToFront();
  EXPECT_EQ(Order(), (std::vector<TControl*>{B, A, W}));
  W->SendToBack();
  EXPECT_EQ(Order(), (std::vector<TControl*>{B, A, W}));
  A->SendToBack();
  EXPECT_EQ(Order(), (std::vector<TControl*>{A, B, W}));
  // Three children have indexes 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(Parent->Controls(3), EListError);
}

TEST_F(ControlsTest, ControlAtPosFindsTheTopmostChildThatClaimsThePoint) {
  TControlProbe* Below = Child(Parent, Rect(0, 0, 40, 40));
  TControlProbe* Above = Child(Parent, Rect(20, 20, 60, 60));
  struct Case {
    const char* Name;
    bool Visible, Enabled, Claims;
    TControl* Expected;
  };
  const Case Cases[] = {{"visible", true, true, true, Above},
                        {"hidden", false, true, true, Below},
                        {"disabled", true, false, true, Below},
                        {"refusing", true, true, false, Below}};
  // Point 30,30 lies in both children, 50,50 only in Above. When Above drops out, the first point
  // falls to Below and the second finds nothing. With HitTestable off, the probe returns from
  // CM_HITTEST before the base class can answer it.
  for (const Case& K : Cases) {
    Above->SetVisible(K.Visible);
    Above->SetEnabled(K.Enabled);
    Above->HitTestable = K.Claims;
    EXPECT_EQ(Parent->ControlAtPos(Point(30, 30), false), K.Expected) << K.Name;
    EXPECT_EQ(Parent->ControlAtPos(Point(50, 50), false), K.Expected == Above ? Above : nullptr) << K.Name;
  }
  Above->SetVisible(true);
  Above->HitTestable = true;
  EXPECT_EQ(Parent->ControlAtPos(Point(30, 30), true), Above);
}

TEST_F(ControlsTest, ClientToScreenAddsTheOffsetsOfEveryParent) {
  Parent->SetBounds(100, 50, 300, 200);
  auto* Middle = new TWinControl(&Owner);
  Middle->SetBounds(10, 20, 100, 100);
  Middle->SetParent(Parent);
  TControlProbe* C = Child(Middle, Rect(3, 4, 13, 14));
  // The sums are 100 + 10 + 3 + 1 = 114 across and 50 + 20 + 4 + 1 = 75 down.
  EXPECT_EQ(C->ClientToScreen(Point(1, 1)), Point(114, 75));
  EXPECT_EQ(C->ScreenToClient(Point(114, 75)), Point(1, 1));
  EXPECT_TRUE(Parent->ContainsControl(C));
  EXPECT_FALSE(Middle->ContainsControl(Parent));
}

TEST_F(ControlsTest, FreeingAParentFreesItsChildrenWhoeverOwnsThem) {
  TControlProbe* C = Child(Parent, Rect(0, 0, 5, 5));
  C->SetName(u"Kid");
  ASSERT_EQ(Owner.FindComponent(u"Kid"), C);
  // C belongs to Owner, not to Parent, yet goes with Parent. Its destruction also takes it off the
  // owner's list, so Owner will not free it a second time.
  delete Parent;
  EXPECT_EQ(Owner.FindComponent(u"Kid"), nullptr);
  EXPECT_EQ(Owner.ComponentCount(), 0);
}

TEST_F(ControlsTest, CursorChangesAreAnnounced) {
  TControlProbe* C = Child(Parent, Rect(0, 0, 5, 5));
  EXPECT_EQ(C->Cursor(), crDefault);
  C->SetCursor(crHandPoint);
  C->SetCursor(crHandPoint);
  EXPECT_EQ(C->Cursor(), -21);
  EXPECT_EQ(C->Ids(CM_CURSORCHANGED, CM_CURSORCHANGED).size(), 1u);
}

// The split is at the first bar, so later bars stay in the result; a text without a bar is
// returned whole.
TEST(GetLongHintTest, TakesThePartAfterTheBar) {
  EXPECT_EQ(GetLongHint(u"short|long"), u"long");
  EXPECT_EQ(GetLongHint(u"only"), u"only");
  EXPECT_EQ(GetLongHint(u"a|b|c"), u"b|c");
}

TEST_F(ControlsTest, OnlyAnOpaqueControlAtFullPaintAlphaCoversItsBounds) {
  struct TCase {
    bool Opaque;
    int32_t Alpha;
    TRect Covered;
  };
  TControlProbe* C = Child(Parent, Rect(5, 5, 45, 25));
  // Full alpha starts at 256: 300 covers too, 255 covers nothing. The rectangle is in the
  // control's own coordinates, so it starts at 0,0 and not at 5,5.
  for (const TCase& K : {TCase{true, 256, Rect(0, 0, 40, 20)}, TCase{true, 300, Rect(0, 0, 40, 20)},
                         TCase{true, 255, Rect(0, 0, 0, 0)}, TCase{false, 256, Rect(0, 0, 0, 0)}}) {
    if (K.Opaque) C->ControlStyle.Include(csOpaque);
    else C->ControlStyle.Exclude(csOpaque);
    C->PaintAlpha = K.Alpha;
    TRect Covered;
    C->GetRect_Opacity(Covered);
    EXPECT_EQ(Covered, K.Covered) << K.Opaque << " " << K.Alpha;
  }
  TRect Outside;
  // The last case left the control without csOpaque, and its outside and base clip still span the
  // full 40 by 20.
  C->GetRect_Outside(Outside);
  EXPECT_EQ(Outside, Rect(0, 0, 40, 20));
  const sys::HRGN Clip = C->GetRgn_BaseClip();
  TRect Box;
  EXPECT_EQ(sys::GetRgnBox(Clip, &Box), sys::SIMPLEREGION);
  EXPECT_EQ(Box, Outside);
  // The region is the caller's to delete.
  sys::DeleteObject(Clip);
}

}  // namespace
