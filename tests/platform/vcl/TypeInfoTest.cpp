/*
 * Checks run-time class information: finding classes by name, creating components from it, and
 * reaching properties, events and fields through descriptors instead of direct member access. The
 * fixture registers its classes before each test, because a lookup by an unregistered name gives
 * null, and supplies a control owned by a root component. Values travel as TFormValue, go in
 * through a descriptor's Set and are checked through Get or on the control itself. The test that
 * replaces the shared colour names puts the old ones back at its end.
 */
#include "TypeInfo.h"

#include <gtest/gtest.h>

#include "StreamingFixtures.h"
#include "SysUtils.h"

using namespace streaming_test;

namespace {

class TypeInfoTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterFixtures(); }
  // Dereferences without a check, so Name must exist on TTestControl: FindProperty gives null for
  // an unknown name.
  const TPropInfo& Prop(const char16_t* Name) { return *GetClass(u"TTestControl")->FindProperty(Name); }
  // Must stay above Control, whose initializer passes this object as owner; members are built in
  // declaration order.
  TTestRoot Root{nullptr};
  TTestControl* Control = new TTestControl(&Root);
};

class TUnregisteredBase : public TComponent {
 public:
  using TComponent::TComponent;
};
// Its direct base is left out of the registry, so registering this class must fail.
class TOrphan : public TUnregisteredBase {
 public:
  using TUnregisteredBase::TUnregisteredBase;
};
class TImpostor : public TComponent {
 public:
  using TComponent::TComponent;
};

TEST_F(TypeInfoTest, ClassesAreFoundByNameWithoutRegardToCase) {
  EXPECT_EQ(GetClass(u"ttestcontrol"), GetClass(u"TTestControl"));
  EXPECT_EQ(GetClass(u"TTestControl")->Name, u"TTestControl");
  EXPECT_EQ(GetClass(u"TNoSuchClass"), nullptr);
  EXPECT_THROW(FindClass(u"TNoSuchClass"), EClassNotFound);
  EXPECT_EQ(ClassInfoOf(Control), GetClass(u"TTestControl"));
}

TEST_F(TypeInfoTest, RegisteringAgainIsHarmlessButANameBelongsToOneClass) {
  auto Again = [] { return RegisterClass<TTestButton, TTestControl>(u"TTestButton"); };
  auto Impostor = [] { RegisterClass<TImpostor, TComponent>(u"TTestButton"); };
  auto Orphan = [] { RegisterClass<TOrphan, TUnregisteredBase>(u"TOrphan"); };
  // The same class under the same name gives back the existing record, so pointers taken earlier
  // still compare equal.
  EXPECT_EQ(Again(), GetClass(u"TTestButton"));
  EXPECT_THROW(Impostor(), EFilerError);
  EXPECT_THROW(Orphan(), EFilerError);
  // A refused registration must leave no entry behind, or later lookups would find a class with no
  // known ancestry.
  EXPECT_EQ(GetClass(u"TOrphan"), nullptr);
}

TEST_F(TypeInfoTest, DerivedClassesInheritTheirBasesProperties) {
  const TClassInfo* Button = GetClass(u"TTestButton");
  EXPECT_TRUE(Button->InheritsFrom(GetClass(u"TComponent")));
  EXPECT_FALSE(GetClass(u"TTestControl")->InheritsFrom(Button));
  // Compares addresses, not contents: the derived class hands out its base's own descriptor, found
  // here in a different letter case.
  EXPECT_EQ(Button->FindProperty(u"left"), &Prop(u"Left"));
  auto All = Button->AllProperties();
  // Has to stop the test on failure, since front() and back() of an empty container are undefined.
  ASSERT_FALSE(All.empty());
  EXPECT_EQ(All.front()->Name, u"Tag");
  EXPECT_EQ(All.back()->Name, u"Font");
  EXPECT_EQ(Button->FindProperty(u"Colr"), nullptr);
}

TEST_F(TypeInfoTest, FactoriesCreateComponentsWithTheirOwner) {
  TComponent* Made = GetClass(u"TTestButton")->Create(&Root);
  EXPECT_NE(dynamic_cast<TTestButton*>(Made), nullptr);
  EXPECT_EQ(Made->Owner(), &Root);
  // Create can be empty, as for this font class, so a caller has to test it before calling it.
  EXPECT_FALSE(GetClass(u"TTestFont")->Create);
}

