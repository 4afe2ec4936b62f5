/*
 * Reads a whole form from text into live controls and checks the result against the text, the
 * layout and the written output. The fixture registers the library classes, then the local control
 * classes that derive from them, and finally reads EditorForm into a fresh form. From there the
 * tests resize the panel, compare properties, or write the form and read it again. Other tests use
 * small forms of their own to cover property order, repeated registration and rejected input.
 */
#include "VclRegistration.h"

#include <gtest/gtest.h>

#include "FormReader.h"
#include "FormWriter.h"
#include "GraphicControls.h"
#include "SysUtils.h"
#include "TypeInfo.h"

namespace {

// Stand-ins for an editor form's own controls: they publish only what the library publishes.
class TRegKnob : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
};
class TRegLabel : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
};
// Derives from the windowed branch, unlike the knob and label, so the form mixes both kinds of
// control under one panel.
class TRegScope : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
};
// A plain component, not a control: it owns what is read but cannot be a parent, which is why the
// panel ends up with no Parent.
class TRegForm : public TComponent {
 public:
  using TComponent::TComponent;
};

// Written as the writer writes, so reading and writing it again must give it back unchanged.
const std::u16string EditorForm = uR"(object EditorForm: TRegForm
  object EditorPanel: TWinControl
    Left = 0
    Top = 0
    Width = 775
    Height = 373
    Color = clBtnFace
    ParentColor = False
    Padding.Top = 4
    object Title: TRegLabel
      Left = 8
      Top = 8
      Width = 759
      Height = 20
      Anchors = [akLeft, akTop, akRight]
      Hint = 'Patch|The patch name'
      ShowHint = True
      ParentShowHint = False
    end
    object Cutoff: TRegKnob
      Left = 8
      Top = 40
      Width = 48
      Height = 48
      Color = clRed
      ParentColor = False
      Cursor = crHandPoint
    end
    object Resonance: TRegKnob
      Left = 64
      Top = 40
      Width = 48
      Height = 48
      Cursor = -5
    end
    object Drive: TRegKnob
      Left = 120
      Top = 40
      Width = 48
      Height = 48
      Enabled = False
    end
    object Attack: TRegKnob
      Left = 8
      Top = 317
      Width = 48
      Height = 48
      Anchors = [akLeft, akBottom]
    end
    object Release: TRegKnob
      Left = 719
      Top = 317
      Width = 48
      Height = 48
      Anchors = [akRight, akBottom]
      Color = 1193046
      ParentColor = False
    end
    object Volume: TRegKnob
      Tag = 3
      Left = 719
      Top = 40
      Width = 48
      Height = 48
      Anchors = [akTop, akRight]
    end
    object Hidden: TRegLabel
      Left = 176
      Top = 40
      Width = 40
      Height = 14
      Visible = False
    end
    object Scope: TRegScope
      Left = 176
      Top = 96
      Width = 423
      Height = 213
      Anchors = [akLeft, akTop, akRight, akBottom]
      Color = clBlack
      ParentColor = False
    end
    object Status: TRegLabel
      Left = 5
      Top = 353
      Width = 767
      Height = 20
      Align = alBottom
      Margins.Left = 5
      Margins.Bottom = 0
      AlignWithMargins = True
    end
    object Meter: TRegLabel
      Left = 608
      Top = 96
      Width = 16
      Height = 213
      Anchors = [akTop, akRight, akBottom]
    end
    object Center: TRegLabel
      Left = 380
      Top = 40
      Width = 16
      Height = 16
      Anchors = []
    end
  end
end
)";

