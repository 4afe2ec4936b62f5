#pragma once
// Message-driven timers for animations and repeat actions.
//
// Ticks come from a timer-queue timer on the system's timer thread, which posts one message per tick
// (QuickTimerMessage, wParam the timer, lParam the missed ticks) to a hidden message-only window of the
// thread that first started a timer; OnTimer runs there. The tick routines touch only Pending, the
// tick backlog and the follower list; everything else belongs to the painting thread.
//
// Tick routines, chosen by Start:
//   1. plain (NoOverflow false, QT_Normal): one message per tick;
//   2. coalescing (NoOverflow true): at most one message waits per timer; ticks that fall due while it
//      waits are counted and delivered with the next message (MissedTicks during OnTimer). Followers
//      tick the same way with their leader;
//   3. video (QT_Video, when the counter frequency and the animation frame interval are known): as 2,
//      then the next tick is moved into phase with the display's composition clock. Without the
//      composition timing it stays at Interval, as in 2.
// Stop deletes the system timer (waiting for a running tick routine) and then drops this timer's
// waiting messages, so a stopped timer's handler is never called.
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Components.h"
#include "Events.h"
#include "QuickLists.h"
#include "TimerQueue.h"
#include "Windows.h"

constexpr sys::UINT QuickTimerMessage = 36860;  // 0x8FFC

enum TQuickTimerMode { QT_Normal, QT_Video };

class TQuickBaseTimer : public TComponent {
 public:
  explicit TQuickBaseTimer(TComponent* AOwner) : TComponent(AOwner) {}
  const char16_t* ClassName() const override { return u"TQuickBaseTimer"; }
  virtual void SetBroadcast(uint8_t Value) { Broadcast = Value; }
  uint8_t Broadcast = 0;
};

class TQuickCustomTimer : public TQuickBaseTimer {
 public:
  explicit TQuickCustomTimer(TComponent* AOwner);
  ~TQuickCustomTimer() override;
  const char16_t* ClassName() const override { return u"TQuickCustomTimer"; }

  // Stops, makes sure the hidden window exists and creates the periodic system timer; true when it
  // was created (always true at design time, where no timer is made).
  virtual bool Start();
  virtual void Stop();

  int32_t Interval() const { return FInterval; }
  // A change stops the timer and, while enabled, starts it again with the new period.
  void SetInterval(int32_t Value);
  int32_t Resolution() const { return FResolution; }
  // Ends the period begun before and, for Value >= 0, begins one of Value clamped to the device's range.
  void SetResolution(int32_t Value);
  bool NoOverflow() const { return FNoOverflow; }
  void SetNoOverflow(bool Value) { FNoOverflow = Value; }
  TQuickTimerMode Mode() const { return FMode; }
  void SetMode(TQuickTimerMode Value) { FMode = Value; }

  // The ticks missed before the one being handled; meaningful during OnTimer.
  int32_t MissedTicks() const { return FMissedTicks; }
  bool Pending() const { return FPending; }
  // The resolution period in force for this timer, -1 for none.
  int32_t PeriodBegun() const { return FPeriodBegun; }

  // Follower ticks with this timer (coalescing and video modes) until removed or either is freed.
  void AddFollower(TQuickCustomTimer* Follower);
  void RemoveFollower(TQuickCustomTimer* Follower);

  // The tick message's handling on the hidden window's thread.
  void DeliverTick(int32_t Missed);

 protected:
  bool FEnabled = false;
  TNotifyEvent FOnTimer;

 private:
  static void STDCALL PlainTick(void* Timer, sys::BOOLEAN);
  static void STDCALL CoalescingTick(void* Timer, sys::BOOLEAN);
  static void STDCALL VideoTick(void* Timer, sys::BOOLEAN);
  void CoalesceTick();
  void TickFollowers();
  void Retime();
  void PurgeMessages();
  sys::WAITORTIMERCALLBACK ChooseTickRoutine();
  TQuickCustomTimer* FollowerAt(int32_t Index) const {
    return static_cast<TQuickCustomTimer*>(FFollowers.Items[Index]);
  }

  int32_t FInterval = 100;
  int32_t FResolution = -1;
  bool FNoOverflow = false;
  TQuickTimerMode FMode = QT_Normal;
  std::atomic<bool> FPending = false;
  int32_t FMissedTicks = 0;
  std::atomic<int32_t> FBacklog = 0;  // counted by the tick routine while a message waits
  sys::HWND FTargetWindow = nullptr;
  std::atomic<sys::HANDLE> FTimerHandle = nullptr;
  int32_t FPeriodBegun = -1;
  int64_t FCounterInterval = 0;
  std::mutex FLock;
  TQuickList FFollowers{true};
  TQuickCustomTimer* FLeader = nullptr;
};

class TQuickTimer : public TQuickCustomTimer {
 public:
  explicit TQuickTimer(TComponent* AOwner) : TQuickCustomTimer(AOwner) {}
  const char16_t* ClassName() const override { return u"TQuickTimer"; }
  bool Enabled() const { return FEnabled; }
  // true: clears Pending and starts, Enabled becoming whether that worked; false: stops.
  void SetEnabled(bool Value);
  const TNotifyEvent& OnTimer() const { return FOnTimer; }
  void SetOnTimer(const TNotifyEvent& Value) { FOnTimer = Value; }
};

// The frame interval (ms) that the animation timing keeps; video mode needs it positive. 0 unknown.
void SetAnimFrameInterval(int32_t Milliseconds);
int32_t AnimFrameInterval();

// The process-wide timer for one-off repeat actions (coalescing), made on first use.
void StartSharedTimer(int32_t Interval, const TNotifyEvent& Handler);
// Disables the shared timer when its handler is exactly Handler; true when it did.
bool StopSharedTimer(const TNotifyEvent& Handler);
// Disables the shared timer when its handler belongs to Control; true when it did.
bool StopSharedTimerFor(const TObject* Control);

// Unit start-up (publishes the timer classes) and finalisation (frees the shared timer and the
// hidden window), called in order from the library's load and unload hooks. [ui-thread]
void InitQuickTimers();
void FinalizeQuickTimers();
