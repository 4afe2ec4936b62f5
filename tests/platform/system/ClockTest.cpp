/*
 * Checks that the system clock can be frozen and moved by hand, and that the performance counter,
 * the tick count and the listeners agree about it. The ManualClock fixture switches manual mode on
 * and off around a test, because the mode is shared by the whole process. The last test switches
 * modes itself to follow the hand-over back to real time.
 */
#include "Clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace sys;

int64_t Counter() {
  int64_t Count = 0;
  EXPECT_TRUE(QueryPerformanceCounter(&Count));
  return Count;
}

class ManualClock : public testing::Test {
 protected:
  void SetUp() override { SetManualClock(true); }
  void TearDown() override { SetManualClock(false); }
};

TEST_F(ManualClock, StandsStillUntilAdvanced) {
  EXPECT_TRUE(IsManualClock());
  const int64_t Count = Counter();
  const DWORD Ticks = GetTickCount();
  // Real time has to pass here, or a clock that was still running could go unnoticed.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(Counter(), Count);
  EXPECT_EQ(GetTickCount(), Ticks);
}

TEST_F(ManualClock, AdvancesExactly) {
  int64_t Frequency = 0;
  ASSERT_TRUE(QueryPerformanceFrequency(&Frequency));
  EXPECT_EQ(Frequency, 10000000);
  const int64_t Count = Counter();
  const DWORD Ticks = GetTickCount();
  // Advances are in microseconds and the counter runs at 10 MHz, so 1500 gives 15000 counts. With
  // the next step the total is 250000 microseconds, exactly 250 ticks.
  AdvanceClock(1500);
  EXPECT_EQ(Counter() - Count, 15000);
  AdvanceClock(248500);
  EXPECT_EQ(Counter() - Count, 2500000);
  EXPECT_EQ(GetTickCount() - Ticks, 250u);
  AdvanceClock(-5);  // never backwards
  EXPECT_EQ(Counter() - Count, 2500000);
}

TEST_F(ManualClock, TickCountWrapsAt32Bits) {
  const DWORD Ticks = GetTickCount();
  // This is 2^32 + 7 milliseconds; the 32-bit tick count drops the full turn and keeps the 7.
  AdvanceClock((int64_t{1} << 32) * 1000 + 7000);
  EXPECT_EQ(GetTickCount(), Ticks + 7);
}

TEST_F(ManualClock, ListenersHearEveryAdvanceAndMayReadTheClock) {
  struct Heard {
    int Calls = 0;
    int64_t Seen = 0;
  } First, Second;
  const ClockListener Listener = [](void* Context) {
    auto* H = static_cast<Heard*>(Context);
    ++H->Calls;
    H->Seen = ClockNanoseconds();
  };
  AddClockListener(Listener, &First);
  AddClockListener(Listener, &Second);
  AdvanceClock(10);
  EXPECT_EQ(First.Calls, 1);
  EXPECT_EQ(First.Seen, ClockNanoseconds());
  RemoveClockListener(Listener, &First);
  // An advance of zero still notifies, which makes three calls for Second.
  AdvanceClock(0);
  AdvanceClock(10);
  EXPECT_EQ(First.Calls, 1);
  EXPECT_EQ(Second.Calls, 3);
  EXPECT_EQ(Second.Seen, ClockNanoseconds());
  RemoveClockListener(Listener, &Second);
}

TEST(RealClock, GoesOnMonotonicFromTheManualTime) {
  SetManualClock(true);
  AdvanceClock(3600 * int64_t{1000000});  // an hour ahead of real time
  const int64_t Manual = Counter();
  SetManualClock(false);
  EXPECT_FALSE(IsManualClock());
  int64_t Last = Counter();
  EXPECT_GE(Last, Manual);
  for (int I = 0; I < 1000; ++I) {
    const int64_t Now = Counter();
    EXPECT_GE(Now, Last);
    Last = Now;
  }
  Sleep(2);
  EXPECT_GE(Counter() - Manual, 20000);  // at least the 2 ms slept
  // 600000000 counts are 60 seconds; a repeated hour would add 36000000000.
  EXPECT_LT(Counter() - Manual, 600000000);  // and not the hour again
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
  EXPECT_FALSE(QueryPerformanceFrequency(nullptr));
}

}  // namespace
