// The octave map view: the grid it paints for a mapping and base key, and the edits of its mouse clicks.
#include "OctaveMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AllTools.h"
#include "DIBmp.h"
#include "HostObject.h"
#include "QuickFont.h"
#include "RecordingHost.h"
#include "ReferenceImage.h"

namespace {

constexpr TMapGeometry Scale1 = {20, 20, 40};

std::vector<int32_t> TargetsOf(const TTestPlug& Plugin, int Key) {
  std::vector<int32_t> Out;
  const TQuickList& L = *Plugin.Keys[Key].Targets;
  for (int32_t j = 0; j < L.Count; ++j) Out.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(L.Items[j])));
  return Out;
}

// The centre of row Key's cell for target T at scale 1.
int CellX(int T) { return 40 + (T + 12) * 20 + 10; }
int RowY(int Key) { return (11 - Key) * 20 + 10; }

class OctaveMapTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitZP_PlugBase(); }
  static void TearDownTestSuite() { FinalizeZP_PlugBase(); }
  void Click(TMouseButton Button, int X, int Y, TShiftState Shift = {}) {
    EditOctaveMap(*Plugin, Button, Shift, X, Y, Scale1);
  }

  RecordingHost Events;
  host::HostObject Host{Events};
  std::unique_ptr<TTestPlug> Plugin = std::make_unique<TTestPlug>(1, static_cast<TPluginHost*>(Host.Raw()));
};

TEST_F(OctaveMapTest, ClicksEditTheRowTheyHit) {
  struct Step {
    TMouseButton Button;
    int X, Y;
    TShiftState Shift;
    int Key;
    std::vector<int32_t> Targets;
  };
  const Step Steps[] = {
      {mbLeft, CellX(0), RowY(0), {}, 0, {}},                      // the only target: the key is muted
      {mbLeft, CellX(0), RowY(0), {}, 0, {0}},                     // and restored
      {mbLeft, CellX(4), RowY(0), {}, 0, {0, 4}},                  // column 16
      {mbLeft, CellX(7), RowY(0), {}, 0, {0, 4, 7}},               // column 19
      {mbRight, CellX(19), RowY(5), {}, 5, {19}},                  // column 31 alone
      {mbLeft, CellX(-5), RowY(3), {ssAlt}, 3, {3}},               // Alt resets
      {mbLeft, CellX(10), RowY(5), {}, 5, {19, 10}},
      {mbMiddle, CellX(10), RowY(5), {}, 5, {5}},                  // middle resets
      {mbRight, 10, RowY(8), {}, 8, {8}},                          // the key names reset
      {mbRight, CellX(-12), 240 + 35, {}, 0, {-12}},               // below the grid: row 0
      {mbRight, 40 + 36 * 20 + 50, RowY(2), {}, 2, {23}},          // right of the grid: target 23
      {mbRight, CellX(2), -15, {}, 11, {2}},                       // above the grid: row 11
  };
  for (const Step& S : Steps) {
    Click(S.Button, S.X, S.Y, S.Shift);
    EXPECT_EQ(TargetsOf(*Plugin, S.Key), S.Targets) << "click at " << S.X << ", " << S.Y;
  }
}

TEST_F(OctaveMapTest, AnEditRunsInTheHostLockAndANoteFollowsIt) {
  const int32_t Before = Host.LockEntries;
  Click(mbLeft, CellX(4), RowY(0));
  Click(mbLeft, CellX(7), RowY(0));
  EXPECT_EQ(Host.LockEntries, Before + 2);
  EXPECT_FLOAT_EQ(Plugin->Keys[0].GainComp, 0.57735026f);
  TVoiceSettings Note = {{0, 1, 6000, 0, 0}, {0, 1, 6000, 0, 0}};
  ASSERT_NE(Plugin->StartVoice(&Note, 1), -1);
  ASSERT_EQ(Events.Started.size(), 3u);
  const float Shifts[] = {0, 400, 700};
  for (size_t v = 0; v < 3; ++v) EXPECT_FLOAT_EQ(Events.Started[v].Params->FirstLevels.Pitch, 6000.0f + Shifts[v]);
}

class OctaveMapPaintTest : public OctaveMapTest {
 protected:
  void SetUp() override {
    Font.SetName(u"Arial");
    Font.SetHeight(14.666667);
    Font.SetAspect(0.75f);
    Font.SetWeight(0.33333334f);
    Font.MaxXSpacing = Font.Params.Weight + 0.75;
  }
  // The grid as the screen shows it: the cell colours carry alpha 0, which the window copy ignores.
  void Paint(int BaseKey) {
    Picture.FillRect(Picture.BoundsRect(), 0xFF4D4C3F, 256);
    PaintOctaveMap(Picture, Plugin->Keys, BaseKey, Scale1, &Font, ColorToPixel(5064767));
    for (int Y = 0; Y < Picture.Height(); ++Y)
      for (int X = 0; X < Picture.Width(); ++X) *reinterpret_cast<uint32_t*>(Picture.PixelPtr(X, Y)) |= 0xFF000000;
  }
  uint32_t Rgb(int X, int Y) { return *reinterpret_cast<uint32_t*>(Picture.PixelPtr(X, Y)) & 0xFFFFFF; }
  TQuickFont Font;
  TDIB Picture{760, 240, 32, true};
};

TEST_F(OctaveMapPaintTest, CellsTakeTheirColourFromTargetRowAndColumn) {
  Click(mbLeft, CellX(4), RowY(0));
  Paint(0);
  struct Probe {
    int Key, Target;
    uint32_t Rgb;
  };
  const Probe Probes[] = {
      {0, 0, 0xFFC17D},  {1, 1, 0xDFA15D},  {0, 4, 0xE89B9B},  {0, 5, 0xE3E7EE},  {0, 6, 0xD3D7DE},
      {1, 5, 0xD3D7DE},  {0, -12, 0xC3C7CE}, {0, 23, 0xC3C7CE}, {1, 20, 0xA3A7AE},
  };
  for (const Probe& P : Probes)  // a pixel inside the cell, clear of its frame and its note name
    EXPECT_EQ(Rgb(CellX(P.Target) - 7, RowY(P.Key) + 7), P.Rgb) << "key " << P.Key << " target " << P.Target;
  EXPECT_EQ(Rgb(2, RowY(0) + 7), 0x63676Eu) << "a white key's name cell";
  EXPECT_EQ(Rgb(2, RowY(1) + 7), 0x53575Eu) << "a black key's name cell";
}

TEST_F(OctaveMapPaintTest, TheGridMatchesItsPictures) {
  Paint(0);
  EXPECT_TRUE(testing_support::MatchesReference("octave-map-fresh", Picture.PixelPtr(0, 0), 760, 240,
                                                Picture.Stride));
  for (int Key : {0, 5, 9}) {
    Click(mbLeft, CellX(Key + 4), RowY(Key));
    Click(mbLeft, CellX(Key + 7), RowY(Key));
  }
  Paint(9);
  EXPECT_TRUE(testing_support::MatchesReference("octave-map-triads-a", Picture.PixelPtr(0, 0), 760, 240,
                                                Picture.Stride));
}

}  // namespace
