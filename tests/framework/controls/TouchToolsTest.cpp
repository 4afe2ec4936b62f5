// The touch engine on injected WM_TOUCH messages: deliveries per update, grouping by control, removal
// of ended touches, freed controls, sub-pixel positions; and the touch detection.
#include "TouchTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Messages.h"
#include "PlatformProbes.h"
#include "QuickDispMetrics.h"
#include "Touch.h"
#include "WinControls.h"

namespace {

// What one DoTouch call saw of one record.
struct TSeen {
  // The name is copied, so a logged delivery can still be compared after its control has been
  // freed.
  std::u16string Control;
  uint32_t ID;
  uint32_t Flags;  // the system's bits
  float X, Y;
  // Positions compare exactly, without a tolerance, so expected ones must be values a float holds
  // exactly, such as 3.25 and 7.5.
  bool operator==(const TSeen&) const = default;
};
// Prints a record when a comparison fails. The control's name is left out, since a narrow stream
// takes no char16_t text.
std::ostream& operator<<(std::ostream& Out, const TSeen& S) {
  return Out << "{" << S.ID << " flags " << S.Flags << " at " << S.X << "," << S.Y << "}";
}
using TDelivery = std::vector<TSeen>;

// A control that logs each group it is handed, accepting downs; Moved keeps the last movement.
template <typename Base>
class TTouchLogger : public Base, public TTouchTarget {
 public:
  // The loggers of a test share one Log, so it also shows the order in which the controls were
  // called.
  TTouchLogger(std::vector<TDelivery>& Log, const char16_t* Name) : Base(nullptr), FLog(Log) {
    this->SetName(Name);
    this->ControlStyle.Include(csTouch);
  }
  void DoTouch(TTouchEngine& Engine) override {
    TDelivery Group;
    for (int32_t i = 0; i < Engine.TouchCount(); ++i) {
      TTouchRecord& R = Engine.TouchAt(i);
      TouchAcceptDown(R);
      TouchMovement(R, Moved[0], Moved[1]);
      // Only the low byte is logged. It holds the TOUCHEVENTF bits the tests expect; anything set
      // above it in Flags would break the equality.
      Group.push_back({this->Name(), R.ID, R.Flags & 0xFF, R.X, R.Y});
      // Like Moved, this is overwritten by each record, so after a group of several it describes
      // the last one.
      Contact = {R.ContactWidth, R.ContactHeight};
    }
    FLog.push_back(Group);
  }
  float Moved[2] = {0, 0};
  std::pair<float, float> Contact;

 private:
  std::vector<TDelivery>& FLog;
};

// The panel's window passes its touch messages to the engine under test.
class TTouchPanel : public TTouchLogger<TWinControl> {
 public:
  TTouchPanel(std::vector<TDelivery>& Log, TTouchEngine& Engine) : TTouchLogger(Log, u"Panel"), FEngine(Engine) {}
  void WndProc(TMessage& Message) override {
    // A touch message ends here and does not reach the inherited window procedure; every other
    // message does.
    if (Message.Msg == sys::WM_TOUCH) return FEngine.HandleTouchMessage(this, Message);
    TWinControl::WndProc(Message);
  }

 private:
  TTouchEngine& FEngine;
};

using TSpot = TTouchLogger<TControl>;

sys::LRESULT STDCALL HostProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  return sys::DefWindowProc(Window, Msg, WParam, LParam);
}

constexpr sys::DWORD Down = sys::TOUCHEVENTF_DOWN, Move = sys::TOUCHEVENTF_MOVE, Up = sys::TOUCHEVENTF_UP,
                     InRange = sys::TOUCHEVENTF_INRANGE;