class VclRegistrationTest : public ::testing::Test {
 protected:
  // The order matters. A class can be registered only after its base, so the library's classes go
  // first, and reading comes last because it looks up each class name in the text. Running this
  // before each test is harmless, as repeated registration keeps the existing classes.
  void SetUp() override {
    RegisterVclClasses();
    RegisterClass<TRegKnob, TGraphicControl>(u"TRegKnob");
    RegisterClass<TRegLabel, TGraphicControl>(u"TRegLabel");
    RegisterClass<TRegScope, TCustomControl>(u"TRegScope");
    RegisterClass<TRegForm, TComponent>(u"TRegForm");
    ReadComponent(EditorForm, &Form, u"EditorForm");
  }
  // Gives null both when the name is missing and when the component is not a control.
  TControl* Control(const char16_t* Name) { return dynamic_cast<TControl*>(Form.FindComponent(Name)); }
  TWinControl* Panel() { return dynamic_cast<TWinControl*>(Form.FindComponent(u"EditorPanel")); }

  TRegForm Form{nullptr};
};

// Rectangles hold left, top, right and bottom, while the text gives width and height: Title at 8,
// 8 with 759 by 20 reads as 8, 8, 767, 28.
struct TBoundsCase {
  const char16_t* Name;
  TRect Read;     // as the resource gives it
  TRect Resized;  // once the panel is 100 wider and 50 higher
};

// A control anchored to both opposite sides stretches, and one anchored only to the far side
// moves: Scope's right edge goes from 599 to 699, while Attack's top goes from 317 to 367. Center
// has no anchors and keeps its middle in proportion: 388 of 775 becomes 438 of 875, so left is
// 430, and 48 of 373 becomes 54 of 423, so top is 46. Status is aligned to the bottom inside its
// margins, so its right edge stays 3 short of the panel's: 772, then 872.
const TBoundsCase BoundsCases[] = {
    {u"Title", {8, 8, 767, 28}, {8, 8, 867, 28}},          {u"Cutoff", {8, 40, 56, 88}, {8, 40, 56, 88}},
    {u"Attack", {8, 317, 56, 365}, {8, 367, 56, 415}},     {u"Release", {719, 317, 767, 365}, {819, 367, 867, 415}},
    {u"Volume", {719, 40, 767, 88}, {819, 40, 867, 88}},   {u"Scope", {176, 96, 599, 309}, {176, 96, 699, 359}},
    {u"Meter", {608, 96, 624, 309}, {708, 96, 724, 359}},  {u"Center", {380, 40, 396, 56}, {430, 46, 446, 62}},
    {u"Status", {5, 353, 772, 373}, {5, 403, 872, 423}},
};

TEST_F(VclRegistrationTest, ReadControlsSitOnThePanelAtTheirBounds) {
  ASSERT_NE(Panel(), nullptr);
  EXPECT_EQ(Panel()->BoundsRect(), Rect(0, 0, 775, 373));
  // The panel is owned by the form yet has no parent, since the form is not a windowed control.
  EXPECT_EQ(Panel()->Parent(), nullptr);
  EXPECT_EQ(Panel()->ControlCount(), 12);
  for (const TBoundsCase& Case : BoundsCases) {
    SCOPED_TRACE(std::string(Case.Name, Case.Name + std::char_traits<char16_t>::length(Case.Name)));
    // Stops the test before the lines below would dereference a null control.
    ASSERT_NE(Control(Case.Name), nullptr);
    EXPECT_EQ(Control(Case.Name)->Parent(), Panel());
    EXPECT_EQ(Control(Case.Name)->BoundsRect(), Case.Read);
  }
}

TEST_F(VclRegistrationTest, AnchoredControlsFollowAParentResize) {
  // Adds 100 to the width of 775 and 50 to the height of 373, the amounts the Resized column
  // assumes.
  Panel()->SetBounds(0, 0, 875, 423);
  for (const TBoundsCase& Case : BoundsCases) {
    SCOPED_TRACE(std::string(Case.Name, Case.Name + std::char_traits<char16_t>::length(Case.Name)));
    EXPECT_EQ(Control(Case.Name)->BoundsRect(), Case.Resized);
  }
  // Cutoff's text names no anchors, so this is the default of left and top. Center's empty set, by
  // contrast, has to be written out to differ from it.
  EXPECT_EQ(Control(u"Cutoff")->Anchors(), TAnchors({akLeft, akTop}));
  EXPECT_EQ(Control(u"Scope")->Anchors(), TAnchors({akLeft, akTop, akRight, akBottom}));
  EXPECT_TRUE(Control(u"Center")->Anchors().Empty());
}

