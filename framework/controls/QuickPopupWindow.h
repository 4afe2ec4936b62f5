#pragma once
// One level of an open quick popup menu: a borderless, topmost, non-activating top-level window that lays
// out the children of one menu item in columns and paints them in the menu look.
//
// Sections: the per-item and per-column layout records; the window; its placing, hit testing and hot item;
// painting; animation.
//
// The menu (QuickPopup) makes a window in these steps:
//   1. the constructor copies the look (the global one for level 0, else the parent window's);
//   2. the menu's OnOpenWindow may change that copy;
//   3. Open lays the items out, places the window on the screen and shows it without activating it.
// Items are addressed by their index among the shown item's children. [ui-thread] throughout.
#include <cstdint>
#include <memory>
#include <vector>

#include "NumBar.h"
#include "QuickMenuLook.h"
#include "WPControl.h"

class TMenuItem;
class TQuickPopupMenu;

// A plain separator, a separator showing the text after its dash, or none.
constexpr uint8_t skNone = 0, skPlain = 1, skTitled = 2;

struct TColumnInfo {
  int32_t FirstItem;
  int32_t Width;
  int32_t Gap;  // after the column
};

struct TMenuInfo {
  TRect Rect;  // window coordinates before scrolling; empty for a hidden item
  int32_t Column;
  float FlashValue, HoverValue;
  uint16_t Flags;
  bool Selectable;
  uint8_t SeparatorKind;
};

class TQuickPopupMenuWindow : public TCustomWPForm {
 public:
  TQuickPopupMenuWindow(TQuickPopupMenu* AMenu, TMenuItem* AItem, int32_t ALevel,
                        const TQuickMenuProp& Look);
  ~TQuickPopupMenuWindow() override;
  const char16_t* ClassName() const override { return u"TQuickPopupMenuWindow"; }

  // Lays out and places the window at the screen point At (a submenu beside ParentItem, screen coordinates)
  // and shows it without activating it.
  void Open(TPoint At, const TRect* ParentItem);

  // --- hit testing and navigation ---
  // The item under a point of the window, or -1.
  int32_t ItemAt(TPoint Client) const;
  // The item's rectangle on the screen, scrolling applied.
  TRect ItemScreenRect(int32_t Index) const;
  // Makes Index (or -1) the hot item; Scroll brings its column into view, Activate makes this window the
  // menu's active one.
  void SelectItem(int32_t Index, bool Scroll, bool Activate);
  // The next selectable item after From in Step's direction, wrapping; -1 when there is none.
  int32_t NextSelectable(int32_t From, int32_t Step) const;
  int32_t FirstSelectable() const { return NextSelectable(-1, 1); }
  int32_t LastSelectable() const { return NextSelectable(static_cast<int32_t>(Infos.size()), -1); }
  // The selectable item nearest to the height of From in the previous (-1) or next (+1) column, wrapping;
  // -1 when the window has one column.
  int32_t ColumnStep(int32_t From, int32_t Direction) const;
  // Moves the content by DX pixels within the scrollable range, at once.
  void ScrollBy(int32_t DX);
  bool Scrolls() const { return ScrollBarHeight > 0; }
  // The scroll bar's knob for a track of Length pixels.
  static int32_t KnobWidthFor(int32_t Length) { return Length < 504 ? Length / 4 + 2 : 128; }
  TMenuItem* ChildAt(int32_t Index) const;
  int32_t ItemCount() const { return static_cast<int32_t>(Infos.size()); }

  // --- animation and translucency ---
  void SetTargetAlpha(int32_t Alpha);
  // Turns the window into the fading copy of the chosen item Index: cut to that item, click-through and
  // no longer the menu's; it fades out on the shared animation timer and then releases itself. False
  // when no copy is made (no animation, no desktop composition, no timer, or
  // qmfNoAnim): the menu then closes the window as usual.
  bool StartFadeOut(int32_t Index);
  bool Fading() const { return FadeBitmap != nullptr; }
  // The item as it is drawn now, in a bitmap of its own.
  std::unique_ptr<TDIB> RenderItem(int32_t Index);
  // Restarts the item's hover fade and, with Flash, the bounce of its arrow.
  void Animate(int32_t Index, bool Flash);
  void StepAnimation();

  void Paint() override;

  TQuickPopupMenu* Menu;
  TMenuItem* Item;
  int32_t Level;
  int32_t HotItem = -1;
  TMenuItem* OpenItem = nullptr;  // the item whose submenu is open
  bool ShowGutter = true, ShowArrows = true;
  std::vector<TColumnInfo> Columns;
  std::vector<TMenuInfo> Infos;
  int32_t ScrollOffset = 0;
  TQuickMenuProp Prop;
  std::vector<int32_t> Animated;
  float OpenFade = 0;
  float CurrentAlpha = 255, TargetAlpha = 255;
  double Decay750 = 0, Decay300 = 0, Decay200 = 0;
  int32_t TotalWidth = 0, ScrollBarHeight = 0;
  TNumBar ScrollBar{this};  // shown along the bottom while the columns are wider than the window
  int32_t PanStart = 0;     // the scroll position plus the pointer's x where a pan began
  bool AnimRegistered = false;  // the shared animation timer has the window's step
  // The fading copy of a chosen item: its picture, where it lies in the window, and the ticks it has run.
  std::unique_ptr<TDIB> FadeBitmap;
  TRect FadeRect = {};
  int32_t FadeTicks = 0;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void WndProc(TMessage& Message) override;

 private:
  void LayOut(const TRect& WorkArea);
  void MeasureItem(int32_t Index, int32_t& Width, int32_t& Height);
  void Place(TPoint At, const TRect* ParentItem, const TRect& WorkArea);
  TRect ContentRect(int32_t Index) const;
  void InvalidateItem(int32_t Index);
  void PaintItem(TDIB& Bitmap, int32_t Index);
  void PaintCaption(TDIB& Bitmap, int32_t Index, const TRect& R, uint32_t Color, int Opacity);
  void PaintGutter(TDIB& Bitmap, int32_t Index, const TRect& R, uint32_t Color);
  void PaintGlyph(TDIB& Bitmap, int Font, char16_t Glyph, const TRect& Box, uint32_t Color, int Opacity);
  void SetUpScrollBar(int32_t BarHeight);
  void ScrollBarChange(TObject* Sender);
  void ScrollBarSetKnobWidth(TObject* Sender, int32_t Length, int32_t& Width);
  void FormGesture(TObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled);
  bool StepItem(int32_t Index);
  void StepFade();
};

// Frees the fading copies of chosen items that still fade, as the library ends.
void EndChosenItemFades();

// What a caption shows: its kind and its text with the accelerator taken out ("&&" stays one "&").
struct TCaptionParts {
  uint8_t SeparatorKind = skNone;
  std::u16string Text;
  int32_t Accelerator = -1;  // index into Text of the underlined character
};
TCaptionParts SplitCaption(const std::u16string& Caption, bool NormalCaption);
// The same for any caption, a leading dash included: the accelerator marks taken out.
TCaptionParts SplitAccelerator(const std::u16string& Caption);
// The text of a shortcut ("Ctrl+Shift+S"); empty for keys without a name.
std::u16string ShortCutText(uint16_t ShortCut);
