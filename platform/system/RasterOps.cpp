#include "RasterOps.h"

#include <utility>

namespace sys::detail {

namespace {

// Bit (S * 2 + D) of the low nibble of Code is the result for source bit S and destination bit D;
// the high nibble (pattern bit set) is the same when no pattern is used.
struct Rop {
  uint32_t Code;
  uint32_t operator()(uint32_t D, uint32_t S) const {
    uint32_t Result = 0;
    if (Code & 1) Result |= ~S & ~D;
    if (Code & 2) Result |= ~S & D;
    if (Code & 4) Result |= S & ~D;
    if (Code & 8) Result |= S & D;
    return Result;
  }
};

uint32_t TruthTable(DWORD Rop) { return (Rop >> 16) & 0xFF; }

void CopyRun(uint32_t* Dest, const uint32_t* Source, const int32_t* Map, int32_t Count) {
  // Monotonic maps with steps of 0 or 1 (or only of 1 and more) span Count - 1 only when all steps are 1.
  if (Map[Count - 1] - Map[0] == Count - 1) {
    std::memcpy(Dest, Source + Map[0], static_cast<size_t>(Count) * 4);
  } else {
    ForEachPixel(Dest, Source, Map, Count, [](uint32_t& D, uint32_t S) { D = S; });
  }
}

}  // namespace

bool RopUsesPattern(DWORD Rop) { return (TruthTable(Rop) >> 4) != (TruthTable(Rop) & 0xF); }

bool RopUsesSource(DWORD Rop) { return ((TruthTable(Rop) >> 2) & 3) != (TruthTable(Rop) & 3); }

bool RunRasterOp(const DeviceContext& DC, const Transfer& T, DWORD Code) {
  if (RopUsesPattern(Code)) return false;
  if (Code == SRCCOPY) {
    RunTransfer(DC, T, CopyRun);
    return true;
  }
  const Rop Op = {TruthTable(Code)};
  RunTransfer(DC, T, [Op](uint32_t* Out, const uint32_t* In, const int32_t* Map, int32_t Count) {
    ForEachPixel(Out, In, Map, Count, [Op](uint32_t& P, uint32_t Q) { P = Op(P, Q); });
  });
  return true;
}

RECT Normalised(RECT R, bool& MirrorX, bool& MirrorY) {
  // A negative extent reaches back from its origin, which it includes: X + Width < x <= X.
  if (R.right < R.left) {
    R = {R.right + 1, R.top, R.left + 1, R.bottom};
    MirrorX = !MirrorX;
  }
  if (R.bottom < R.top) {
    R = {R.left, R.bottom + 1, R.right, R.top + 1};
    MirrorY = !MirrorY;
  }
  return R;
}

}  // namespace sys::detail
