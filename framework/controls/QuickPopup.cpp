// Sections: items; opening and closing; the modal loop; keys; the mouse; choosing; the open menu; builders;
// registration.
#include "QuickPopup.h"

#include <algorithm>
#include <cwctype>
#include <utility>

#include "Application.h"
#include "Input.h"
#include "Painting.h"
#include "TypeInfo.h"
#include "VclRegistration.h"

namespace {

// Shows a popup menu in windows of its own and runs a modal message loop until it closes. PopupAt
// opens the root level, then RunLoop pulls the thread's messages and offers them to HandleMessage,
// which sorts them to the key, mouse and timer code before anything is dispatched. The open levels
// form a stack, Windows, root first and deepest submenu last, and closing a level first closes
// those deeper than it. A chosen item is posted as a command, not called, so its handler runs from
// the queue. Event handlers may delete the menu, so PopupAt and RunLoop watch a shared alive flag.
TQuickPopupMenu* TheOpenMenu = nullptr;
constexpr sys::UINT_PTR SubmenuTimerId = 0x5150;
constexpr int PageStep = 8;
constexpr int ReleaseSlack = 16;  // pixels the pointer moves before the opening button's release counts
constexpr int DragSlack = 8;       // pixels the pointer moves with the left button held before an item drags
constexpr TPoint NoDragStart = {2147483647, 2147483647};
TPoint DragStart = NoDragStart;  // where the left button went down on a draggable item

bool IsAnyMouseMessage(sys::UINT Msg) {
  return (Msg >= sys::WM_MOUSEFIRST && Msg <= sys::WM_MOUSELAST) ||
         (Msg >= sys::WM_NCMOUSEMOVE && Msg <= sys::WM_NCXBUTTONDBLCLK);
}
// HandleMessage uses this to let non-client presses through to their window, and ScreenPointOf to
// know that the coordinates are already on the screen.
bool IsNonClient(sys::UINT Msg) { return Msg >= sys::WM_NCMOUSEMOVE && Msg <= sys::WM_NCXBUTTONDBLCLK; }
bool IsPress(sys::UINT Msg) {
  switch (Msg) {
    case sys::WM_LBUTTONDOWN: case sys::WM_RBUTTONDOWN: case sys::WM_MBUTTONDOWN: case sys::WM_XBUTTONDOWN:
    case sys::WM_NCLBUTTONDOWN: case sys::WM_NCRBUTTONDOWN: case sys::WM_NCMBUTTONDOWN: case sys::WM_NCXBUTTONDOWN:
      return true;
    default: return false;
  }
}
// Non-client releases are not counted, so MouseMessage swallows them without choosing or closing
// anything.
bool IsRelease(sys::UINT Msg) {
  return Msg == sys::WM_LBUTTONUP || Msg == sys::WM_RBUTTONUP || Msg == sys::WM_MBUTTONUP || Msg == sys::WM_XBUTTONUP;
}
bool IsDoubleClick(sys::UINT Msg) {
  return Msg == sys::WM_LBUTTONDBLCLK || Msg == sys::WM_RBUTTONDBLCLK || Msg == sys::WM_MBUTTONDBLCLK;
}
// The middle, extra and non-client buttons give mbtNone. PressInside ignores such presses, while
// MouseMessage treats a release that is not the right button's as the left one's.
int32_t ButtonOf(sys::UINT Msg) {
  if (Msg == sys::WM_LBUTTONDOWN || Msg == sys::WM_LBUTTONUP || Msg == sys::WM_LBUTTONDBLCLK) return mbtLeft;
  if (Msg == sys::WM_RBUTTONDOWN || Msg == sys::WM_RBUTTONUP || Msg == sys::WM_RBUTTONDBLCLK) return mbtRight;
  return mbtNone;
}

// Client mouse messages carry client coordinates, the wheel and non-client messages screen ones.
TPoint ScreenPointOf(const sys::MSG& Message) {
  // The words must be read as signed: on a monitor left of the primary one x can be -5, which
  // arrives as 0xFFFB and would otherwise become 65531.
  TPoint P = {sys::GET_X_LPARAM(Message.lParam), sys::GET_Y_LPARAM(Message.lParam)};
  const bool Screen = IsNonClient(Message.message) || Message.message == sys::WM_MOUSEWHEEL ||
                      Message.message == sys::WM_MOUSEHWHEEL;
  if (!Screen) sys::ClientToScreen(Message.hwnd, &P);
  return P;
}

// The key-state word of a passed-on press, with the marks of a touch or pen origin.
sys::WPARAM OriginMarks(sys::WPARAM KeyState) {
  const TShiftState Origin = MessageOriginMarks();
  if (Origin.Contains(ssTouch)) return KeyState | 0x4000;
  if (Origin.Contains(ssPen)) return KeyState | (Origin.Contains(ssCommand) ? 0x18000 : 0x8000);
  return KeyState;
}

// The window of Control or of its nearest windowed parent; else the active window.
sys::HWND WindowOf(const TControl* Control) {
  // Controls whose window has not been created yet are passed over, so a lookup does not ask them
  // for a handle.
  for (; Control; Control = Control->Parent())
    if (auto* Windowed = dynamic_cast<TWinControl*>(const_cast<TControl*>(Control));
        Windowed && Windowed->HandleAllocated())
      return Windowed->Handle();
  return sys::GetActiveWindow();
}

// Takes the next pending mouse move of the thread out of the queue; a quit message found meanwhile goes back.
void DropPendingMouseMove() {
  sys::MSG Message;
  if (!sys::PeekMessage(&Message, nullptr, sys::WM_MOUSEMOVE, sys::WM_MOUSEMOVE, sys::PM_REMOVE)) return;
  // RunLoop must still see the quit message, since it closes the menu on it and hands it on to the
  // outer loop.
  if (sys::PeekMessage(&Message, nullptr, sys::WM_QUIT, sys::WM_QUIT, sys::PM_REMOVE))
    sys::PostQuitMessage(static_cast<int>(Message.wParam));
}

}  // namespace

