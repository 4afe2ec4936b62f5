/*
 * Drops a list of text lines from a button and keeps the chosen entry as the button's value and
 * caption. Separators are lines but not entries, so line numbers and values are converted both
 * ways, and a sort map adds the order shown with tbSorted. A change of the items rebuilds the map
 * and the range before ChangeValue clamps the value and makes the caption; the extra mouse
 * buttons, the wheel and clicks in the list go through ChangeValue too. The combos share one list
 * menu, refilled at each opening, and ListOwner remembers whose items it holds.
 */
#include "QuickCombo.h"

#include <algorithm>
#include <memory>

#include "Input.h"
#include "TypeInfo.h"

// Sections: 1 entries; 2 the value and the caption; 3 the pointer and the list; 4 registration.

namespace {

TQuickPopupMenu* TheListMenu = nullptr;  // while it exists

struct TListMenuDeleter {
  void operator()(TQuickPopupMenu* Menu) const {
    // Cleared before the delete, so that a combo destroyed later does not touch the freed menu.
    TheListMenu = nullptr;
    delete Menu;
  }
};

TQuickPopupMenu* MakeListMenu() {
  TheListMenu = new TQuickPopupMenu(nullptr);
  TheListMenu->AutoHotkeys = maAutomatic;
  TheListMenu->AutoLineReduction = maAutomatic;
  TheListMenu->Options.Include(poHideGutter);
  TheListMenu->Options.Include(poHideSubArrows);
  return TheListMenu;
}
const TQuickCombo* ListOwner = nullptr;  // the combo whose items the list menu holds

// A single ampersand in a caption marks an accelerator, so "R&D" is stored as "R&&D" to be shown
// as "R&D".
std::u16string DoubledAmpersands(const std::u16string& Text) {
  std::u16string Out;
  for (char16_t C : Text) {
    if (C == u'&') Out += u'&';
    Out += C;
  }
  return Out;
}

}  // namespace

TQuickCombo::TQuickCombo(TComponent* AOwner) : TCustomQuickBtn(AOwner) {
  TTransBtnOptions O = Options();
  for (TTransBtnOption Added : {tbShowPressed, tbOnOver, tbBorder, tbDownArrow}) O.Include(Added);
  SetOptions(O);
  SetOptions2({});
  SetStyle(FS_Glass);
  FItems.OnChange = TNotifyEvent::Bind<&TQuickCombo::ItemsChanged>(this);
  // Run by hand once to bring the empty list into step: it takes tbDownArrow off again and sets
  // Max to -1.
  ItemsChanged(&FItems);
}

TQuickCombo::~TQuickCombo() {
  FItems.OnChange = {};
  // The menu's items carry click handlers bound to the combo that filled it last, so that combo
  // clears them from the closed menu as it goes.
  if (ListOwner != this) return;
  ListOwner = nullptr;
  if (TheListMenu && !TheListMenu->IsOpen()) TheListMenu->Items()->Clear();
}

// --- 1 entries ---------------------------------------------------------------------------------------------

int32_t TQuickCombo::EntryCount() const {
  int32_t Count = 0;
  for (int I = 0; I < FItems.Count(); ++I) Count += !IsSeparator(FItems.Get(I));
  return Count;
}

int32_t TQuickCombo::LineOfEntry(int32_t V) const {
  int32_t Entry = -1, Last = 0;
  for (int I = 0; I < FItems.Count(); ++I) {
    if (IsSeparator(FItems.Get(I))) continue;
    Last = I;
    if (++Entry == V) return I;
  }
  return Last;
}

int32_t TQuickCombo::EntryOfLine(int32_t Line) const {
  int32_t Separators = 0;
  for (int I = 0; I <= std::min(Line, FItems.Count() - 1); ++I) Separators += IsSeparator(FItems.Get(I));
  return Line - Separators;
}

// The map goes from list position to entry: C, A, B gives 1, 2, 0. It stays empty when unsorted,
// which the lookups below read as "position equals entry". The stable sort keeps equal texts in
// item order.
void TQuickCombo::RebuildSortMap() {
  FSortMap.clear();
  if (!Options2().Contains(tbSorted)) return;
  for (int32_t E = 0; E < EntryCount(); ++E) FSortMap.push_back(E);
  std::stable_sort(FSortMap.begin(), FSortMap.end(), [this](int32_t A, int32_t B) {
    return FItems.Get(LineOfEntry(A)) < FItems.Get(LineOfEntry(B));
  });
}

