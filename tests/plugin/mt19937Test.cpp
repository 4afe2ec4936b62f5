// The generator against the published MT19937 reference outputs.
#include "mt19937.h"

#include <gtest/gtest.h>

#include "Clock.h"

TEST(mt19937Test, Seed5489GivesThePublishedSequence) {
  Tmt19937 G(5489);
  const uint32_t Expected[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
  for (uint32_t V : Expected) EXPECT_EQ(G.Next(), V);
  // Five outputs are already taken, so this discards 9994 more (i from 5 to 9998) and the next
  // call is the 10000th.
  for (int i = 5; i < 9999; ++i) G.Next();
  EXPECT_EQ(G.Next(), 4123659995u) << "the 10000th output";
}

TEST(mt19937Test, ClockSeedsDifferAtDifferentMoments) {
  sys::SetManualClock(true);
  Tmt19937 A(19650218);
  A.SeedFromClock();
  // Both generators get the same constructor seed, so only this step of the clock can set them
  // apart.
  sys::AdvanceClock(1);
  Tmt19937 B(19650218);
  B.SeedFromClock();
  sys::SetManualClock(false);
  EXPECT_NE(A.Next(), B.Next());
}