// --- items -------------------------------------------------------------------------------------------------------

void TQuickMenuItem::Click() {
  // Choosing the radio item that is already checked does nothing; the inherited Click is not
  // reached.
  if (RadioItem() && Checked()) return;
  TMenuItem::Click();
}

// Items that are not TQuickMenuItem count as having no flags, so plain menu items can be mixed in
// and tested the same way.
TQuickMenuItemFlags FlagsOf(const TMenuItem* Item) {
  const auto* Quick = dynamic_cast<const TQuickMenuItem*>(Item);
  return Quick ? Quick->Flags : 0;
}

// A leading dash is enough, so both "-" and a titled line such as "-Fonts" count and cannot be
// chosen. With qmfNormalCaption the dash is ordinary text.
bool IsLine(const TMenuItem* Item) {
  return !(FlagsOf(Item) & qmfNormalCaption) && !Item->Caption.empty() && Item->Caption[0] == u'-';
}

// --- opening and closing --------------------------------------------------------------------------------------------

TQuickPopupMenu::TQuickPopupMenu(TComponent* AOwner) : TPopupMenu(AOwner) {}

// The alive flag is cleared before anything else, so a PopupAt or RunLoop still on the call stack,
// which holds its own reference to the flag, stops without touching the members. DragWindow is
// deleted separately because it has already left Windows and CloseWindow no longer finds it.
TQuickPopupMenu::~TQuickPopupMenu() {
  *FAlive = false;
  CloseWindow(nullptr);
  delete DragWindow;
  if (TheOpenMenu == this) TheOpenMenu = nullptr;
  if (PopupComponent) PopupComponent->RemoveFreeNotification(this);
}

// PopupComponent is cleared before closing, so the close events do not see a pointer to a
// component that is being destroyed.
void TQuickPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TPopupMenu::Notification(AComponent, Operation);
  if (Operation != opRemove || AComponent != PopupComponent) return;
  PopupComponent = nullptr;
  CloseWindow(nullptr);
}

void TQuickPopupMenu::Popup(int X, int Y) { PopupAt(X, Y, nullptr, PopupComponent); }

// Opens the menu and returns only when it has closed again or could not open. With Item given, the
// children of Item form the root level instead of the menu's own items. Nothing happens, and
// OnPopup does not fire, when this menu is already open or Item is disabled.
void TQuickPopupMenu::PopupAt(int X, int Y, TMenuItem* Item, TComponent* Component) {
  // Emptying the other menu's window stack also ends its RunLoop once control returns there.
  if (TheOpenMenu && TheOpenMenu != this) TheOpenMenu->CloseWindow(nullptr);
  if (IsOpen() || (Item && !Item->Enabled)) return;
  if (PopupComponent != Component) {
    if (PopupComponent) PopupComponent->RemoveFreeNotification(this);
    PopupComponent = Component;
    if (Component) Component->FreeNotification(this);
  }
  // OnPopup, OnSelectItem and whatever runs inside the loop may delete this menu. The local copy
  // keeps the flag itself readable afterwards, and no member may be used before it has been
  // tested.
  const std::shared_ptr<bool> Alive = FAlive;
  TPopupMenu::Popup(X, Y);  // stores the point and fires OnPopup, which may fill the menu
  if (!*Alive) return;
  if (Item && OnSelectItem) OnSelectItem(this, Item);
  if (!*Alive) return;
  const sys::HWND Own = WindowOf(dynamic_cast<const TControl*>(Component));
  // The root window is remembered so that HostGone can end the loop when it is destroyed. Without
  // any window the field stays null and that check never applies.
  FHostWindow = Own ? sys::GetAncestor(Own, sys::GA_ROOT) : nullptr;
  TheOpenMenu = this;
  PressedButton = mbtNone;  // a press of the last session would make the opening release close the menu
  DragStart = NoDragStart;
  delete std::exchange(DragWindow, nullptr);
  DragImage.reset();
  sys::GetCursorPos(&OpenPoint);
  // Null when no child is visible; the loop is then skipped and the cleanup below still runs.
  TQuickPopupMenuWindow* First = OpenWindow(Item ? Item : Items(), {X, Y}, nullptr, -1);
  if (First) {
    // A capture held elsewhere, for instance by the control that was pressed, is moved to the root
    // level so that the mouse messages go to the menu.
    if (sys::GetCapture()) sys::SetCapture(First->Handle());
    RunLoop();
  }
  if (!*Alive) return;
  // An event may have opened another menu meanwhile, whose entry must not be cleared here.
  if (TheOpenMenu == this) TheOpenMenu = nullptr;
  FHostWindow = nullptr;
}

