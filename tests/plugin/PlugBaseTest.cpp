// The base class's own bookkeeping, on objects made in this process rather than through the library: the
// events it stores, the shown editors and their steps on the shared animation timer, idle time and hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Application.h"
#include "FakeAnimTimer.h"
#include "Forms.h"
#include "Windows.h"
#include "WPControl.h"
#include "HostObject.h"
#include "Input.h"
#include "Messages.h"
#include "Modules.h"
#include "PlainHostWindow.h"
#include "PlatformProbes.h"
#include "QuickDispMetrics.h"
#include "QuickPopup.h"
#include "RecordingHost.h"
#include "TestPlug.h"

namespace {

using testing_support::TFakeAnimTimer;

using plugin_test::MakeHostWindow;

// A plugin with its own recording host and host window; the windows stand side by side.
struct Instance {
  explicit Instance(int Left) : Window(MakeHostWindow(Left, 0)) {}
  // The plugin goes first, while the window that its editor may be shown in still exists.
  // Destroying a window takes its child windows with it, which would pull the editor's windows
  // from under a live plugin.
  ~Instance() {
    Plugin.reset();
    sys::DestroyWindow(Window);
  }
  void Show() { Plugin->HandleMessage(0, 0, reinterpret_cast<intptr_t>(Window)); }
  void Hide() { Plugin->HandleMessage(0, 0, 0); }

  // The order of these members matters: the host object is built on the recorder, and the plugin
  // on the host object, so each must be declared after what it uses.
  RecordingHost Events;
  host::HostObject Host{Events};
  std::unique_ptr<TTestPlug> Plugin = std::make_unique<TTestPlug>(1, static_cast<TPluginHost*>(Host.Raw()));
  sys::HWND Window;
};

class PlugBaseTest : public ::testing::Test {
 protected:
  // Asked before the library's idle hook is in, which the probe would run too.
  static void SetUpTestSuite() { IdleHooksRun = testing_support::PlatformCallsIdleHooks(); }
  void SetUp() override {
    InitZP_PlugBase();
    // The fake timer is in place before any plugin exists, so steps are registered with it and run
    // only when a test calls Tick.
    UseSharedAnimTimer(&Timer);
    A = std::make_unique<Instance>(0);
    B = std::make_unique<Instance>(900);
  }
  // Both plugins are freed before the check, so a step still registered was left behind by one of
  // them. The fake timer is detached last, because finalising can itself remove steps, and it must
  // not stay in use once the fixture is gone.
  void TearDown() override {
    A.reset();
    B.reset();
    EXPECT_TRUE(Timer.Steps.empty());
    FinalizeZP_PlugBase();
    UseSharedAnimTimer(nullptr);
  }
  static inline bool IdleHooksRun = false;
  TFakeAnimTimer Timer;
  std::unique_ptr<Instance> A, B;
};

TEST_F(PlugBaseTest, OnlyEventOneStoresItsValue) {
  struct Case {
    int32_t Id, Value, Stored;
  };
  // The cases run in turn on one plugin, so Stored carries over: after event 1 stores 42, events
  // 0, 2 and -1 must leave it at 42. The last case shows that 0 is stored like any other value.
  const Case Cases[] = {{1, 42, 42}, {0, 7, 42}, {2, 9, 42}, {-1, 5, 42}, {1, -3, -3}, {3, 0, -3}, {1, 0, 0}};
  for (const Case& C : Cases) {
    EXPECT_EQ(A->Plugin->HandleEvent(C.Id, C.Value, 0), 0) << C.Id;
    EXPECT_EQ(A->Plugin->HostEventValue, C.Stored) << "event " << C.Id << " value " << C.Value;
  }
}

TEST_F(PlugBaseTest, TheNameFolderIsTheFullNameAndOneDelimiter) {
  EXPECT_EQ(A->Plugin->GetNameFolder(), std::u16string(u"QZT Trovanella") + sys::PathDelim);
}

TEST_F(PlugBaseTest, TheHintPollRunsWhileAnyEditorIsShown) {
  A->Show();
  A->Show();
  EXPECT_EQ(PlugHelper->ShownEditors.Count, 1) << "showing twice keeps one entry";
  B->Show();
  EXPECT_EQ(PlugHelper->ShownEditors.Count, 2);
  EXPECT_EQ(Timer.StepsOf(PlugHelper), 1u) << "one hint poll for both editors";
  EXPECT_EQ(Timer.StepsOf(A->Plugin.get()), 1u);
  A->Hide();
  EXPECT_EQ(Timer.StepsOf(PlugHelper), 1u) << "B is still shown";
  EXPECT_EQ(Timer.StepsOf(A->Plugin.get()), 0u);
  B->Hide();
  EXPECT_EQ(PlugHelper->ShownEditors.Count, 0);
  EXPECT_TRUE(Timer.Steps.empty());
}

TEST_F(PlugBaseTest, FreeingAShownEditorOrFinalisingLeavesNoStep) {
  A->Show();
  B->Show();
  A.reset();
  EXPECT_EQ(PlugHelper->ShownEditors.Count, 1);
  EXPECT_EQ(Timer.Steps.size(), 2u) << "the hint poll and B's tick";
  // A step left behind by the freed plugin would be called here on a dead object.
  Timer.Tick();
  FinalizeZP_PlugBase();
  EXPECT_TRUE(Timer.Steps.empty()) << "unloading with an editor shown";
  // B is still alive and TearDown finalises once more, so the base is set up again first.
  InitZP_PlugBase();
}

// A host's loop that runs dry once: its own idle hook, older than the library's, ends the wait.
sys::HHOOK HostIdleHook = nullptr;

// The posted message gives the waiting GetMessage something to return with; without it the test
// would block. Passing the call on lets the other idle hooks in the chain run.
sys::LRESULT STDCALL HostIdle(int Code, sys::WPARAM WParam, sys::LPARAM LParam) {
  sys::PostThreadMessage(sys::GetCurrentThreadId(), sys::WM_USER, 0, 0);
  return sys::CallNextHookEx(HostIdleHook, Code, WParam, LParam);
}

// The queue is emptied first so that GetMessage finds nothing and the thread really goes idle. A
// message still waiting would be returned at once, with no idle hook called.
void RunHostLoopDry() {
  sys::MSG Message;
  while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) sys::DispatchMessage(&Message);
  sys::GetMessage(&Message, nullptr, 0, 0);
}

