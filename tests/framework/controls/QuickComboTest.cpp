// The combo: its entries and caption over lists with separators (and lists with none), choosing through
// its popup list, the wheel, the extra mouse buttons and the resets through the headless screen's input,
// and the editor's two combos as pictures.
#include "QuickCombo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <cmath>
#include <numbers>

#include "Application.h"
#include "BtnFrames.h"
#include "CommonQuickControls.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "Input.h"
#include "ReferenceImage.h"
#include "SelectorFixtures.h"
#include "WPControl.h"

using namespace fixtures;

namespace {

// Where a chevron points: its ink leans from the middle of its box away from the tip.
enum TPointing { ptNone, ptRight, ptDown, ptLeft, ptUp };
// Finds the ink-weighted mean point and compares it with the middle of the box around the ink. The
// axis with the larger offset decides, and the tip lies opposite the lean: with ink from X 10 to
// 20 and a mean of 14, DX is -1 and the answer is ptRight.
TPointing PointingOf(const TDIB& Sheet) {
  double Sum = 0, SX = 0, SY = 0;
  // The box starts inside out, so the first inked pixel sets all four sides.
  int L = Sheet.Width(), T = Sheet.Height(), R = -1, B = -1;
  for (int Y = 0; Y < Sheet.Height(); ++Y)
    for (int X = 0; X < Sheet.Width(); ++X) {
      // One byte is enough because the tests draw white on black; a half-covered edge pixel then
      // weighs about half.
      const double Ink = *Sheet.PixelPtr(X, Y) & 0xFF;
      if (Ink == 0) continue;
      Sum += Ink, SX += Ink * X, SY += Ink * Y;
      L = std::min(L, X), R = std::max(R, X), T = std::min(T, Y), B = std::max(B, Y);
    }
  // A blank sheet must leave here, before the divisions by Sum. No case expects ptNone, so an
  // arrow that was not drawn fails its test.
  if (Sum == 0) return ptNone;
  const double DX = SX / Sum - (L + R) / 2.0, DY = SY / Sum - (T + B) / 2.0;
  if (std::fabs(DX) > std::fabs(DY)) return DX < 0 ? ptRight : ptLeft;
  return DY < 0 ? ptDown : ptUp;
}

void Fill(TQuickCombo& Combo, const std::vector<std::u16string>& Lines) {
  Combo.Items()->Clear();
  for (const std::u16string& L : Lines) Combo.Items()->Add(L);
}

// A combo on an editor panel (which hands the wheel to the control under the pointer); the application's
// idle handler plays a script while the list menu runs its loop.
class ComboTest : public SelectorTest {
 protected:
  // The menu test reads MenuProp directly, and both calls are needed once for the suite rather
  // than once per test.
  static void SetUpTestSuite() {
    InitQuickFont();
    InitMenuProp();
  }
  // The base goes first because Host and Root are used right after it. The idle handler is swapped
  // last, when the combo is in place.
  void SetUp() override {
    SelectorTest::SetUp();
    sys::SetActiveWindow(Host);
    sys::SetFocus(Host);
    Panel->SetBounds(0, 0, 200, 100);
    Panel->SetParent(Root);
    Panel->HandleNeeded();
    Combo->SetBounds(20, 20, 132, 22);
    Combo->SetParent(Panel);
    Events.Attach(Combo);
    SavedIdle = Application->OnIdle();
    Application->SetOnIdle(TIdleEvent::Bind<&ComboTest::Idle>(this));
    Pump();
  }
  // The handler is bound to this fixture, so the saved one must be back before the fixture is
  // destroyed. Alt is released whether or not a test pressed it, so no held key reaches the next
  // test.
  void TearDown() override {
    Application->SetOnIdle(SavedIdle);
    sys::InjectKey(sys::VK_MENU, false);
    Pump();
    SelectorTest::TearDown();
  }
  TIdleEvent SavedIdle;  // the application's own handler, given back afterwards

