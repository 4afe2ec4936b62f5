/*
 * Injects mouse and key input into a headless popup and its child, pumps the queue, and checks
 * which window heard which messages with which parameters. The fixture's window procedure logs
 * what it gets, and tests pick out the messages they care about. Hit-test and activation answers
 * are set before the input they should affect. Injection changes the asynchronous key state and
 * cursor position at once, while windows hear of the input only when the queue is pumped. Suites
 * derived from the fixture first set up capture, focus or another active window.
 */
#include "Input.h"

#include <gtest/gtest.h>

#include "Cursors.h"
#include "InputTestWindows.h"

namespace input_test {
namespace {

class MouseInput : public InputWindows {};

// One mouse button: the index to inject, its two messages, the flag in the low word of the press,
// the high word (0 unless it is an X button) and the virtual key whose state it drives.
struct ButtonCase {
  int Button;
  UINT Down;
  UINT Up;
  WPARAM Flag;
  int XButton;
  WORD Key;
};

class Buttons : public InputWindows, public testing::WithParamInterface<ButtonCase> {};

TEST_P(Buttons, ReachTheWindowUnderThePointInClientCoordinates) {
  const ButtonCase& C = GetParam();
  InjectMouseButton(C.Button, true, InChild);
  InjectMouseButton(C.Button, false, InChild);
  Pump();
  const auto Got = Only({C.Down, C.Up});
  ASSERT_EQ(Got.size(), 2u);
  for (const Received& R : Got) {
    EXPECT_EQ(R.Window, Child);
    // The child sits at 50,50 in a popup at 100,100, so its origin is screen 150,150 and the point
    // 160,170 becomes 10,20.
    EXPECT_EQ(XOf(R.LParam), InChild.x - 150);
    EXPECT_EQ(YOf(R.LParam), InChild.y - 150);
    EXPECT_EQ(HighWordOf(R.WParam), C.XButton);
  }
  EXPECT_EQ(Got[0].Message, C.Down);
  EXPECT_EQ(Got[0].WParam & 0xFFFF, C.Flag);
  // The low word gives the buttons held after the event, so the released button is no longer in
  // it.
  EXPECT_EQ(Got[1].WParam & 0xFFFF, 0u);
  // The top bit of the SHORT means the key is down, so a value that is not negative means it is
  // up.
  EXPECT_GE(GetAsyncKeyState(C.Key), 0);
}

INSTANTIATE_TEST_SUITE_P(
    EveryButton, Buttons,
    testing::Values(ButtonCase{0, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0, VK_LBUTTON},
                    ButtonCase{1, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 0, VK_RBUTTON},
                    ButtonCase{2, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 0, VK_MBUTTON},
                    ButtonCase{3, WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON1, XBUTTON1, VK_XBUTTON1},
                    ButtonCase{4, WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON2, XBUTTON2, VK_XBUTTON2}));

TEST_F(MouseInput, MovesCarryHeldButtonsAndModifiers) {
  // One left and one right modifier are held, because the MK_ flags do not tell the sides apart.
  InjectKey(VK_LCONTROL, true);
  InjectKey(VK_RSHIFT, true);
  InjectMouseButton(0, true, InPopup);
  InjectMouseMove({InPopup.x + 5, InPopup.y + 6});
  InjectMouseButton(0, false, {InPopup.x + 5, InPopup.y + 6});
  InjectKey(VK_RSHIFT, false);
  InjectKey(VK_LCONTROL, false);
  Pump();
  const auto Moves = Only({WM_MOUSEMOVE});
  ASSERT_FALSE(Moves.empty());
  // The press can bring a move of its own, so the last one is checked. It was injected at 125,136,
  // which is 25,36 from the popup's origin.
  EXPECT_EQ(Moves.back().Window, Popup);
  EXPECT_EQ(Moves.back().WParam, MK_LBUTTON | MK_CONTROL | MK_SHIFT);
  EXPECT_EQ(XOf(Moves.back().LParam), 25);
  EXPECT_EQ(YOf(Moves.back().LParam), 36);
}

TEST_F(MouseInput, InputOutsideEveryWindowGoesNowhere) {
  InjectMouseMove(Outside);
  InjectMouseButton(0, true, Outside);
  InjectMouseButton(0, false, Outside);
  InjectMouseWheel(WHEEL_DELTA, false, Outside);
  Pump();
  EXPECT_TRUE(MouseMessages().empty());
  POINT Where;
  // The cursor still moves, although no window was there to hear of it.
  ASSERT_TRUE(GetCursorPos(&Where));
  EXPECT_EQ(Where, Outside);
}

TEST_F(MouseInput, TransparentChildPassesThePressToItsParent) {
  // The child is still the first window under the point; its answer sends the search on to the
  // parent, whose origin at 100 turns x 160 into 60.
  HitAnswers[Child] = HTTRANSPARENT;
  InjectMouseButton(0, true, InChild);
  InjectMouseButton(0, false, InChild);
  Pump();
  const auto Got = Only({WM_LBUTTONDOWN});
  ASSERT_EQ(Got.size(), 1u);
  EXPECT_EQ(Got[0].Window, Popup);
  EXPECT_EQ(XOf(Got[0].LParam), InChild.x - 100);
}

TEST_F(MouseInput, FrameHitGivesNonClientMessagesInScreenCoordinates) {
  HitAnswers[Popup] = HTCAPTION;
  InjectMouseButton(0, true, InPopup);
  InjectMouseButton(0, false, InPopup);
  Pump();
  const auto Got = MouseMessages();
  // The pointer starts outside, so the press first brings a move to the new point. The release
  // happens at the same point and adds no further move.
  ASSERT_EQ(Got.size(), 3u);
  EXPECT_EQ(Got[0].Message, WM_NCMOUSEMOVE);
  EXPECT_EQ(Got[1].Message, WM_NCLBUTTONDOWN);
  EXPECT_EQ(Got[2].Message, WM_NCLBUTTONUP);
  EXPECT_EQ(Got[1].WParam, static_cast<WPARAM>(HTCAPTION));
  // Nothing is subtracted here: x stays 120, where a client message would give 20.
  EXPECT_EQ(XOf(Got[1].LParam), InPopup.x);
  EXPECT_EQ(YOf(Got[1].LParam), InPopup.y);
}

TEST_F(MouseInput, MovesAskForTheCursorWithTheHitCode) {
  InjectMouseMove(InChild);
  Pump();
  const auto Got = Only({WM_SETCURSOR});
  ASSERT_FALSE(Got.empty());
  EXPECT_EQ(Got[0].Window, Child);
  EXPECT_EQ(Got[0].WParam, reinterpret_cast<WPARAM>(Child));
  // The low word holds the hit code and the high word the mouse message that caused the question.
  EXPECT_EQ(Got[0].LParam & 0xFFFF, HTCLIENT);
  EXPECT_EQ(static_cast<UINT>(Got[0].LParam >> 16) & 0xFFFF, WM_MOUSEMOVE);
}

TEST_F(MouseInput, DisabledWindowOnlyHearsOfTheCursorWithHitError) {
  EnableWindow(Popup, FALSE);
  InjectMouseButton(0, true, InPopup);
  InjectMouseButton(0, false, InPopup);
  Pump();
  EXPECT_TRUE(MouseMessages().empty());
  const auto Got = Only({WM_SETCURSOR});
  // One question comes from the move to the point and one from the press; the release asks none.
  ASSERT_EQ(Got.size(), 2u);
  // HTERROR is negative, so the low word has to be read as a signed 16-bit value.
  EXPECT_EQ(static_cast<int16_t>(Got[1].LParam & 0xFFFF), HTERROR);
  EXPECT_EQ(static_cast<UINT>(Got[1].LParam >> 16) & 0xFFFF, WM_LBUTTONDOWN);
}

// The delay and the horizontal distance between two presses, and whether the second should count
// as a double click.
struct DoubleCase {
  bool ClassWantsThem;
  int DelayMs;
  int Distance;
  bool Double;
};

class DoubleClicks : public InputWindows, public testing::WithParamInterface<DoubleCase> {};

TEST_P(DoubleClicks, NeedTheClassStyleATimeAndADistance) {
  const DoubleCase& C = GetParam();
  const HWND Window = Make(ClassName(C.ClassWantsThem), WS_POPUP | WS_VISIBLE, 400, 400, 100, 100, nullptr);
  InjectMouseButton(0, true, {420, 420});
  InjectMouseButton(0, false, {420, 420});
  // The clock takes microseconds. It moves before anything is pumped, so the interval must come
  // from the time at which each press was injected, not handled.
  AdvanceClock(C.DelayMs * 1000);
  InjectMouseButton(0, true, {420 + C.Distance, 420});
  InjectMouseButton(0, false, {420 + C.Distance, 420});
  Pump();
  const auto Got = Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(Got[0].Window, Window);
  EXPECT_EQ(Got[0].Message, WM_LBUTTONDOWN);
  EXPECT_EQ(Got[1].Message, C.Double ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN);
}

// Both limits are inclusive: 500 ms and 2 pixels still make a double click, 501 ms or 3 pixels do
// not. Without the class style even a quick second press stays a plain one.
INSTANTIATE_TEST_SUITE_P(Cases, DoubleClicks,
                         testing::Values(DoubleCase{true, 100, 0, true}, DoubleCase{true, 500, 2, true},
                                         DoubleCase{true, 501, 0, false}, DoubleCase{true, 100, 3, false},
                                         DoubleCase{false, 100, 0, false}));

TEST_F(MouseInput, AThirdPressStartsANewPair) {
  // The clock stands still, so all three presses are close enough in time and place. The second
  // completes a pair, and the third must not pair with it again.
  for (int I = 0; I < 3; ++I) {
    InjectMouseButton(0, true, InChild);
    InjectMouseButton(0, false, InChild);
  }
  Pump();
  const auto Got = Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK});
  ASSERT_EQ(Got.size(), 3u);
  EXPECT_EQ(Got[0].Message, WM_LBUTTONDOWN);
  EXPECT_EQ(Got[1].Message, WM_LBUTTONDBLCLK);
  EXPECT_EQ(Got[2].Message, WM_LBUTTONDOWN);
}

