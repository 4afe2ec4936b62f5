/*
 * Tests the global Application, Screen and Mouse through messages posted to the thread's own queue
 * and probes that note what reaches them. Those three objects outlive every test, while the probes
 * and most forms are locals. Handlers, hooks and settings therefore have to be taken back before a
 * test ends, or a later one would call into a probe that is gone or start from changed state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Application.h"
#include "Display.h"
#include "Forms.h"
#include "PlatformProbes.h"
#include "Input.h"
#include "Messages.h"
#include "Screen.h"
#include "SysUtils.h"

namespace {

constexpr sys::UINT WM_PROBE = sys::WM_USER + 7;

// A form that records the probe messages reaching its window and may eat reflected key-downs.
class TProbeForm : public TForm {
 public:
  // Has no owner, so it can live on the stack. Without a border its client area starts at its
  // corner, 100,100 on the screen, which the mouse positions further down count on.
  TProbeForm() : TForm(nullptr) {
    SetBounds(100, 100, 300, 200);
    SetBorderStyle(bsNone);
    OnKeyDown = TKeyEvent::Bind<&TProbeForm::FormKeyDown>(this);
  }
  // Notes the probe before the inherited handling, so a recorded one has reached the form's window
  // procedure.
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_PROBE) Probes.push_back(Message.WParam);
    TForm::WndProc(Message);
  }
  // Sees the key before the form handles it. A result other than 0 marks it as eaten, and then
  // OnKeyDown never hears of it.
  void KeyReflected(TMessage& Message) override {
    Reflected.push_back(Message.Msg);
    Message.Result = EatKeys ? 1 : 0;
  }
  void FormKeyDown(TObject*, sys::WORD& Key, TShiftState) { KeysDown.push_back(Key); }
  std::vector<sys::WPARAM> Probes;
  std::vector<sys::UINT> Reflected;
  std::vector<sys::WORD> KeysDown;
  bool EatKeys = false;
};

TEST(ApplicationTest, ProcessMessagesDispatchesPostedMessages) {
  TProbeForm Form;
  sys::PostMessage(Form.Handle(), WM_PROBE, 1, 0);
  sys::PostMessage(Form.Handle(), WM_PROBE, 2, 0);
  Application->ProcessMessages();
  EXPECT_EQ(Form.Probes, (std::vector<sys::WPARAM>{1, 2}));
}

TEST(ApplicationTest, KeyMessagesAreReflectedFirst) {
  for (bool Eat : {false, true}) {
    SCOPED_TRACE(Eat ? "eaten" : "passed on");
    TProbeForm Form;
    Form.EatKeys = Eat;
    // A key without a character: the platform's TranslateMessage makes a WM_CHAR of a letter key.
    sys::PostMessage(Form.Handle(), sys::WM_KEYDOWN, sys::VK_F5, 0);
    Application->ProcessMessages();
    // The reflected message arrives in both rounds; only what follows it depends on the result.
    EXPECT_EQ(Form.Reflected, (std::vector<sys::UINT>{CN_KEYDOWN}));
    EXPECT_EQ(Form.KeysDown, Eat ? std::vector<sys::WORD>{} : std::vector<sys::WORD>{sys::VK_F5});
  }
}

struct THookProbe {
  bool Handles = true;
  std::vector<sys::UINT> Seen;
  // Returning true keeps the message from the older hooks and from the window itself.
  bool Hook(TMessage& Message) {
    Seen.push_back(Message.Msg);
    return Handles;
  }
};

TEST(ApplicationTest, WindowHooksSeeTheApplicationWindowsMessagesNewestFirst) {
  TProbeForm Form;
  THookProbe Older, Newer;
  // The newer hook lets the message through and the older one takes it. This proves the order: if
  // the older ran first, Newer would have seen nothing.
  Newer.Handles = false;
  auto OlderHook = TWindowHook::Bind<&THookProbe::Hook>(&Older);
  auto NewerHook = TWindowHook::Bind<&THookProbe::Hook>(&Newer);
  // Makes the form's window the application's, whose messages the hooks are shown.
  Application->Handle = Form.Handle();
  Application->HookMainWindow(OlderHook);
  Application->HookMainWindow(NewerHook);
  sys::PostMessage(Form.Handle(), WM_PROBE, 1, 0);
  Application->ProcessMessages();
  EXPECT_EQ(Newer.Seen, (std::vector<sys::UINT>{WM_PROBE}));
  EXPECT_EQ(Older.Seen, (std::vector<sys::UINT>{WM_PROBE}));
  EXPECT_TRUE(Form.Probes.empty());

  // Both go before the second probe message, which then reaches the form and leaves Older at its
  // single entry.
  Application->UnhookMainWindow(OlderHook);
  Application->UnhookMainWindow(NewerHook);
  sys::PostMessage(Form.Handle(), WM_PROBE, 2, 0);
  Application->ProcessMessages();
  Application->Handle = nullptr;
  EXPECT_EQ(Older.Seen.size(), 1u);
  EXPECT_EQ(Form.Probes, (std::vector<sys::WPARAM>{2}));
}

struct THandleProbe {
  sys::HWND Answer = nullptr;
  void GetHandle(TObject*, sys::HWND& Handle) { Handle = Answer; }
};

TEST(ApplicationTest, MainFormHandleComesFromTheHost) {
  // Without a handler there is no main form handle to give.
  EXPECT_EQ(Application->MainFormHandle(), nullptr);
  TProbeForm Form;
  THandleProbe Probe{Form.Handle()};
  Application->OnGetMainFormHandle = TGetHandleEvent::Bind<&THandleProbe::GetHandle>(&Probe);
  EXPECT_EQ(Application->MainFormHandle(), Form.Handle());
  Application->OnGetMainFormHandle = {};
}

// Filled by position, SetDone before SetIt, whereas the cases in the next test name them the other
// way round. With SetIt false the handler leaves Done as it came.
struct TIdleProbe {
  bool SetDone = true;
  bool SetIt = false;
  std::vector<bool> DoneOnEntry;
  void Idle(TObject*, bool& Done) {
    DoneOnEntry.push_back(Done);
    if (SetIt) Done = SetDone;
  }
};

TEST(ApplicationTest, IdleReportsDoneAsOnIdleLeavesIt) {
  struct TCase {
    bool SetIt, SetDone, Expected;
  };
  // Done goes in as true, so a handler that does not touch it counts as finished. Only one that
  // sets it to false makes Idle() return false and ask for another round.
  for (TCase Case : {TCase{false, false, true}, TCase{true, false, false}, TCase{true, true, true}}) {
    TIdleProbe Probe{Case.SetDone, Case.SetIt, {}};
    Application->SetOnIdle(TIdleEvent::Bind<&TIdleProbe::Idle>(&Probe));
    EXPECT_EQ(Application->Idle(), Case.Expected);
    EXPECT_EQ(Probe.DoneOnEntry, std::vector<bool>{true});
  }
  Application->SetOnIdle({});
}

TEST(ApplicationTest, HandleMessageIdlesWhenTheQueueIsEmpty) {
  // Sets Done to false; a finished handler would let HandleMessage wait on the empty queue.
  TIdleProbe Probe{false, true, {}};
  Application->SetOnIdle(TIdleEvent::Bind<&TIdleProbe::Idle>(&Probe));
  Application->HandleMessage();  // not done: returns without waiting
  Application->SetOnIdle({});
  EXPECT_EQ(Probe.DoneOnEntry.size(), 1u);
}

// The host's own idle hook, older than the application's: it ends each wait with a thread message.
constexpr sys::UINT WM_HOST_IDLE = sys::WM_USER + 8;
// At namespace scope because a hook procedure gets no pointer of the caller's, so it can reach its
// state only this way.
sys::HHOOK HostIdleHook = nullptr;
int HostIdles = 0;

// Runs when the thread is about to wait. The message it posts ends that wait, so neither the
// host's loop nor HandleMessage can hang the test. A count of 1 with an OnIdle handler set also
// shows that the application's newer hook passes the call on.
sys::LRESULT STDCALL HostIdle(int Code, sys::WPARAM WParam, sys::LPARAM LParam) {
  ++HostIdles;
  sys::PostThreadMessage(sys::GetCurrentThreadId(), WM_HOST_IDLE, 0, 0);
  return sys::CallNextHookEx(HostIdleHook, Code, WParam, LParam);
}

// What the host's loop takes next.
sys::UINT HostLoopTakes() {
  sys::MSG Message = {};
  sys::GetMessage(&Message, nullptr, 0, 0);
  return Message.message;
}

TEST(ApplicationTest, OnIdleRunsWhenTheHostsLoopRunsDry) {
  sys::MSG Message;
  // Messages left by earlier tests would be taken first and keep the loop from running dry.
  while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) {
  }
  if (!testing_support::PlatformCallsIdleHooks()) GTEST_SKIP() << "the platform never calls WH_FOREGROUNDIDLE hooks";
  // Installed before any case sets OnIdle, which makes it the older hook.
  HostIdleHook = sys::SetWindowsHookEx(sys::WH_FOREGROUNDIDLE, HostIdle, nullptr, sys::GetCurrentThreadId());
  const struct {
    const char* Name;
    bool Set;                 // an OnIdle handler is set
    bool Cleared;             // and cleared again
    bool Waiting;             // WM_PROBE waits in the queue
    bool ByHandleMessage;     // the application's own loop instead of the host's
    size_t Idles;
    int HostIdles;
    sys::UINT Taken;
  } Cases[] = {
      {"the host's loop runs dry", true, false, false, false, 1, 1, WM_HOST_IDLE},
      {"a message waits", true, false, true, false, 0, 0, WM_PROBE},
      {"the handler was cleared", true, true, false, false, 0, 1, WM_HOST_IDLE},
      {"no handler", false, false, false, false, 0, 1, WM_HOST_IDLE},
      {"HandleMessage idles once before its wait", true, false, false, true, 1, 1, WM_HOST_IDLE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Leaves Done true, so HandleMessage goes on to its wait instead of returning for another
    // round.
    TIdleProbe Probe;
    HostIdles = 0;
    if (Case.Set) Application->SetOnIdle(TIdleEvent::Bind<&TIdleProbe::Idle>(&Probe));
    if (Case.Cleared) Application->SetOnIdle({});
    // A message already in the queue is taken without a wait, so neither idle count moves.
    if (Case.Waiting) sys::PostThreadMessage(sys::GetCurrentThreadId(), WM_PROBE, 0, 0);
    if (Case.ByHandleMessage) {
      Application->HandleMessage();
      // HandleMessage only waited; the message that woke it is still queued and has to be taken
      // here.
      EXPECT_TRUE(sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE));
    } else {
      Message.message = HostLoopTakes();
    }
    // Probe ends with this round, so its handler must not stay set.
    Application->SetOnIdle({});
    EXPECT_EQ(Message.message, Case.Taken);
    EXPECT_EQ(Probe.DoneOnEntry.size(), Case.Idles);
    EXPECT_EQ(HostIdles, Case.HostIdles);
  }
  sys::UnhookWindowsHookEx(HostIdleHook);
}

struct THintProbe {
  std::vector<std::u16string> Seen;
  void Hint(TObject*) { Seen.push_back(Application->Hint()); }
};

TEST(ApplicationTest, OnHintFiresWhenTheHintChanges) {
  THintProbe Probe;
  Application->OnHint = TNotifyEvent::Bind<&THintProbe::Hint>(&Probe);
  Application->SetHint(u"Pitch");
  // The same text again is no change: four calls give three events. Clearing the hint is a change
  // and does fire.
  Application->SetHint(u"Pitch");
  Application->SetHint(u"Volume");
  Application->SetHint(u"");
  Application->OnHint = {};
  EXPECT_EQ(Probe.Seen, (std::vector<std::u16string>{u"Pitch", u"Volume", u""}));
}

TEST(ApplicationTest, IdleTakesTheHintOfTheControlUnderTheMouse) {
  TProbeForm Form;
  Form.SetHint(u"Panel");
  auto* Knob = new TControl(&Form);
  // On the screen the knob covers 110,110 to 160,160, so 120,120 is on it and 300,250 only on the
  // form.
  Knob->SetBounds(10, 10, 50, 50);
  // The application shows the part after the bar, the long hint.
  Knob->SetHint(u"Knob|Turns the pitch");
  Knob->SetParent(&Form);
  Form.Show();
  struct TCase {
    sys::POINT Mouse;
    bool Tracking;
    TControl* Control;
    std::u16string Hint;
  };
  // The order matters. In the third case the mouse is back on the knob but tracking is off, so the
  // form and hint of the second case must still stand. The last point lies outside the form and
  // clears both.
  const TCase Cases[] = {
      {{120, 120}, true, Knob, u"Turns the pitch"},
      {{300, 250}, true, &Form, u"Panel"},
      {{120, 120}, false, &Form, u"Panel"},
      {{1500, 900}, true, nullptr, u""},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Mouse.x << "," << Case.Mouse.y << " tracking " << Case.Tracking);
    sys::SetCursorPos(Case.Mouse.x, Case.Mouse.y);
    Application->ShowHintOnIdle = Case.Tracking;
    Application->Idle();
    EXPECT_EQ(Application->HintControl(), Case.Control);
    EXPECT_EQ(Application->Hint(), Case.Hint);
  }
  // The next test needs Idle() to follow the mouse.
  Application->ShowHintOnIdle = true;
}

TEST(ApplicationTest, HintControlIsForgottenWhenItGoes) {
  // On the heap, because the test has to delete it while the application still remembers it.
  // HintControl would otherwise be left pointing at a freed form.
  auto* Form = new TProbeForm;
  Form->Show();
  sys::SetCursorPos(150, 150);
  Application->Idle();
  ASSERT_EQ(Application->HintControl(), Form);
  delete Form;
  EXPECT_EQ(Application->HintControl(), nullptr);
}

TEST(ApplicationTest, TerminatedOnceTheQuitMessageIsPumped) {
  // Only posts the quit message; the flag is set when the pump takes it.
  Application->Terminate();
  Application->ProcessMessages();
  EXPECT_TRUE(Application->Terminated());
}

TEST(ScreenTest, CursorTableFallsBackToTheStandardCursors) {
  const sys::HCURSOR Arrow = sys::LoadCursor(nullptr, sys::IDC_ARROW);
  const sys::HCURSOR Cross = sys::LoadCursor(nullptr, sys::IDC_CROSS);
  ASSERT_NE(Arrow, nullptr);
  EXPECT_EQ(Screen->Cursors(crDefault), Arrow);
  EXPECT_EQ(Screen->Cursors(crHandPoint), sys::LoadCursor(nullptr, sys::IDC_HAND));
  // An index without an entry gives the arrow, and so does one whose entry is set back to null.
  EXPECT_EQ(Screen->Cursors(5), Arrow);
  Screen->SetCursors(5, Cross);
  EXPECT_EQ(Screen->Cursors(5), Cross);
  Screen->SetCursors(5, nullptr);
  EXPECT_EQ(Screen->Cursors(5), Arrow);
}

TEST(ScreenTest, ScreenCursorIsShown) {
  Screen->SetCursor(crHourGlass);
  EXPECT_EQ(sys::GetCursor(), sys::LoadCursor(nullptr, sys::IDC_WAIT));
  // Screen is shared, so the hourglass would otherwise stay for later tests.
  Screen->SetCursor(crDefault);
  EXPECT_EQ(Screen->Cursor(), crDefault);
}

TEST(ScreenTest, MonitorsComeFromTheDisplay) {
  if (!testing_support::DisplayCanBeConfigured()) GTEST_SKIP() << "a real display cannot be configured";
  // Starts from the defaults, so that only the monitors and the resolution differ.
  sys::DisplayConfig Config = sys::DefaultDisplayConfig();
  Config.Monitors = {{{0, 0, 1600, 900}, {0, 0, 1600, 860}, 96, 96},
                     {{1600, 0, 2880, 1024}, {1600, 0, 2880, 1024}, 144, 144}};
  // Unlike the 96 and 144 of the two monitors, so the check shows which value Screen reports.
  Config.PixelsPerInch = 120;
  sys::ConfigureDisplay(Config);
  EXPECT_EQ(Screen->MonitorCount(), 2);
  // The size is that of the primary monitor, not of both together, which would be 2880 wide.
  EXPECT_EQ(Screen->Width(), 1600);
  EXPECT_EQ(Screen->Height(), 900);
  EXPECT_EQ(Screen->PixelsPerInch(), 120);
  TMonitor Second = Screen->Monitors(1);
  EXPECT_FALSE(Second.Primary);
  EXPECT_EQ(Second.MonitorNum, 1);
  EXPECT_EQ(Second.BoundsRect.left, 1600);
  EXPECT_TRUE(Screen->Monitors(0).Primary);
  EXPECT_EQ(Screen->Monitors(0).WorkareaRect.bottom, 860);
  // With two monitors the valid indexes are 0 and 1.
  EXPECT_THROW(Screen->Monitors(2), EListError);
  // Puts the configured display back, so later tests do not find these two monitors.
  sys::ReloadDisplayConfig();
}

TEST(MouseTest, CaptureAndCursorPosGoThroughTheSystem) {
  TProbeForm Form;
  Mouse->SetCapture(Form.Handle());
  EXPECT_EQ(Mouse->Capture(), Form.Handle());
  // A null handle releases the capture.
  Mouse->SetCapture(nullptr);
  EXPECT_EQ(Mouse->Capture(), nullptr);
  Mouse->SetCursorPos({321, 123});
  EXPECT_EQ(Mouse->CursorPos().x, 321);
  EXPECT_EQ(Mouse->CursorPos().y, 123);
}

}  // namespace
