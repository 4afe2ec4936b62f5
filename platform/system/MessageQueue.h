#pragma once
// The per-thread message queue behind Messages.h, and what the painting and timer code share with it.
// Internal. Locks keep the order of Locks.h; WakeThread takes neither WindowLock() nor a queue's Lock.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "Messages.h"

namespace sys::detail {

struct QueuedMessage {
  MSG Message;
  LPARAM ExtraInfo;
  char16_t Character;  // what TranslateMessage makes of a key message
};

struct SentMessage {
  HWND Window;
  UINT Message;
  WPARAM WParam;
  LPARAM LParam;
  LRESULT Result = 0;
  bool Done = false;
};

struct WindowTimer {
  HWND Window;
  UINT_PTR Id;
  UINT Elapse;
  int64_t Due;  // clock nanoseconds
  TIMERPROC Procedure;
};

struct ThreadQueue {
  DWORD Thread = 0;
  std::mutex Lock;
  std::condition_variable Replied;
  std::deque<QueuedMessage> Posted;
  std::deque<SentMessage*> Sent;
  bool Quit = false;
  int QuitCode = 0;
  std::atomic<uint64_t> Sequence{0};  // moves on every post, send and wake
  int WakeDescriptor = -1;
  // Only the owning thread touches these.
  LPARAM ExtraInfo = 0;
  DWORD Time = 0;
  POINT Position = {0, 0};
  char16_t Character = 0;
  std::vector<WindowTimer> Timers;
};

ThreadQueue& MyQueue();
std::shared_ptr<ThreadQueue> QueueOf(DWORD Thread);

// Calls the window procedure with the call-window hooks around it, on the calling thread.
LRESULT Deliver(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam);

// Hooks of the calling thread: true when one of Type is set; the first hook's answer (0 for none).
bool HasHook(int Type);
LRESULT CallHooks(int Type, int Code, WPARAM WParam, LPARAM LParam);

// A due timer matching the filter as a WM_TIMER message; Remove starts its next period.
bool TakeTimer(ThreadQueue& Queue, HWND Filter, bool Remove, MSG& Out);
// Milliseconds until the next timer is due on the real clock (0: one is due; -1: none, or the clock is
// manual and wakes the queues itself).
int TimerWait(ThreadQueue& Queue);

// The first window of the thread that wants WM_PAINT (parents before children), or null. Filter null
// takes any window of the thread.
HWND NextPaintWindow(DWORD Thread, HWND Filter);

// The backend's input: pumped and waited for only on the thread that made the backend; -1 for none.
void PumpBackend();
int BackendWaitDescriptor();

}  // namespace sys::detail