int32_t TQuickCombo::SortedPosition(int32_t Entry) const {
  const auto Found = std::find(FSortMap.begin(), FSortMap.end(), Entry);
  return Found == FSortMap.end() ? Entry : static_cast<int32_t>(Found - FSortMap.begin());
}

int32_t TQuickCombo::EntryAtPosition(int32_t Position) const {
  if (FSortMap.empty()) return Position;
  return FSortMap[static_cast<size_t>(std::clamp(Position, 0, static_cast<int32_t>(FSortMap.size()) - 1))];
}

void TQuickCombo::ItemsChanged(TObject*) {
  TTransBtnOptions O = Options();
  if (FItems.Count() >= 2) O.Include(tbDownArrow);
  else O.Exclude(tbDownArrow);
  SetOptions(O);
  RebuildSortMap();
  // The new range must be in place before ChangeValue, which clamps to it.
  SetMax(EntryCount() - 1);
  const std::u16string Before = Caption();
  ChangeValue(Value(), false);
  if (Caption() == Before) Invalidate();
}

// --- 2 the value and the caption ----------------------------------------------------------------------------

void TQuickCombo::ChangeValue(int32_t V, bool Notify) {
  // Max can fall below Min when there are no entries. This order then yields Min, whereas
  // std::clamp requires ordered bounds.
  const int32_t Clamped = std::max(std::min(V, Max()), Min());
  if (!Options().Contains(tbNoText)) {
    std::u16string Text = EntryCount() > 0 ? DoubledAmpersands(FItems.Get(LineOfEntry(Clamped))) : u"";
    // The handler may replace the text after the ampersands are doubled, so marks in its own text
    // work as accelerators. The caption is set before the base call, so it already fits the value
    // when the click is notified.
    if (OnGetText) OnGetText(this, Clamped, Text);
    SetCaption(Text);
  }
  TCustomSelector::ChangeValue(Clamped, Notify);
}

void TQuickCombo::Loaded() {
  TCustomQuickBtn::Loaded();
  SetPopupAlign(Popup_Normal);
  if (OnGetText) ChangeValue(Value(), false);  // the handler came after Value: the caption is made again
}

// --- 3 the pointer and the list -----------------------------------------------------------------------------

void TQuickCombo::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && RejectTouchMouse(this, Shift)) {
    ControlState.Exclude(csClicked);
    return;
  }
  const bool Extra = Button == mbX1 || Button == mbX2;
  const bool Resets = Button == mbMiddle || (Shift.Contains(ssAlt) && HasDefault());
  // Other presses, such as the right button's, keep the button's own handling. The combo's presses
  // go straight to the selector below and skip it.
  if (Button != mbLeft && !Extra && !Resets) return TCustomQuickBtn::MouseDown(Button, Shift, X, Y);
  TCustomSelector::MouseDown(Button, Shift, X, Y);
  if (const int32_t Count = EntryCount(); Extra && Count > 0) {
    // Adding Count keeps the remainder from going negative: with 3 entries, stepping back from 0
    // gives (0 + 3 - 1) % 3 = 2. The step follows item order, not the sorted order.
    ChangeValue((Value() + Count + (Button == mbX1 ? 1 : -1)) % Count, true);
  } else if (Resets) {
    Reset();
  } else if (Button == mbLeft && FItems.Count() >= 2) {
    OpenList();
  }
}

// The reset ends the press at once: the capture goes and the arrow flashes.
void TQuickCombo::Reset() {
  ResetToDefault();
  ControlState.Exclude(csClicked);
  SetMouseCapture(false);
  StartPressFlash();
}

bool TQuickCombo::DoMouseWheel(TShiftState, int WheelDelta, TPoint) {
  if (sys::GetCapture()) return true;
  if (Max() >= 0) {
    const int32_t Direction = (WheelDelta > 0) - (WheelDelta < 0);
    const int32_t Position = SortedPosition(Value());
    // Steps through the order shown and wraps. With Max 2 at position 0, wheel up gives (0 + 2 - 1
    // + 1) % 3 = 2 and wheel down gives 1.
    ChangeValue(EntryAtPosition((Position + Max() - Direction + 1) % (Max() + 1)), true);
  }
  StartPressFlash();
  return true;
}

TQuickPopupMenu* TQuickCombo::ListMenu() {
  // The holder is complete only after the menu made its first items, and with them the menu command
  // table: so at the end it is freed before that table.
  static const std::unique_ptr<TQuickPopupMenu, TListMenuDeleter> Menu(MakeListMenu());
  return Menu.get();
}

