/*
 * Checks the cursor functions: show count, position and clipping, cursors built from bitmaps,
 * shared standard cursors and the mouse settings. MakeImage and PixelsOf form a pair, one filling
 * a DIB section and the other reading its pixels back for comparison. The cursor state is shared
 * by the process, so tests put back the count, clip or shown cursor they changed. The settings
 * tests write to the registry store and reload it afterwards.
 */
#include "Cursors.h"

#include <gtest/gtest.h>

#include <string>

#include "Display.h"
#include "Gdi.h"
#include "Input.h"
#include "Registry.h"

namespace {

using namespace sys;

TEST(Cursors, ShowCountHidesBelowZero) {
  // The count starts at 0 and each call returns the new value. The calls balance, so later tests
  // find it at 0 again.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_EQ(ShowCursor(FALSE), -2);
  EXPECT_EQ(ShowCursor(TRUE), -1);
  EXPECT_EQ(ShowCursor(TRUE), 0);
}

TEST(Cursors, ClipKeepsThePositionInside) {
  ASSERT_TRUE(SetCursorPos(10, 20));
  POINT Where;
  ASSERT_TRUE(GetCursorPos(&Where));
  EXPECT_EQ(Where, (POINT{10, 20}));
  const RECT Clip = {100, 100, 200, 150};
  ASSERT_TRUE(ClipCursor(&Clip));
  // Setting the clip moves the cursor at once: (10, 20) is pulled to the nearest corner, (100,
  // 100).
  GetCursorPos(&Where);
  EXPECT_EQ(Where, (POINT{100, 100}));
  SetCursorPos(500, 500);
  GetPhysicalCursorPos(&Where);
  // The right and bottom edges are exclusive, so 200 and 150 allow at most 199 and 149.
  EXPECT_EQ(Where, (POINT{199, 149}));
  RECT Got;
  ASSERT_TRUE(GetClipCursor(&Got));
  EXPECT_EQ(Got, Clip);
  // Null lifts the clip, after which the whole screen is the limit.
  ClipCursor(nullptr);
  GetClipCursor(&Got);
  EXPECT_EQ(Got, (RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
  SetCursorPos(-5, 99999);
  GetCursorPos(&Where);
  EXPECT_EQ(Where, (POINT{0, GetSystemMetrics(SM_CYSCREEN) - 1}));
}

// A 32-bit top-down DIB section of Width x Height filled with distinct premultiplied pixels.
HBITMAP MakeImage(int Width, int Height) {
  BITMAPINFO Info = {};
  Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  Info.bmiHeader.biWidth = Width;
  // A negative height makes the rows run from the top down, so index 0 is the top left pixel.
  Info.bmiHeader.biHeight = -Height;
  Info.bmiHeader.biPlanes = 1;
  Info.bmiHeader.biBitCount = 32;
  Info.bmiHeader.biCompression = BI_RGB;
  void* Bits = nullptr;
  const HBITMAP Bitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  auto* Pixels = static_cast<uint32_t*>(Bits);
  // Alpha is 0x80 and the colour channels stay below it for these small images: in the 5 x 3 one
  // the last pixel's largest channel is 14 * 3 = 42. That keeps the pixels valid as premultiplied
  // colour.
  for (int I = 0; I < Width * Height; ++I) Pixels[I] = 0x80000000u | static_cast<uint32_t>(I * 0x010203);
  return Bitmap;
}

// Returns the pixels in memory order. GetObject fills a whole DIBSECTION just for DIB sections, so
// another bitmap or a dead handle gives an empty vector and the comparison fails. Rows of 32-bit
// pixels have no padding, so one run of width times height covers the image.
std::vector<uint32_t> PixelsOf(HBITMAP Bitmap) {
  DIBSECTION Section = {};
  if (GetObject(Bitmap, sizeof(Section), &Section) != sizeof(Section)) return {};
  const auto* Bits = static_cast<const uint32_t*>(Section.dsBm.bmBits);
  return std::vector<uint32_t>(Bits, Bits + Section.dsBm.bmWidth * Section.dsBm.bmHeight);
}

TEST(Cursors, MadeFromA32BitImageKeepsItsPixelsAndHotSpot) {
  const HBITMAP Image = MakeImage(5, 3);
  const HBITMAP Mask = CreateBitmap(5, 3, 1, 1, nullptr);
  const std::vector<uint32_t> Expected = PixelsOf(Image);
  ICONINFO Info = {FALSE, 2, 1, Mask, Image};
  const HCURSOR Cursor = CreateIconIndirect(&Info);
  ASSERT_NE(Cursor, nullptr);
  DeleteObject(Image);  // the cursor holds its own copy
  DeleteObject(Mask);
  ICONINFO Back = {};
  ASSERT_TRUE(GetIconInfo(Cursor, &Back));
  EXPECT_EQ(Back.fIcon, FALSE);
  EXPECT_EQ(Back.xHotspot, 2u);
  EXPECT_EQ(Back.yHotspot, 1u);
  EXPECT_EQ(PixelsOf(Back.hbmColor), Expected);
  // GetIconInfo hands out new bitmaps that the caller has to delete; they are not the cursor's
  // own.
  DeleteObject(Back.hbmColor);
  DeleteObject(Back.hbmMask);
  EXPECT_TRUE(DestroyCursor(Cursor));
  // The first call ended the handle, so destroying or querying it again must fail.
  EXPECT_FALSE(DestroyCursor(Cursor));
  EXPECT_FALSE(GetIconInfo(Cursor, &Back));
}

TEST(Cursors, BadImagesAndHandlesFail) {
  const HBITMAP Mask = CreateBitmap(4, 4, 1, 1, nullptr);
  ICONINFO NoColour = {FALSE, 0, 0, Mask, nullptr};
  EXPECT_EQ(CreateIconIndirect(&NoColour), nullptr);
  // A one-bit bitmap is not accepted as the colour image, even though it is a valid bitmap and
  // works as the mask.
  ICONINFO OneBit = {FALSE, 0, 0, Mask, Mask};
  EXPECT_EQ(CreateIconIndirect(&OneBit), nullptr);
  DeleteObject(Mask);
  EXPECT_EQ(CreateIconIndirect(nullptr), nullptr);
  const HCURSOR Shown = GetCursor();
  // An unknown handle returns null and leaves the shown cursor in place, as the next check
  // confirms.
  EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(0x4321)), nullptr);
  EXPECT_EQ(GetCursor(), Shown);
  EXPECT_FALSE(DestroyCursor(reinterpret_cast<HCURSOR>(0x4321)));
}

TEST(Cursors, ShownCursorCannotBeDestroyed) {
  const HBITMAP Image = MakeImage(2, 2);
  // No mask is given here; the colour image alone is enough.
  ICONINFO Info = {FALSE, 0, 0, nullptr, Image};
  const HCURSOR Cursor = CreateIconIndirect(&Info);
  const HCURSOR Before = SetCursor(Cursor);
  EXPECT_EQ(GetCursor(), Cursor);
  // Refused while the cursor is shown. Putting the earlier cursor back releases it, and then the
  // same call succeeds.
  EXPECT_FALSE(DestroyCursor(Cursor));
  EXPECT_EQ(SetCursor(Before), Cursor);
  EXPECT_TRUE(DestroyCursor(Cursor));
  DeleteObject(Image);
}

TEST(Cursors, StandardCursorsAreShared) {
  const HCURSOR Arrow = LoadCursor(nullptr, IDC_ARROW);
  ASSERT_NE(Arrow, nullptr);
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), Arrow);
  EXPECT_NE(LoadCursor(nullptr, IDC_HAND), Arrow);
  EXPECT_EQ(LoadCursor(nullptr, reinterpret_cast<const char16_t*>(12345)), nullptr);
  // Destroying a shared cursor reports success but changes nothing: the next load returns the same
  // handle.
  EXPECT_TRUE(DestroyCursor(Arrow));
  EXPECT_EQ(LoadCursor(nullptr, IDC_ARROW), Arrow);
}

