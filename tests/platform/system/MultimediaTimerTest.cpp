/*
 * Checks the timer-period calls and the millisecond time. Periods are process-wide state, so the
 * fixture saves the device range before a test, puts it back afterwards and expects no period left
 * in force; a test must therefore end what it begins.
 */
#include "MultimediaTimer.h"

#include <gtest/gtest.h>

#include "Clock.h"

namespace {

using namespace sys;

// Ends what a test began and restores the device's periods, so tests do not see each other's.
class TimerPeriods : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(timeGetDevCaps(&Saved, sizeof Saved), TIMERR_NOERROR); }
  void TearDown() override {
    ConfigureTimerDevCaps(Saved.wPeriodMin, Saved.wPeriodMax);
    EXPECT_EQ(CurrentTimerPeriod(), 0u);
  }
  TIMECAPS Saved{};
};

TEST_F(TimerPeriods, DeviceOffersOneMillisecondUpToAThousandSeconds) {
  EXPECT_EQ(Saved.wPeriodMin, 1u);
  EXPECT_EQ(Saved.wPeriodMax, 1000000u);
  TIMECAPS Caps{};
  // A size one byte short is refused, as is a null pointer.
  EXPECT_EQ(timeGetDevCaps(&Caps, sizeof Caps - 1), TIMERR_NOCANDO);
  EXPECT_EQ(timeGetDevCaps(nullptr, sizeof Caps), TIMERR_NOCANDO);
}

TEST_F(TimerPeriods, BeginAndEndAreCountedPerPeriod) {
  ASSERT_EQ(timeBeginPeriod(4), TIMERR_NOERROR);
  ASSERT_EQ(timeBeginPeriod(4), TIMERR_NOERROR);
  ASSERT_EQ(timeBeginPeriod(2), TIMERR_NOERROR);
  // The smallest period in force wins: 4, 4 and 2 give 2.
  EXPECT_EQ(CurrentTimerPeriod(), 2u);
  // 3 is within the range but was never begun, so there is nothing to end.
  EXPECT_EQ(timeEndPeriod(3), TIMERR_NOCANDO);
  EXPECT_EQ(timeEndPeriod(2), TIMERR_NOERROR);
  EXPECT_EQ(CurrentTimerPeriod(), 4u);
  EXPECT_EQ(timeEndPeriod(4), TIMERR_NOERROR);
  EXPECT_EQ(CurrentTimerPeriod(), 4u);  // one begin of 4 is still in force
  EXPECT_EQ(timeEndPeriod(4), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(4), TIMERR_NOCANDO);
}

TEST_F(TimerPeriods, PeriodsOutsideTheDeviceRangeAreRefused) {
  ConfigureTimerDevCaps(2, 100);
  TIMECAPS Caps{};
  ASSERT_EQ(timeGetDevCaps(&Caps, sizeof Caps), TIMERR_NOERROR);
  EXPECT_EQ(Caps.wPeriodMin, 2u);
  EXPECT_EQ(Caps.wPeriodMax, 100u);
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOCANDO);
  EXPECT_EQ(timeBeginPeriod(101), TIMERR_NOCANDO);
  EXPECT_EQ(CurrentTimerPeriod(), 0u);
  EXPECT_EQ(timeBeginPeriod(100), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(100), TIMERR_NOERROR);
}

TEST(MultimediaTime, FollowsTheSystemClock) {
  // A manual clock stands still between the two reads, which makes exact equality possible.
  SetManualClock(true);
  const DWORD Start = timeGetTime();
  EXPECT_EQ(Start, GetTickCount());
  // The step is in microseconds: 250000 gives 250 ms. Unsigned subtraction stays right across a
  // wrap of the counter.
  AdvanceClock(250000);
  EXPECT_EQ(timeGetTime() - Start, 250u);
  SetManualClock(false);
}

}  // namespace
