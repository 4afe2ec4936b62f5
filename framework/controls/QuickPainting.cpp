/*
 * Paints a tree of controls through one window, keeping for each composed control a list of
 * records that say which parts of its children and background can be seen. Building goes from the
 * topmost control down while a region of uncovered area shrinks; painting walks the records
 * backwards, bottom to top, usually into a scratch bitmap that is then copied out. Invalidation
 * and scrolling add up the offsets to the paint root and use the lists to leave out hidden parts.
 * Invalidating a list only marks it stale; the rebuild waits until it is next needed.
 */
#include "QuickPainting.h"

#include <vector>

#include "DIBmp.h"
#include "Painting.h"
#include "QuickControls.h"

// Sections: 1 helpers; 2 the paint list; 3 roots and lists; 4 invalidation; 5 painting one record;
// 6 the paint handlers.

// --- 1 helpers ----------------------------------------------------------------------------------------------

namespace {

// Without RDW_NOCHILDREN the real child windows inside the area would be invalidated as well.
constexpr sys::UINT RedrawFlags = sys::RDW_INVALIDATE | sys::RDW_NOCHILDREN;

bool Meets(const TRect& A, const TRect& B) {
  TRect R;
  return sys::IntersectRect(&R, &A, &B) != 0;
}

// IntersectRect sets the result to an empty rectangle when the two do not overlap, so callers can
// test it with IsRectEmpty.
TRect Cut(const TRect& A, const TRect& B) {
  TRect R;
  sys::IntersectRect(&R, &A, &B);
  return R;
}

TRect Moved(TRect R, int DX, int DY) {
  sys::OffsetRect(&R, DX, DY);
  return R;
}

TRect OutsideOf(const TControl& Control) {
  TRect R;
  Control.GetRect_Outside(R);
  return R;
}

// A region deleted with its holder.
class TRegion {
 public:
  explicit TRegion(sys::HRGN Handle) : H(Handle) {}
  explicit TRegion(const TRect& R) : H(sys::CreateRectRgnIndirect(&R)) {}
  ~TRegion() {
    if (H) sys::DeleteObject(H);
  }
  TRegion(const TRegion&) = delete;
  TRegion& operator=(const TRegion&) = delete;
  sys::HRGN H;
};

// The context's clip region kept aside and put back, null standing for no clip.
class TSavedClip {
 public:
  explicit TSavedClip(sys::HDC ADC) : DC(ADC), Saved(DC ? sys::CreateRectRgn(0, 0, 0, 0) : nullptr) {
    // GetClipRgn returns 1 only when a clip region is set. In the other cases the handle becomes
    // null, and SelectClipRgn with null later removes whatever clip was added meanwhile.
    if (DC && sys::GetClipRgn(DC, Saved.H) != 1) {
      sys::DeleteObject(Saved.H);
      Saved.H = nullptr;
    }
  }
  ~TSavedClip() { Restore(); }
  // SelectClipRgn works on a copy of the region, so this may run many times and Saved still owns
  // its handle.
  void Restore() const {
    if (DC) sys::SelectClipRgn(DC, Saved.H);
  }
  TSavedClip(const TSavedClip&) = delete;
  TSavedClip& operator=(const TSavedClip&) = delete;

 private:
  sys::HDC DC;
  TRegion Saved;
};

// The bitmap's clip rectangle kept aside and put back.
class TSavedBitmapClip {
 public:
  explicit TSavedBitmapClip(TDIB* ABitmap) : Bitmap(ABitmap), Saved(Bitmap ? Bitmap->GetClipRect() : TRect{}) {}
  ~TSavedBitmapClip() {
    if (Bitmap) Bitmap->SetClipRect(Saved, 1);
  }
  TSavedBitmapClip(const TSavedBitmapClip&) = delete;
  TSavedBitmapClip& operator=(const TSavedBitmapClip&) = delete;

 private:
  TDIB* Bitmap;
  TRect Saved;
};

// The bitmap and its context moved so that a control at (DX, DY) draws in its own coordinates.
class TShift {
 public:
  TShift(TDIB* ABitmap, sys::HDC ADC, int ADX, int ADY) : Bitmap(ABitmap), DC(ADC), DX(ADX), DY(ADY) {
    if (Bitmap) Bitmap->MoveOrigin(DX, DY, 1);
    // The window origin is subtracted from logical coordinates, hence the opposite sign: with DX =
    // 10 the origin goes from 0 to -10, and logical 0 lands on device 10.
    if (DC) sys::OffsetWindowOrgEx(DC, -DX, -DY, nullptr);
  }
  ~TShift() {
    if (Bitmap) Bitmap->MoveOrigin(-DX, -DY, 1);
    if (DC) sys::OffsetWindowOrgEx(DC, DX, DY, nullptr);
  }
  TShift(const TShift&) = delete;
  TShift& operator=(const TShift&) = delete;

