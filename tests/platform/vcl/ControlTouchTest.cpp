/*
 * Checks how touch input injected into a child window comes out as OnGesture and OnTouch events,
 * and how the child's touch settings reach the gesture configuration of its window. The fixture
 * builds a foreign host window, a root control inside it and a child inside the root, and gives
 * each control its own TGestureLog. The tests change the child's settings, inject input at fixed
 * screen points, handle the queue and then compare the logs. Tests that need a stored gesture
 * configuration first ask the platform whether it keeps one, and skip if not.
 */
#include <gtest/gtest.h>

#include "ControlProbes.h"
#include "Touch.h"

using probes::Event;
using probes::TWinControlProbe;

using probes::HostProc;
using probes::Pump;

namespace {

// Records the gestures and touches one control is offered; HandleGestures says whether it takes them.
struct TGestureLog {
  // The answer goes back through Handled, so one log can play both a control that consumes a
  // gesture and one that leaves it to its parent.
  void Gesture(TObject*, const TGestureEventInfo& Info, bool& Handled) {
    Gestures.push_back(Info);
    Handled = HandleGestures;
  }
  // One call adds one inner vector: the size of Touches counts the events, the size of an entry
  // counts the contacts that came together.
  void Touched(TObject*, const std::vector<sys::TOUCHINPUT>& Points) { Touches.push_back(Points); }
  std::vector<TGestureEventInfo> Gestures;
  std::vector<std::vector<sys::TOUCHINPUT>> Touches;
  bool HandleGestures = false;
};

// A foreign popup at screen 100,100 holds the root control; its windowed child sits at 50,40.
class ControlTouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = HostProc;
    Class.lpszClassName = u"TouchHost";
    sys::RegisterClassEx(&Class);  // fails harmlessly after the first test
    Host = sys::CreateWindowEx(0, u"TouchHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, 100, 100, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    Root->SetBounds(0, 0, 300, 200);
    Root->SetParentWindow(Host);
    Child->SetBounds(50, 40, 100, 80);
    Child->SetParent(Root);
    // Asked for only after the bounds, the host and the child are in place.
    Root->HandleNeeded();
    Listen(*Root, RootLog);
    Listen(*Child, ChildLog);
  }
  void TearDown() override {
    // The root goes while its host window still exists. Child needs no delete, since a parent
    // frees its children.
    delete Root;
    sys::DestroyWindow(Host);
    Pump();
  }
  // The events keep the address of the log, so the log must outlive the control; here both logs
  // are fixture members and the controls go in TearDown.
  static void Listen(TWinControl& Control, TGestureLog& Log) {
    Control.OnGesture = TGestureEvent::Bind<&TGestureLog::Gesture>(&Log);
    Control.OnTouch = TTouchEvent::Bind<&TGestureLog::Touched>(&Log);
  }
  // A gesture at screen point 160,150: 10,10 in the child, 60,50 in the root.
  void Gesture(sys::DWORD Id, uint64_t Argument = 0) {
    sys::GESTUREINFO Info = {};
    Info.cbSize = sizeof Info;
    Info.dwID = Id;
    Info.dwFlags = sys::GF_BEGIN;
    Info.hwndTarget = Child->Handle();
    Info.ptsLocation = {160, 150};
    Info.ullArguments = Argument;
    // Pump dispatches what the injection queued, so the logs can be read as soon as this helper
    // returns.
    sys::InjectGesture(Child->Handle(), Info);
    Pump();
  }
  // Whether the platform keeps the gesture configuration of a window (Wine's calls are stubs).
  bool PlatformKeepsGestureConfig() {
    // Writes a wanted zoom and reads it back. Kept starts with dwWant 0, so a call that reports
    // success without filling it in still gives false. The host window is used so that the child's
    // configuration stays untouched.
    const sys::GESTURECONFIG Zoom = {sys::GID_ZOOM, sys::GC_ZOOM, 0};
    sys::GESTURECONFIG Kept = {sys::GID_ZOOM, 0, 0};
    sys::UINT Count = 1;
    return sys::SetGestureConfig(Host, 0, 1, &Zoom, sizeof Zoom) &&
           sys::GetGestureConfig(Host, 0, 0, &Count, &Kept, sizeof Kept) && Kept.dwWant == sys::GC_ZOOM;
  }
  sys::GESTURECONFIG Config(sys::DWORD Id) {
    // The id set here selects the entry to query; both masks start at 0 and stay so if the call
    // fills in nothing.
    sys::GESTURECONFIG Result = {Id, 0, 0};
    sys::UINT Count = 1;
    sys::GetGestureConfig(Child->Handle(), 0, 0, &Count, &Result, sizeof Result);
    return Result;
  }

