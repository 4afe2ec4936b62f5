// The editor as snapshot shows it, fresh and with the triads state, at scale 1 and 1.5, against its
// pictures; the host runs with the pinned fonts and no user settings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HostProcess.h"
#include "PictureFile.h"
#include "PinnedFonts.h"
#include "PlatformProbes.h"
#include "ReferenceImage.h"

namespace fs = std::filesystem;

namespace {

using namespace host::fixture;

TEST(SnapshotTest, TheEditorMatchesItsPictures) {
  ASSERT_TRUE(testing_support::UsePinnedFonts());
  const fs::path Folder = fs::temp_directory_path() / ("snapshot-" + std::to_string(getpid()));
  fs::create_directories(Folder);
  const std::vector<Setting> Settings = {{"TROVANELLA_SETTINGS", (Folder / "none.reg").string()}};
  const struct {
    const char* Name;
    std::string Arguments;
    int Width, Height;
    bool Scaled;
  } Cases[] = {
      {"editor-fresh", "", 775, 373, false},
      {"editor-triads", "--state \"" + Example("triads.state") + "\"", 775, 373, false},
      {"editor-fresh-150", "--scale 1.5", 1163, 560, true},
      {"editor-triads-150", "--scale 1.5 --state \"" + Example("triads.state") + "\"", 1163, 560, true},
  };
  // The host shows a scaled display by configuring it, which a real platform does not let a program do.
  const bool CanScale = testing_support::DisplayCanBeConfigured();
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    if (Case.Scaled && !CanScale) continue;
    const fs::path Out = Folder / (std::string(Case.Name) + ".png");
    const Result R = RunHost("snapshot -o \"" + Out.string() + "\" " + Case.Arguments, Settings);
    ASSERT_EQ(R.Status, 0) << R.Output;
    int Width = 0, Height = 0;
    const std::vector<uint32_t> Pixels = ReadPicture(Out, Width, Height);
    ASSERT_FALSE(Pixels.empty());
    EXPECT_EQ(Width, Case.Width);
    EXPECT_EQ(Height, Case.Height);
    EXPECT_TRUE(testing_support::MatchesReference(Case.Name, reinterpret_cast<const uint8_t*>(Pixels.data()), Width,
                                                  Height, Width * 4));
  }
  fs::remove_all(Folder);
  if (!CanScale) GTEST_SKIP() << "the scaled pictures need a display the host can configure";
}

}  // namespace