TEST_F(VclRegistrationTest, ColoursHintsCursorsAndStatesAreRead) {
  EXPECT_EQ(Panel()->Color(), clBtnFace);
  EXPECT_EQ(Panel()->Padding().Top(), 4);
  EXPECT_EQ(Control(u"Cutoff")->Color(), clRed);
  EXPECT_TRUE(Control(u"Resonance")->ParentColor());
  EXPECT_EQ(Control(u"Resonance")->Color(), clBtnFace) << "taken from the panel once the form is loaded";
  // The text holds the decimal 1193046, which is 0x123456. A colour without a name is read and
  // written as a number.
  EXPECT_EQ(Control(u"Release")->Color(), 0x123456);
  EXPECT_EQ(Control(u"Cutoff")->Cursor(), crHandPoint);
  EXPECT_EQ(Control(u"Resonance")->Cursor(), -5);
  EXPECT_FALSE(Control(u"Drive")->Enabled());
  EXPECT_FALSE(Control(u"Hidden")->Visible());
  EXPECT_EQ(Control(u"Volume")->Tag, 3);
  // The hint holds a short and a long part split by a bar, and the long one is what follows it.
  EXPECT_EQ(GetLongHint(Control(u"Title")->Hint()), u"The patch name");
  EXPECT_TRUE(Control(u"Title")->ShowHint());
  EXPECT_EQ(Control(u"Status")->Align(), alBottom);
  EXPECT_EQ(Control(u"Status")->Margins().Left(), 5);
  // The text sets only the left and bottom margins, so the top one keeps its default of 3.
  EXPECT_EQ(Control(u"Status")->Margins().Top(), 3);
  EXPECT_TRUE(Control(u"Status")->AlignWithMargins());
}

TEST_F(VclRegistrationTest, WritingAndReadingBackGivesTheSameText) {
  EXPECT_EQ(WriteComponent(&Form), EditorForm);
  TRegForm Copy(nullptr);
  // The output must still begin with EditorForm, so the name passed here does not replace the one
  // in the text.
  ReadComponent(WriteComponent(&Form), &Copy, u"Copy");
  EXPECT_EQ(WriteComponent(&Copy), EditorForm);
}

// Alignment waits for the whole form: a hidden aligned child keeps its bounds, whether Visible comes
// before or after Align, and reading what was written gives the same layout.
TEST_F(VclRegistrationTest, TheLayoutDoesNotDependOnThePropertyOrder) {
  // Both orders must give one layout. If Align acted as soon as it was read, the first order would
  // move Box while it was still visible, and Dot's parent would change size under it.
  for (const char16_t* Order : {u"Align = alTop Visible = False", u"Visible = False Align = alTop"}) {
    TWinControl Root(nullptr);
    ReadComponent(std::u16string(u"object P: TWinControl Width = 50 Height = 40 object Box: TCustomControl "
                                 u"object Dot: TGraphicControl Left = 17 Top = 4 Width = 100 Height = 2 ") +
                      Order + u" end end object Bar: TGraphicControl Height = 5 Align = alBottom end end",
                  &Root, u"Order");
    // Dot keeps exactly what was read, 17 + 100 and 4 + 2, even though it is larger than its
    // parent.
    EXPECT_EQ(dynamic_cast<TControl*>(Root.FindComponent(u"Dot"))->BoundsRect(), Rect(17, 4, 117, 6));
    // Bar is 5 high at the bottom of a 50 by 40 parent, so it spans the full width from 35 to 40.
    // The hidden Box takes no space.
    EXPECT_EQ(dynamic_cast<TControl*>(Root.FindComponent(u"Bar"))->BoundsRect(), Rect(0, 35, 50, 40));
    TWinControl Copy(nullptr);
    ReadComponent(WriteComponent(&Root), &Copy, u"Copy");
    EXPECT_EQ(WriteComponent(&Copy), WriteComponent(&Root));
  }
}

