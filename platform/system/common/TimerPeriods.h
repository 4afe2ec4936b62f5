#pragma once
// The multimedia timer's periods this process has begun and not yet ended, counted per value (begin and
// end calls pair), within limits a test may set. Both platforms' timers keep this bookkeeping.
#include "MultimediaTimer.h"

namespace sys::timer_periods {

// Counts Period when it lies within the limits and Platform(Period) succeeds; returns what failed.
MMRESULT Begin(UINT Period, MMRESULT (*Platform)(UINT));
// Ends one count of Period and returns Platform(Period); TIMERR_NOCANDO when none is in force.
MMRESULT End(UINT Period, MMRESULT (*Platform)(UINT));
// The limits, 1 and 1000000 ms unless a test configured others.
TIMECAPS Limits();

}  // namespace sys::timer_periods
