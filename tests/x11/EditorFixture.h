#pragma once
// trovanella-host editor on the suite's private Xvfb, driven by xdotool: the editor started and found, the
// window's geometry, and the editor's layout at scale 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "XvfbTest.h"

namespace editor_test {

namespace fs = std::filesystem;

using trovanella_test::ChildProcess;
using trovanella_test::Clock;
using trovanella_test::Patience;

inline const std::string Triads = std::string(TROVANELLA_EXAMPLES) + "/triads.state";

inline std::string ReadFile(const fs::path& Path) {
  std::ifstream File(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(File), {});
}

// What `xdotool COMMANDS` printed on the display.
inline std::string Xdotool(const std::string& DisplayName, const std::string& Commands) {
  const std::string Line = "DISPLAY=" + DisplayName + " xdotool " + Commands + " 2>/dev/null";
  FILE* Output = popen(Line.c_str(), "r");
  std::string Printed;
  char Buffer[256];
  while (size_t N = fread(Buffer, 1, sizeof Buffer, Output)) Printed.append(Buffer, N);
  pclose(Output);
  return Printed;
}

// `xdotool` commands that move the pointer to the screen point X, Y and then do Then.
inline std::string At(int X, int Y, const std::string& Then) {
  return "mousemove " + std::to_string(X) + " " + std::to_string(Y) + " " + Then;
}

// The window titled exactly "QZT Trovanella", once there is one; 0 when patience runs out.
inline unsigned long FindEditorWindow(const std::string& DisplayName) {
  const auto Deadline = Clock::now() + Patience;
  while (Clock::now() < Deadline) {
    const std::string Found = Xdotool(DisplayName, "search --name '^QZT Trovanella$'");
    if (!Found.empty()) return std::stoul(Found);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

class HostEditorTest : public trovanella_test::XvfbTest<HostEditorTest> {
 protected:
  void SetUp() override {
    XvfbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Folder = fs::temp_directory_path() / ("host-editor-" + std::to_string(getpid()) +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(Folder);
  }
  void TearDown() override {
    if (!Folder.empty()) fs::remove_all(Folder);
  }

  // The editor with the triads state (or the state given), saving to saved.state, which holds "old" until
  // then.
  std::unique_ptr<ChildProcess> StartEditor(const std::string& DisplayName,
                                            std::vector<std::string> State = {"--state", Triads},
                                            const std::vector<std::pair<std::string, std::string>>& Environment = {}) {
    std::ofstream(Folder / "saved.state") << "old";
    std::vector<std::string> Arguments = {TROVANELLA_HOST, "editor", "--save-state", (Folder / "saved.state").string()};
    Arguments.insert(Arguments.end(), State.begin(), State.end());
    return std::make_unique<ChildProcess>(DisplayName, Arguments, Environment);
  }
  // The saved state has replaced the old file whole: the plugin's state, and no temporary file left.
  void ExpectStateSaved() {
    EXPECT_EQ(ReadFile(Folder / "saved.state"), ReadFile(Triads));
    std::vector<std::string> Names;
    for (const auto& Entry : fs::directory_iterator(Folder)) Names.push_back(Entry.path().filename().string());
    EXPECT_EQ(Names, std::vector<std::string>{"saved.state"});
  }

  fs::path Folder;
};

// Where a window lies on the screen and its size, as `xdotool getwindowgeometry` says; 0 x 0 when it
// says nothing.
struct Geometry {
  int X = 0, Y = 0, Width = 0, Height = 0;
};

inline Geometry WindowGeometry(const std::string& DisplayName, unsigned long Id) {
  const std::string Text = Xdotool(DisplayName, "getwindowgeometry " + std::to_string(Id));
  Geometry G;
  const size_t Position = Text.find("Position: "), Size = Text.find("Geometry: ");
  if (Position == std::string::npos || Size == std::string::npos) return G;
  std::sscanf(Text.c_str() + Position, "Position: %d,%d", &G.X, &G.Y);
  std::sscanf(Text.c_str() + Size, "Geometry: %dx%d", &G.Width, &G.Height);
  return G;
}

// The editor's size at scale 1.
constexpr int EditorWidth = 775, EditorHeight = 373;

// The window's geometry once it has the size wanted (the host fits it to the editor after making it), or
// as it is when patience runs out.
inline Geometry GeometryOnceSized(const std::string& DisplayName, unsigned long Id, int Width = EditorWidth,
                                  int Height = EditorHeight) {
  const auto Deadline = Clock::now() + Patience;
  Geometry G = WindowGeometry(DisplayName, Id);
  while ((G.Width != Width || G.Height != Height) && Clock::now() < Deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    G = WindowGeometry(DisplayName, Id);
  }
  return G;
}

// The offset slider in the client area at scale 1: its handle's centre at value V (four pixels a step)
// and the middle of the pitch slide slider.
constexpr int OffsetHandleX(int V) { return 177 + 59 + 4 * V; }
constexpr int SliderY = 271 + 13, PitchSlideX = 677 + 43;

}  // namespace editor_test