 private:
  TDIB* Bitmap;
  sys::HDC DC;
  int DX, DY;
};

// What is added to DC's logical coordinates to give its device coordinates.
TPoint DeviceShift(sys::HDC DC) {
  sys::POINT Org = {0, 0}, View = {0, 0};
  sys::GetWindowOrgEx(DC, &Org);
  sys::GetViewportOrgEx(DC, &View);
  // Covers offsets only, not scaling. With a window origin of 30 and a viewport origin of 0 the
  // shift is -30, so logical 30 is device 0.
  return {View.x - Org.x, View.y - Org.y};
}

// Clips DC further to Region (logical coordinates of DC), moved to device coordinates in Work.
void ClipTo(sys::HDC DC, sys::HRGN Region, sys::HRGN Work) {
  // Clip regions are in device coordinates while the lists keep logical ones. The shift is applied
  // to a copy in Work, because Region usually belongs to a list that goes on using it.
  const TPoint Shift = DeviceShift(DC);
  sys::CombineRgn(Work, Region, nullptr, sys::RGN_COPY);
  sys::OffsetRgn(Work, Shift.x, Shift.y);
  sys::ExtSelectClipRgn(DC, Work, sys::RGN_AND);
}

// The rectangles of the context's clip region in its logical coordinates; empty without a clip region.
std::vector<TRect> ClipRectangles(sys::HDC DC) {
  const TRegion Clip(sys::CreateRectRgn(0, 0, 0, 0));
  if (!DC || sys::GetClipRgn(DC, Clip.H) != 1) return {};
  const TPoint Shift = DeviceShift(DC);
  // The first call, without a buffer, only returns the size needed; 0 means failure and ends as an
  // empty result.
  std::vector<char> Data(sys::GetRegionData(Clip.H, 0, nullptr));
  if (Data.empty()) return {};
  auto* Header = reinterpret_cast<sys::RGNDATA*>(Data.data());
  sys::GetRegionData(Clip.H, static_cast<sys::DWORD>(Data.size()), Header);
  // The buffer behind the header holds nCount rectangles one after another, in device coordinates
  // until the loop below moves them back.
  const auto* First = reinterpret_cast<const TRect*>(Header->Buffer);
  std::vector<TRect> Result(First, First + Header->rdh.nCount);
  for (TRect& R : Result) sys::OffsetRect(&R, -Shift.x, -Shift.y);
  return Result;
}

// The context's clip while the records of one list are painted: each record is clipped to its visible
// part of the clip the context had, which is put back at the end. While what the context may draw is one
// rectangle that holds a record's visible part whole, that part is selected as it is, with no region
// arithmetic and no clip query per record.
class TListClip {
 public:
  explicit TListClip(sys::HDC ADC) : DC(ADC), Saved(ADC), Work(ADC ? sys::CreateRectRgn(0, 0, 0, 0) : nullptr) {
    if (!DC) return;
    Drawable = sys::GetClipBox(DC, &DrawableBox);
    // Taken once for the whole list, so Enter may only be called while the context has the list
    // owner's origin; a shift made for one record must be undone before the next.
    Shift = DeviceShift(DC);
  }
  TListClip(const TListClip&) = delete;
  TListClip& operator=(const TListClip&) = delete;

  // Clips the context to Record's visible part and gives that part's bounds; false when none is left.
  bool Enter(const TPaintRecord& Record, TRect& Box) {
    Box = Record.Box;
    if (!DC) return true;
    if (Drawable != sys::SIMPLEREGION) return EnterCut(Record, Box);
    // Box ends up as the part of the record that can be drawn; an empty one lets the caller skip
    // the record.
    if (!sys::IntersectRect(&Box, &Record.Box, &DrawableBox)) return false;
    if (!Record.Region) {
      const TRect Device = Moved(Box, Shift.x, Shift.y);
      sys::SetRectRgn(Work.H, Device.left, Device.top, Device.right, Device.bottom);
    } else if (sys::EqualRect(&Box, &Record.Box)) {
      // The record's box lies wholly inside the drawable rectangle, so its region needs no
      // cutting. When only part of it does, the branch below takes the general way.
      sys::CombineRgn(Work.H, Record.Region, nullptr, sys::RGN_COPY);
      sys::OffsetRgn(Work.H, Shift.x, Shift.y);
    } else {
      return EnterCut(Record, Box);
    }
    // This replaces the clip instead of narrowing it, so nothing from the previous record lingers.
    // That holds up only because Work was already kept within DrawableBox.
    sys::SelectClipRgn(DC, Work.H);
    return true;
  }

 private:
  // The general way: the saved clip cut by the record's region or box.
  bool EnterCut(const TPaintRecord& Record, TRect& Box) {
    // The previous record may have narrowed the clip, and ClipTo and IntersectClipRect can only
    // narrow it further, so the saved clip has to come back first.
    Saved.Restore();
    if (Record.Region) ClipTo(DC, Record.Region, Work.H);
    else sys::IntersectClipRect(DC, Record.Box.left, Record.Box.top, Record.Box.right, Record.Box.bottom);
    return sys::GetClipBox(DC, &Box) != sys::NULLREGION;
  }

  sys::HDC DC;
  TSavedClip Saved;
  TRegion Work;
  int Drawable = sys::ERROR;
  TRect DrawableBox = {};
  TPoint Shift = {0, 0};
};

// A scratch bitmap with a fresh context state.
TDIB* TakeScratch(const TRect& Area) {
  TDIB* Bitmap = AcquireScratch(Area.right - Area.left, Area.bottom - Area.top, false);
  if (const sys::HDC DC = Bitmap->Handle()) {
    // Origin and clip are set to a known start, because callers select a clip region in device
    // coordinates and set their own origin afterwards.
    sys::SetWindowOrgEx(DC, 0, 0, nullptr);
    sys::SelectClipRgn(DC, nullptr);
  }
  return Bitmap;
}

void GiveBack(TDIB* Bitmap) {
  if (const sys::HDC DC = Bitmap->Handle()) {
    sys::SetWindowOrgEx(DC, 0, 0, nullptr);
    sys::SelectClipRgn(DC, nullptr);
  }
  ReleaseScratch(Bitmap);
}

// Copies a scratch bitmap painted in the coordinates of Area to DC, and gives it back.
void Present(TDIB& Bitmap, sys::HDC DC, const TRect& Area) {
  // The bitmap was painted with its origin at minus Area's corner. Moving it back makes the source
  // rectangle below start at (0, 0) again.
  Bitmap.MoveOrigin(Area.left, Area.top, 1);
  if (const sys::HDC BitmapDC = Bitmap.Handle()) sys::SetWindowOrgEx(BitmapDC, 0, 0, nullptr);
  Bitmap.DrawToDC(DC, Area.left, Area.top, Rect(0, 0, Area.right - Area.left, Area.bottom - Area.top));
  // The bitmap goes back here, so a caller must not touch it after Present.
  GiveBack(&Bitmap);
}

// While it lives, the control's canvas paints into Bitmap (and its context, unless qfNoCanvasHandle).
class TCanvasBinding {
 public:
  TCanvasBinding(TControl& Control, TDIB* Bitmap, sys::HDC DC)
      : Canvas(dynamic_cast<TControlCanvas*>(Control.Canvas())) {
    if (!Canvas) return;
    Quick = dynamic_cast<TQuickControlCanvasEx*>(Canvas);
    // FreeHandle comes first, so that the handle kept for the destructor is the one the canvas
    // still holds after that call, or null.
    Canvas->FreeHandle();
    if (Quick) {
      OldDIB = Quick->DIB;
      Quick->DIB = Bitmap;
      // The canvas then gets a null handle and reaches the pixels through DIB alone.
      if (Quick->QuickFlags & qfNoCanvasHandle) DC = nullptr;
    }
    OldDC = Canvas->HandleAllocated() ? Canvas->Handle() : nullptr;
    Canvas->SetHandle(DC);
  }
  ~TCanvasBinding() {
    if (!Canvas) return;
    Canvas->SetHandle(OldDC);
    if (Quick) Quick->DIB = OldDIB;
  }
  TCanvasBinding(const TCanvasBinding&) = delete;
  TCanvasBinding& operator=(const TCanvasBinding&) = delete;

