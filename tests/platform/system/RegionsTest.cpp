/*
 * Tests region arithmetic in two ways: against a brute-force model that holds one bit per pixel of
 * a 12 x 12 grid, and against hand-written rectangle lists. RectsOf reads a region's rectangles,
 * MaskOf turns them into pixels and Reference combines masks as CombineRgn should combine regions.
 * ExpectBanded then checks the form as well as the area, since the same pixels could be cut up in
 * many ways. Random cases are seeded by their number, so a failing case can be repeated from its
 * trace.
 */
#include "Regions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Gdi.h"

namespace {

using namespace sys;

// Regions of these tests live on a small grid, so a set of pixels is a bit mask that a brute-force
// reference can combine pixel by pixel.
constexpr int Grid = 12;
using Mask = std::bitset<Grid * Grid>;

// Owns a region handle for one test.
class Rgn {
 public:
  // Takes over the handle: the destructor deletes it, so nobody else may.
  explicit Rgn(HRGN Handle) : Handle(Handle) {}
  Rgn(int Left, int Top, int Right, int Bottom) : Handle(CreateRectRgn(Left, Top, Right, Bottom)) {}
  ~Rgn() { DeleteObject(Handle); }
  // A copy would delete the same handle a second time.
  Rgn(const Rgn&) = delete;
  Rgn& operator=(const Rgn&) = delete;
  // Lets an Rgn stand directly where a region function takes a handle.
  operator HRGN() const { return Handle; }