  // Runs one script step per idle call. Once the script is used up, a list that is still open is
  // closed here; otherwise the menu's loop would go on and the Press that opened it would not
  // return.
  void Idle(TObject*, bool& Done) {
    if (Next < Script.size()) {
      // Next moves on before the step runs, so a step that leads to another idle call gets the
      // following step and not itself again.
      Script[Next++]();
      // Asks for another idle call without waiting for a message, so the next step follows even
      // when the queue is empty.
      Done = false;
      return;
    }
    if (IsMenuOpen()) CloseOpenMenu(), StillOpen = true;
  }
  // Queues the whole click before handling any of it. When the click opens the list, the menu's
  // loop runs inside Pump, so the script has played by the time Press returns. Button 0 is the
  // left one, 2 the middle, 3 and 4 the extra ones.
  static void Press(int Button, TPoint P) {
    sys::InjectMouseMove(P);
    sys::InjectMouseButton(Button, true, P);
    sys::InjectMouseButton(Button, false, P);
    Pump();
  }
  // A step that clicks item Index of the open list.
  static std::function<void()> ClickItem(int Index) {
    // The item's rectangle is looked up when the step runs, since no menu window exists while the
    // script is being built. There is no Pump here: the menu's own loop takes the queued click.
    return [=] {
      const TRect R = TQuickCombo::ListMenu()->Windows.at(0)->ItemScreenRect(Index);
      const TPoint P = {(R.left + R.right) / 2, (R.top + R.bottom) / 2};
      sys::InjectMouseMove(P);
      sys::InjectMouseButton(0, true, P);
      sys::InjectMouseButton(0, false, P);
    };
  }
  // A screen point that falls at (20, 10) in the combo while Host stands at the screen's origin. A
  // test that moves Host has to use ClientToScreen instead.
  static constexpr TPoint Inside = {40, 30};

