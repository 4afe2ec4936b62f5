/*
 * Checks how a device context's clip region is combined, reported and applied to drawing. Each
 * ClipCase runs its calls on a fresh canvas, and one parameterized body then compares the return
 * code, the clip box and the painted pixels with the case. The expected pixels come from Reached,
 * which fills plain rectangles in a vector, so no region call takes part in judging the result.
 * Two further tests cover the copying of region handles and the coordinates of the clip box.
 */
#include <gtest/gtest.h>

#include <functional>

#include "GdiTestCanvas.h"

namespace sys {
namespace {

using testing::Canvas;

// The pixels of a 10 x 10 canvas that a full-surface fill reaches, as the union of Rects.
std::vector<uint32_t> Reached(const std::vector<RECT>& Rects) {
  std::vector<uint32_t> Pixels(100, 0);
  for (const RECT& R : Rects) {
    for (LONG Y = R.top; Y < R.bottom; ++Y) {
      // Right and bottom are exclusive, and the index runs row by row from the top, as in
      // Canvas::Pixels. Rectangles must stay within 0 to 10: {0, 0, 10, 10} ends at index 99. The
      // value is all ones because WHITENESS sets the top byte too.
      for (LONG X = R.left; X < R.right; ++X) Pixels[static_cast<size_t>(Y * 10 + X)] = 0xFFFFFFFFu;
    }
  }
  return Pixels;
}

// Combines R with the current clip through a short-lived region, which can be deleted at once
// because the context keeps its own copy.
int SelectRect(HDC DC, int Mode, RECT R) {
  const HRGN Region = CreateRectRgnIndirect(&R);
  const int Result = ExtSelectClipRgn(DC, Region, Mode);
  DeleteObject(Region);
  return Result;
}

// Result is compared twice, with the return value of Steps and with that of GetClipBox, so Steps
// has to return the code of the final clip. Steps must also leave the window origin at (0, 0),
// since Box and the full-canvas fill are given in those coordinates.
struct ClipCase {
  const char* Name;
  std::function<int(HDC)> Steps;  // returns the last call's result
  int Result;
  RECT Box;
  std::vector<RECT> Drawable;
};

class GdiClipAlgebra : public ::testing::TestWithParam<ClipCase> {};

TEST_P(GdiClipAlgebra, LimitsDrawingToTheCombinedRegion) {
  const ClipCase& C = GetParam();
  Canvas Dest(10, 10);
  EXPECT_EQ(C.Steps(Dest.DC), C.Result);
  RECT Box = {};
  EXPECT_EQ(GetClipBox(Dest.DC, &Box), C.Result);
  EXPECT_EQ(Box, C.Box);
  // WHITENESS reads no source, so a null source context will do. The call has to succeed even when
  // the clip is empty and nothing is painted.
  ASSERT_TRUE(BitBlt(Dest.DC, 0, 0, 10, 10, nullptr, 0, 0, WHITENESS));
  EXPECT_EQ(Dest.Pixels(), Reached(C.Drawable));
}

INSTANTIATE_TEST_SUITE_P(Operations, GdiClipAlgebra,
                         ::testing::Values(ClipCase{"Intersect",
                                                    [](HDC DC) { return IntersectClipRect(DC, 2, 2, 8, 8); },
                                                    SIMPLEREGION,
                                                    {2, 2, 8, 8},
                                                    {{2, 2, 8, 8}}},
                                           ClipCase{"IntersectThenExclude",
                                                    [](HDC DC) {
                                                      IntersectClipRect(DC, 2, 2, 8, 8);
                                                      // The hole lies inside the clip, so the box stays
                                                      // {2, 2, 8, 8} while the region becomes complex. Of
                                                      // 36 pixels 32 remain: the strips above, left, right
                                                      // and below the hole.
                                                      return ExcludeClipRect(DC, 4, 4, 6, 6);
                                                    },
                                                    COMPLEXREGION,
                                                    {2, 2, 8, 8},
                                                    {{2, 2, 8, 4}, {2, 4, 4, 6}, {6, 4, 8, 6}, {2, 6, 8, 8}}},
                                           ClipCase{"ExcludeFromNoClip",
                                                    [](HDC DC) { return ExcludeClipRect(DC, 0, 0, 10, 5); },
                                                    SIMPLEREGION,
                                                    {0, 5, 10, 10},
                                                    {{0, 5, 10, 10}}},
                                           ClipCase{"SelectThenOr",
                                                    [](HDC DC) {
                                                      SelectRect(DC, RGN_COPY, {1, 1, 3, 3});
                                                      return SelectRect(DC, RGN_OR, {5, 5, 7, 7});
                                                    },
                                                    COMPLEXREGION,
                                                    {1, 1, 7, 7},
                                                    {{1, 1, 3, 3}, {5, 5, 7, 7}}},
                                           ClipCase{"XorWithEverything",
                                                    [](HDC DC) {
                                                      // With no clip selected the combination starts from
                                                      // the whole surface, so XOR with the same 10 x 10
                                                      // rectangle leaves nothing.
                                                      return SelectRect(DC, RGN_XOR, {0, 0, 10, 10});
                                                    },
                                                    NULLREGION,
                                                    {0, 0, 0, 0},
                                                    {}},
                                           ClipCase{"DiffFromNoClip",
                                                    [](HDC DC) {
                                                      return SelectRect(DC, RGN_DIFF, {0, 0, 5, 10});
                                                    },
                                                    SIMPLEREGION,
                                                    {5, 0, 10, 10},
                                                    {{5, 0, 10, 10}}},
                                           ClipCase{"AndTwice",
                                                    [](HDC DC) {
                                                      SelectRect(DC, RGN_AND, {0, 0, 6, 6});
                                                      return SelectRect(DC, RGN_AND, {3, 3, 9, 9});
                                                    },
                                                    SIMPLEREGION,
                                                    {3, 3, 6, 6},
                                                    {{3, 3, 6, 6}}},
                                           ClipCase{"SelectNullRemovesTheClip",
                                                    [](HDC DC) {
                                                      IntersectClipRect(DC, 2, 2, 3, 3);
                                                      return SelectClipRgn(DC, nullptr);
                                                    },
                                                    SIMPLEREGION,
                                                    {0, 0, 10, 10},
                                                    {{0, 0, 10, 10}}},
                                           ClipCase{"ClipBeyondTheSurface",
                                                    [](HDC DC) { return IntersectClipRect(DC, 20, 20, 30, 30); },
                                                    NULLREGION,
                                                    {0, 0, 0, 0},
                                                    {}},
                                           ClipCase{"ReversedRectangleIsEmpty",
                                                    [](HDC DC) { return IntersectClipRect(DC, 8, 8, 2, 2); },
                                                    NULLREGION,
                                                    {0, 0, 0, 0},
                                                    {}},
                                           ClipCase{"WholePlaneRectangleUnderAnOrigin",
                 [](HDC DC) {
                   SetWindowOrgEx(DC, -5, 3, nullptr);
                   // Device x is logical x + 5 and device y is logical y - 3 here, so 2147483647 +
                   // 5 and -2147483647 - 3 both leave the 32-bit range. Edges that wrapped would
                   // not give a clip covering the surface.
                   const int Result = IntersectClipRect(DC, -2147483647, -2147483647, 2147483647, 2147483647);
                   SetWindowOrgEx(DC, 0, 0, nullptr);
                   return Result;
                 },
                 SIMPLEREGION, {0, 0, 10, 10}, {{0, 0, 10, 10}}},
        ClipCase{"LogicalRectanglesFollowTheOrigin",
                                                    [](HDC DC) {
                                                      SetWindowOrgEx(DC, 5, -5, nullptr);
                                                      const int Result = IntersectClipRect(DC, 5, -5, 7, -3);
                                                      // The clip is kept in device pixels, (0, 0) to (2,
                                                      // 2) once the origin (5, -5) is subtracted, so
                                                      // resetting the origin does not move it.
                                                      SetWindowOrgEx(DC, 0, 0, nullptr);
                                                      return Result;
                                                    },
                                                    SIMPLEREGION,
                                                    {0, 0, 2, 2},
                                                    {{0, 0, 2, 2}}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(GdiClipRegion, IsACopyThatGetClipRgnHandsBack) {
  Canvas Dest(10, 10);
  const HRGN Out = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(GetClipRgn(Dest.DC, Out), 0);
  const HRGN Source = CreateRectRgn(1, 2, 3, 4);
  EXPECT_EQ(SelectClipRgn(Dest.DC, Source), SIMPLEREGION);
  // Changing and then deleting the source must not reach the context's copy: the clip read back is
  // still (1, 2, 3, 4).
  SetRectRgn(Source, 0, 0, 9, 9);
  DeleteObject(Source);
  EXPECT_EQ(GetClipRgn(Dest.DC, Out), 1);
  const HRGN Expected = CreateRectRgn(1, 2, 3, 4);
  EXPECT_TRUE(EqualRgn(Out, Expected));
  const HRGN Other = CreateRectRgn(5, 5, 6, 6);
  // For a region, SelectObject returns a region code and not the previous object, hence the cast
  // to an integer.
  EXPECT_EQ(reinterpret_cast<intptr_t>(SelectObject(Dest.DC, Other)), SIMPLEREGION);
  EXPECT_EQ(GetClipRgn(Dest.DC, Out), 1);
  EXPECT_TRUE(EqualRgn(Out, Other));
  // SelectClipRgn takes a null region to remove the clip, but RGN_AND needs a real one to combine
  // with.
  EXPECT_EQ(ExtSelectClipRgn(Dest.DC, nullptr, RGN_AND), ERROR);
  EXPECT_EQ(ExtSelectClipRgn(Dest.DC, Other, 9), ERROR);
  // -1 reports a failure, here a handle that is no region, and so differs from the 0 of a context
  // without a clip.
  EXPECT_EQ(GetClipRgn(Dest.DC, reinterpret_cast<HRGN>(uintptr_t{0x4321})), -1);
  for (const HRGN R : {Out, Expected, Other}) DeleteObject(R);
}

TEST(GdiClipRegion, ClipBoxIsInLogicalCoordinates) {
  Canvas Dest(10, 10);
  IntersectClipRect(Dest.DC, 2, 3, 6, 7);
  // The clip stays at device (2, 3, 6, 7). Logical is device plus window origin less viewport
  // origin, so x shifts by -4 - 1 = -5 and y by 1 - 1 = 0, which gives the box (-3, 3, 1, 7).
  SetWindowOrgEx(Dest.DC, -4, 1, nullptr);
  SetViewportOrgEx(Dest.DC, 1, 1, nullptr);
  RECT Box = {};
  EXPECT_EQ(GetClipBox(Dest.DC, &Box), SIMPLEREGION);
  EXPECT_EQ(Box, (RECT{-3, 3, 1, 7}));
}

}  // namespace
}  // namespace sys