// Creates one level, pushes it on Windows and makes it the active one; returns null when Parent
// has no visible child. A submenu copies the properties of the window it opens from, the root
// level takes the shared MenuProp, created on first use.
TQuickPopupMenuWindow* TQuickPopupMenu::OpenWindow(TMenuItem* Parent, TPoint At,
                                                   const TQuickPopupMenuWindow* ParentWindow, int32_t ParentIndex) {
  bool Visible = false;
  for (int I = 0; I < Parent->Count(); ++I) Visible |= Parent->Items(I)->Visible;
  if (!Visible) return nullptr;
  if (!MenuProp) InitMenuProp();
  // Taken before the push, so the root level is 0 and its submenu 1. A submenu must therefore be
  // opened only after the deeper levels of its parent have closed, as OpenSubmenu does.
  const int32_t Level = static_cast<int32_t>(Windows.size());
  auto* Window = new TQuickPopupMenuWindow(this, Parent, Level, ParentWindow ? ParentWindow->Prop : *MenuProp);
  Windows.push_back(Window);
  if (OnOpenWindow) OnOpenWindow(this, Window);
  const TRect ParentRect = ParentWindow ? ParentWindow->ItemScreenRect(ParentIndex) : TRect{};
  Window->Open(At, ParentWindow ? &ParentRect : nullptr);
  ActiveWindow = Window;
  ApplyTranslucency();
  const TRect Frame = {Window->Left() + Window->Prop.FrameWidth, Window->Top() + Window->Prop.FrameWidth,
                       Window->Left() + Window->Width() - Window->Prop.FrameWidth,
                       Window->Top() + Window->Height() - Window->Prop.FrameWidth};
  TPoint Pointer;
  sys::GetCursorPos(&Pointer);
  // The button that opened the menu may still be down, and its release must not choose an item. A
  // held right button counts wherever the pointer is, a held left one only when the pointer lies
  // inside the new window's frame.
  if (Level == 0)
    IgnoreFirstRelease = sys::GetAsyncKeyState(sys::VK_RBUTTON) < 0 ||
                         (sys::GetAsyncKeyState(sys::VK_LBUTTON) < 0 && sys::PtInRect(&Frame, Pointer));
  // The item that is hot after Open is cleared first and then selected again, so it passes through
  // SelectItem as a change from no selection. If it has children its submenu opens too, which
  // leads back into this method and may go on for several levels.
  const int32_t Hot = Window->HotItem;
  Window->HotItem = -1;
  Window->SelectItem(Hot, true, false);
  if (Hot >= 0 && Window->Infos[static_cast<size_t>(Hot)].Selectable) OpenSubmenu(Window, Hot);
  return Window;
}

// Does nothing when the item has no children or its submenu is already open. Deeper levels are
// closed first, which leaves Window on top of the stack. OpenWindow makes the new level active, so
// the earlier active window is put back afterwards: the submenu is shown, but the pointer is still
// on its parent.
void TQuickPopupMenu::OpenSubmenu(TQuickPopupMenuWindow* Window, int32_t Index) {
  TMenuItem* Child = Window->ChildAt(Index);
  if (!Child || Child->Count() == 0 || Window->OpenItem == Child) return;
  CloseDeeper(Window);
  const TQuickPopupMenuWindow* Previous = ActiveWindow;
  if (!OpenWindow(Child, {}, Window, Index)) return;
  Window->OpenItem = Child;
  Window->Animate(Index, true);
  // A move queued before the submenu appeared would be tested against the new windows and could
  // select an item the user never pointed at.
  DropPendingMouseMove();
  ActiveWindow = const_cast<TQuickPopupMenuWindow*>(Previous);
  ApplyTranslucency();
}

// Closing the next level is enough, because CloseLevel comes back here for the ones below it. With
// levels A, B and C open, CloseDeeper(A) closes B, which first closes C, and A remains.
void TQuickPopupMenu::CloseDeeper(const TQuickPopupMenuWindow* Window) {
  const auto Found = std::find(Windows.begin(), Windows.end(), Window);
  if (Found != Windows.end() && Found + 1 != Windows.end()) CloseWindow(*(Found + 1));
}

// Null closes the whole menu, starting from the root level. With no level open it does nothing, so
// callers may repeat it.
void TQuickPopupMenu::CloseWindow(TQuickPopupMenuWindow* Window) {
  if (Windows.empty()) return;
  CloseLevel(Window ? Window : Windows.front(), true);
}

// Takes Window and everything deeper off the stack; a window that is no longer on it is ignored.
// With Free false the window object survives and the caller or the window itself must see to it,
// as for a dragged or fading item. OnCloseWindow fires for the outer level before the deeper ones,
// though the deeper ones are removed first.
void TQuickPopupMenu::CloseLevel(TQuickPopupMenuWindow* Window, bool Free) {
  const auto Found = std::find(Windows.begin(), Windows.end(), Window);
  if (Found == Windows.end()) return;
  if (OnCloseWindow) OnCloseWindow(this, Window);
  CloseDeeper(Window);
  // CloseDeeper has left Window as the last entry, so popping the back removes exactly this one.
  Windows.pop_back();
  // The submenu timer may still be running for this window, and SubmenuTimerFired would use a
  // deleted object.
  if (FPendingWindow == Window) FPendingWindow = nullptr;
  if (Window->HandleAllocated() && sys::GetCapture() == Window->Handle()) sys::ReleaseCapture();
  ActiveWindow = Windows.empty() ? nullptr : Windows.back();
  // The parent's submenu is gone. If OpenItem kept its value, OpenSubmenu would take it as still
  // open and refuse to show it again.
  if (ActiveWindow) ActiveWindow->OpenItem = nullptr;
  if (Free) delete Window;
  // The events below belong to the end of the whole menu, so they wait until the last level has
  // gone.
  if (!Windows.empty()) return ApplyTranslucency();
  if (OnSelectItem) OnSelectItem(this, nullptr);
  if (OnCloseMenu) OnCloseMenu(this);
}

// Walks from the deepest level to the root, starting with that level's Alpha, or 255 when
// translucency is off. With poMultiAlphaBlend the value drops after each window beyond the active
// one. For levels A, B and C with C active, Alpha 230 and AlphaStep 50, C and B get 230 and A gets
// 180; the drop stops at AlphaStep.
void TQuickPopupMenu::ApplyTranslucency() {
  bool Passed = false;
  int32_t Alpha = -1;
  for (auto W = Windows.rbegin(); W != Windows.rend(); ++W) {
    const TQuickMenuProp& Prop = (*W)->Prop;
    if (Alpha < 0) Alpha = PopupTranslucency > 0 ? Prop.Alpha : 255;
    (*W)->SetTargetAlpha(Alpha);
    if (Passed && Options.Contains(poMultiAlphaBlend) && PopupTranslucency > 0)
      Alpha = std::max(Alpha - Prop.AlphaStep, Prop.AlphaStep);
    Passed |= *W == ActiveWindow;
  }
}

