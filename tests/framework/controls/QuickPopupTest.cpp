// The quick popup menu and its windows on the headless screen. A menu runs its own modal loop, so each test
// gives the loop a script: whenever the loop runs out of messages, the application's idle handler plays the
// next step (input, a controller event, a look at the windows); a menu still open when the script ends is
// closed and the test fails.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "AllTools.h"
#include "Application.h"
#include "Clock.h"
#include "Display.h"
#include "FakeAnimTimer.h"
#include "Input.h"
#include "PlatformProbes.h"
#include "QuickControlsFixtures.h"
#include "QuickPopup.h"
#include "Regions.h"
#include "ReferenceImage.h"
#include "Unicode.h"

namespace {

using fixtures::Pump;

class QuickPopupTest : public fixtures::PaintRootTest {
 public:
  // Stores the caption as it was given, ampersand included, which is why expectations read
  // "&Gamma" and not "Gamma".
  void Clicked(TObject* Sender) { Chosen.push_back(static_cast<TMenuItem*>(Sender)->Caption); }

 protected:
  // The look must exist before a test object is built: the initializer of SavedMargins already
  // reads MenuProp, and that runs ahead of SetUp.
  static void SetUpTestSuite() {
    InitQuickFont();
    InitMenuProp();
  }
  void SetUp() override {
    PaintRootTest::SetUp();
    sys::SetActiveWindow(Host);
    sys::SetFocus(Host);
    // Off the menus: a pointer an earlier program left over one would make the item under it hot.
    sys::SetCursorPos(1000, 700);
    SavedIdle = Application->OnIdle();
    Application->SetOnIdle(TIdleEvent::Bind<&QuickPopupTest::Idle>(this));
  }
  void TearDown() override {
    Application->SetOnIdle(SavedIdle);
    // Menu is null after the test that frees it while open; deleting null does nothing.
    delete Menu;
    // Changing the level sets the global look's margins: a test that changes it leaves the next one's look.
    SetAnimationLevel(SavedAnimationLevel);
    SetAnimTickInterval(SavedTickInterval);
    // Has to follow SetAnimationLevel, which writes these margins itself and would undo the
    // restored values.
    MenuProp->Margins = SavedMargins;
    PaintRootTest::TearDown();
  }
  TIdleEvent SavedIdle;  // the application's own handler, given back afterwards
  // Taken when the test object is constructed, so they hold the values from before SetUp and the
  // test body change anything.
  const int32_t SavedAnimationLevel = AnimationLevel, SavedTickInterval = AnimTickInterval;
  const TRect SavedMargins = MenuProp->Margins;

  TQuickMenuItem* Add(const std::u16string& Caption, TMenuItem* Parent = nullptr) {
    // The index -1 appends, so items are numbered in the order of the Add calls. The tests use
    // those numbers in ClickItem and Infos.
    return Menu->InsertItem(Parent, -1, Caption, TNotifyEvent::Bind<&QuickPopupTest::Clicked>(this));
  }
  // Opens the menu with Steps as its script, then delivers the chosen item's command.
  void Run(std::vector<std::function<void()>> Steps, TPoint At = {20, 20}) {
    // The script has to be in place before PopupAt, which does not return until the menu has
    // closed. Everything a test wants to see of an open menu must therefore happen inside a step;
    // after Run only the results are left.
    Script = std::move(Steps);
    Next = 0;
    Menu->PopupAt(At.x, At.y, nullptr, Root);
    Pump();
    EXPECT_FALSE(StillOpen) << "the script ended with the menu open";
    EXPECT_FALSE(IsMenuOpen());
  }
  static std::function<void()> Key(sys::WORD VirtualKey) {
    // Press and release go out in one step, so the menu handles both before the next step is
    // played.
    return [=] {
      sys::InjectKey(VirtualKey, true);
      sys::InjectKey(VirtualKey, false);
    };
  }
  static std::function<void()> Controller(int32_t Event, intptr_t Value) {
    return [=] { QuickMenuHostEvent(Event, Value); };
  }
  // A step that clicks with Button at the centre of item Index of the window at Level.
  std::function<void()> ClickItem(int Level, int Index, int Button = 0) {
    // The rectangle is looked up when the step runs, not when the script is built, because no
    // window exists until the menu is open. If the level is not open, at() throws instead of
    // reading past the end.
    return [=, this] {
      const TRect R = Menu->Windows.at(static_cast<size_t>(Level))->ItemScreenRect(Index);
      const TPoint P = {(R.left + R.right) / 2, (R.top + R.bottom) / 2};
      sys::InjectMouseMove(P);
      sys::InjectMouseButton(Button, true, P);
      sys::InjectMouseButton(Button, false, P);
    };
  }
  void Idle(TObject*, bool& Done) {
    if (Next < Script.size()) {
      // Next moves on before the step runs. A step can open another menu, whose loop calls Idle
      // again from inside Step(); with the old index it would play the same step a second time.
      const std::function<void()> Step = Script[Next++];  // a step may replace the script
      Step();
      // Asks for another idle call, so that the next step follows even if this one produced no
      // message.
      Done = false;
      return;
    }
    // A menu that closed by itself is the normal end. Only one still open after the last step is
    // marked as a failure and closed, as its loop would otherwise wait for input that never comes.
    if (!IsMenuOpen()) return;
    StillOpen = true;
    CloseOpenMenu();
  }
  // Valid only inside a step, while the menu is open; with no window at() throws.
  TQuickPopupMenuWindow* First() const { return Menu->Windows.at(0); }

