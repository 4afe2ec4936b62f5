// The shared parameter menu on a value control of a real editor: opening it with the host's
// entries asked anew, Reset returns the control to its default, and a chosen entry goes back to the host.
#include "SynthRes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "HostObject.h"
#include "Input.h"
#include "Headless.h"
#include "Painting.h"
#include "PlainHostWindow.h"
#include "QuickMenuLook.h"
#include "RecordingHost.h"
#include "Selectors.h"
#include "SynthForm.h"
#include "TestPlug.h"
#include "Unicode.h"
#include "Windows.h"

namespace {

// Answers message 18 from a list of entries and records what the plugin asks and chooses.
class MenuHost : public RecordingHost {
 public:
  const host::MenuEntry* MenuEntryOf(int32_t Param, int32_t Number) override {
    // Logged before the range check, so the question that gets a null answer and ends the list is
    // recorded too.
    Asked.emplace_back(Param, Number);
    if (Number < 0 || static_cast<size_t>(Number) >= Entries.size()) return nullptr;
    // The caption points into Entries and the result into Answer, so both hold until Entries
    // changes or the next entry is asked for.
    Answer = {Entries[static_cast<size_t>(Number)].first.c_str(), Entries[static_cast<size_t>(Number)].second};
    return &Answer;
  }
  void MenuEntryChosen(int32_t Param, int32_t Number) override { Chosen.emplace_back(Param, Number); }

  // Each entry is a caption in UTF-8 and its flags: 1 disables the item, 2 checks it, and 3 does
  // both.
  std::vector<std::pair<std::string, int32_t>> Entries;
  std::vector<std::pair<int32_t, int32_t>> Asked, Chosen;
  host::MenuEntry Answer = {};
};

// Opens the parameter menu on a control and plays a script of steps while it is open. The steps
// run from the application's idle handler, because Popup does not return to the test until the
// menu closes. Events then shows what the host was asked and told, and Changes the values the
// control reported.
class SynthResTest : public ::testing::Test {
 public:
  void Changed(TObject*) { Changes.push_back(Selector->Value()); }

 protected:
  static void SetUpTestSuite() {
    InitZP_PlugBase();
    InitMenuProp();
  }
  static void TearDownTestSuite() {
    // Taken down in the reverse order of the set-up, the menu part before the base it was set up
    // on.
    FinalizeMenuProp();
    FinalizeZP_PlugBase();
  }
  void SetUp() override {
    Window = plugin_test::MakeHostWindow(0, 0);
    Plugin->HandleMessage(0, 0, reinterpret_cast<intptr_t>(Window));
    // A value control standing in for the offset slider: parameter 2, default 0.
    TSynthEditorForm& Form = *static_cast<TSynthEditorForm*>(Plugin->EditorForm);
    Selector = new TCustomSelector(&Form);
    Selector->SetBounds(177, 271, 119, 26);
    // The menu takes the parameter number from the control's Tag, so changing it makes the same
    // control stand for another parameter.
    Selector->Tag = 2;
    Selector->SetMin(-12);
    Selector->SetMax(12);
    Selector->SetDefaultValue(0);
    // Bound after the range and default are set, so nothing from this preparation can land in
    // Changes.
    Selector->OnChange = TNotifyEvent::Bind<&SynthResTest::Changed>(this);
    Selector->SetParent(Form.SynthPanel);
    UseParameterMenu(Selector);
    // The previous handler is kept because the application object outlives this fixture.
    SavedIdle = Application->OnIdle();
    Application->SetOnIdle(TIdleEvent::Bind<&SynthResTest::Idle>(this));
  }
  void TearDown() override {
    // Put back first, as the handler bound in SetUp points at this fixture.
    Application->SetOnIdle(SavedIdle);
    // The editor panel sits inside Window, so the plugin is destroyed before the window that holds
    // it.
    Plugin.reset();
    sys::DestroyWindow(Window);
  }
  TIdleEvent SavedIdle;  // the application's own handler, given back afterwards


