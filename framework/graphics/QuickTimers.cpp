/*
 * Turns ticks of the system's timer queue into OnTimer calls on the thread that owns a hidden
 * message-only window. The tick routine picked by Start runs on the timer thread and posts the
 * timer's address with its missed-tick count; the window procedure passes both to DeliverTick. The
 * atomic pending flag and backlog keep a coalescing timer to one waiting message, and FLock guards
 * the follower list a leader walks in its tick. Mode and NoOverflow are read by Start, so changing
 * them on a running timer has no effect until it starts again.
 */
#include "QuickTimers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Clock.h"
#include "Display.h"
#include "Messages.h"
#include "MultimediaTimer.h"
#include "SysUtils.h"
#include "TypeInfo.h"

namespace {

constexpr const char16_t* TimerWindowClass = u"TTimerWindow";

sys::HWND TimerWindow = nullptr;
TQuickTimer* SharedTimer = nullptr;
std::atomic<int32_t> FrameInterval = 0;

sys::LRESULT STDCALL TimerWindowProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  if (Msg != QuickTimerMessage) return sys::DefWindowProc(Window, Msg, WParam, LParam);
  reinterpret_cast<TQuickCustomTimer*>(WParam)->DeliverTick(static_cast<int32_t>(LParam));
  return 0;
}

// A class of that name left by someone else with another procedure would swallow our ticks. The class
// belongs to our module: a null instance would ask for the system's classes only.
void RegisterTimerWindowClass() {
  sys::WNDCLASSEX Class = {};
  Class.cbSize = sizeof Class;
  if (sys::GetClassInfoEx(HInstance(), TimerWindowClass, &Class)) {
    if (Class.lpfnWndProc == TimerWindowProc) return;
    sys::UnregisterClass(TimerWindowClass, HInstance());
  }
  // GetClassInfoEx may have filled the record with the other class's values, so it is cleared
  // before reuse.
  Class = {};
  Class.cbSize = sizeof Class;
  Class.hInstance = HInstance();
  Class.lpfnWndProc = TimerWindowProc;
  Class.lpszClassName = TimerWindowClass;
  sys::RegisterClassEx(&Class);
}

sys::HWND HiddenWindow() {
  if (!TimerWindow) {
    // The timer thread posts to this thread: its queue must exist before the first tick.
    sys::GetQueueStatus(0);
    RegisterTimerWindowClass();
    TimerWindow = sys::CreateWindowEx(0, TimerWindowClass, u"", 0, 0, 0, 0, 0, sys::HWND_MESSAGE, nullptr,
                                      HInstance(), nullptr);
  }
  return TimerWindow;
}

int64_t CounterFrequency() {
  int64_t Frequency = 0;
  return sys::QueryPerformanceFrequency(&Frequency) ? Frequency : 0;
}

}  // namespace

// --- TQuickCustomTimer ------------------------------------------------------------------------------------

TQuickCustomTimer::TQuickCustomTimer(TComponent* AOwner) : TQuickBaseTimer(AOwner) {}

TQuickCustomTimer::~TQuickCustomTimer() {
  // Off the leader first, so no tick of it is posted for us after our purge.
  if (FLeader) FLeader->RemoveFollower(this);
  {
    std::lock_guard Guard(FLock);
    for (int32_t i = 0; i < FFollowers.Count; ++i) FollowerAt(i)->FLeader = nullptr;
    FFollowers.Clear();
  }
  // FLock must be free here: Stop waits for a running tick routine, which may itself be waiting
  // for FLock in TickFollowers.
  Stop();
  SetResolution(-1);
}

void TQuickCustomTimer::SetInterval(int32_t Value) {
  if (Value == FInterval) return;
  Stop();
  FInterval = Value;
  // A failed restart leaves the timer disabled.
  if (FEnabled) FEnabled = Start();
}