 private:
  TControlCanvas* Canvas;
  TQuickControlCanvasEx* Quick = nullptr;
  TDIB* OldDIB = nullptr;
  sys::HDC OldDC = nullptr;
};

bool Showing(TWinControl* Root) { return Root && Root->HandleAllocated() && sys::IsWindowVisible(Root->Handle()); }

}  // namespace

// --- 2 the paint list ---------------------------------------------------------------------------------------

void TQuickPaintList::ClearList() {
  // The list owns the regions of its records and its base clip, so both are deleted here. State is
  // left alone; whoever clears the list also decides whether it counts as current.
  for (int32_t I = 0; I < Count; ++I) {
    if (Record(I).Region) sys::DeleteObject(Record(I).Region);
  }
  Count = 0;
  if (BaseClip) sys::DeleteObject(BaseClip);
  BaseClip = nullptr;
}

const TPaintRecord* TQuickPaintList::Find(const TControl* Control) const {
  for (int32_t I = 0; I < Count; ++I) {
    const TPaintRecord& R = Record(I);
    // Background and overlay records name the list's owner, not a child, so they are passed over.
    // The pointer returned lies inside the list and is good only until the list is next changed.
    if (R.Control == Control && (R.Kind == pkWindowless || R.Kind == pkWindowed)) return &R;
  }
  return nullptr;
}

namespace {

// Adds Control over the part of Rect still uncovered; what an opaque windowless control or background
// covers is taken out of Uncovered, so nothing below it is painted there again.
void AddEntry(TQuickPaintList& List, TControl& Control, int32_t Kind, const TRect& Rect, int X, int Y,
              sys::HRGN Uncovered) {
  // RectInRegion is a cheap test that drops fully covered controls before a region is created.
  if (sys::IsRectEmpty(&Rect) || !sys::RectInRegion(Uncovered, &Rect)) return;
  sys::HRGN Region = sys::CreateRectRgnIndirect(&Rect);
  if (sys::CombineRgn(Region, Region, Uncovered, sys::RGN_AND) == sys::NULLREGION) {
    sys::DeleteObject(Region);
    return;
  }
  TRect Box;
  // A plain rectangle is stored as Box with a null Region; only other shapes keep a region. For
  // example, a 100 x 100 background under an opaque child at 20..60 keeps Box (0, 0, 100, 100) and
  // a region with a hole.
  if (sys::GetRgnBox(Region, &Box) == sys::SIMPLEREGION) {
    sys::DeleteObject(Region);
    Region = nullptr;
  }
  // Kinds with bit 1 or bit 8 take nothing away here. For a windowed child, building its own
  // subtree does that instead.
  if (!(Kind & 1) && !(Kind & 8)) {
    TRect Opaque;
    Control.GetRect_Opacity(Opaque);
    // The opaque area comes in the control's coordinates, so it is moved to the owner's and cut to
    // Rect; a control cannot cover more than it was allowed to show.
    Opaque = Cut(Moved(Opaque, X, Y), Rect);
    if (!sys::IsRectEmpty(&Opaque)) {
      const TRegion Cover(Opaque);
      sys::CombineRgn(Uncovered, Uncovered, Cover.H, sys::RGN_DIFF);
    }
  }
  *static_cast<TPaintRecord*>(List.Add()) = TPaintRecord{&Control, X, Y, Box, Region, Kind};
}

void ClearChildLists(TWinControl& Control) {
  for (int I = 0; I < Control.ControlCount(); ++I) {
    auto* Child = dynamic_cast<TWinControl*>(Control.Controls(I));
    if (!Child || !IsComposedChild(Child)) continue;
    TQuickPaintList& List = *QuickCanvasOf(Child)->PaintList();
    List.ClearList();
    // An empty list marked current means that nothing shows. Marked stale, it would ask for a
    // rebuild although the control above is hidden.
    List.State = 1;
    ClearChildLists(*Child);
  }
}

void BuildPaintList(TWinControl& Control, sys::HRGN BaseClip, sys::HRGN Uncovered, const TRect& Limit);

// A composed child window is listed, then lists its own subtree; one that is not composed hides what
// lies below it.
void AddWindowedChild(TQuickPaintList& List, TWinControl& Child, sys::HRGN BaseClip, sys::HRGN Uncovered,
                      const TRect& Area) {
  const int X = Child.Left(), Y = Child.Top();
  if (!IsComposedChild(&Child)) {
    if (!Child.Visible()) return;
    const TRegion Bounds(Child.BoundsRect());
    sys::CombineRgn(Uncovered, Uncovered, Bounds.H, sys::RGN_DIFF);
    // The window is taken out of the base clip too, so that the copy to the screen does not go
    // over a window that paints itself.
    if (BaseClip) sys::CombineRgn(BaseClip, BaseClip, Bounds.H, sys::RGN_DIFF);
    return;
  }
  const TRect R = Cut(Moved(OutsideOf(Child), X, Y), Area);
  // The child's record has to be added before its subtree is built: the subtree takes its opaque
  // parts out of the same region, and the record would lose those parts.
  if (Child.Visible() && Child.HandleAllocated()) AddEntry(List, Child, pkWindowed, R, X, Y, Uncovered);
  // A translucent child lets what lies below it show through: it covers a copy only.
  const bool Opaque = Child.PaintAlpha >= 256;
  const TRegion Copy(Opaque ? nullptr : sys::CreateRectRgn(0, 0, 0, 0));
  if (Copy.H) sys::CombineRgn(Copy.H, Uncovered, nullptr, sys::RGN_COPY);
  const sys::HRGN ChildUncovered = Opaque ? Uncovered : Copy.H;
  // The child's list is in the child's own coordinates. The regions are moved there and back
  // instead of being copied: with X = 10, an area at 10..50 becomes 0..40 and then returns to
  // 10..50.
  sys::OffsetRgn(ChildUncovered, -X, -Y);
  if (BaseClip) sys::OffsetRgn(BaseClip, -X, -Y);
  // This also runs for a hidden child, whose lists are emptied by the call.
  BuildPaintList(Child, BaseClip, ChildUncovered, Moved(R, -X, -Y));
  sys::OffsetRgn(ChildUncovered, X, Y);
  if (BaseClip) sys::OffsetRgn(BaseClip, X, Y);
}

void BuildPaintList(TWinControl& Control, sys::HRGN BaseClip, sys::HRGN Uncovered, const TRect& Limit) {
  // The list keeps its old state here, which is why ListUsable looks at State again after a
  // rebuild.
  if (Control.ComponentState().Contains(csDestroying)) return;
  TQuickControlCanvasEx& Canvas = *QuickCanvasOf(&Control);
  TQuickPaintList& List = *Canvas.PaintList();
  List.ClearList();
  List.State = 1;
  if (!Control.Visible()) return ClearChildLists(Control);
  const int32_t Flags = Canvas.QuickFlags;
  // The list owns this region, while the recursion only borrows it and cuts holes for windows that
  // are not composed. Controls further down get it passed in and make none of their own.
  if (!BaseClip && (Flags & qfPaintRoot)) BaseClip = List.BaseClip = Control.GetRgn_BaseClip();
  // Children are confined to the control's width and height; its own background and overlay may
  // reach out to its outside rectangle.
  const TRect Area = Cut(Rect(0, 0, Control.Width(), Control.Height()), Limit);
  const TRect Outside = Cut(OutsideOf(Control), Limit);
  if (Flags & qfOverlayPass) AddEntry(List, Control, pkOverlay, Outside, 0, 0, Uncovered);
  // The last child is the topmost one. Going from top to bottom lets each opaque control hide what
  // comes later, and windowed children go before windowless ones because they lie above them.
  for (int I = Control.ControlCount() - 1; I >= 0; --I) {
    if (auto* Child = dynamic_cast<TWinControl*>(Control.Controls(I)))
      AddWindowedChild(List, *Child, BaseClip, Uncovered, Area);
  }
  for (int I = Control.ControlCount() - 1; I >= 0; --I) {
    TControl& Child = *Control.Controls(I);
    if (dynamic_cast<TWinControl*>(&Child) || !Child.Visible() || (QuickFlagsOf(&Child) & qfNotComposed)) continue;
    AddEntry(List, Child, pkWindowless, Cut(Moved(OutsideOf(Child), Child.Left(), Child.Top()), Area), Child.Left(),
             Child.Top(), Uncovered);
  }
  // The background is added last, so it gets only what no opaque child has covered, and being last
  // it is painted first.
  if (!(Flags & qfNotComposed)) AddEntry(List, Control, pkBackground, Outside, 0, 0, Uncovered);
  if (List.BaseClip) {
    const TRegion Whole(Limit);
    // A base clip that equals the whole area cuts nothing, so it is dropped and painting can skip
    // the clipping step.
    if (sys::EqualRgn(List.BaseClip, Whole.H)) {
      sys::DeleteObject(List.BaseClip);
      List.BaseClip = nullptr;
    }
  }
}

}  // namespace

