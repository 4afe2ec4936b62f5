// Thread queues: ordering and filters, sending, waiting, quit, hooks, timers and message information.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Clock.h"
#include "WindowInternals.h"
#include "WindowTestSupport.h"

namespace sys::testing {
namespace {

using MessagesTest = WindowTest;

constexpr DWORD Popup = WS_POPUP | WS_VISIBLE;

// Takes the matching messages off the queue without dispatching them. Windows must have nothing
// left to paint in the range, since WM_PAINT comes back until its window is validated. With 0 and
// 0 the range is unlimited.
std::vector<UINT> Drain(HWND Filter, UINT First, UINT Last, std::vector<WPARAM>* Params = nullptr) {
  std::vector<UINT> Ids;
  MSG Message;
  while (PeekMessage(&Message, Filter, First, Last, PM_REMOVE)) {
    Ids.push_back(Message.message);
    if (Params) Params->push_back(Message.wParam);
  }
  return Ids;
}

TEST_F(MessagesTest, FiltersSelectByWindowAndRangeAndKeepOrder) {
  const HWND A = Make(Popup, {0, 0, 10, 10});
  const HWND B = Make(Popup, {0, 0, 10, 10});
  Pump();
  // The range includes both ends. A filter of -1 gives only messages posted to the thread itself,
  // and the last case is empty because B's one message is below its range.
  struct Case {
    HWND Filter;
    UINT First, Last;
    std::vector<UINT> Expected;
  } Cases[] = {
      {nullptr, 0, 0, {WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4}},
      {A, 0, 0, {WM_USER + 1, WM_USER + 3}},
      {reinterpret_cast<HWND>(-1), 0, 0, {WM_USER + 4}},
      {nullptr, WM_USER + 2, WM_USER + 3, {WM_USER + 2, WM_USER + 3}},
      {B, WM_USER + 3, WM_USER + 9, {}},
  };
  for (const Case& C : Cases) {
    PostMessage(A, WM_USER + 1, 0, 0);
    PostMessage(B, WM_USER + 2, 0, 0);
    PostMessage(A, WM_USER + 3, 0, 0);
    PostThreadMessage(GetCurrentThreadId(), WM_USER + 4, 0, 0);
    EXPECT_EQ(Drain(C.Filter, C.First, C.Last), C.Expected);
    // Removes what the filter left behind, so that the next case starts with an empty queue.
    Drain(nullptr, 0, 0);
  }
}

TEST_F(MessagesTest, NoRemoveLeavesTheMessageAndDestroyedWindowsLoseTheirs) {
  const HWND A = Make(Popup, {0, 0, 10, 10});
  const HWND B = Make(Popup, {0, 0, 10, 10});
  Pump();
  PostMessage(A, WM_USER, 1, 0);
  PostMessage(B, WM_USER, 2, 0);
  MSG Message;
  ASSERT_TRUE(PeekMessage(&Message, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(Message.hwnd, A);
  DestroyWindow(A);
  std::vector<WPARAM> Params;
  // The WPARAMs tell the messages apart: if A's had survived its window, the result would be 1, 2
  // instead of just 2.
  Drain(nullptr, WM_USER, WM_USER, &Params);
  EXPECT_EQ(Params, std::vector<WPARAM>{2});
}

TEST_F(MessagesTest, SendMessageFromAnotherThreadIsDeliveredByTheOwner) {
  const HWND Window = Make(Popup, {0, 0, 10, 10});
  Pump();
  Log() = {};
  // Starts at -1 so that the expected answer of 0 cannot be mistaken for one that never came.
  std::atomic<LRESULT> Result{-1};
  std::thread Sender([&] { Result = SendMessage(Window, WM_GETTEXTLENGTH, 0, 0); });
  // The sender blocks until this thread handles the message, so joining it before this loop would
  // hang both. The loop repeats because a wait may end for some other reason.
  while (Log().Count(Window, WM_GETTEXTLENGTH) == 0) {
    WaitMessage();
    Pump();
  }
  Sender.join();
  EXPECT_EQ(Result, 0);
  EXPECT_EQ(Log().Count(Window, WM_GETTEXTLENGTH), 1);
}

// A thread that made a window may be posted to before it ever looked at its queue.
TEST_F(MessagesTest, AWindowsThreadCanBePostedToAtOnce) {
  std::atomic<HWND> Window{nullptr};
  std::atomic<bool> Posted{false}, Received{false};
  std::thread Owner([&] {
    // Storing the handle lets the main thread post. The owner then spins without touching its
    // queue until Posted is set, so its first look comes after the post.
    Window = Make(Popup, {0, 0, 10, 10});
    while (!Posted) std::this_thread::yield();
    MSG Message;
    Received = PeekMessage(&Message, Window, WM_USER + 6, WM_USER + 6, PM_REMOVE) != FALSE;
    // A window can only be destroyed by the thread that made it.
    DestroyWindow(Window);
  });
  while (!Window) std::this_thread::yield();
  EXPECT_TRUE(PostMessage(Window, WM_USER + 6, 0, 0));
  Posted = true;
  Owner.join();
  EXPECT_TRUE(Received);
}

TEST_F(MessagesTest, WaitMessageWakesOnAPostFromAnotherThread) {
  Pump();
  // Taken here because the same call inside the poster would give the poster's own id.
  const DWORD Me = GetCurrentThreadId();
  std::thread Poster([Me] {
    Sleep(20);  // most likely after the wait began; either order must work
    PostThreadMessage(Me, WM_USER + 5, 0, 0);
  });
  WaitMessage();
  Poster.join();
  MSG Message;
  ASSERT_TRUE(PeekMessage(&Message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(Message.message, UINT(WM_USER + 5));
}

TEST_F(MessagesTest, QuitComesAfterThePostedMessages) {
  PostThreadMessage(GetCurrentThreadId(), WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG Message;
  EXPECT_TRUE(GetMessage(&Message, nullptr, 0, 0));
  EXPECT_EQ(Message.message, UINT(WM_USER));
  // GetMessage returns FALSE for the quit message, which carries the exit code in wParam. It is
  // given only once, so the queue is empty afterwards.
  EXPECT_FALSE(GetMessage(&Message, nullptr, 0, 0));
  EXPECT_EQ(Message.message, UINT(WM_QUIT));
  EXPECT_EQ(Message.wParam, 3u);
  EXPECT_FALSE(PeekMessage(&Message, nullptr, 0, 0, PM_REMOVE));
}

// Hooks.

std::vector<std::pair<int, UINT>> HookLog;
HHOOK First, Second;
// What MouseHook returns: 0 lets the input through, anything else swallows it.
LRESULT SwallowAnswer = 0;

LRESULT STDCALL CallHook(int Code, WPARAM WParam, LPARAM LParam) {
  HookLog.push_back({WH_CALLWNDPROC, reinterpret_cast<CWPSTRUCT*>(LParam)->message});
  return CallNextHookEx(Second, Code, WParam, LParam);
}

// Adds the result to the message id, so that one logged number proves both: a text length of 3
// gives WM_GETTEXTLENGTH + 3.
LRESULT STDCALL ReturnHook(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* Info = reinterpret_cast<CWPRETSTRUCT*>(LParam);
  HookLog.push_back({WH_CALLWNDPROCRET, Info->message + UINT(Info->lResult)});
  return CallNextHookEx(First, Code, WParam, LParam);
}

// Its own return value decides about the input, so it does not call the next hook. The log adds
// the extra information to the message id, which shows that both arrived.
LRESULT STDCALL MouseHook(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* Info = reinterpret_cast<MOUSEHOOKSTRUCT*>(LParam);
  HookLog.push_back({WH_MOUSE, UINT(WParam) + UINT(Info->dwExtraInfo)});
  return Code == HC_ACTION ? SwallowAnswer : 0;
}

TEST_F(MessagesTest, CallWindowHooksSeeSentMessagesAndTheirResults) {
  const HWND Window = Make(Popup, {0, 0, 10, 10});
  SetWindowText(Window, u"abc");
  Pump();
  HookLog.clear();
  First = SetWindowsHookEx(WH_CALLWNDPROC, CallHook, nullptr, GetCurrentThreadId());
  Second = SetWindowsHookEx(WH_CALLWNDPROCRET, ReturnHook, nullptr, GetCurrentThreadId());
  EXPECT_EQ(SendMessage(Window, WM_GETTEXTLENGTH, 0, 0), 3);
  PostMessage(Window, WM_USER, 0, 0);  // dispatched, not sent: no call-window hooks
  Pump();
  EXPECT_TRUE(UnhookWindowsHookEx(First));
  EXPECT_TRUE(UnhookWindowsHookEx(Second));
  EXPECT_FALSE(UnhookWindowsHookEx(Second));
  // Sent after both hooks are gone, so it must leave no entry in the log.
  SendMessage(Window, WM_GETTEXTLENGTH, 0, 0);
  const std::vector<std::pair<int, UINT>> Expected = {{WH_CALLWNDPROC, WM_GETTEXTLENGTH},
                                                      {WH_CALLWNDPROCRET, WM_GETTEXTLENGTH + 3}};
  EXPECT_EQ(HookLog, Expected);
  EXPECT_EQ(SetWindowsHookEx(WH_MOUSE, MouseHook, nullptr, GetCurrentThreadId() + 1), nullptr);
}

TEST_F(MessagesTest, MouseHooksSeeInputAndMaySwallowIt) {
  const HWND Window = Make(Popup, {0, 0, 10, 10});
  Pump();
  Log() = {};
  HookLog.clear();
  const HHOOK Hook = SetWindowsHookEx(WH_MOUSE, MouseHook, nullptr, GetCurrentThreadId());
  // The hook sees the press in both rounds, but only the first, answered with 0, reaches the
  // window.
  for (LRESULT Answer : {0, 1}) {
    SwallowAnswer = Answer;
    detail::PostInputMessage(Window, WM_LBUTTONDOWN, 0, MAKELPARAM(3, 4), 0x50, {13, 14});
    Pump();
  }
  // An ordinary posted message is not mouse input, so it must not add a third entry to the hook
  // log.
  PostMessage(Window, WM_USER, 0, 0);
  Pump();
  UnhookWindowsHookEx(Hook);
  const std::vector<std::pair<int, UINT>> Expected = {{WH_MOUSE, WM_LBUTTONDOWN + 0x50},
                                                      {WH_MOUSE, WM_LBUTTONDOWN + 0x50}};
  EXPECT_EQ(HookLog, Expected);
  EXPECT_EQ(Log().Count(Window, WM_LBUTTONDOWN), 1);  // the second was swallowed
}

// Foreground-idle hooks. A hook that is never called would leave the wait for good: the rescue posts
// WM_USER + 99 after a while, so that such a case fails instead of hanging.

constexpr UINT Rescued = WM_USER + 99;

class Rescue {
 public:
  Rescue() : Target(GetCurrentThreadId()), Thread([this] { Run(); }) {}
  // Setting Done under the lock and then waking the thread ends its wait early, so a test that
  // passes does not sit out the five seconds. After the join no rescue can be posted any more.
  ~Rescue() {
    {
      std::lock_guard Guard(Lock);
      Done = true;
    }
    Wake.notify_all();
    Thread.join();
  }

 private:
  void Run() {
    std::unique_lock Guard(Lock);
    // Returns false only if the time runs out with Done still unset; a chance wake-up just goes on
    // waiting.
    if (!Wake.wait_for(Guard, std::chrono::seconds(5), [this] { return Done; }))
      PostThreadMessage(Target, Rescued, 0, 0);
  }
  DWORD Target;
  std::mutex Lock;
  std::condition_variable Wake;
  bool Done = false;
  // Must stay the last member: members are built in order of declaration, and the thread uses the
  // others as soon as it starts.
  std::thread Thread;
};

struct IdleCall {
  int Code;
  WPARAM WParam;
  LPARAM LParam;
  bool operator==(const IdleCall&) const = default;
};

std::vector<IdleCall> IdleCalls;
HHOOK IdleHook;
// What the idle hook does to IdleWindow when called; null for nothing.
void (*IdleAction)(HWND Window) = nullptr;
HWND IdleWindow;

LRESULT STDCALL IdleHookProc(int Code, WPARAM WParam, LPARAM LParam) {
  // Recorded before the action runs, so a hook that removes itself is still counted.
  IdleCalls.push_back({Code, WParam, LParam});
  if (IdleAction) IdleAction(IdleWindow);
  return CallNextHookEx(IdleHook, Code, WParam, LParam);
}

// The message that GetMessage, or WaitMessage and then PeekMessage, gives.
UINT NextByGetMessage() {
  MSG Message = {};
  GetMessage(&Message, nullptr, 0, 0);
  return Message.message;
}

UINT NextByWaitMessage() {
  WaitMessage();
  // Zeroed, so that an id of 0 shows that the wait ended without a message to take.
  MSG Message = {};
  PeekMessage(&Message, nullptr, 0, 0, PM_REMOVE);
  return Message.message;
}

TEST_F(MessagesTest, ForegroundIdleHooksRunWhenTheQueueRunsDryAndNotWhileMessagesWait) {
  IdleWindow = Make(Popup, {0, 0, 10, 10});
  Pump();
  const struct {
    const char* Name;
    bool Waiting;  // WM_USER + 1 is posted before
    void (*Action)(HWND Window);
    UINT Expected;
    size_t Calls;
  } Cases[] = {
      {"a message waits", true, nullptr, WM_USER + 1, 0},
      {"the hook posts", false, [](HWND W) { PostMessage(W, WM_USER + 2, 0, 0); }, WM_USER + 2, 1},
      {"the hook invalidates", false, [](HWND W) { InvalidateRect(W, nullptr, FALSE); }, WM_PAINT, 1},
      // It would wait for the hooks' own lock if that were held while a hook runs.
      {"the hook unhooks itself", false,
       [](HWND W) {
         UnhookWindowsHookEx(IdleHook);
         PostMessage(W, WM_USER + 3, 0, 0);
       },
       WM_USER + 3, 1},
  };
  // Runs each case with both ways of waiting, as both must call the hooks when the queue is empty.
  for (const auto& [How, Next] : {std::pair{"GetMessage", &NextByGetMessage}, {"WaitMessage", &NextByWaitMessage}}) {
    for (const auto& Case : Cases) {
      SCOPED_TRACE(std::string(How) + ": " + Case.Name);
      IdleCalls.clear();
      IdleAction = Case.Action;
      IdleHook = SetWindowsHookEx(WH_FOREGROUNDIDLE, IdleHookProc, nullptr, GetCurrentThreadId());
      ASSERT_NE(IdleHook, nullptr);
      if (Case.Waiting) PostMessage(IdleWindow, WM_USER + 1, 0, 0);
      {
        const Rescue Guard;
        // The guard goes at the end of this block, so a rescue message that was posted is already
        // queued when Drain clears up.
        EXPECT_EQ(Next(), Case.Expected);
      }
      UnhookWindowsHookEx(IdleHook);
      // Has to come before Drain, which dispatches nothing: the paint request from the
      // invalidating case would keep it looping.
      ValidateRect(IdleWindow, nullptr);
      Drain(nullptr, 0, 0);
      EXPECT_EQ(IdleCalls, std::vector<IdleCall>(Case.Calls, IdleCall{HC_ACTION, 0, 0}));
    }
  }
  // The next test uses the same hook procedure and needs it to do nothing but record.
  IdleAction = nullptr;
}

// A hook that leaves the queue dry is not called again while the thread waits.
TEST_F(MessagesTest, ForegroundIdleHooksRunOnceEachTimeTheQueueRunsDry) {
  Pump();
  IdleCalls.clear();
  IdleHook = SetWindowsHookEx(WH_FOREGROUNDIDLE, IdleHookProc, nullptr, GetCurrentThreadId());
  const DWORD Me = GetCurrentThreadId();
  std::thread Poster([Me] {
    Sleep(20);  // most likely after the wait began; either order must work
    PostThreadMessage(Me, WM_USER + 4, 0, 0);
  });
  MSG Message;
  EXPECT_TRUE(GetMessage(&Message, nullptr, 0, 0));
  Poster.join();
  EXPECT_EQ(Message.message, UINT(WM_USER + 4));
  EXPECT_EQ(IdleCalls.size(), 1u);
  // Posted before GetMessage looks, so the queue is not empty and the count must not grow.
  PostThreadMessage(Me, WM_USER + 5, 0, 0);
  EXPECT_TRUE(GetMessage(&Message, nullptr, 0, 0));
  EXPECT_EQ(IdleCalls.size(), 1u) << "a message waited";
  UnhookWindowsHookEx(IdleHook);
}

TEST_F(MessagesTest, InputCarriesExtraInfoPositionAndTime) {
  const HWND Window = Make(Popup, {0, 0, 10, 10});
  Pump();
  // The negative x checks that the position is packed into 16 bits and read back with its sign.
  detail::PostInputMessage(Window, WM_MOUSEMOVE, 0, 0, 0xFF515700, {-5, 300});
  MSG Message;
  ASSERT_TRUE(PeekMessage(&Message, Window, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  EXPECT_EQ(GetMessageExtraInfo(), 0xFF515700);
  EXPECT_EQ(GET_X_LPARAM(GetMessagePos()), -5);
  EXPECT_EQ(GET_Y_LPARAM(GetMessagePos()), 300);
  EXPECT_EQ(DWORD(GetMessageTime()), Message.time);
}

TEST_F(MessagesTest, TranslateMessagePostsTheKeysCharacter) {
  const HWND Window = Make(Popup, {0, 0, 10, 10});
  Pump();
  detail::PostKeyMessage(Window, WM_KEYDOWN, 'A', 1, u'a');
  MSG Message;
  // Taken by hand, since Pump would translate and dispatch the key before the test could look. The
  // character then comes as a second posted message, with the given u'a' and not the key code 'A'.
  ASSERT_TRUE(PeekMessage(&Message, Window, 0, 0, PM_REMOVE));
  EXPECT_TRUE(TranslateMessage(&Message));
  ASSERT_TRUE(PeekMessage(&Message, Window, 0, 0, PM_REMOVE));
  EXPECT_EQ(Message.message, UINT(WM_CHAR));
  EXPECT_EQ(Message.wParam, WPARAM(u'a'));
}

TEST_F(MessagesTest, TimersFollowTheManualClockAndComeLast) {
  const HWND Window = Make(Popup, {0, 0, 10, 10});
  Pump();
  SetManualClock(true);
  ASSERT_EQ(SetTimer(Window, 7, 100, nullptr), 7u);
  MSG Message;
  EXPECT_FALSE(PeekMessage(&Message, nullptr, 0, 0, PM_REMOVE));
  // The clock counts microseconds, so this is exactly the timer's 100 ms.
  AdvanceClock(100000);
  InvalidateRect(Window, nullptr, FALSE);
  // Posted after the invalidation but expected before the paint, so the order comes from the kind
  // of message and not from when it was caused.
  PostMessage(Window, WM_USER, 0, 0);
  std::vector<WPARAM> Params;
  std::vector<UINT> Order;
  while (PeekMessage(&Message, nullptr, 0, 0, PM_REMOVE)) {
    Order.push_back(Message.message);
    // Needed to end the loop: WM_PAINT keeps coming until the window has handled it.
    DispatchMessage(&Message);
  }
  EXPECT_EQ(Order, (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
  // The timer starts a new period after firing: 99 ms is too early, and the 1 ms added below makes
  // it due again.
  AdvanceClock(99000);
  EXPECT_FALSE(PeekMessage(&Message, nullptr, 0, 0, PM_NOREMOVE));
  AdvanceClock(1000);
  EXPECT_TRUE(PeekMessage(&Message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_TRUE(KillTimer(Window, 7));
  AdvanceClock(500000);
  EXPECT_FALSE(PeekMessage(&Message, nullptr, 0, 0, PM_NOREMOVE));
  // The clock is shared, so manual mode must not carry over into later tests.
  SetManualClock(false);
}

}  // namespace
}  // namespace sys::testing