TEST_F(PlugBaseTest, IdleTimeGoesToTheFirstInstancesHostOnlyUntilFinalisation) {
  if (!IdleHooksRun) GTEST_SKIP() << "the platform never calls WH_FOREGROUNDIDLE hooks";
  HostIdleHook = sys::SetWindowsHookEx(sys::WH_FOREGROUNDIDLE, HostIdle, nullptr, sys::GetCurrentThreadId());
  const auto IdleMessages = [](const Instance& I) { return I.Host.IdleMessages; };
  RunHostLoopDry();
  EXPECT_EQ(IdleMessages(*A), 1);
  EXPECT_EQ(IdleMessages(*B), 0);
  // With A gone, B is the first instance left, so the next idle message must go to its host.
  A.reset();
  RunHostLoopDry();
  EXPECT_EQ(IdleMessages(*B), 1);
  FinalizeZP_PlugBase();
  RunHostLoopDry();
  EXPECT_EQ(IdleMessages(*B), 1) << "the library's idle hook is gone";
  InitZP_PlugBase();
  sys::UnhookWindowsHookEx(HostIdleHook);
}

// Both editors shown in their host windows, the map view at 8 + 16 in each panel.
class HintRoutingTest : public PlugBaseTest {
 protected:
  // The hint poll is a step on the fake timer, so one Tick looks at the new cursor position once.
  void PointAt(int X, int Y) {
    sys::SetCursorPos(X, Y);
    Timer.Tick();
  }
};

