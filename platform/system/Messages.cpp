// Thread queues: posting, sending, retrieval and dispatch.
//
// Sections: queues; posting; sending; retrieval; waiting; dispatch and message information.
#include <algorithm>
#include <unordered_map>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Clock.h"
#include "MessageQueue.h"
#include "WindowData.h"
#include "WindowInternals.h"

namespace sys {

using namespace detail;

namespace {

// Queues.

struct QueueTable {
  // Guards the map only; what is inside a queue is guarded by that queue's own Lock.
  std::mutex Lock;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> Queues;
};

QueueTable& Queues() {
  static QueueTable Instance;
  return Instance;
}

// Both coordinates share one atomic word, so a reader never pairs the x of one input with the y of
// another.
std::atomic<uint32_t> LastCursor{0};  // packed x, y of the last input, for GetMessagePos of posts

void WakeAll(void*) {
  std::vector<DWORD> Threads;
  {
    // The ids are copied out first because WakeThread takes this same non-recursive lock. A thread
    // that ends in between is simply not found.
    std::lock_guard Lock(Queues().Lock);
    for (const auto& Entry : Queues().Queues) Threads.push_back(Entry.first);
  }
  for (DWORD Thread : Threads) WakeThread(Thread);
}

// Registers the thread's queue on first use and unregisters it when the thread ends; sends still
// waiting for a thread that ended get 0.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> Queue = std::make_shared<ThreadQueue>();
  QueueHolder() {
    Queue->Thread = GetCurrentThreadId();
    // Non-blocking, since WaitForChange reads the descriptor until a read fails.
    Queue->WakeDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // The static makes the first queue of the process register the clock listener, once for all
    // threads.
    static const bool Listening = (AddClockListener(WakeAll, nullptr), true);
    (void)Listening;
    std::lock_guard Lock(Queues().Lock);
    Queues().Queues[Queue->Thread] = Queue;
  }
  ~QueueHolder() {
    {
      std::lock_guard Lock(Queues().Lock);
      Queues().Queues.erase(Queue->Thread);
    }
    std::lock_guard Lock(Queue->Lock);
    // Each entry lives on the stack of a sender that waits for Done under this lock, so the
    // entries stay valid through the loop. Result is left at its initial 0.
    for (SentMessage* Sent : Queue->Sent) Sent->Done = true;
    Queue->Sent.clear();
    Queue->Replied.notify_all();
    close(Queue->WakeDescriptor);
  }
};

}  // namespace

namespace detail {

ThreadQueue& MyQueue() {
  // A thread has no queue until it first gets here; until then QueueOf finds nothing and a post
  // from another thread fails with ERROR_INVALID_THREAD_ID.
  thread_local QueueHolder Holder;
  return *Holder.Queue;
}

std::shared_ptr<ThreadQueue> QueueOf(DWORD Thread) {
  std::lock_guard Lock(Queues().Lock);
  const auto Found = Queues().Queues.find(Thread);
  return Found == Queues().Queues.end() ? nullptr : Found->second;
}

void WakeThread(DWORD ThreadId) {
  std::shared_ptr<ThreadQueue> Queue;
  {
    std::lock_guard Lock(Queues().Lock);
    const auto Found = Queues().Queues.find(ThreadId);
    if (Found == Queues().Queues.end()) return;
    Queue = Found->second;
  }
  // The sequence moves before the descriptor is written, so a thread woken from poll already sees
  // the change. The calling thread is not asleep in poll and needs no write.
  ++Queue->Sequence;
  if (ThreadId != GetCurrentThreadId()) {
    const uint64_t One = 1;
    [[maybe_unused]] const ssize_t Written = write(Queue->WakeDescriptor, &One, sizeof One);
  }
}

}  // namespace detail

DWORD GetCurrentThreadId() {
  thread_local const DWORD Id = DWORD(syscall(SYS_gettid));
  return Id;
}

// Posting.

