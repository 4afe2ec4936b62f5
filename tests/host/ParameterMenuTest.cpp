// The host's entries in the plugin's parameter menus, through the real plugin library: Minimum and Maximum
// move the parameter to the ends of its range, the third entry shows its value and cannot be chosen.
#include "ParameterMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "EditorEvents.h"
#include "NativeFiles.h"
#include "PinnedFonts.h"
#include "Session.h"
#include "WrittenText.h"

namespace {

class ParameterMenuTest : public ::testing::Test {
 protected:
  // The fonts are pinned before the plugin first reads them, as every test of this program that draws wants.
  static void SetUpTestSuite() {
    ASSERT_TRUE(testing_support::UsePinnedFonts());
    portable::SetEnvironment("TROVANELLA_DISPLAY", "headless");
  }

  std::vector<std::pair<std::string, int32_t>> EntriesOf(int32_t Param) {
    std::vector<std::pair<std::string, int32_t>> Entries;
    for (int32_t n = 0; n < 10; ++n) {
      const host::MenuEntry* E = Menu.Entry(Param, n);
      if (!E) break;
      Entries.emplace_back(E->Caption, E->Flags);
    }
    return Entries;
  }
  int32_t ValueOf(int32_t Param) { return S.Plugin->AccessParameter(Param, 0, 2); }

  host::SilentEvents Events;
  host::Session S{TROVANELLA_PLUGIN_PATH, Events, 24};
  host::ParameterMenu Menu{*S.Plugin};
};

TEST_F(ParameterMenuTest, EveryParameterOffersMinimumMaximumAndItsValueDisabled) {
  const struct {
    int32_t Param, Value;
    std::string Shown;
  } Cases[] = {{4, 100, "Value: 2:04"}, {4, 0, "Value: 0:00"}, {4, 192, "Value: 4:00"},
               {2, -5, "Value: -5"},    {1, 11, "Value: 11"},  {0, 1, "Value: 1"}};
  for (const auto& Case : Cases) {
    S.Plugin->AccessParameter(Case.Param, Case.Value, host::SetAndUpdate);
    using Entries = std::vector<std::pair<std::string, int32_t>>;
    EXPECT_EQ(EntriesOf(Case.Param), (Entries{{"Minimum", 0}, {"Maximum", 0}, {Case.Shown, 1}})) << Case.Param;
  }
  EXPECT_TRUE(EntriesOf(5).empty()) << "no such parameter";
  EXPECT_TRUE(EntriesOf(-1).empty());
}

TEST_F(ParameterMenuTest, MinimumAndMaximumSetTheEndsOfTheRange) {
  const struct {
    int32_t Param, Min, Max;
  } Cases[] = {{0, 0, 1}, {1, 0, 11}, {2, -12, 12}, {3, 0, 4}, {4, 0, 192}};
  for (const auto& Case : Cases) {
    Menu.Choose(Case.Param, host::menuMaximum);
    EXPECT_EQ(ValueOf(Case.Param), Case.Max) << Case.Param;
    Menu.Choose(Case.Param, host::menuValue);
    EXPECT_EQ(ValueOf(Case.Param), Case.Max) << "the value entry does nothing";
    Menu.Choose(Case.Param, host::menuMinimum);
    EXPECT_EQ(ValueOf(Case.Param), Case.Min) << Case.Param;
  }
}

TEST_F(ParameterMenuTest, TheEditorPrintsTheChosenEntryAfterItsWork) {
  testing_support::WrittenText Out;
  host::EditorEvents Editor(Out.File());
  Editor.Menu = &Menu;
  EXPECT_STREQ(Editor.MenuEntryOf(4, host::menuMaximum)->Caption, "Maximum");
  Editor.MenuEntryChosen(4, host::menuMaximum);
  EXPECT_EQ(ValueOf(4), 192);
  EXPECT_EQ(Out.Text(), "menu 4 1\n");
}

}  // namespace
