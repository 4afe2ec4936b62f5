/*
 * Checks how fonts pass from a parent control to its children and what ends that. A control with
 * ParentFont set takes its parent's font on joining and again at each change; giving it a font of
 * its own clears the flag, and its children then follow that font instead. The first tests use a
 * form, panel and label and count the messages they receive, with a table for scaling. The last
 * test reads the same relation from form text and writes it back.
 */
#include <gtest/gtest.h>

#include "ControlProbes.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "GraphicControls.h"
#include "TypeInfo.h"
#include "VclRegistration.h"

using probes::Event;
using probes::TControlProbe;
using probes::TWinControlProbe;

namespace {

// A form holding a panel that holds a label: three generations of fonts.
class ControlFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Panel.SetParent(&Form);
    Label.SetParent(&Panel);
  }
  // Declared before the probes that point to it, so it is still alive while they are destroyed.
  std::vector<Event> Events;
  TWinControlProbe Form{nullptr, &Events, u"form"};
  TWinControlProbe Panel{nullptr, &Events, u"panel"};
  TControlProbe Label{nullptr, &Events, u"label"};
};

TEST_F(ControlFontTest, AFontChangeReachesEveryGenerationThatAsksForIt) {
  Form.Font()->SetName(u"Arial");
  Form.Font()->SetHeight(-16);
  for (TControl* C : {static_cast<TControl*>(&Panel), static_cast<TControl*>(&Label)}) {
    EXPECT_EQ(C->Font()->Name(), u"Arial");
    EXPECT_EQ(C->Font()->Height(), -16);
    EXPECT_TRUE(C->ParentFont());
  }
  EXPECT_EQ(Form.Ids(CM_FONTCHANGED, CM_FONTCHANGED).size(), 2u);
  // The label is told once when it joins the panel, then once each for the name and the height:
  // three in all.
  EXPECT_EQ(Label.Ids(CM_PARENTFONTCHANGED, CM_PARENTFONTCHANGED).size(), 3u) << "one at joining, two changes";
}

TEST_F(ControlFontTest, AnOwnFontBreaksTheInheritanceUntilParentFontIsSetAgain) {
  Panel.Font()->SetColor(clRed);
  EXPECT_FALSE(Panel.ParentFont());
  EXPECT_EQ(Label.Font()->Color(), clRed) << "the label follows the panel's own font";
  // The form's change must stop at the panel, whose own font still has the default height of -11;
  // the label below it stays at -11 too.
  Form.Font()->SetHeight(-20);
  EXPECT_EQ(Panel.Font()->Height(), -11);
  EXPECT_EQ(Label.Font()->Height(), -11);
  // Takes over the whole parent font and not just the height, so the red colour is lost here and
  // in the label as well.
  Panel.SetParentFont(true);
  EXPECT_EQ(Panel.Font()->Height(), -20);
  EXPECT_EQ(Label.Font()->Color(), clWindowText);
  EXPECT_TRUE(Label.ParentFont());
}

TEST_F(ControlFontTest, AControlTakesTheFontOfItsNewParent) {
  Form.Font()->SetHeight(-14);
  TControlProbe Other(nullptr, &Events, u"other");
  Other.SetParent(&Form);
  EXPECT_EQ(Other.Font()->Height(), -14);
  TFont Own;
  Own.SetHeight(-9);
  TControlProbe Styled(nullptr, &Events, u"styled");
  // Set before the control has a parent: this clears ParentFont, so joining the form does not
  // overwrite the height.
  Styled.SetFont(&Own);
  Styled.SetParent(&Form);
  EXPECT_EQ(Styled.Font()->Height(), -9);
  EXPECT_FALSE(Styled.ParentFont());
}

struct TScaleCase {
  const char* Name;
  int PanelHeight;  // 0: the panel takes the form's font
  int LabelHeight;  // 0: the label takes the panel's font
  int ScaledPanel, ScaledLabel;
};