// The host sits at screen 100,100; spot A at 10,10, B at 100,10 and the untouchable C at 200,10 of the panel.
class TouchToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sys::WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = HostProc;
    Class.lpszClassName = u"TouchToolsHost";
    sys::RegisterClassEx(&Class);  // fails harmlessly after the first test
    // A popup has no frame, so the panel's pixel 0,0 lies exactly at screen 100,100, the offset
    // that Point adds.
    Host = sys::CreateWindowEx(0, u"TouchToolsHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, 100, 100, 300, 200,
                               nullptr, nullptr, nullptr, nullptr);
    Panel->SetBounds(0, 0, 300, 200);
    Panel->SetParentWindow(Host);
    for (auto [Spot, Left] : {std::pair{A, 10}, {B, 100}, {C, 200}}) {
      Spot->SetBounds(Left, 10, 50, 50);
      Spot->SetParent(Panel);
    }
    // The logger's constructor turned csTouch on for all three spots; C loses it again and serves
    // as the control that refuses touches.
    C->ControlStyle.Exclude(csTouch);
    Panel->HandleNeeded();
    // Only the panel's window is registered, so touches over the spots arrive there too. A skip
    // here leaves out the test body, but TearDown still runs.
    if (!sys::RegisterTouchWindow(Panel->Handle(), 0)) GTEST_SKIP() << "the platform has no touch windows";
  }
  void TearDown() override {
    delete Panel;
    sys::DestroyWindow(Host);
    // Drains what the destroyed windows left in the queue, so the next test starts with none of
    // it.
    Pump();
  }
  static void Pump() {
    sys::MSG Msg;
    while (sys::PeekMessage(&Msg, nullptr, 0, 0, sys::PM_REMOVE)) sys::DispatchMessage(&Msg);
  }
  // A contact at X, Y of the panel (pixels, fractions allowed).
  static sys::TOUCHINPUT Point(sys::DWORD ID, sys::DWORD Flags, double X, double Y) {
    // dwMask stays 0, so a contact reports no area unless the test sets the mask itself.
    sys::TOUCHINPUT P = {};
    // TOUCHINPUT counts in hundredths of a screen pixel: X 13.25 becomes 113.25 * 100 = 11325.
    // Rounding keeps a product just below a whole number from losing a hundredth.
    P.x = static_cast<sys::LONG>(std::lround((100 + X) * 100));
    P.y = static_cast<sys::LONG>(std::lround((100 + Y) * 100));
    P.dwID = ID;
    P.dwFlags = Flags;
    P.dwTime = 1000 + ID;
    return P;
  }
  // Sends all points as one message. The log is cleared first, so afterwards it holds the
  // deliveries of this message alone.
  void Send(const std::vector<sys::TOUCHINPUT>& Points) {
    Log.clear();
    sys::InjectTouch(Panel->Handle(), Points);
    Pump();
  }
  std::vector<uint32_t> RecordIDs() const {
    std::vector<uint32_t> IDs;
    for (int32_t i = 0; i < Engine.RecordCount(); ++i) IDs.push_back(Engine.Record(i).ID);
    return IDs;
  }

  // Engine and Log must stay above the controls: members are initialised in the order of their
  // declaration, and the controls take references to both.
  TTouchEngine Engine{nullptr};
  std::vector<TDelivery> Log;
  sys::HWND Host = nullptr;
  TTouchPanel* Panel = new TTouchPanel(Log, Engine);
  TSpot* A = new TSpot(Log, u"A");
  TSpot* B = new TSpot(Log, u"B");
  TSpot* C = new TSpot(Log, u"C");
};

TEST_F(TouchToolsTest, TwoUpdatesOfOneTouchInOneMessageAreTwoDeliveries) {
  Send({Point(1, Down, 20, 20), Point(1, Move, 25, 22)});
  // Positions are relative to the spot: panel 25,22 less A's corner 10,10 gives 15,12.
  const std::vector<TDelivery> Expected = {{{u"A", 1, Down, 10, 10}}, {{u"A", 1, Move, 15, 12}}};
  EXPECT_EQ(Log, Expected);
  EXPECT_EQ(RecordIDs(), std::vector<uint32_t>{1});
}

