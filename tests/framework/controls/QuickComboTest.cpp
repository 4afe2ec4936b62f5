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
TPointing PointingOf(const TDIB& Sheet) {
  double Sum = 0, SX = 0, SY = 0;
  int L = Sheet.Width(), T = Sheet.Height(), R = -1, B = -1;
  for (int Y = 0; Y < Sheet.Height(); ++Y)
    for (int X = 0; X < Sheet.Width(); ++X) {
      const double Ink = *Sheet.PixelPtr(X, Y) & 0xFF;
      if (Ink == 0) continue;
      Sum += Ink, SX += Ink * X, SY += Ink * Y;
      L = std::min(L, X), R = std::max(R, X), T = std::min(T, Y), B = std::max(B, Y);
    }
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
  static void SetUpTestSuite() {
    InitQuickFont();
    InitMenuProp();
  }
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
  void TearDown() override {
    Application->SetOnIdle(SavedIdle);
    sys::InjectKey(sys::VK_MENU, false);
    Pump();
    SelectorTest::TearDown();
  }
  TIdleEvent SavedIdle;  // the application's own handler, given back afterwards

  void Idle(TObject*, bool& Done) {
    if (Next < Script.size()) {
      Script[Next++]();
      Done = false;
      return;
    }
    if (IsMenuOpen()) CloseOpenMenu(), StillOpen = true;
  }
  static void Press(int Button, TPoint P) {
    sys::InjectMouseMove(P);
    sys::InjectMouseButton(Button, true, P);
    sys::InjectMouseButton(Button, false, P);
    Pump();
  }
  // A step that clicks item Index of the open list.
  static std::function<void()> ClickItem(int Index) {
    return [=] {
      const TRect R = TQuickCombo::ListMenu()->Windows.at(0)->ItemScreenRect(Index);
      const TPoint P = {(R.left + R.right) / 2, (R.top + R.bottom) / 2};
      sys::InjectMouseMove(P);
      sys::InjectMouseButton(0, true, P);
      sys::InjectMouseButton(0, false, P);
    };
  }
  static constexpr TPoint Inside = {40, 30};

  TWPControlForm* Panel = new TWPControlForm(&Owner);
  TQuickCombo* Combo = new TQuickCombo(&Owner);
  TEventCounter Events;
  std::vector<std::function<void()>> Script;
  size_t Next = 0;
  bool StillOpen = false;
};

TEST(QuickComboEntriesTest, SeparatorsAreShownButNeverEntriesAndNothingSelectsOutOfRange) {
  struct TCase {
    std::vector<std::u16string> Lines;
    int32_t Asked;
    int32_t Max, Value;
    std::u16string Caption;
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

TEST(QuickComboEntriesTest, ACaptionShowsItsAmpersandsAsTheyAre) {
  TQuickCombo Combo(nullptr);
  Fill(Combo, {u"Salt & Pepper", u"&Bold"});
  EXPECT_EQ(Combo.ShownCaption(), u"Salt & Pepper");
  Combo.SetValue(1);
  EXPECT_EQ(Combo.ShownCaption(), u"&Bold");
}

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
    SetAnimationLevel(C.Animation);
    TQuickCombo Combo(nullptr);
    Combo.SetStyle(FS_VectorTransparent);
    Combo.SetFXType(FX_Blend);
    Combo.SetTextAlign(C.Text);
    Combo.SetPopupAlign(C.Align);
    Combo.QuickFont()->SetColor(0xFFFFFF);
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

}  // namespace
