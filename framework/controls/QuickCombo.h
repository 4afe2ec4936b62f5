#pragma once
// TQuickCombo, the framework's drop-down selector: a button whose caption shows the selected entry of a
// string list and whose left press opens the list as a quick popup menu below (or above) it.
//
// Sections: entry flags and events; TQuickCombo; registration.
//
// Lines of Items that start with "-" are separators (titled when longer): the menu shows them, but they
// are never entries. Value counts entries only, 0-based, and stays within 0..EntryCount - 1 (0 when the
// list has none; the caption is then empty). The wheel and the extra mouse buttons step through the
// entries, wrapping; Alt+click with a default, or a middle click, resets. [ui-thread] throughout.
#include <cstdint>
#include <string>
#include <vector>

#include "MyTransBtn.h"
#include "StringLists.h"

// --- entry flags and events -------------------------------------------------------------------------------

enum TCIFlag : uint8_t { CIDisabled, CIHidden, CIBreak, CIChecked, CICheckable };
using TCIFlags = TFlagSet<TCIFlag>;

using TOnVectorDigiGetText = TEvent<void(TObject* Sender, int32_t ThisValue, std::u16string& ThisText)>;
using TOnGetItemFlags = TEvent<void(TObject* Sender, int32_t ItemIndex, TCIFlags& Flags)>;

// --- TQuickCombo ------------------------------------------------------------------------------------------

class TQuickCombo : public TCustomQuickBtn {
 public:
  // Options gain tbShowPressed, tbOnOver, tbBorder and tbDownArrow; Options2 empty; Style FS_Glass.
  explicit TQuickCombo(TComponent* AOwner);
  // Takes its items out of the shared list menu when they are its own.
  ~TQuickCombo() override;
  const char16_t* ClassName() const override { return u"TQuickCombo"; }

  // Every change of Items runs ItemsChanged: the arrow shows from two lines on, Max becomes
  // EntryCount - 1 and the caption follows.
  TStringList* Items() { return &FItems; }
  void SetItems(const TStrings* Value) { FItems.Assign(Value); }
  // Line i is the menu hint of entry i.
  TStringList* Hints() { return &FHints; }
  void SetHints(const TStrings* Value) { FHints.Assign(Value); }

  // --- entry arithmetic over Items ---
  static bool IsSeparator(const std::u16string& Line) { return !Line.empty() && Line[0] == u'-'; }
  int32_t EntryCount() const;
  // The line of entry V (the last entry beyond them; 0 when there is none).
  int32_t LineOfEntry(int32_t V) const;
  // The entry a line is, counting the entries before it.
  int32_t EntryOfLine(int32_t Line) const;

  // Clamps V to the entries; unless tbNoText the caption becomes the entry's text with "&" doubled (empty
  // without entries), which OnGetText may rewrite; with Notify a new value fires OnChange.
  void ChangeValue(int32_t V, bool Notify) override;
  // One entry up (turned away from the user) or down in the (sorted) list, wrapping; then the press flash.
  // While any window holds the mouse the turn does nothing.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // PopupAlign becomes Popup_Normal, so the right button shows PopupMenu the platform's way; with OnGetText
  // the caption is made again.
  void Loaded() override;

  // The menu every combo fills when it opens; made on first use, it lives until the program ends.
  static TQuickPopupMenu* ListMenu();

  TOnVectorDigiGetText OnGetText;
  TOnGetItemFlags OnGetItemFlags;
  TOnOpenWindow OnOpenWindow;

 protected:
  // Left: opens the list (two lines at least); X1 / X2: the next / previous entry; middle or Alt with a
  // default: reset; the others: the button's handling.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // The press belongs to the list menu: no release handling and no OnMouseUp.
  void MouseUp(TMouseButton, TShiftState, int, int) override {}

 private:
  void ItemsChanged(TObject* Sender);
  void RebuildSortMap();
  int32_t SortedPosition(int32_t Entry) const;
  int32_t EntryAtPosition(int32_t Position) const;
  void OpenList();
  void SetUpItem(TQuickMenuItem* Item, int Index);
  void ItemClick(TObject* Sender);
  void Reset();

  TStringList FItems, FHints;
  std::vector<int32_t> FSortMap;  // sorted position -> entry; empty unless tbSorted
};

// --- registration -----------------------------------------------------------------------------------------

// Registers TQuickCombo with its published properties and stream defaults (the buttons first); again does
// nothing.
void RegisterQuickComboClass();