namespace {

bool Enqueue(DWORD Thread, const QueuedMessage& Message) {
  const bool Mine = Thread == GetCurrentThreadId();
  const std::shared_ptr<ThreadQueue> Queue = Mine ? nullptr : QueueOf(Thread);
  // For the calling thread MyQueue() creates a missing queue, where a lookup in the table would
  // fail. For another thread the shared pointer keeps the queue alive until the push is done.
  ThreadQueue* Target = Mine ? &MyQueue() : Queue.get();
  if (!Target) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return false;
  }
  {
    std::lock_guard Lock(Target->Lock);
    Target->Posted.push_back(Message);
  }
  if (Mine) {
    ++Target->Sequence;
  } else {
    WakeThread(Thread);
  }
  return true;
}

// The casts to int16_t restore the sign: 0xFFFB0064 unpacks to x 100, y -5.
POINT Unpack(uint32_t Packed) { return {int16_t(Packed & 0xFFFF), int16_t(Packed >> 16)}; }

bool PostToWindow(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, LPARAM ExtraInfo, POINT Cursor,
                  char16_t Character) {
  DWORD Thread;
  if (Window) {
    // The lock covers only the lookup of the owning thread. If the window dies before the message
    // is taken, TakePosted drops it.
    std::lock_guard Lock(WindowLock());
    const WindowData* Data = Checked(Window);
    if (!Data) return false;
    Thread = Data->Thread;
  } else {
    Thread = GetCurrentThreadId();
  }
  return Enqueue(Thread, {{Window, Message, WParam, LParam, GetTickCount(), Cursor}, ExtraInfo, Character});
}

}  // namespace

namespace detail {

bool PostInputMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, LPARAM ExtraInfo, POINT Cursor) {
  // Later key messages and ordinary posts carry this position until the next input replaces it.
  LastCursor = uint32_t(MAKELPARAM(Cursor.x, Cursor.y));
  return PostToWindow(Window, Message, WParam, LParam, ExtraInfo, Cursor, 0);
}

// The character travels beside the key message; Retrieved copies it into the queue, where
// TranslateMessage picks it up.
bool PostKeyMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam, char16_t Character) {
  return PostToWindow(Window, Message, WParam, LParam, 0, Unpack(LastCursor), Character);
}

}  // namespace detail

BOOL PostMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  return PostToWindow(Window, Message, WParam, LParam, 0, Unpack(LastCursor), 0);
}

BOOL PostThreadMessage(DWORD ThreadId, UINT Message, WPARAM WParam, LPARAM LParam) {
  return Enqueue(ThreadId, {{nullptr, Message, WParam, LParam, GetTickCount(), Unpack(LastCursor)}, 0, 0});
}

void PostQuitMessage(int ExitCode) {
  ThreadQueue& Queue = MyQueue();
  std::lock_guard Lock(Queue.Lock);
  // Quit is a flag and not a queued message, so matching posted messages still come out before
  // WM_QUIT. A second call before it is taken replaces the exit code.
  Queue.Quit = true;
  Queue.QuitCode = ExitCode;
  ++Queue.Sequence;
}

// Sending.

namespace {

void DeliverSent(ThreadQueue& Queue) {
  for (;;) {
    SentMessage* Sent;
    {
      std::lock_guard Lock(Queue.Lock);
      if (Queue.Sent.empty()) return;
      Sent = Queue.Sent.front();
      // The entry is removed before delivery, so a window procedure that retrieves messages itself
      // does not deliver it again. Delivery runs without the lock because the procedure may post
      // or send.
      Queue.Sent.pop_front();
    }
    const LRESULT Result = Deliver(Sent->Window, Sent->Message, Sent->WParam, Sent->LParam);
    std::lock_guard Lock(Queue.Lock);
    Sent->Result = Result;
    // Once Done is set and the lock released, the sender may return and its entry is gone, so
    // nothing may touch Sent after this block. Several senders can wait on the one condition,
    // hence notify_all.
    Sent->Done = true;
    Queue.Replied.notify_all();
  }
}

LRESULT SendToOtherThread(DWORD Thread, SentMessage& Sent) {
  // The shared pointer keeps the lock and the condition alive while we wait, even if the target
  // thread ends.
  const std::shared_ptr<ThreadQueue> Target = QueueOf(Thread);
  if (!Target) return 0;
  {
    std::lock_guard Lock(Target->Lock);
    Target->Sent.push_back(&Sent);
  }
  WakeThread(Thread);
  std::unique_lock Lock(Target->Lock);
  while (!Sent.Done) {
    // Messages sent to us meanwhile are answered, so that two threads sending to each other go on.
    Lock.unlock();
    DeliverSent(MyQueue());
    Lock.lock();
    // A message sent to this thread does not signal Target->Replied, so the wait is cut into
    // slices of 5 ms, after which our own queue is served again.
    Target->Replied.wait_for(Lock, std::chrono::milliseconds(5), [&] { return Sent.Done; });
  }
  return Sent.Result;
}

}  // namespace

