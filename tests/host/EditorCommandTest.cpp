// The commands that show the editor: bad arguments and inputs are refused with status 2 before anything
// is written, and the display scale that snapshot gives the plugin.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "Display.h"
#include "Gdi.h"
#include "HostProcess.h"
#include "PlatformProbes.h"
#include "Session.h"

namespace fs = std::filesystem;

namespace {

using namespace host::fixture;

class EditorCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep runs side by side from sharing a folder and seeing
    // each other's files.
    Folder = fs::temp_directory_path() / ("editor-" + std::to_string(getpid()) +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  // The quotes keep a path with spaces together as one argument of the command line.
  std::string In(const std::string& Name) const { return "\"" + (Folder / Name).string() + "\""; }
  // Everything in the folder, files with their contents.
  std::map<std::string, std::string> Files() const {
    // The key is the bare file name, so two files of the same name in different subfolders would
    // hide each other. Names used in these tests must differ.
    std::map<std::string, std::string> Found;
    for (const auto& Entry : fs::recursive_directory_iterator(Folder)) {
      if (Entry.is_directory()) {
        // Folders get an entry too, so a command that creates a missing folder before failing is
        // noticed.
        Found[Entry.path().filename().string()] = "(a folder)";
        continue;
      }
      std::ifstream File(Entry.path(), std::ios::binary);
      Found[Entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(File), {});
    }
    return Found;
  }
  fs::path Folder;
};

TEST_F(EditorCommandTest, BadInputIsRefusedWithStatus2AndWritesNothing) {
  // The outputs named in most cases exist already with known contents, so even opening one for
  // writing would show up as a change.
  std::ofstream(Folder / "keep.png") << "precious";
  std::ofstream(Folder / "keep.state") << "precious";
  // The length is given because the data contains zero bytes. Without it the string would end at
  // the first of them.
  std::ofstream(Folder / "bad.state", std::ios::binary) << std::string("\2\0\0\0\1", 5);
  fs::create_directory(Folder / "folder");
  struct Refusal {
    std::string Arguments;
    std::vector<Setting> Environment;
    std::string Says;
  };
  // 0.49 and 4.01 lie just outside the limits, 1.5x has a number with something left over, and nan
  // would slip through a check written as two simple comparisons.
  std::vector<Refusal> Cases = {
      {"snapshot -o " + In("keep.png") + " --scale 0.49", {}, "--scale takes a display scale from 0.5 to 4"},
      {"snapshot -o " + In("keep.png") + " --scale 4.01", {}, "--scale takes"},
      {"snapshot -o " + In("keep.png") + " --scale 1.5x", {}, "--scale takes"},
      {"snapshot -o " + In("keep.png") + " --scale nan", {}, "--scale takes"},
      {"snapshot -o " + In("keep.png") + " --scale", {}, "--scale needs a value"},
      {"snapshot -o " + In("missing/out.png"), {}, "cannot write -o"},
      {"snapshot -o " + In("folder"), {}, "is a folder"},
      {"snapshot -o " + In("keep.png") + " --state " + In("bad.state"), {}, "ends inside"},
      {"snapshot -o " + In("keep.png") + " --state " + In("missing.state"), {}, "missing.state"},
      {"snapshot -o " + In("keep.png") + " --set Volume=3", {}, "choose one of"},
      {"snapshot", {}, "usage"},
      {"snapshot extra -o " + In("keep.png"), {}, "usage"},
  };
  // Where the display is the platform's, no picture at another scale can be made (SnapshotTest makes them).
  if (!testing_support::DisplayCanBeConfigured())
    Cases.push_back({"snapshot -o " + In("keep.png") + " --scale 1.5", {}, "cannot be scaled by a program"});
#if defined(_WIN32)
  // The platform's own window system is always there: only the output is refused.
  Cases.push_back({"editor --save-state " + In("missing/out.state"), {}, "cannot write --save-state"});
#else
  // No value and an empty one must give the same message.
  const std::vector<Setting> NoDisplay = {{"DISPLAY", std::nullopt}};
  // The last case has both a bad display and a bad output path, and expects the complaint about
  // the display. The display is therefore tried before the path.
  Cases.insert(Cases.end(), {
      {"editor --save-state " + In("keep.state"), NoDisplay, "DISPLAY is not set"},
      {"editor --save-state " + In("keep.state"), {{"DISPLAY", ""}}, "DISPLAY is not set"},
      {"editor --save-state " + In("keep.state"), {{"DISPLAY", ":9731"}}, "cannot open the X display \":9731\""},
      {"editor --save-state " + In("missing/out.state"), {{"DISPLAY", ":9731"}}, "cannot open the X display"},
  });
#endif
  // Taken once after all the files are in place, this is what the folder must still look like
  // after each refusal.
  const auto Before = Files();
  for (const auto& Case : Cases) {
    const Result R = RunHost(Case.Arguments, Case.Environment);
    EXPECT_EQ(R.Status, 2) << Case.Arguments << "\n" << R.Output;
    // The expected text is a fragment, so the rest of the message may change without breaking the
    // test.
    EXPECT_NE(R.Output.find(Case.Says), std::string::npos) << Case.Arguments << "\n" << R.Output;
    EXPECT_EQ(Files(), Before) << Case.Arguments;
  }
}

// A display at scale S: S × 96 pixels per inch and S times the pixels, the same display made denser.
TEST(DisplayScaleTest, ScaleMakesTheDisplayDenserInEveryDirection) {
  if (!testing_support::DisplayCanBeConfigured()) GTEST_SKIP() << "a real display cannot be configured";
  // The rows come from a display of 1920 by 1080 with a work area 1040 high at 96 pixels per inch.
  // At 1.5 that gives 144, 2880 by 1620 and 1560.
  const struct {
    double Scale;
    int PixelsPerInch;
    sys::RECT Bounds, Work;
    sys::UINT RawDpi;
  } Cases[] = {
      {1.5, 144, {0, 0, 2880, 1620}, {0, 0, 2880, 1560}, 144},
      {4, 384, {0, 0, 7680, 4320}, {0, 0, 7680, 4160}, 384},
      {0.5, 48, {0, 0, 960, 540}, {0, 0, 960, 520}, 48},
      {1.25, 120, {0, 0, 2400, 1350}, {0, 0, 2400, 1300}, 120},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Scale);
    // Starting each round from the default keeps one case's scale from carrying over into the
    // next.
    sys::ConfigureDisplay(sys::DefaultDisplayConfig());
    ASSERT_TRUE(host::SetDisplayScale(Case.Scale));
    const sys::DisplayConfig Config = sys::CurrentDisplayConfig();
    EXPECT_EQ(Config.PixelsPerInch, Case.PixelsPerInch);
    // A memory context made from null is compatible with the screen, so it reports the screen's
    // density. It belongs to the test and has to be deleted.
    const sys::HDC Memory = sys::CreateCompatibleDC(nullptr);
    EXPECT_EQ(sys::GetDeviceCaps(Memory, sys::LOGPIXELSY), Case.PixelsPerInch) << "what the plugin reads";
    sys::DeleteDC(Memory);
    // This must stop the test on failure, since the first monitor is read below.
    ASSERT_EQ(Config.Monitors.size(), 1u);
    const sys::MonitorConfig Expected = {Case.Bounds, Case.Work, Case.RawDpi, Case.RawDpi};
    EXPECT_EQ(Config.Monitors[0], Expected);
  }
  sys::ReloadDisplayConfig();
}

}  // namespace