  // Opens the menu as the control's context menu request does, runs Steps while it is open, then delivers
  // the chosen command.
  void RightClickAndRun(std::vector<std::function<void()>> Steps) {
    Script = std::move(Steps);
    Next = 0;
    const TPoint P = Selector->ClientToScreen(Point(10, 10));
    TPopupMenu* Menu = Selector->PopupMenu();
    ASSERT_NE(Menu, nullptr);
    // Set by hand because the menu is opened directly here; it tells the menu which control Reset
    // and the host entries belong to.
    Menu->PopupComponent = Selector;
    Menu->Popup(P.x, P.y);
    // The chosen command is still waiting as a message when Popup returns, and the checks after
    // this need it carried out.
    Application->ProcessMessages();
    EXPECT_FALSE(IsMenuOpen());
  }
  static std::function<void()> Key(sys::WORD VirtualKey) {
    // The key is captured by value, since the step runs long after Key has returned.
    return [=] {
      sys::InjectKey(VirtualKey, true);
      sys::InjectKey(VirtualKey, false);
    };
  }
  void Idle(TObject*, bool& Done) {
    if (!IsMenuOpen()) return;
    if (Next < Script.size()) {
      // One step runs per idle call, so the messages injected by a step are handled before the
      // next step starts. Next moves on before the step runs, and Done = false asks for another
      // idle call.
      Script[Next++]();
      Done = false;
      return;
    }
    // With the script used up and the menu still open, closing it lets Popup return. An empty
    // script therefore opens the menu, fills it and closes it without a choice.
    CloseOpenMenu();
  }
  // The captions and states of the items the menu shows, after Reset.
  struct Shown {
    std::u16string Caption;
    bool Checked, Enabled;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> HostItems() const {
    std::vector<Shown> Items;
    TMenuItem* Root = SynthResModule->WheelMenu->Items();
    // Items 0 and 1 are Reset and the separator, so host entry n is found at index n + 2.
    for (int I = 2; I < Root->Count(); ++I)
      Items.push_back({Root->Items(I)->Caption, Root->Items(I)->Checked(), Root->Items(I)->Enabled});
    return Items;
  }

