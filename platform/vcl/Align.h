#pragma once
// The layout of a windowed control's children when it re-aligns:
//   1. the area is the client rectangle less the Padding;
//   2. the visible aligned children take their part of the edges of the area in the order alTop, alBottom,
//      alLeft, alRight, then alClient fills what is left and alCustom children are placed by the parent;
//      among the children of one alignment the one nearest its edge (its margins included) goes first,
//      ties in list order;
//      with AlignWithMargins a child keeps its Margins free around it;
//   3. the children with no alignment keep the distances their anchors name to the parent's client edges
//      as they were when the child was last placed; with neither side of an axis anchored the child keeps
//      its centre at the same proportion of the parent.
class TWinControl;

class TAlignLayout {
 public:
  static void Arrange(TWinControl& Parent);
};