TEST_F(HintRoutingTest, AHintReachesThePluginWhoseEditorHoldsTheControl) {
  A->Show();
  B->Show();
  // B's host window starts at 900, so this is point 100, 100 inside it, well within the map view
  // that begins at 8, 16.
  PointAt(900 + 100, 100);
  EXPECT_EQ(B->Events.Hints, std::vector<std::string>{"Octave mapping"});
  EXPECT_TRUE(A->Events.Hints.empty());
  // Both maps carry the same hint text. Going straight from one to the other would change nothing
  // and A would hear nothing, so the stop in between makes the text empty first.
  PointAt(2, 2);  // A's panel, without a hint: the application passes on only changed texts
  PointAt(100, 100);
  EXPECT_EQ(A->Events.Hints, (std::vector<std::string>{"", "Octave mapping"}));
  EXPECT_EQ(B->Events.Hints.size(), 1u);
}

TEST_F(HintRoutingTest, AHintFromNoEditorGoesToTheFirstShownAndNoneWhileCaptured) {
  // The form belongs to no plugin and lies below the host windows, which are 400 high. Its hint
  // has a short and a long part, and the long one, after the bar, is what the host receives.
  TForm Other(nullptr);
  Other.SetBorderStyle(bsNone);
  Other.SetBounds(0, 500, 100, 100);
  Other.SetHint(u"o|long O");
  Other.Show();
  // B is shown before A although A was created first, so the result tells the order of showing
  // from the order of creation.
  B->Show();
  A->Show();
  PointAt(50, 550);
  EXPECT_EQ(B->Events.Hints, std::vector<std::string>{"long O"}) << "B was shown first";
  SetCaptureControl(&Other);
  PointAt(100, 100);
  EXPECT_TRUE(A->Events.Hints.empty()) << "no poll while a control has the mouse";
  // The capture is released while the form still exists, since the form is destroyed at the end of
  // this test.
  SetCaptureControl(nullptr);
}


// The plugin's editor shown in its host window.
class EditorPictureTest : public PlugBaseTest {
 protected:
  void SetUp() override {
    PlugBaseTest::SetUp();
    A->Show();
  }
  TEditorPicture Ask(int Width, int Height, int OutWidth = 0) {
    // The 0x55 filling makes untouched bytes recognisable. At least three bytes are kept, so zero
    // or negative sizes still come with a usable pixel pointer: -5 x 10 would otherwise ask for
    // -150 bytes.
    Pixels.assign(static_cast<size_t>(std::max(Width * Height * 3, 3)), 0x55);
    TEditorPicture Picture{Pixels.data(), Width, Height, 0, OutWidth, 0};
    A->Plugin->HandleMessage(35, 0, reinterpret_cast<intptr_t>(&Picture));
    return Picture;
  }
  // The red, green and blue of the picture's pixel X, Y counted from its top row.
  uint32_t Rgb(const TEditorPicture& P, int X, int Y) {
    // Rows are stored from the bottom up and packed to the width written back, three bytes a pixel
    // in the order blue, green, red. In a picture 373 high, row 370 from the top is stored row 2.
    const uint8_t* B = Pixels.data() + (static_cast<size_t>(P.OutHeight - 1 - Y) * P.OutWidth + X) * 3;
    return B[2] << 16 | B[1] << 8 | B[0];
  }
  std::vector<uint8_t> Pixels;
};

TEST_F(EditorPictureTest, TheEditorIsPaintedBottomRowFirstAtMostAtItsSize) {
  const TEditorPicture Whole = Ask(1000, 1000);
  EXPECT_EQ(Whole.OutWidth, 775);
  EXPECT_EQ(Whole.OutHeight, 373);
  EXPECT_EQ(Rgb(Whole, 2, 2), 0x3F484Du) << "the panel";
  // Across, 8 is the map's left edge, 40 the key names and 12 * 20 the cells for targets -12 to
  // -1, which gives 291. Key 0 is the bottom row, eleven rows of 20 below the map's top at 16,
  // which gives 239. The extra 3 steps inside the cell.
  EXPECT_EQ(Rgb(Whole, 8 + 40 + 12 * 20 + 3, 16 + 11 * 20 + 3), 0xFFC17Du) << "the map's own cell of key 0";
  EXPECT_EQ(Rgb(Whole, 400, 370), 0x21272Bu) << "the title panel at the bottom";
  EXPECT_EQ(Pixels[775 * 373 * 3], 0x55) << "nothing past the rows of the picture";
  const TEditorPicture Part = Ask(15, 15);
  EXPECT_EQ(Part.OutWidth, 15);
  EXPECT_EQ(Part.OutHeight, 15);
  EXPECT_EQ(Rgb(Part, 14, 14), 0x3F484Du);
}

