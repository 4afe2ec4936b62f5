/*
 * Checks keyboard focus among windowed controls, and mouse clicks routed to windowless ones,
 * inside a foreign host window. The fixture stops the clock, creates the host and puts Root into
 * it; the tests add children to Root and drive them with SetFocus or injected mouse buttons.
 * FocusLog writes the enter and exit events of several controls into one list, so their order can
 * be compared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Clock.h"
#include "ControlProbes.h"
#include "Input.h"
#include "SysUtils.h"

using probes::Event;
using probes::TControlProbe;

using probes::HostProc;
using probes::Pump;

namespace {

// Logs the focus events of the controls it watches as "<name>:enter" and "<name>:exit".
struct FocusLog {
  std::vector<std::u16string> Seen;
  void Watch(TWinControl* Control) {
    Control->OnEnter = TNotifyEvent::Bind<&FocusLog::Entered>(this);
    Control->OnExit = TNotifyEvent::Bind<&FocusLog::Exited>(this);
  }
  // The cast relies on the sender being a component, which holds for the controls passed to Watch.
  void Entered(TObject* Sender) { Seen.push_back(static_cast<TComponent*>(Sender)->Name() + u":enter"); }
  void Exited(TObject* Sender) { Seen.push_back(static_cast<TComponent*>(Sender)->Name() + u":exit"); }
};

// A foreign popup at screen 100,100 holds the root control, which fills it.
class FocusTest : public ::testing::Test {
 protected:
  static constexpr sys::POINT Origin = {100, 100};

  void SetUp() override {
    // From here on time moves only when a test advances it, so the gap between clicks does not
    // depend on how fast the test runs.
    sys::SetManualClock(true);
    sys::WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = HostProc;
    Class.lpszClassName = u"FocusHost";
    sys::RegisterClassEx(&Class);  // fails harmlessly after the first test
    Host = sys::CreateWindowEx(0, u"FocusHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, Origin.x, Origin.y, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    Root = new TWinControl(&Owner);
    Root->SetBounds(0, 0, 300, 200);
    Root->SetParentWindow(Host);
  }
  void TearDown() override {
    // Owner would free Root too, but only after the host window is gone. Deleting it here takes it
    // off the owner's list, so it is not freed twice.
    delete Root;
    sys::DestroyWindow(Host);
    Pump();
    sys::SetManualClock(false);
  }
  TWinControl* Windowed(const char16_t* Name, TRect Bounds) {
    auto* C = new TWinControl(&Owner);
    // FocusLog uses this name as the prefix of its entries.
    C->SetName(Name);
    C->SetBoundsRect(Bounds);
    C->SetParent(Root);
    return C;
  }

  TComponent Owner{nullptr};
  sys::HWND Host = nullptr;
  TWinControl* Root = nullptr;
};

TEST_F(FocusTest, SetFocusMovesFocusWithExitBeforeEnter) {
  TWinControl* A = Windowed(u"A", Rect(0, 0, 50, 50));
  TWinControl* B = Windowed(u"B", Rect(60, 0, 110, 50));
  FocusLog Log;
  Log.Watch(A);
  Log.Watch(B);
  // Being given a parent creates no window yet; SetFocus creates it on demand.
  EXPECT_FALSE(A->HandleAllocated());
  A->SetFocus();
  EXPECT_TRUE(A->HandleAllocated());
  EXPECT_TRUE(A->Focused());
  B->SetFocus();
  EXPECT_FALSE(A->Focused());
  EXPECT_TRUE(B->Focused());
  EXPECT_EQ(sys::GetFocus(), B->Handle());
  A->SetFocus();
  // The first enter has no exit before it, because no watched control had the focus then.
  const std::vector<std::u16string> Expected = {u"A:enter", u"A:exit", u"B:enter", u"B:exit", u"A:enter"};
  EXPECT_EQ(Log.Seen, Expected);
}

TEST_F(FocusTest, HiddenOrDisabledControlsUpTheChainCannotFocus) {
  struct Case {
    const char* What;
    // A plain function pointer is enough because the lambdas capture nothing and get both controls
    // as arguments.
    void (*Spoil)(TWinControl* Root, TWinControl* Child);
  };
  const Case Cases[] = {
      {"hidden", [](TWinControl*, TWinControl* C) { C->Hide(); }},
      {"disabled", [](TWinControl*, TWinControl* C) { C->SetEnabled(false); }},
      {"hidden parent", [](TWinControl* R, TWinControl*) { R->Hide(); }},
      {"disabled parent", [](TWinControl* R, TWinControl*) { R->SetEnabled(false); }},
      {"no window possible", [](TWinControl* R, TWinControl*) { R->SetParentWindow(nullptr); }},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.What);
    // Undoes what the case before did to Root. Without this, a hidden or disabled root would make
    // the CanFocus check before Spoil fail in the next case. The child's state needs no reset,
    // since each case makes a new child.
    Root->Show();
    Root->SetEnabled(true);
    Root->SetParentWindow(Host);
    TWinControl* Child = Windowed(u"", Rect(0, 0, 50, 50));
    EXPECT_TRUE(Child->CanFocus());
    C.Spoil(Root, Child);
    EXPECT_FALSE(Child->CanFocus());
    try {
      Child->SetFocus();
      ADD_FAILURE() << "SetFocus did not raise";
    } catch (const EInvalidOperation& E) {
      EXPECT_EQ(E.Message, u"Cannot focus a disabled or invisible window");
    }
    EXPECT_FALSE(Child->Focused());
    delete Child;
  }
}

TEST_F(FocusTest, TabStopIsStoredAsSet) {
  EXPECT_FALSE(Root->TabStop());
  Root->SetTabStop(true);
  EXPECT_TRUE(Root->TabStop());
  Root->SetTabStop(false);
  EXPECT_FALSE(Root->TabStop());
}

TEST_F(FocusTest, NoStdEventsChildGetsNoMouseDownFromARoutedClick) {
  std::vector<Event> Events;
  auto* Plain = new TControlProbe(&Owner, &Events, u"plain");
  auto* Quiet = new TControlProbe(&Owner, &Events, u"quiet");
  Plain->SetBoundsRect(Rect(0, 0, 50, 50));
  Quiet->SetBoundsRect(Rect(60, 0, 110, 50));
  Quiet->ControlStyle.Include(csNoStdEvents);
  Plain->SetParent(Root);
  Quiet->SetParent(Root);
  Root->HandleNeeded();
  for (const TPoint P : {Point(10, 10), Point(70, 10)}) {
    // The clock stands still otherwise, and both clicks would fall on the same instant.
    sys::AdvanceClock(1000000);
    for (const bool Down : {true, false}) {
      sys::InjectMouseButton(0, Down, {Origin.x + P.x, Origin.y + P.y});
      Pump();
    }
  }
  const auto Downs = [&](const std::u16string& Name) {
    // Both clicks land on 10,10 of their control, since Quiet starts at 60 and 70 - 60 = 10. One
    // expected position therefore serves both names.
    return std::count(Events.begin(), Events.end(), Event{Name + u":down", 10, 10});
  };
  EXPECT_EQ(Downs(u"plain"), 1);
  EXPECT_EQ(Downs(u"quiet"), 0);
  EXPECT_FALSE(Quiet->Ids(sys::WM_LBUTTONDOWN, sys::WM_LBUTTONDOWN).empty());  // it was routed there
}

}  // namespace