  MenuHost Events;
  host::HostObject Host{Events};
  // Declared after Host and Events because it uses them: members are built in this order and
  // destroyed in reverse. The 7 is the plugin's tag, which comes back in each logged ParamEdited
  // call.
  std::unique_ptr<TTestPlug> Plugin = std::make_unique<TTestPlug>(7, static_cast<TPluginHost*>(Host.Raw()));
  sys::HWND Window = nullptr;
  TCustomSelector* Selector = nullptr;
  std::vector<int32_t> Changes;
  std::vector<std::function<void()>> Script;
  size_t Next = 0;
};

TEST_F(SynthResTest, TheModuleIsReadFromItsResourceAndSharedByEveryEditor) {
  ASSERT_NE(SynthResModule, nullptr);
  TSynthResModule* Shared = SynthResModule;
  // A second plugin on the same host must find the module already loaded and leave the pointer
  // unchanged.
  TTestPlug Other(8, static_cast<TPluginHost*>(Host.Raw()));
  EXPECT_EQ(SynthResModule, Shared);
  // Manual settings keep the menu from assigning hotkeys and hiding separators by itself, so the
  // captions and lines stay as they are set.
  EXPECT_EQ(Shared->WheelMenu->AutoHotkeys, maManual);
  EXPECT_EQ(Shared->WheelMenu->AutoLineReduction, maManual);
  ASSERT_GE(Shared->WheelMenu->Items()->Count(), 2);
  EXPECT_EQ(Shared->WheelMenu->Items()->Items(0), Shared->ResetMenu);
  EXPECT_EQ(Shared->ResetMenu->Caption, u"&Reset");
  EXPECT_EQ(Shared->WheelMenu->Items()->Items(1), Shared->N19);
  EXPECT_EQ(Shared->N19->Caption, u"-");
  EXPECT_EQ(Selector->PopupMenu(), Shared->WheelMenu);
}

TEST_F(SynthResTest, OpeningAsksTheHostForTheParametersEntriesWithTheirFlags) {
  // One entry for each combination of the two flags, and a last one that is not valid UTF-8 and
  // must still give an item.
  Events.Entries = {{"Link", 0}, {"Disabled", 1}, {"Checked", 2}, {"", 3}, {"\xC3\x28 bad \xFF", 0}};
  RightClickAndRun({});
  // Five entries lead to six questions, as the null answer for number 5 is what ends the list.
  const std::vector<std::pair<int32_t, int32_t>> Asked = {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}};
  EXPECT_EQ(Events.Asked, Asked);
  EXPECT_EQ(HostItems(), (std::vector<Shown>{{u"Link", false, true},
                                            {u"Disabled", false, false},
                                            {u"Checked", true, true},
                                            {u"", true, false},
                                            {sys::Utf8ToUtf16("\xC3\x28 bad \xFF"), false, true}}));
  EXPECT_FALSE(SynthResModule->N19->Visible) << "Reset is followed by the host's entries directly";
  EXPECT_EQ(SynthResModule->WheelMenu->Items()->Tag, 2);
}

TEST_F(SynthResTest, EveryPopupRebuildsTheEntriesFromEntryZero) {
  Events.Entries = {{"One", 0}, {"Two", 0}};
  RightClickAndRun({});
  Events.Entries = {};
  Events.Asked.clear();
  // Changing the Tag between two openings shows that the parameter is read anew each time and not
  // kept from the first.
  Selector->Tag = 4;
  RightClickAndRun({});
  EXPECT_EQ(Events.Asked, (std::vector<std::pair<int32_t, int32_t>>{{4, 0}})) << "nil at once";
  EXPECT_TRUE(HostItems().empty()) << "only Reset is left";
}

TEST_F(SynthResTest, ResetReturnsTheControlToItsDefaultWithItsChangeEvent) {
  Selector->SetValue(-5);
  Events.Entries = {{"One", 0}};
  // R is the accelerator in the caption &Reset, so the key chooses the item without moving to it
  // first.
  RightClickAndRun({Key('R')});
  EXPECT_EQ(Selector->Value(), 0);
  // One value is recorded: setting -5 in code raised no change event, while Reset did.
  EXPECT_EQ(Changes, std::vector<int32_t>{0});
  EXPECT_TRUE(Events.Chosen.empty());
}

TEST_F(SynthResTest, AChosenHostEntryTellsTheHostItsParameterAndNumber) {
  Events.Entries = {{"First", 0}, {"Second", 0}, {"Third", 0}};
  Selector->Tag = 3;
  // End moves to the last item and Return chooses it. The host hears 2, the entry's own number
  // counted from 0, and not its index 4 in the menu.
  RightClickAndRun({Key(sys::VK_END), Key(sys::VK_RETURN)});
  EXPECT_EQ(Events.Chosen, (std::vector<std::pair<int32_t, int32_t>>{{3, 2}}));
  EXPECT_TRUE(Changes.empty());
}

TEST_F(SynthResTest, HundredsOfEntriesGiveAMenuThatStillChooses) {
  // Every third caption is empty, and every fourth entry, from number 1 on, is disabled. The last
  // one, 399, has no caption since 399 mod 3 = 0, but is enabled since 399 mod 4 = 3, so End and
  // Return can choose it.
  for (int I = 0; I < 400; ++I) Events.Entries.emplace_back(I % 3 ? "Entry " + std::to_string(I) : "", I % 4 == 1);
  // The height is checked while the menu is open, as its window is there to measure only during
  // the script.
  RightClickAndRun({[] { EXPECT_LE(OpenQuickMenu()->Windows.at(0)->Height(), 1040); }, Key(sys::VK_END),
                    Key(sys::VK_RETURN)});
  EXPECT_EQ(HostItems().size(), 400u);
  EXPECT_EQ(Events.Chosen, (std::vector<std::pair<int32_t, int32_t>>{{2, 399}}));
}


// The real parameter controls of the editor, right-clicked with injected input as a user would.
class ParameterControlMenuTest : public SynthResTest {
 protected:
  void SetUp() override {
    SynthResTest::SetUp();
    delete Selector;  // the stand-in would cover the offset slider
    // Cleared so that the helpers of the base class, which work on Selector, cannot reach the
    // deleted control.
    Selector = nullptr;
  }
  TSynthEditorForm& Form() const { return *static_cast<TSynthEditorForm*>(Plugin->EditorForm); }
  // A press and release of Button at the centre of Control, with Steps run while a menu is open.
  void Click(int Button, TControl* Control, std::vector<std::function<void()>> Steps) {
    Script = std::move(Steps);
    Next = 0;
    const TPoint P = Control->ClientToScreen(Point(Control->Width() / 2, Control->Height() / 2));
    sys::InjectMouseMove(P);
    sys::InjectMouseButton(Button, true, P);
    sys::InjectMouseButton(Button, false, P);
    // The injected input is handled here: the press opens the menu or list, the idle handler plays
    // Steps, and the command is delivered before this returns. Button 0 is the left one and 1 the
    // right one.
    Application->ProcessMessages();
    EXPECT_FALSE(IsMenuOpen());
  }
  std::vector<uint32_t> Screenshot() const {
    std::vector<uint32_t> Pixels;
    sys::SIZE Size;
    EXPECT_TRUE(sys::CaptureWindow(Window, Pixels, Size));
    for (uint32_t& P : Pixels) P &= 0xFFFFFF;
    return Pixels;
  }
  // The key-name cell of a key's row in the map view, from a screenshot of the 800 pixels wide window; without
  // the line under it, which differs at the bottom of the view.
  static std::vector<uint32_t> NameCell(const std::vector<uint32_t>& Shot, int Key) {
    std::vector<uint32_t> Cell;
    // Rows run from key 11 at the top to key 0 at the bottom, 20 pixels each, below a margin of
    // 16. Key 0 covers Y = 236 to 254, as the last line of the row is left out.
    for (int Y = 16 + (11 - Key) * 20; Y < 16 + (12 - Key) * 20 - 1; ++Y)
      Cell.insert(Cell.end(), Shot.begin() + Y * 800 + 8, Shot.begin() + Y * 800 + 8 + 40);
    return Cell;
  }
};

TEST_F(ParameterControlMenuTest, ARightClickOnEveryControlOffersResetAndTheHostsEntriesAndResetRestoresTheDefault) {
  Events.Entries = {{"Minimum", 0}, {"Value: 3", 1}};
  const struct {
    int32_t Param, Value;
  } Cases[] = {{0, 1}, {1, 2}, {2, -5}, {3, 3}, {4, 100}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Param);
    TCustomSelector* Control = Form().ParamControls[Case.Param];
    ASSERT_NE(Control, nullptr);
    EXPECT_EQ(Control->DefaultValue(), 0);
    // Set the way the host does it, which moves the control without an edit report. The log is
    // cleared below all the same, so the count at the end covers the click alone.
    Plugin->AccessParameter(Case.Param, Case.Value, 0x11);
    Application->ProcessMessages();
    Events.Asked.clear();
    Events.Calls.clear();
    // Without this flag the checks inside the step would be skipped unnoticed if the menu did not
    // open.
    bool Opened = false;
    Click(1, Control, {[&] {
                      Opened = true;
                      EXPECT_EQ(OpenQuickMenu(), SynthResModule->WheelMenu);
                      EXPECT_EQ(SynthResModule->WheelMenu->PopupComponent, Control);
                    },
                    Key('R')});
    EXPECT_TRUE(Opened);
    EXPECT_EQ(Events.Asked.front(), (std::pair<int32_t, int32_t>{Case.Param, 0}));
    EXPECT_EQ(HostItems(), (std::vector<Shown>{{u"Minimum", false, true}, {u"Value: 3", false, false}}));
    EXPECT_EQ(Control->Value(), 0);
    // With 0x02 the value passed in is ignored, so 99 must not come back.
    EXPECT_EQ(Plugin->AccessParameter(Case.Param, 99, 0x02), 0);
    EXPECT_EQ(std::count(Events.Calls.begin(), Events.Calls.end(), HostCall{"ParamEdited", 7, Case.Param, 0}), 1);
  }
}