// One value to set and the form in which it must come back. The two differ where reading
// normalises: integer 3 in Ratio returns as a float, "false" as "False", and a set given as
// akBottom, akLeft returns as akLeft, akBottom.
struct TValueCase {
  const char16_t* Property;
  TFormValue Value;
  TFormValue ReadBack;
};

TEST_F(TypeInfoTest, SimplePropertiesTakeTheirValuesAndGiveThemBack) {
  const TValueCase Cases[] = {
      {u"Left", TFormValue::OfInteger(-12), TFormValue::OfInteger(-12)},
      {u"Ratio", TFormValue::OfFloat(1.5), TFormValue::OfFloat(1.5)},
      {u"Ratio", TFormValue::OfInteger(3), TFormValue::OfFloat(3)},
      {u"Caption", TFormValue::OfString(u"It's"), TFormValue::OfString(u"It's")},
      {u"Visible", TFormValue::OfIdent(u"false"), TFormValue::OfIdent(u"False")},
      {u"Align", TFormValue::OfIdent(u"ALCLIENT"), TFormValue::OfIdent(u"alClient")},
      {u"Anchors", TFormValue::OfSet({}), TFormValue::OfSet({})},
      {u"Anchors", TFormValue::OfSet({u"akBottom", u"akLeft"}), TFormValue::OfSet({u"akLeft", u"akBottom"})},
      {u"Color", TFormValue::OfInteger(5064767), TFormValue::OfInteger(5064767)},
      {u"Color", TFormValue::OfIdent(u"clRed"), TFormValue::OfIdent(u"clRed")},
  };
  for (const TValueCase& Case : Cases) {
    // Narrows the name one character at a time for the failure message, which is enough for plain
    // ASCII names.
    SCOPED_TRACE(std::string(Case.Property, Case.Property + std::char_traits<char16_t>::length(Case.Property)));
    EXPECT_TRUE(Prop(Case.Property).Set(Control, Case.Value));
    EXPECT_EQ(Prop(Case.Property).Get(Control), Case.ReadBack);
  }
  // These two checks depend on the table's order, because the rows share one control. The last
  // Anchors row leaves left and bottom set, and the last Color row leaves clRed, whose value is
  // 0xFF.
  EXPECT_EQ(Control->Anchors, (1u << akLeft) | (1u << akBottom));
  EXPECT_EQ(Control->Color, 0xFF);
}

// A refused Set returns false and leaves the property as it was. Conversion goes one way: Ratio
// takes an integer, but Left does not take 1.5. One unknown member, such as akMiddle, is enough to
// refuse the whole set.
TEST_F(TypeInfoTest, ValuesOfTheWrongTypeOrUnknownMembersAreRefused) {
  const std::pair<const char16_t*, TFormValue> Cases[] = {
      {u"Left", TFormValue::OfString(u"1")},      {u"Left", TFormValue::OfFloat(1.5)},
      {u"Caption", TFormValue::OfInteger(1)},     {u"Visible", TFormValue::OfIdent(u"Maybe")},
      {u"Align", TFormValue::OfIdent(u"alLeft")}, {u"Anchors", TFormValue::OfSet({u"akLeft", u"akMiddle"})},
      {u"Anchors", TFormValue::OfIdent(u"akLeft")}, {u"Color", TFormValue::OfIdent(u"clPurple")},
  };
  for (const auto& [Name, Value] : Cases) EXPECT_FALSE(Prop(Name).Set(Control, Value));
  EXPECT_EQ(Control->Left, 0);
  EXPECT_EQ(Control->Anchors, DefaultAnchors);
}

// Two separate questions are asked of a property: whether it holds its default, and whether its
// stored rule lets it be written at all. Width has no default test, yet its stored rule turns
// false once Align is alClient.
TEST_F(TypeInfoTest, DefaultsAndStoredRulesDecideWhatIsWritten) {
  EXPECT_TRUE(Prop(u"Left").IsDefault(Control));
  Control->Left = 3;
  EXPECT_FALSE(Prop(u"Left").IsDefault(Control));
  EXPECT_TRUE(Prop(u"Visible").IsDefault(Control));
  EXPECT_TRUE(Prop(u"Anchors").IsDefault(Control));
  EXPECT_TRUE(Prop(u"Caption").IsDefault(Control));
  EXPECT_FALSE(Prop(u"Width").IsDefault);  // no default: always written
  EXPECT_TRUE(Prop(u"Width").IsStored(Control));
  Control->Align = alClient;
  EXPECT_FALSE(Prop(u"Width").IsStored(Control));
  EXPECT_FALSE(Prop(u"Hint").IsStored(Control));
  EXPECT_TRUE(Prop(u"Left").IsStored(Control));
}