  // Has no owner, so TearDown must free it.
  TQuickPopupMenu* Menu = new TQuickPopupMenu(nullptr);
  std::vector<std::function<void()>> Script;
  size_t Next = 0;
  bool StillOpen = false;
  std::vector<std::u16string> Chosen;
};

// --- the look ------------------------------------------------------------------------------------------------

TEST(QuickMenuLookTest, AScaleOfOneAndAHalfGivesTheDocumentedSizes) {
  // This test does not use the fixture, whose suite setup would otherwise prepare the font.
  InitQuickFont();
  TQuickMenuProp Look;
  Look.ChooseFonts();
  Look.SetScale(1.5f);
  EXPECT_EQ(Look.FrameWidth, 2);
  EXPECT_EQ(Look.Margins.left, 3);
  EXPECT_EQ(Look.Margins.bottom, 3);
  EXPECT_FLOAT_EQ(Look.Fonts[mfItem]->Height(), 16.5f);
  EXPECT_FLOAT_EQ(Look.Fonts[mfLargeGlyphs]->Height(), 24.0f);
  EXPECT_EQ(Look.GutterWidth, 24);
  EXPECT_EQ(Look.ShortcutGap, 33);
  // The item font is 11 high at scale 1 (16.5 / 1.5), so 0.5 would make it 5.5; the stop at 9/11
  // keeps it at 9. Glyphs have a separate limit: 16 at scale 1 and not 16 * 9/11.
  Look.SetScale(0.5f);
  EXPECT_FLOAT_EQ(Look.MenuScale, 9.0f / 11.0f) << "small scales stop at 9/11";
  EXPECT_FLOAT_EQ(Look.Fonts[mfItem]->Height(), 9.0f);
  EXPECT_FLOAT_EQ(Look.Fonts[mfLargeGlyphs]->Height(), 16.0f) << "glyphs never shrink below scale 1";
}

TEST(QuickMenuLookTest, ColoursComeFromTheBackgroundAndTheHighlight) {
  TQuickMenuProp Look;
  Look.SetColors(0xC7C2B9, 0x756C5E, 1);
  EXPECT_EQ(Look.FrameColor, 0x1F1A11);
  EXPECT_EQ(Look.HotTextColor, 0xFDF4E6);
  EXPECT_EQ(Look.LineColor, Look.DisabledTextColor);
  EXPECT_EQ(Look.LineColor, 0xA39D91);
  EXPECT_EQ(Look.TitleTextColor, 0xE7E1D5);
  // Same colours, only the last argument differs: with 1 the lines share the colour of disabled
  // text, with 0 they are black and disabled text gets a colour of its own.
  Look.SetColors(0xC7C2B9, 0x756C5E, 0);
  EXPECT_EQ(Look.LineColor, 0);
  EXPECT_EQ(Look.DisabledTextColor, 0x99968F);
  // The full value goes first because DimTexts overwrites TextColor: after a dim to 0 the original
  // colour is lost.
  Look.DimTexts(256);
  EXPECT_EQ(Look.TextColor, 0) << "a full dim keeps the text";
  Look.DimTexts(0);
  EXPECT_EQ(Look.TextColor, Look.BackColor);
}

TEST(QuickMenuLookTest, CaptionsSplitIntoKindTextAndAccelerator) {
  struct TCase {
    std::u16string Caption;
    // True switches off the reading of a leading dash, so "-Group" stays an ordinary caption with
    // its dash.
    bool Normal;
    uint8_t Kind;
    std::u16string Text;
    // An index into Text, counted after the ampersands are resolved, or -1 for none. "Save &As"
    // becomes "Save As" with A at 5. In "x&&&y" the first two ampersands make one literal one and
    // the third marks y, which stands at 2 in "x&y".
    int32_t Accelerator;
  } Cases[] = {
      {u"-", false, skPlain, u"", -1},          {u"-Group", false, skTitled, u"Group", -1},
      {u"-Group", true, skNone, u"-Group", -1}, {u"&Reset", false, skNone, u"Reset", 0},
      {u"Save &As", false, skNone, u"Save As", 5}, {u"A && B", false, skNone, u"A & B", -1},
      {u"&", false, skNone, u"&", -1},          {u"", false, skNone, u"", -1},
      {u"x&&&y", false, skNone, u"x&y", 2},
  };
  for (const TCase& Case : Cases) {
    const TCaptionParts Parts = SplitCaption(Case.Caption, Case.Normal);
    EXPECT_EQ(Parts.SeparatorKind, Case.Kind) << sys::Utf16ToUtf8(Case.Caption);
    EXPECT_EQ(Parts.Text, Case.Text) << sys::Utf16ToUtf8(Case.Caption);
    EXPECT_EQ(Parts.Accelerator, Case.Accelerator) << sys::Utf16ToUtf8(Case.Caption);
  }
}

// --- layout ----------------------------------------------------------------------------------------------------

TEST_F(QuickPopupTest, ItemsStackBelowTheFrameAndMarginsWithTheirMeasuredHeights) {
  Add(u"Open");
  Add(u"-");
  Add(u"-Title");
  Add(u"Close")->Visible = false;
  Add(u"Quit");
  const TQuickMenuProp& Look = *MenuProp;
  Run({[&] {
         const auto& Infos = First()->Infos;
         const int Top = Look.FrameWidth + Look.Margins.top;
         EXPECT_EQ(Infos[0].Rect.top, Top);
         EXPECT_EQ(Infos[1].Rect.top, Top + Look.ItemHeight);
         // A plain separator takes its line plus the spacing above and below it, while a titled
         // one has a height of its own, used in the next check.
         EXPECT_EQ(Infos[2].Rect.top, Infos[1].Rect.top + Look.LineThickness + 2 * Look.LineSpacing);
         // Item 3 is hidden, so item 4 follows directly on item 2. The hidden item keeps its entry
         // in Infos, and the indexes still match the menu's items.
         EXPECT_EQ(Infos[4].Rect.top, Infos[2].Rect.top + Look.TitleHeight);
         EXPECT_TRUE(sys::IsRectEmpty(&Infos[3].Rect)) << "a hidden item takes no room";
         EXPECT_EQ(First()->Height(), Infos[4].Rect.bottom + Look.Margins.bottom + Look.FrameWidth);
         EXPECT_EQ(Infos[0].Rect.left, Look.FrameWidth + Look.Margins.left);
         EXPECT_EQ(First()->Width(), Infos[0].Rect.right + Look.Margins.right + Look.FrameWidth);
         EXPECT_FALSE(Infos[1].Selectable);
         EXPECT_FALSE(Infos[2].Selectable);
         // The sums above hold only in a single column; with a second one, later items would start
         // at the top again.
         EXPECT_EQ(First()->Columns.size(), 1u);
       },
       Key(sys::VK_ESCAPE)});
}

TEST_F(QuickPopupTest, FortyItemsOnAShortScreenFlowIntoColumnsWithAScrollBar) {
  if (!testing_support::DisplayCanBeConfigured()) GTEST_SKIP() << "a real display cannot be configured";
  sys::DisplayConfig Short = sys::DefaultDisplayConfig();
  // Monitor and work area are both 300 by 200, too low for forty items in one column and too
  // narrow for all the columns they need.
  Short.Monitors = {{{0, 0, 300, 200}, {0, 0, 300, 200}, 96, 96}};
  sys::ConfigureDisplay(Short);
  for (int I = 0; I < 40; ++I) Add(u"Entry number " + sys::Utf8ToUtf16(std::to_string(I)));
  Run({[&] {
         TQuickPopupMenuWindow* W = First();
         EXPECT_GT(W->Columns.size(), 2u);
         EXPECT_TRUE(W->Scrolls());
         // One pixel stays free on either side of the 300 wide work area.
         EXPECT_LE(W->Width(), 298);
         EXPECT_GT(W->TotalWidth, W->Width());
         EXPECT_LE(W->Top() + W->Height(), 200 - 12) << "clipped to the work area";
         EXPECT_EQ(W->Infos[39].Column, static_cast<int32_t>(W->Columns.size()) - 1);
       },
       Key(sys::VK_END),
       [&] {
         EXPECT_EQ(First()->HotItem, 39);
         EXPECT_GT(First()->ScrollOffset, 0) << "the last column scrolled into view";
         const TRect R = First()->ItemScreenRect(39);
         // End makes the last item hot, and that alone must scroll its column far enough for the
         // right edge to lie inside the window.
         EXPECT_LE(R.right, First()->Left() + First()->Width());
       },
       Key(sys::VK_RETURN)});
  // The display configuration outlives this test, so the default has to come back before the next
  // one opens a menu.
  sys::ReloadDisplayConfig();
  EXPECT_EQ(Chosen, std::vector<std::u16string>{u"Entry number 39"});
}

TEST_F(QuickPopupTest, TheMenuStaysInsideTheWorkArea) {
  Add(u"One");
  Add(u"Two");
  Run({[&] {
         // The menu is asked to open at 5000, 5000, far beyond the lower right corner, so the
         // right and bottom edges are the ones that have to hold it back.
         const TRect Work = {0, 0, 1920, 1040};
         EXPECT_LE(First()->Left() + First()->Width(), Work.right - 1);
         EXPECT_LE(First()->Top() + First()->Height(), Work.bottom - 12);
       },
       Key(sys::VK_ESCAPE)},
      {5000, 5000});
}

// --- the picture -------------------------------------------------------------------------------------------------

TEST_F(QuickPopupTest, AMenuWithChecksSeparatorsDisabledItemsAndASubmenuLooksRight) {
  Add(u"&Reset");
  Add(u"-");
  Add(u"Checked")->SetChecked(true);
  TQuickMenuItem* Auto = Add(u"Auto check");
  Auto->AutoCheck = true;
  TQuickMenuItem* Radio = Add(u"Radio on");
  Radio->SetRadioItem(true);
  Radio->SetChecked(true);
  Add(u"Radio off")->SetRadioItem(true);
  Add(u"-Titled group");
  Add(u"Disabled")->Enabled = false;
  TQuickMenuItem* Sub = Add(u"Submenu");
  Add(u"Inner", Sub);
  Add(u"Save")->ShortCut = 0x4000 | 'S';
  // The first Down reaches "Reset", the second skips the separator, so the picture shows the
  // checked item as the hot one.
  Run({Key(sys::VK_DOWN), Key(sys::VK_DOWN),
       [&] {
         // Carries out any pending paint before the capture, which would otherwise show an older
         // state of the window.
         sys::UpdateWindow(First()->Handle());
         std::vector<uint32_t> Pixels;
         sys::SIZE Size;
         // A failed ASSERT leaves only this lambda. The Escape step still follows and closes the
         // menu.
         ASSERT_TRUE(sys::CaptureWindow(First()->Handle(), Pixels, Size));
         // Without a composed desktop the menu is opaque: the colours are not scaled to its translucency.
         const char* Reference = testing_support::PlatformComposesWindows() ? "popup-menu" : "popup-menu-opaque";
         EXPECT_TRUE(testing_support::MatchesReference(Reference, reinterpret_cast<const uint8_t*>(Pixels.data()),
                                                       Size.cx, Size.cy, Size.cx * 4, 1));
       },
       Key(sys::VK_ESCAPE)});
}

// --- keys and the host's controller ----------------------------------------------------------------------------

TEST_F(QuickPopupTest, KeysMoveTheHotItemAndChoose) {
  struct TCase {
    const char* Name;
    std::vector<sys::WORD> Keys;
    std::u16string Chosen;  // empty: nothing
  } Cases[] = {
      {"down picks the first", {sys::VK_DOWN, sys::VK_RETURN}, u"Alpha"},
      {"down skips separators and disabled items", {sys::VK_DOWN, sys::VK_DOWN, sys::VK_RETURN}, u"&Gamma"},
      {"up wraps to the last", {sys::VK_UP, sys::VK_RETURN}, u"Epsilon"},
      {"end and home", {sys::VK_END, sys::VK_HOME, sys::VK_RETURN}, u"Alpha"},
      {"page down takes eight steps, wrapping", {sys::VK_NEXT, sys::VK_RETURN}, u"Delta one"},
      {"an accelerator chooses at once", {'G'}, u"&Gamma"},
      {"a first letter chooses when it is unique", {'E'}, u"Epsilon"},
      {"several first letters cycle without choosing", {'D', 'D', sys::VK_RETURN}, u"Delta two"},
      {"escape closes", {sys::VK_DOWN, sys::VK_ESCAPE}, u""},
      {"return with nothing hot does nothing", {sys::VK_RETURN, sys::VK_ESCAPE}, u""},
      {"the alt key closes", {sys::VK_MENU}, u""},
  };
  // Five of the seven items can be hot: Alpha, Gamma, the two Deltas and Epsilon. Eight steps down
  // from nothing hot give Alpha, Gamma, Delta one, Delta two, Epsilon, Alpha, Gamma and, as the
  // eighth, Delta one.
  Add(u"Alpha");
  Add(u"-");
  Add(u"Beta")->Enabled = false;
  Add(u"&Gamma");
  Add(u"Delta one");
  Add(u"Delta two");
  Add(u"Epsilon");
  for (const TCase& Case : Cases) {
    Chosen.clear();
    std::vector<std::function<void()>> Steps;
    for (sys::WORD K : Case.Keys) Steps.push_back(Key(K));
    // The same menu opens again for each case. The expected items assume that nothing is hot at
    // the start, so an opening must not inherit the last one's hot item.
    Run(Steps);
    EXPECT_EQ(Chosen, Case.Chosen.empty() ? std::vector<std::u16string>{} : std::vector{Case.Chosen}) << Case.Name;
  }
}

TEST_F(QuickPopupTest, ControllerCommandsNavigateLikeKeys) {
  // For events 0, 1, 3 and 7 the sign of the value gives the direction and its size does not
  // count: {7, 4} moves one item, so four of them reach "More". From nothing hot, two negative
  // values go to the last item and then to "Three".
  struct TCase {
    const char* Name;
    std::vector<std::pair<int32_t, intptr_t>> Events;
    std::u16string Chosen;
  } Cases[] = {
      {"a positive value goes down, 10 chooses", {{0, 1}, {0, 1}, {10, 1}}, u"Two"},
      {"a negative value goes up", {{1, -1}, {3, -1}, {10, 1}}, u"Three"},
      {"13 and 14 are up and down", {{14, 1}, {14, 1}, {13, 1}, {10, 1}}, u"One"},
      {"40 and 41 are up and down", {{41, 1}, {41, 1}, {41, 1}, {40, 1}, {10, 1}}, u"Two"},
      {"43 opens the submenu, 42 closes it",
       {{7, 4}, {7, 4}, {7, 4}, {7, 4}, {43, 1}, {42, 1}, {13, 1}, {10, 1}},
       u"Three"},
      {"a chosen submenu entry", {{41, 1}, {41, 1}, {41, 1}, {41, 1}, {43, 1}, {10, 1}}, u"Inner"},
      {"11 closes", {{41, 1}, {11, 1}}, u""},
      {"values below 1 are not taken", {{41, 1}, {10, 0}, {11, 1}}, u""},
  };
  Add(u"One");
  Add(u"Two");
  Add(u"Three");
  // The inner Add runs first and its result becomes the parent, so "More" is the fourth item and
  // "Inner" its only child.
  Add(u"Inner", Add(u"More"));
  for (const TCase& Case : Cases) {
    Chosen.clear();
    std::vector<std::function<void()>> Steps;
    for (auto [Event, Value] : Case.Events) Steps.push_back(Controller(Event, Value));
    // Spare steps for a case whose events leave the menu open; two of them, since a submenu can be
    // open as well.
    Steps.push_back(Key(sys::VK_ESCAPE));
    Steps.push_back(Key(sys::VK_ESCAPE));
    Run(Steps);
    EXPECT_EQ(Chosen, Case.Chosen.empty() ? std::vector<std::u16string>{} : std::vector{Case.Chosen}) << Case.Name;
  }
}

TEST_F(QuickPopupTest, TheControllerAnswersWhetherItTookTheEvent) {
  Add(u"One");
  EXPECT_EQ(QuickMenuHostEvent(10, 1), 0) << "no menu open";
  std::vector<int32_t> Answers;
  Run({[&] {
    // Event 11 comes last because it closes the menu. 42 counts as taken even with no submenu to
    // close, whereas an unknown event such as 5, or a value of 0, is left to the host.
    for (auto [Event, Value] : {std::pair<int32_t, intptr_t>{0, 0}, {0, 1}, {5, 1}, {42, 1}, {10, 0}, {11, 1}})
      Answers.push_back(QuickMenuHostEvent(Event, Value));
  }});
  EXPECT_EQ(Answers, (std::vector<int32_t>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(QuickMenuHostEvent(11, 1), 0) << "closed again";
}

// --- the mouse -------------------------------------------------------------------------------------------------

TEST_F(QuickPopupTest, AClickOnAnItemChoosesItAndAClickOutsideCloses) {
  Add(u"One");
  Add(u"Two");
  Run({ClickItem(0, 1)});
  EXPECT_EQ(Chosen, std::vector<std::u16string>{u"Two"});
  Chosen.clear();
  Run({[] {
    // The menu opens at 20, 20 and its two short captions keep it small, so 150, 80 lies outside
    // it.
    sys::InjectMouseButton(0, true, {150, 80});
    sys::InjectMouseButton(0, false, {150, 80});
  }});
  EXPECT_TRUE(Chosen.empty());
}

// As a combo opens its list on the press: the release of that press comes outside the menu, and a press made
// inside during the last opening does not count.
TEST_F(QuickPopupTest, TheReleaseOfThePressThatOpenedTheMenuAgainDoesNotCloseIt) {
  Add(u"One");
  Run({ClickItem(0, 0)});
  // The release has no press in this opening. If the press from the first run were still
  // remembered, the menu would close here, and "One" would be chosen once instead of twice.
  Run({[] { sys::InjectMouseButton(0, false, {150, 80}); }, ClickItem(0, 0)});
  EXPECT_EQ(Chosen, (std::vector<std::u16string>{u"One", u"One"}));
}

TEST_F(QuickPopupTest, HoveringAnItemWithChildrenOpensItsSubmenuAfterTheDelay) {
  // With the clock stopped the delay passes only through AdvanceClock, so a slow machine cannot
  // open the submenu early.
  sys::SetManualClock(true);
  Add(u"One");
  Add(u"Inner", Add(u"More"));
  Run({[&] {
         const TRect R = First()->ItemScreenRect(1);
         sys::InjectMouseMove({(R.left + R.right) / 2, (R.top + R.bottom) / 2});
       },
       [&] {
         EXPECT_EQ(Menu->Windows.size(), 1u);
         // The clock counts in microseconds, hence the factor 1000. The extra 20 ms put the time
         // clearly past the delay.
         sys::AdvanceClock((SubmenuDelayMs + 20) * 1000);
       },
       [&] {
         ASSERT_EQ(Menu->Windows.size(), 2u);
         const TRect Parent = First()->ItemScreenRect(1);
         const TQuickMenuProp& Look = First()->Prop;
         EXPECT_EQ(Menu->Windows[1]->Left(), Parent.right + Look.Margins.right) << "opens to the right";
         // Items start below the frame and the top margin, so raising the window by both puts its
         // first item level with the parent item.
         EXPECT_EQ(Menu->Windows[1]->Top(), Parent.top - Look.FrameWidth - Look.Margins.top);
       },
       ClickItem(1, 0)});
  sys::SetManualClock(false);
  EXPECT_EQ(Chosen, std::vector<std::u16string>{u"Inner"});
}

TEST_F(QuickPopupTest, TheReleaseOfTheRightButtonThatOpenedTheMenuDoesNotChoose) {
  Add(u"One");
  sys::InjectMouseButton(1, true, {25, 25});
  // Lets the press be handled before the menu opens, so that the menu later sees a release whose
  // press it never got.
  Pump();
  Run({[&] {
         const TRect R = First()->ItemScreenRect(0);
         sys::InjectMouseMove({R.left + 3, R.top + 3});
         sys::InjectMouseButton(1, false, {R.left + 3, R.top + 3});
       },
       [&] { EXPECT_TRUE(IsMenuOpen()); },
       ClickItem(0, 0, 1)},
      {20, 20});
  EXPECT_EQ(Chosen, std::vector<std::u16string>{u"One"});
}

// --- the fading copy of a chosen item ---------------------------------------------------------------------

TEST_F(QuickPopupTest, AChosenItemLeavesAClickThroughCopyThatFadesOutOnTheAnimationTimer) {
  if (!testing_support::PlatformComposesWindows()) GTEST_SKIP() << "the platform does not compose the desktop";
  testing_support::TFakeAnimTimer Timer;
  // The fake timer moves only when Tick is called, so the fade can be checked at exact ticks. It
  // is a local object and has to be detached before the test returns.
  UseSharedAnimTimer(&Timer);
  SetAnimTickInterval(16);
  SetAnimationLevel(1);
  Add(u"One");
  Add(u"Two");
  TRect Item = {};
  // The item's rectangle is noted in a step because after Run the menu's window can no longer be
  // asked for it.
  Run({[&] { Item = First()->ItemScreenRect(1); }, ClickItem(0, 1)});
  EXPECT_EQ(Chosen, std::vector<std::u16string>{u"Two"});
  ASSERT_EQ(Timer.Steps.size(), 1u) << "the copy alone is left on the timer";
  auto* Copy = static_cast<TQuickPopupMenuWindow*>(Timer.Steps[0].Object);
  ASSERT_TRUE(Copy->Fading());
  // The handle is kept separately, since Copy itself is gone by the time the last check asks
  // whether the window still exists.
  const sys::HWND H = Copy->Handle();
  EXPECT_TRUE(sys::IsWindowVisible(H));
  EXPECT_EQ(sys::GetWindowLongPtr(H, sys::GWL_EXSTYLE) & (sys::WS_EX_LAYERED | sys::WS_EX_TRANSPARENT),
            sys::LONG_PTR(sys::WS_EX_LAYERED | sys::WS_EX_TRANSPARENT));
  const TPoint Centre = {(Item.left + Item.right) / 2, (Item.top + Item.bottom) / 2};
  EXPECT_NE(sys::WindowFromPoint(Centre), H) << "clicks go through the copy";
  // GetWindowRgn copies into a region that must already exist. The box it yields is relative to
  // the window, so it is moved by the window's position before it is compared with the item on the
  // screen.
  sys::HRGN Shape = sys::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(sys::GetWindowRgn(H, Shape), sys::ERROR);
  TRect Box;
  sys::GetRgnBox(Shape, &Box);
  sys::DeleteObject(Shape);
  sys::OffsetRect(&Box, Copy->Left(), Copy->Top());
  EXPECT_EQ(Box, Item) << "cut to the chosen item";
  sys::UpdateWindow(H);
  std::vector<uint32_t> Shown;
  sys::SIZE Size;
  ASSERT_TRUE(sys::CaptureWindow(H, Shown, Size));
  // One pixel in from the item's left edge at half its height, in window coordinates: a spot for
  // the plain highlight colour, clear of the caption.
  const TPoint Inside = {Item.left + 1 - Copy->Left(), Centre.y - Copy->Top()};
  EXPECT_EQ(Shown[size_t(Inside.y) * Size.cx + size_t(Inside.x)] & 0xFFFFFF,
            ColorToOpaquePixel(uint32_t(Copy->Prop.HotBackColor)) & 0xFFFFFF)
      << "the copy shows the item as it was chosen";
  // Ticks are totals since the start, not steps between rows. The alpha changes on every second
  // tick, to about 0.79 of its last value: 255, 201 at tick 2, 159 at tick 4 and, three changes
  // later, 78 at tick 10.
  const struct {
    int Ticks, Alpha;
  } Steps[] = {{1, 255}, {2, 201}, {3, 201}, {4, 159}, {10, 78}, {36, 4}};
  // Carries on through the loop after the table, whose limit of 72 ticks of 16 ms makes the 1152
  // ms named below.
  int Ticked = 0;
  for (const auto& Step : Steps) {
    for (; Ticked < Step.Ticks; ++Ticked) Timer.Tick(1, 16);
    sys::BYTE Alpha = 0;
    ASSERT_TRUE(sys::GetLayeredWindowAttributes(H, nullptr, &Alpha, nullptr));
    EXPECT_EQ(Alpha, Step.Alpha) << Step.Ticks << " ticks";
  }
  while (Timer.HasObject(Copy) && Ticked < 72) Timer.Tick(1, 16), ++Ticked;
  EXPECT_FALSE(Timer.HasObject(Copy)) << "gone within 1152 ms";
  // Leaving the timer and releasing the window are two steps: the window goes away only when
  // messages are pumped.
  Pump();
  EXPECT_FALSE(sys::IsWindow(H)) << "and released";
  UseSharedAnimTimer(nullptr);
  SetAnimationLevel(2);
}

TEST_F(QuickPopupTest, NoCopyFadesWithoutAnimationOrForAnItemMarkedNoAnim) {
  testing_support::TFakeAnimTimer Timer;
  UseSharedAnimTimer(&Timer);
  SetAnimTickInterval(16);
  const struct {
    int32_t Animation;
    TQuickMenuItemFlags Flags;
  } Cases[] = {{0, 0}, {2, qmfNoAnim}};
  // The first case has animation switched off altogether. The second has it on, so there only the
  // item's flag can hold the copy back.
  Add(u"One");
  for (const auto& Case : Cases) {
    SetAnimationLevel(Case.Animation);
    static_cast<TQuickMenuItem*>(Menu->Items()->Items(0))->Flags = Case.Flags;
    Run({ClickItem(0, 0)});
    EXPECT_TRUE(Timer.Steps.empty()) << Case.Animation;
  }
  UseSharedAnimTimer(nullptr);
  SetAnimationLevel(2);
}

// --- the scroll bar, pan gestures and dragging items out ---------------------------------------------------

// The left button at P, after moving there.
void Press(TPoint P, bool Down) {
  // The move comes first on a release too, so Press(P, false) also serves to end a drag at P.
  sys::InjectMouseMove(P);
  sys::InjectMouseButton(0, Down, P);
}

// Forty items on a short screen: the window scrolls. Animation steps run on a fake timer.
class QuickPopupScrollTest : public QuickPopupTest {
 protected:
  void SetUp() override {
    // The base class is set up before the skip, because TearDown runs for a skipped test as well
    // and relies on it.
    QuickPopupTest::SetUp();
    // The bar needs a menu wider than the screen, which only a configured display makes small enough.
    if (!testing_support::DisplayCanBeConfigured()) GTEST_SKIP() << "a real display cannot be configured";
    sys::DisplayConfig Short = sys::DefaultDisplayConfig();
    Short.Monitors = {{{0, 0, 300, 200}, {0, 0, 300, 200}, 96, 96}};
    sys::ConfigureDisplay(Short);
    UseSharedAnimTimer(&Timer);
    SetAnimTickInterval(16);
    for (int I = 0; I < 40; ++I) Add(u"Entry number " + sys::Utf8ToUtf16(std::to_string(I)));
  }
  void TearDown() override {
    // Detached before the base class deletes the menu and before Timer, a member of this fixture,
    // is destroyed.
    UseSharedAnimTimer(nullptr);
    sys::ReloadDisplayConfig();
    QuickPopupTest::TearDown();
  }
  // Looked up on each call, as the bar belongs to the window of the current opening. Do not keep
  // the reference from one run to the next.
  TNumBar& Bar() const { return First()->ScrollBar; }
  // A point of the bar, in screen coordinates: Fraction of the way along it, in the middle of its height.
  TPoint OnBar(double Fraction) const {
    const TRect B = Bar().Bounds;
    // The last pixel is at width - 1. On a bar 296 wide, 0.99 gives lround(295 * 0.99) = 292,
    // which lies in the right arrow's 23 pixels.
    return {First()->Left() + B.left + int(std::lround((B.right - B.left - 1) * Fraction)),
            First()->Top() + (B.top + B.bottom) / 2};
  }
  TPoint KnobCentre() const {
    const TRect K = Bar().KnobRect();
    return {First()->Left() + (K.left + K.right) / 2, First()->Top() + (K.top + K.bottom) / 2};
  }
  void Settle() {
    // The limit of 100 ticks keeps a glide that never ends from hanging the test; the check that
    // follows then fails instead.
    for (int I = 0; I < 100 && Bar().Smoothing(); ++I) Timer.Tick(1, 16);
  }
  void Pan(sys::DWORD Flags, int ClientX) const {
    const sys::HWND H = First()->Handle();
    // ClientX counts from the window's left edge, but the gesture carries screen coordinates.
    const sys::POINTS At = {int16_t(First()->Left() + ClientX), int16_t(First()->Top() + 20)};
    sys::InjectGesture(H, {sizeof(sys::GESTUREINFO), Flags, sys::GID_PAN, H, At, 0, 0, 0, 0});
  }
  testing_support::TFakeAnimTimer Timer;
};

TEST(QuickMenuScrollBarTest, TheKnobIsAQuarterOfTheTrackPlusTwoUpTo128) {
  // A quarter in whole numbers: 503 / 4 = 125, plus 2 is 127, and 504 / 4 = 126 gives 128. From
  // there on the limit holds, where 2000 would give 502. An empty track still gets a knob of 2.
  const std::pair<int32_t, int32_t> Cases[] = {{0, 2}, {100, 27}, {503, 127}, {504, 128}, {2000, 128}};
  for (auto [Length, Knob] : Cases) EXPECT_EQ(TQuickPopupMenuWindow::KnobWidthFor(Length), Knob) << Length;
}

TEST_F(QuickPopupScrollTest, TheScrollBarRunsAlongTheBottomAndPansHorizontally) {
  Run({[&] {
         TQuickPopupMenuWindow* W = First();
         const int F = W->Prop.FrameWidth;
         EXPECT_TRUE(Bar().Visible);
         // The bar is 17 high, sits directly on the bottom frame and fills the width between the
         // side frames.
         EXPECT_EQ(Bar().Bounds, (TRect{F, W->Height() - F - 17, W->Width() - F, W->Height() - F}));
         EXPECT_EQ(Bar().ArrowsWidth, 23);
         EXPECT_EQ(Bar().LineSize, 50);
         EXPECT_EQ(Bar().PageSize, 200);
         // The range is the part of the content that does not fit, so at Max the last column ends
         // at the window's edge.
         EXPECT_EQ(Bar().Max(), W->TotalWidth - W->Width());
         // The track is what remains of the bar after an arrow of 23 at both ends, 46 in all.
         EXPECT_EQ(Bar().KnobWidth(), TQuickPopupMenuWindow::KnobWidthFor(W->Width() - 2 * F - 46));
         EXPECT_TRUE(W->Touch().InteractiveGestures().Contains(igPan));
         EXPECT_TRUE(W->Touch().InteractiveGestureOptions().Contains(igoPanSingleFingerHorizontal));
         EXPECT_FALSE(W->Touch().InteractiveGestureOptions().Contains(igoPanSingleFingerVertical));
       },
       Key(sys::VK_ESCAPE)});
  // A single short item fits, so the next opening must come without the bar and without the pan
  // gesture that drives it.
  Menu->Items()->Clear();
  Add(u"Alone");
  Run({[&] {
         EXPECT_FALSE(Bar().Visible);
         EXPECT_FALSE(First()->Touch().InteractiveGestures().Contains(igPan)) << "no pan without a bar";
       },
       Key(sys::VK_ESCAPE)});
}

TEST_F(QuickPopupScrollTest, TheArrowsTheTrackAndTheKnobScrollTheContent) {
  // The held arrow repeats by the clock, so time has to stand still between the steps: 50 on the
  // press, 100 after 400 ms and 150 after another 50 ms, unless Max is reached first.
  sys::SetManualClock(true);
  struct TCase {
    const char* Name;
    std::vector<std::function<void()>> Act;
    // A function, because Max and the track are known only while the menu is open.
    std::function<int32_t()> Expected;
  } Cases[] = {
      {"the right arrow steps a line", {[&] { Press(OnBar(0.99), true), Press(OnBar(0.99), false); }},
       [] { return 50; }},
      {"a held arrow repeats after 400 ms, every 50 ms",
       {[&] { Press(OnBar(0.99), true); }, [] { sys::AdvanceClock(400 * 1000); },
        [] { sys::AdvanceClock(50 * 1000); }},
       [&] { return std::min(150, Bar().Max()); }},
      {"the track beside the knob pages", {[&] { Press(OnBar(0.8), true), Press(OnBar(0.8), false); }},
       [&] { return std::min(200, Bar().Max()); }},
      {"the knob drags",
       {[&] {
         const TPoint K = KnobCentre();
         Press(K, true);
         sys::InjectMouseMove({K.x + 20, K.y});
         Press({K.x + 20, K.y}, false);
       }},
       [&] {
         // The knob can travel the track's length less its own width, and that distance stands for
         // the whole of Max. So 20 pixels of knob move the content by 20 * Max / (track - knob),
         // rounded.
         const TRect T = Bar().Track();
         return int32_t(std::lround(20.0 * Bar().Max() / (T.right - T.left - Bar().KnobWidth())));
       }},
  };
  for (const TCase& Case : Cases) {
    int32_t Offset = -1, Wanted = 0, Levels = 0;
    std::vector<std::function<void()>> Steps = Case.Act;
    Steps.push_back([&] {
           // Ends the press of the held arrow case, or the repeats would go on. The other cases
           // have released already, and for them this must change nothing.
           Press(OnBar(0.99), false);
           Settle();
           Offset = First()->ScrollOffset;
           Wanted = Case.Expected();
           // The presses fall inside the menu's window, so they must neither close it nor open a
           // second level.
           Levels = int32_t(Menu->Windows.size());
           EXPECT_EQ(Bar().Position(), Offset) << Case.Name;
         });
    Steps.push_back(Key(sys::VK_ESCAPE));
    Run(Steps);
    EXPECT_EQ(Offset, Wanted) << Case.Name;
    EXPECT_EQ(Levels, 1) << Case.Name;
  }
  sys::SetManualClock(false);
}

TEST_F(QuickPopupScrollTest, ScrollingClosesTheOpenSubmenu) {
  // Gives the first entry a child. Down then makes that entry hot and Right opens its submenu.
  Add(u"Inner", Menu->Items()->Items(0));
  Run({Key(sys::VK_DOWN), Key(sys::VK_RIGHT),
       [&] {
         EXPECT_EQ(Menu->Windows.size(), 2u);
         Press(OnBar(0.99), true);
         Press(OnBar(0.99), false);
       },
       [&] {
         Settle();
         // A submenu is placed beside its parent item, so once the items move it would stand in
         // the wrong place.
         EXPECT_EQ(Menu->Windows.size(), 1u);
         EXPECT_EQ(First()->ScrollOffset, 50);
       },
       Key(sys::VK_ESCAPE)});
}

TEST_F(QuickPopupScrollTest, APressInsideTheWindowStopsTheGlideWhereItIs) {
  int32_t Stopped = -1;
  Run({[&] {
         Press(OnBar(0.99), true);
         Press(OnBar(0.99), false);
       },
       [&] {
         // Two ticks are enough to start the glide but not to finish it, which leaves the offset
         // between 0 and 50 for the press to interrupt.
         Timer.Tick(1, 16);
         Timer.Tick(1, 16);
         ASSERT_TRUE(Bar().Smoothing());
         Stopped = First()->ScrollOffset;
         EXPECT_GT(Stopped, 0);
         EXPECT_LT(Stopped, 50);
         const TRect R = First()->ItemScreenRect(0);
         // The right button is pressed and not released within the menu, so the item under it is
         // not chosen and the menu stays open for the checks.
         sys::InjectMouseButton(1, true, {R.left + 5, R.top + 5});
       },
       [&] {
         EXPECT_FALSE(Bar().Smoothing());
         Settle();
         EXPECT_EQ(First()->ScrollOffset, Stopped);
         EXPECT_EQ(Bar().Value(), Stopped);
       },
       Key(sys::VK_ESCAPE)});
  // Gives back the button that the script left down, so that the next test does not start with it
  // pressed.
  sys::InjectMouseButton(1, false, {0, 0});
  Pump();
}

TEST_F(QuickPopupScrollTest, APanMovesTheBarWithThePointerAndGlidesInItsInertia) {
  // The content follows the pointer, so moving left raises the offset: 200 to 120 gives 80. With
  // inertia, the 50 from before is there at once and the rest of the 90 (200 - 110) comes by
  // gliding. 100 to 160 would give -60 and stops at 0.
  struct TCase {
    const char* Name;
    std::vector<std::pair<sys::DWORD, int>> Events;
    int32_t Offset;   // at once
    int32_t Settled;  // after the glide
  } Cases[] = {
      {"the pan follows the pointer", {{sys::GF_BEGIN, 200}, {0, 150}, {0, 120}}, 80, 80},
      {"inertia glides", {{sys::GF_BEGIN, 200}, {0, 150}, {sys::GF_INERTIA, 110}}, 50, 90},
      {"panning back stops at the start", {{sys::GF_BEGIN, 100}, {0, 160}}, 0, 0},
  };
  for (const TCase& Case : Cases) {
    int32_t Offset = -1, Settled = -1;
    Run({[&] {
           for (auto [Flags, X] : Case.Events) Pan(Flags, X);
         },
         [&] {
           // Read in a step of its own, after the loop has handled the gestures but before any
           // timer tick.
           Offset = First()->ScrollOffset;
           Settle();
           Settled = First()->ScrollOffset;
         },
         Key(sys::VK_ESCAPE)});
    EXPECT_EQ(Offset, Case.Offset) << Case.Name;
    EXPECT_EQ(Settled, Case.Settled) << Case.Name;
  }
}

TEST_F(QuickPopupScrollTest, AScrollingMenuLooksRight) {
  Run({[&] {
         Press(OnBar(0.99), true);
         Press(OnBar(0.99), false);
       },
       [&] {
         // The glide has to end before the item is looked up, since the items move with the scroll
         // offset and the pointer would miss its target.
         Settle();
         const TRect R = First()->ItemScreenRect(6);
         sys::InjectMouseMove({R.left + 5, R.top + 5});
       },
       [&] {
         sys::UpdateWindow(First()->Handle());
         std::vector<uint32_t> Pixels;
         sys::SIZE Size;
         ASSERT_TRUE(sys::CaptureWindow(First()->Handle(), Pixels, Size));
         EXPECT_TRUE(testing_support::MatchesReference("popup-menu-scrolling",
                                                       reinterpret_cast<const uint8_t*>(Pixels.data()), Size.cx,
                                                       Size.cy, Size.cx * 4, 1));
       },
       Key(sys::VK_ESCAPE)});
}

TEST_F(QuickPopupTest, MovingTheLeftButtonMoreThanEightPixelsDragsADraggableItemOut) {
  testing_support::TFakeAnimTimer Timer;
  UseSharedAnimTimer(&Timer);
  SetAnimTickInterval(16);
  const int32_t Animation = AnimationLevel;
  SetAnimationLevel(1);
  struct TCase {
    const char* Name;
    TQuickMenuItemFlags Flags;
    int Moved;
    bool Dragged;
  } Cases[] = {
      {"nine pixels drag", qmfDraggable, 9, true},
      {"eight pixels do not", qmfDraggable, 8, false},
      {"an item that is not draggable is chosen by its release", 0, 20, false},
  };
  TQuickMenuItem* Item = Add(u"A draggable entry");
  Add(u"Another entry");
  for (const TCase& Case : Cases) {
    Item->Flags = Case.Flags;
    Chosen.clear();
    TPoint Start = {}, Noted = {};
    TRect R = {};
    Run({[&] {
           R = First()->ItemScreenRect(0);
           Start = {R.left + 30, (R.top + R.bottom) / 2};
           Press(Start, true);
         },
         [&] {
           // Noted between press and move, while the drag has not begun yet.
           Noted = QuickMenuDragStart();
           sys::InjectMouseMove({Start.x + Case.Moved, Start.y});
         },
         [&] {
           // A drag has already closed the menu by now, so only the other two cases release the
           // button here. The dragged case gets its release after the checks.
           if (Menu->IsOpen()) Press({Start.x + Case.Moved, Start.y}, false);
         }});
    SCOPED_TRACE(Case.Name);
    // Holds for all three cases: dragging an item out delivers its command just as choosing it
    // does.
    EXPECT_EQ(Chosen, std::vector<std::u16string>{u"A draggable entry"});
    // For an item that cannot be dragged, both coordinates are the largest 32-bit value, which
    // stands for no start point.
    EXPECT_EQ(Noted, (Case.Flags ? Start : TPoint{2147483647, 2147483647})) << "the drag start";
    // The dragged case runs first on the same menu, so the null expected in the later ones also
    // shows that a new opening drops the old image and window.
    EXPECT_EQ(Menu->DragImage != nullptr, Case.Dragged);
    EXPECT_EQ(Menu->DragWindow != nullptr, Case.Dragged);
    const auto Fades = std::count_if(Timer.Steps.begin(), Timer.Steps.end(), [](const TAnimStep& Step) {
      return static_cast<TQuickPopupMenuWindow*>(Step.Object)->Fading();
    });
    // Only a composed desktop shows the fading copy of a chosen item.
    const bool Fading = !Case.Dragged && testing_support::PlatformComposesWindows();
    EXPECT_EQ(Fades, Fading ? 1 : 0) << "a dragged item leaves no fading copy";
    // Plays the fade to its end, so that the next case does not count this copy among the timer's
    // steps.
    for (int I = 0; I < 80 && Fades; ++I) Timer.Tick(1, 16);
    Pump();
    if (!Case.Dragged) continue;
    EXPECT_EQ(Menu->DragImage->Width(), R.right - R.left);
    EXPECT_EQ(Menu->DragImage->Height(), R.bottom - R.top);
    // The offset is the press point measured from the item's corner, here 30 across.
    EXPECT_EQ(Menu->DragOffset, (TPoint{Start.x - R.left, Start.y - R.top}));
    EXPECT_TRUE(sys::IsWindow(Menu->DragWindow->Handle())) << "closed but not released";
    EXPECT_FALSE(sys::IsWindowVisible(Menu->DragWindow->Handle()));
    sys::InjectMouseButton(0, false, Start);
    Pump();
  }
  UseSharedAnimTimer(nullptr);
  SetAnimationLevel(Animation);
}

// --- bad input and odd moments ----------------------------------------------------------------------------------

TEST_F(QuickPopupTest, AMenuWithoutItemsEndsAtOnce) {
  // With an empty script, a menu that did open would be caught by the idle handler and fail the
  // test. Passing means that PopupAt came back without one. Below, a menu whose only item is
  // hidden must do the same.
  Run({});
  TQuickMenuItem* Hidden = Add(u"Hidden");
  Hidden->Visible = false;
  Run({});
  EXPECT_TRUE(Menu->Windows.empty());
}

TEST_F(QuickPopupTest, HundredsOfOddCaptionsGiveAUsableMenu) {
  const std::string Broken = "\xC3\x28 bad \xFF\xFE";
  for (int I = 0; I < 300; ++I) {
    // Nothing at all, text that is not valid UTF-8, half of a surrogate pair, an ampersand with
    // nothing to mark, and a caption far too wide for a column.
    const std::u16string Odd[] = {u"", sys::Utf8ToUtf16(Broken), std::u16string(1, char16_t(0xD800)),
                                  u"&", std::u16string(400, u'W')};
    // Item 299 would be a wide one (299 % 5 = 4). It gets a plain caption so that End and Return
    // have a known result.
    Add(I == 299 ? u"Last" : Odd[I % 5]);
  }
  Run({[&] {
         sys::UpdateWindow(First()->Handle());
         EXPECT_LE(First()->Width(), 1918);
         EXPECT_LE(First()->Height(), 1040 - 12);
       },
       Key(sys::VK_END), Key(sys::VK_RETURN)});
  EXPECT_EQ(Chosen, std::vector<std::u16string>{u"Last"});
}

// Five hundred entries on the full-size screen: short ones fit in columns side by side; long ones scroll,
// and the keys and the wheel bring every column into view.
TEST_F(QuickPopupTest, FiveHundredEntriesFitInColumnsOrScrollWithinTheScreen) {
  struct TCase {
    const char* Name;
    std::u16string Prefix;
    bool Scrolls;
  } Cases[] = {{"short captions", u"", false}, {"long captions", u"A host entry with a long caption, ", true}};
  const TRect Work = {0, 0, 1920, 1040};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Menu->Items()->Clear();
    for (int I = 0; I < 500; ++I) Add(Case.Prefix + sys::Utf8ToUtf16(std::to_string(I)));
    Chosen.clear();
    // Stays at -1 if the step that reads it never runs, which then counts as not scrolled.
    int32_t WheelOffset = -1;
    Run({[&] {
           TQuickPopupMenuWindow* W = First();
           EXPECT_GE(W->Left(), Work.left + 1);
           EXPECT_LE(W->Left() + W->Width(), Work.right - 1);
           EXPECT_LE(W->Top() + W->Height(), Work.bottom - 12);
           EXPECT_GT(W->Columns.size(), 1u);
           EXPECT_EQ(W->Scrolls(), Case.Scrolls);
           // Every item must end above the scroll bar and the frame, including those in columns
           // that are still out of view.
           for (int32_t I = 0; I < W->ItemCount(); ++I)
             EXPECT_LE(W->Infos[size_t(I)].Rect.bottom, W->Height() - W->Prop.FrameWidth - W->ScrollBarHeight)
                 << "item " << I << " is cut off";
           // The wheel acts where the pointer is, so it is turned over an item that is certain to
           // lie in the window.
           const TRect R = W->ItemScreenRect(W->FirstSelectable());
           sys::InjectMouseWheel(-sys::WHEEL_DELTA, false, {(R.left + R.right) / 2, (R.top + R.bottom) / 2});
         },
         [&] { WheelOffset = First()->ScrollBar.Value(); }, Key(sys::VK_END),
         [&] {
           const TRect R = First()->ItemScreenRect(499);
           EXPECT_GE(R.left, First()->Left());
           EXPECT_LE(R.right, First()->Left() + First()->Width()) << "the last column scrolled into view";
         },
         Key(sys::VK_RETURN)});
    EXPECT_EQ(WheelOffset > 0, Case.Scrolls) << "the wheel scrolls a scrolling window";
    EXPECT_EQ(Chosen, std::vector<std::u16string>{Case.Prefix + u"499"});
  }
}

TEST_F(QuickPopupTest, OpeningAnotherMenuClosesTheOpenOne) {
  Add(u"One");
  TQuickPopupMenu Other(nullptr);
  Other.InsertItem(nullptr, -1, u"Other", TNotifyEvent::Bind<&QuickPopupTest::Clicked>(this));
  bool FirstWasOpen = true;
  // The step is Idle's own copy, so assigning Script from inside it does not destroy the running
  // function.
  Run({[&] {
    // The second menu's loop runs inside the first one's; the first has closed when it starts.
    Script = {[&] { FirstWasOpen = Menu->IsOpen(); }, Key(sys::VK_DOWN), Key(sys::VK_RETURN)};
    // Next already stands at 1 for the step that is running; left there, the new script would lose
    // its first entry.
    Next = 0;
    Other.Popup(30, 30);
  }});
  EXPECT_FALSE(FirstWasOpen);
  EXPECT_EQ(Chosen, std::vector<std::u16string>{u"Other"});
}

TEST_F(QuickPopupTest, TheHostWindowGoingAwayClosesTheMenu) {
  Add(u"One");
  Run({[&] {
    // Takes the root out of the host first, as destroying a window destroys its child windows with
    // it.
    Root->SetParentWindow(nullptr);
    sys::DestroyWindow(Host);
  }});
  EXPECT_FALSE(sys::IsWindow(Host));
  // Puts a live window back into the fixture's Host, in place of the handle that is now dead.
  Host = sys::CreateWindowEx(0, u"QuickHost", u"", sys::WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(QuickPopupTest, FreeingTheMenuWhileItIsOpenEndsItsLoop) {
  Add(u"One");
  // The exchange clears Menu before the destructor runs, so TearDown will not free it a second
  // time.
  Script = {[&] { delete std::exchange(Menu, nullptr); }};
  Menu->PopupAt(10, 10, nullptr, Root);
  EXPECT_FALSE(IsMenuOpen());
  EXPECT_FALSE(StillOpen);
}

TEST_F(QuickPopupTest, ClickingACheckedRadioItemDoesNothing) {
  TQuickMenuItem* On = Add(u"On");
  On->SetRadioItem(true);
  On->SetChecked(true);
  TQuickMenuItem* Off = Add(u"Off");
  Off->SetRadioItem(true);
  Off->AutoCheck = true;
  On->AutoCheck = true;
  // AutoCheck is on for this item too, so an ordinary one would lose its check on the click. A
  // radio item that is already checked keeps it, and no command is sent.
  Run({ClickItem(0, 0)});
  EXPECT_TRUE(Chosen.empty());
  EXPECT_TRUE(On->Checked());
  Run({ClickItem(0, 1)});
  EXPECT_EQ(Chosen, std::vector<std::u16string>{u"Off"});
  EXPECT_TRUE(Off->Checked());
  // Both items belong to one radio group, so checking one takes the check from the other.
  EXPECT_FALSE(On->Checked());
}

}  // namespace
