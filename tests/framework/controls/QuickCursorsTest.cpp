// The glyph cursors: placement and sizes as numbers, then the whole set made from the cursor font,
// registered in the screen's cursor table, pictured, and removed again.
#include "QuickCursors.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Cursors.h"
#include "DIBmp.h"
#include "Gdi.h"
#include "PrivateSettings.h"
#include "QuickDispMetrics.h"
#include "QuickFont.h"
#include "ReferenceImage.h"
#include "Screen.h"

namespace {

TEST(GlyphCursorPlacement, GlyphsStartOnWholePixelsOfA16PixelGrid) {
  struct TCase {
    double X1, Y1, X2, Y2;
    int Shadow;
    TGlyphPlacement Placement;
  };
  for (const TCase& C : {TCase{-1.4, -0.6, 11.2, 17.5, 1, {3, 2, 32}}, TCase{-1.4, -0.6, 11.2, 17.5, 0, {2, 1, 32}},
                         TCase{0, 0, 10, 10, 0, {0, 0, 16}}, TCase{-0.5, 0, 30.2, 12, 1, {2, 1, 48}}})
    EXPECT_EQ(PlaceGlyph(C.X1, C.Y1, C.X2, C.Y2, C.Shadow), C.Placement) << C.X2 << " " << C.Shadow;
}

TEST(GlyphCursorPlacement, SizesFollowTheCursorsPPISetting) {
  struct TCase {
    int PPI;
    int Size;
    int GlyphHeight;
  };
  // The system's cursor size is 32 unless the settings say otherwise.
  for (const TCase& C : {TCase{0, 32, 16}, TCase{95, 32, 16}, TCase{144, 48, 24}, TCase{384, 128, 64}}) {
    const sys::SIZE Size = CursorSizeFor(C.PPI);
    EXPECT_EQ(Size.cx, C.Size) << C.PPI;
    EXPECT_EQ(Size.cy, C.Size) << C.PPI;
    EXPECT_EQ(CursorGlyphHeight(Size), C.GlyphHeight) << C.PPI;
  }
}

TEST(GlyphCursorPlacement, TheDefaultCursorIsTheArrowGlyphOnlyForAMouse) {
  const int32_t Saved = InputDeviceType;
  for (const auto& [Type, Glyph] : {std::pair{0, u'Z'}, {1, u'u'}, {2, u'u'}, {7, u'u'}, {-1, u'u'}}) {
    SetInputDeviceType(Type, false);
    EXPECT_EQ(GlyphOfCursor(crDefault), Glyph) << Type;
    EXPECT_EQ(GlyphOfCursor(crArrow), u'Z') << "only the default cursor follows the device " << Type;
  }
  SetInputDeviceType(Saved, false);
}

class GlyphCursorSet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitQuickFont(); }
  static void TearDownTestSuite() { FinalizeQuickFont(); }
};

constexpr TCursor KeptStandard[] = {crIBeam, crHourGlass, crAppStart, crNone};
constexpr TCursor Replaced[] = {crSizeAll, crHandPoint, crHelp, crNo,      -16,         crVSplit, crHSplit, crNoDrop,
                                crDrag,    crUpArrow,   crSizeWE, crSizeNWSE, crSizeNS, crSizeNESW, crCross, crArrow};

std::vector<sys::HCURSOR> StandardHandles() {
  std::vector<sys::HCURSOR> Handles;
  for (TCursor N = -22; N <= -1; ++N) Handles.push_back(Screen->Cursors(N));
  return Handles;
}

// A cursor's colour picture, copied into a bitmap of our own with a device context: the platform may
// hand out a device bitmap, whose bits a program cannot reach.
std::unique_ptr<TDIB> ColourOf(const sys::ICONINFO& Info) {
  sys::BITMAP Header{};
  if (sys::GetObject(Info.hbmColor, sizeof(Header), &Header) != int(sizeof(Header))) return nullptr;
  auto Picture = std::make_unique<TDIB>(Header.bmWidth, Header.bmHeight, 32, false);
  const sys::HDC Source = sys::CreateCompatibleDC(nullptr);
  const sys::HGDIOBJ Old = sys::SelectObject(Source, Info.hbmColor);
  sys::BitBlt(Picture->Handle(), 0, 0, Header.bmWidth, Header.bmHeight, Source, 0, 0, sys::SRCCOPY);
  sys::SelectObject(Source, Old);
  sys::DeleteDC(Source);
  sys::GdiFlush();
  return Picture;
}

