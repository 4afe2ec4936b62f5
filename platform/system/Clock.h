#pragma once
// The system's clock: the tick count, the performance counter and Sleep, all read from one
// monotonic time. In manual mode (for deterministic tests) that time stands still and moves only
// when AdvanceClock says so; everything that waits on the clock (timer queues) listens for that.
//
// Manual mode, in steps:
//   1. SetManualClock(true): time stops at its current value.
//   2. AdvanceClock(Microseconds): time jumps forward; then every clock listener is called, on the
//      thread that advanced, without any lock of the clock held (a listener may read the clock).
//   3. SetManualClock(false): time runs again from where it stood, still monotonic.
// Sleep always sleeps for real; in manual mode it does not move the clock.
#include <cstdint>

#include "SysTypes.h"

namespace sys {

// Milliseconds since an arbitrary start (the machine's boot); wraps at 2^32. [any-thread]
SYS_EXPORT DWORD GetTickCount();
// The counter in units of 1 / QueryPerformanceFrequency seconds (100 ns). [any-thread]
SYS_EXPORT BOOL QueryPerformanceCounter(int64_t* Count);
// The counter's frequency: 10,000,000 counts a second, constant. [any-thread]
SYS_EXPORT BOOL QueryPerformanceFrequency(int64_t* Frequency);
// Suspends the calling thread for at least this long; 0 gives up the rest of its time slice.
SYS_EXPORT void Sleep(DWORD Milliseconds);

// The clock's current time in nanoseconds; what all of the above read. [any-thread]
SYS_EXPORT int64_t ClockNanoseconds();

// Turns manual mode on or off (doing nothing when it already is so). [any-thread]
SYS_EXPORT void SetManualClock(bool On);
SYS_EXPORT bool IsManualClock();
// Moves the clock forward (negative amounts count as 0), then calls the listeners. Also works when
// the clock is real: time then jumps ahead by that much. [any-thread]
SYS_EXPORT void AdvanceClock(int64_t Microseconds);

// Called after every AdvanceClock. A listener removed while an AdvanceClock is calling the
// listeners may still be called once by that AdvanceClock. [any-thread]
using ClockListener = void (*)(void* Context);
SYS_EXPORT void AddClockListener(ClockListener Listener, void* Context);
SYS_EXPORT void RemoveClockListener(ClockListener Listener, void* Context);

}  // namespace sys