 private:
  HRGN Handle;
};

std::vector<RECT> RectsOf(HRGN Region) {
  // The first call has no buffer and asks for the size; the second fills a buffer of just that
  // size. A bad handle gives size 0 and so an empty list, the same result as an empty region.
  const DWORD Size = GetRegionData(Region, 0, nullptr);
  std::vector<char> Bytes(Size);
  auto* Data = reinterpret_cast<RGNDATA*>(Bytes.data());
  if (Size == 0 || GetRegionData(Region, Size, Data) != Size) return {};
  std::vector<RECT> Rects(Data->rdh.nCount);
  if (!Rects.empty()) std::memcpy(Rects.data(), Data->Buffer, Rects.size() * sizeof(RECT));
  return Rects;
}

// Pixel (X, Y) is bit Y * 12 + X, so (3, 2) is bit 27. Rectangles must lie within the grid: an X
// of 12 or more would land in the next row, and a bit outside the set throws. A reversed or empty
// rectangle sets nothing.
Mask MaskOf(const std::vector<RECT>& Rects) {
  Mask Pixels;
  for (const RECT& R : Rects) {
    for (int Y = R.top; Y < R.bottom; ++Y) {
      for (int X = R.left; X < R.right; ++X) Pixels.set(Y * Grid + X);
    }
  }
  return Pixels;
}

Mask Reference(const Mask& A, const Mask& B, int Mode) {
  switch (Mode) {
    case RGN_AND: return A & B;
    case RGN_OR: return A | B;
    case RGN_XOR: return A ^ B;
    case RGN_DIFF: return A & ~B;
    // Reached for RGN_COPY, where the second source plays no part.
    default: return A;
  }
}

// Checks the canonical banded form and that the box and complexity agree with the rectangles.
void ExpectBanded(HRGN Region, int Complexity) {
  const std::vector<RECT> Rects = RectsOf(Region);
  for (size_t I = 0; I < Rects.size(); ++I) {
    const RECT& R = Rects[I];
    EXPECT_TRUE(R.left < R.right && R.top < R.bottom) << "rectangle " << I << " is empty";
    if (I == 0) continue;
    const RECT& P = Rects[I - 1];
    // The same top means the same band. Rectangles in a band must share their bottom and leave a
    // gap of at least one pixel, or they would have been one rectangle.
    if (P.top == R.top) {
      EXPECT_EQ(P.bottom, R.bottom) << "band of rectangle " << I << " is ragged";
      EXPECT_LT(P.right, R.left) << "rectangle " << I << " overlaps or touches its left neighbour";
    } else {
      EXPECT_GE(R.top, P.bottom) << "band of rectangle " << I << " is out of order";
    }
  }
  // Touching bands must differ in their spans, or they would have been merged.
  for (size_t Start = 0, Next = 0; Start < Rects.size(); Start = Next) {
    size_t End = Start;
    while (End < Rects.size() && Rects[End].top == Rects[Start].top) ++End;
    // Start to Next is now one band, and the loop below moves End past the band after it.
    Next = End;
    while (End < Rects.size() && Rects[End].top == Rects[Next].top) ++End;
    // Two bands can merge if they touch and hold the same number of rectangles; otherwise there is
    // nothing to compare. For {0, 0, 2, 4} and {0, 4, 6, 6} both hold, but the spans 0 to 2 and 0
    // to 6 differ, so they rightly stay apart.
    if (Next == Rects.size() || Rects[Next].top != Rects[Start].bottom || End - Next != Next - Start) continue;
    bool Same = true;
    for (size_t I = 0; I < Next - Start; ++I) {
      Same = Same && Rects[Start + I].left == Rects[Next + I].left && Rects[Start + I].right == Rects[Next + I].right;
    }
    EXPECT_FALSE(Same) << "bands at " << Rects[Start].top << " and " << Rects[Next].top << " are not merged";
  }
  RECT Box;
  EXPECT_EQ(GetRgnBox(Region, &Box), Complexity);
  EXPECT_EQ(Complexity, Rects.empty() ? NULLREGION : Rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION);
  // UnionRect ignores an empty operand, so starting from zeros does not stretch the box to the
  // origin, and an empty region expects a zero box.
  RECT Expected = {0, 0, 0, 0};
  for (const RECT& R : Rects) UnionRect(&Expected, &Expected, &R);
  EXPECT_EQ(Box, Expected);
}

// A random region of up to five steps of rectangles (empty, one pixel, touching: the grid is small),
// built alongside its mask.
struct Sample {
  // A plain handle without an owner: whoever receives a Sample must delete it.
  HRGN Region;
  Mask Pixels;
};

Sample RandomRegion(std::mt19937& Random) {
  // Runs from 0 to 12 inclusive, because an exclusive right or bottom edge needs 12 to reach the
  // last pixel.
  const auto Coordinate = [&] { return static_cast<int>(Random() % (Grid + 1)); };
  // RGN_OR is listed twice so that half of the steps, on average, add area; otherwise many regions
  // would shrink to nothing.
  const int Modes[] = {RGN_OR, RGN_OR, RGN_XOR, RGN_DIFF};
  Sample S = {CreateRectRgn(0, 0, 0, 0), Mask()};
  for (int Steps = static_cast<int>(Random() % 6); Steps > 0; --Steps) {
    // Separate statements fix the order of the random draws, so a seed gives the same region
    // again.
    const int Left = Coordinate();
    const int Top = Coordinate();
    // Left and Top must be below 12 here, as one is added to them for the far edge.
    const bool OnePixel = Random() % 4 == 0 && Left < Grid && Top < Grid;
    const int Right = OnePixel ? Left + 1 : Coordinate();
    const int Bottom = OnePixel ? Top + 1 : Coordinate();
    Rgn Piece(Left, Top, Right, Bottom);
    const int Mode = Modes[Random() % 4];
    CombineRgn(S.Region, S.Region, Piece, Mode);
    // CreateRectRgn accepts corners in any order but MaskOf does not, so the model sorts them: 9
    // and 2 become 2 to 9.
    const RECT Sorted = {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)};
    S.Pixels = Reference(S.Pixels, MaskOf({Sorted}), Mode);
  }
  return S;
}

// Indexed by the mode's value, RGN_AND being 1 and RGN_COPY 5. The names become part of test
// names, which must be plain identifiers.
const char* ModeName(int Mode) {
  const char* Names[] = {"", "And", "Or", "Xor", "Diff", "Copy"};
  return Names[Mode];
}