TEST_F(MouseInput, WheelGoesToTheWindowUnderThePointInScreenCoordinates) {
  InjectMouseWheel(-2 * WHEEL_DELTA, false, InChild);
  InjectMouseWheel(WHEEL_DELTA, true, InChild);
  Pump();
  auto Got = Only({WM_MOUSEWHEEL, WM_MOUSEHWHEEL});
  ASSERT_FALSE(Got.empty());
  // Checked before the parent's entries are removed, to show that the child hears the wheel first.
  EXPECT_EQ(Got[0].Window, Child);
  std::erase_if(Got, [this](const Received& R) { return R.Window != Child; });  // parents hear it passed on
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(Got[0].Message, WM_MOUSEWHEEL);
  // Two notches of 120 towards the negative side, as a signed high word.
  EXPECT_EQ(HighWordOf(Got[0].WParam), -240);
  EXPECT_EQ(XOf(Got[0].LParam), InChild.x);
  EXPECT_EQ(Got[1].Message, WM_MOUSEHWHEEL);
  EXPECT_EQ(HighWordOf(Got[1].WParam), 120);
}

class ExtraInfo : public InputWindows, public testing::WithParamInterface<LPARAM> {};

TEST_P(ExtraInfo, ComesBackUnchangedWhileTheMessageIsHandled) {
  // This move already puts the pointer at the point, so the press and release add no moves and
  // exactly three messages are left.
  InjectMouseMove(InChild, GetParam());
  InjectMouseButton(0, true, InChild, GetParam());
  InjectMouseButton(0, false, InChild, GetParam());
  Pump();
  const auto Got = Only({WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
  ASSERT_EQ(Got.size(), 3u);
  for (const Received& R : Got) EXPECT_EQ(R.ExtraInfo, GetParam());
}

// Plain mouse, the touch signature, the pen signature and a pen with its button.
INSTANTIATE_TEST_SUITE_P(Origins, ExtraInfo,
                         testing::Values(LPARAM(0), static_cast<LPARAM>(0xFF515780u), static_cast<LPARAM>(0xFF515700u),
                                         static_cast<LPARAM>(0xFF515701u)));

class Capture : public InputWindows {};

TEST_F(Capture, SendsTheMouseToTheCaptureWindowWherever) {
  EXPECT_EQ(SetCapture(Child), nullptr);
  EXPECT_EQ(GetCapture(), Child);
  // Neither point is in the child. The x coordinates relative to its origin become 1350 and -30,
  // so receivers must read them as signed values.
  InjectMouseButton(0, true, Outside);
  InjectMouseButton(0, false, InPopup);
  Pump();
  const auto Got = Only({WM_LBUTTONDOWN, WM_LBUTTONUP});
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(Got[0].Window, Child);
  EXPECT_EQ(XOf(Got[0].LParam), Outside.x - 150);
  EXPECT_EQ(Got[1].Window, Child);
  EXPECT_EQ(XOf(Got[1].LParam), InPopup.x - 150);
}

TEST_F(Capture, TheLoserHearsOfReleaseAndOfTheNewOwner) {
  SetCapture(Popup);
  EXPECT_EQ(SetCapture(Child), Popup);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  // There is no Pump before this: the notices reach the window procedure during the calls. LParam
  // names the new owner, which is the child the first time and null after the release.
  const auto Got = Only({WM_CAPTURECHANGED});
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ(Got[0].Window, Popup);
  EXPECT_EQ(Got[0].LParam, reinterpret_cast<LPARAM>(Child));
  EXPECT_EQ(Got[1].Window, Child);
  EXPECT_EQ(Got[1].LParam, 0);
}

TEST_F(Capture, EndsWithTheCapturedWindow) {
  SetCapture(Child);
  DestroyWindow(Child);
  EXPECT_EQ(GetCapture(), nullptr);
  const auto Got = Only({WM_CAPTURECHANGED});
  ASSERT_EQ(Got.size(), 1u);
  EXPECT_EQ(Got[0].Window, Child);
  // With the child gone, the same point belongs to the popup. TearDown does not destroy the child
  // again, since Make lists only windows without a parent.
  InjectMouseButton(0, true, InChild);
  InjectMouseButton(0, false, InChild);
  Pump();
  EXPECT_EQ(Only({WM_LBUTTONDOWN})[0].Window, Popup);
}

TEST_F(Capture, BadWindowChangesNothing) {
  SetCapture(Child);
  // Null is also the answer when nobody held the capture, so only the GetCapture below shows that
  // the call was refused.
  EXPECT_EQ(SetCapture(reinterpret_cast<HWND>(0x7654)), nullptr);
  EXPECT_EQ(GetCapture(), Child);
}

// Starts with a third window active, so that a press on the popup or child has an activation to
// cause or to hold back.
class Activation : public InputWindows {
 protected:
  void SetUp() override {
    InputWindows::SetUp();
    Other = Make(ClassName(true), WS_POPUP | WS_VISIBLE, 600, 100, 100, 100, nullptr);
    SetActiveWindow(Other);
    Pump();
    Log.clear();
  }
  HWND Other = nullptr;
};

TEST_F(Activation, NoActivateAnswerKeepsTheActiveWindowAndDeliversThePress) {
  ActivateAnswers[Popup] = MA_NOACTIVATE;
  ActivateAnswers[Child] = MA_NOACTIVATE;
  InjectMouseButton(0, true, InChild);
  InjectMouseButton(0, false, InChild);
  Pump();
  EXPECT_EQ(GetActiveWindow(), Other);
  const auto Asked = Only({WM_MOUSEACTIVATE});
  ASSERT_FALSE(Asked.empty());
  // WParam names the top-level window that would be activated, even when the pointer is over its
  // child.
  EXPECT_EQ(Asked[0].WParam, reinterpret_cast<WPARAM>(Popup));
  EXPECT_EQ(Only({WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(Activation, ActivateAndEatActivatesAndSwallowsThePress) {
  // The child answers, but its top-level window is activated. Only the press is eaten; the release
  // still arrives.
  ActivateAnswers[Child] = MA_ACTIVATEANDEAT;
  InjectMouseButton(0, true, InChild);
  InjectMouseButton(0, false, InChild);
  Pump();
  EXPECT_EQ(GetActiveWindow(), Popup);
  EXPECT_TRUE(Only({WM_LBUTTONDOWN}).empty());
  EXPECT_EQ(Only({WM_LBUTTONUP}).size(), 1u);
}

TEST_F(MouseInput, TrackedWindowHearsOnceThatThePointerLeft) {
  // The pointer must be over the child before tracking is asked for, as otherwise there is nothing
  // for it to leave.
  InjectMouseMove(InChild);
  TRACKMOUSEEVENT Track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, Child, 0};
  ASSERT_TRUE(TrackMouseEvent(&Track));
  InjectMouseMove({InChild.x + 1, InChild.y});
  InjectMouseMove(InPopup);
  // The request was used up by the first leave, so entering and leaving again without a new one is
  // silent.
  InjectMouseMove(InChild);
  InjectMouseMove(InPopup);
  Pump();
  const auto Got = Only({WM_MOUSELEAVE});
  ASSERT_EQ(Got.size(), 1u);
  EXPECT_EQ(Got[0].Window, Child);
}

class Keys : public InputWindows {
 protected:
  // The base SetUp must run first, as it creates the child that gets the focus. Clearing the log
  // drops the messages that the focus change caused.
  void SetUp() override {
    InputWindows::SetUp();
    SetFocus(Child);
    Pump();
    Log.clear();
  }
};

TEST_F(Keys, GoToTheFocusWindowWithTheirCharacter) {
  InjectKey('A', true, u'a');
  // Pumping here lets TranslateMessage post the character before the release is injected, which
  // gives the order down, character, up.
  Pump();
  InjectKey('A', false);
  Pump();
  const auto Got = Only({WM_KEYDOWN, WM_CHAR, WM_KEYUP});
  ASSERT_EQ(Got.size(), 3u);
  EXPECT_EQ(Got[0].Window, Child);
  EXPECT_EQ(Got[0].WParam, WPARAM('A'));
  // Bits 30 and 31 say that the key was down before and that it is being released: both are clear
  // on a first press and set on a release.
  EXPECT_EQ(Got[0].LParam & 0xC0000000, 0);
  EXPECT_EQ(Got[1].Message, WM_CHAR);
  EXPECT_EQ(Got[1].WParam, WPARAM(u'a'));
  EXPECT_EQ(Got[2].Message, WM_KEYUP);
  EXPECT_EQ(static_cast<DWORD>(Got[2].LParam) & 0xC0000000u, 0xC0000000u);
}

struct ModifierCase {
  WORD Held;
  UINT Expected;
};

class KeysWithModifier : public Keys, public testing::WithParamInterface<ModifierCase> {};

TEST_P(KeysWithModifier, AltWithoutControlMakesSystemKeys) {
  InjectKey(GetParam().Held, true);
  Log.clear();
  Pump();
  // Drops the modifier's own key message, so that the X press is the only one counted below.
  Log.clear();
  InjectKey('X', true);
  InjectKey('X', false);
  InjectKey(GetParam().Held, false);
  Pump();
  const auto Got = Only({WM_KEYDOWN, WM_SYSKEYDOWN});
  ASSERT_EQ(Got.size(), 1u);
  EXPECT_EQ(Got[0].Message, GetParam().Expected);
  EXPECT_EQ(Got[0].WParam, WPARAM('X'));
}

INSTANTIATE_TEST_SUITE_P(Modifiers, KeysWithModifier,
                         testing::Values(ModifierCase{VK_MENU, WM_SYSKEYDOWN}, ModifierCase{VK_LCONTROL, WM_KEYDOWN},
                                         ModifierCase{VK_SHIFT, WM_KEYDOWN}));

class SidedControl : public Keys, public testing::WithParamInterface<WORD> {};

TEST_P(SidedControl, SetsItsSideAndThePlainKey) {
  const WORD Side = GetParam();
  const WORD OtherSide = Side == VK_LCONTROL ? VK_RCONTROL : VK_LCONTROL;
  InjectKey(Side, true);
  // Read before any Pump: the asynchronous state follows the injection, not the handling.
  EXPECT_LT(GetAsyncKeyState(Side), 0);
  EXPECT_LT(GetAsyncKeyState(VK_CONTROL), 0);
  EXPECT_GE(GetAsyncKeyState(OtherSide), 0);
  InjectKey(Side, false);
  EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
  Pump();
  const auto Got = Only({WM_KEYDOWN});
  ASSERT_EQ(Got.size(), 1u);
  EXPECT_EQ(Got[0].WParam, WPARAM(VK_CONTROL));
  // The message carries the plain VK_CONTROL, so the extended-key bit is the only sign of the
  // side: 1 for the right key.
  EXPECT_EQ((Got[0].LParam >> 24) & 1, Side == VK_RCONTROL ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(BothSides, SidedControl, testing::Values(VK_LCONTROL, VK_RCONTROL));

TEST_F(Keys, HandlersSeeTheHeldModifiers) {
  InjectKey(VK_RCONTROL, true);
  InjectMouseButton(0, true, InChild);
  Pump();
  InjectKey(VK_RCONTROL, false);
  InjectMouseButton(0, false, InChild);
  Pump();
  const auto Got = Only({WM_LBUTTONDOWN, WM_LBUTTONUP});
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_TRUE(Got[0].ControlHeld);
  EXPECT_EQ(Got[0].WParam, MK_LBUTTON | MK_CONTROL);
  EXPECT_FALSE(Got[1].ControlHeld);
  EXPECT_GE(GetKeyState(VK_CONTROL), 0);
}

TEST_F(Keys, HandlersSeeTheKeysAsTheyWereWhenTheirInputHappened) {
  // All four events are queued before the Pump, so Ctrl is already up again when the press is
  // handled. The key state has to advance with each message taken, not with injection.
  InjectKey(VK_LCONTROL, true);
  InjectMouseButton(0, true, InChild);
  InjectKey(VK_LCONTROL, false);
  InjectMouseButton(0, false, InChild);
  Pump();
  const auto Got = Only({WM_LBUTTONDOWN, WM_LBUTTONUP});
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_TRUE(Got[0].ControlHeld) << "Ctrl was down when the button went down";
  EXPECT_FALSE(Got[1].ControlHeld);
}

TEST_F(Keys, EveryPressFlipsTheToggleBit) {
  // Compared with the starting value, so the test works whether the toggle was on or off. Only
  // presses flip it, and the second one restores it.
  const int Before = GetKeyState(VK_CAPITAL) & 1;
  InjectKey(VK_CAPITAL, true);
  InjectKey(VK_CAPITAL, false);
  Pump();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, Before ^ 1);
  InjectKey(VK_CAPITAL, true);
  InjectKey(VK_CAPITAL, false);
  Pump();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, Before);
}

TEST_F(Keys, HeldKeyRepeatsWithThePreviousStateBit) {
  InjectKey(VK_DOWN, true);
  // A second press with no release between them is a repeat, so bit 30 goes from 0 to 1.
  InjectKey(VK_DOWN, true);
  InjectKey(VK_DOWN, false);
  Pump();
  const auto Got = Only({WM_KEYDOWN});
  ASSERT_EQ(Got.size(), 2u);
  EXPECT_EQ((Got[0].LParam >> 30) & 1, 0);
  EXPECT_EQ((Got[1].LParam >> 30) & 1, 1);
  EXPECT_EQ((Got[1].LParam >> 24) & 1, 1);  // an extended key
}

}  // namespace
}  // namespace input_test
