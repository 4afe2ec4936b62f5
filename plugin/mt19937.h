#pragma once
// The published Mersenne Twister MT19937 with its 32-bit output: the random source of the Random mode.
#include <cstdint>

class Tmt19937 {
 public:
  explicit Tmt19937(uint32_t SeedValue);
  void Seed(uint32_t Value);
  // Seeds from the low 32 bits of the performance counter, or the tick count without one.
  void SeedFromClock();
  uint32_t Next();

  int32_t Index = 0;  // next state word to temper; 624 or more: regenerate first
  uint32_t State[624];

 private:
  void Regenerate();
};