// Heights are multiplied by 3/2 and halves round away from zero: -13 gives -19.5 and so -20, -7
// gives -10.5 and so -11. Inherited fonts show the scaled font of the parent, and must not be
// scaled a second time.
const TScaleCase ScaleCases[] = {
    {"all inherited", 0, 0, -18, -18},
    {"own panel font", -10, 0, -15, -15},
    {"own label font", 0, -13, -18, -20},
    {"both own", -10, -7, -15, -11},
};

TEST_F(ControlFontTest, ScalingByThreeHalvesScalesOwnFontsAndInheritedOnesFollow) {
  for (const TScaleCase& Case : ScaleCases) {
    SCOPED_TRACE(Case.Name);
    // The controls still carry the previous case's scaled fonts, so all three are reset, from the
    // form down, before the case sets its own heights.
    Form.Font()->SetHeight(-12);
    Form.SetParentFont(true);
    Panel.SetParentFont(true);
    Label.SetParentFont(true);
    if (Case.PanelHeight) Panel.Font()->SetHeight(Case.PanelHeight);
    if (Case.LabelHeight) Label.Font()->SetHeight(Case.LabelHeight);
    Form.ScaleBy(3, 2);
    EXPECT_EQ(Form.Font()->Height(), -18);
    EXPECT_TRUE(Form.ParentFont()) << "a parentless control keeps its setting";
    EXPECT_EQ(Panel.Font()->Height(), Case.ScaledPanel);
    EXPECT_EQ(Label.Font()->Height(), Case.ScaledLabel);
    // Scaling must not turn an inherited font into an own one, so the flags are as they were
    // before it.
    EXPECT_EQ(Panel.ParentFont(), Case.PanelHeight == 0);
    EXPECT_EQ(Label.ParentFont(), Case.LabelHeight == 0);
  }
}

class TFontForm : public TComponent {
 public:
  using TComponent::TComponent;
};

// Caption has no font lines of its own, so whatever the test finds there must have come from
// Panel.
const std::u16string FontForm = uR"(object FontForm: TFontForm
  object Panel: TCustomControl
    Font.Name = 'Arial'
    Font.Height = -16
    Font.Color = clRed
    Font.Style = [fsBold, fsItalic]
    ParentFont = False
    object Caption: TGraphicControl
    end
  end
end
)";

TEST(ControlFontFormTest, TheFontIsReadAsNestedPropertiesAndPassedOnAfterLoading) {
  RegisterVclClasses();
  RegisterClass<TFontForm, TComponent>(u"TFontForm");
  TFontForm Form(nullptr);
  ReadComponent(FontForm, &Form, u"FontForm");
  // Nested controls are found directly on the form, because the root owns them all while Panel is
  // only Caption's parent.
  const auto* Panel = dynamic_cast<TControl*>(Form.FindComponent(u"Panel"));
  const auto* Caption = dynamic_cast<TControl*>(Form.FindComponent(u"Caption"));
  ASSERT_TRUE(Panel && Caption);
  EXPECT_FALSE(Panel->ParentFont());
  for (const TControl* C : {Panel, Caption}) {
    EXPECT_EQ(C->Font()->Name(), u"Arial");
    EXPECT_EQ(C->Font()->Height(), -16);
    EXPECT_EQ(C->Font()->Color(), clRed);
    EXPECT_EQ(C->Font()->Style(), TFontStyles({fsBold, fsItalic}));
  }
  EXPECT_TRUE(Caption->ParentFont());
  const std::u16string Written = WriteComponent(&Form);
  EXPECT_NE(Written.find(u"    Font.Style = [fsBold, fsItalic]\n    ParentFont = False\n"), std::u16string::npos);
  // The search runs from Caption to the end of the text, so it rules out a ParentFont line there
  // as well as the font's own properties.
  EXPECT_EQ(Written.find(u"Font", Written.find(u"object Caption")), std::u16string::npos)
      << "an inherited font is not written";
}

}  // namespace