// An index of -1 is not reported, because OnSelectItem with a null item is how CloseLevel says
// that the menu has ended.
void TQuickPopupMenu::ItemSelected(TQuickPopupMenuWindow* Window, int32_t Index) {
  if (OnSelectItem && Index >= 0) OnSelectItem(this, Window->ChildAt(Index));
}

// The menu owns the new item. A null Parent means the top level, and an index outside the list
// appends: with three children both -1 and 7 insert at 3.
TQuickMenuItem* TQuickPopupMenu::InsertItem(TMenuItem* Parent, int Index, const std::u16string& Caption,
                                            TNotifyEvent OnClick) {
  if (!Parent) Parent = Items();
  auto* Item = new TQuickMenuItem(this);
  Item->Caption = Caption;
  Item->OnClick = OnClick;
  Parent->Insert(Index < 0 || Index > Parent->Count() ? Parent->Count() : Index, Item);
  return Item;
}

// --- the modal loop ----------------------------------------------------------------------------------------------

bool TQuickPopupMenu::HostGone() const { return FHostWindow && !sys::IsWindow(FHostWindow); }

// Returns when the last level closes, the menu is deleted, the host window is gone or a quit
// message arrives. The alive flag is tested before IsOpen on each turn, since the previous message
// may have deleted the menu.
void TQuickPopupMenu::RunLoop() {
  const std::shared_ptr<bool> Alive = FAlive;
  while (*Alive && IsOpen()) {
    if (HostGone()) {
      CloseWindow(nullptr);
      break;
    }
    sys::MSG Message;
    // Peeking instead of waiting gives the application its idle time when the queue is empty.
    if (!sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) {
      if (!Application || Application->Idle()) {
        // Idle handlers can close or delete the menu too. Waiting without this test could block
        // with no menu left on the screen.
        if (*Alive && IsOpen() && !HostGone()) sys::WaitMessage();
      }
      continue;
    }
    if (Message.message == sys::WM_QUIT) {
      CloseWindow(nullptr);
      // The quit message was meant for the outer loop, so it is posted again after the menu has
      // closed.
      sys::PostQuitMessage(static_cast<int>(Message.wParam));
      break;
    }
    // A message the menu took is not dispatched, which keeps keys and clicks from the windows
    // behind it.
    if (HandleMessage(Message)) continue;
    sys::TranslateMessage(&Message);
    sys::DispatchMessage(&Message);
  }
}

// True when the menu took the message.
bool TQuickPopupMenu::HandleMessage(const sys::MSG& Message) {
  const sys::UINT Msg = Message.message;
  // The menu closes but the message still goes on, so a press on a caption or a close request has
  // its normal effect.
  if (Msg == sys::WM_CLOSE || (IsNonClient(Msg) && IsPress(Msg))) {
    CloseWindow(nullptr);
    return false;
  }
  // The timer is set on the root level's window because that one lasts as long as the menu,
  // whichever submenu the pointer rests on.
  if (Msg == sys::WM_TIMER && Message.wParam == SubmenuTimerId && Message.hwnd == Windows.front()->Handle()) {
    SubmenuTimerFired();
    return true;
  }
  // The whole range is swallowed, including key releases and characters, so nothing typed reaches
  // the focused control. Pressing Alt closes the menu.
  if (Msg >= sys::WM_KEYFIRST && Msg <= sys::WM_KEYLAST) {
    if (Msg == sys::WM_KEYDOWN) KeyDown(static_cast<sys::WORD>(Message.wParam));
    if (Msg == sys::WM_SYSKEYDOWN && Message.wParam == sys::VK_MENU) CloseWindow(nullptr);
    return true;
  }
  return IsAnyMouseMessage(Msg) && MouseMessage(Message);
}

// --- keys ------------------------------------------------------------------------------------------------------------

void TQuickPopupMenu::KeyDown(sys::WORD Key) {
  if (!IsOpen()) return;
  // Keys go to the deepest level, even when the pointer has made another one active.
  TQuickPopupMenuWindow* W = Windows.back();
  // A key press cancels the submenu change that hovering had scheduled; otherwise the timer would
  // undo the keyboard's move a moment later.
  FPendingWindow = nullptr;
  sys::KillTimer(Windows.front()->Handle(), SubmenuTimerId);
  int32_t Hot = W->HotItem;
  switch (Key) {
    case sys::VK_RETURN:
      // With mbtNone an item marked qmfNoClose closes the menu all the same, unless the message
      // came from touch or pen.
      if (Hot >= 0 && !(W->Infos[static_cast<size_t>(Hot)].Flags & qmfNoClick)) Execute(W, Hot, mbtNone, false);
      return;
    case sys::VK_UP:
    case sys::VK_DOWN: return MoveHot(W, W->NextSelectable(Hot, Key == sys::VK_UP ? -1 : 1));
    case sys::VK_PRIOR:
    case sys::VK_NEXT:
      for (int N = 0; N < PageStep; ++N) Hot = W->NextSelectable(Hot, Key == sys::VK_PRIOR ? -1 : 1);
      return MoveHot(W, Hot);
    case sys::VK_HOME: return MoveHot(W, W->FirstSelectable());
    case sys::VK_END: return MoveHot(W, W->LastSelectable());
    case sys::VK_LEFT: return KeyLeft(W);
    case sys::VK_RIGHT: return KeyRight(W);
    case sys::VK_ESCAPE:
    // Closes just the deepest level; at the root that ends the menu.
    case sys::VK_F3: return CloseWindow(W);
    default: break;
  }
  // Digits of the numeric pad are mapped to the main ones: 0x63 becomes 0x33, the character 3. Key
  // codes of letters and digits equal their upper-case characters, so Accelerator can compare them
  // directly.
  if (Key >= sys::VK_NUMPAD0 && Key <= sys::VK_NUMPAD9) Key = static_cast<sys::WORD>(u'0' + Key - sys::VK_NUMPAD0);
  if ((Key >= u'0' && Key <= u'9') || (Key >= u'A' && Key <= u'Z')) Accelerator(W, static_cast<char16_t>(Key));
}