// Every cursor's picture side by side, premultiplied again for the comparison.
void PictureOf(const std::vector<sys::HCURSOR>& Cursors, TDIB& Sheet) {
  Sheet.FillRect(Sheet.BoundsRect(), 0xFF808080, 256);
  for (size_t I = 0; I < Cursors.size(); ++I) {
    sys::ICONINFO Info{};
    ASSERT_TRUE(sys::GetIconInfo(Cursors[I], &Info));
    const std::unique_ptr<TDIB> Picture = ColourOf(Info);
    ASSERT_NE(Picture, nullptr);
    Picture->Premultiply(Picture->BoundsRect());
    Picture->BlendTo(&Sheet, int(I % 10) * 32, int(I / 10) * 32, Picture->BoundsRect(), 256);
    sys::DeleteObject(Info.hbmColor);
    sys::DeleteObject(Info.hbmMask);
  }
}

// Makes the set, looks at its handles and its arrow, compares its picture with Reference and removes it.
void CheckTheSet(const char* Reference) {
  const std::vector<sys::HCURSOR> System = StandardHandles();
  InitQuickCursors();
  EXPECT_EQ(GlyphCursorSize().cx, 32);
  std::vector<sys::HCURSOR> Made;
  for (TCursor N = 200; N <= 213; ++N) {
    if (N == 204) continue;
    ASSERT_NE(Screen->Cursors(N), Screen->Cursors(crDefault)) << N;
    Made.push_back(Screen->Cursors(N));
  }
  for (TCursor N : Replaced) {
    EXPECT_NE(Screen->Cursors(N), System[static_cast<size_t>(N + 22)]) << N;
    Made.push_back(Screen->Cursors(N));
  }
  for (TCursor N : KeptStandard) EXPECT_EQ(Screen->Cursors(N), System[static_cast<size_t>(N + 22)]) << N;
  EXPECT_NE(Screen->Cursors(crDefault), sys::LoadCursor(nullptr, sys::IDC_ARROW));

  // The arrow's tip is its hot spot: ink there, nothing above or left of the outline.
  sys::ICONINFO Arrow{};
  ASSERT_TRUE(sys::GetIconInfo(Screen->Cursors(crArrow), &Arrow));
  EXPECT_EQ(Arrow.fIcon, sys::FALSE);
  const std::unique_ptr<TDIB> ArrowPicture = ColourOf(Arrow);
  ASSERT_NE(ArrowPicture, nullptr);
  const auto AlphaAt = [&](int X, int Y) { return ArrowPicture->PixelPtr(X, Y)[3]; };
  const int X = int(Arrow.xHotspot), Y = int(Arrow.yHotspot);
  EXPECT_GT(AlphaAt(X, Y), 128);
  EXPECT_EQ(AlphaAt(X - 3, Y - 3), 0);
  sys::DeleteObject(Arrow.hbmColor);
  sys::DeleteObject(Arrow.hbmMask);

  TDIB Sheet(320, 96, 32, true);
  PictureOf(Made, Sheet);
  EXPECT_TRUE(testing_support::MatchesReference(Reference, Sheet.PixelPtr(0, 0), 320, 96, Sheet.Stride));

  FinalizeQuickCursors();
  EXPECT_EQ(StandardHandles(), System);
}

// The shadow is the user's setting: the stand-in takes it from the settings, a real platform keeps its
// own, so each set is compared with the picture of the setting the platform reports. The default comes
// last and stays.
TEST_F(GlyphCursorSet, EveryGlyphIsRegisteredPicturedAndRemoved) {
  for (const char16_t* Shadow : {u"0", u"1"}) {
    testing_support::PutSetting(sys::HKEY_CURRENT_USER, u"Control Panel\\Mouse", u"CursorShadow", Shadow);
    sys::BOOL On = sys::FALSE;
    sys::SystemParametersInfo(sys::SPI_GETCURSORSHADOW, 0, &On, 0);
    SCOPED_TRACE(On ? "with the shadow" : "without the shadow");
    CheckTheSet(On ? "glyph-cursors" : "glyph-cursors-flat");
  }
}

}  // namespace
