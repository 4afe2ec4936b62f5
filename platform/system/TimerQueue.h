#pragma once
// Timer queues: periodic and one-shot timers whose callbacks run on the system's timer thread.
//
// One timer thread serves every queue (the default queue, a null queue handle, included), so the
// callbacks of all timers run one after another, in the order they fall due; WT_EXECUTEDEFAULT and
// WT_EXECUTEINTIMERTHREAD both mean that thread. All times come from the system clock (Clock.h):
//   - Real clock: a periodic timer keeps its phase (due, due + period, ...). When a tick runs so late
//     that the next one is already due when its callback returns, the missed ticks are not queued:
//     the timer runs once and is next due a period after that callback returned.
//   - Manual clock: AdvanceClock returns only after every callback that fell due has run, in due
//     order, each periodic timer once per period passed. Pitfall: a callback that waits for the thread
//     calling AdvanceClock (a SendMessage to it, a lock it holds) deadlocks that AdvanceClock.
//
// Deleting: with CompletionEvent INVALID_HANDLE_VALUE the delete waits until a running callback of
// the timer (or queue) has returned; called from inside that callback it does not wait. With a null
// CompletionEvent it never waits, and reports ERROR_IO_PENDING (and FALSE) when a callback is still
// running: the timer is deleted all the same and its callback is not called again.
#include "SysTypes.h"

namespace sys {

using HANDLE = void*;
using BOOLEAN = BYTE;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

constexpr LONG ERROR_IO_PENDING = 997;

// Creation flags; every flag is accepted, none changes where the callback runs.
constexpr ULONG WT_EXECUTEDEFAULT = 0x00000000;
constexpr ULONG WT_EXECUTEINTIMERTHREAD = 0x00000020;
constexpr ULONG WT_EXECUTELONGFUNCTION = 0x00000010;
constexpr ULONG WT_EXECUTEONLYONCE = 0x00000008;

// TimerOrWaitFired is always TRUE for timers. [timer-thread]
using WAITORTIMERCALLBACK = void(STDCALL*)(void* Parameter, BOOLEAN TimerOrWaitFired);

// A new, empty queue; delete it with DeleteTimerQueueEx. [any-thread]
SYS_EXPORT HANDLE CreateTimerQueue();
// Deletes every timer of the queue, then the queue; waiting as described above. FALSE with
// ERROR_INVALID_HANDLE for a queue that is not live (the default queue cannot be deleted). [any-thread]
SYS_EXPORT BOOL DeleteTimerQueueEx(HANDLE TimerQueue, HANDLE CompletionEvent);

// Creates a timer in TimerQueue (null: the default queue), first due DueTime ms from now, then every
// Period ms (0: once; the timer then stays until deleted and can be re-armed by a change). [any-thread]
SYS_EXPORT BOOL CreateTimerQueueTimer(HANDLE* NewTimer, HANDLE TimerQueue, WAITORTIMERCALLBACK Callback,
                                      void* Parameter, DWORD DueTime, DWORD Period, ULONG Flags);
// Re-arms the timer: next due DueTime ms from now, then every Period ms. Allowed from inside the timer's
// own callback, where it replaces the reschedule by the old period. [any-thread]
SYS_EXPORT BOOL ChangeTimerQueueTimer(HANDLE TimerQueue, HANDLE Timer, ULONG DueTime, ULONG Period);
// Deletes the timer; its callback is not called again once this returns. [any-thread]
SYS_EXPORT BOOL DeleteTimerQueueTimer(HANDLE TimerQueue, HANDLE Timer, HANDLE CompletionEvent);

}  // namespace sys