TEST_F(VclRegistrationTest, RegisteringTwiceKeepsTheClassesAndRestoresTheHook) {
  const TClassInfo* Control = GetClass(u"TControl");
  // Clears the shared hook so that the check below proves the second registration installs it
  // again, not that it was left over from SetUp.
  SetParentComponentHook(nullptr);
  RegisterVclClasses();
  EXPECT_EQ(GetClass(u"TControl"), Control);
  EXPECT_NE(ParentComponentHook(), nullptr);
  EXPECT_TRUE(GetClass(u"TCustomControl")->InheritsFrom(GetClass(u"TWinControl")));
  EXPECT_TRUE(GetClass(u"TGraphicControl")->InheritsFrom(Control));
}

TEST_F(VclRegistrationTest, BadValuesAreRejected) {
  const char16_t* Bad[] = {u"Anchors = [akLeft, akMiddle]", u"Align = alMiddle", u"Color = clNoSuchColour",
                           u"Cursor = crNoSuchCursor", u"Visible = 1"};
  // Each line goes into an otherwise valid knob, so the exception can only come from that one
  // value. Visible = 1 fails because a Boolean must be given by name.
  for (const char16_t* Line : Bad) {
    TRegForm Other(nullptr);
    const std::u16string Text = u"object F: TRegForm\n object K: TRegKnob\n " + std::u16string(Line) + u"\n end\nend\n";
    EXPECT_THROW(ReadComponent(Text, &Other, u"Bad"), EFilerError);
  }
  // A fresh form makes the final count meaningful: after the failed read it must own nothing, so
  // the knob created before the error has to be gone too.
  TRegForm Other(nullptr);
  EXPECT_THROW(ReadComponent(u"object F: TRegForm object K: TRegKnob object L: TRegLabel end end end", &Other, u"Bad"),
               EFilerError)
      << "a control nested in a windowless one";
  EXPECT_EQ(Other.ComponentCount(), 0);
}

// Needs no form and so runs outside the fixture, which means it has to register the classes
// itself. It also shows that a plain object, not just a component, has class information with set
// properties.
TEST(TouchManagerRegistration, GesturesAreSetsWrittenOnlyWhenTheyDifferFromTheDefault) {
  RegisterVclClasses();
  TTouchManager Touch;
  const TClassInfo* Info = ClassInfoOf(&Touch);
  ASSERT_NE(Info, nullptr);
  const TPropInfo* Gestures = Info->FindProperty(u"InteractiveGestures");
  const TPropInfo* Options = Info->FindProperty(u"InteractiveGestureOptions");
  ASSERT_NE(Gestures, nullptr);
  ASSERT_NE(Options, nullptr);
  EXPECT_TRUE(Gestures->IsDefault(&Touch));
  EXPECT_TRUE(Options->IsDefault(&Touch));
  EXPECT_TRUE(Gestures->Set(&Touch, TFormValue::OfSet({u"igZoom", u"igRotate"})));
  // Checks the object directly as well as through Get, so a Set and Get that merely agreed with
  // each other would not pass.
  EXPECT_EQ(Touch.InteractiveGestures(), (TInteractiveGestures{igZoom, igRotate}));
  EXPECT_FALSE(Gestures->IsDefault(&Touch));
  EXPECT_EQ(Gestures->Get(&Touch), TFormValue::OfSet({u"igZoom", u"igRotate"}));
  EXPECT_FALSE(Options->Set(&Touch, TFormValue::OfSet({u"igoNoSuchOption"})));
}

}  // namespace