  // Panel and Combo belong to the base's Owner, which frees them; the fixture must not delete
  // them.
  TWPControlForm* Panel = new TWPControlForm(&Owner);
  TQuickCombo* Combo = new TQuickCombo(&Owner);
  TEventCounter Events;
  std::vector<std::function<void()>> Script;
  // Index of the next step. A test that installs a second script must set it back to 0.
  size_t Next = 0;
  // Set when Idle had to close the list itself, which tells that case from a list closed by the
  // test's own click.
  bool StillOpen = false;
};

// Max is the number of entries less one, so -1 without entries, while Value never falls below 0.
// With A, -Group, B, C there are three entries: asking for 5 gives Max 2, Value 2 and the caption
// C.
TEST(QuickComboEntriesTest, SeparatorsAreShownButNeverEntriesAndNothingSelectsOutOfRange) {
  struct TCase {
    std::vector<std::u16string> Lines;
    int32_t Asked;
    int32_t Max, Value;
    std::u16string Caption;
    // Follows the number of lines, separators included: two separators show the arrow although
    // there is nothing to choose, a single entry does not.
    bool Arrow;
  };
  const TCase Cases[] = {
      {{u"A", u"-", u"B"}, 1, 1, 1, u"B", true},
      {{u"A", u"-Group", u"B", u"C"}, 5, 2, 2, u"C", true},
      {{u"Rock & Roll", u"Jazz"}, 0, 1, 0, u"Rock && Roll", true},
      {{}, 3, -1, 0, u"", false},
      {{u"-"}, 0, -1, 0, u"", false},
      {{u"-", u"-"}, 2, -1, 0, u"", true},
      {{u"Only"}, -4, 0, 0, u"Only", false},
  };
  for (const TCase& C : Cases) {
    TQuickCombo Combo(nullptr);
    Fill(Combo, C.Lines);
    Combo.SetValue(C.Asked);
    EXPECT_EQ(Combo.Max(), C.Max) << C.Lines.size();
    EXPECT_EQ(Combo.Value(), C.Value) << C.Lines.size();
    EXPECT_EQ(Combo.Caption(), C.Caption);
    EXPECT_EQ(Combo.Options().Contains(tbDownArrow), C.Arrow);
  }
}

// Caption holds each ampersand doubled, as the table above expects for Rock & Roll; ShownCaption
// must give back the text as it stands in Items.
TEST(QuickComboEntriesTest, ACaptionShowsItsAmpersandsAsTheyAre) {
  TQuickCombo Combo(nullptr);
  Fill(Combo, {u"Salt & Pepper", u"&Bold"});
  EXPECT_EQ(Combo.ShownCaption(), u"Salt & Pepper");
  Combo.SetValue(1);
  EXPECT_EQ(Combo.ShownCaption(), u"&Bold");
}

// Checks PointingOf against arrows of known angle, since the next test relies on it. Angles run
// counterclockwise from the right, so a quarter turn points up.
TEST(QuickComboArrowTest, TheChevronsWeighingTellsWhereItPoints) {
  constexpr float Pi = std::numbers::pi_v<float>;
  const std::pair<float, TPointing> Cases[] = {{0, ptRight}, {Pi / 2, ptUp}, {Pi, ptLeft}, {3 * Pi / 2, ptDown}};
  for (auto [Angle, Expected] : Cases) {
    TDIB Sheet(40, 40, 32, true);
    Sheet.FillRect(Sheet.BoundsRect(), 0, 256);
    DrawArrow(Sheet, 0xFFFFFF, 0, 20, 20, 14, 1.0f, 0.4f, Angle);
    EXPECT_EQ(PointingOf(Sheet), Expected) << Angle;
  }
}

// At rest the arrow points right; as the highlight rises it turns a quarter towards the list (down, up for
// Popup_Top, and from down to the right for Popup_Right); without fancy animations it points at the list.
TEST_F(SelectorTest, TheComboArrowPointsRightAtRestAndTurnsTowardsTheListWithTheHighlight) {
  InitQuickFont();
  struct TCase {
    int32_t Animation;
    bool Lit;
    TPopupAlign Align;
    TTextAlign Text;
    TPointing Expected;
  } Cases[] = {
      {2, false, Popup_Bottom, ttaLeft, ptRight}, {2, true, Popup_Bottom, ttaLeft, ptDown},
      {2, false, Popup_Top, ttaLeft, ptRight},    {2, true, Popup_Top, ttaLeft, ptUp},
      {2, false, Popup_Right, ttaLeft, ptDown},   {2, true, Popup_Right, ttaLeft, ptRight},
      {0, false, Popup_Bottom, ttaLeft, ptDown},  {0, false, Popup_Top, ttaLeft, ptUp},
      {2, false, Popup_Bottom, ttaBitmapTop, ptDown},
  };
  for (const TCase& C : Cases) {
    // The level is set outside the combo and outlasts it, hence the return to 2 after the loop.
    SetAnimationLevel(C.Animation);
    TQuickCombo Combo(nullptr);
    Combo.SetStyle(FS_VectorTransparent);
    Combo.SetFXType(FX_Blend);
    Combo.SetTextAlign(C.Text);
    Combo.SetPopupAlign(C.Align);
    // White, because PointingOf takes brightness as ink.
    Combo.QuickFont()->SetColor(0xFFFFFF);
    // Two lines bring out the arrow, and empty texts leave no letters that would shift the
    // weighing.
    Fill(Combo, {u"", u""});
    Combo.SetBounds(0, 0, 40, 24);
    Combo.LightFX(C.Lit);  // a combo without a parent takes its level at once
    TDIB Sheet(40, 24, 32, true);
    Sheet.FillRect(Sheet.BoundsRect(), 0, 256);
    PaintAt(Combo, Sheet);
    EXPECT_EQ(PointingOf(Sheet), C.Expected) << C.Animation << C.Lit << int(C.Align) << int(C.Text);
  }
  SetAnimationLevel(2);
}

TEST_F(ComboTest, TheWheelAndTheExtraButtonsStepThroughTheEntriesAndWrap) {
  Fill(*Combo, {u"A", u"-", u"B", u"C"});
  struct TCase {
    int32_t From;
    std::function<void()> Input;
    int32_t To;
  };
  const TPoint P = Inside;
  const TCase Cases[] = {
      {0, [=] { sys::InjectMouseWheel(sys::WHEEL_DELTA, false, P), Pump(); }, 2},   // away: up, wrapping
      {1, [=] { sys::InjectMouseWheel(sys::WHEEL_DELTA, false, P), Pump(); }, 0},
      {2, [=] { sys::InjectMouseWheel(-sys::WHEEL_DELTA, false, P), Pump(); }, 0},  // towards: down, wrapping
      {2, [=] { Press(3, P); }, 0},                                                 // X1 on the last: the first
      {0, [=] { Press(3, P); }, 1},
      {0, [=] { Press(4, P); }, 2},                                                 // X2 on the first: the last
  };
  for (const TCase& C : Cases) {
    Combo->SetValue(C.From);
    // Cleared after SetValue, so that only the change made by the input is counted.
    Events.Changes = 0;
    C.Input();
    EXPECT_EQ(Combo->Value(), C.To) << C.From;
    EXPECT_EQ(Events.Changes, 1) << C.From;
    EXPECT_EQ(Combo->Caption(), Combo->Items()->Get(Combo->LineOfEntry(C.To)));
  }
}

TEST_F(ComboTest, WithoutEntriesTheWheelAndTheExtraButtonsSelectNothing) {
  for (const std::vector<std::u16string>& Lines : {std::vector<std::u16string>{}, {u"-"}, {u"-", u"-Title"}}) {
    Fill(*Combo, Lines);
    sys::InjectMouseWheel(sys::WHEEL_DELTA, false, Inside);
    Pump();
    Press(3, Inside);
    Press(4, Inside);
    Press(0, Inside);
    Pump();
    EXPECT_EQ(Combo->Value(), 0);
    EXPECT_EQ(Combo->Caption(), u"");
    EXPECT_EQ(Events.Changes, 0);
    EXPECT_FALSE(IsMenuOpen());
  }
}

TEST_F(ComboTest, AMiddleClickOrAnAltClickResetsToTheDefaultAndReleases) {
  Fill(*Combo, {u"C", u"C#", u"D"});
  Combo->SetDefaultValue(0);
  // First a middle click without Alt, then a left click with Alt held down, which must reset the
  // value instead of opening the list.
  for (bool Alt : {false, true}) {
    Combo->SetValue(2);
    Events.Changes = Events.Releases = 0;
    if (Alt) sys::InjectKey(sys::VK_MENU, true);
    Press(Alt ? 0 : 2, Inside);
    if (Alt) sys::InjectKey(sys::VK_MENU, false), Pump();
    EXPECT_EQ(Combo->Value(), 0) << Alt;
    EXPECT_EQ(Events.Changes, 1) << Alt;
    EXPECT_EQ(Events.Releases, 1) << Alt;
    EXPECT_FALSE(IsMenuOpen());
  }
}

TEST_F(ComboTest, ChoosingAnEntryInTheListSelectsItAndTheListSkipsSeparators) {
  Fill(*Combo, {u"A", u"-", u"B"});
  Combo->Hints()->Add(u"first");
  std::vector<std::u16string> Hints;
  bool DownWhileOpen = false;
  // The first step looks at the list while it is open. The separator keeps its place among the
  // menu's items, so item 2 is B, whose Value is 1.
  Script = {[&] {
              TQuickPopupMenu* Menu = TQuickCombo::ListMenu();
              for (int I = 0; I < Menu->Items()->Count(); ++I) Hints.push_back(Menu->Items()->Items(I)->Hint);
              DownWhileOpen = Combo->Down();
            },
            ClickItem(2)};
  Press(0, Inside);
  Pump();
  EXPECT_FALSE(StillOpen);
  EXPECT_EQ(Combo->Value(), 1);
  EXPECT_EQ(Combo->Caption(), u"B");
  EXPECT_EQ(Events.Changes, 1);
  EXPECT_TRUE(DownWhileOpen);
  EXPECT_FALSE(Combo->Down()) << "down only while the list is open";
  const std::vector<std::u16string> Expected = {u"first", u"", u""};  // beyond the hints: none
  EXPECT_EQ(Hints, Expected);
}

// The list opens below the frame's inside (above it for Popup_Top), at least as wide as that inside; the
// corners facing it are square while it is open, bulges stay; all is as before once it has closed.
TEST_F(ComboTest, TheListOpensAtTheFramesInsideWithSquareCornersFacingItAndItsWidth) {
  struct TCase {
    TPopupAlign Align;
    TBtnCornerStyle Corners[4];  // while open
    int AtX;  // apart, so that no press makes a double click
  } Cases[] = {
      {Popup_Normal, {BC_Rounded_Light, BC_Bulge_H, BC_Square, BC_Square}, 50},
      {Popup_Top, {BC_Square, BC_Bulge_H, BC_Rounded_Light, BC_Rounded_Light}, 90},
  };
  // Room above the combo for a list that opens upwards.
  sys::SetWindowPos(Host, nullptr, 300, 400, 0, 0, sys::SWP_NOSIZE | sys::SWP_NOZORDER | sys::SWP_NOACTIVATE);
  Fill(*Combo, {u"A", u"B", u"C"});
  // The options are copied, extended and set again, so those already present stay.
  TTransBtnOptions O = Combo->Options();
  O.Include(tbFlatCornersOnPopup);
  Combo->SetOptions(O);
  const int Border = BorderWidthUnits(Combo->BorderStyle());
  for (const TCase& C : Cases) {
    SCOPED_TRACE(int(C.Align));
    Combo->SetAllCorners(BC_Rounded_Light);
    Combo->SetCorner(1, BC_Bulge_H);
    Combo->SetPopupAlign(C.Align);
    std::vector<TBtnCornerStyle> Open;
    TRect Window = {};
    int32_t MinWidth = -1;
    // Everything is read while the list is open, because the corners and the minimum width are
    // given back on closing.
    Script = {[&] {
                for (int I = 0; I < 4; ++I) Open.push_back(Combo->Corner(I));
                Window = TQuickCombo::ListMenu()->Windows.at(0)->BoundsRect();
                MinWidth = MenuProp->MinWidth;
              },
              [] { sys::InjectKey(sys::VK_ESCAPE, true), sys::InjectKey(sys::VK_ESCAPE, false); }};
    // Next is past the end after the first round; without this the second script would not run and
    // Idle would close the list at once.
    Next = 0;
    Press(0, Combo->ClientToScreen(Point(C.AtX, 10)));
    Pump();
    EXPECT_EQ(Open, std::vector<TBtnCornerStyle>(C.Corners, C.Corners + 4));
    const TPoint Origin = Combo->ClientToScreen(Point(0, 0));
    EXPECT_EQ(Window.left, Origin.x + Border);
    if (C.Align == Popup_Top) EXPECT_EQ(Window.bottom, Origin.y + Border);
    else EXPECT_EQ(Window.top, Origin.y + Combo->Height() - Border);
    // The border is taken off on both sides: were it 2 units, the width of 132 would give 128.
    EXPECT_EQ(MinWidth, Combo->Width() - 2 * Border);
    EXPECT_GE(Window.right - Window.left, MinWidth);
    EXPECT_EQ(MenuProp->MinWidth, 0) << "the minimum width is given back";
    EXPECT_EQ(Combo->Corner(2), BC_Rounded_Light) << "the corners are given back";
    EXPECT_EQ(Combo->Corner(0), BC_Rounded_Light);
  }
}

// With tbSorted the list shows the entries in order of their text and the wheel walks that order, while
// Value stays the entry's place in Items.
TEST_F(ComboTest, ASortedComboListsAndStepsInTheOrderOfItsTexts) {
  Combo->SetOptions2({tbSorted});
  Fill(*Combo, {u"Delta", u"-", u"Alpha", u"Charlie", u"Bravo"});
  std::vector<std::u16string> Listed;
  Script = {[&] {
              const TMenuItem* Root = TQuickCombo::ListMenu()->Items();
              for (int I = 0; I < Root->Count(); ++I) Listed.push_back(Root->Items(I)->Caption);
            },
            ClickItem(1)};
  Press(0, Inside);
  Pump();
  EXPECT_EQ(Listed, (std::vector<std::u16string>{u"Alpha", u"Bravo", u"Charlie", u"Delta"}));
  // Without the separator the entries are Delta 0, Alpha 1, Charlie 2, Bravo 3, while the list
  // shows Bravo as item 1.
  EXPECT_EQ(Combo->Value(), 3) << "Bravo is the fourth entry of Items";
  EXPECT_EQ(Combo->Caption(), u"Bravo");
  // Each turn starts where the one before ended. Turning towards the user walks down the sorted
  // order and wraps from Delta to Alpha; the last turn wraps back.
  const std::pair<int, std::u16string> Turns[] = {{-1, u"Charlie"}, {-1, u"Delta"}, {-1, u"Alpha"}, {1, u"Delta"}};
  for (const auto& [Direction, Caption] : Turns) {
    sys::InjectMouseWheel(Direction * sys::WHEEL_DELTA, false, Inside);
    Pump();
    EXPECT_EQ(Combo->Caption(), Caption);
  }
}

// --- streaming ---

class TComboForm : public TComponent {
 public:
  using TComponent::TComponent;
  // Makes Random with Value 1 into #Random1, so the caption proves the handler ran. The sum yields
  // a digit only for values from 0 to 9.
  void GetText(TObject*, int32_t Value, std::u16string& Text) { Text = u"#" + Text + char16_t(u'0' + Value); }
  void GetFlags(TObject*, int32_t, TCIFlags& Flags) { Flags.Include(CIDisabled); }
  void WindowOpened(TObject*, TObject*) { ++Windows; }
  void Moving(TObject*, TPoint& P) { P.x += 1; }
  void Painted(TObject*) { ++Paints; }
  void Mouse(TObject*, TMouseButton, TShiftState, int, int) { ++Presses; }
  void Moved(TObject*, TShiftState, int, int) { ++Presses; }
  int Windows = 0, Paints = 0, Presses = 0;
};

const std::u16string ComboResource = uR"(object Form: TComboForm
  object Mode: TQuickCombo
    Items.Strings = ('All' 'Random')
    Value = 1
    PopupAlign = Popup_Top
    PopupButton = mbLeft
    OnGetText = GetText
    OnGetItemFlags = GetFlags
    OnOpenWindow = WindowOpened
    BeforePopup = Moving
    OnPaint = Painted
    OnMouseDown = Mouse
    OnMouseMove = Moved
    OnMouseUp = Mouse
  end
end
)";