// --- 3 roots and lists ----------------------------------------------------------------------------------------

TControl* FindPaintRoot(TControl* Control, TPoint& Offset) {
  TPoint Passed = {0, 0};
  for (TControl* C = Control; C; C = C->Parent()) {
    const TQuickControlCanvasEx* Canvas = QuickCanvasOf(C);
    if (Canvas && (Canvas->QuickFlags & qfPaintRoot)) {
      // Offset is added to, not set, so callers start with zero. A control at (5, 5) in a panel at
      // (10, 20) on the root gives (15, 25); the root's own position is left out.
      Offset.x += Passed.x;
      Offset.y += Passed.y;
      return C;
    }
    Passed.x += C->Left();
    Passed.y += C->Top();
  }
  // Without a root the control itself is returned and Offset stays as it was.
  return Control;
}

bool IsComposedChild(const TControl* Control) {
  const TQuickControlCanvasEx* Canvas = QuickCanvasOf(Control);
  return Canvas && !(Canvas->QuickFlags & qfPaintRoot);
}

namespace {

// The root's list: made for a paint root, else only when the root has one already.
TQuickPaintList* RootList(TControl* Control, TWinControl** Root = nullptr) {
  if (!Control) return nullptr;
  TPoint Offset = {0, 0};
  TControl* Found = FindPaintRoot(Control, Offset);
  TQuickControlCanvasEx* Canvas = QuickCanvasOf(Found);
  // Root is filled in even when null is returned for want of a list, but not when Control is null.
  if (Root) *Root = dynamic_cast<TWinControl*>(Found);
  if (!Canvas || !(Canvas->HasPaintList() || (Canvas->QuickFlags & qfPaintRoot))) return nullptr;
  return Canvas->PaintList();
}

// Not locked, and rebuilt when stale.
bool ListUsable(TWinControl* Root) {
  const TQuickControlCanvasEx* Canvas = QuickCanvasOf(Root);
  if (!Canvas || !Canvas->HasPaintList()) return false;
  TQuickPaintList& List = *QuickCanvasOf(Root)->PaintList();
  // A locked list sends the callers to their plain way, which uses the whole rectangle and ignores
  // what covers it.
  if (List.LockCount > 0) return false;
  if (List.State != 1) RebuildPaintList(Root);
  return List.State == 1;
}

}  // namespace

void InvalidatePaintList(TControl* Control) {
  if (TQuickPaintList* List = RootList(Control)) List->State = 0;
}

void LockPaintList(TWinControl* Control) {
  // Locks are counted, so they may nest; each one needs its own unlock, which also balances the
  // alignment calls.
  if (TQuickPaintList* List = RootList(Control)) ++List->LockCount;
  Control->DisableAlign();
}

void UnlockPaintList(TWinControl* Control) {
  // Alignment comes back while the list still counts as locked, so invalidations caused by moving
  // children do not rebuild it halfway.
  Control->EnableAlign();
  if (TQuickPaintList* List = RootList(Control); List && List->LockCount > 0) --List->LockCount;
}

