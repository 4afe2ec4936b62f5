/*
 * Exercises menu items, command dispatch and context popups from the item tree up to real window
 * messages. Items belong to a shared owner component but sit in the tree of the menu's root item,
 * so an item can leave the tree and still be cleaned up. Events land in a recorder whose log is
 * compared as a whole, which catches extra firings as well as missing ones. The second fixture
 * adds native windows and sends context menu messages to them, so the route from window to control
 * to popup menu is covered too. Commands are posted, so they take effect once the queue is pumped.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ControlProbes.h"
#include "Menus.h"
#include "Messages.h"
#include "WinControls.h"

using probes::HostProc;
using probes::Pump;

namespace {

// Records the menu and control events it is bound to, as "event:name".
struct TRecorder {
  void Clicked(TObject* Sender) { Log.push_back(u"click:" + static_cast<TComponent*>(Sender)->Name()); }
  void Popped(TObject* Sender) { Log.push_back(u"popup:" + static_cast<TComponent*>(Sender)->Name()); }
  void ContextPopup(TObject*, TPoint MousePos, bool& Handled) {
    Positions.push_back(MousePos);
    // The answer goes back to the caller through the reference, so a test picks it by setting
    // HandleContextPopup before it sends the message.
    Handled = HandleContextPopup;
  }
  std::vector<std::u16string> Log;
  std::vector<TPoint> Positions;
  bool HandleContextPopup = false;
};

class MenusTest : public ::testing::Test {
 protected:
  TMenuItem* Item(const char16_t* Name, TMenuItem* Parent = nullptr) {
    // Owner owns the item whatever its parent is: ownership and place in the tree are separate
    // here.
    auto* I = new TMenuItem(&Owner);
    I->SetName(Name);
    I->OnClick = TNotifyEvent::Bind<&TRecorder::Clicked>(&Recorder);
    (Parent ? Parent : Menu->Items())->Add(I);
    return I;
  }

  // Declared before Owner and so destroyed after it: the items and the menu that Owner holds carry
  // events bound to this object.
  TRecorder Recorder;
  TComponent Owner{nullptr};
  // Needs Owner to be constructed first, so the order of these members matters. A test may delete
  // the menu early and otherwise has nothing to clean up.
  TPopupMenu* Menu = new TPopupMenu(&Owner);
};

TEST_F(MenusTest, SubItemsAreAddedInsertedAndTakenOutInOrder) {
  TMenuItem* Root = Menu->Items();
  TMenuItem* A = Item(u"A");
  TMenuItem* C = Item(u"C");
  // Built by hand because Item() would append it. Inserted at 1, it turns A, C into A, B, C and
  // moves C to index 2.
  auto* B = new TMenuItem(&Owner);
  Root->Insert(1, B);
  EXPECT_EQ(Root->Count(), 3);
  EXPECT_EQ(Root->Items(1), B);
  EXPECT_EQ(Root->IndexOf(C), 2);
  EXPECT_EQ(B->Parent(), Root);
  Root->Delete(0);
  EXPECT_EQ(A->Parent(), nullptr);
  EXPECT_EQ(Root->IndexOf(A), -1);
  Root->Remove(C);
  EXPECT_EQ(Root->Count(), 1);
  EXPECT_EQ(Root->Items(0), B);
  EXPECT_EQ(TMenuItem::FromCommand(A->Command()), A);  // taken out, not freed
}

TEST_F(MenusTest, MisusedListsRaiseMenuErrors) {
  TMenuItem* Root = Menu->Items();
  TMenuItem* A = Item(u"A");
  auto* Loose = new TMenuItem(&Owner);
  // An item that already has a parent cannot be added again.
  EXPECT_THROW(Root->Add(A), EMenuError);
  EXPECT_THROW(Root->Items(1), EMenuError);
  EXPECT_THROW(Root->Items(-1), EMenuError);
  EXPECT_THROW(Root->Delete(1), EMenuError);
  // With one item in the list, 0 and 1 are valid places to insert, so 2 is the first one refused.
  EXPECT_THROW(Root->Insert(2, Loose), EMenuError);
  EXPECT_THROW(Root->Remove(Loose), EMenuError);
  // The refused calls left the list as it was.
  EXPECT_EQ(Root->Count(), 1);
}

TEST_F(MenusTest, FreeingAnItemFreesItsSubItemsAndLeavesItsParent) {
  TMenuItem* File = Item(u"File");
  Item(u"Other");
  TMenuItem* Open = Item(u"Open", File);
  TMenuItem* Recent = Item(u"Recent", Open);
  // Read the numbers before the delete, because all three pointers dangle after it.
  const uint16_t Commands[] = {File->Command(), Open->Command(), Recent->Command()};
  delete File;
  EXPECT_EQ(Menu->Items()->Count(), 1);
  EXPECT_EQ(Menu->Items()->Items(0)->Name(), u"Other");
  // Recent is two levels below File, so finding it gone shows that freeing works down the whole
  // branch, although Owner owns each item directly.
  EXPECT_EQ(Owner.FindComponent(u"Recent"), nullptr);
  for (uint16_t Command : Commands) EXPECT_EQ(TMenuItem::FromCommand(Command), nullptr);
}

TEST_F(MenusTest, ClearFreesEverySubItem) {
  Item(u"A");
  Item(u"B");
  Menu->Items()->Clear();
  EXPECT_EQ(Menu->Items()->Count(), 0);
  EXPECT_EQ(Owner.ComponentCount(), 1);  // only the menu is left
}

TEST_F(MenusTest, CheckingARadioItemUnchecksOnlyTheRadioItemsOfItsGroup) {
  struct Case {
    const char16_t* Name;
    bool Radio;
    uint8_t Group;
    bool CheckedAfter;
  };
  // All three are checked before Chosen, a radio item of group 1, is. SameGroup loses its check
  // because it matches both as a radio item and by group; the other two each differ in one of
  // these and keep theirs.
  const Case Cases[] = {
      {u"SameGroup", true, 1, false},
      {u"OtherGroup", true, 2, true},
      {u"PlainSameGroup", false, 1, true},
  };
  for (const Case& C : Cases) {
    TMenuItem* I = Item(C.Name);
    I->SetRadioItem(C.Radio);
    I->SetGroupIndex(C.Group);
    I->SetChecked(true);
  }
  TMenuItem* Chosen = Item(u"Chosen");
  Chosen->SetRadioItem(true);
  Chosen->SetGroupIndex(1);
  Chosen->SetChecked(true);
  EXPECT_TRUE(Chosen->Checked());
  // Chosen was added last, at index 3, so indexes 0 to 2 of the root still match the cases.
  for (size_t I = 0; I < std::size(Cases); ++I)
    EXPECT_EQ(Menu->Items()->Items(static_cast<int>(I))->Checked(), Cases[I].CheckedAfter) << "case " << I;
}

TEST_F(MenusTest, ClickTogglesAutoCheckItemsAndFiresOnClickUnlessDisabled) {
  TMenuItem* Auto = Item(u"Auto");
  Auto->AutoCheck = true;
  TMenuItem* Plain = Item(u"Plain");
  TMenuItem* Off = Item(u"Off");
  // Disabling has to stop both effects of a click, so Off would toggle and log if either got
  // through.
  Off->Enabled = false;
  Off->AutoCheck = true;
  Auto->Click();
  EXPECT_TRUE(Auto->Checked());
  // The second click turns the check off again, yet still fires the event: Auto appears twice in
  // the log.
  Auto->Click();
  EXPECT_FALSE(Auto->Checked());
  Plain->Click();
  EXPECT_FALSE(Plain->Checked());
  Off->Click();
  EXPECT_FALSE(Off->Checked());
  EXPECT_EQ(Recorder.Log, (std::vector<std::u16string>{u"click:Auto", u"click:Auto", u"click:Plain"}));
}

TEST_F(MenusTest, CommandsAreUniqueFoundInTheTreeAndFreedWithTheirItem) {
  TMenuItem* Parent = Item(u"Parent");
  // Seeded with the root's and the parent's numbers, so a child that repeated one of them would
  // fail the insert below.
  std::set<uint16_t> Seen{Menu->Items()->Command(), Parent->Command()};
  for (int I = 0; I < 20; ++I) {
    TMenuItem* Child = Item((u"Child" + std::u16string(1, static_cast<char16_t>(u'A' + I))).c_str(), Parent);
    EXPECT_TRUE(Seen.insert(Child->Command()).second);
    EXPECT_NE(Child->Command(), 0);
    EXPECT_EQ(Menu->FindItem(Child->Command()), Child);
  }
  // Has a command number of its own but no parent, so a search of the menu's tree must miss it.
  auto* Loose = new TMenuItem(&Owner);
  EXPECT_EQ(Menu->FindItem(Loose->Command()), nullptr);
  // Index 3 is ChildD. Its number is kept because the item cannot be asked once it is freed.
  const uint16_t Freed = Parent->Items(3)->Command();
  delete Parent->Items(3);
  EXPECT_EQ(Menu->FindItem(Freed), nullptr);
  EXPECT_EQ(TMenuItem::FromCommand(Freed), nullptr);
}

TEST_F(MenusTest, PostedCommandClicksTheItemOnlyWhenTheQueueIsPumped) {
  TMenuItem* Save = Item(u"Save");
  Save->AutoCheck = true;
  ASSERT_NE(PopupListWindow(), nullptr);
  // A second call gives the same window, so a command can be posted to it at any time.
  EXPECT_EQ(PopupListWindow(), PopupListWindow());
  // Posting only queues the message, which is why the log is still empty until Pump() runs.
  sys::PostMessage(PopupListWindow(), sys::WM_COMMAND, Save->Command(), 0);
  EXPECT_TRUE(Recorder.Log.empty());
  Pump();
  EXPECT_EQ(Recorder.Log, (std::vector<std::u16string>{u"click:Save"}));
  // The automatic check shows that a command has the full effect of Click(), not just its event.
  EXPECT_TRUE(Save->Checked());
}

TEST_F(MenusTest, CommandOfAFreedItemNoLongerDispatches) {
  TMenuItem* Gone = Item(u"Gone");
  Item(u"Stays");
  // Posted while the item exists and dispatched after it is freed: the number left in the queue
  // must find no item, neither Gone nor Stays.
  sys::PostMessage(PopupListWindow(), sys::WM_COMMAND, Gone->Command(), 0);
  delete Gone;
  Pump();
  EXPECT_TRUE(Recorder.Log.empty());
}

TEST_F(MenusTest, PopupFiresOnPopupAndKeepsThePoint) {
  // The recorder logs the sender's name, so the menu needs one.
  Menu->SetName(u"Menu");
  Menu->OnPopup = TNotifyEvent::Bind<&TRecorder::Popped>(&Recorder);
  Menu->Popup(120, 340);
  EXPECT_EQ(Recorder.Log, (std::vector<std::u16string>{u"popup:Menu"}));
  EXPECT_EQ(Menu->PopupPoint(), Point(120, 340));
}

TEST_F(MenusTest, FreedMenuClearsThePopupMenuOfItsControls) {
  auto* Control = new TControl(&Owner);
  auto* Other = new TPopupMenu(&Owner);
  Control->SetPopupMenu(Other);
  // Replaces the link to Other, so deleting Other must leave the new link alone.
  Control->SetPopupMenu(Menu);
  delete Other;  // no longer linked: nothing to clear
  EXPECT_EQ(Control->PopupMenu(), Menu);
  // The control is still linked to this menu and would keep a dangling pointer if the link were
  // not cleared.
  delete Menu;
  EXPECT_EQ(Control->PopupMenu(), nullptr);
}

// A windowed root at screen 100,100 (300 x 200) in a foreign popup, with a windowed child at 10,20 of it.
class ContextPopupTest : public MenusTest {
 protected:
  void SetUp() override {
    sys::WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = HostProc;
    Class.lpszClassName = u"MenusHost";
    sys::RegisterClassEx(&Class);  // fails harmlessly after the first test
    // A popup window without a frame, so its client area starts at screen 100,100. Root's client
    // origin is then 100,100 and Child's is 110,120, which the expected points below build on.
    Host = sys::CreateWindowEx(0, u"MenusHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, 100, 100, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    Root = new TWinControl(&Owner);
    Root->SetBounds(0, 0, 300, 200);
    Root->SetParentWindow(Host);
    Child = new TWinControl(&Owner);
    Child->SetBounds(10, 20, 100, 50);
    Child->SetParent(Root);
    Menu->SetName(u"Menu");
    Menu->OnPopup = TNotifyEvent::Bind<&TRecorder::Popped>(&Recorder);
  }
  void TearDown() override {
    // Frees the controls while the host window they sit in still exists; the pump then drains what
    // the test left in the queue.
    delete Root;
    sys::DestroyWindow(Host);
    Pump();
  }
  sys::LRESULT ContextMenu(TWinControl* Target, int X, int Y) {
    // Sent rather than posted, so the handling is over and its result known on return. X and Y are
    // screen coordinates.
    return sys::SendMessage(Target->Handle(), sys::WM_CONTEXTMENU, reinterpret_cast<sys::WPARAM>(Target->Handle()),
                            sys::MAKELPARAM(X, Y));
  }

  sys::HWND Host = nullptr;
  TWinControl* Root = nullptr;
  TWinControl* Child = nullptr;
};

TEST_F(ContextPopupTest, OnContextPopupDecidesWhetherThePopupMenuOpens) {
  struct Case {
    bool Handled;
    bool HasMenu;
    bool Opens;
  };
  for (const Case C : {Case{false, true, true}, Case{true, true, false}, Case{false, false, false}}) {
    // Resets the log, the positions and the answer, so it has to come before the answer is set.
    // The recorder keeps its address, and events bound to it stay valid.
    Recorder = {};
    Recorder.HandleContextPopup = C.Handled;
    Child->OnContextPopup = TContextPopupEvent::Bind<&TRecorder::ContextPopup>(&Recorder);
    Child->SetPopupMenu(C.HasMenu ? Menu : nullptr);
    Menu->PopupComponent = nullptr;
    ContextMenu(Child, 115, 125);
    // Screen 115,125 less Child's origin 110,120 gives 5,5. The event fires in each case, even in
    // the last one, where there is no menu to open.
    EXPECT_EQ(Recorder.Positions, (std::vector<TPoint>{Point(5, 5)}));
    EXPECT_EQ(Recorder.Log.size(), C.Opens ? 1u : 0u);
    EXPECT_EQ(Menu->PopupComponent, C.Opens ? Child : nullptr);
    if (C.Opens) {
      EXPECT_EQ(Menu->PopupPoint(), Point(115, 125));
    }
  }
}

TEST_F(ContextPopupTest, KeyboardRequestOpensAtTheClientOrigin) {
  Child->OnContextPopup = TContextPopupEvent::Bind<&TRecorder::ContextPopup>(&Recorder);
  Child->SetPopupMenu(Menu);
  // -1,-1 marks a request from the keyboard. The event gets it unconverted, while the menu opens
  // at Child's client origin, 100+10 and 100+20.
  EXPECT_EQ(ContextMenu(Child, -1, -1), 1);
  EXPECT_EQ(Recorder.Positions, (std::vector<TPoint>{Point(-1, -1)}));
  EXPECT_EQ(Menu->PopupPoint(), Point(110, 120));
}

TEST_F(ContextPopupTest, UnservedRequestGoesOnToTheParentWindowsMenu) {
  Root->SetPopupMenu(Menu);
  // The point lies inside Child, which has no menu. Root's menu opens instead, with Root as its
  // component and the screen point unchanged.
  ContextMenu(Child, 150, 160);
  EXPECT_EQ(Recorder.Log, (std::vector<std::u16string>{u"popup:Menu"}));
  EXPECT_EQ(Menu->PopupComponent, Root);
  EXPECT_EQ(Menu->PopupPoint(), Point(150, 160));
}

TEST_F(ContextPopupTest, TheWindowlessChildUnderThePointServesTheRequest) {
  auto* Plain = new TControl(&Owner);
  Plain->SetBounds(50, 60, 20, 20);
  Plain->SetParent(Root);
  Plain->SetPopupMenu(Menu);
  // Plain has no window to receive the message, so Root gets it and looks for the control at 55,65
  // of its client area. Plain covers 50 to 70 and 60 to 80 there.
  EXPECT_EQ(ContextMenu(Root, 155, 165), 1);
  EXPECT_EQ(Menu->PopupComponent, Plain);
  EXPECT_EQ(Menu->PopupPoint(), Point(155, 165));
  Menu->PopupComponent = nullptr;
  EXPECT_EQ(ContextMenu(Root, 105, 105), 0) << "no child there, and the panel has no menu";
  EXPECT_EQ(Menu->PopupComponent, nullptr);
}

}  // namespace