TEST_F(TypeInfoTest, PublishedMethodsCarryTheirEventsSignature) {
  const TClassInfo* RootInfo = GetClass(u"TTestRoot");
  const TPublishedMethod* Click = RootInfo->FindMethod(u"buttonclick");
  const TPublishedMethod* Change = RootInfo->FindMethod(u"ValueChange");
  ASSERT_TRUE(Click && Change);
  // Equal signatures are what make a method found by name fit an event; the inequality below shows
  // that the two event types can be told apart.
  EXPECT_EQ(Click->Signature, Prop(u"OnClick").Signature);
  EXPECT_EQ(Change->Signature, Prop(u"OnChange").Signature);
  EXPECT_NE(Click->Signature, Change->Signature);
  EXPECT_EQ(RootInfo->FindMethodByCode(Click->Code), Click);
  EXPECT_EQ(Click->DataOf(Control), nullptr);  // not a TTestRoot

  // Builds the event from a code and data pair, as a lookup by name would. The result must equal
  // one bound at compile time, and calling it must reach Root, which records the sender.
  Prop(u"OnClick").SetMethod(Control, TMethod{Click->Code, Click->DataOf(&Root)});
  EXPECT_EQ(Control->OnClick, TNotifyEvent::Bind<&TTestRoot::ButtonClick>(&Root));
  Control->OnClick(Control);
  EXPECT_EQ(Root.Clicked, Control);
}

TEST_F(TypeInfoTest, PublishedFieldsTakeOnlyComponentsOfTheirType) {
  const TPublishedField* Field = GetClass(u"TTestRoot")->FindField(u"panel1");
  ASSERT_NE(Field, nullptr);
  EXPECT_TRUE(Field->Assign(&Root, Control));
  EXPECT_EQ(Root.Panel1, Control);
  // Owned by Root but living on the stack, it is destroyed at the end of the test body, before the
  // fixture's Root.
  TComponent Plain(&Root);
  EXPECT_FALSE(Field->Assign(&Root, &Plain));
  // Null is accepted and clears the field, whereas a component of the wrong type is refused with
  // false.
  EXPECT_TRUE(Field->Assign(&Root, nullptr));
  EXPECT_EQ(Root.Panel1, nullptr);
}

TEST_F(TypeInfoTest, ComponentAndObjectPropertiesReachTheirTargets) {
  auto* Other = new TTestControl(&Root);
  Prop(u"FocusControl").SetComponent(Control, Other);
  EXPECT_EQ(Prop(u"FocusControl").GetComponent(Control), Other);
  Prop(u"FocusControl").SetComponent(Control, &Root);  // not a control: cleared
  EXPECT_EQ(Control->FocusControl, nullptr);
  // Pointer equality shows that the descriptor gives the live object the control holds, not a
  // copy.
  EXPECT_EQ(Prop(u"Items").GetObject(Control), Control->Items.get());
  EXPECT_EQ(Prop(u"Font").GetObject(Control), Control->Font.get());
}

TEST_F(TypeInfoTest, ColourPropertiesWithoutAMapUseTheSharedColourNames) {
  // The colour names are shared state, so they are saved here and restored on the last line. The
  // checks between are EXPECT ones, which let the test run on to that restore.
  TIdentMap Saved = ColorIdents();
  SetColorIdents(TestColors());
  // Built without a name map of its own, so its lookups go to whatever SetColorIdents installed.
  TPropInfo Shared = ColorProperty(u"Color", &TTestControl::GetColor, &TTestControl::SetColor, 0);
  EXPECT_TRUE(Shared.Set(Control, TFormValue::OfIdent(u"clNone")));
  EXPECT_EQ(Control->Color, 0x1FFFFFFF);
  EXPECT_EQ(Shared.Get(Control), TFormValue::OfIdent(u"clNone"));
  SetColorIdents(Saved);
}

}  // namespace
