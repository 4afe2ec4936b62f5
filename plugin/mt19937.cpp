/*
 * Expands a 32-bit seed into a block of 624 state words, which Next() hands out one by one in
 * scrambled form, renewing the whole block when it is used up.
 */
#include "mt19937.h"

#include "Clock.h"

namespace {
constexpr int N = 624;
constexpr int M = 397;
constexpr uint32_t MatrixA = 0x9908B0DFu;
constexpr uint32_t UpperMask = 0x80000000u;
constexpr uint32_t LowerMask = 0x7FFFFFFFu;
}  // namespace

Tmt19937::Tmt19937(uint32_t SeedValue) { Seed(SeedValue); }

void Tmt19937::Seed(uint32_t Value) {
  State[0] = Value;
  for (uint32_t i = 1; i < N; ++i) State[i] = 1812433253u * (State[i - 1] ^ (State[i - 1] >> 30)) + i;
  // Marks the block as used up, so the first Next() regenerates before any output.
  Index = N;
}

void Tmt19937::SeedFromClock() {
  int64_t Counter = 0;
  if (sys::QueryPerformanceCounter(&Counter))
    Seed(static_cast<uint32_t>(Counter));
  else
    Seed(sys::GetTickCount());
}

void Tmt19937::Regenerate() {
  for (int i = 0; i < N; ++i) {
    const uint32_t y = (State[i] & UpperMask) | (State[(i + 1) % N] & LowerMask);
    // From i = 227 on, (i + M) % N wraps to words already renewed in this pass, so the upward
    // order matters.
    State[i] = State[(i + M) % N] ^ (y >> 1) ^ ((y & 1u) ? MatrixA : 0u);
  }
  Index = 0;
}

uint32_t Tmt19937::Next() {
  if (Index >= N) Regenerate();
  // The scrambling works on a copy; Regenerate() needs the stored word unchanged.
  uint32_t y = State[Index++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}
