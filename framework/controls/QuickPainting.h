#pragma once
// Composed painting: one windowed control per window tree, the paint root (qfPaintRoot), paints itself and
// every quick descendant, windowless or windowed, back to front into one scratch bitmap and copies it to
// its window once. Composed child windows never paint themselves.
//
// Sections: the paint list; roots and lists; invalidation; painting.
//
// The paint list of a windowed control records, from the top of the z-order down, every control to be
// painted with the part of it that is still visible: an opaque control cuts what it covers out of the
// region that the controls below it may still be seen in. Painting walks the list from the last record to
// the first, so it runs back to front; invalidation looks a control up in its parent's list and redraws
// only its visible part. [ui-thread] throughout.
#include <cstdint>

#include "QuickLists.h"
#include "WinControls.h"

class TDIB;

// Record kinds: 0 windowless child, 1 windowed child (painted by recursion), 2 the owner's own background
// pass, 14 the owner's overlay pass.
constexpr int32_t pkWindowless = 0, pkWindowed = 1, pkBackground = 2, pkOverlay = 14;

struct TPaintRecord {
  TControl* Control;
  int32_t OffsetX, OffsetY;  // the control's position relative to the list's owner
  TRect Box;                 // bounding box of the visible part, owner coordinates
  sys::HRGN Region;          // the visible part, or null when Box says it all; owned
  int32_t Kind;
};

class TQuickPaintList : public TBufList {
 public:
  TQuickPaintList() : TBufList(sizeof(TPaintRecord), true) {}
  ~TQuickPaintList() override { ClearList(); }
  TPaintRecord& Record(int32_t Index) const { return *static_cast<TPaintRecord*>(Get(Index)); }
  // Deletes every record's region, empties the list and deletes BaseClip.
  void ClearList();
  // The record of Control, or null.
  const TPaintRecord* Find(const TControl* Control) const;

  int16_t State = 0;  // 0 must be rebuilt, 1 built
  int16_t LockCount = 0;
  sys::HRGN BaseClip = nullptr;  // the root's clip outline, or none; owned
};

// --- roots and lists ---

// The nearest of Control and its parents whose canvas is quick with qfPaintRoot, adding the Left/Top of
// each control passed to Offset; Control itself (Offset unchanged) when there is none.
TControl* FindPaintRoot(TControl* Control, TPoint& Offset);
// Its canvas is quick and lacks qfPaintRoot.
bool IsComposedChild(const TControl* Control);
// Marks the paint list of Control's root stale (the root's list is made when the root is a paint root).
void InvalidatePaintList(TControl* Control);
// While locked, invalidation bypasses the list and redraws whole rectangles; Control's aligning is off.
void LockPaintList(TWinControl* Control);
void UnlockPaintList(TWinControl* Control);
// Rebuilds the list of Root and of every composed window below it.
void RebuildPaintList(TWinControl* Root);

// --- invalidation ---

// Redraws the outside rectangle of Control on its root's window (no list involved).
void RedrawControl(TControl* Control);
// Redraws the part of Rect (Parent's coordinates) in which Control is still visible on the root's window.
void InvalidateControlRect(TWinControl* Parent, TControl* Control, const TRect& Rect);
// Stores Alpha; crossing 256 or 0 changes what the control covers, so the parent's list goes stale.
void SetPaintAlpha(TControl* Control, int32_t Alpha);

// --- scrolling ---

// Moves every child that is neither qfNoScroll nor aligned by (DX, DY); the windows of composed children
// move without redrawing (Flags are added to their window-position flags). Realigns when anything moved.
void ScrollChildren(TWinControl* Control, int DX, int DY, sys::UINT Flags);
// Scroll flags: carry the pending update along (1 in bits 0..1), invalidate instead of scrolling (bit 1),
// keep the rectangle whole instead of cutting it to what is visible of the control (bit 2).
constexpr int scCarryUpdate = 1, scInvalidate = 2, scWholeRect = 4;
// Scrolls the pixels of Rect (Control's coordinates) by (DX, DY) within the root's window.
void ScrollControlRect(TWinControl* Control, TRect Rect, int DX, int DY, int Flags);

// --- painting ---

// Paints one windowless control into Bitmap at (X, Y), with csPaintCopy in its ControlState meanwhile.
void PaintControlToDIB(TControl* Control, TDIB* Bitmap, int X, int Y);
// Paints a windowed quick control and everything composed into it into Bitmap at (X, Y).
void PaintWindowToDIB(TWinControl* Control, TDIB* Bitmap, int X, int Y);
// The paint message of a windowless quick control: WParam the context, LParam an optional target TDIB.
void PaintWindowless(TControl* Control, TMessage& Message);
// The paint message of a windowed quick control, composing its paint list when it has one.
void PaintWindowed(TWinControl* Control, TMessage& Message);