  std::vector<Event> Events;
  sys::HWND Host = nullptr;
  TWinControlProbe* Root = new TWinControlProbe(nullptr, &Events, u"root");
  TWinControlProbe* Child = new TWinControlProbe(nullptr, &Events, u"child");
  TGestureLog RootLog, ChildLog;
};

// One row: the settings given to the child, then the masks expected in the configuration entry for
// Id.
struct TConfigCase {
  const char* Name;
  TInteractiveGestures Gestures;
  TInteractiveGestureOptions Options;
  sys::DWORD Id, Want, Block;
};

// A gesture in the set shows up in Want, one left out in Block. Pan also splits its options: with
// inertia alone, Want holds pan and inertia while the two single finger directions and the gutter
// are blocked. In the blocked pan the gutter option changes nothing, Want stays 0.
const TConfigCase ConfigCases[] = {
    {"zoom wanted", {igZoom}, {}, sys::GID_ZOOM, sys::GC_ZOOM, 0},
    {"zoom blocked", {igPan}, {}, sys::GID_ZOOM, 0, sys::GC_ZOOM},
    {"rotate wanted", {igRotate}, {}, sys::GID_ROTATE, sys::GC_ROTATE, 0},
    {"pan with inertia only", {igPan}, {igoPanInertia}, sys::GID_PAN, sys::GC_PAN | sys::GC_PAN_WITH_INERTIA,
     sys::GC_PAN_WITH_SINGLE_FINGER_HORIZONTALLY | sys::GC_PAN_WITH_SINGLE_FINGER_VERTICALLY |
         sys::GC_PAN_WITH_GUTTER},
    {"pan blocked", {igZoom}, {igoPanGutter}, sys::GID_PAN, 0, sys::GC_PAN | 0x1e},
    {"press and tap wanted", {igPressAndTap}, {}, sys::GID_PRESSANDTAP, sys::GC_PRESSANDTAP, 0},
};

TEST_F(ControlTouchTest, TheTouchManagerConfiguresTheGesturesOfTheWindow) {
  if (!PlatformKeepsGestureConfig()) GTEST_SKIP() << "the platform keeps no gesture configuration";
  // The cases share one child, so each also shows that new settings replace those of the case
  // before.
  for (const TConfigCase& Case : ConfigCases) {
    SCOPED_TRACE(Case.Name);
    Child->Touch().SetInteractiveGestures(Case.Gestures);
    Child->Touch().SetInteractiveGestureOptions(Case.Options);
    const sys::GESTURECONFIG Got = Config(Case.Id);
    EXPECT_EQ(Got.dwWant, Case.Want);
    EXPECT_EQ(Got.dwBlock, Case.Block);
  }
}

TEST_F(ControlTouchTest, ANewWindowTakesTheChosenGestures) {
  if (!PlatformKeepsGestureConfig()) GTEST_SKIP() << "the platform keeps no gesture configuration";
  // With no window left, the choice made next can take effect only when the window is created
  // again.
  Root->DestroyHandle();
  Child->Touch().SetInteractiveGestures({igZoom});
  Root->HandleNeeded();
  EXPECT_EQ(Config(sys::GID_ZOOM).dwWant, sys::GC_ZOOM);
  EXPECT_EQ(Config(sys::GID_PAN).dwWant, 0u);
}