LRESULT SendMessage(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
  const DWORD Thread = WindowThread(Window);
  if (!Thread) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (Thread == GetCurrentThreadId()) return Deliver(Window, Message, WParam, LParam);
  SentMessage Sent = {Window, Message, WParam, LParam};
  return SendToOtherThread(Thread, Sent);
}

// Retrieval.

namespace {

bool InRange(UINT Message, UINT First, UINT Last) {
  // Only 0 and 0 together mean no limit; a First of 0x0200 with a Last of 0 matches nothing.
  return (First == 0 && Last == 0) || (Message >= First && Message <= Last);
}

bool Matches(const MSG& Message, HWND Filter, UINT First, UINT Last) {
  if (Filter == reinterpret_cast<HWND>(-1)) {
    if (Message.hwnd) return false;
  } else if (Filter && Message.hwnd != Filter) {
    return false;
  }
  return InRange(Message.message, First, Last);
}

bool IsMouseMessage(UINT Message) {
  return (Message >= WM_MOUSEFIRST && Message <= WM_MOUSELAST) ||
         (Message >= WM_NCMOUSEMOVE && Message <= WM_NCXBUTTONDBLCLK);
}

// Takes (or copies) the first posted message that matches; messages for dead windows are dropped.
bool TakePosted(ThreadQueue& Queue, HWND Filter, UINT First, UINT Last, bool Remove, QueuedMessage& Out) {
  // WindowLock() comes before the queue's lock, as Locks.h orders them, and is held so that LookUp
  // can tell which windows still exist.
  std::lock_guard Windows(WindowLock());
  std::lock_guard Lock(Queue.Lock);
  for (auto At = Queue.Posted.begin(); At != Queue.Posted.end();) {
    if (At->Message.hwnd && !LookUp(At->Message.hwnd)) {
      // This happens even when the caller only peeks or the message would not pass the filter.
      At = Queue.Posted.erase(At);
      continue;
    }
    if (Matches(At->Message, Filter, First, Last)) {
      Out = *At;
      if (Remove) Queue.Posted.erase(At);
      return true;
    }
    ++At;
  }
  return false;
}

// The WH_MOUSE hooks may swallow a mouse message: true when it is to be dropped.
bool MouseHooksSwallow(const QueuedMessage& Message, bool Remove) {
  if (!IsMouseMessage(Message.Message.message) || !HasHook(WH_MOUSE)) return false;
  // Non-client mouse messages lie below WM_MOUSEFIRST and carry the hit-test code in wParam;
  // client messages are HTCLIENT by definition.
  const UINT Hit = Message.Message.message >= WM_MOUSEFIRST ? UINT(HTCLIENT) : UINT(Message.Message.wParam);
  MOUSEHOOKSTRUCT Info = {Message.Message.pt, Message.Message.hwnd, Hit, ULONG_PTR(Message.ExtraInfo)};
  const LRESULT Answer = CallHooks(WH_MOUSE, Remove ? HC_ACTION : HC_NOREMOVE, Message.Message.message,
                                   reinterpret_cast<LPARAM>(&Info));
  // A hook's answer counts only when the message was removed. On a mere peek it is still queued,
  // and reporting it as swallowed would make Peek's loop find the same message forever.
  return Remove && Answer;
}

// Stores what GetMessageExtraInfo, GetMessageTime, GetMessagePos and TranslateMessage report
// later. Peek calls it for posted messages, whether they were removed or only copied.
void Retrieved(ThreadQueue& Queue, const QueuedMessage& Message) {
  Queue.ExtraInfo = Message.ExtraInfo;
  Queue.Time = Message.Message.time;
  Queue.Position = Message.Message.pt;
  Queue.Character = Message.Character;
  InputMessageTaken(Message.Message);
}

bool TakeQuit(ThreadQueue& Queue, UINT First, UINT Last, bool Remove, MSG& Out) {
  std::lock_guard Lock(Queue.Lock);
  // The message range applies to WM_QUIT, but the window filter does not, so a loop that retrieves
  // for a single window still sees the quit.
  if (!Queue.Quit || !InRange(WM_QUIT, First, Last)) return false;
  Out = {nullptr, WM_QUIT, WPARAM(Queue.QuitCode), 0, GetTickCount(), Queue.Position};
  if (Remove) Queue.Quit = false;
  return true;
}

bool TakeGenerated(ThreadQueue& Queue, HWND Filter, UINT First, UINT Last, bool Remove, MSG& Out) {
  if (Filter == reinterpret_cast<HWND>(-1)) return false;
  if (InRange(WM_PAINT, First, Last)) {
    // Remove plays no part for WM_PAINT: nothing is queued, and the message is made anew for as
    // long as NextPaintWindow names a window.
    if (const HWND Window = NextPaintWindow(Queue.Thread, Filter)) {
      Out = {Window, WM_PAINT, 0, 0, GetTickCount(), Queue.Position};
      return true;
    }
  }
  return InRange(WM_TIMER, First, Last) && TakeTimer(Queue, Filter, Remove, Out);
}

bool Peek(MSG& Out, HWND Filter, UINT First, UINT Last, bool Remove) {
  ThreadQueue& Queue = MyQueue();
  // Pumping comes first so that fresh input can be found by this very call. Sent messages are then
  // delivered before any posted one is looked at.
  PumpBackend();
  DeliverSent(Queue);
  QueuedMessage Message;
  while (TakePosted(Queue, Filter, First, Last, Remove, Message)) {
    if (MouseHooksSwallow(Message, Remove)) continue;
    Retrieved(Queue, Message);
    Out = Message.Message;
    return true;
  }
  return TakeQuit(Queue, First, Last, Remove, Out) || TakeGenerated(Queue, Filter, First, Last, Remove, Out);
}

bool BadFilter(HWND Filter) {
  if (!Filter || Filter == reinterpret_cast<HWND>(-1) || IsWindow(Filter)) return false;
  SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return true;
}

// Waiting.

bool QueueMoved(ThreadQueue& Queue, uint64_t Seen) {
  if (Queue.Sequence != Seen) return true;
  // A sender queues its entry before it moves the sequence, so this check also catches a send
  // caught between the two steps.
  std::lock_guard Lock(Queue.Lock);
  return !Queue.Sent.empty();
}

// Sleeps until the queue's sequence leaves Seen, a timer is due or the backend has input.
void WaitForChange(ThreadQueue& Queue, uint64_t Seen) {
  while (!QueueMoved(Queue, Seen)) {
    const int Timeout = TimerWait(Queue);
    if (Timeout == 0) return;
    // A wake written before poll starts is not lost, because the eventfd keeps its count until it
    // is read. The backend's entry is left out when its descriptor is -1, and its revents then
    // stays 0.
    pollfd Waits[2] = {{Queue.WakeDescriptor, POLLIN, 0}, {BackendWaitDescriptor(), POLLIN, 0}};
    poll(Waits, Waits[1].fd >= 0 ? 2 : 1, Timeout);
    uint64_t Count;
    while (read(Queue.WakeDescriptor, &Count, sizeof Count) > 0) {
    }
    // Input that lands in this queue moves the sequence and so ends the loop; input for other
    // threads lets the wait go on.
    if (Waits[1].revents & POLLIN) PumpBackend();
    if (Timeout > 0 && TimerWait(Queue) == 0) return;
  }
}

// No lock is held here: the hooks may call back into anything.
void GoingIdle() { CallHooks(WH_FOREGROUNDIDLE, HC_ACTION, 0, 0); }

bool HasWork(ThreadQueue& Queue) {
  {
    std::lock_guard Lock(Queue.Lock);
    if (!Queue.Posted.empty() || !Queue.Sent.empty() || Queue.Quit) return true;
  }
  // The queue's lock is released by now, since window records are guarded by WindowLock(), which
  // must be taken before it.
  return NextPaintWindow(Queue.Thread, nullptr) || TimerWait(Queue) == 0;
}

}  // namespace

