#pragma once
// The framework's popup menus: TQuickMenuItem (a menu item with extra flags) and TQuickPopupMenu, which
// shows each level of the platform's item tree in a TQuickPopupMenuWindow and runs its own modal loop while
// open.
//
// Sections: item flags and TQuickMenuItem; options and events; TQuickPopupMenu; the open menu and the
// host's controller input; builders; registration.
//
// A popup, in steps:
//   1. Popup (or PopupAt) closes any other open quick menu, fires OnPopup and opens the first window;
//   2. the modal loop handles keys and the mouse itself and dispatches everything else, so other windows
//      keep working; the host's controller commands arrive through QuickMenuHostEvent;
//   3. a chosen item's command is posted to PopupListWindow() and the menu closes;
//   4. Popup returns; the message loop delivers the command, which calls the item's OnClick.
// A click outside every menu window, Escape on the first level, the Alt key, WM_CLOSE, or the host window
// going away closes the menu. [ui-thread] throughout.
#include <cstdint>
#include <memory>
#include <vector>

#include "Menus.h"
#include "QuickPopupWindow.h"
#include "StringLists.h"

// --- item flags and TQuickMenuItem -------------------------------------------------------------------------

enum TQuickMenuItemFlag : uint16_t {
  qmfNormalCaption = 0x0001,     // plain text: no accelerator, never a separator
  qmfStartEllipsis = 0x0002,     // a titled separator's text is shortened at its start
  qmfEndEllipsis = 0x0004,       // ... at its end
  qmfClickIfInvisible = 0x0008,  // reachable even when hidden or disabled
  qmfNoAnim = 0x0010,            // no fading copy after it is chosen
  qmfHideIfChild = 0x0020,       // shown only on the first level of the popup
  qmfDraggable = 0x0040,         // shows a drag handle in the gutter
  qmfNoClick = 0x0080,           // Return or a release on it does nothing
  qmfNoClose = 0x0100,           // a choice with the right button, by touch or by pen leaves the menu open
};
using TQuickMenuItemFlags = uint16_t;

class TQuickMenuItem : public TMenuItem {
 public:
  explicit TQuickMenuItem(TComponent* AOwner) : TMenuItem(AOwner) {}
  const char16_t* ClassName() const override { return u"TQuickMenuItem"; }
  TQuickMenuItemFlags Flags = 0;
  // A radio item that is checked already does nothing.
  void Click() override;
};

// The flags of any item (0 for a platform item).
TQuickMenuItemFlags FlagsOf(const TMenuItem* Item);
// A caption of "-" or one starting with "-", unless the item has qmfNormalCaption.
bool IsLine(const TMenuItem* Item);

// --- options and events --------------------------------------------------------------------------------------

enum TQuickPopupOption {
  poHideGutter, poHideSubArrows, poMultiAlphaBlend, poSingleColumn, poScrollOnMouseWheel, poClickAnyOutside,
  poEatClicks
};
using TQuickPopupOptions = TFlagSet<TQuickPopupOption>;
// How the opening button places the first level.
enum TPopupAlign { Popup_Right, Popup_Bottom, Popup_Normal, Popup_Left, Popup_Top };

using TOnOpenWindow = TEvent<void(TObject* Sender, TObject* Window)>;
using TOnSelectItem = TEvent<void(TObject* Sender, TObject* Item)>;
using TOnCloseMenu = TEvent<void(TObject* Sender)>;

// Mouse buttons as the menu notes them.
constexpr int32_t mbtNone = 0, mbtLeft = 1, mbtRight = 2;

// --- TQuickPopupMenu -----------------------------------------------------------------------------------------

class TQuickPopupMenu : public TPopupMenu {
 public:
  explicit TQuickPopupMenu(TComponent* AOwner);
  // Closes the menu when it is open; its modal loop then ends without touching it.
  ~TQuickPopupMenu() override;
  const char16_t* ClassName() const override { return u"TQuickPopupMenu"; }

  // Shows Items at screen point X, Y and returns when the menu has closed.
  void Popup(int X, int Y) override;
  // With Item, shows its children after OnSelectItem (nothing when Item is disabled); Component is the
  // control the menu opens for.
  void PopupAt(int X, int Y, TMenuItem* Item, TComponent* Component);
  // Closes Window (null: the first) and every deeper window.
  void CloseWindow(TQuickPopupMenuWindow* Window);
  bool IsOpen() const { return !Windows.empty(); }
  // A controller event of the host: true when it was taken.
  bool HostMenuEvent(int32_t Event, intptr_t Value);
  // A new TQuickMenuItem with Caption and OnClick at Index of Parent (null: Items), or at the end.
  TQuickMenuItem* InsertItem(TMenuItem* Parent, int Index, const std::u16string& Caption, TNotifyEvent OnClick);

