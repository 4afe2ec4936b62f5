#pragma once
// The shared animation timer: one object per process, handed out by AcquireSharedAnimTimer and freed
// by the last ReleaseTimer.
//
// How it ticks, in steps:
//   1. The first acquisition creates a hidden message-only window on the calling thread.
//   2. While at least one step is registered, a timer-queue timer fires every tick interval on the
//      system's timer thread and posts one tick message to that window; a tick still waiting in the
//      queue absorbs later ones, so a slow thread is never flooded.
//   3. The window procedure measures the time since the previous tick (ElapsedMs, FramesDue) and
//      runs the registered steps in the order they were added.
// Steps may add or remove steps (themselves included) while a tick runs: a removed step is not called
// later in that tick, a step added during a tick is first called by the next one. A step may even end
// the last acquisition: the timer is freed when that tick is over.
#include <atomic>
#include <vector>

#include "QuickFontCacheAbi.h"
#include "TimerQueue.h"
#include "Windows.h"

class TAnimTimer final : public TSharedAnimTimer {
 public:
  TAnimTimer();
  TAnimTimer(const TAnimTimer&) = delete;
  TAnimTimer& operator=(const TAnimTimer&) = delete;

  void STDCALL Unused0() override {}
  int32_t STDCALL FramesDue() override { return FFramesDue; }
  int32_t STDCALL ElapsedMs() override { return FElapsedMs; }
  void STDCALL Unused3() override {}
  void STDCALL SetTickInterval(int32_t Milliseconds) override;
  void STDCALL ReleaseTimer() override;
  void STDCALL Unused6() override {}
  void STDCALL Unused7() override {}
  int32_t STDCALL AddStep(TAnimStep Step) override;
  sys::BOOL STDCALL RemoveStep(TAnimStep Step) override;
  sys::BOOL STDCALL RemoveObject(void* Object) override;

  // Adds one acquisition of the process's timer, creating it on first use. [ui-thread]
  static TAnimTimer* Acquire();

 private:
  struct TEntry {
    TAnimStep Step;
    bool Removed = false;
  };

  ~TAnimTimer();
  static sys::LRESULT STDCALL WindowProc(sys::HWND Window, sys::UINT Message, sys::WPARAM WParam,
                                         sys::LPARAM LParam);
  static void STDCALL TimerFired(void* Parameter, sys::BOOLEAN TimerOrWaitFired);
  void Tick();
  void MeasureTick();
  void Sweep();
  void StartTicking();
  void StopTicking();
  template <typename Match>
  bool RemoveMatching(Match Matches);

  int FAcquisitions = 1;
  int32_t FInterval = 16;  // milliseconds
  int32_t FFramesDue = 0;
  int32_t FElapsedMs = 0;
  int64_t FLastTick = 0;  // clock nanoseconds
  bool FTicking = false;  // steps are being called
  bool FReleased = false;  // the last acquisition ended during a tick
  sys::HWND FWindow = nullptr;
  sys::HANDLE FTimer = nullptr;
  std::atomic<bool> FPending{false};  // a tick message waits in the queue
  std::vector<TEntry> FSteps;
};