TEST_F(ControlTouchTest, OnlyWantedGesturesReachTheControlInItsCoordinates) {
  if (!PlatformKeepsGestureConfig()) GTEST_SKIP() << "the platform keeps no gesture configuration";
  // Taking the gesture keeps it from the root, whose log must still be empty at the end.
  ChildLog.HandleGestures = true;
  Gesture(sys::GID_ZOOM, 42);
  EXPECT_TRUE(ChildLog.Gestures.empty()) << "zoom is not among the default gestures";
  Child->Touch().SetInteractiveGestures({igZoom});
  Gesture(sys::GID_ZOOM, 42);
  ASSERT_EQ(ChildLog.Gestures.size(), 1u);
  const TGestureEventInfo& Info = ChildLog.Gestures[0];
  EXPECT_EQ(Info.GestureID, igiZoom);
  EXPECT_EQ(Info.Location, Point(10, 10));
  EXPECT_EQ(Info.Flags, TInteractiveGestureFlags({gfBegin}));
  EXPECT_EQ(Info.Distance, 42);
  EXPECT_TRUE(RootLog.Gestures.empty());
}

struct TPassCase {
  const char* Name;
  bool ChildHandles;
  bool Passthrough;
  size_t RootGets;
};

// The root is reached only if the child leaves the gesture unhandled and also has
// igoParentPassthrough; the second and third rows each break one of these conditions.
const TPassCase PassCases[] = {
    {"unhandled passes to the parent", false, true, 1},
    {"handled stays", true, true, 0},
    {"without passthrough stays", false, false, 0},
};

TEST_F(ControlTouchTest, AnUnhandledGestureGoesToTheParentWhenLetThrough) {
  for (const TPassCase& Case : PassCases) {
    SCOPED_TRACE(Case.Name);
    // Only the root's log is emptied per case. The child's log grows to 3, one entry per case,
    // because the child is offered the gesture whatever happens to it afterwards.
    RootLog.Gestures.clear();
    ChildLog.HandleGestures = Case.ChildHandles;
    TInteractiveGestureOptions Options;
    if (Case.Passthrough) Options.Include(igoParentPassthrough);
    Child->Touch().SetInteractiveGestureOptions(Options);
    Gesture(sys::GID_PRESSANDTAP);
    ASSERT_EQ(RootLog.Gestures.size(), Case.RootGets);
    if (Case.RootGets) {
      EXPECT_EQ(RootLog.Gestures[0].Location, Point(60, 50));
    }
  }
  EXPECT_EQ(ChildLog.Gestures.size(), 3u);
}

TEST_F(ControlTouchTest, TouchContactsReachDoTouch) {
  if (!sys::RegisterTouchWindow(Host, 0)) GTEST_SKIP() << "the platform has no touch windows";
  sys::TOUCHINPUT First = {}, Second = {};
  First.x = 120, First.y = 130, First.dwID = 1;
  Second.x = 140, Second.y = 150, Second.dwID = 2;
  // Two contacts injected together must arrive as one event that holds both, in the same order.
  sys::InjectTouch(Child->Handle(), {First, Second});
  Pump();
  ASSERT_EQ(ChildLog.Touches.size(), 1u);
  ASSERT_EQ(ChildLog.Touches[0].size(), 2u);
  // Contact positions come through as injected, 140 stays 140, unlike gesture locations, which are
  // converted to the control's coordinates.
  EXPECT_EQ(ChildLog.Touches[0][1].x, 140);
  EXPECT_EQ(ChildLog.Touches[0][1].dwID, 2u);
  EXPECT_TRUE(RootLog.Touches.empty());
}

constexpr sys::UINT ProbeMessage = sys::WM_USER + 7;

TEST_F(ControlTouchTest, AControlBeingDestroyedGetsNoWindowMessages) {
  sys::SendMessage(Child->Handle(), ProbeMessage, 0, 0);
  EXPECT_EQ(Child->Ids(ProbeMessage, ProbeMessage).size(), 1u);
  Child->Destroying();
  // The probe logs a message before handling it, so a count that stays at 1 means the control's
  // WndProc was not entered again.
  sys::SendMessage(Child->Handle(), ProbeMessage, 0, 0);
  EXPECT_EQ(Child->Ids(ProbeMessage, ProbeMessage).size(), 1u) << "the system handled the second one";
  EXPECT_EQ(Root->Ids(ProbeMessage, ProbeMessage).size(), 0u);
}

}  // namespace
