// Window timers (SetTimer): due times on the system clock, so that the manual clock drives them.
#include <algorithm>

#include "Clock.h"
#include "MessageQueue.h"
#include "WindowData.h"

namespace sys {

using namespace detail;

namespace {

// Keeps window timers in the queue of the thread that set them and turns them into WM_TIMER on
// demand. TakeTimer looks for a due timer when asked for a message, and TimerWait tells how long
// the thread may sleep. Nothing is stored when a timer falls due, so a late reader gets one
// message per timer, not one for each period missed.
constexpr int64_t NanosecondsPerMillisecond = 1000000;
constexpr UINT MinimumElapse = 10;  // as the home platform clamps

std::atomic<UINT_PTR> NextThreadTimerId{1};

}  // namespace

UINT_PTR SetTimer(HWND Window, UINT_PTR Id, UINT Elapse, TIMERPROC Procedure) {
  if (Window && !IsWindow(Window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // Without a window the caller's Id is ignored, so such a call always makes a new timer.
  if (!Window) Id = NextThreadTimerId++;
  Elapse = std::max(Elapse, MinimumElapse);
  auto& Timers = MyQueue().Timers;
  const int64_t Due = ClockNanoseconds() + int64_t(Elapse) * NanosecondsPerMillisecond;
  const auto Same = [&](const WindowTimer& T) { return T.Window == Window && T.Id == Id; };
  const auto Found = std::find_if(Timers.begin(), Timers.end(), Same);
  if (Found != Timers.end()) {
    *Found = {Window, Id, Elapse, Due, Procedure};
  } else {
    Timers.push_back({Window, Id, Elapse, Due, Procedure});
  }
  // Id 0 is allowed for a window, but a result of 0 means failure.
  return Window ? (Id ? Id : 1) : Id;
}

BOOL KillTimer(HWND Window, UINT_PTR Id) {
  auto& Timers = MyQueue().Timers;
  return std::erase_if(Timers, [&](const WindowTimer& T) { return T.Window == Window && T.Id == Id; }) > 0;
}

namespace detail {

bool TakeTimer(ThreadQueue& Queue, HWND Filter, bool Remove, MSG& Out) {
  const int64_t Now = ClockNanoseconds();
  std::erase_if(Queue.Timers, [](const WindowTimer& T) { return T.Window && !IsWindow(T.Window); });
  for (WindowTimer& Timer : Queue.Timers) {
    if (Timer.Due > Now || (Filter && Timer.Window != Filter)) continue;
    Out = {Timer.Window, WM_TIMER, Timer.Id, reinterpret_cast<LPARAM>(Timer.Procedure), GetTickCount(),
           Queue.Position};
    // Without Remove the timer stays due and is found again.
    if (Remove) Timer.Due = Now + int64_t(Timer.Elapse) * NanosecondsPerMillisecond;
    return true;
  }
  return false;
}

int TimerWait(ThreadQueue& Queue) {
  if (Queue.Timers.empty()) return -1;
  int64_t Earliest = INT64_MAX;
  for (const WindowTimer& Timer : Queue.Timers) Earliest = std::min(Earliest, Timer.Due);
  const int64_t Left = Earliest - ClockNanoseconds();
  if (Left <= 0) return 0;
  // Real time does not bring a manual clock forward.
  if (IsManualClock()) return -1;
  // Rounded up, so that 1.2 ms waits 2 and the thread does not wake too early.
  return int(std::min<int64_t>((Left + NanosecondsPerMillisecond - 1) / NanosecondsPerMillisecond, 1 << 30));
}

}  // namespace detail

}  // namespace sys