void TQuickCustomTimer::SetResolution(int32_t Value) {
  if (Value == FResolution) return;
  FResolution = Value;
  if (FPeriodBegun >= 0) {
    sys::timeEndPeriod(static_cast<sys::UINT>(FPeriodBegun));
    FPeriodBegun = -1;
  }
  if (Value < 0) return;
  auto Period = static_cast<sys::UINT>(Value);
  sys::TIMECAPS Caps = {};
  if (sys::timeGetDevCaps(&Caps, sizeof Caps) == sys::TIMERR_NOERROR)
    Period = std::clamp(Period, Caps.wPeriodMin, Caps.wPeriodMax);
  // timeEndPeriod needs the very value given to timeBeginPeriod, so the clamped one is kept. With
  // a device minimum of 1, a Value of 0 leaves FResolution 0 and FPeriodBegun 1.
  if (sys::timeBeginPeriod(Period) == sys::TIMERR_NOERROR) FPeriodBegun = static_cast<int32_t>(Period);
}

sys::WAITORTIMERCALLBACK TQuickCustomTimer::ChooseTickRoutine() {
  const int64_t Frequency = CounterFrequency();
  if (FMode == QT_Video && Frequency > 0 && AnimFrameInterval() > 0) {
    // The interval in counter units: 16 ms at 10,000,000 counts per second gives 160,000.
    // Multiplying first keeps the fraction of a millisecond that the division would lose.
    FCounterInterval = Frequency * FInterval / 1000;
    return VideoTick;
  }
  if (FNoOverflow || FMode == QT_Video) return CoalescingTick;
  return PlainTick;
}

bool TQuickCustomTimer::Start() {
  if (ComponentState().Contains(csDesigning)) return true;
  Stop();
  FTargetWindow = HiddenWindow();
  FMissedTicks = 0;
  FBacklog = 0;
  const sys::WAITORTIMERCALLBACK Routine = ChooseTickRoutine();
  // Negative intervals count as 0, and the timer queue fires a timer of period 0 only once.
  const auto Period = static_cast<sys::DWORD>(std::max(FInterval, 0));
  sys::HANDLE Handle = nullptr;
  if (!FTargetWindow ||
      !sys::CreateTimerQueueTimer(&Handle, nullptr, Routine, this, Period, Period, sys::WT_EXECUTEINTIMERTHREAD))
    return false;
  FTimerHandle = Handle;
  return true;
}

void TQuickCustomTimer::Stop() {
  if (const sys::HANDLE Handle = FTimerHandle.exchange(nullptr))
    sys::DeleteTimerQueueTimer(nullptr, Handle, sys::INVALID_HANDLE_VALUE);
  PurgeMessages();
  // Cleared only after the purge has removed the message: with the flag left up and no message to
  // clear it, CoalesceTick would count ticks and never post again.
  FPending = false;
  FMissedTicks = 0;
  FBacklog = 0;
}

// Takes every waiting tick message out; the other timers' ticks (and a quit request met on the way)
// go back in their order.
void TQuickCustomTimer::PurgeMessages() {
  // The window may already be gone after FinalizeQuickTimers. A null window must not reach
  // PeekMessage, which would then take messages of every window of the thread.
  if (!FTargetWindow || !sys::IsWindow(FTargetWindow)) return;
  std::vector<sys::MSG> Kept;
  bool Quit = false;
  int QuitCode = 0;
  sys::MSG Msg = {};
  while (sys::PeekMessage(&Msg, FTargetWindow, sys::WM_QUIT, QuickTimerMessage, sys::PM_REMOVE)) {
    if (Msg.message == sys::WM_QUIT) {
      Quit = true;
      QuitCode = static_cast<int>(Msg.wParam);
    } else if (Msg.message != QuickTimerMessage || Msg.wParam != reinterpret_cast<sys::WPARAM>(this)) {
      Kept.push_back(Msg);
    }
  }
  // Reposted only after the loop has drained the queue; posting inside it would make PeekMessage
  // find the same messages again without end.
  for (const sys::MSG& M : Kept) sys::PostMessage(M.hwnd, M.message, M.wParam, M.lParam);
  if (Quit) sys::PostQuitMessage(QuitCode);
}