TEST_F(EditorPictureTest, RequestsItCannotServeLeaveTheRecordAlone) {
  EXPECT_EQ(Ask(300, 300, 7).OutHeight, 0) << "out width already set";
  EXPECT_EQ(Pixels[0], 0x55);
  for (const auto& [Width, Height] : {std::pair{0, 10}, {10, 0}, {-5, 10}}) {
    const TEditorPicture P = Ask(Width, Height);
    EXPECT_EQ(P.OutWidth, 0) << Width << " x " << Height;
  }
  TEditorPicture NoPixels{nullptr, 100, 100, 0, 0, 0};
  A->Plugin->HandleMessage(35, 0, reinterpret_cast<intptr_t>(&NoPixels));
  EXPECT_EQ(NoPixels.OutWidth, 0);
  TEditorPicture NeverShown{Pixels.data(), 10, 10, 0, 0, 0};
  B->Plugin->HandleMessage(35, 0, reinterpret_cast<intptr_t>(&NeverShown));
  EXPECT_EQ(NeverShown.OutWidth, 0) << "B's editor was never shown";
}

}  // namespace

// The host's controller commands reach an open popup menu; without one, message 23 answers 0.
class PopupNavigationTest : public PlugBaseTest {
 public:
  // Called while the menu is open, once for each command: 14 first, then 10. Clearing Done asks
  // for another idle call. If the menu is still open after both answers it is closed here, so that
  // Popup returns and the test fails instead of hanging.
  void Idle(TObject*, bool& Done) {
    if (!IsMenuOpen()) return;
    if (Answers.size() == 2) return CloseOpenMenu();  // the commands were not taken
    Answers.push_back(A->Plugin->HandleMessage(23, Answers.empty() ? 14 : 10, 1));
    Done = false;
  }
  void Clicked(TObject* Sender) { Chosen = static_cast<TMenuItem*>(Sender)->Caption; }
  std::vector<int32_t> Answers;
  std::u16string Chosen;
};

TEST_F(PopupNavigationTest, MessageTwentyThreeMovesAndChoosesInTheOpenMenu) {
  EXPECT_EQ(A->Plugin->HandleMessage(23, 14, 1), 0) << "no menu open";
  TQuickPopupMenu Menu(nullptr);
  Menu.InsertItem(nullptr, -1, u"&Reset", TNotifyEvent::Bind<&PopupNavigationTest::Clicked>(this));
  const TIdleEvent Saved = Application->OnIdle();
  Application->SetOnIdle(TIdleEvent::Bind<&PopupNavigationTest::Idle>(this));
  Menu.Popup(10, 10);
  Application->SetOnIdle(Saved);
  Application->ProcessMessages();
  // TearDown expects no steps, so the fade is run to its end here. The limit of 72 ticks keeps a
  // step that never finishes from looping forever.
  for (int Tick = 0; Tick < 72 && !Timer.Steps.empty(); ++Tick) Timer.Tick(1, 16);  // the chosen item's copy fades
  Application->ProcessMessages();
  EXPECT_EQ(Answers, (std::vector<int32_t>{1, 1}));
  // The two answers alone would also fit a menu closed by the idle handler; only the caption shows
  // that the item was really chosen.
  EXPECT_EQ(Chosen, u"&Reset");
  EXPECT_EQ(A->Plugin->HandleMessage(23, 14, 1), 0) << "closed again";
}