void RebuildPaintList(TWinControl* Root) {
  if (!QuickCanvasOf(Root)) return;
  const TRect Outside = OutsideOf(*Root);
  // At the start the root's whole outside rectangle is uncovered; building the list cuts it down
  // piece by piece.
  const TRegion Uncovered(Outside);
  BuildPaintList(*Root, nullptr, Uncovered.H, Outside);
}

// --- 4 invalidation ---------------------------------------------------------------------------------------------

// A windowless control without a root above it is redrawn on its parent's window.
void RedrawControl(TControl* Control) {
  TPoint Offset = {0, 0};
  auto* Root = dynamic_cast<TWinControl*>(FindPaintRoot(Control, Offset));
  if (!Root && Control->Parent()) {
    Root = Control->Parent();
    Offset = Point(Control->Left(), Control->Top());
  }
  if (!Showing(Root)) return;
  // No list is consulted here, so parts hidden under other controls are redrawn as well.
  const TRect R = Moved(OutsideOf(*Control), Offset.x, Offset.y);
  sys::RedrawWindow(Root->Handle(), &R, nullptr, RedrawFlags);
}

// Rect is in Parent's coordinates, like the boxes in Parent's list. Offset leads from there to the
// root's window and is added only after the cutting.
void InvalidateControlRect(TWinControl* Parent, TControl* Control, const TRect& Rect) {
  TPoint Offset = {0, 0};
  auto* Root = dynamic_cast<TWinControl*>(FindPaintRoot(Parent, Offset));
  if (!Showing(Root)) return;
  const sys::HWND Window = Root->Handle();
  const TQuickControlCanvasEx* Canvas = QuickCanvasOf(Parent);
  // ListUsable looks at the root's list and may rebuild it, which also refreshes the lists below
  // it. Only after that is Parent asked for a list of its own.
  if (!Root->ControlState.Contains(csPaintCopy) && Canvas && ListUsable(Root) && Canvas->HasPaintList()) {
    const TPaintRecord* Record = QuickCanvasOf(Parent)->PaintList()->Find(Control);
    TRect R;
    // No record, or no overlap with its box, means nothing of the rectangle shows and no redraw is
    // asked for.
    if (!Record || !sys::IntersectRect(&R, &Rect, &Record->Box)) return;
    if (!Record->Region) {
      R = Moved(R, Offset.x, Offset.y);
      sys::RedrawWindow(Window, &R, nullptr, RedrawFlags);
      return;
    }
    const TRegion Visible(R);
    if (sys::CombineRgn(Visible.H, Visible.H, Record->Region, sys::RGN_AND) == sys::NULLREGION) return;
    sys::OffsetRgn(Visible.H, Offset.x, Offset.y);
    sys::RedrawWindow(Window, nullptr, Visible.H, RedrawFlags);
    return;
  }
  const TRect R = Moved(Rect, Offset.x, Offset.y);
  sys::RedrawWindow(Window, &R, nullptr, RedrawFlags);
}

void SetPaintAlpha(TControl* Control, int32_t Alpha) {
  const int32_t Old = Control->PaintAlpha;
  if (Old == Alpha) return;
  // Only passing 256 or 0 changes what a control hides: 255 to 256 crosses, 100 to 200 does not.
  // Fades between the limits therefore keep the list.
  const bool Crossed = (Old >= 256) != (Alpha >= 256) || (Old > 0) != (Alpha > 0);
  Control->PaintAlpha = Alpha;
  const bool Covers = Control->ControlStyle.Contains(csOpaque) || Control->ControlStyle.Contains(csAcceptsControls);
  if (Crossed && Covers) InvalidatePaintList(Control->Parent());
  RedrawControl(Control);
}

// --- scrolling ---

void ScrollChildren(TWinControl* Control, int DX, int DY, sys::UINT Flags) {
  bool Moved = false;
  for (int I = 0; I < Control->ControlCount(); ++I) {
    TControl* Child = Control->Controls(I);
    // Aligned children are placed by Realign, so moving them here would be undone or would disturb
    // the layout.
    if ((QuickFlagsOf(Child) & qfNoScroll) || Child->Align() != alNone) continue;
    Moved = true;
    auto* Windowed = dynamic_cast<TWinControl*>(Child);
    if (!Windowed || !Windowed->HandleAllocated()) {
      Child->SetBounds(Child->Left() + DX, Child->Top() + DY, Child->Width(), Child->Height());
      continue;
    }
    // A composed child's pixels are drawn through its root, so its window moves without a redraw
    // of its own.
    const sys::UINT Quiet = IsComposedChild(Windowed) ? sys::SWP_NOREDRAW : 0;
    sys::SetWindowPos(Windowed->Handle(), nullptr, Child->Left() + DX, Child->Top() + DY, 0, 0,
                      Flags | Quiet | sys::SWP_NOSIZE | sys::SWP_NOZORDER | sys::SWP_NOACTIVATE);
  }
  if (!Moved) return;
  Control->Realign();
  InvalidatePaintList(Control);
}

namespace {

// Rect cut to what its parent's list shows of Control; empty when the control is not listed.
TRect VisiblePart(TWinControl& Control, const TRect& Rect) {
  TWinControl* Parent = Control.Parent();
  const TQuickControlCanvasEx* Canvas = QuickCanvasOf(Parent);
  TWinControl* Root = nullptr;
  RootList(Parent, &Root);
  if (!Canvas || !Canvas->HasPaintList() || !ListUsable(Root)) return Rect;
  const TPaintRecord* Record = QuickCanvasOf(Parent)->PaintList()->Find(&Control);
  // The record's box is in the parent's coordinates and is moved back into the control's before
  // the cut.
  return Record ? Cut(Rect, Moved(Record->Box, -Control.Left(), -Control.Top())) : TRect{};
}

// The pending update inside R moves with the pixels and is redrawn with what the scroll uncovers.
void ScrollCarryingUpdate(sys::HWND Window, const TRect& R, int DX, int DY) {
  const TRegion Pending(sys::CreateRectRgn(0, 0, 0, 0));
  const TRegion Whole(R);
  sys::GetUpdateRgn(Window, Pending.H, false);
  // When all of R is already waiting to be redrawn, moving its pixels gains nothing and the
  // pending update does the work.
  if (sys::CombineRgn(Pending.H, Pending.H, Whole.H, sys::RGN_AND) != sys::NULLREGION &&
      sys::EqualRgn(Pending.H, Whole.H))
    return;
  const TRegion Uncovered(sys::CreateRectRgn(0, 0, 0, 0));
  // The pending part goes out before the scroll and back where its pixels went: a scroll may count a
  // waiting update, moved or not, as uncovered.
  sys::RedrawWindow(Window, nullptr, Pending.H, sys::RDW_VALIDATE | sys::RDW_NOCHILDREN);
  sys::ScrollWindowEx(Window, DX, DY, &R, &R, Uncovered.H, nullptr, 0);
  // Example with R from 0 to 100 and DY = -10: a pending strip at 40..50 goes to 30..40, the
  // scroll uncovers 90..100, and both are invalidated together. The cut to R drops what moved out
  // of it.
  sys::OffsetRgn(Pending.H, DX, DY);
  sys::CombineRgn(Pending.H, Pending.H, Whole.H, sys::RGN_AND);
  sys::CombineRgn(Pending.H, Pending.H, Uncovered.H, sys::RGN_OR);
  sys::RedrawWindow(Window, nullptr, Pending.H, RedrawFlags);
}

}  // namespace