TEST_F(TouchToolsTest, RecordsStayGroupedByControlAndOnlyChangedGroupsAreDelivered) {
  Send({Point(1, Down, 20, 20), Point(2, Down, 110, 20), Point(3, Down, 30, 30)});
  const std::vector<TDelivery> First = {{{u"A", 1, Down, 10, 10}, {u"A", 3, Down, 20, 20}},
                                        {{u"B", 2, Down, 10, 10}}};
  EXPECT_EQ(Log, First);
  // Touch 3 came last but fell on A, so its record stands beside touch 1 and ahead of B's touch 2.
  EXPECT_EQ(RecordIDs(), (std::vector<uint32_t>{1, 3, 2}));
  // B's touch stands still (its down now counts as a move); A's first touch moves.
  Send({Point(2, Move, 110, 20), Point(1, Move, 21, 20)});
  // Touch 3 was not in this message, yet it comes along with its group, its Down turned into a
  // Move. B's update changed nothing, so B is not called.
  const std::vector<TDelivery> Second = {{{u"A", 1, Move, 11, 10}, {u"A", 3, Move, 20, 20}}};
  EXPECT_EQ(Log, Second);
}

// Touch 1 stays down on A while each case's message comes; A's group, changed at its last update, goes
// along with every delivery.
TEST_F(TouchToolsTest, EndedTouchesAndTouchesWithoutATargetAreRemoved) {
  struct TCase {
    sys::TOUCHINPUT Point;
    std::vector<TDelivery> Delivered;
    std::vector<uint32_t> Left;
  };
  // Touch 1 as it looks once its down has been delivered: same place, now a Move.
  const TSeen Held = {u"A", 1, Move, 10, 10};
  const TCase Cases[] = {
      {Point(1, Up, 20, 20), {{{u"A", 1, Up, 10, 10}}}, {}},
      {Point(4, InRange, 30, 20), {{Held, {u"A", 4, InRange, 20, 10}}}, {1}},
      {Point(5, Down, 220, 20), {{Held}}, {1}},  // C does not take touches
      {Point(6, Move, 30, 20), {{Held}}, {1}},   // a move without a down has no target
  };
  for (const TCase& Case : Cases) {
    Send({Point(1, Down, 20, 20)});
    Send({Case.Point});
    EXPECT_EQ(Log, Case.Delivered) << Case.Point.dwID;
    EXPECT_EQ(RecordIDs(), Case.Left) << Case.Point.dwID;
    // Lifts touch 1 so the next case starts without records. After the first case it is already
    // gone, and this second up must not leave a record behind.
    Send({Point(1, Up, 20, 20)});
  }
  EXPECT_EQ(Engine.RecordCount(), 0);
}

TEST_F(TouchToolsTest, AFreedControlLosesItsTouchesAndTheOthersCarryOn) {
  Send({Point(1, Down, 20, 20), Point(2, Down, 110, 20)});
  EXPECT_TRUE(TouchIsNewControl(Engine.Record(0)));
  delete A;
  // Freeing the control clears the pointer in its record at once; the record itself stays until
  // the next message, after which only touch 2 is left.
  EXPECT_EQ(Engine.Record(0).Control, nullptr);
  Send({Point(1, Move, 25, 20), Point(2, Move, 115, 20)});
  const std::vector<TDelivery> Expected = {{{u"B", 2, Move, 15, 10}}};
  EXPECT_EQ(Log, Expected);
  EXPECT_EQ(RecordIDs(), std::vector<uint32_t>{2});
  // The panel itself takes touches where no spot lies.
  Send({Point(7, Down, 150, 150)});
  // B gets its group again though touch 2 is not in this message, because the group changed at its
  // last update. The panel's own corner is 0,0, so its position equals the point sent.
  EXPECT_EQ(Log, (std::vector<TDelivery>{{{u"B", 2, Move, 15, 10}}, {{u"Panel", 7, Down, 150, 150}}}));
}