BOOL PeekMessage(MSG* Message, HWND Window, UINT First, UINT Last, UINT Remove) {
  if (!Message || BadFilter(Window)) return FALSE;
  return Peek(*Message, Window, First, Last, Remove & PM_REMOVE);
}

BOOL GetMessage(MSG* Message, HWND Window, UINT First, UINT Last) {
  if (!Message || BadFilter(Window)) return -1;
  ThreadQueue& Queue = MyQueue();
  // Idled alternates: a first empty look runs the idle hooks, a second one waits, and after the
  // wait the cycle starts again with the hooks still to run.
  for (bool Idled = false;; Idled = !Idled) {
    // Read before the look at the queue, so a post that arrives just after Peek gave up makes
    // WaitForChange return at once.
    const uint64_t Seen = Queue.Sequence;
    if (Peek(*Message, Window, First, Last, true)) return Message->message != WM_QUIT;
    // The queue ran dry: the idle hooks run, and the queue is looked at again before the wait.
    if (!Idled) {
      GoingIdle();
    } else {
      WaitForChange(Queue, Seen);
    }
  }
}

BOOL WaitMessage() {
  ThreadQueue& Queue = MyQueue();
  PumpBackend();
  if (HasWork(Queue)) return TRUE;
  GoingIdle();
  // Taken after the hooks and before the second check: what the hooks posted is found by HasWork,
  // and anything later differs from Seen.
  const uint64_t Seen = Queue.Sequence;
  if (!HasWork(Queue)) WaitForChange(Queue, Seen);
  return TRUE;
}