void ScrollControlRect(TWinControl* Control, TRect Rect, int DX, int DY, int Flags) {
  TPoint Offset = {0, 0};
  auto* Root = dynamic_cast<TWinControl*>(FindPaintRoot(Control, Offset));
  if (!Showing(Root)) return;
  // Cutting keeps the scroll from dragging along pixels of controls that lie over this one. A root
  // has no such record, and scWholeRect skips the step.
  if (!(Flags & scWholeRect) && Control->Parent() && Root != Control) Rect = VisiblePart(*Control, Rect);
  if (sys::IsRectEmpty(&Rect)) return;
  const TRect R = Moved(Rect, Offset.x, Offset.y);
  const sys::HWND Window = Root->Handle();
  // The low two bits are compared as one value, so the carrying mode is tested before the single
  // invalidate bit.
  if ((Flags & 3) == scCarryUpdate) ScrollCarryingUpdate(Window, R, DX, DY);
  else if (Flags & scInvalidate) sys::RedrawWindow(Window, &R, nullptr, RedrawFlags);
  else sys::ScrollWindowEx(Window, DX, DY, &R, &R, nullptr, nullptr, sys::SW_INVALIDATE);
}

// --- 5 painting one record ----------------------------------------------------------------------------------------

namespace {

void PaintAs(TControl& Control, int32_t Kind, TDIB& Bitmap) {
  if (Kind & 1) {
    // The bitmap travels in LParam, where PaintWindowed and PaintWindowless pick it up as their
    // target, so no new buffer is started for a nested control.
    Control.Perform(sys::WM_PAINT, reinterpret_cast<sys::WPARAM>(Bitmap.Handle()),
                    reinterpret_cast<sys::LPARAM>(&Bitmap));
    return;
  }
  TQuickControlCanvasEx* Canvas = QuickCanvasOf(&Control);
  const bool Overlay = (Kind & 4) && Canvas;
  if (Overlay) Canvas->OverlayMark |= 1;
  Control.Paint();
  if (Overlay) Canvas->OverlayMark &= ~1;
}

// A translucent control paints over a copy of what lies below it, which is then cross-faded back.
void PaintBlended(TControl& Control, int32_t Kind, TDIB& Bitmap) {
  const TRect Clip = Bitmap.GetClipRect();
  if (sys::IsRectEmpty(&Clip)) return;
  TDIB* Layer = TakeScratch(Moved(Clip, -Clip.left, -Clip.top));
  // After the three moves the layer takes the same coordinates as Bitmap, although it is only as
  // large as the clip. The control can then paint without knowing of the layer.
  Layer->MoveOrigin(-Clip.left, -Clip.top, 1);
  Layer->SetClipRect(Clip, 1);
  if (const sys::HDC DC = Layer->Handle()) sys::SetWindowOrgEx(DC, Clip.left, Clip.top, nullptr);
  Bitmap.DrawTo(Layer, Clip.left, Clip.top, Clip);
  {
    // The block ends the binding before the layer is blended and given back, so the canvas never
    // keeps pointing at a returned bitmap.
    const TCanvasBinding Binding(Control, Layer, Layer->Handle());
    PaintAs(Control, Kind, *Layer);
  }
  Layer->BlendTo(&Bitmap, Clip.left, Clip.top, Clip, -Control.PaintAlpha);
  GiveBack(Layer);
}

void PaintEntry(TControl& Control, int32_t Kind, TDIB& Bitmap) {
  // Kinds with bit 2 are painted without blending whatever the alpha. Otherwise an alpha of 0 or
  // less paints nothing.
  if (Control.PaintAlpha >= 256 || (Kind & 2)) return PaintAs(Control, Kind, Bitmap);
  if (Control.PaintAlpha > 0) PaintBlended(Control, Kind, Bitmap);
}

// Paints one record of a list whose owner's coordinates Bitmap and DC are in; Clip keeps the list's clip.
void PaintRecord(const TPaintRecord& Record, TDIB& Bitmap, sys::HDC DC, TListClip& Clip, const TRect& Area) {
  if (!Meets(Record.Box, Area)) return;
  const TSavedBitmapClip SavedClip(&Bitmap);
  TRect Box;
  if (!Clip.Enter(Record, Box)) return;
  TControl& Control = *Record.Control;
  // The order of these holders matters: Enter needs the owner's origin, so the shift comes after
  // it, and on leaving it is undone before the bitmap's clip is put back in the same coordinates.
  const TShift Shift(&Bitmap, DC, Record.OffsetX, Record.OffsetY);
  if (Bitmap.IntersectClip(Moved(Box, -Record.OffsetX, -Record.OffsetY), 1)) {
    const TCanvasBinding Binding(Control, &Bitmap, DC);
    const std::vector<TRect> Parts =
        (QuickFlagsOf(&Control) & qfClipRects) && !(Record.Kind & 1) ? ClipRectangles(DC) : std::vector<TRect>{};
    const TRect Whole = Bitmap.GetClipRect();
    for (const TRect& Part : Parts) {
      // Each part starts again from the whole clip, since IntersectClip only narrows and the parts
      // do not overlap.
      Bitmap.SetClipRect(Whole, 1);
      if (Bitmap.IntersectClip(Part, 1)) PaintEntry(Control, pkWindowless, Bitmap);
    }
    if (Parts.empty()) PaintEntry(Control, Record.Kind, Bitmap);
  }
}

}  // namespace

