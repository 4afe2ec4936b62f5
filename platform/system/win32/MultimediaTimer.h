#pragma once
// The multimedia timer: the platform's resolution periods and millisecond time.
#include "SysTypes.h"

namespace sys {

using ::MMRESULT;
#undef TIMERR_NOERROR
constexpr MMRESULT TIMERR_NOERROR = 0;
#undef TIMERR_NOCANDO
constexpr MMRESULT TIMERR_NOCANDO = 97;

using ::TIMECAPS;

// The platform's periods, within the limits a test has set (none at first). [any-thread]
SYS_EXPORT MMRESULT timeBeginPeriod(UINT Period);
SYS_EXPORT MMRESULT timeEndPeriod(UINT Period);
SYS_EXPORT MMRESULT timeGetDevCaps(TIMECAPS* Caps, UINT Size);
using ::timeGetTime;

// Test harness: limits on the periods the calls above allow, inside the device's own.
SYS_EXPORT void ConfigureTimerDevCaps(UINT PeriodMin, UINT PeriodMax);
// The finest period this process has begun and not ended, or 0.
SYS_EXPORT UINT CurrentTimerPeriod();

}  // namespace sys
