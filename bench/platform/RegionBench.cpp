// CombineRgn of two regions of 50 rectangles each: two 10 x 5 grids of squares, the second moved by half
// a square, so that each square overlaps a quarter of its partner and the results have many bands.
#include <benchmark/benchmark.h>

#include "Gdi.h"
#include "Regions.h"

namespace {

using namespace sys;

HRGN Grid(int Shift) {
  HRGN Region = CreateRectRgn(0, 0, 0, 0);
  for (int Row = 0; Row < 5; ++Row) {
    for (int Column = 0; Column < 10; ++Column) {
      const int X = Column * 30 + Shift;
      const int Y = Row * 30 + Shift;
      HRGN Square = CreateRectRgn(X, Y, X + 20, Y + 20);
      CombineRgn(Region, Region, Square, RGN_OR);
      DeleteObject(Square);
    }
  }
  return Region;
}

void Combine(benchmark::State& State, int Mode) {
  HRGN A = Grid(0);
  HRGN B = Grid(10);
  HRGN Result = CreateRectRgn(0, 0, 0, 0);
  for (auto _ : State) benchmark::DoNotOptimize(CombineRgn(Result, A, B, Mode));
  State.counters["rects"] = static_cast<double>(GetRegionData(Result, 0, nullptr) - sizeof(RGNDATAHEADER)) /
                            sizeof(RECT);
  DeleteObject(A);
  DeleteObject(B);
  DeleteObject(Result);
}

BENCHMARK_CAPTURE(Combine, Or, RGN_OR);
BENCHMARK_CAPTURE(Combine, And, RGN_AND);
BENCHMARK_CAPTURE(Combine, Diff, RGN_DIFF);
BENCHMARK_CAPTURE(Combine, Xor, RGN_XOR);

}  // namespace

BENCHMARK_MAIN();