// One setting: where it is stored, its value when absent, what to write and how to read it. Number
// is also the result expected after the write, so for text values it repeats the number in Text.
struct SettingCase {
  const char16_t* Key;
  const char16_t* Name;
  int Default;
  std::u16string Text;  // written as a string when not empty, else as the dword below
  DWORD Number;
  int (*Read)();
};

int CursorWidth() { return GetSystemMetrics(SM_CXCURSOR); }
int CursorHeight() { return GetSystemMetrics(SM_CYCURSOR); }
int DoubleWidth() { return GetSystemMetrics(SM_CXDOUBLECLK); }
int DoubleTime() { return static_cast<int>(GetDoubleClickTime()); }
int Shadow() {
  // 7 is neither TRUE nor FALSE, so a call that succeeds without writing the value shows up. A
  // failed call gives -1.
  BOOL On = 7;
  return SystemParametersInfo(SPI_GETCURSORSHADOW, 0, &On, 0) ? On : -1;
}

class MouseSettings : public testing::TestWithParam<SettingCase> {
 protected:
  // Reloading drops the value the case wrote. The two CursorBaseSize cases depend on this, since
  // the second expects the default of 32 again.
  void TearDown() override { ReloadSettings(); }
};

TEST_P(MouseSettings, HaveDefaultsAndFollowTheStore) {
  const SettingCase& C = GetParam();
  ReloadSettings();
  EXPECT_EQ(C.Read(), C.Default);
  HKEY Key = nullptr;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, C.Key, &Key), ERROR_SUCCESS);
  if (C.Text.empty()) {
    RegSetValueEx(Key, C.Name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&C.Number), sizeof(DWORD));
  } else {
    // The size is in bytes and includes the terminating zero: "700" takes 4 * 2 = 8.
    RegSetValueEx(Key, C.Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(C.Text.c_str()),
                  static_cast<DWORD>((C.Text.size() + 1) * sizeof(char16_t)));
  }
  RegCloseKey(Key);
  // There is no reload before this read, so the new value has to take effect directly from the
  // store.
  EXPECT_EQ(C.Read(), static_cast<int>(C.Number));
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, MouseSettings,
    testing::Values(SettingCase{u"Control Panel\\Cursors", u"CursorBaseSize", 32, u"", 48, CursorWidth},
                    SettingCase{u"Control Panel\\Cursors", u"CursorBaseSize", 32, u"", 64, CursorHeight},
                    SettingCase{u"Control Panel\\Mouse", u"DoubleClickWidth", 4, u"8", 8, DoubleWidth},
                    SettingCase{u"Control Panel\\Mouse", u"DoubleClickSpeed", 500, u"700", 700, DoubleTime},
                    SettingCase{u"Control Panel\\Mouse", u"CursorShadow", TRUE, u"", 0, Shadow}));

TEST(Cursors, OnlyTheCursorShadowIsAParameter) {
  BOOL Value = FALSE;
  EXPECT_FALSE(SystemParametersInfo(0x0068, 0, &Value, 0));
  EXPECT_FALSE(SystemParametersInfo(SPI_GETCURSORSHADOW, 0, nullptr, 0));
}

}  // namespace
