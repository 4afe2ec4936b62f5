/*
 * Builds trees of menu items and leads a WM_COMMAND message back to the item it names. Each item
 * takes a slot in a process-wide pool when constructed and empties it when destroyed, so the
 * number alone finds the item, whichever menu holds it. The message reaches a message-only window,
 * whose procedure looks the number up and clicks the item. The child list and the parent pointer
 * change together in Insert and Delete, and the other ways in and out of a tree end in these two.
 */
#include "Menus.h"

#include <algorithm>

#include "Messages.h"

namespace {

// The pool of command numbers: slot N holds the item owning number N; slot 0 stays empty.
// Made when the library loads, not on first use: a library frees its menus when it unloads, before the
// statics made after its start-up go.
std::vector<TMenuItem*> Pool(1, nullptr);

std::vector<TMenuItem*>& CommandPool() { return Pool; }

// Hands out the lowest free number, so a freed one is soon used again: with slots 1 and 3 taken
// and 2 empty, the next item gets 2. The search starts past slot 0, which would otherwise look
// free.
uint16_t AllocateCommand(TMenuItem* Item) {
  auto& Pool = CommandPool();
  auto Free = std::find(Pool.begin() + 1, Pool.end(), nullptr);
  if (Free != Pool.end()) {
    *Free = Item;
    return static_cast<uint16_t>(Free - Pool.begin());
  }
  // The size is the next number to hand out. At 65536 it no longer fits uint16_t, so 65535 is the
  // last number given.
  if (Pool.size() > UINT16_MAX) throw EMenuError(u"Out of menu command numbers");
  Pool.push_back(Item);
  return static_cast<uint16_t>(Pool.size() - 1);
}

// Searches depth first, the item before its sub-items. No item holds 0, so Command 0 finds
// nothing.
TMenuItem* FindInTree(TMenuItem* Item, uint16_t Command) {
  if (Item->Command() == Command) return Item;
  for (int I = 0; I < Item->Count(); ++I)
    if (TMenuItem* Found = FindInTree(Item->Items(I), Command)) return Found;
  return nullptr;
}

[[noreturn]] void IndexError() { throw EMenuError(u"Menu index out of range"); }

sys::LRESULT STDCALL PopupListProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  if (Msg != sys::WM_COMMAND) return sys::DefWindowProc(Window, Msg, WParam, LParam);
  if (TMenuItem* Item = TMenuItem::FromCommand(sys::LOWORD(WParam))) Item->Click();
  return 0;
}

}  // namespace

// --- TMenuItem -----------------------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner), FCommand(AllocateCommand(this)) {}

// Sub-items go first: each one's destructor calls Remove on this item and needs its list intact.
TMenuItem::~TMenuItem() {
  Clear();
  if (FParent) FParent->Remove(this);
  CommandPool()[FCommand] = nullptr;
}

TMenuItem* TMenuItem::FromCommand(uint16_t Command) {
  const auto& Pool = CommandPool();
  // A message can carry any 16-bit number, so one beyond the pool must give nullptr, as an emptied
  // slot does.
  return Command < Pool.size() ? Pool[Command] : nullptr;
}

void TMenuItem::SetChecked(bool Value) {
  FChecked = Value;
  if (Value) UncheckGroupSiblings();
}

void TMenuItem::SetRadioItem(bool Value) {
  FRadioItem = Value;
  if (FChecked) UncheckGroupSiblings();
}

void TMenuItem::SetGroupIndex(uint8_t Value) {
  FGroupIndex = Value;
  if (FChecked) UncheckGroupSiblings();
}

// Writes FChecked of the siblings directly, so unchecking one neither recurses nor fires an event.
void TMenuItem::UncheckGroupSiblings() {
  if (!FRadioItem || !FParent) return;
  for (TMenuItem* Sibling : FParent->FItems)
    if (Sibling != this && Sibling->FRadioItem && Sibling->FGroupIndex == FGroupIndex) Sibling->FChecked = false;
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) IndexError();
  return FItems[static_cast<size_t>(Index)];
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto Found = std::find(FItems.begin(), FItems.end(), Item);
  return Found == FItems.end() ? -1 : static_cast<int>(Found - FItems.begin());
}

// Both checks come before any change, so a raise leaves the item and this list as they were.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (Item->FParent) throw EMenuError(u"Menu inserted twice");
  if (Index < 0 || Index > Count()) IndexError();
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
  // An item checked while it had no parent could not uncheck anyone; it does so on joining, and
  // the newcomer wins.
  if (Item->FChecked) Item->UncheckGroupSiblings();
}

void TMenuItem::Delete(int Index) {
  TMenuItem* Item = Items(Index);
  FItems.erase(FItems.begin() + Index);
  Item->FParent = nullptr;
}

void TMenuItem::Remove(TMenuItem* Item) {
  const int Index = IndexOf(Item);
  if (Index < 0) throw EMenuError(u"Sub-menu is not in menu");
  Delete(Index);
}

void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();  // each one takes itself out
}

// The check mark flips before OnClick runs, so the handler sees the new state.
void TMenuItem::Click() {
  if (!Enabled) return;
  if (AutoCheck) SetChecked(!FChecked);
  if (OnClick) OnClick(this);
}

// --- TMenu and TPopupMenu --------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {}

TMenu::~TMenu() { FItems.reset(); }

TMenuItem* TMenu::FindItem(uint16_t Command) const { return FindInTree(FItems.get(), Command); }

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

void TPopupMenu::Popup(int X, int Y) {
  // Stored first, so an OnPopup handler can already read PopupPoint.
  FPopupPoint = {X, Y};
  DoPopup();
}

void TPopupMenu::DoPopup() {
  if (OnPopup) OnPopup(this);
}

// --- The popup-list window -------------------------------------------------------------------------------------

sys::HWND PopupListWindow() {
  // The static's initialiser runs once, so the class is registered and the window created a single
  // time.
  static const sys::HWND Window = [] {
    sys::WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = PopupListProc;
    Class.lpszClassName = u"TPopupListWindow";
    Class.hInstance = HInstance();
    sys::RegisterClassEx(&Class);
    return sys::CreateWindowEx(0, u"TPopupListWindow", u"", 0, 0, 0, 0, 0, sys::HWND_MESSAGE, nullptr, HInstance(),
                               nullptr);
  }();
  return Window;
}
