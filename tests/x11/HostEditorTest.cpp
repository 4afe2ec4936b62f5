// trovanella-host editor on a private Xvfb: its window, the ways it ends, and the state it saves on each;
// real clicks on the map view edit the mapping that is saved and rendered through.
#include "EditorFixture.h"
#include "HostProcess.h"
#include "MidiFile.h"

// After the test framework and the host's headers: Xlib's macros (None, Bool, Status) would clash with
// their names. The host's results have a Status of their own.
#include <X11/Xlib.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "ServerPixels.h"

#undef Status

namespace {

using namespace editor_test;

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
    // Sized to the editor: the host runs its loop, which takes the key or the request.
    ASSERT_EQ(GeometryOnceSized(Server->Name(), Window).Width, EditorWidth);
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

// The map view at scale 1: its place in the client area, the key names' width and the cells' size. Row
// i is key i (from the bottom), column c is target c - 12.
constexpr int MapLeft = 8, MapTop = 16, LabelWidth = 40, CellSize = 20;

// A client point Inset pixels right of and below the top left corner of a cell.
int CellX(int Column, int Inset) { return MapLeft + LabelWidth + CellSize * Column + Inset; }
int CellY(int Row, int Inset) { return MapTop + (11 - Row) * CellSize + Inset; }

// A cell's fill: clear of its frames and of the note name in its middle.
constexpr int FillInset = 3;

struct CellColour {
  int Row, Column;
  uint32_t Colour;
};

// How many of the cells show another colour on the screen, once none do or patience runs out.
size_t WrongCells(const std::string& DisplayName, const Geometry& Window, const std::vector<CellColour>& Cells) {
  return trovanella_test::CountUntilNone(
      DisplayName, Window.X, Window.Y, Window.Width, Window.Height, [&](const std::vector<uint32_t>& Pixels) {
        if (Pixels.size() != static_cast<size_t>(Window.Width * Window.Height)) return Cells.size();
        size_t Wrong = 0;
        for (const CellColour& Cell : Cells) {
          const int Row = CellY(Cell.Row, FillInset), Column = CellX(Cell.Column, FillInset);
          Wrong += Pixels[static_cast<size_t>(Row * Window.Width + Column)] != Cell.Colour;
        }
        return Wrong;
      });
}

// The map view's colours: a target, the key's own target, no target; a step darker outside the middle
// octave.
constexpr uint32_t On = 0xE89B9B, Self = 0xFFC17D, Off = 0xE3E7EE, OuterOctave = 0x202020;

// Note-ons of a file as (tick, key), in order.
std::multiset<std::pair<uint32_t, int>> NoteOns(const host::MidiFile& File) {
  std::multiset<std::pair<uint32_t, int>> Notes;
  for (const host::MidiTrack& Track : File.Tracks)
    for (const host::MidiEvent& Event : Track.Events)
      if (Event.IsNoteOn()) Notes.emplace(Event.Tick, Event.Data1);
  return Notes;
}

TEST_F(HostEditorTest, ClicksOnTheMapViewEditTheSavedMappingThatARenderPlays) {
  const auto Editor = StartEditor(Server->Name(), {});
  const unsigned long Window = FindEditorWindow(Server->Name());
  ASSERT_NE(Window, 0u) << Editor->ErrorOutput();
  const Geometry G = GeometryOnceSized(Server->Name(), Window);
  ASSERT_EQ(G.Width, EditorWidth) << "the window takes the panel's size";
  ASSERT_EQ(G.Height, EditorHeight);
  ASSERT_EQ(WrongCells(Server->Name(), G, {{0, 12, Self}, {0, 16, Off}}), 0u) << "the fresh map is shown";

  const struct {
    int Row, Column;
    const char* Press;
  } Clicks[] = {
      {0, 16, "click 1"},
      {0, 19, "click 1"},
      {5, 31, "click 3"},
      {3, 25, "click 1"},  // a second target, for the Alt-click to take away
      {3, 20, "keydown alt click 1 keyup alt"},
  };
  for (const auto& Click : Clicks) {
    const int X = G.X + CellX(Click.Column, CellSize / 2), Y = G.Y + CellY(Click.Row, CellSize / 2);
    Xdotool(Server->Name(), At(X, Y, Click.Press));
  }
  EXPECT_EQ(WrongCells(Server->Name(), G,
                       {{0, 12, Self}, {0, 16, On}, {0, 19, On}, {5, 31, On - OuterOctave}, {5, 17, Off}}),
            0u)
      << "the clicked cells are lit";
  Xdotool(Server->Name(), "key ctrl+q");
  ASSERT_EQ(Editor->WaitForExit(), 0) << Editor->ErrorOutput();

  using host::fixture::RunHost;
  const std::string Saved = "'" + (Folder / "saved.state").string() + "'";
  const host::fixture::Result Shown = RunHost("state show " + Saved);
  ASSERT_EQ(Shown.Status, 0) << Shown.Output;
  const std::map<int, std::vector<int>> Edited = {{0, {0, 4, 7}}, {3, {3}}, {5, {19}}};
  std::vector<int> Targets[12];
  for (int Key = 0; Key < 12; ++Key) Targets[Key] = Edited.count(Key) ? Edited.at(Key) : std::vector<int>{Key};
  std::string Expected;
  for (int Key = 0; Key < 12; ++Key) {
    Expected += "key " + std::to_string(Key) + " =";
    for (int Target : Targets[Key]) Expected += " " + std::to_string(Target);
    Expected += "\n";
  }
  EXPECT_EQ(Shown.Output.substr(std::min(Shown.Output.find("key 0 ="), Shown.Output.size())), Expected);

  const std::string Melody = host::fixture::Example("melody.mid"), Out = (Folder / "out.mid").string();
  const host::fixture::Result Rendered = RunHost("render '" + Melody + "' -o '" + Out + "' --state " + Saved);
  ASSERT_EQ(Rendered.Status, 0) << Rendered.Output;
  std::multiset<std::pair<uint32_t, int>> Played;
  for (const auto& [Tick, Note] : NoteOns(host::ReadMidiFile(Melody)))
    for (int Target : Targets[Note % 12]) Played.emplace(Tick, Note - Note % 12 + Target);
  EXPECT_EQ(NoteOns(host::ReadMidiFile(Out)), Played);
}

}  // namespace

