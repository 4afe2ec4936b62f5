// The editor's combos and parameter menus in the real trovanella-host editor window under Xvfb: each menu is
// an override-redirect top-level window, found on the screen and clicked by its layout; the choices reach
// the output, the window then looks as the snapshot of the same state, and the state is saved.
#include "EditorFixture.h"
#include "HostProcess.h"
#include "PictureFile.h"

#include <algorithm>

// After the test framework and the host's headers: Xlib's macros (None, Bool, Status) would clash with
// their names.
#include "ServerPixels.h"
#include "ServerWindows.h"

#undef Status

namespace {

using namespace editor_test;
using trovanella_test::TopLevelWindow;

// The menu look at scale 1: the frame, the margins inside it (the parameter menu keeps the look's; a combo
// gives its list its own colours, and with them no margins) and the height of an item.
constexpr int MenuFrame = 2, ParameterMenuMargin = 2, ComboListMargin = 0, MenuItemHeight = 25;

int MenuHeight(int Margin, int Items) { return 2 * (MenuFrame + Margin) + Items * MenuItemHeight; }

// The combos and the check box in the client area; a combo's list opens at its frame's inner left and bottom edges, inside
// its one-pixel border.
struct Box {
  int Left, Top, Width, Height;
  int CentreX() const { return Left + Width / 2; }
  int CentreY() const { return Top + Height / 2; }
};
constexpr Box BaseKeySelect = {64, 275, 36, 22}, ModeSelect = {425, 275, 132, 22}, EnableBox = {700, 347, 66, 17};
constexpr int ComboBorder = 1;

std::vector<unsigned long> TopLevelIds(const std::string& DisplayName) {
  std::vector<unsigned long> Ids;
  for (const TopLevelWindow& W : trovanella_test::TopLevelWindows(DisplayName)) Ids.push_back(W.Id);
  return Ids;
}

// The menu's window that the last input opened: a mapped override-redirect top-level window that was not
// there before it (the fading copy of an item chosen before may still be), once there is one; 0 x 0 when
// patience runs out.
Geometry OpenMenu(const std::string& DisplayName, const std::vector<unsigned long>& Before) {
  const auto Deadline = Clock::now() + Patience;
  do {
    for (const TopLevelWindow& W : trovanella_test::TopLevelWindows(DisplayName))
      if (W.OverrideRedirect && W.Viewable && std::find(Before.begin(), Before.end(), W.Id) == Before.end())
        return {W.X, W.Y, W.Width, W.Height};
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (Clock::now() < Deadline);
  return {};
}

// The top-level windows once they are those wanted (the menu closes after the input), or as they are when
// patience runs out.
std::vector<unsigned long> TopLevelIdsOnce(const std::string& DisplayName, const std::vector<unsigned long>& Wanted) {
  const auto Deadline = Clock::now() + Patience;
  std::vector<unsigned long> Ids = TopLevelIds(DisplayName);
  while (Ids != Wanted && Clock::now() < Deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Ids = TopLevelIds(DisplayName);
  }
  return Ids;
}

// `xdotool` commands clicking the middle of item Index of a menu whose window is Menu.
std::string ClickItem(const Geometry& Menu, int Margin, int Index) {
  return At(Menu.X + Menu.Width / 2, Menu.Y + MenuFrame + Margin + Index * MenuItemHeight + MenuItemHeight / 2,
            "click 1");
}

// How many pixels of the window show another colour than Expected (0xRRGGBB, top row first), once none do
// or patience runs out: hover fades and the press flashes settle after the input.
size_t DifferingPixels(const std::string& DisplayName, const Geometry& Window, const std::vector<uint32_t>& Expected) {
  return trovanella_test::CountUntilNone(
      DisplayName, Window.X, Window.Y, Window.Width, Window.Height, [&](const std::vector<uint32_t>& Shown) {
        if (Shown.size() != Expected.size()) return Expected.size();
        size_t Differing = 0;
        for (size_t I = 0; I < Shown.size(); ++I) Differing += Shown[I] != Expected[I];
        return Differing;
      });
}

// The snapshot of the editor with the triads state and these parameters, as 0xRRGGBB words.
std::vector<uint32_t> Snapshot(const fs::path& File, const std::string& Sets) {
  const host::fixture::Result Made =
      host::fixture::RunHost("snapshot -o '" + File.string() + "' --state '" + Triads + "' " + Sets);
  EXPECT_EQ(Made.Status, 0) << Made.Output;
  int Width = 0, Height = 0;
  std::vector<uint32_t> Pixels = host::fixture::ReadPicture(File, Width, Height);
  EXPECT_EQ(Width, EditorWidth);
  EXPECT_EQ(Height, EditorHeight);
  for (uint32_t& P : Pixels) P &= 0xFFFFFF;
  return Pixels;
}

// The lines of what the editor printed that tell of edits and menu choices, without its hints.
std::vector<std::string> Edits(const std::vector<std::string>& Lines) {
  std::vector<std::string> Kept;
  for (const std::string& Line : Lines)
    if (Line.rfind("param ", 0) == 0 || Line.rfind("menu ", 0) == 0) Kept.push_back(Line);
  return Kept;
}

std::string StateShown(const fs::path& File) {
  const host::fixture::Result Shown = host::fixture::RunHost("state show '" + File.string() + "'");
  EXPECT_EQ(Shown.Status, 0) << Shown.Output;
  return Shown.Output;
}

// One user action: a click at a client point, and the item chosen in the menu that it opens (none for the
// check box), with the line the editor prints for it.
struct Action {
  const char* What;
  int X, Y;
  const char* Button;
  int MenuX, MenuY;  // where the menu's window opens, in client coordinates
  int Margin, Items, Item;
  const char* Line;
};

TEST_F(HostEditorTest, CombosParameterMenusAndTheCheckBoxEditTheParametersAsTheSnapshotShowsAndTheStateIsSaved) {
  const std::string& Name = Server->Name();
  const auto Editor = StartEditor(Name, {"--state", Triads, "--set", "Offset (transpose)=5"});
  const unsigned long Window = FindEditorWindow(Name);
  ASSERT_NE(Window, 0u) << Editor->ErrorOutput();
  const Geometry G = GeometryOnceSized(Name, Window);
  ASSERT_EQ(G.Width, EditorWidth) << "the window takes the panel's size";

  const int ListX = ComboBorder, ListY = -ComboBorder;  // from a combo's left and bottom edges
  const int OffsetX = OffsetHandleX(5);
  const Action Actions[] = {
      {"multi mode: Cycle up", ModeSelect.CentreX(), ModeSelect.CentreY(), "click 1", ModeSelect.Left + ListX,
       ModeSelect.Top + ModeSelect.Height + ListY, ComboListMargin, 5, 3, "param 3 = 3"},
      // A right click opens the parameter menu where the pointer is: Reset, the host's Minimum and Maximum and
      // the value (the separator after Reset gives way to the host's entries).
      {"offset: Reset", OffsetX, SliderY, "click 3", OffsetX, SliderY, ParameterMenuMargin, 4, 0, "param 2 = 0"},
      {"pitch slide: Maximum", PitchSlideX, SliderY, "click 3", PitchSlideX, SliderY, ParameterMenuMargin, 4, 2,
       "menu 4 1"},
      {"Enable unchecked", EnableBox.CentreX(), EnableBox.CentreY(), "click 1", 0, 0, 0, 0, 0, "param 0 = 0"},
      {"base key: D", BaseKeySelect.CentreX(), BaseKeySelect.CentreY(), "click 1", BaseKeySelect.Left + ListX,
       BaseKeySelect.Top + BaseKeySelect.Height + ListY, ComboListMargin, 12, 2, "param 1 = 2"},
  };
  std::vector<std::string> Lines;
  for (const Action& A : Actions) {
    SCOPED_TRACE(A.What);
    const std::vector<unsigned long> Shown = TopLevelIds(Name);
    Xdotool(Name, At(G.X + A.X, G.Y + A.Y, A.Button));
    if (A.Items > 0) {
      const Geometry Menu = OpenMenu(Name, Shown);
      ASSERT_EQ(Menu.X, G.X + A.MenuX);
      ASSERT_EQ(Menu.Y, G.Y + A.MenuY);
      ASSERT_EQ(Menu.Height, MenuHeight(A.Margin, A.Items)) << "laid out as the menu look says";
      Xdotool(Name, ClickItem(Menu, A.Margin, A.Item));
    }
    ASSERT_TRUE(Editor->WaitForLine(A.Line)) << Editor->ErrorOutput();
    for (const std::string& Line : Editor->TakeLines()) Lines.push_back(Line);
  }
  EXPECT_EQ(Edits(Lines), (std::vector<std::string>{"param 3 = 3", "param 2 = 0", "menu 4 1", "param 0 = 0",
                                                     "param 1 = 2"}));

  // Off the window, so that nothing shows a hover. Both pictures come from the same painting code and fonts,
  // the snapshot's on the headless screen: so they match exactly once the animations have settled.
  Xdotool(Name, At(G.X + G.Width + 100, G.Y + G.Height + 100, ""));
  const std::vector<uint32_t> Expected = Snapshot(Folder / "snapshot.png", "--set 0=0 --set 1=2 --set 3=3 --set 4=192");
  ASSERT_EQ(Expected.size(), static_cast<size_t>(EditorWidth * EditorHeight));
  EXPECT_EQ(DifferingPixels(Name, G, Expected), 0u) << "the window shows what the snapshot of the state shows";

  Xdotool(Name, At(G.X + 20, G.Y + 20, "key ctrl+q"));
  ASSERT_EQ(Editor->WaitForExit(), 0) << Editor->ErrorOutput();
  const std::string Mapping = StateShown(Triads);
  EXPECT_EQ(StateShown(Folder / "saved.state"),
            "Enable = 0\nBase key = 2\nOffset (transpose) = 0\nHow multiple notes are played = 3\n"
            "Pitch sliding time (steps) = 192\n" +
                Mapping.substr(std::min(Mapping.find("key 0 ="), Mapping.size())));
}

TEST_F(HostEditorTest, TheParameterMenuIsAnOverrideRedirectWindowThatKeysNavigateAndEscapeOrAClickOutsideClose) {
  const std::string& Name = Server->Name();
  const auto Editor = StartEditor(Name);
  const unsigned long Window = FindEditorWindow(Name);
  ASSERT_NE(Window, 0u) << Editor->ErrorOutput();
  const Geometry G = GeometryOnceSized(Name, Window);
  ASSERT_EQ(G.Width, EditorWidth) << "the window takes the panel's size";
  const std::vector<unsigned long> Before = TopLevelIds(Name);
  ASSERT_EQ(Before, std::vector<unsigned long>{Window});

  const struct {
    const char* What;
    std::string Commands;
  } Closings[] = {
      // Nothing is hot at first: Down goes to Reset, then Minimum and Maximum, and Up back to Minimum.
      {"Down, Down, Down, Up and Return choose Minimum", "key Down Down Down Up Return"},
      {"Escape closes", "key Escape"},
      {"a click outside closes", At(G.X + 400, G.Y + 340, "click 1")},  // on the panel, where nothing reacts
  };
  const int PressX = G.X + OffsetHandleX(0), PressY = G.Y + SliderY;
  for (const auto& Closing : Closings) {
    SCOPED_TRACE(Closing.What);
    Xdotool(Name, At(PressX, PressY, "click 3"));
    const Geometry Menu = OpenMenu(Name, Before);
    ASSERT_EQ(Menu.X, PressX) << "a top-level window of its own, where the pointer is";
    ASSERT_EQ(Menu.Y, PressY);
    ASSERT_EQ(Menu.Height, MenuHeight(ParameterMenuMargin, 4));
    Xdotool(Name, Closing.Commands);
    EXPECT_EQ(TopLevelIdsOnce(Name, Before), Before) << "no window left behind";
  }
  Xdotool(Name, At(G.X + 20, G.Y + 20, "key ctrl+q"));
  ASSERT_EQ(Editor->WaitForExit(), 0) << Editor->ErrorOutput();
  Editor->WaitForLine("");  // the rest of what it printed
  EXPECT_EQ(Edits(Editor->TakeLines()), std::vector<std::string>{"menu 2 0"});
  EXPECT_NE(StateShown(Folder / "saved.state").find("Offset (transpose) = -12\n"), std::string::npos);
}

}  // namespace