DWORD GetQueueStatus(UINT Flags) {
  ThreadQueue& Queue = MyQueue();
  DWORD Status = 0;
  {
    std::lock_guard Lock(Queue.Lock);
    // Input messages sit in Posted like any others, so they are reported as QS_POSTMESSAGE.
    if (!Queue.Posted.empty()) Status |= QS_POSTMESSAGE;
    if (!Queue.Sent.empty()) Status |= QS_SENDMESSAGE;
  }
  if (NextPaintWindow(Queue.Thread, nullptr)) Status |= QS_PAINT;
  if (TimerWait(Queue) == 0) Status |= QS_TIMER;
  return Status & Flags;
}

// Dispatch and message information.

LRESULT DispatchMessage(const MSG* Message) {
  if (!Message) return 0;
  // A timer message with a callback in lParam goes to that callback instead of the window
  // procedure; a null window is allowed here, a destroyed one is not.
  if (Message->message == WM_TIMER && Message->lParam) {
    if (Message->hwnd && !IsWindow(Message->hwnd)) return 0;
    reinterpret_cast<TIMERPROC>(Message->lParam)(Message->hwnd, WM_TIMER, Message->wParam, GetTickCount());
    return 0;
  }
  if (!Message->hwnd) return 0;
  WNDPROC Procedure;
  {
    std::lock_guard Lock(WindowLock());
    const WindowData* Data = Checked(Message->hwnd);
    if (!Data) return 0;
    // The procedure is copied out so that it runs without WindowLock().
    Procedure = Data->Proc;
  }
  return CallWindowProc(Procedure, Message->hwnd, Message->message, Message->wParam, Message->lParam);
}

BOOL TranslateMessage(const MSG* Message) {
  if (!Message || (Message->message != WM_KEYDOWN && Message->message != WM_SYSKEYDOWN)) return FALSE;
  // The character belongs to the last retrieved message and not to the argument, so the call must
  // come before another message is retrieved.
  const char16_t Character = MyQueue().Character;
  if (!Character) return FALSE;
  const UINT Char = Message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // The character message joins the end of the queue, behind posts already waiting, with the key's
  // position and extra information.
  return PostToWindow(Message->hwnd, Char, Character, Message->lParam, MyQueue().ExtraInfo, Message->pt, 0);
}

LPARAM GetMessageExtraInfo() { return MyQueue().ExtraInfo; }

DWORD GetMessagePos() {
  const POINT& P = MyQueue().Position;
  return DWORD(MAKELPARAM(P.x, P.y));
}

LONG GetMessageTime() { return LONG(MyQueue().Time); }

}  // namespace sys