  TQuickPopupOptions Options = {poMultiAlphaBlend, poScrollOnMouseWheel};
  TPopupAlign PopupAlign = Popup_Normal;
  TOnOpenWindow OnOpenWindow, OnCloseWindow;
  TOnSelectItem OnSelectItem;
  TOnCloseMenu OnCloseMenu;

  // --- state of an open menu, first level first ---
  std::vector<TQuickPopupMenuWindow*> Windows;
  TQuickPopupMenuWindow* ActiveWindow = nullptr;
  int32_t PressedButton = mbtNone;
  bool IgnoreFirstRelease = false;
  TPoint OpenPoint = {};
  // --- the last item dragged out of the menu (kept until the next popup) ---
  // The item's window, closed but not released; the item as it was drawn; where in it the drag began.
  TQuickPopupMenuWindow* DragWindow = nullptr;
  std::unique_ptr<TDIB> DragImage;
  TPoint DragOffset = {};

  // --- used by the windows ---
  // Opens the submenu of the item at Index of Window when it has visible children.
  void OpenSubmenu(TQuickPopupMenuWindow* Window, int32_t Index);
  // The alphas of all levels, from the deepest up.
  void ApplyTranslucency();
  void ItemSelected(TQuickPopupMenuWindow* Window, int32_t Index);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TQuickPopupMenuWindow;
  TQuickPopupMenuWindow* OpenWindow(TMenuItem* Parent, TPoint At, const TQuickPopupMenuWindow* ParentWindow,
                                    int32_t ParentIndex);
  void RunLoop();
  bool HostGone() const;
  bool HandleMessage(const sys::MSG& Message);
  // --- keys ---
  void KeyDown(sys::WORD Key);
  void MoveHot(TQuickPopupMenuWindow* Window, int32_t Index);
  void KeyLeft(TQuickPopupMenuWindow* Window);
  void KeyRight(TQuickPopupMenuWindow* Window);
  void Accelerator(TQuickPopupMenuWindow* Window, char16_t Key);
  // --- mouse ---
  bool MouseMessage(const sys::MSG& Message);
  TQuickPopupMenuWindow* WindowAt(TPoint Screen) const;
  void PressInside(TQuickPopupMenuWindow* Window, TPoint Screen, int32_t Button);
  TQuickPopupMenuWindow* HeldScrollBar() const;
  bool DragScrollBar(TPoint Screen);
  bool ReleaseScrollBar();
  void MouseMove(TPoint Screen);
  void DragItem();
  void MouseWheel(TPoint Screen, int Delta);
  void PressOutside(const sys::MSG& Message, TPoint Screen);
  void Hover(TQuickPopupMenuWindow* Window, int32_t Index);
  void SubmenuTimerFired();
  // --- choosing ---
  // Drag: the item leaves by a drag, without a fading copy.
  void Execute(TQuickPopupMenuWindow* Window, int32_t Index, int32_t Button, bool Double, bool Drag = false);
  void CloseDeeper(const TQuickPopupMenuWindow* Window);
  // Closes Window and every deeper one; without Free, Window itself lives on (the fading copy).
  void CloseLevel(TQuickPopupMenuWindow* Window, bool Free);

  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
  sys::HWND FHostWindow = nullptr;
  TQuickPopupMenuWindow* FPendingWindow = nullptr;  // the submenu timer acts on its item FPendingItem
  int32_t FPendingItem = -1;
};

// --- the open menu and the host's controller input ----------------------------------------------------------

// The open quick menu, or null.
TQuickPopupMenu* OpenQuickMenu();
bool IsMenuOpen();
void CloseOpenMenu();
// Closes the open menu only when its Options contain poClickAnyOutside.
void CloseOnGesture();
// Where the left button went down on a draggable item (screen), or x and y 2147483647.
TPoint QuickMenuDragStart();
// The host's controller event for the open menu: 1 taken, 0 not taken or no menu open.
int32_t QuickMenuHostEvent(int32_t Event, intptr_t Value);
// How long the pointer rests on an item before its submenu opens.
constexpr sys::UINT SubmenuDelayMs = 300, SubmenuCloseDelayMs = 450;

// --- builders ---------------------------------------------------------------------------------------------

// Called for each new item made from a string list, to set it up further.
using TMenuItemSetup = TEvent<void(TQuickMenuItem* Item, int Index)>;
// One item per string, each a path of parts separated by "\": the last part is the caption; a change of
// the parts before it starts a group, as nested submenus (Nested) or as titled separators. Tag is
// Base + the index, or Base + the string's object when UseObjects.
void AddItemsFromStrings(TMenuItem* Parent, const TStrings* Strings, intptr_t Base, bool UseObjects, bool Nested,
                         TNotifyEvent OnClick, TMenuItemSetup Setup = {});

// Registers TQuickMenuItem (Flags) and TQuickPopupMenu for form resources, with the class library's menus;
// repeated calls do nothing. [ui-thread]
void RegisterQuickPopupClasses();