TEST(QuickComboStreamingTest, TheComboReadsItsEventsAndNeverStoresItsCaption) {
  // Both classes and the form's methods must be registered before reading, since the resource
  // refers to them by name.
  RegisterQuickComboClass();
  RegisterClass<TComboForm, TComponent>(
      u"TComboForm", {},
      {PublishedMethod<&TComboForm::GetText>(u"GetText"), PublishedMethod<&TComboForm::GetFlags>(u"GetFlags"),
       PublishedMethod<&TComboForm::WindowOpened>(u"WindowOpened"), PublishedMethod<&TComboForm::Moving>(u"Moving"),
       PublishedMethod<&TComboForm::Painted>(u"Painted"), PublishedMethod<&TComboForm::Mouse>(u"Mouse"),
       PublishedMethod<&TComboForm::Moved>(u"Moved")});
  TComboForm Form(nullptr);
  ReadComponent(ComboResource, &Form, u"Form");
  auto* Combo = dynamic_cast<TQuickCombo*>(Form.FindComponent(u"Mode"));
  ASSERT_NE(Combo, nullptr);
  EXPECT_EQ(Combo->Caption(), u"#Random1") << "OnGetText wrote the caption";
  EXPECT_EQ(Combo->PopupAlign(), Popup_Normal) << "set after loading";
  EXPECT_EQ(Combo->PopupButton(), mbLeft);
  TCIFlags Flags;
  ASSERT_TRUE(Combo->OnGetItemFlags);
  // The handlers are called by hand to show that each name in the resource was bound to the form's
  // method.
  Combo->OnGetItemFlags(Combo, 0, Flags);
  EXPECT_TRUE(Flags.Contains(CIDisabled));
  ASSERT_TRUE(Combo->OnOpenWindow && Combo->BeforePopup && Combo->OnPaint);
  Combo->OnOpenWindow(Combo, nullptr);
  TPoint P = {0, 0};
  Combo->BeforePopup(Combo, P);
  Combo->OnPaint(Combo);
  // One each from WindowOpened, Moving and Painted; a handler that was not reached leaves the sum
  // short of 3.
  EXPECT_EQ(Form.Windows + P.x + Form.Paints, 3);
  ASSERT_TRUE(Combo->OnMouseDown && Combo->OnMouseMove && Combo->OnMouseUp);
  // The caption is derived from Items and Value, so the written text must not contain it, while
  // the event names must survive the round trip.
  const std::u16string Text = WriteComponent(&Form);
  EXPECT_EQ(Text.find(u"Caption"), std::u16string::npos) << std::string(Text.begin(), Text.end());
  for (const char16_t* Expected : {u"OnGetText = GetText", u"BeforePopup = Moving", u"OnMouseUp = Mouse"})
    EXPECT_NE(Text.find(Expected), std::u16string::npos) << std::string(Text.begin(), Text.end());
}

}  // namespace