class RegionsAlgebra : public testing::TestWithParam<int> {};

// Each case number seeds one pair; the destination is a third region, the first source or the second.
TEST_P(RegionsAlgebra, MatchesThePixelReferenceInBandedForm) {
  const int Mode = GetParam();
  for (int Case = 0; Case < 400; ++Case) {
    SCOPED_TRACE("case " + std::to_string(Case));
    std::mt19937 Random(static_cast<unsigned>(Case));
    const Sample A = RandomRegion(Random);
    const Sample B = RandomRegion(Random);
    // Checks the sources first, so a mismatch further down points to the combination under test.
    ASSERT_EQ(MaskOf(RectsOf(A.Region)), A.Pixels);
    Rgn Third(0, 0, 0, 0);
    // Cases 0, 1 and 2 write to a third region, to A and to B, then the pattern repeats. Writing
    // over a source fails if the result is stored before that source has been read in full.
    const HRGN Destination = Case % 3 == 0 ? static_cast<HRGN>(Third) : Case % 3 == 1 ? A.Region : B.Region;
    const int Complexity = CombineRgn(Destination, A.Region, B.Region, Mode);
    // Built from the masks, which still describe the sources after the call has overwritten one of
    // them.
    const Mask Expected = Reference(A.Pixels, B.Pixels, Mode);
    EXPECT_EQ(MaskOf(RectsOf(Destination)), Expected);
    ExpectBanded(Destination, Complexity);
    // Reverses the bit layout: P = 27 asks for column 3, row 2.
    for (int P = 0; P < Grid * Grid; ++P) {
      ASSERT_EQ(PtInRegion(Destination, P % Grid, P / Grid) != FALSE, Expected.test(P)) << "pixel " << P;
    }
    DeleteObject(A.Region);
    DeleteObject(B.Region);
  }
}

INSTANTIATE_TEST_SUITE_P(RegionsEveryMode, RegionsAlgebra,
                         testing::Values(RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY),
                         [](const testing::TestParamInfo<int>& Info) { return ModeName(Info.param); });

// One combination and its exact result. Expected is compared element by element, so it must list
// bands from top to bottom and rectangles from left to right.
struct ShapeCase {
  const char* Name;
  RECT A;
  RECT B;
  int Mode;
  std::vector<RECT> Expected;
};

class RegionsShape : public testing::TestWithParam<ShapeCase> {};

TEST_P(RegionsShape, IsTheCanonicalRectangleList) {
  const ShapeCase& C = GetParam();
  Rgn A(CreateRectRgnIndirect(&C.A));
  Rgn B(CreateRectRgnIndirect(&C.B));
  CombineRgn(A, A, B, C.Mode);
  EXPECT_EQ(RectsOf(A), C.Expected);
}