// --- 6 the paint handlers -----------------------------------------------------------------------------------------

namespace {

// Without a list: the background where no opaque windowless child lies, then the children bottom to top.
void PaintChildren(TWinControl& Control, TDIB* Bitmap, sys::HDC DC, const TRect& Area) {
  std::vector<TControl*> Children;
  for (int I = 0; I < Control.ControlCount(); ++I) {
    TControl* Child = Control.Controls(I);
    const TRect Bounds = Child->BoundsRect();
    if (!dynamic_cast<TWinControl*>(Child) && Child->Visible() && Meets(Bounds, Area)) Children.push_back(Child);
  }
  {
    const TSavedClip Saved(DC);
    for (TControl* Child : Children) {
      // A control that is transparent in quick painting counts as covering when there is no
      // bitmap, so the background is not painted under it there.
      const bool Covers = Child->ControlStyle.Contains(csOpaque) ||
                          (Child->ControlStyle.Contains(csQuickTransparent) && !Bitmap);
      const TRect B = Child->BoundsRect();
      if (Covers && DC) sys::ExcludeClipRect(DC, B.left, B.top, B.right, B.bottom);
    }
    TRect Box;
    // PaintWindow is skipped when covering children have left nothing of the clip.
    if (!DC || sys::GetClipBox(DC, &Box) != sys::NULLREGION) Control.PaintWindow(DC);
  }
  for (TControl* Child : Children) {
    const TSavedClip Saved(DC);
    const TSavedBitmapClip SavedClip(Bitmap);
    const TShift Shift(Bitmap, DC, Child->Left(), Child->Top());
    const TRect Own = Rect(0, 0, Child->Width(), Child->Height());
    if (DC) sys::IntersectClipRect(DC, Own.left, Own.top, Own.right, Own.bottom);
    TRect Box = Own;
    const bool Visible = DC ? sys::GetClipBox(DC, &Box) != sys::NULLREGION : true;
    // With a context and a bitmap both clips must leave something; with only one of them, that one
    // decides.
    if (Visible && (!Bitmap || Bitmap->IntersectClip(Own, 1)))
      Child->Perform(sys::WM_PAINT, reinterpret_cast<sys::WPARAM>(DC), reinterpret_cast<sys::LPARAM>(Bitmap));
  }
}

// Steps 5 and 6 of the windowed handler: the list from the last record to the first, or the children.
void Compose(TWinControl& Control, TDIB* Bitmap, sys::HDC DC, const TRect& Area) {
  TQuickControlCanvasEx& Canvas = *QuickCanvasOf(&Control);
  if (Canvas.HasPaintList() && Bitmap && !Control.ControlState.Contains(csPaintCopy)) {
    const TQuickPaintList& List = *Canvas.PaintList();
    TListClip Clip(DC);
    // The list holds the topmost control first, so it is walked from the end to paint bottom to
    // top.
    for (int32_t I = List.Count - 1; I >= 0; --I) PaintRecord(List.Record(I), *Bitmap, DC, Clip, Area);
    return;
  }
  const TCanvasBinding Binding(Control, Bitmap, DC);
  PaintChildren(Control, Bitmap, DC, Area);
}

// Composes Control into a scratch bitmap of Area, clipped to Update (client coordinates), and copies it to DC.
void ComposeBuffered(TWinControl& Control, sys::HDC DC, const TRect& Area, sys::HRGN Update) {
  TQuickControlCanvasEx& Canvas = *QuickCanvasOf(&Control);
  if (Canvas.HasPaintList()) {
    // Here, and not in Compose, a stale list is renewed, since Compose paints from whatever the
    // list holds.
    if (Canvas.PaintList()->State != 1) RebuildPaintList(&Control);
    if (const sys::HRGN BaseClip = Canvas.PaintList()->BaseClip) {
      // The temporary region lives until the end of this statement, which is long enough because
      // the context keeps its own copy of the clip.
      ClipTo(DC, BaseClip, TRegion(sys::CreateRectRgn(0, 0, 0, 0)).H);
      if (Update) sys::CombineRgn(Update, Update, BaseClip, sys::RGN_AND);
    }
  }
  TDIB* Bitmap = TakeScratch(Area);
  const sys::HDC BitmapDC = Bitmap->Handle();
  if (Update && BitmapDC) {
    // Update is changed in place, so the caller has to pass a region it no longer needs. The move
    // turns client coordinates into the bitmap's: with Area.left = 30, client 30 becomes 0.
    sys::OffsetRgn(Update, -Area.left, -Area.top);
    sys::SelectClipRgn(BitmapDC, Update);
  }
  // The origin is set after the clip region, which is in device coordinates and is not affected by
  // it.
  if (BitmapDC) sys::SetWindowOrgEx(BitmapDC, Area.left, Area.top, nullptr);
  Bitmap->MoveOrigin(-Area.left, -Area.top, 1);
  Compose(Control, Bitmap, BitmapDC, Area);
  Present(*Bitmap, DC, Area);
}

sys::HRGN UpdateRegionCopy(sys::HWND Window) {
  const sys::HRGN Update = sys::CreateRectRgn(0, 0, 0, 0);
  sys::GetUpdateRgn(Window, Update, false);
  return Update;
}

}  // namespace

void PaintWindowed(TWinControl* Control, TMessage& Message) {
  Message.Result = 0;
  const TQuickControlCanvasEx& Canvas = *QuickCanvasOf(Control);
  const bool Buffered = (Canvas.QuickFlags & qfNoFlicker) || Canvas.HasPaintList();
  auto DC = reinterpret_cast<sys::HDC>(Message.WParam);
  auto* Target = reinterpret_cast<TDIB*>(Message.LParam);
  const sys::HWND Window = Control->HandleAllocated() ? Control->Handle() : nullptr;
  TPoint Offset = {0, 0};
  // A window below a root is drawn by that root. Its own paint message is only validated, since
  // Windows would otherwise keep sending it.
  if (!DC && !Target && FindPaintRoot(Control, Offset) != Control) {
    if (Window) sys::ValidateRgn(Window, nullptr);
    return;
  }
  // The copy has to be taken before BeginPaint, which validates the window and leaves its update
  // region empty.
  const TRegion Update(Buffered && !Target && Window ? UpdateRegionCopy(Window) : nullptr);
  sys::PAINTSTRUCT Paint = {};
  const bool Began = !DC && !Target && Window;
  if (Began) DC = sys::BeginPaint(Window, &Paint);
  TRect Area = {};
  // A given bitmap decides the area by its clip; otherwise the context's clip box does, and an
  // empty one means there is nothing to paint.
  if (Target) Area = Target->GetClipRect();
  else if (DC) sys::GetClipBox(DC, &Area);
  if (!sys::IsRectEmpty(&Area) && !Control->ComponentState().Contains(csDestroying)) {
    if (Target) Compose(*Control, Target, DC, Area);
    else if (Buffered) ComposeBuffered(*Control, DC, Area, Update.H);
    else Compose(*Control, nullptr, DC, Area);
  }
  // EndPaint must follow each BeginPaint, so it stands outside the test for an empty area.
  if (Began) sys::EndPaint(Window, &Paint);
}