TEST_F(TouchToolsTest, PositionsKeepTheirFractionsAndMovementIsInMainMetricsUnits) {
  TDispMetrics Metrics;
  SetPPI(Metrics, 96, 192);
  TDispMetrics* Kept = MainMetrics;
  // MainMetrics is a global that now points at a local, so it has to be put back before the test
  // ends. The checks in between are EXPECTs, which do not return early.
  MainMetrics = &Metrics;
  sys::TOUCHINPUT First = Point(1, Down, 13.25, 17.5);
  First.dwMask = sys::TOUCHINPUTMASKF_CONTACTAREA;
  // The contact area is in hundredths of a pixel as well: 1234 is 12.34 wide and 250 is 2.5 high.
  First.cxContact = 1234;
  First.cyContact = 250;
  Send({First});
  EXPECT_EQ(Log, (std::vector<TDelivery>{{{u"A", 1, Down, 3.25f, 7.5f}}}));
  EXPECT_FLOAT_EQ(A->Contact.first, 12.34f);
  EXPECT_FLOAT_EQ(A->Contact.second, 2.5f);
  EXPECT_EQ(A->Moved[0], 0);
  Send({Point(1, Move, 19.75, 9.5)});
  // Panel y 9.5 lies above A, whose top is 10. The touch still belongs to A, where it went down,
  // and its position turns negative.
  EXPECT_EQ(Log, (std::vector<TDelivery>{{{u"A", 1, Move, 9.75f, -0.5f}}}));
  EXPECT_EQ(A->Contact, (std::pair<float, float>{-1, -1})) << "no contact area reported";
  EXPECT_FLOAT_EQ(A->Moved[0], 3.25f);  // 6.5 pixels at true scale 2
  // From 17.5 to 9.5 is -8 pixels, halved to -4.
  EXPECT_FLOAT_EQ(A->Moved[1], -4);
  MainMetrics = Kept;
}

TEST(TouchDetectionTest, TheTouchLevelComesFromTheDigitizerAndTheSlateMode) {
  struct TCase {
    TTouchCaps Caps;
    int32_t Level;
    int32_t MaxTouches;
    bool Pen;
  };
  const int Touch = sys::NID_INTEGRATED_TOUCH | sys::NID_READY;
  // The second and third rows differ only in the last value: with 0 a ready touch digitizer still
  // counts two touches, with 10 it counts ten. In the fourth, the third value takes the level to 0
  // but leaves the count of ten.
  const TCase Cases[] = {{{0, 0, 1, 0, 0}, 0, 0, false},          {{Touch, 0, 0, 0, 0}, 2, 2, false},
                         {{Touch, 0, 0, 0, 10}, 2, 10, false},    {{Touch, 0, 1, 0, 10}, 0, 10, false},
                         {{sys::NID_EXTERNAL_PEN, 0, 1, 0, 1}, 1, 1, true}, {{0, 1, 1, 1, 0}, 1, 0, false}};
  for (const TCase& Case : Cases) {
    // The results are globals that each call sets anew, so no case may depend on the one before.
    DetectTouch(Case.Caps);
    EXPECT_EQ(TouchLevel, Case.Level) << Case.Caps.Digitizer << "/" << Case.Caps.SlateMetric;
    EXPECT_EQ(MaxTouches, Case.MaxTouches);
    EXPECT_EQ(HasPen, Case.Pen);
    EXPECT_EQ(IsDocked, Case.Caps.Docked != 0);
  }
  // The table above has been checked by now; the skip concerns only the part that reads the
  // machine itself.
  if (!testing_support::DisplayCanBeConfigured()) GTEST_SKIP() << "a real machine's digitizer cannot be configured";
  DetectTouch(ReadTouchCaps());
  EXPECT_EQ(TouchLevel, 0) << "this machine has no digitizer";
  EXPECT_FALSE(IsSlateMode);
}

}  // namespace