namespace {

struct Location {
  int X = -1, Y = -1;
  bool operator==(const Location&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const Location& L) { return Out << L.X << "," << L.Y; }

// Where the pointer is, as `xdotool getmouselocation` says.
Location PointerLocation(const std::string& DisplayName) {
  Location L;
  std::sscanf(Xdotool(DisplayName, "getmouselocation").c_str(), "x:%d y:%d", &L.X, &L.Y);
  return L;
}

// The pointer once it is where Wanted says (the editor moves it during and after a drag), or as it is
// when patience runs out.
Location PointerOnce(const std::string& DisplayName, const std::function<bool(Location)>& Wanted) {
  const auto Deadline = Clock::now() + Patience;
  Location L = PointerLocation(DisplayName);
  while (!Wanted(L) && Clock::now() < Deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    L = PointerLocation(DisplayName);
  }
  return L;
}

// `xdotool` commands moving the pointer Count times by DX, DY, each move Pause seconds after the last;
// without a pause the moves come faster than the editor takes them (it takes only the latest of the moves
// waiting for it).
std::string Steps(int Count, int DX, int DY, const std::string& Pause = "0") {
  std::string Commands;
  for (int I = 0; I < Count; ++I)
    Commands += "mousemove_relative -- " + std::to_string(DX) + " " + std::to_string(DY) + " sleep " + Pause + " ";
  return Commands;
}

// The values of the "param Index = V" lines, in order.
std::vector<int> ParamValues(const std::vector<std::string>& Lines, int Index) {
  std::vector<int> Values;
  const std::string Prefix = "param " + std::to_string(Index) + " = ";
  for (const std::string& Line : Lines)
    if (Line.rfind(Prefix, 0) == 0) Values.push_back(std::stoi(Line.substr(Prefix.size())));
  return Values;
}

}  // namespace

// The settings make the monitor the Xvfb's screen, so that the pointer meets the monitor's edge there.
TEST_F(HostEditorTest, DraggingTheOffsetSliderHidesThePointerWrapsItAtTheEdgeAndShowsItAgainOnTheHandle) {
  std::ofstream(Folder / "settings.reg") << "Windows Registry Editor Version 5.00\n"
                                            "[HKEY_CURRENT_USER\\Software\\Trovanella\\Display]\n"
                                            "\"Monitors\"=\"0,0,1280,800,0,0,1280,800,96\"\n";
  const auto Editor = StartEditor(Server->Name(), {}, {{"TROVANELLA_SETTINGS", (Folder / "settings.reg").string()}});
  const std::string& Name = Server->Name();
  const unsigned long Window = FindEditorWindow(Name);
  ASSERT_NE(Window, 0u) << Editor->ErrorOutput();
  const Geometry G = GeometryOnceSized(Name, Window);
  ASSERT_EQ(G.Width, EditorWidth) << "the window takes the panel's size";

  // Right: a step every 16 pixels, the pointer hidden and left where it went.
  const Location Press = {G.X + OffsetHandleX(0), G.Y + SliderY};
  Xdotool(Name, At(Press.X, Press.Y, "mousedown 1 " + Steps(8, 16, 0, "0.02")));
  ASSERT_TRUE(Editor->WaitForLine("param 2 = 8")) << Editor->ErrorOutput();
  const std::vector<int> Right = ParamValues(Editor->TakeLines(), 2);
  EXPECT_TRUE(std::is_sorted(Right.begin(), Right.end()) && Right.size() >= 2) << ::testing::PrintToString(Right);
  EXPECT_EQ(PointerLocation(Name), (Location{Press.X + 128, Press.Y}));
  EXPECT_TRUE(trovanella_test::PointerHidden(Name));

  // Left with Ctrl, a step every 64 pixels, in a quick flick past the monitor's edge less 32: the pointer
  // comes in again at the right and the motion goes on counting from there.
  Xdotool(Name, "keydown ctrl " + Steps(40, -10, 0));
  const Location Wrapped = PointerOnce(Name, [](Location L) { return L.X > 1280 / 2; });
  EXPECT_GT(Wrapped.X, 1280 - 32 - 400) << "moved round to the right";
  EXPECT_EQ(Wrapped.Y, Press.Y);
  EXPECT_TRUE(trovanella_test::PointerHidden(Name));

  Xdotool(Name, "mouseup 1");
  const Location Released = PointerOnce(Name, [&](Location L) { return L.X < G.X + 177 + 119; });
  Xdotool(Name, "keyup ctrl");
  EXPECT_FALSE(trovanella_test::PointerHidden(Name));

  // The wheel over the pitch slide: half its MoveSpeed of 16 a notch, and its value text.
  Xdotool(Name, At(G.X + PitchSlideX, G.Y + SliderY, "click 5"));
  EXPECT_TRUE(Editor->WaitForLine("hint: 0:08")) << Editor->ErrorOutput();
  Xdotool(Name, "key ctrl+q");
  ASSERT_EQ(Editor->WaitForExit(), 0) << Editor->ErrorOutput();
  Editor->WaitForLine("");  // the rest of what it printed
  const std::vector<std::string> Lines = Editor->TakeLines();
  const std::vector<int> Left = ParamValues(Lines, 2);
  ASSERT_FALSE(Left.empty());
  EXPECT_TRUE(std::is_sorted(Left.rbegin(), Left.rend())) << ::testing::PrintToString(Left);
  // At most 400 pixels of motion counted, some lost against the screen's edge and at the wrap.
  EXPECT_GE(Left.back(), 8 - 400 / 64) << ::testing::PrintToString(Left);
  EXPECT_LT(Left.back(), 8);
  EXPECT_EQ(Released, (Location{G.X + OffsetHandleX(Left.back()), Press.Y})) << "on the handle";
  EXPECT_EQ(ParamValues(Lines, 4), std::vector<int>{8});

  const host::fixture::Result Shown = host::fixture::RunHost("state show '" + (Folder / "saved.state").string() + "'");
  ASSERT_EQ(Shown.Status, 0) << Shown.Output;
  EXPECT_NE(Shown.Output.find("Offset (transpose) = " + std::to_string(Left.back()) + "\n"), std::string::npos)
      << Shown.Output;
  EXPECT_NE(Shown.Output.find("Pitch sliding time (steps) = 8\n"), std::string::npos) << Shown.Output;
}
