/*
 * Lays out children one alignment at a time, with the shrinking Area as the state carried between
 * steps: Place gives a child its rectangle and cuts that strip off for those after it. The order
 * of alignments therefore decides who gets the corners, alTop before alLeft. Each list is built
 * and sorted before its children move. Children with alNone come last and go by the client size,
 * not by what is left of Area.
 */
#include "Align.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "WinControls.h"

namespace {

struct TSpace {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

TSpace SpaceAround(TControl& Control) {
  if (!Control.AlignWithMargins()) return {};
  const TMargins& M = Control.Margins();
  return {M.Left(), M.Top(), M.Right(), M.Bottom()};
}

// How near a child lies to the edge its alignment fills, its margins included; smaller goes first.
int EdgeDistance(TControl& Control) {
  const TSpace S = SpaceAround(Control);
  switch (Control.Align()) {
    case alTop: return Control.Top() - S.Top;
    // Negated so that the farthest edge sorts first: a child ending at 100 with a margin of 5
    // gives -105 and goes before one ending at 80.
    case alBottom: return -(Control.Top() + Control.Height() + S.Bottom);
    case alLeft: return Control.Left() - S.Left;
    case alRight: return -(Control.Left() + Control.Width() + S.Right);
    default: return 0;
  }
}

std::vector<TControl*> ChildrenAligned(const TWinControl& Parent, TAlign Align) {
  std::vector<TControl*> Result;
  for (int I = 0; I < Parent.ControlCount(); ++I) {
    TControl* Child = Parent.Controls(I);
    if (Child->Align() == Align && Child->Visible()) Result.push_back(Child);
  }
  // Alignments without an edge give a distance of 0 throughout, so the stable sort leaves them in
  // list order.
  std::stable_sort(Result.begin(), Result.end(),
                   [](TControl* A, TControl* B) { return EdgeDistance(*A) < EdgeDistance(*B); });
  return Result;
}

// Takes the child's part of Area and returns its bounds there.
TRect Place(TControl& Child, TRect& Area) {
  const TSpace S = SpaceAround(Child);
  const int W = Child.Width(), H = Child.Height();
  // Margins wider than the area give 0, not a negative width: 50 less 30 on each side would be
  // -10.
  const int Wide = std::max<int>(0, Area.right - Area.left - S.Left - S.Right);
  const int Tall = std::max<int>(0, Area.bottom - Area.top - S.Top - S.Bottom);
  TRect R{};
  switch (Child.Align()) {
    case alTop:
      R = Rect(Area.left + S.Left, Area.top + S.Top, Area.left + S.Left + Wide, Area.top + S.Top + H);
      // With Area.top 0, a height of 20 and margins of 5, the child lies from 5 to 25 and the next
      // one starts from 30.
      Area.top = R.bottom + S.Bottom;
      break;
    case alBottom:
      R = Rect(Area.left + S.Left, Area.bottom - S.Bottom - H, Area.left + S.Left + Wide, Area.bottom - S.Bottom);
      Area.bottom = R.top - S.Top;
      break;
    case alLeft:
      R = Rect(Area.left + S.Left, Area.top + S.Top, Area.left + S.Left + W, Area.top + S.Top + Tall);
      Area.left = R.right + S.Right;
      break;
    case alRight:
      R = Rect(Area.right - S.Right - W, Area.top + S.Top, Area.right - S.Right, Area.top + S.Top + Tall);
      Area.right = R.left - S.Left;
      break;
    default:  // alClient
      // Area is not reduced here, so several alClient children without margins get the same
      // rectangle.
      R = Rect(Area.left + S.Left, Area.top + S.Top, Area.left + S.Left + Wide, Area.top + S.Top + Tall);
      break;
  }
  return R;
}

// One axis of an anchored child: its start and length for the parent's new size.
std::pair<int, int> AnchorAxis(int Start, int End, int OldSize, int NewSize, bool Near, bool Far) {
  const int Length = End - Start;
  // For a child from 10 to 60 in a parent growing from 100 to 200, both sides give start 10 and
  // length 150, and the far side alone gives start 110 and length 50.
  if (Near && Far) return {Start, std::max(0, Length + NewSize - OldSize)};
  if (Far) return {Start + NewSize - OldSize, Length};
  if (Near || OldSize == 0) return {Start, Length};
  // In the same example the centre goes from 35 to 70, so the start is 45. The test above keeps an
  // old size of 0 from being a divisor.
  return {MulDiv(Start + Length / 2, NewSize, OldSize) - Length / 2, Length};
}

void Anchor(TControl& Child, TPoint ParentSize) {
  const TAnchors A = Child.Anchors();
  // Held left and top, a child doesn't depend on the parent's size, so its bounds are left alone.
  if (A == TAnchors{akLeft, akTop}) return;
  const TRect R = Child.AnchorBounds();
  const TPoint Old = Child.AnchorParentSize();
  const auto [X, W] = AnchorAxis(R.left, R.right, Old.x, ParentSize.x, A.Contains(akLeft), A.Contains(akRight));
  const auto [Y, H] = AnchorAxis(R.top, R.bottom, Old.y, ParentSize.y, A.Contains(akTop), A.Contains(akBottom));
  Child.SetBoundsKeepingAnchors(X, Y, W, H);
}

}  // namespace

void TAlignLayout::Arrange(TWinControl& Parent) {
  const TRect Client = Parent.ClientRect();
  TPadding& P = Parent.Padding();
  TRect Area = Rect(Client.left + P.Left(), Client.top + P.Top(), Client.right - P.Right(),
                    Client.bottom - P.Bottom());
  for (TAlign Align : {alTop, alBottom, alLeft, alRight, alClient, alCustom}) {
    for (TControl* Child : ChildrenAligned(Parent, Align)) {
      if (Align == alCustom) {
        int L = Child->Left(), T = Child->Top(), W = Child->Width(), H = Child->Height();
        Parent.CustomAlignPosition(Child, L, T, W, H, Area);
        Child->SetBoundsKeepingAnchors(L, T, W, H);
        continue;
      }
      const TRect R = Place(*Child, Area);
      Child->SetBoundsKeepingAnchors(R.left, R.top, R.right - R.left, R.bottom - R.top);
    }
  }
  for (TControl* Child : ChildrenAligned(Parent, alNone)) Anchor(*Child, Point(Client.right, Client.bottom));
}