// The cut follows the rows: in HoleLeavesFourPieces, rows 0 to 2 and 4 to 6 are full width and
// rows 2 to 4 keep a piece on either side of the hole. In CrossingBarsXor the shared square from 2
// to 4 drops out, which leaves the same middle band between two narrow ones.
INSTANTIATE_TEST_SUITE_P(
    RegionsCases, RegionsShape,
    testing::Values(ShapeCase{"SideBySideMergeIntoOne", {0, 0, 4, 4}, {4, 0, 9, 4}, RGN_OR, {{0, 0, 9, 4}}},
                    ShapeCase{"StackedMergeIntoOne", {2, 0, 6, 3}, {2, 3, 6, 8}, RGN_OR, {{2, 0, 6, 8}}},
                    ShapeCase{"ElShapeHasTwoBands", {0, 0, 2, 6}, {0, 4, 6, 6}, RGN_OR, {{0, 0, 2, 4}, {0, 4, 6, 6}}},
                    ShapeCase{"HoleLeavesFourPieces",
                              {0, 0, 6, 6},
                              {2, 2, 4, 4},
                              RGN_DIFF,
                              {{0, 0, 6, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {0, 4, 6, 6}}},
                    ShapeCase{"CrossingBarsXor",
                              {0, 2, 6, 4},
                              {2, 0, 4, 6},
                              RGN_XOR,
                              {{2, 0, 4, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {2, 4, 4, 6}}},
                    ShapeCase{"TouchingCornersStaySeparate",
                              {0, 0, 2, 2},
                              {2, 2, 4, 4},
                              RGN_OR,
                              {{0, 0, 2, 2}, {2, 2, 4, 4}}},
                    ShapeCase{"DisjointAndIsEmpty", {0, 0, 2, 2}, {2, 0, 4, 2}, RGN_AND, {}},
                    ShapeCase{"SelfXorIsEmpty", {1, 1, 5, 5}, {1, 1, 5, 5}, RGN_XOR, {}}),
    [](const testing::TestParamInfo<ShapeCase>& Info) { return std::string(Info.param.Name); });

TEST(Regions, RectangleCornersInAnyOrderAndNoAreaGivesEmpty) {
  Rgn Reversed(8, 9, 2, 3);
  RECT Box;
  EXPECT_EQ(GetRgnBox(Reversed, &Box), SIMPLEREGION);
  EXPECT_EQ(Box, (RECT{2, 3, 8, 9}));
  // Top equals bottom, so there is no area, and the box is all zeros with no trace of the
  // position.
  Rgn Flat(4, 4, 9, 4);
  EXPECT_EQ(GetRgnBox(Flat, &Box), NULLREGION);
  EXPECT_EQ(Box, (RECT{0, 0, 0, 0}));
  ASSERT_TRUE(SetRectRgn(Flat, 1, 2, 3, 4));
  EXPECT_EQ(RectsOf(Flat), (std::vector<RECT>{{1, 2, 3, 4}}));
}

TEST(Regions, OffsetMovesEveryRectangleAndRefusesOverflow) {
  Rgn Region(0, 0, 4, 4);
  Rgn Hole(1, 1, 2, 2);
  // Cutting the hole leaves several rectangles, so the move has to reach more than the box.
  CombineRgn(Region, Region, Hole, RGN_DIFF);
  const std::vector<RECT> Before = RectsOf(Region);
  EXPECT_EQ(OffsetRgn(Region, 10, -3), COMPLEXREGION);
  std::vector<RECT> Moved = Before;
  for (RECT& R : Moved) OffsetRect(&R, 10, -3);
  EXPECT_EQ(RectsOf(Region), Moved);
  RECT Box;
  GetRgnBox(Region, &Box);
  EXPECT_EQ(Box, (RECT{10, -3, 14, 1}));
  // The left edge is already 10, so the sum does not fit in 32 bits. The move is refused as a
  // whole and the rectangles stay as they were.
  EXPECT_EQ(OffsetRgn(Region, 2147483647, 0), ERROR);
  EXPECT_EQ(RectsOf(Region), Moved);
}

TEST(Regions, EqualityComparesPixelsNotHistory) {
  Rgn Whole(0, 0, 6, 4);
  Rgn Left(0, 0, 3, 4);
  Rgn Right(3, 0, 6, 4);
  Rgn Joined(0, 0, 0, 0);
  // Two halves meeting at x = 3 merge into the one rectangle that Whole has, so how a region was
  // built leaves no trace.
  CombineRgn(Joined, Left, Right, RGN_OR);
  EXPECT_TRUE(EqualRgn(Whole, Joined));
  EXPECT_FALSE(EqualRgn(Whole, Left));
  Rgn Empty(0, 0, 0, 0);
  // No width at x = 7, so it equals the other empty region in spite of its coordinates.
  Rgn OtherEmpty(7, 7, 7, 20);
  EXPECT_TRUE(EqualRgn(Empty, OtherEmpty));
}

TEST(Regions, RectangleTestNeedsASharedPixel) {
  Rgn Ring(0, 0, 6, 6);
  Rgn Hole(2, 2, 4, 4);
  CombineRgn(Ring, Ring, Hole, RGN_DIFF);
  struct Probe {
    RECT Rect;
    BOOL Inside;
  };
  // {3, 3, 5, 5} starts in the hole but also takes pixel (4, 4) of the ring. {-3, -3, 0, 9} stops
  // just short of column 0, while {-3, -3, 1, 1} takes pixel (0, 0).
  const Probe Probes[] = {
      {{2, 2, 4, 4}, FALSE},  // the hole
      {{3, 3, 5, 5}, TRUE},   {{6, 0, 8, 6}, FALSE},  // right edges are exclusive
      {{5, 5, 3, 3}, TRUE},                           // corners in any order
      {{1, 1, 1, 5}, FALSE},                          // no area
      {{-3, -3, 0, 9}, FALSE}, {{-3, -3, 1, 1}, TRUE},
  };
  for (const Probe& P : Probes) {
    EXPECT_EQ(RectInRegion(Ring, &P.Rect), P.Inside)
        << P.Rect.left << "," << P.Rect.top << "," << P.Rect.right << "," << P.Rect.bottom;
  }
}

TEST(Regions, DataTellsItsSizeAndRoundTrips) {
  Rgn Ring(0, 0, 6, 6);
  Rgn Hole(2, 2, 4, 4);
  CombineRgn(Ring, Ring, Hole, RGN_DIFF);
  const DWORD Size = GetRegionData(Ring, 0, nullptr);
  EXPECT_EQ(Size, sizeof(RGNDATAHEADER) + 4 * sizeof(RECT));
  std::vector<char> Bytes(Size + 8);
  auto* Data = reinterpret_cast<RGNDATA*>(Bytes.data());
  // One byte too few returns 0. A buffer with room to spare returns the size passed in, not the
  // size needed, which is why RectsOf asks with the exact size before comparing.
  EXPECT_EQ(GetRegionData(Ring, Size - 1, Data), 0u);
  ASSERT_EQ(GetRegionData(Ring, Size + 8, Data), Size + 8);
  EXPECT_EQ(Data->rdh.dwSize, sizeof(RGNDATAHEADER));
  EXPECT_EQ(Data->rdh.iType, RDH_RECTANGLES);
  EXPECT_EQ(Data->rdh.nCount, 4u);
  EXPECT_EQ(Data->rdh.nRgnSize, 4 * sizeof(RECT));
  EXPECT_EQ(Data->rdh.rcBound, (RECT{0, 0, 6, 6}));
  Rgn Copy(ExtCreateRegion(nullptr, Size, Data));
  EXPECT_TRUE(EqualRgn(Copy, Ring));
  // The header still promises four rectangles, and the last no longer fits in the stated size.
  EXPECT_EQ(ExtCreateRegion(nullptr, Size - 1, Data), nullptr);
}

// Loose rectangles (overlapping, out of order, empty) become their union in banded form.
TEST(Regions, CreatedFromLooseRectanglesIsTheirUnion) {
  for (int Case = 0; Case < 200; ++Case) {
    SCOPED_TRACE("case " + std::to_string(Case));
    std::mt19937 Random(static_cast<unsigned>(Case));
    // Places the rectangles straight after the header, where RGNDATA has its buffer.
    struct {
      RGNDATAHEADER Header;
      RECT Rects[6];
    } Data;
    const DWORD Count = Random() % 7;
    // The bounding box is left at zeros, so the expected result has to come from the rectangles.
    // The size passed below covers all six slots, and the header's count tells how many are
    // filled.
    Data.Header = {sizeof(RGNDATAHEADER), RDH_RECTANGLES, Count, Count * DWORD{sizeof(RECT)}, {0, 0, 0, 0}};
    std::vector<RECT> Loose;
    for (DWORD I = 0; I < Count; ++I) {
      const auto C = [&] { return static_cast<LONG>(Random() % (Grid + 1)); };
      Data.Rects[I] = {C(), C(), C(), C()};
      // Corners are not sorted here, unlike in CreateRectRgn: a rectangle with left 9 and right 2
      // counts as empty and adds nothing.
      if (Data.Rects[I].left < Data.Rects[I].right && Data.Rects[I].top < Data.Rects[I].bottom) {
        Loose.push_back(Data.Rects[I]);
      }
    }
    Rgn Region(ExtCreateRegion(nullptr, sizeof(Data), reinterpret_cast<const RGNDATA*>(&Data)));
    ASSERT_NE(static_cast<HRGN>(Region), nullptr);
    EXPECT_EQ(MaskOf(RectsOf(Region)), MaskOf(Loose));
    RECT Box;
    // There is no CombineRgn result to pass on, so the complexity comes from GetRgnBox.
    ExpectBanded(Region, GetRgnBox(Region, &Box));
  }
}

TEST(Regions, CreatedThroughAScalingTransform) {
  struct {
    RGNDATAHEADER Header;
    RECT Rects[1];
  } Data = {{sizeof(RGNDATAHEADER), RDH_RECTANGLES, 1, sizeof(RECT), {1, 2, 3, 5}}, {{1, 2, 3, 5}}};
  const auto* Raw = reinterpret_cast<const RGNDATA*>(&Data);
  // x becomes 2x + 10 and y becomes -y: 1 and 3 give 12 and 16, 2 and 5 give -2 and -5. The flip
  // swaps top and bottom, so the result must be put back in order.
  const XFORM Scale = {2.0f, 0.0f, 0.0f, -1.0f, 10.0f, 0.0f};
  Rgn Scaled(ExtCreateRegion(&Scale, sizeof(Data), Raw));
  EXPECT_EQ(RectsOf(Scaled), (std::vector<RECT>{{12, -5, 16, -2}}));
  // A quarter turn has its factors off the diagonal, and creation answers with null.
  const XFORM Rotate = {0.0f, 1.0f, -1.0f, 0.0f, 0.0f, 0.0f};
  EXPECT_EQ(ExtCreateRegion(&Rotate, sizeof(Data), Raw), nullptr);
}

TEST(Regions, BadHandlesFailWithoutHarm) {
  Rgn Live(0, 0, 4, 4);
  const HRGN Deleted = CreateRectRgn(0, 0, 2, 2);
  ASSERT_TRUE(DeleteObject(Deleted));
  // Three kinds of bad handle: null, one that was valid until deleted, and a made-up number.
  const HRGN Bad[] = {nullptr, Deleted, reinterpret_cast<HRGN>(uintptr_t{0x7777})};
  // Odd start values, so the check at the end shows that a failed GetRgnBox left the box
  // untouched.
  RECT Box = {1, 1, 1, 1};
  const RECT Probe = {0, 0, 1, 1};
  for (const HRGN H : Bad) {
    EXPECT_EQ(CombineRgn(H, Live, Live, RGN_OR), ERROR);
    EXPECT_EQ(CombineRgn(Live, H, Live, RGN_OR), ERROR);
    EXPECT_EQ(CombineRgn(Live, Live, H, RGN_AND), ERROR);
    EXPECT_EQ(OffsetRgn(H, 1, 1), ERROR);
    EXPECT_EQ(GetRgnBox(H, &Box), ERROR);
    EXPECT_FALSE(SetRectRgn(H, 0, 0, 1, 1));
    EXPECT_FALSE(EqualRgn(H, Live));
    EXPECT_FALSE(PtInRegion(H, 0, 0));
    EXPECT_FALSE(RectInRegion(H, &Probe));
    EXPECT_EQ(GetRegionData(H, 0, nullptr), 0u);
  }
  // 9 is none of the five modes, so the call fails although its handles are good.
  EXPECT_EQ(CombineRgn(Live, Live, Live, 9), ERROR);
  EXPECT_EQ(CombineRgn(Live, Live, nullptr, RGN_COPY), SIMPLEREGION);  // the copy takes one source
  EXPECT_EQ(Box, (RECT{1, 1, 1, 1}));
  // Live was the destination of several failed calls and must still be its first rectangle.
  EXPECT_EQ(RectsOf(Live), (std::vector<RECT>{{0, 0, 4, 4}}));
}

}  // namespace
