/*
 * Checks that injected touches, gestures and file drops reach the right window and that the handle
 * in each message gives the data back. A test injects at a window or point of the InputWindows
 * fixture, calls Pump() to dispatch the queue, and filters what arrived with Only(). Touch and
 * gesture handles travel in LParam, drop handles in WParam. The handle is then read, closed, and
 * read again to show that it has expired.
 */
#include "Touch.h"

#include <gtest/gtest.h>

#include "DropFiles.h"
#include "InputTestWindows.h"
#include "Modules.h"

namespace input_test {
namespace {

class Touch : public InputWindows {
 protected:
  // TOUCHINPUT positions are in hundredths of a pixel, so pixel 160 becomes 160 * 100 + 25 =
  // 16025. The different fractions, 25 for x and 50 for y, make a swapped or rounded axis show up.
  static TOUCHINPUT Contact(DWORD Id, DWORD Flags, LONG X, LONG Y) {
    return {X * 100 + 25, Y * 100 + 50, nullptr, Id, Flags, 0, 0, 0, 0, 0};
  }
};

TEST_F(Touch, RegisteredWindowGetsItsContactsUntilTheHandleIsClosed) {
  ASSERT_TRUE(RegisterTouchWindow(Child, TWF_WANTPALM));
  ULONG Flags = 0;
  EXPECT_TRUE(IsTouchWindow(Child, &Flags));
  EXPECT_EQ(Flags, TWF_WANTPALM);
  InjectTouch(Child,
              {Contact(7, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY, 160, 170), Contact(8, TOUCHEVENTF_MOVE, 10, 20)});
  Pump();
  const auto Got = Only({WM_TOUCH});
  ASSERT_EQ(Got.size(), 1u);
  EXPECT_EQ(Got[0].Window, Child);
  // The low word of WParam is the number of contacts in the message.
  EXPECT_EQ(Got[0].WParam & 0xFFFF, 2u);
  const auto Input = reinterpret_cast<HTOUCHINPUT>(Got[0].LParam);
  TOUCHINPUT Points[2] = {};
  ASSERT_TRUE(GetTouchInputInfo(Input, 2, Points, sizeof(TOUCHINPUT)));
  EXPECT_EQ(Points[0].dwID, 7u);
  EXPECT_EQ(Points[0].dwFlags, TOUCHEVENTF_DOWN | TOUCHEVENTF_PRIMARY);
  EXPECT_EQ(Points[0].x, 16025);
  EXPECT_EQ(Points[1].y, 2050);
  // Contact() leaves dwTime at 0, so the stamp has to be added on the way. The exact match needs
  // the clock to read the same now as it did then.
  EXPECT_EQ(Points[1].dwTime, GetTickCount());
  // The handle is still open here, so the size, one byte short, is what makes the call fail.
  EXPECT_FALSE(GetTouchInputInfo(Input, 2, Points, sizeof(TOUCHINPUT) - 1));
  EXPECT_TRUE(CloseTouchInputHandle(Input));
  EXPECT_FALSE(GetTouchInputInfo(Input, 2, Points, sizeof(TOUCHINPUT)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(CloseTouchInputHandle(Input));
}

TEST_F(Touch, UnregisteredWindowGetsNone) {
  // Registered first, so that the unregistering has something to undo; Popup gets no registration
  // in this test at all.
  RegisterTouchWindow(Child, 0);
  ASSERT_TRUE(UnregisterTouchWindow(Child));
  EXPECT_FALSE(IsTouchWindow(Child, nullptr));
  InjectTouch(Child, {Contact(1, TOUCHEVENTF_DOWN, 1, 1)});
  InjectTouch(Popup, {Contact(1, TOUCHEVENTF_DOWN, 1, 1)});
  Pump();
  EXPECT_TRUE(Only({WM_TOUCH}).empty());
  EXPECT_FALSE(RegisterTouchWindow(reinterpret_cast<HWND>(0x5555), 0));
}

TEST_F(Touch, HandlesGoWithTheirWindow) {
  RegisterTouchWindow(Child, 0);
  InjectTouch(Child, {Contact(1, TOUCHEVENTF_DOWN, 1, 1)});
  MSG Pending = {};
  // PM_NOREMOVE leaves the message undispatched, so the handle is taken before any window
  // procedure can deal with it.
  ASSERT_TRUE(PeekMessage(&Pending, Child, WM_TOUCH, WM_TOUCH, PM_NOREMOVE));
  const auto Input = reinterpret_cast<HTOUCHINPUT>(Pending.lParam);
  TOUCHINPUT Point = {};
  EXPECT_TRUE(GetTouchInputInfo(Input, 1, &Point, sizeof(Point)));
  // The test does not close the handle itself; destroying the window must end it.
  DestroyWindow(Child);
  EXPECT_FALSE(GetTouchInputInfo(Input, 1, &Point, sizeof(Point)));
}

// hwndTarget stays null here, so the Child that the test reads back was filled in by the
// injection.
GESTUREINFO Gesture(DWORD Id, uint64_t Arguments) {
  GESTUREINFO Info = {};
  Info.dwID = Id;
  Info.ptsLocation = {160, 170};
  Info.ullArguments = Arguments;
  return Info;
}

TEST_F(Touch, GestureBeginsWithANotifyAndCarriesItsInfo) {
  InjectGesture(Child, Gesture(GID_BEGIN, 0));
  InjectGesture(Child, Gesture(GID_ZOOM, 250));
  Pump();
  const auto Got = Only({WM_GESTURENOTIFY, WM_GESTURE});
  // Two injections give three messages: GID_BEGIN brings the notify and its own WM_GESTURE, then
  // the zoom follows as Got[2].
  ASSERT_EQ(Got.size(), 3u);
  EXPECT_EQ(Got[0].Message, WM_GESTURENOTIFY);
  EXPECT_EQ(Got[2].WParam, WPARAM(GID_ZOOM));
  GESTUREINFO Info = {};
  // GetGestureInfo needs the structure's size before the call.
  Info.cbSize = sizeof(Info);
  const auto Handle = reinterpret_cast<HGESTUREINFO>(Got[2].LParam);
  ASSERT_TRUE(GetGestureInfo(Handle, &Info));
  EXPECT_EQ(Info.dwID, GID_ZOOM);
  EXPECT_EQ(Info.ullArguments, 250u);
  EXPECT_EQ(Info.hwndTarget, Child);
  EXPECT_EQ(Info.ptsLocation.x, 160);
  EXPECT_TRUE(CloseGestureInfoHandle(Handle));
  EXPECT_FALSE(GetGestureInfo(Handle, &Info));
  EXPECT_FALSE(CloseGestureInfoHandle(Handle));
}

// Config is set on Child, Injected is the gesture then sent, and Delivered tells whether its
// WM_GESTURE should arrive.
struct ConfigCase {
  GESTURECONFIG Config;
  DWORD Injected;
  bool Delivered;
};

class GestureConfig : public Touch, public testing::WithParamInterface<ConfigCase> {};

TEST_P(GestureConfig, BlockedGesturesAreNotDelivered) {
  const ConfigCase& C = GetParam();
  ASSERT_TRUE(SetGestureConfig(Child, 0, 1, &C.Config, sizeof(GESTURECONFIG)));
  // dwID goes in as the question, which gesture's settings to read; the two masks come back as the
  // answer.
  GESTURECONFIG Read = {C.Injected, 0, 0};
  UINT Count = 1;
  ASSERT_TRUE(GetGestureConfig(Child, 0, 0, &Count, &Read, sizeof(GESTURECONFIG)));
  // One mask serves each gesture, because GC_ALLGESTURES, GC_PAN and GC_ROTATE are the same bit.
  EXPECT_EQ((Read.dwBlock & GC_ALLGESTURES) != 0, !C.Delivered);
  InjectGesture(Child, Gesture(C.Injected, 0));
  Pump();
  EXPECT_EQ(Only({WM_GESTURE}).size(), C.Delivered ? 1u : 0u);
}

// A configuration with ID 0 covers every gesture, so it stops a pan. Blocking rotation must stop
// rotation but let a zoom through.
INSTANTIATE_TEST_SUITE_P(Choices, GestureConfig,
                         testing::Values(ConfigCase{{0, 0, GC_ALLGESTURES}, GID_PAN, false},
                                         ConfigCase{{GID_ROTATE, 0, GC_ROTATE}, GID_ROTATE, false},
                                         ConfigCase{{GID_ROTATE, 0, GC_ROTATE}, GID_ZOOM, true},
                                         ConfigCase{{GID_PAN, GC_PAN | GC_PAN_WITH_INERTIA, 0}, GID_PAN, true}));

class DroppedFiles : public InputWindows {};

TEST_F(DroppedFiles, ReachTheNearestAcceptingWindowWithNamesAndPoint) {
  DragAcceptFiles(Popup, TRUE);
  InjectDropFiles(InChild, {u"/music/one.mid", u"two.mid"});
  Pump();
  const auto Got = Only({WM_DROPFILES});
  ASSERT_EQ(Got.size(), 1u);
  EXPECT_EQ(Got[0].Window, Popup);
  const auto Drop = reinterpret_cast<HDROP>(Got[0].WParam);
  EXPECT_EQ(DragQueryFile(Drop, 0xFFFFFFFF, nullptr, 0), 2u);
  // A null buffer asks for the length without the terminator: 14 for "/music/one.mid".
  EXPECT_EQ(DragQueryFile(Drop, 0, nullptr, 0), 14u);
  char16_t Name[260];
  EXPECT_EQ(DragQueryFile(Drop, 1, Name, 260), 7u);
  EXPECT_EQ(std::u16string(Name), u"two.mid");
  // Seven units hold six characters and the terminator, so the name is cut to "/music".
  EXPECT_EQ(DragQueryFile(Drop, 0, Name, 7), 6u);
  EXPECT_EQ(std::u16string(Name), u"/music");
  EXPECT_EQ(DragQueryFile(Drop, 2, Name, 260), 0u);
  POINT Where = {};
  EXPECT_TRUE(DragQueryPoint(Drop, &Where));
  // The point is relative to the window that got the drop, hence 100 less on each axis than the
  // screen point.
  EXPECT_EQ(Where, (POINT{InChild.x - 100, InChild.y - 100}));
  DragFinish(Drop);
  EXPECT_EQ(DragQueryFile(Drop, 0xFFFFFFFF, nullptr, 0), 0u);
  EXPECT_FALSE(DragQueryPoint(Drop, &Where));
}

TEST_F(DroppedFiles, GoNowhereWithoutAnAcceptingWindow) {
  DragAcceptFiles(Popup, TRUE);
  DragAcceptFiles(Popup, FALSE);
  InjectDropFiles(InChild, {u"a.mid"});
  // Child accepts from here on, so the remaining drops fail for other reasons: one lies outside,
  // the other has no names.
  DragAcceptFiles(Child, TRUE);
  InjectDropFiles(Outside, {u"a.mid"});
  InjectDropFiles(InChild, {});
  Pump();
  EXPECT_TRUE(Only({WM_DROPFILES}).empty());
}

}  // namespace
}  // namespace input_test