void TQuickCustomTimer::AddFollower(TQuickCustomTimer* Follower) {
  if (!Follower || Follower == this || Follower->FLeader == this) return;
  // A timer has at most one leader. The old leader's lock is released before ours is taken, so the
  // two are never held together.
  if (Follower->FLeader) Follower->FLeader->RemoveFollower(Follower);
  // A follower may never be started itself, yet CoalesceTick posts to its window.
  Follower->FTargetWindow = HiddenWindow();
  std::lock_guard Guard(FLock);
  FFollowers.Add(Follower);
  Follower->FLeader = this;
}

void TQuickCustomTimer::RemoveFollower(TQuickCustomTimer* Follower) {
  std::lock_guard Guard(FLock);
  const int32_t Index = FFollowers.IndexOf(Follower);
  if (Index < 0) return;
  FFollowers.Delete(Index);
  Follower->FLeader = nullptr;
}

void TQuickCustomTimer::DeliverTick(int32_t Missed) {
  FMissedTicks = Missed;
  if (FOnTimer) FOnTimer(this);
  // Lowered after the handler, so ticks during a slow one are counted instead of queued. With a
  // 100 ms interval and a handler running 350 ms, three ticks go to the backlog and the fourth
  // posts a message with Missed = 3.
  FPending = false;
  FMissedTicks = 0;
}

// --- tick routines [timer-thread] ---

void STDCALL TQuickCustomTimer::PlainTick(void* Timer, sys::BOOLEAN) {
  auto* Self = static_cast<TQuickCustomTimer*>(Timer);
  sys::PostMessage(Self->FTargetWindow, QuickTimerMessage, reinterpret_cast<sys::WPARAM>(Self), 0);
}

// Pending goes up before the post: a handler running at once must find it set to clear it.
void TQuickCustomTimer::CoalesceTick() {
  if (FPending.exchange(true)) {
    ++FBacklog;
    return;
  }
  sys::PostMessage(FTargetWindow, QuickTimerMessage, reinterpret_cast<sys::WPARAM>(this), FBacklog.exchange(0));
}

void TQuickCustomTimer::TickFollowers() {
  std::lock_guard Guard(FLock);
  // Under the lock messages are only posted and no handler runs, so OnTimer may itself add or
  // remove followers.
  for (int32_t i = FFollowers.Count - 1; i >= 0; --i) FollowerAt(i)->CoalesceTick();
}

void STDCALL TQuickCustomTimer::CoalescingTick(void* Timer, sys::BOOLEAN) {
  auto* Self = static_cast<TQuickCustomTimer*>(Timer);
  Self->CoalesceTick();
  Self->TickFollowers();
}

void STDCALL TQuickCustomTimer::VideoTick(void* Timer, sys::BOOLEAN Fired) {
  CoalescingTick(Timer, Fired);
  static_cast<TQuickCustomTimer*>(Timer)->Retime();
}

