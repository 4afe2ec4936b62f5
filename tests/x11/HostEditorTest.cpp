// trovanella-host editor on a private Xvfb: its window, the ways it ends, and the state it saves on each.
#include <gtest/gtest.h>

// After the test framework: Xlib's macros (None, Bool) would clash with its names.
#include <X11/Xlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "XvfbTest.h"

namespace fs = std::filesystem;

namespace {

using trovanella_test::ChildProcess;
using trovanella_test::Clock;
using trovanella_test::Patience;

const std::string Triads = std::string(TROVANELLA_EXAMPLES) + "/triads.state";

std::string ReadFile(const fs::path& Path) {
  std::ifstream File(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(File), {});
}

// What `xdotool COMMANDS` printed on the display.
std::string Xdotool(const std::string& DisplayName, const std::string& Commands) {
  const std::string Line = "DISPLAY=" + DisplayName + " xdotool " + Commands + " 2>/dev/null";
  FILE* Output = popen(Line.c_str(), "r");
  std::string Printed;
  char Buffer[256];
  while (size_t N = fread(Buffer, 1, sizeof Buffer, Output)) Printed.append(Buffer, N);
  pclose(Output);
  return Printed;
}

// The window titled exactly "QZT Trovanella", once there is one; 0 when patience runs out.
unsigned long FindEditorWindow(const std::string& DisplayName) {
  const auto Deadline = Clock::now() + Patience;
  while (Clock::now() < Deadline) {
    const std::string Found = Xdotool(DisplayName, "search --name '^QZT Trovanella$'");
    if (!Found.empty()) return std::stoul(Found);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

// What a window manager sends when the user closes the window.
void RequestClose(const std::string& DisplayName, unsigned long Id) {
  Display* Connection = XOpenDisplay(DisplayName.c_str());
  ASSERT_NE(Connection, nullptr);
  XEvent Event = {};
  Event.xclient.type = ClientMessage;
  Event.xclient.window = Id;
  Event.xclient.message_type = XInternAtom(Connection, "WM_PROTOCOLS", False);
  Event.xclient.format = 32;
  Event.xclient.data.l[0] = static_cast<long>(XInternAtom(Connection, "WM_DELETE_WINDOW", False));
  Event.xclient.data.l[1] = CurrentTime;
  XSendEvent(Connection, Id, False, NoEventMask, &Event);
  XCloseDisplay(Connection);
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

  // The editor with the triads state, saving to saved.state, which holds "old" until then.
  std::unique_ptr<ChildProcess> StartEditor(const std::string& DisplayName) {
    std::ofstream(Folder / "saved.state") << "old";
    return std::make_unique<ChildProcess>(
        DisplayName, std::vector<std::string>{TROVANELLA_HOST, "editor", "--state", Triads, "--save-state",
                                              (Folder / "saved.state").string()});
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

TEST_F(HostEditorTest, EditorOpensATopLevelWindowTitledWithThePluginsName) {
  const auto Editor = StartEditor(Server->Name());
  const unsigned long Window = FindEditorWindow(Server->Name());
  ASSERT_NE(Window, 0u) << Editor->ErrorOutput();
  EXPECT_EQ(Xdotool(Server->Name(), "getwindowname " + std::to_string(Window)), "QZT Trovanella\n");
}

TEST_F(HostEditorTest, CtrlQAndTheCloseRequestEachSaveTheStateAndExit0) {
  const std::pair<const char*, std::function<void(const std::string&, unsigned long)>> Ways[] = {
      {"Ctrl+Q", [](const std::string& Name, unsigned long) { Xdotool(Name, "mousemove 20 20 key ctrl+q"); }},
      {"close request", &RequestClose},
  };
  for (const auto& [Name, Close] : Ways) {
    SCOPED_TRACE(Name);
    const auto Editor = StartEditor(Server->Name());
    const unsigned long Window = FindEditorWindow(Server->Name());
    ASSERT_NE(Window, 0u) << Editor->ErrorOutput();
    Close(Server->Name(), Window);
    EXPECT_EQ(Editor->WaitForExit(), 0) << Editor->ErrorOutput();
    ExpectStateSaved();
  }
}

TEST_F(HostEditorTest, KillingTheXServerStillSavesTheState) {
  trovanella_test::XvfbServer Own;
  ASSERT_TRUE(Own.Start());
  const auto Editor = StartEditor(Own.Name());
  ASSERT_NE(FindEditorWindow(Own.Name()), 0u) << Editor->ErrorOutput();
  Own.Stop();
  EXPECT_EQ(Editor->WaitForExit(), 1);
  const std::string Errors = Editor->ErrorOutput();
  EXPECT_NE(Errors.find("the X server connection was lost"), std::string::npos) << Errors;
  EXPECT_NE(Errors.find("the state was saved to"), std::string::npos) << Errors;
  ExpectStateSaved();
}

}  // namespace