void TQuickPopupMenu::MoveHot(TQuickPopupMenuWindow* Window, int32_t Index) {
  if (Index >= 0) Window->SelectItem(Index, true, true);
}

// A submenu closes when it has a single column or no hot item. Otherwise, and at the root level,
// Left moves one column over.
void TQuickPopupMenu::KeyLeft(TQuickPopupMenuWindow* Window) {
  if (Window->Level > 0 && (Window->Columns.size() == 1 || Window->HotItem < 0)) return CloseWindow(Window);
  MoveHot(Window, Window->ColumnStep(Window->HotItem, -1));
}

void TQuickPopupMenu::KeyRight(TQuickPopupMenuWindow* Window) {
  const int32_t Hot = Window->HotItem;
  const TMenuItem* Child = Window->ChildAt(Hot);
  if (Child && Child->Count() > 0 && Window->Infos[static_cast<size_t>(Hot)].Selectable) {
    OpenSubmenu(Window, Hot);
    // The top of the stack differs from Window only if a submenu really opened; its first item is
    // then selected so that the keys carry on there.
    if (Windows.back() != Window) Windows.back()->SelectItem(Windows.back()->FirstSelectable(), true, true);
    return;
  }
  MoveHot(Window, Window->ColumnStep(Hot, 1));
}

// One match is chosen at once; several are cycled through by repeated presses.
void TQuickPopupMenu::Accelerator(TQuickPopupMenuWindow* Window, char16_t Key) {
  const int32_t Count = Window->ItemCount();
  std::vector<int32_t> ByAccelerator, ByFirst;
  for (int32_t N = 1; N <= Count; ++N) {
    // The search begins after the hot item, wraps round and ends with the hot item itself. With
    // five items and item 2 hot the order is 3, 4, 0, 1, 2; with nothing hot, which is -1, it
    // starts at 0. This is what makes repeated presses cycle.
    const int32_t I = (Window->HotItem + N + Count) % Count;
    const TMenuItem* Child = Window->ChildAt(I);
    if (!Child || !Child->Visible || !Child->Enabled) continue;
    const bool Plain = Window->Infos[static_cast<size_t>(I)].Flags & qmfNormalCaption;
    const TCaptionParts Parts = SplitCaption(Child->Caption, Plain);
    if (Parts.SeparatorKind != skNone || Parts.Text.empty()) continue;
    const auto Upper = [](char16_t C) { return static_cast<char16_t>(std::towupper(C)); };
    if (Parts.Accelerator >= 0 && !Plain && Upper(Parts.Text[static_cast<size_t>(Parts.Accelerator)]) == Key)
      ByAccelerator.push_back(I);
    if (Parts.Accelerator < 0 && Upper(Parts.Text[0]) == Key) ByFirst.push_back(I);
  }
  // First letters matter only when no accelerator matches, and they were collected only from
  // captions that have none.
  const std::vector<int32_t>& Matches = ByAccelerator.empty() ? ByFirst : ByAccelerator;
  if (Matches.empty()) return;
  Window->SelectItem(Matches.front(), true, true);
  if (Matches.size() == 1) Execute(Window, Matches.front(), mbtNone, false);
}

// --- the mouse -------------------------------------------------------------------------------------------------------

TQuickPopupMenuWindow* TQuickPopupMenu::WindowAt(TPoint Screen) const {
  // The deepest level is asked first, because a submenu may overlap its parent and lies above it.
  for (auto W = Windows.rbegin(); W != Windows.rend(); ++W) {
    const TRect R = (*W)->BoundsRect();
    if (sys::PtInRect(&R, Screen)) return *W;
  }
  return nullptr;
}

// All paths return true, so the mouse messages that reach this method are never dispatched to a
// window; the menu does its own hit testing in screen coordinates.
bool TQuickPopupMenu::MouseMessage(const sys::MSG& Message) {
  const sys::UINT Msg = Message.message;
  const TPoint Screen = ScreenPointOf(Message);
  TQuickPopupMenuWindow* W = WindowAt(Screen);
  if (IsRelease(Msg)) {
    const TWinControl* Holder = TWinControl::FindControl(sys::GetCapture());
    if (Holder && std::find(Windows.begin(), Windows.end(), Holder) != Windows.end()) sys::ReleaseCapture();
    DragStart = NoDragStart;
    // The release that ends a scroll bar drag must not choose the item under the pointer, so it is
    // used up before the item code below.
    if (ReleaseScrollBar()) return true;
    if (std::exchange(IgnoreFirstRelease, false)) return true;
  }
  if (Msg == sys::WM_MOUSEMOVE || Msg == sys::WM_NCMOUSEMOVE) {
    if (!DragScrollBar(Screen)) MouseMove(Screen);
    return true;
  }
  if (Msg == sys::WM_MOUSEWHEEL) {
    // The high word is signed: 0xFF88 has to be read as -120, one notch towards the user.
    if (Options.Contains(poScrollOnMouseWheel)) MouseWheel(Screen, static_cast<int16_t>(sys::HIWORD(Message.wParam)));
    return true;
  }
  if (IsPress(Msg)) {
    if (!W) PressOutside(Message, Screen);
    else PressInside(W, Screen, ButtonOf(Msg));
    return true;
  }
  if (!IsRelease(Msg) && !IsDoubleClick(Msg)) return true;
  if (!W) {
    // A release outside cancels the menu only after a press inside it in this session. The release
    // of a click that merely opened the menu leaves it open.
    if (PressedButton != mbtNone || IsDoubleClick(Msg)) CloseWindow(nullptr);
    return true;
  }
  TPoint Client = Screen;
  sys::ScreenToClient(W->Handle(), &Client);
  const int32_t Index = W->ItemAt(Client);
  if (Index >= 0 && !(W->Infos[static_cast<size_t>(Index)].Flags & qmfNoClick))
    Execute(W, Index, ButtonOf(Msg) == mbtRight ? mbtRight : mbtLeft, IsDoubleClick(Msg));
  return true;
}

