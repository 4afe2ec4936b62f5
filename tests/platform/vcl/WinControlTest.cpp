/*
 * Drives windowed controls and their windowless children through the platform's window and input
 * calls, then checks handles, bounds and the events that come out. The fixture puts a root control
 * inside a window that the control library did not create. Tests inject input at screen
 * coordinates, and Pump delivers the queued messages before anything is checked. The probes append
 * what they receive to one shared event list, in order and in their own coordinates. A manual
 * clock decides whether two presses count as a double click.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "Clock.h"
#include "ControlProbes.h"
#include "Input.h"
#include "SysUtils.h"

using probes::Event;
using probes::TControlProbe;
using probes::TWinControlProbe;

using probes::HostProc;
using probes::Pump;

namespace {

// A foreign popup at screen 100,100 (300 x 200) holds the root control, which fills it.
class WinControlTest : public ::testing::Test {
 protected:
  // Adding it to a point in the root's client area gives the screen point that the injection calls
  // expect.
  static constexpr sys::POINT Origin = {100, 100};

  void SetUp() override {
    // With the clock under manual control, only AdvanceClock separates presses, so double-click
    // results do not depend on the speed of the machine.
    sys::SetManualClock(true);
    // Parks the pointer well outside the host, which covers 100 to 400 by 100 to 300, so that no
    // stray enter event precedes a test's own input.
    sys::SetCursorPos(1500, 900);
    sys::WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = HostProc;
    Class.lpszClassName = u"ForeignHost";
    sys::RegisterClassEx(&Class);  // fails harmlessly after the first test
    Host = sys::CreateWindowEx(0, u"ForeignHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, Origin.x, Origin.y, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    Root = new TWinControlProbe(&Owner, &Events, u"root");
    Root->SetBounds(0, 0, 300, 200);
    // Only names the window to live in. The root's own window is made later, when a handle is
    // first needed.
    Root->SetParentWindow(Host);
  }
  // The root goes first, while its host window still exists. Pumping afterwards drains messages
  // left in the queue so they cannot reach the next test, and the clock is released last.
  void TearDown() override {
    delete Root;
    sys::DestroyWindow(Host);
    Pump();
    sys::SetManualClock(false);
  }
  // Bounds are relative to the root's client area. A child added later lies above earlier ones,
  // which the overlap test relies on. Owner frees the result.
  TControlProbe* Child(const char16_t* Name, TRect Bounds) {
    auto* C = new TControlProbe(&Owner, &Events, Name);
    C->SetBoundsRect(Bounds);
    C->SetParent(Root);
    return C;
  }
  // A left click at P of the root's client area; presses a second apart never make a double click.
  void Click(TPoint P) {
    sys::AdvanceClock(1000000);
    sys::InjectMouseButton(0, true, {Origin.x + P.x, Origin.y + P.y});
    // Delivers the press before the release is injected, so the two are handled as separate steps.
    Pump();
    sys::InjectMouseButton(0, false, {Origin.x + P.x, Origin.y + P.y});
    Pump();
  }
  void Move(TPoint P) {
    sys::InjectMouseMove({Origin.x + P.x, Origin.y + P.y});
    Pump();
  }

  // Declared before Owner, and therefore destroyed after it: the controls Owner frees hold a
  // pointer to this list.
  std::vector<Event> Events;
  TComponent Owner{nullptr};
  sys::HWND Host = nullptr;
  TWinControlProbe* Root = nullptr;
};

std::u16string ClassOf(sys::HWND Window) {
  char16_t Name[64] = {};
  sys::GetClassName(Window, Name, 64);
  return Name;
}

// Setting the parent window creates nothing; the first call to Handle does. The root fills the 300
// by 200 host at 100, 100, so its window spans 100, 100 to 400, 300 and client point 5, 6 lies at
// 105, 106.
TEST_F(WinControlTest, HandleIsMadeOnDemandInsideTheForeignParent) {
  EXPECT_FALSE(Root->HandleAllocated());
  const sys::HWND Window = Root->Handle();
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(sys::GetParent(Window), Host);
  EXPECT_EQ(TWinControl::FindControl(Window), Root);
  EXPECT_EQ(ClassOf(Window), u"TWinControl");
  sys::RECT R;
  sys::GetWindowRect(Window, &R);
  EXPECT_EQ(R, Rect(100, 100, 400, 300));
  EXPECT_EQ(Root->ClientToScreen(Point(5, 6)), Point(105, 106));
  EXPECT_TRUE(sys::IsWindowVisible(Window));
}

TEST_F(WinControlTest, CreateParamsDecideCaptionStyleAndClass) {
  struct TCaptioned : TWinControl {
    using TWinControl::TWinControl;
    void CreateParams(TCreateParams& Params) override {
      // The base has to fill in the defaults first, or it would overwrite the changes below.
      TWinControl::CreateParams(Params);
      Params.Caption = u"Hello";
      Params.Style |= sys::WS_BORDER;
      Params.WinClassName = u"TCaptionedPanel";
    }
  };
  auto* C = new TCaptioned(&Owner);
  C->SetBounds(10, 20, 30, 40);
  C->SetParent(Root);
  // Asking the child for its handle also makes the root's window, which must exist to be the
  // parent.
  const sys::HWND Window = C->Handle();
  char16_t Text[16] = {};
  sys::GetWindowText(Window, Text, 16);
  EXPECT_EQ(std::u16string(Text), u"Hello");
  EXPECT_EQ(ClassOf(Window), u"TCaptionedPanel");
  EXPECT_TRUE(sys::GetWindowLongPtr(Window, sys::GWL_STYLE) & sys::WS_BORDER);
  EXPECT_EQ(sys::GetParent(Window), Root->Handle());
}

TEST_F(WinControlTest, DestroyingTheParentsWindowTakesTheChildrensAndRecreateMakesThemAgain) {
  auto* Panel = new TWinControl(&Owner);
  Panel->SetParent(Root);
  // Making the root's window makes those of its windowed children as well.
  Root->HandleNeeded();
  ASSERT_TRUE(Panel->HandleAllocated());
  const sys::HWND Old = Panel->Handle();
  // Destroying a window takes its child windows along, so Panel must forget its handle too, or it
  // would keep using a dead one.
  Root->DestroyHandle();
  EXPECT_FALSE(Root->HandleAllocated());
  EXPECT_FALSE(Panel->HandleAllocated());
  EXPECT_FALSE(sys::IsWindow(Old));
  Root->HandleNeeded();
  // Recreates while a window exists, unlike the line above, which starts from none. Panel must
  // come back under the new window and be found by its new handle.
  Root->RecreateWnd();
  ASSERT_TRUE(Panel->HandleAllocated());
  EXPECT_EQ(sys::GetParent(Panel->Handle()), Root->Handle());
  EXPECT_EQ(TWinControl::FindControl(Panel->Handle()), Panel);
}

TEST_F(WinControlTest, BetweenForeignWindowsTheWindowMovesAndKeepsItsHandle) {
  const sys::HWND Other = sys::CreateWindowEx(0, u"ForeignHost", u"", sys::WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                              nullptr, nullptr);
  const sys::HWND Window = Root->Handle();
  // Goes there, back and there again, so the handle is shown to survive a return to a former
  // parent as well as a first move.
  for (const sys::HWND To : {Other, Host, Other}) {
    Root->SetParentWindow(To);
    ASSERT_TRUE(Root->HandleAllocated());
    EXPECT_EQ(Root->Handle(), Window);
    EXPECT_EQ(sys::GetParent(Window), To);
  }
  // Has to come before Other is destroyed, because the root's window is still inside it after the
  // loop.
  Root->SetParentWindow(nullptr);
  EXPECT_FALSE(Root->HandleAllocated()) << "without a window to live in, the window goes";
  EXPECT_FALSE(sys::IsWindow(Window));
  sys::DestroyWindow(Other);
}

TEST_F(WinControlTest, AWindowWithoutAnyParentCannotBeMade) {
  auto* Orphan = new TWinControl(&Owner);
  Orphan->SetName(u"Orphan");
  // With neither a parent control nor a parent window there is nowhere to put the window. The
  // failed attempt must not leave a handle behind.
  EXPECT_THROW(Orphan->HandleNeeded(), EInvalidOperation);
  EXPECT_FALSE(Orphan->HandleAllocated());
}

TEST_F(WinControlTest, VisibilityAndEnabledReachTheWindow) {
  const sys::HWND Window = Root->Handle();
  Root->Hide();
  EXPECT_FALSE(sys::IsWindowVisible(Window));
  Root->Show();
  EXPECT_TRUE(sys::IsWindowVisible(Window));
  Root->SetEnabled(false);
  EXPECT_FALSE(sys::IsWindowEnabled(Window));
}

// First the control moves its window: 10, 20 inside the host at 100, 100 gives a screen rectangle
// from 110, 120 to 210, 170. Then the window is moved behind the control's back, and the control
// has to adopt the new bounds and realign its child to fill them.
TEST_F(WinControlTest, BoundsFollowTheWindowBothWays) {
  auto* Filler = new TControl(&Owner);
  Filler->SetParent(Root);
  Filler->SetAlign(alClient);
  const sys::HWND Window = Root->Handle();
  Root->SetBounds(10, 20, 100, 50);
  sys::RECT R;
  sys::GetWindowRect(Window, &R);
  EXPECT_EQ(R, Rect(110, 120, 210, 170));
  sys::SetWindowPos(Window, nullptr, 0, 0, 120, 80, sys::SWP_NOZORDER);
  EXPECT_EQ(Root->BoundsRect(), Rect(0, 0, 120, 80));
  EXPECT_EQ(Filler->BoundsRect(), Rect(0, 0, 120, 80));
}

// What a left click at X, Y of the control called Name fires.
std::vector<Event> ClickOn(const std::u16string& Name, int X, int Y) {
  // The click comes between down and up, because it fires while the release is being handled and
  // before the release event itself.
  return {{Name + u":down", X, Y}, {Name + u":click"}, {Name + u":up", X, Y}};
}

// A and B overlap from 40 to 60, so the point 50, 50 is 10, 10 in B and 40, 40 in A. When B is
// hidden, disabled or refuses the hit, the click falls through to A rather than being lost, and
// where no child lies it goes to the root.
TEST_F(WinControlTest, MouseGoesToTheWindowlessChildUnderThePointer) {
  Child(u"A", Rect(10, 10, 60, 60));
  TControlProbe* B = Child(u"B", Rect(40, 40, 90, 90));
  Root->HandleNeeded();
  struct Case {
    const char* Name;
    std::function<void()> Setup;
    TPoint At;
    std::vector<Event> Expected;
  };
  const Case Cases[] = {
      {"topmost", [] {}, Point(50, 50), ClickOn(u"B", 10, 10)},
      {"only below", [] {}, Point(20, 20), ClickOn(u"A", 10, 10)},
      {"hidden", [&] { B->Hide(); }, Point(50, 50), ClickOn(u"A", 40, 40)},
      {"disabled", [&] { B->SetEnabled(false); }, Point(50, 50), ClickOn(u"A", 40, 40)},
      {"refusing", [&] { B->HitTestable = false; }, Point(50, 50), ClickOn(u"A", 40, 40)},
      {"empty", [] {}, Point(200, 150), ClickOn(u"root", 200, 150)},
  };
  for (const Case& K : Cases) {
    // Undoes what the previous case's Setup did to B, since the cases share the same controls.
    B->Show();
    B->SetEnabled(true);
    B->HitTestable = true;
    K.Setup();
    Click(K.At);
    // Moves, enters and leaves depend on where the pointer was in the previous case, so only the
    // click events are compared.
    std::erase_if(Events, [](const Event& E) { return E.What.ends_with(u"move") || E.What.ends_with(u"enter") ||
                                                      E.What.ends_with(u"leave"); });
    EXPECT_EQ(Events, K.Expected) << K.Name;
    Events.clear();
  }
}

// The events less the moves to where the pointer already was, which the platform may add when the capture
// changes. Origins holds the place of each control in the root.
std::vector<Event> WithoutStandingMoves(const std::vector<Event>& Events,
                                        const std::map<std::u16string, TPoint>& Origins) {
  std::vector<Event> Kept;
  std::optional<TPoint> Pointer;
  for (const Event& E : Events) {
    const size_t Colon = E.What.find(u':');
    const std::u16string Kind = E.What.substr(Colon + 1);
    // Only these kinds carry coordinates; the rest are kept as they are and do not change the
    // known position.
    if (Kind != u"move" && Kind != u"down" && Kind != u"up") {
      Kept.push_back(E);
      continue;
    }
    // Converts to root coordinates so that events from different controls can be compared. The
    // name must be in Origins, as at() throws otherwise.
    const TPoint Origin = Origins.at(E.What.substr(0, Colon));
    const TPoint At = Point(Origin.x + E.X, Origin.y + E.Y);
    // Only a repeated move is dropped. After A's release at 110, 110, which is 120, 120 in the
    // root, an extra B move at 20, 20 is the same spot and goes, while B's move at 30, 30 stays.
    // The first move is kept because no position is known yet.
    if (Kind != u"move" || !Pointer || !(*Pointer == At)) Kept.push_back(E);
    Pointer = At;
  }
  return Kept;
}

TEST_F(WinControlTest, ThePressedChildHoldsTheMouseUntilRelease) {
  Child(u"A", Rect(10, 10, 60, 60));
  Child(u"B", Rect(100, 100, 150, 150));
  Root->HandleNeeded();
  sys::AdvanceClock(1000000);
  sys::InjectMouseButton(0, true, {Origin.x + 20, Origin.y + 20});
  Pump();
  // This point lies over B, but A holds the capture and gets it as 110, 110, outside its own
  // bounds. B sees nothing until the button is up.
  Move(Point(120, 120));
  sys::InjectMouseButton(0, false, {Origin.x + 120, Origin.y + 120});
  Pump();
  Move(Point(130, 130));
  const std::vector<Event> Expected = {{u"A:enter"}, {u"A:move", 10, 10}, {u"A:down", 10, 10}, {u"A:move", 110, 110},
                                       {u"A:up", 110, 110}, {u"A:leave"}, {u"B:enter"}, {u"B:move", 30, 30}};
  EXPECT_EQ(WithoutStandingMoves(Events, {{u"A", Point(10, 10)}, {u"B", Point(100, 100)}}), Expected);
  // Release has to end the capture at both levels, the control library's and the platform's, or
  // later input would still go to the old target.
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_EQ(sys::GetCapture(), nullptr);
}

TEST_F(WinControlTest, EnterAndLeaveFollowThePointerAcrossChildren) {
  Child(u"A", Rect(10, 10, 60, 60));
  Child(u"B", Rect(100, 100, 150, 150));
  Root->HandleNeeded();
  // The second point stays inside A and so adds no event. The last lies over neither child, and
  // only then is the root itself entered.
  for (TPoint P : {Point(20, 20), Point(30, 30), Point(110, 110), Point(200, 20)}) Move(P);
  std::erase_if(Events, [](const Event& E) { return E.What.ends_with(u"move"); });
  const std::vector<Event> Expected = {{u"A:enter"}, {u"A:leave"}, {u"B:enter"}, {u"B:leave"}, {u"root:enter"}};
  EXPECT_EQ(Events, Expected);
}

TEST_F(WinControlTest, DoubleClicksFireDblClickWhenTheStyleAsks) {
  TControlProbe* A = Child(u"A", Rect(10, 10, 60, 60));
  Root->HandleNeeded();
  for (bool Doubles : {true, false}) {
    if (!Doubles) A->ControlStyle.Exclude(csDoubleClicks);
    Click(Point(20, 20));
    // Follows the first click without advancing the clock, which makes it the second half of a
    // double click. On the next pass, Click advances the clock first, so the passes do not run
    // together.
    sys::InjectMouseButton(0, true, {Origin.x + 20, Origin.y + 20});
    sys::InjectMouseButton(0, false, {Origin.x + 20, Origin.y + 20});
    Pump();
    const bool Fired = std::count(Events.begin(), Events.end(), Event{u"A:dblclick"}) == 1;
    EXPECT_EQ(Fired, Doubles);
    // With the style on, the second press gives a double click instead of another click; with it
    // off, both presses count as plain clicks.
    EXPECT_EQ(std::count(Events.begin(), Events.end(), Event{u"A:click"}), Doubles ? 1 : 2);
    Events.clear();
  }
}

struct WheelCatcher {
  int Delta = 0;
  // Adds up the deltas, so a wheel turn delivered twice would show as a doubled sum. Setting
  // Handled claims the turn.
  void Turned(TObject*, TShiftState, int WheelDelta, TPoint, bool& Handled) {
    Delta += WheelDelta;
    Handled = true;
  }
};

TEST_F(WinControlTest, TheWheelReachesTheWindowsWheelEvent) {
  WheelCatcher Catcher;
  Root->OnMouseWheel = TMouseWheelEvent::Bind<&WheelCatcher::Turned>(&Catcher);
  Root->HandleNeeded();
  // The pointer itself is put over the root as well, so that its position and the one in the
  // message agree.
  sys::SetCursorPos(Origin.x + 50, Origin.y + 50);
  sys::InjectMouseWheel(-sys::WHEEL_DELTA, false, {Origin.x + 50, Origin.y + 50});
  Pump();
  EXPECT_EQ(Catcher.Delta, -sys::WHEEL_DELTA);
}

// Writes each key event as text, using the key code as a character, which is readable for letters
// because their codes equal the capitals. A trailing + on a down entry means Shift was held.
struct KeyLog {
  std::vector<std::u16string> Seen;
  void Down(TObject*, sys::WORD& Key, TShiftState Shift) {
    Seen.push_back(u"down " + std::u16string(1, static_cast<char16_t>(Key)) + (Shift.Contains(ssShift) ? u"+" : u""));
  }
  void Up(TObject*, sys::WORD& Key, TShiftState) { Seen.push_back(u"up " + std::u16string(1, Key)); }
  void Press(TObject*, char16_t& Key) { Seen.push_back(u"press " + std::u16string(1, Key)); }
};

TEST_F(WinControlTest, KeysOfTheFocusedWindowFireTheKeyEvents) {
  KeyLog Log;
  Root->OnKeyDown = TKeyEvent::Bind<&KeyLog::Down>(&Log);
  Root->OnKeyUp = TKeyEvent::Bind<&KeyLog::Up>(&Log);
  Root->OnKeyPress = TKeyPressEvent::Bind<&KeyLog::Press>(&Log);
  // Key input goes to the window with the focus, so without this the log would stay empty.
  sys::SetFocus(Root->Handle());
  const auto Key = [](sys::WORD Code, bool Down, char16_t Character = 0) {
    sys::InjectKey(Code, Down, Character);
    Pump();  // the character is posted behind the queued key messages
  };
  Key('A', true, u'a');
  Key('A', false);
  Key(sys::VK_SHIFT, true);
  Key('B', true, u'B');
  Key('B', false);
  Key(sys::VK_SHIFT, false);
  // Shift's own code is 0x10, so its entries end in that character, with a + when Shift is already
  // reported as held. They are dropped because the test is about the letters, where Shift shows as
  // "down B+".
  const auto IsShift = [](const std::u16string& S) { return S.ends_with(u"\x10") || S.ends_with(u"\x10+"); };
  std::erase_if(Log.Seen, IsShift);
  const std::vector<std::u16string> Expected = {u"down A", u"press a", u"up A", u"down B+", u"press B", u"up B"};
  EXPECT_EQ(Log.Seen, Expected);
  // Runs after the log has been compared, so anything this message adds cannot disturb the
  // expected list.
  EXPECT_EQ(Root->Perform(CN_KEYDOWN, 'A', 0), 0);
}

}  // namespace

// Records which button an event names and whether it went down, so a press reported under the
// wrong button shows up.
struct ButtonLog {
  std::vector<std::pair<TMouseButton, bool>> Presses;  // button, down
  void Down(TObject*, TMouseButton Button, TShiftState, int, int) { Presses.push_back({Button, true}); }
  void Up(TObject*, TMouseButton Button, TShiftState, int, int) { Presses.push_back({Button, false}); }
};

TEST_F(WinControlTest, EveryMouseButtonReachesTheWindowlessChildAsItsOwnButton) {
  TControlProbe* A = Child(u"A", Rect(10, 10, 60, 60));
  ButtonLog Log;
  A->OnMouseDown = TMouseEvent::Bind<&ButtonLog::Down>(&Log);
  A->OnMouseUp = TMouseEvent::Bind<&ButtonLog::Up>(&Log);
  Root->HandleNeeded();
  const TMouseButton Expected[] = {mbLeft, mbRight, mbMiddle, mbX1, mbX2};  // by the injected button's number
  // The loop number is both the injected button and the index into Expected, so the two orders
  // must match.
  for (int Button = 0; Button < 5; ++Button) {
    sys::AdvanceClock(1000000);
    sys::InjectMouseButton(Button, true, {Origin.x + 20, Origin.y + 20});
    sys::InjectMouseButton(Button, false, {Origin.x + 20, Origin.y + 20});
    Pump();
    // The whole list has to equal one press and one release, which also catches an event that
    // arrives twice or under a second button. Clearing it afterwards keeps the rounds apart.
    const std::vector<std::pair<TMouseButton, bool>> Pair = {{Expected[Button], true}, {Expected[Button], false}};
    EXPECT_EQ(Log.Presses, Pair) << "button " << Button;
    Log.Presses.clear();
  }
}
