#pragma once
// Menus: a tree of TMenuItem under the root item of a TMenu, and TPopupMenu shown at a screen point.
//
// Every item holds a command number unique in the process while it lives; a menu that shows items reports
// the chosen one the platform's way:
//   1. the menu code closes its windows and posts WM_COMMAND (WParam: the item's Command) to
//      PopupListWindow();
//   2. the message loop delivers it, and the popup-list window calls that item's Click();
//   3. Click toggles an AutoCheck item and fires OnClick.
// An item freed before the message arrives took its number with it, so the late command does nothing.
// Everything here belongs to the UI thread. [ui-thread]
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Components.h"
#include "Events.h"
#include "SysUtils.h"
#include "Windows.h"

class EMenuError : public Exception {
 public:
  explicit EMenuError(const std::u16string& Message) : Exception(Message) {}
};

using TShortCut = uint16_t;
enum TMenuBreak { mbNone, mbBreak, mbBarBreak };
enum TMenuAutoFlag { maAutomatic, maManual };
enum TPopupAlignment { paLeft, paRight, paCenter };

class TMenu;

// --- TMenuItem ---------------------------------------------------------------------------------------------

// One entry of a menu and the list of its sub-items. Freeing an item frees its sub-items and takes it
// out of its parent; Delete and Remove only take a sub-item out.
class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;
  const char16_t* ClassName() const override { return u"TMenuItem"; }

  // --- Text and look ---
  std::u16string Caption;
  std::u16string Hint;
  TShortCut ShortCut = 0;
  int ImageIndex = -1;
  TMenuBreak Break = mbNone;
  bool Default = false;
  bool Enabled = true;
  bool Visible = true;

  // --- Checking: checking a radio item unchecks the other radio items of its group among its siblings ---
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  bool RadioItem() const { return FRadioItem; }
  void SetRadioItem(bool Value);
  uint8_t GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(uint8_t Value);
  bool AutoCheck = false;

  // The number WM_COMMAND carries for this item; from 1 up, unique among the living items.
  uint16_t Command() const { return FCommand; }
  // The living item holding Command, or nullptr.
  static TMenuItem* FromCommand(uint16_t Command);

  // --- Sub-items ---
  int Count() const { return static_cast<int>(FItems.size()); }
  // The sub-item at Index; raises EMenuError outside 0..Count-1.
  TMenuItem* Items(int Index) const;
  int IndexOf(const TMenuItem* Item) const;
  TMenuItem* Parent() const { return FParent; }
  // Adds Item at the end; raises EMenuError when it already has a parent.
  void Add(TMenuItem* Item) { Insert(Count(), Item); }
  // Inserts Item before Index (Count: at the end); raises EMenuError when it has a parent or Index is outside.
  void Insert(int Index, TMenuItem* Item);
  // Takes the sub-item at Index out without freeing it; raises EMenuError outside 0..Count-1.
  void Delete(int Index);
  // Takes Item out without freeing it; raises EMenuError when it is not a sub-item.
  void Remove(TMenuItem* Item);
  // Frees every sub-item.
  void Clear();

  // Toggles an AutoCheck item and fires OnClick; does nothing while disabled.
  virtual void Click();
  TNotifyEvent OnClick;

 private:
  void UncheckGroupSiblings();

  std::vector<TMenuItem*> FItems;
  TMenuItem* FParent = nullptr;
  uint16_t FCommand;
  bool FChecked = false;
  bool FRadioItem = false;
  uint8_t FGroupIndex = 0;
};

// --- TMenu and TPopupMenu --------------------------------------------------------------------------------

class TMenu : public TComponent {
 public:
  explicit TMenu(TComponent* AOwner);
  // Frees the item tree while this menu is whole.
  ~TMenu() override;
  const char16_t* ClassName() const override { return u"TMenu"; }

  // The root item; its sub-items are the menu's entries.
  TMenuItem* Items() const { return FItems.get(); }
  // The item of the tree holding Command, or nullptr.
  TMenuItem* FindItem(uint16_t Command) const;
  TMenuAutoFlag AutoHotkeys = maAutomatic;
  TMenuAutoFlag AutoLineReduction = maAutomatic;

 private:
  std::unique_ptr<TMenuItem> FItems;
};

class TPopupMenu : public TMenu {
 public:
  explicit TPopupMenu(TComponent* AOwner);
  const char16_t* ClassName() const override { return u"TPopupMenu"; }

  // Opens the menu at screen point X, Y. This base fires OnPopup and shows nothing: the framework's own menu
  // overrides it, calls DoPopup and then draws the items itself.
  virtual void Popup(int X, int Y);
  // The screen point of the last Popup.
  sys::POINT PopupPoint() const { return FPopupPoint; }
  // The control the menu was opened for; a control sets it before calling Popup.
  TComponent* PopupComponent = nullptr;
  TPopupAlignment Alignment = paLeft;
  TNotifyEvent OnPopup;

 protected:
  // Fires OnPopup.
  virtual void DoPopup();

 private:
  sys::POINT FPopupPoint = {};
};

// The hidden window of the process that turns WM_COMMAND with an item's Command into that item's Click();
// made on first use.
sys::HWND PopupListWindow();