namespace {

// Paint once, or once per rectangle of the context's clip region that meets the bitmap's clip.
void PaintClipped(TControl& Control, TDIB& Bitmap, sys::HDC DC) {
  const std::vector<TRect> Parts = (QuickFlagsOf(&Control) & qfClipRects) ? ClipRectangles(DC) : std::vector<TRect>{};
  const TRect Whole = Bitmap.GetClipRect();
  for (const TRect& Part : Parts) {
    Bitmap.SetClipRect(Whole, 1);
    if (Bitmap.IntersectClip(Part, 1)) Control.Paint();
  }
  if (Parts.empty()) Control.Paint();
  Bitmap.SetClipRect(Whole, 1);
}

// The parent's background under a transparent control, into a bitmap in the control's coordinates.
void PaintParentBackground(TControl& Control, TDIB& Bitmap) {
  TWinControl* Parent = Control.Parent();
  if (!Parent) return;
  // The shift is negative, so that the parent's point under the control's corner falls on (0, 0):
  // for a control at (40, 10), the parent's (40, 10) goes there.
  const TShift Shift(&Bitmap, Bitmap.Handle(), -Control.Left(), -Control.Top());
  const TCanvasBinding Binding(*Parent, &Bitmap, Bitmap.Handle());
  Parent->PaintWindow(Bitmap.Handle());
}

}  // namespace

namespace {

// Runs Paint with Bitmap (and its context) moved to (X, Y) and clipped to the control's bounds.
template <typename F>
void PaintAt(TControl& Control, TDIB& Bitmap, int X, int Y, F Paint) {
  const sys::HDC DC = Bitmap.Handle();
  const TSavedClip SavedDC(DC);
  const TSavedBitmapClip SavedClip(&Bitmap);
  const TShift Shift(&Bitmap, DC, X, Y);
  const TRect Own = Rect(0, 0, Control.Width(), Control.Height());
  if (DC) sys::IntersectClipRect(DC, Own.left, Own.top, Own.right, Own.bottom);
  // Paint is skipped when the control's bounds miss the bitmap's clip. The holders above undo the
  // shift first and the clips after it.
  if (Bitmap.IntersectClip(Own, 1)) Paint(DC);
}

}  // namespace

void PaintControlToDIB(TControl* Control, TDIB* Bitmap, int X, int Y) {
  PaintAt(*Control, *Bitmap, X, Y, [Control, Bitmap](sys::HDC DC) {
    const TCanvasBinding Binding(*Control, Bitmap, DC);
    // While this state is set, Compose leaves the paint list aside and InvalidateControlRect uses
    // plain rectangles.
    Control->ControlState.Include(csPaintCopy);
    Control->Paint();
    Control->ControlState.Exclude(csPaintCopy);
  });
}

void PaintWindowToDIB(TWinControl* Control, TDIB* Bitmap, int X, int Y) {
  TWinControl* Root = nullptr;
  // A message that carries a bitmap goes straight to Compose, which does not renew a stale list,
  // so that is done here for the whole root.
  if (const TQuickPaintList* List = RootList(Control, &Root); List && List->State != 1) RebuildPaintList(Root);
  PaintAt(*Control, *Bitmap, X, Y, [Control, Bitmap](sys::HDC DC) {
    Control->Perform(sys::WM_PAINT, reinterpret_cast<sys::WPARAM>(DC), reinterpret_cast<sys::LPARAM>(Bitmap));
  });
}

void PaintWindowless(TControl* Control, TMessage& Message) {
  auto DC = reinterpret_cast<sys::HDC>(Message.WParam);
  auto* Target = reinterpret_cast<TDIB*>(Message.LParam);
  Message.Result = 0;
  if ((!DC && !Target) || Control->ComponentState().Contains(csDestroying)) return;
  const int32_t Flags = QuickFlagsOf(Control);
  if (!(Flags & qfNoFlicker)) {
    const TCanvasBinding Binding(*Control, Target, DC);
    Control->Paint();
    return;
  }
  TRect Area = Rect(0, 0, Control->Width(), Control->Height());
  if (!Target) {
    TRect Box;
    sys::GetClipBox(DC, &Box);
    // The buffer covers only the part of the control that the context can show; an empty part ends
    // the call before a scratch bitmap is taken.
    Area = Cut(Box, Area);
    if (sys::IsRectEmpty(&Area)) return;
  }
  TDIB& Bitmap = Target ? *Target : *TakeScratch(Area);
  const sys::HDC BitmapDC = Bitmap.Handle();
  if (!Target) {
    if (BitmapDC) sys::SetWindowOrgEx(BitmapDC, Area.left, Area.top, nullptr);
    Bitmap.MoveOrigin(-Area.left, -Area.top, 1);
    // The scratch bitmap does not hold what lies below the control, so a transparent one first
    // gets its parent's background. A given target is expected to have it already.
    if (Flags & qfTransparent) PaintParentBackground(*Control, Bitmap);
  }
  const TRect Saved = Bitmap.GetClipRect();
  if (Bitmap.IntersectClip(Area, 1)) {
    const TCanvasBinding Binding(*Control, &Bitmap, BitmapDC);
    PaintClipped(*Control, Bitmap, DC);
  }
  Bitmap.SetClipRect(Saved, 1);
  // Only a scratch bitmap is copied out and given back; a given target stays with its caller.
  if (!Target) Present(Bitmap, DC, Area);
}