void TQuickCombo::OpenList() {
  TQuickPopupMenu* Menu = ListMenu();
  // The menu is shared, so the hook, items and alignment of the combo that used it last are
  // replaced at each opening.
  Menu->OnOpenWindow = OnOpenWindow;
  Menu->Items()->Clear();
  ListOwner = this;
  Menu->Alignment = Options().Contains(tbLeftPopupAlign) ? paRight : paLeft;
  const TNotifyEvent Click = TNotifyEvent::Bind<&TQuickCombo::ItemClick>(this);
  const TMenuItemSetup Setup = TMenuItemSetup::Bind<&TQuickCombo::SetUpItem>(this);
  const bool Nested = !Options2().Contains(tbNoTree);
  if (FSortMap.empty()) {
    AddItemsFromStrings(Menu->Items(), &FItems, 0, false, Nested, Click, Setup);
  } else {
    TStringList Sorted;
    for (int32_t Entry : FSortMap) {
      const int32_t Line = LineOfEntry(Entry);
      // The original line number travels in the object slot, so SetUpItem can find the entry
      // whatever its sorted place. The map holds entries only, so a sorted list has no separators.
      Sorted.AddObject(FItems.Get(Line), reinterpret_cast<TObject*>(static_cast<intptr_t>(Line)));
    }
    AddItemsFromStrings(Menu->Items(), &Sorted, 0, true, Nested, Click, Setup);
  }
  ShowPopup(Menu, PopupAlign() == Popup_Top ? Popup_Top : Popup_Bottom, true);
}

// A new item's tag is its line; it becomes the entry.
void TQuickCombo::SetUpItem(TQuickMenuItem* Item, int) {
  if (IsLine(Item)) return;
  const int32_t Entry = EntryOfLine(static_cast<int32_t>(Item->Tag));
  Item->Tag = Entry;
  if (Entry < FHints.Count()) Item->Hint = FHints.Get(Entry);
  Item->Default = Entry == Value();
  if (!OnGetItemFlags) return;
  TCIFlags Flags;
  // Flags start empty, so a handler that sets none leaves the item enabled, visible and unchecked.
  OnGetItemFlags(this, Entry, Flags);
  Item->Enabled = !Flags.Contains(CIDisabled);
  Item->Visible = !Flags.Contains(CIHidden);
  if (Flags.Contains(CIBreak)) Item->Break = mbBarBreak;
  Item->SetChecked(Flags.Contains(CIChecked));
  Item->AutoCheck = Flags.Contains(CICheckable);
}

void TQuickCombo::ItemClick(TObject* Sender) {
  // SetUpItem has already turned the tag from a line into an entry, so it serves as the value
  // directly.
  ChangeValue(static_cast<int32_t>(static_cast<TMenuItem*>(Sender)->Tag), true);
}

// --- 4 registration -----------------------------------------------------------------------------------------

namespace {

TPersistent* ItemsOf(const TQuickCombo& C) { return const_cast<TQuickCombo&>(C).Items(); }
TPersistent* HintsOf(const TQuickCombo& C) { return const_cast<TQuickCombo&>(C).Hints(); }

void RegisterCombo() {
  using C = TQuickCombo;
  std::vector<TPropInfo> Properties = {
      StringsProperty<C>(u"Items", ItemsOf), StringsProperty<C>(u"Hints", HintsOf),
      // Made from the selected entry, so never stored.
      StringProperty(u"Caption", &C::Caption, &C::SetCaption).Stored(false),
      FieldEvent<C, &C::OnGetText>(u"OnGetText"), FieldEvent<C, &C::OnGetItemFlags>(u"OnGetItemFlags"),
      FieldEvent<C, &C::OnOpenWindow>(u"OnOpenWindow"), FieldEvent<C, &C::BeforePopup>(u"BeforePopup"),
      FieldEvent<C, &C::OnPaint>(u"OnPaint"), FieldEvent<C, &TControl::OnMouseDown>(u"OnMouseDown"),
      FieldEvent<C, &TControl::OnMouseMove>(u"OnMouseMove"), FieldEvent<C, &TControl::OnMouseUp>(u"OnMouseUp")};
  for (TPropInfo& Popup : PopupButtonProperties()) Properties.push_back(std::move(Popup));
  RegisterClass<C, TCustomQuickBtn>(u"TQuickCombo", std::move(Properties));
}

}  // namespace

void RegisterQuickComboClass() {
  RegisterQuickBtnClasses();
  // The static's initializer runs RegisterCombo on the first call only; the comma expression gives
  // it a value to hold.
  static const bool Registered = (RegisterCombo(), true);
  (void)Registered;
}