TEST_F(ParameterControlMenuTest, ChoosingDInTheBaseKeyComboStoresTwoAndRenamesTheMapsRows) {
  Application->ProcessMessages();
  const std::vector<uint32_t> Before = Screenshot();
  Events.Calls.clear();
  // The left click opens the combo's list, and the step then clicks item 2 in it: C is 0, C sharp
  // 1 and D 2.
  Click(0, Form().BaseKeySelect, {[] {
          const TRect R = TQuickCombo::ListMenu()->Windows.at(0)->ItemScreenRect(2);
          const TPoint P = {(R.left + R.right) / 2, (R.top + R.bottom) / 2};
          sys::InjectMouseMove(P);
          sys::InjectMouseButton(0, true, P);
          sys::InjectMouseButton(0, false, P);
        }});
  EXPECT_EQ(Form().BaseKeySelect->Caption(), u"D");
  EXPECT_EQ(Plugin->AccessParameter(1, 0, 0x02), 2);
  EXPECT_EQ(std::count(Events.Calls.begin(), Events.Calls.end(), HostCall{"ParamEdited", 7, 1, 2}), 1);
  Application->ProcessMessages();
  const std::vector<uint32_t> After = Screenshot();
  // With base key 2, key 0 is D, so its name must match, pixel for pixel, the one key 2 showed
  // when the base was C.
  EXPECT_EQ(NameCell(After, 0), NameCell(Before, 2)) << "the bottom row is named D, as the D row was";
  // C is now key (0 - 2) mod 12 = 10.
  EXPECT_EQ(NameCell(After, 10), NameCell(Before, 0)) << "and C is ten keys up";
  sys::RedrawWindow(Plugin->EditorWindow, nullptr, nullptr,
                    sys::RDW_INVALIDATE | sys::RDW_UPDATENOW | sys::RDW_ALLCHILDREN);
  EXPECT_EQ(Screenshot(), After) << "the choice repainted all it changed";
}

}  // namespace