// Stops the window's scroll bar and notes the button; the left one presses the bar, or on a draggable item
// notes where a drag may start.
void TQuickPopupMenu::PressInside(TQuickPopupMenuWindow* Window, TPoint Screen, int32_t Button) {
  if (Button == mbtNone) return;
  Window->ScrollBar.Stop();
  PressedButton = Button;
  if (Button != mbtLeft) return;
  TPoint Client = Screen;
  sys::ScreenToClient(Window->Handle(), &Client);
  if (Window->ScrollBar.Press(Client)) return;
  const int32_t Index = Window->ItemAt(Client);
  if (Index >= 0 && (Window->Infos[static_cast<size_t>(Index)].Flags & qmfDraggable)) DragStart = Screen;
}

// The window whose scroll bar a press holds, or null.
TQuickPopupMenuWindow* TQuickPopupMenu::HeldScrollBar() const {
  for (TQuickPopupMenuWindow* W : Windows)
    if (W->ScrollBar.Held() != nbpNone) return W;
  return nullptr;
}

bool TQuickPopupMenu::DragScrollBar(TPoint Screen) {
  TQuickPopupMenuWindow* W = HeldScrollBar();
  if (!W) return false;
  sys::ScreenToClient(W->Handle(), &Screen);
  W->ScrollBar.Drag(Screen);
  return true;
}

bool TQuickPopupMenu::ReleaseScrollBar() {
  TQuickPopupMenuWindow* W = HeldScrollBar();
  if (!W) return false;
  W->ScrollBar.Release();
  return true;
}

// Holds the maximum coordinates when no drag can start. DragItem resets it before it chooses the
// item.
TPoint QuickMenuDragStart() { return DragStart; }

void TQuickPopupMenu::MouseMove(TPoint Screen) {
  // Travel beyond the slack on either axis makes the opening button's release count, so press,
  // drag and release chooses an item in one stroke. Opened at x 100, the pointer may reach 116; at
  // 117 the release is no longer ignored.
  if (std::abs(Screen.x - OpenPoint.x) > ReleaseSlack || std::abs(Screen.y - OpenPoint.y) > ReleaseSlack)
    IgnoreFirstRelease = false;
  // The marker is tested first, because subtracting it from a negative coordinate would overflow.
  if (DragStart.x != NoDragStart.x &&
      (std::abs(Screen.x - DragStart.x) > DragSlack || std::abs(Screen.y - DragStart.y) > DragSlack))
    return DragItem();
  TQuickPopupMenuWindow* W = WindowAt(Screen);
  if (!W) return;
  if (ActiveWindow != W) {
    ActiveWindow = W;
    ApplyTranslucency();
  }
  TPoint Client = Screen;
  sys::ScreenToClient(W->Handle(), &Client);
  const int32_t Index = W->ItemAt(Client);
  // Moves within the same item end here, so they do not restart the submenu timer; small jitters
  // would otherwise keep postponing it.
  if (Index == W->HotItem) return;
  W->SelectItem(Index, false, true);
  Hover(W, Index);
}

// An item with children opens its submenu after a rest; another item closes an open submenu after a longer one.
void TQuickPopupMenu::Hover(TQuickPopupMenuWindow* Window, int32_t Index) {
  const sys::HWND Timer = Windows.front()->Handle();
  sys::KillTimer(Timer, SubmenuTimerId);
  FPendingWindow = nullptr;
  const TMenuItem* Child = Window->ChildAt(Index);
  const bool Opens = Child && Child->Enabled && Child->Count() > 0 && Window->OpenItem != Child;
  // Nothing is scheduled when there is no submenu to open or close, or when the pointer is back on
  // the item whose submenu is open. Since the timer has already been stopped, returning to that
  // item also cancels a pending close.
  if (!Opens && !Window->OpenItem) return;
  if (!Opens && Child == Window->OpenItem) return;
  FPendingWindow = Window;
  // An index of -1 tells SubmenuTimerFired to close the open submenu.
  FPendingItem = Opens ? Index : -1;
  sys::SetTimer(Timer, SubmenuTimerId, Opens ? SubmenuDelayMs : SubmenuCloseDelayMs, nullptr);
}

void TQuickPopupMenu::SubmenuTimerFired() {
  // Windows timers repeat until killed, and this one is meant to fire once.
  if (IsOpen()) sys::KillTimer(Windows.front()->Handle(), SubmenuTimerId);
  TQuickPopupMenuWindow* Window = std::exchange(FPendingWindow, nullptr);
  if (!Window) return;
  if (FPendingItem < 0) CloseDeeper(Window);
  else OpenSubmenu(Window, FPendingItem);
}

// Scrolls the level under the pointer by one line per message, whatever the size of Delta, or the
// deepest level when the pointer is outside. A level that does not scroll moves its selection
// instead.
void TQuickPopupMenu::MouseWheel(TPoint Screen, int Delta) {
  TQuickPopupMenuWindow* W = WindowAt(Screen);
  if (!W) W = Windows.back();
  if (W->Scrolls()) return W->ScrollBar.StepBy(Delta > 0 ? -W->ScrollBar.LineSize : W->ScrollBar.LineSize);
  const int32_t Index = W->NextSelectable(W->HotItem, Delta > 0 ? -1 : 1);
  if (Index < 0) return;
  W->SelectItem(Index, true, true);
  const TRect R = W->ItemScreenRect(Index);
  // The pointer follows the selection, so the next mouse move does not select the old item again.
  // A pointer beside the item is brought in at three quarters of its width: for an item from 100
  // to 300 that is x 250.
  TPoint To = {Screen.x, (R.top + R.bottom) / 2};
  if (Screen.x < R.left || Screen.x >= R.right) To.x = R.left + (R.right - R.left) * 3 / 4;
  sys::SetCursorPos(To.x, To.y);
}

