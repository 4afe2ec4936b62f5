#pragma once
// The system's clock: the platform's tick count, performance counter and Sleep.
#include <cstdint>

#include "SysTypes.h"

namespace sys {

using ::GetTickCount;
inline BOOL QueryPerformanceCounter(int64_t* Count) {
  return ::QueryPerformanceCounter(reinterpret_cast<LARGE_INTEGER*>(Count));
}
inline BOOL QueryPerformanceFrequency(int64_t* Frequency) {
  return ::QueryPerformanceFrequency(reinterpret_cast<LARGE_INTEGER*>(Frequency));
}
using ::Sleep;

// The performance counter in nanoseconds.
SYS_EXPORT int64_t ClockNanoseconds();

// The platform's clock cannot be stopped. Manual mode is kept as a flag, and AdvanceClock lets that
// much real time pass (the calling thread sleeps) before it calls the listeners, so that the
// platform's timers fall due as they would after the jump.
SYS_EXPORT void SetManualClock(bool On);
SYS_EXPORT bool IsManualClock();
SYS_EXPORT void AdvanceClock(int64_t Microseconds);

// Called after every AdvanceClock.
using ClockListener = void (*)(void* Context);
SYS_EXPORT void AddClockListener(ClockListener Listener, void* Context);
SYS_EXPORT void RemoveClockListener(ClockListener Listener, void* Context);

}  // namespace sys
