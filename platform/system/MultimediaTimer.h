#pragma once
// The multimedia timer's resolution periods and its millisecond time. A period begun asks the system
// for a finer timer resolution until it is ended; here the requests are counted (each period value
// separately, as begin and end calls must pair) and the finest one in force can be read, but the
// timer thread's precision does not depend on it.
#include "SysTypes.h"

namespace sys {

using MMRESULT = UINT;
constexpr MMRESULT TIMERR_NOERROR = 0;
constexpr MMRESULT TIMERR_NOCANDO = 97;

struct TIMECAPS {
  UINT wPeriodMin;  // milliseconds
  UINT wPeriodMax;
};

// Begins a period; TIMERR_NOCANDO when Period lies outside the device's minimum and maximum. [any-thread]
SYS_EXPORT MMRESULT timeBeginPeriod(UINT Period);
// Ends one period begun with the same value; TIMERR_NOCANDO when none is in force. [any-thread]
SYS_EXPORT MMRESULT timeEndPeriod(UINT Period);
// The device's periods (1 and 1000000 ms unless configured); TIMERR_NOCANDO for a null pointer or a
// size other than sizeof(TIMECAPS). [any-thread]
SYS_EXPORT MMRESULT timeGetDevCaps(TIMECAPS* Caps, UINT Size);
// Milliseconds of the system clock, the same count as GetTickCount. [any-thread]
SYS_EXPORT DWORD timeGetTime();

// Test harness: the device's minimum and maximum periods; begun periods stay as they are.
SYS_EXPORT void ConfigureTimerDevCaps(UINT PeriodMin, UINT PeriodMax);
// The finest period in force, or 0 when no period has been begun (or all have ended).
SYS_EXPORT UINT CurrentTimerPeriod();

}  // namespace sys