// Closes the menu; the press then reaches the window under the pointer, unless the options eat it or it
// falls on the control that opened the menu.
void TQuickPopupMenu::PressOutside(const sys::MSG& Message, TPoint Screen) {
  CloseWindow(nullptr);
  if (Options.Contains(poEatClicks)) return;
  // Looked up after closing, so that the menu's own windows are no longer in the way.
  const sys::HWND Target = sys::WindowFromPoint(Screen);
  if (!Target) return;
  auto* Control = dynamic_cast<TWinControl*>(PopupComponent);
  // Passing the press to the control that opened the menu could open it again at once.
  if (Control && Control->HandleAllocated() && Control->Handle() == Target && !Options.Contains(poClickAnyOutside))
    return;
  TPoint Client = Screen;
  sys::ScreenToClient(Target, &Client);
  const sys::LPARAM At = IsNonClient(Message.message) ? Message.lParam : sys::MAKELPARAM(Client.x, Client.y);
  // The move is posted ahead of the press so that the target learns where the pointer is before
  // the button goes down.
  sys::PostMessage(Target, sys::WM_MOUSEMOVE, OriginMarks(0), sys::MAKELPARAM(Client.x, Client.y));
  sys::PostMessage(Target, Message.message, OriginMarks(Message.wParam), At);
}

// --- choosing --------------------------------------------------------------------------------------------------------

// The item pressed at the drag start, drawn into the drag image and chosen without a fading copy; its window
// is closed but kept for the drag.
void TQuickPopupMenu::DragItem() {
  const TPoint Start = std::exchange(DragStart, NoDragStart);
  // The starting point decides which item is dragged, as the pointer may have left it by now.
  TQuickPopupMenuWindow* Window = WindowAt(Start);
  if (!Window) return;
  TPoint Client = Start;
  sys::ScreenToClient(Window->Handle(), &Client);
  const int32_t Index = Window->ItemAt(Client);
  if (Index < 0) return;
  // The image and the offset must be taken before Execute hides the window. A press at (212, 58)
  // on an item whose corner is (200, 50) gives the offset (12, 8).
  DragImage = Window->RenderItem(Index);
  const TRect R = Window->ItemScreenRect(Index);
  DragOffset = {Start.x - R.left, Start.y - R.top};
  Execute(Window, Index, mbtLeft, false, true);
}

void TQuickPopupMenu::Execute(TQuickPopupMenuWindow* Window, int32_t Index, int32_t Button, bool Double,
                              bool Drag) {
  TMenuItem* Child = Window->ChildAt(Index);
  if (!Child || !Child->Visible || !Child->Enabled || IsLine(Child)) return;
  if (Child->Count() == 0) {
    const TShiftState Origin = MessageOriginMarks();
    // qmfNoClose keeps the menu open only for the right button, touch or pen; a left click or a
    // key closes it.
    const bool StaysOpen = (FlagsOf(Child) & qmfNoClose) &&
                           (Button == mbtRight || Origin.Contains(ssTouch) || Origin.Contains(ssPen));
    // The first click has already chosen the item, so the second does not run it again; it only
    // closes a menu that had stayed open.
    if (Double) {
      if (StaysOpen) CloseWindow(nullptr);
      return;
    }
    // The fading copy, or the dragged item's window, is taken out of the menu before the rest closes.
    if (!StaysOpen && Drag) {
      // Free is false because the window passes to DragWindow, which is deleted by the next
      // PopupAt or by the destructor.
      CloseLevel(Window, false);
      Window->Hide();
      DragWindow = Window;
    } else if (!StaysOpen && Window->StartFadeOut(Index)) {
      CloseLevel(Window, false);
    }
    // Posting lets the levels close before the handler runs. If the menu stays open, RunLoop
    // dispatches the command itself.
    sys::PostMessage(PopupListWindow(), sys::WM_COMMAND, Child->Command(), 0);
    if (!StaysOpen) return CloseWindow(nullptr);
    Window->SelectItem(Index, false, false);
    if (Button != mbtNone && AnimationLevel > 1) Window->Infos[static_cast<size_t>(Index)].HoverValue = 0;
    Window->Invalidate();
    return;
  }
  if (Double) {
    for (int I = 0; I < Child->Count(); ++I) {
      TMenuItem* Default = Child->Items(I);
      // The first child marked as default decides. If it is hidden, disabled or a line, the double
      // click has no effect at all; only without a marked child does the submenu open as for a
      // single click.
      if (!Default->Default) continue;
      if (Default->Visible && Default->Enabled && !IsLine(Default)) {
        sys::PostMessage(PopupListWindow(), sys::WM_COMMAND, Default->Command(), 0);
        CloseWindow(nullptr);
      }
      return;
    }
  }
  OpenSubmenu(Window, Index);
}

// --- the open menu ---------------------------------------------------------------------------------------------------

TQuickPopupMenu* OpenQuickMenu() { return TheOpenMenu; }
// PopupAt sets TheOpenMenu before the first window exists, so the pointer alone does not prove
// that anything is showing.
bool IsMenuOpen() { return TheOpenMenu && TheOpenMenu->IsOpen(); }

void CloseOpenMenu() {
  if (TheOpenMenu) TheOpenMenu->CloseWindow(nullptr);
}

// A menu without poClickAnyOutside stays open.
void CloseOnGesture() {
  if (TheOpenMenu && TheOpenMenu->Options.Contains(poClickAnyOutside)) CloseOpenMenu();
}