// The next tick falls a whole number of intervals after the last vertical blank, 2 ms late so the
// frame is surely there; never later than one and a half intervals.
void TQuickCustomTimer::Retime() {
  const sys::HANDLE Handle = FTimerHandle;
  // Null when the first tick beats Start to storing the handle, or when Stop has taken it and is
  // waiting for this routine.
  if (!Handle) return;
  const int64_t Cap = FInterval * 3 / 2;
  int64_t Due = FInterval;
  sys::DWM_TIMING_INFO Info = {};
  Info.cbSize = sizeof Info;
  int64_t Now = 0;
  const int64_t Frequency = CounterFrequency();
  if (sys::DwmGetCompositionTimingInfo(nullptr, &Info) == sys::S_OK && sys::QueryPerformanceCounter(&Now) &&
      Frequency > 0 && FCounterInterval > 0) {
    const auto VBlank = static_cast<int64_t>(Info.qpcVBlank);
    // Rounding to the nearest interval keeps the wait between half and one and a half intervals.
    // With 160,000 counts per 16 ms, 40,000 counts after the blank round to 0, so Next is 120,000
    // counts away: 12 ms, and Due is 14. At 120,000 counts they round to 1, giving 20 ms and a Due
    // of 22, under the Cap of 24.
    const auto Intervals = std::llround(static_cast<double>(Now - VBlank) / static_cast<double>(FCounterInterval));
    const int64_t Next = VBlank + (Intervals + 1) * FCounterInterval;
    const int64_t Ms = (Next - Now) * 1000 / Frequency;
    Due = std::min(Ms >= 0 && Ms <= Cap ? Ms + 2 : 1, Cap);
  }
  // At least 1, since a period of 0 would end the ticking.
  const auto Period = static_cast<sys::ULONG>(std::max<int64_t>(Due, 1));
  sys::ChangeTimerQueueTimer(nullptr, Handle, Period, Period);
}

// --- TQuickTimer ------------------------------------------------------------------------------------------

void TQuickTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  if (Value) {
    FEnabled = Start();
  } else {
    Stop();
    FEnabled = false;
  }
}

// --- animation frame interval and the shared timer ------------------------------------------------------

void SetAnimFrameInterval(int32_t Milliseconds) { FrameInterval = Milliseconds; }
int32_t AnimFrameInterval() { return FrameInterval; }

// There is one handler at a time: a new caller replaces the previous one's handler and interval.
void StartSharedTimer(int32_t Interval, const TNotifyEvent& Handler) {
  if (!SharedTimer) {
    SharedTimer = new TQuickTimer(nullptr);
    SharedTimer->SetNoOverflow(true);
  }
  SharedTimer->SetInterval(Interval);
  SharedTimer->SetOnTimer(Handler);
  SharedTimer->SetEnabled(true);
}

bool StopSharedTimer(const TNotifyEvent& Handler) {
  // A caller whose handler has since been replaced gets false and leaves the new user's timer
  // running.
  if (!SharedTimer || !(SharedTimer->OnTimer() == Handler)) return false;
  SharedTimer->SetEnabled(false);
  return true;
}

bool StopSharedTimerFor(const TObject* Control) {
  if (!SharedTimer || !SharedTimer->OnTimer() || SharedTimer->OnTimer().Method().Data != Control) return false;
  SharedTimer->SetEnabled(false);
  return true;
}

// --- unit start-up and finalisation -----------------------------------------------------------------------

void InitQuickTimers() {
  using C = TQuickCustomTimer;
  using T = TQuickTimer;
  RegisterClass<TQuickBaseTimer, TComponent>(u"TQuickBaseTimer");
  RegisterClass<C, TQuickBaseTimer>(
      u"TQuickCustomTimer",
      {IntegerProperty<C>(u"Interval", &C::Interval, &C::SetInterval, 100),
       IntegerProperty<C>(u"Resolution", &C::Resolution, &C::SetResolution, 4),
       BooleanProperty<C>(u"NoOverflow", &C::NoOverflow, &C::SetNoOverflow, false),
       EnumProperty<C>(u"Mode", &C::Mode, &C::SetMode, {u"QT_Normal", u"QT_Video"}, QT_Normal)});
  RegisterClass<T, C>(u"TQuickTimer", {EventProperty<T>(u"OnTimer", &T::OnTimer, &T::SetOnTimer),
                                        BooleanProperty<T>(u"Enabled", &T::Enabled, &T::SetEnabled, false)});
}

void FinalizeQuickTimers() {
  // The timer goes before the window, because its Stop still purges that window's messages.
  delete SharedTimer;
  SharedTimer = nullptr;
  if (TimerWindow) sys::DestroyWindow(TimerWindow);
  TimerWindow = nullptr;
}
