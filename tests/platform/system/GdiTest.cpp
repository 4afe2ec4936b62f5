/*
 * Checks bitmaps, memory contexts, coordinate origins and contexts that draw on a caller's own
 * pixels. The bitmap tests create objects and read back their records; the context tests follow
 * selection, which ties a bitmap to one context until another is selected or the context is
 * deleted. The origin cases share one body that draws a single pixel and looks for it on the
 * canvas. The GdiTarget fixture keeps a pixel buffer and a list of reported rectangles, both of
 * which its context reaches until the fixture destroys it.
 */
#include <gtest/gtest.h>

#include <utility>

#include "DeviceTarget.h"
#include "GdiTestCanvas.h"

namespace sys {
namespace {

using testing::Canvas;
using testing::DibInfo;
using testing::Marker;

// A positive Height makes a bottom-up section, a negative one a top-down section. Ignored takes
// the pixel address when the caller doesn't want it. The caller deletes the bitmap.
HBITMAP MakeSection(int Width, int Height, void** Bits = nullptr) {
  const BITMAPINFO Info = DibInfo(Width, Height);
  void* Ignored = nullptr;
  return CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, Bits ? Bits : &Ignored, nullptr, 0);
}

TEST(GdiBitmaps, DibSectionsDescribeThemselvesAsCreated) {
  for (const int Height : {3, -3}) {
    void* Bits = nullptr;
    const HBITMAP Section = MakeSection(5, Height, &Bits);
    ASSERT_NE(Section, nullptr);
    DIBSECTION Got = {};
    // The buffer size selects the record: room for a DIBSECTION yields the full one, room for a
    // BITMAP just its first part, and a null buffer asks for the size.
    ASSERT_EQ(GetObject(Section, sizeof(Got), &Got), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(Got.dsBm.bmWidth, 5);
    EXPECT_EQ(Got.dsBm.bmHeight, 3);
    EXPECT_EQ(Got.dsBm.bmWidthBytes, 20);
    EXPECT_EQ(Got.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(Got.dsBm.bmBits, Bits);
    // The sign of the height survives here, while bmHeight above is 3 for both orientations.
    EXPECT_EQ(Got.dsBmih.biHeight, Height);
    EXPECT_EQ(*static_cast<uint32_t*>(Bits), 0u);
    BITMAP Small = {};
    EXPECT_EQ(GetObject(Section, sizeof(Small), &Small), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(Small.bmBits, Bits);
    EXPECT_EQ(GetObject(Section, 0, nullptr), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_TRUE(DeleteObject(Section));
  }
}

TEST(GdiBitmaps, OnlySaneThirtyTwoBitSectionsAreMade) {
  BITMAPINFO Info = DibInfo(4, 4, 24);
  // Starts out non-null so that the check after the refused call shows the pointer being cleared.
  void* Bits = &Info;
  EXPECT_EQ(CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0), nullptr);
  EXPECT_EQ(Bits, nullptr);
  Info = DibInfo(0, 4);
  EXPECT_EQ(CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0), nullptr);
  Info = DibInfo(4, 4);
  EXPECT_EQ(CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, &Info, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &Bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateDIBSection(nullptr, &Info, 1, &Bits, nullptr, 0), nullptr);
  // BI_BITFIELDS expects three colour masks directly after the header, and BITMAPINFO itself has
  // room for one colour entry, so this struct supplies the layout.
  struct {
    BITMAPINFOHEADER Header;
    DWORD Masks[3];
  } Fields = {Info.bmiHeader, {0xFF0000u, 0xFF00u, 0xFFu}};
  Fields.Header.biCompression = BI_BITFIELDS;
  const auto* WithMasks = reinterpret_cast<const BITMAPINFO*>(&Fields);
  const HBITMAP Standard = CreateDIBSection(nullptr, WithMasks, DIB_RGB_COLORS, &Bits, nullptr, 0);
  EXPECT_NE(Standard, nullptr);
  DeleteObject(Standard);
  // With red and blue exchanged the masks no longer describe the layout accepted above, and the
  // section is refused.
  std::swap(Fields.Masks[0], Fields.Masks[2]);
  EXPECT_EQ(CreateDIBSection(nullptr, WithMasks, DIB_RGB_COLORS, &Bits, nullptr, 0), nullptr);
}

TEST(GdiBitmaps, MonochromeBitmapsUnpackToBlackAndWhite) {
  const uint8_t Rows[] = {0xA0, 0x00, 0x40, 0x00};  // 3 x 2: rows padded to 16 bits
  const HBITMAP Mono = CreateBitmap(3, 2, 1, 1, Rows);
  BITMAP Got = {};
  ASSERT_EQ(GetObject(Mono, sizeof(Got), &Got), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(Got.bmBitsPixel, 1);
  EXPECT_EQ(Got.bmWidthBytes, 2);
  EXPECT_EQ(Got.bmBits, nullptr);
  // The fill differs from both black and white, so a pixel the copy missed would show.
  Canvas Dest(3, 2, 0x55u);
  const HDC Memory = CreateCompatibleDC(Dest.DC);
  const HGDIOBJ Default = SelectObject(Memory, Mono);
  ASSERT_TRUE(BitBlt(Dest.DC, 0, 0, 3, 2, Memory, 0, 0, SRCCOPY));
  constexpr uint32_t W = 0xFFFFFFFFu;
  // The highest bit is the leftmost pixel and a set bit is white: 0xA0 starts with 101 and gives
  // W, 0, W; 0x40 starts with 010 and gives 0, W, 0.
  EXPECT_EQ(Dest.Pixels(), (std::vector<uint32_t>{W, 0, W, 0, W, 0}));
  // The bitmap has to leave the context first, because DeleteObject refuses one that is still
  // selected.
  SelectObject(Memory, Default);
  DeleteDC(Memory);
  EXPECT_TRUE(DeleteObject(Mono));
}

TEST(GdiContexts, MemoryContextsStartWithAOnePixelBitmap) {
  const HDC Memory = CreateCompatibleDC(nullptr);
  ASSERT_NE(Memory, nullptr);
  EXPECT_EQ(GetObjectType(Memory), OBJ_MEMDC);
  const HGDIOBJ Default = GetCurrentObject(Memory, OBJ_BITMAP);
  BITMAP Got = {};
  ASSERT_EQ(GetObject(Default, sizeof(Got), &Got), static_cast<int>(sizeof(BITMAP)));
  EXPECT_EQ(Got.bmWidth, 1);
  EXPECT_EQ(Got.bmHeight, 1);
  EXPECT_TRUE(DeleteObject(Default));  // shared: it stays
  EXPECT_EQ(GetObjectType(Default), OBJ_BITMAP);
  RECT Box = {};
  // Without a clip the box is the extent of the selected bitmap, here the single default pixel.
  EXPECT_EQ(GetClipBox(Memory, &Box), SIMPLEREGION);
  EXPECT_EQ(Box, (RECT{0, 0, 1, 1}));
  EXPECT_TRUE(DeleteDC(Memory));
}

TEST(GdiContexts, SelectedBitmapIsHeldUntilItsContextLetsItGo) {
  const HBITMAP Section = MakeSection(2, 2);
  const HDC Memory = CreateCompatibleDC(nullptr);
  const HDC Other = CreateCompatibleDC(nullptr);
  const HGDIOBJ Default = SelectObject(Memory, Section);
  EXPECT_NE(Default, nullptr);
  EXPECT_EQ(GetCurrentObject(Memory, OBJ_BITMAP), Section);
  EXPECT_FALSE(DeleteObject(Section));
  EXPECT_EQ(SelectObject(Other, Section), nullptr);   // one context at a time
  EXPECT_EQ(SelectObject(Memory, Section), Section);  // selecting it again is harmless
  // Selecting the default bitmap again releases Section, which is what lets Other take it on the
  // next line.
  EXPECT_EQ(SelectObject(Memory, Default), Section);
  EXPECT_NE(SelectObject(Other, Section), nullptr);
  EXPECT_TRUE(DeleteDC(Other));  // the bitmap goes back to its owner
  EXPECT_EQ(GetObjectType(Section), OBJ_BITMAP);
  EXPECT_TRUE(DeleteObject(Section));
  EXPECT_EQ(GetObjectType(Section), 0u);
  EXPECT_TRUE(DeleteDC(Memory));
}

// Brushes are not kept here, so raster operations that read a pattern are refused (the platform's
// draw with the selected brush).
TEST(GdiContexts, PatternOperationsFailAndLeaveThePixels) {
  Canvas Dest(2, 2, 0x0F0F00FFu);
  constexpr DWORD PatternCopy = 0x00F00021;
  // The canvas is a valid source for itself, so the refusal can come from the operation alone.
  EXPECT_FALSE(BitBlt(Dest.DC, 0, 0, 2, 2, Dest.DC, 0, 0, PatternCopy));
  EXPECT_EQ(Dest.At(1, 1), 0x0F0F00FFu);
}

TEST(GdiContexts, DeadAndWrongHandlesFailEverywhere) {
  const HDC Dead = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(DeleteDC(Dead));
  const HRGN Region = CreateRectRgn(0, 0, 1, 1);
  const HBITMAP Section = MakeSection(1, 1);
  Canvas Live(2, 2);
  // The handles cover a deleted context, live objects of other kinds, a made-up value and null.
  // The calls must leave Region and Section alive, as both are used and deleted after the loop.
  for (const HDC Bad : {Dead, reinterpret_cast<HDC>(Region), reinterpret_cast<HDC>(Section),
                        reinterpret_cast<HDC>(uintptr_t{0x4321}), HDC{nullptr}}) {
    RECT Box;
    POINT Where;
    EXPECT_FALSE(DeleteDC(Bad));
    EXPECT_EQ(SelectObject(Bad, Section), nullptr);
    EXPECT_EQ(GetCurrentObject(Bad, OBJ_BITMAP), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(Bad, 1, 1), nullptr);
    EXPECT_FALSE(SetWindowOrgEx(Bad, 1, 1, nullptr));
    EXPECT_FALSE(GetWindowOrgEx(Bad, &Where));
    EXPECT_FALSE(SetViewportOrgEx(Bad, 1, 1, nullptr));
    EXPECT_EQ(SetStretchBltMode(Bad, COLORONCOLOR), 0);
    EXPECT_EQ(SelectClipRgn(Bad, Region), ERROR);
    EXPECT_EQ(IntersectClipRect(Bad, 0, 0, 1, 1), ERROR);
    EXPECT_EQ(GetClipBox(Bad, &Box), ERROR);
    EXPECT_EQ(GetClipRgn(Bad, Region), -1);
    EXPECT_EQ(GetRandomRgn(Bad, Region, SYSRGN), -1);
    EXPECT_FALSE(BitBlt(Bad, 0, 0, 1, 1, Live.DC, 0, 0, SRCCOPY));
    EXPECT_FALSE(BitBlt(Live.DC, 0, 0, 1, 1, Bad, 0, 0, SRCCOPY));
    EXPECT_FALSE(AlphaBlend(Live.DC, 0, 0, 1, 1, Bad, 0, 0, 1, 1, {AC_SRC_OVER, 0, 255, 0}));
    EXPECT_EQ(GetPixel(Bad, 0, 0), CLR_INVALID);
  }
  // A null context is accepted as a model elsewhere in these tests, but a deleted one is not.
  EXPECT_EQ(CreateCompatibleDC(Dead), nullptr);
  BITMAP Record = {};
  EXPECT_EQ(GetObject(Region, sizeof(Record), &Record), 0);
  EXPECT_EQ(SelectObject(Live.DC, reinterpret_cast<HGDIOBJ>(uintptr_t{0x4321})), nullptr);
  EXPECT_EQ(SelectClipRgn(Live.DC, reinterpret_cast<HRGN>(Section)), ERROR);
  // Contexts go through DeleteDC and not DeleteObject. The refusal must leave Live.DC usable,
  // since the canvas still releases it in its destructor.
  EXPECT_FALSE(DeleteObject(Live.DC));
  EXPECT_FALSE(DeleteObject(Dead));
  EXPECT_TRUE(DeleteObject(Region));
  EXPECT_FALSE(DeleteObject(Region));
  EXPECT_TRUE(DeleteObject(Section));
}

// Logical point (0, 0) after the origins are set, in device pixels.
struct OriginCase {
  POINT Window;
  POINT Viewport;
  POINT WindowOffset;
  // Equals Viewport - (Window + WindowOffset): with window (-1, 0), offset (-1, -3) and viewport
  // (0, 0) it is (2, 3). It has to lie on the 8 x 8 canvas for the pixel to be found.
  POINT Device;
};

class GdiOrigins : public ::testing::TestWithParam<OriginCase> {};

TEST_P(GdiOrigins, MoveWhereLogicalPointsLand) {
  const OriginCase C = GetParam();
  Canvas Dest(8, 8);
  POINT Previous = {};
  ASSERT_TRUE(SetWindowOrgEx(Dest.DC, C.Window.x, C.Window.y, &Previous));
  EXPECT_EQ(Previous, (POINT{0, 0}));
  ASSERT_TRUE(SetViewportOrgEx(Dest.DC, C.Viewport.x, C.Viewport.y, nullptr));
  ASSERT_TRUE(OffsetWindowOrgEx(Dest.DC, C.WindowOffset.x, C.WindowOffset.y, &Previous));
  EXPECT_EQ(Previous, C.Window);
  POINT Now = {};
  GetWindowOrgEx(Dest.DC, &Now);
  EXPECT_EQ(Now, (POINT{C.Window.x + C.WindowOffset.x, C.Window.y + C.WindowOffset.y}));
  GetViewportOrgEx(Dest.DC, &Now);
  EXPECT_EQ(Now, C.Viewport);
  ASSERT_EQ(SetPixel(Dest.DC, 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3));
  // RGB keeps red in the lowest byte, while the 32-bit pixel has it in bits 16 to 23, so the bytes
  // trade places. The top byte is 0.
  EXPECT_EQ(Dest.At(C.Device.x, C.Device.y), 0x00010203u);
  RECT Box = {};
  GetClipBox(Dest.DC, &Box);
  // The whole surface seen in logical coordinates: with Device (3, 5) it runs from (-3, -5) to (5,
  // 3).
  EXPECT_EQ(Box, (RECT{-C.Device.x, -C.Device.y, 8 - C.Device.x, 8 - C.Device.y}));
}

INSTANTIATE_TEST_SUITE_P(WindowAndViewport, GdiOrigins,
                         ::testing::Values(OriginCase{{0, 0}, {0, 0}, {0, 0}, {0, 0}},
                                           OriginCase{{-3, -5}, {0, 0}, {0, 0}, {3, 5}},
                                           OriginCase{{2, 1}, {3, 4}, {0, 0}, {1, 3}},
                                           OriginCase{{-1, 0}, {0, 0}, {-1, -3}, {2, 3}},
                                           OriginCase{{0, 0}, {7, 1}, {1, 1}, {6, 0}}));

// A target over the test's own pixels: device (0, 0) at (2, 1) of a 8 x 6 surface.
class GdiTarget : public ::testing::Test {
 protected:
  GdiTarget() : Pixels(48, 0) {
    detail::DCTarget Target;
    Target.Pixels = {Pixels.data(), 8, 6, 32};
    Target.Origin = {2, 1};
    // Given in device coordinates, so with the origin at (2, 1) it covers (2, 1) to (6, 4) of the
    // surface.
    Target.SystemRegion = CreateRectRgn(0, 0, 4, 3);
    Target.Drawn = [this](const RECT& R) { Reported.push_back(R); };
    DC = detail::CreateTargetDC(std::move(Target));
  }
  // The context goes first, while Pixels and Reported still exist: it draws into the one, and its
  // callback appends to the other through this.
  ~GdiTarget() override { detail::DestroyTargetDC(DC); }
  // The target holds the address of this storage, so the vector must not be resized while DC is
  // alive.
  std::vector<uint32_t> Pixels;
  std::vector<RECT> Reported;
  HDC DC = nullptr;
};

TEST_F(GdiTarget, DrawnReportsTheChangedSurfaceRectangle) {
  struct Case {
    RECT Fill;  // device coordinates
    std::vector<RECT> Expected;
  };
  // A fill is cut to the system region and then shifted by the origin: {3, 2, 9, 9} becomes {3, 2,
  // 4, 3} and is reported as {5, 3, 6, 4}. A fill that lies outside or has no width changes
  // nothing and is not reported at all.
  const Case Cases[] = {{{0, 0, 1, 1}, {{2, 1, 3, 2}}},
                        {{-5, -5, 20, 20}, {{2, 1, 6, 4}}},
                        {{3, 2, 9, 9}, {{5, 3, 6, 4}}},
                        {{4, 0, 6, 2}, {}},
                        {{0, 0, 0, 5}, {}}};
  for (const Case& C : Cases) {
    Reported.clear();
    BitBlt(DC, C.Fill.left, C.Fill.top, C.Fill.right - C.Fill.left, C.Fill.bottom - C.Fill.top, nullptr, 0, 0,
           WHITENESS);
    EXPECT_EQ(Reported, C.Expected) << C.Fill.left << "," << C.Fill.top;
  }
  int Changed = 0;
  // Pixels is not reset between cases, so this counts their union. The second case alone fills the
  // 4 x 3 region, which makes 12.
  for (const uint32_t P : Pixels) Changed += P != 0;
  EXPECT_EQ(Changed, 12);  // only the system region
}

TEST_F(GdiTarget, SystemRegionLimitsTheClipBoxAndIsTheRandomRegion) {
  RECT Box = {};
  EXPECT_EQ(GetClipBox(DC, &Box), SIMPLEREGION);
  EXPECT_EQ(Box, (RECT{0, 0, 4, 3}));
  IntersectClipRect(DC, -2, 1, 2, 9);
  EXPECT_EQ(GetClipBox(DC, &Box), SIMPLEREGION);
  EXPECT_EQ(Box, (RECT{0, 1, 2, 3}));
  const HRGN System = CreateRectRgn(0, 0, 0, 0);
  // The clip set above does not narrow this region, and it comes back shifted by the target's
  // origin, unlike the clip box.
  EXPECT_EQ(GetRandomRgn(DC, System, SYSRGN), 1);
  RECT SystemBox = {};
  EXPECT_EQ(GetRgnBox(System, &SystemBox), SIMPLEREGION);
  EXPECT_EQ(SystemBox, (RECT{2, 1, 6, 4}));  // a target of no window lies at the screen's corner
  EXPECT_EQ(GetRandomRgn(DC, System, 1), -1);
  const HDC Memory = CreateCompatibleDC(DC);
  // A memory context has no system region, which gives 0, not the -1 of an unsupported region
  // number.
  EXPECT_EQ(GetRandomRgn(Memory, System, SYSRGN), 0);
  const HBITMAP Section = MakeSection(1, 1);
  EXPECT_EQ(SelectObject(DC, Section), nullptr);  // window contexts take no bitmap
  DeleteObject(Section);
  // Target contexts and memory contexts each have their own destroy call, and either one refuses
  // the other kind. DC therefore stays alive for the fixture's destructor, and Memory for DeleteDC
  // below.
  EXPECT_FALSE(DeleteDC(DC));
  EXPECT_FALSE(detail::DestroyTargetDC(Memory));
  DeleteDC(Memory);
  DeleteObject(System);
}

}  // namespace
}  // namespace sys