// Turns a numbered host event into a key press and returns whether it was used. For the first
// group the sign of Value gives the direction, and one event moves one item: event 0 with -3 acts
// as a single Up. Events from 10 on need a Value of at least 1, so event 13 with 0 is left to the
// caller.
bool TQuickPopupMenu::HostMenuEvent(int32_t Event, intptr_t Value) {
  if (!IsOpen()) return false;
  sys::WORD Key = 0;
  switch (Event) {
    case 0: case 1: case 3: case 7:
      if (Value == 0) return false;
      Key = Value > 0 ? sys::VK_DOWN : sys::VK_UP;
      break;
    case 10: Key = sys::VK_RETURN; break;
    case 11: Key = sys::VK_ESCAPE; break;
    case 13: case 40: Key = sys::VK_UP; break;
    case 14: case 41: Key = sys::VK_DOWN; break;
    case 42: Key = sys::VK_LEFT; break;
    case 43: Key = sys::VK_RIGHT; break;
    default: return false;
  }
  const bool NeedsValue = Event >= 10;
  if (NeedsValue && Value < 1) return false;
  KeyDown(Key);
  return true;
}

int32_t QuickMenuHostEvent(int32_t Event, intptr_t Value) {
  return IsMenuOpen() && TheOpenMenu->HostMenuEvent(Event, Value) ? 1 : 0;
}

// --- builders --------------------------------------------------------------------------------------------------------

namespace {

// The group of Path (its parts before the last) under Parent, made when missing.
TMenuItem* GroupOf(TMenuItem* Parent, const std::u16string& Path, bool Nested, std::u16string& Caption) {
  size_t Start = 0;
  // With Nested, the path File\Recent\a.txt descends through File and Recent, creating what is
  // missing, and leaves a.txt as Caption. Without it the parts are only skipped and Parent comes
  // back unchanged.
  for (size_t Bar = Path.find(u'\\'); Bar != std::u16string::npos; Bar = Path.find(u'\\', Start)) {
    const std::u16string Part = Path.substr(Start, Bar - Start);
    Start = Bar + 1;
    if (!Nested) continue;
    TMenuItem* Found = nullptr;
    // An item without children is not taken as a group, so a plain entry of the same name stays an
    // entry.
    for (int I = 0; I < Parent->Count() && !Found; ++I)
      if (Parent->Items(I)->Caption == Part && Parent->Items(I)->Count() > 0) Found = Parent->Items(I);
    if (!Found) {
      auto* Group = new TQuickMenuItem(Parent->Owner());
      Group->Caption = Part;
      Group->Flags = qmfNormalCaption;
      Parent->Add(Group);
      Found = Group;
    }
    Parent = Found;
  }
  Caption = Path.substr(Start);
  return Parent;
}

}  // namespace

// Adds one item per string. Nested paths become submenus; otherwise a title line is added whenever
// the group differs from that of the string before. Strings of one group must therefore stand
// together, or its title appears again.
void AddItemsFromStrings(TMenuItem* Parent, const TStrings* Strings, intptr_t Base, bool UseObjects, bool Nested,
                         TNotifyEvent OnClick, TMenuItemSetup Setup) {
  std::u16string LastGroup;
  for (int I = 0; I < Strings->Count(); ++I) {
    const std::u16string Path = Strings->Get(I);
    std::u16string Caption;
    TMenuItem* Level = GroupOf(Parent, Path, Nested, Caption);
    const std::u16string Group = Path.substr(0, Path.size() - Caption.size());
    if (!Nested && Group != LastGroup && !Group.empty()) {
      auto* Title = new TQuickMenuItem(Parent->Owner());
      Title->Caption = u"-" + Group.substr(0, Group.size() - 1);
      Parent->Add(Title);
    }
    LastGroup = Group;
    auto* Item = new TQuickMenuItem(Parent->Owner());
    Item->Caption = Caption;
    std::u16string Upper = Caption;
    for (char16_t& C : Upper) C = static_cast<char16_t>(std::towupper(C));
    // Execute runs this item when the submenu's parent is double-clicked.
    Item->Default = Upper == u"DEFAULT";
    // The test comes before the flag is set, because qmfNormalCaption would make IsLine false.
    // Strings with a leading dash stay separators; the others are shown literally, without
    // accelerators.
    if (!IsLine(Item)) Item->Flags = qmfNormalCaption;
    // With indexes and a Base of 100 the third string gets 102; with UseObjects the string's
    // object pointer is added instead.
    Item->Tag = Base + (UseObjects ? reinterpret_cast<intptr_t>(Strings->GetObject(I)) : I);
    Item->OnClick = OnClick;
    Level->Add(Item);
    // Called last, when the item is complete and in its menu, so the callback can override what
    // was set here.
    if (Setup) Setup(Item, I);
  }
}

// --- registration -------------------------------------------------------------------------------------------

void RegisterQuickPopupClasses() {
  // The static initialiser runs once, so repeated calls register nothing twice. The base classes
  // come first because the registrations below name them as parents.
  static const bool Registered = [] {
    RegisterVclClasses();
    using I = TQuickMenuItem;
    RegisterClass<I, TMenuItem>(
        u"TQuickMenuItem",
        {SetProperty<I>(
            u"Flags", [](const I& M) { return static_cast<uint32_t>(M.Flags); },
            [](I& M, uint32_t Bits) { M.Flags = static_cast<TQuickMenuItemFlags>(Bits); },
            {u"qmfNormalCaption", u"qmfStartEllipsis", u"qmfEndEllipsis", u"qmfClickIfInvisible", u"qmfNoAnim",
             u"qmfHideIfChild", u"qmfDraggable", u"qmfNoClick", u"qmfNoClose"},
            0u)});
    RegisterClass<TQuickPopupMenu, TPopupMenu>(u"TQuickPopupMenu");
    return true;
  }();
  (void)Registered;
}
