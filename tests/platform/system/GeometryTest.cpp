// Integer arithmetic of the system layer, as the platform documents it.
#include <gtest/gtest.h>

#include <climits>

#include "Geometry.h"

namespace {

TEST(MulDivTest, RoundsHalvesAwayFromZeroAndRefusesWhatDoesNotFit) {
  struct Case {
    int Number, Numerator, Denominator, Expected;
  };
  // Halves go away from zero: 11 * 3 / 2 is 16.5 and gives 17, -16.5 gives -17. Zero divisors and
  // quotients too big for int give -1; the last row's product exceeds int but its quotient fits.
  const Case Cases[] = {{11, 3, 2, 17},  {-11, 3, 2, -17},      {10, 3, 2, 15}, {1, 1, 3, 0},
                        {2, 1, 3, 1},    {7, -1, 2, -4},        {7, 1, -2, -4}, {-7, -1, -2, -4},
                        {5, 7, 0, -1},   {INT_MAX, 2, 1, -1},   {INT_MAX, INT_MAX, INT_MAX, INT_MAX}};
  for (const Case& K : Cases) {
    EXPECT_EQ(sys::MulDiv(K.Number, K.Numerator, K.Denominator), K.Expected)
        << K.Number << " * " << K.Numerator << " / " << K.Denominator;
  }
}

}  // namespace
