#include "AnimTimer.h"

#include <algorithm>
#include <mutex>

#include "Clock.h"
#include "LibraryExport.h"
#include "Messages.h"

namespace {

constexpr sys::UINT WM_ANIMTICK = sys::WM_APP + 0x0FFD;
constexpr char16_t WindowClassName[] = u"TAnimTimerWindow";
constexpr int32_t MinInterval = 1, MaxInterval = 1000;
constexpr int64_t NanosecondsPerMillisecond = 1000000;

std::mutex InstanceLock;
TAnimTimer* Instance = nullptr;

}  // namespace

TAnimTimer::TAnimTimer() {
  sys::WNDCLASSEX Class = {};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = WindowProc;
  Class.lpszClassName = WindowClassName;
  sys::RegisterClassEx(&Class);  // already there after an earlier timer of this process
  FWindow = sys::CreateWindowEx(0, WindowClassName, u"", 0, 0, 0, 0, 0, sys::HWND_MESSAGE, nullptr, nullptr,
                                nullptr);
  sys::SetWindowLongPtr(FWindow, sys::GWLP_USERDATA, reinterpret_cast<sys::LONG_PTR>(this));
  // A thread gets its message queue at its first look into it; the timer thread posts to that queue.
  sys::MSG Message;
  sys::PeekMessage(&Message, FWindow, WM_ANIMTICK, WM_ANIMTICK, sys::PM_NOREMOVE);
}

TAnimTimer::~TAnimTimer() {
  StopTicking();
  sys::DestroyWindow(FWindow);
  // The library may be unloaded next; a class left behind would keep a procedure that is gone.
  sys::UnregisterClass(WindowClassName, nullptr);
}

TAnimTimer* TAnimTimer::Acquire() {
  const std::lock_guard Guard(InstanceLock);
  if (Instance) {
    ++Instance->FAcquisitions;
  } else {
    Instance = new TAnimTimer;
  }
  return Instance;
}

void STDCALL TAnimTimer::ReleaseTimer() {
  const std::lock_guard Guard(InstanceLock);
  if (--FAcquisitions > 0) return;
  Instance = nullptr;
  if (FTicking) {
    FReleased = true;  // a step let go of the last acquisition: the tick ends first
    return;
  }
  delete this;
}

void STDCALL TAnimTimer::SetTickInterval(int32_t Milliseconds) {
  Milliseconds = std::clamp(Milliseconds, MinInterval, MaxInterval);
  if (Milliseconds == FInterval) return;
  FInterval = Milliseconds;
  if (FTimer) sys::ChangeTimerQueueTimer(nullptr, FTimer, sys::ULONG(FInterval), sys::ULONG(FInterval));
}

int32_t STDCALL TAnimTimer::AddStep(TAnimStep Step) {
  if (!Step.Code) return 0;
  const auto Same = [&](const TEntry& Entry) { return !Entry.Removed && Entry.Step == Step; };
  if (std::any_of(FSteps.begin(), FSteps.end(), Same)) return 2;
  FSteps.push_back({Step});
  StartTicking();
  return 1;
}

sys::BOOL STDCALL TAnimTimer::RemoveStep(TAnimStep Step) {
  return RemoveMatching([&](const TAnimStep& Registered) { return Registered == Step; });
}

sys::BOOL STDCALL TAnimTimer::RemoveObject(void* Object) {
  return RemoveMatching([&](const TAnimStep& Registered) { return Registered.Object == Object; });
}

// Only marks while a tick walks the list, so that its indices stay valid; the tick sweeps afterwards.
template <typename Match>
bool TAnimTimer::RemoveMatching(Match Matches) {
  bool Found = false;
  for (TEntry& Entry : FSteps) {
    if (Entry.Removed || !Matches(Entry.Step)) continue;
    Entry.Removed = true;
    Found = true;
  }
  if (Found && !FTicking) Sweep();
  return Found;
}

void TAnimTimer::Sweep() {
  std::erase_if(FSteps, [](const TEntry& Entry) { return Entry.Removed; });
  if (FSteps.empty()) StopTicking();
}

void TAnimTimer::StartTicking() {
  if (FTimer) return;
  FLastTick = sys::ClockNanoseconds();
  FPending = false;
  sys::CreateTimerQueueTimer(&FTimer, nullptr, TimerFired, this, sys::DWORD(FInterval), sys::DWORD(FInterval),
                             sys::WT_EXECUTEINTIMERTHREAD);
}

void TAnimTimer::StopTicking() {
  if (!FTimer) return;
  sys::DeleteTimerQueueTimer(nullptr, FTimer, sys::INVALID_HANDLE_VALUE);
  FTimer = nullptr;
  // A tick still waiting would come early after a restart.
  sys::MSG Message;
  while (sys::PeekMessage(&Message, FWindow, WM_ANIMTICK, WM_ANIMTICK, sys::PM_REMOVE)) {
  }
}

void STDCALL TAnimTimer::TimerFired(void* Parameter, sys::BOOLEAN) {
  auto* Timer = static_cast<TAnimTimer*>(Parameter);
  if (!Timer->FPending.exchange(true)) sys::PostMessage(Timer->FWindow, WM_ANIMTICK, 0, 0);
}

sys::LRESULT STDCALL TAnimTimer::WindowProc(sys::HWND Window, sys::UINT Message, sys::WPARAM WParam,
                                             sys::LPARAM LParam) {
  if (Message != WM_ANIMTICK) return sys::DefWindowProc(Window, Message, WParam, LParam);
  auto* Timer = reinterpret_cast<TAnimTimer*>(sys::GetWindowLongPtr(Window, sys::GWLP_USERDATA));
  if (Timer) Timer->Tick();
  return 0;
}

void TAnimTimer::MeasureTick() {
  const int64_t Now = sys::ClockNanoseconds();
  const int64_t Elapsed = Now - FLastTick;
  FLastTick = Now;
  FElapsedMs = int32_t((Elapsed + NanosecondsPerMillisecond / 2) / NanosecondsPerMillisecond);
  // Rounded to the nearest frame, so that a tick delivered a little early or late still counts one.
  FFramesDue = std::max<int32_t>(1, (FElapsedMs + FInterval / 2) / FInterval);
}

void TAnimTimer::Tick() {
  FPending = false;
  if (FTicking) return;  // a step pumping messages must not start a nested tick
  MeasureTick();
  FTicking = true;
  const size_t Count = FSteps.size();  // steps added from here on wait for the next tick
  for (size_t Index = 0; Index < Count; ++Index) {
    const TEntry Entry = FSteps[Index];  // a copy: a step adding steps may move the list
    if (!Entry.Removed) Entry.Step.Code(Entry.Step.Object);
  }
  FTicking = false;
  if (FReleased) {
    delete this;
    return;
  }
  Sweep();
}

extern "C" LIB_EXPORT TSharedAnimTimer* STDCALL AcquireSharedAnimTimer() {
  return TAnimTimer::Acquire();
}
