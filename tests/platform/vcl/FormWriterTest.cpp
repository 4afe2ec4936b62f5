/*
 * Compares the text made from component trees and single values with the exact wording expected.
 * FormatValue is called on its own, while the other tests build a tree under Root, by hand through
 * Add or by reading text, and pass it to WriteComponent. The fixture registers the classes and
 * swaps the parent hook before a test body runs, then puts the earlier hook back.
 */
#include "FormWriter.h"

#include <gtest/gtest.h>

#include "FormReader.h"
#include "StreamingFixtures.h"
#include "SysUtils.h"

using namespace streaming_test;

namespace {

class FormWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFixtures();
    SavedHook = ParentComponentHook();
    SetParentComponentHook(&SetTestParent);
    Root.SetName(u"Form1");
  }
  void TearDown() override { SetParentComponentHook(SavedHook); }

  // Root becomes the owner, while Parent decides the nesting: Label1 is owned by Root but written
  // inside Panel1. A null Parent puts the object directly under the root.
  TTestControl* Add(const char16_t* Name, TComponent* Parent) {
    auto* C = new TTestControl(&Root);
    C->SetName(Name);
    C->Parent = Parent;
    return C;
  }

  TSetParentComponentHook SavedHook = nullptr;
  TTestRoot Root{nullptr};
};

TEST_F(FormWriterTest, ValuesAreSpelledAsTheReaderReadsThem) {
  // Control characters leave the quotes, so a, CR, LF, b becomes 'a'#13#10'b'. A whole float keeps
  // its .0, which tells 3.0 from the integer 3.
  const std::pair<TFormValue, std::u16string> Cases[] = {
      {TFormValue::OfInteger(-12), u"-12"},
      {TFormValue::OfFloat(2.5), u"2.5"},
      {TFormValue::OfFloat(3), u"3.0"},
      {TFormValue::OfFloat(1e300), u"1e+300"},
      {TFormValue::OfString(u""), u"''"},
      {TFormValue::OfString(u"It's"), u"'It''s'"},
      {TFormValue::OfString(u"a\r\nb"), u"'a'#13#10'b'"},
      {TFormValue::OfString(u"\t"), u"#9"},
      {TFormValue::OfString(u"\u00e9t\u00e9"), u"'\u00e9t\u00e9'"},
      {TFormValue::OfIdent(u"clRed"), u"clRed"},
      {TFormValue::OfSet({}), u"[]"},
      {TFormValue::OfSet({u"akLeft", u"akBottom"}), u"[akLeft, akBottom]"},
      {TFormValue::OfList({u"C", u"C#"}), u"('C' 'C#')"},
  };
  for (const auto& [Value, Text] : Cases) EXPECT_EQ(FormatValue(Value), Text);
}

TEST_F(FormWriterTest, OnlyStoredPropertiesThatDifferFromTheirDefaultsAreWritten) {
  // Left as constructed, yet Width = 10 is written: a starting value is not the same as a default
  // that may be omitted.
  Add(u"Fresh", nullptr);
  TTestControl* Set = Add(u"Set", nullptr);
  Set->Left = 5;
  Set->Caption = u"Hi";
  Set->Visible = false;
  Set->Align = alClient;  // makes Width unstored
  Set->Anchors = 0;
  // 0xFF has a colour name and comes out as clRed; the round trip below uses 5064767, which stays
  // a number.
  Set->Color = 0xFF;
  Set->Hint = u"never stored";
  EXPECT_EQ(WriteComponent(&Root), uR"(object Form1: TTestRoot
  object Fresh: TTestControl
    Width = 10
  end
  object Set: TTestControl
    Left = 5
    Caption = 'Hi'
    Visible = False
    Align = alClient
    Anchors = []
    Color = clRed
  end
end
)");
}

TEST_F(FormWriterTest, ReferencesEventsListsAndNestedObjectsAreWrittenByName) {
  TTestControl* Panel = Add(u"Panel1", nullptr);
  TTestControl* Label = Add(u"Label1", Panel);
  Panel->FocusControl = Label;
  Panel->OnClick = TNotifyEvent::Bind<&TTestRoot::ButtonClick>(&Root);
  Panel->OnChange = TValueEvent::Bind<&TTestRoot::ValueChange>(&Root);
  // The method is known but its instance is null, so Label1 must come out without an OnClick line.
  Label->OnClick = TNotifyEvent::Bind<&TTestRoot::ButtonClick>(static_cast<TTestRoot*>(nullptr));  // not the root
  Label->Items->Add(u"C");
  Label->Items->Add(u"C#");
  Label->Font->Name = u"Arial";
  Root.Tag = 3;
  EXPECT_EQ(WriteComponent(&Root), uR"(object Form1: TTestRoot
  Tag = 3
  object Panel1: TTestControl
    Width = 10
    FocusControl = Label1
    OnClick = ButtonClick
    OnChange = ValueChange
    object Label1: TTestControl
      Width = 10
      Items.Strings = ('C' 'C#')
      Font.Name = 'Arial'
    end
  end
end
)");
}

TEST_F(FormWriterTest, AReadWriteReadRoundTripIsEqual) {
  // Equality needs the writer's own property order and no default values here. FocusControl names
  // Edit1 before that object appears, so the reader has to resolve it later.
  const std::u16string Text = uR"(object Form1: TTestRoot
  object Panel1: TTestControl
    Left = -3
    Width = 200
    Ratio = 0.1
    Caption = 'Pitch ''slide'''#13#10
    Anchors = [akLeft, akBottom]
    Color = 5064767
    FocusControl = Edit1
    OnChange = ValueChange
    object Edit1: TTestButton
      Width = 10
      Align = alTop
      OnClick = ButtonClick
      Items.Strings = ('' 'x y')
      Font.Name = 'Arial'
      Font.Size = 9
    end
  end
end
)";
  ReadComponent(Text, &Root, u"RoundTrip");
  EXPECT_EQ(WriteComponent(&Root), Text);
  TTestRoot Again(nullptr);
  ReadComponent(WriteComponent(&Root), &Again, u"RoundTrip");
  EXPECT_EQ(WriteComponent(&Again), Text);
  // Checks the value itself, since a quoting mistake shared by reader and writer could still give
  // equal texts.
  EXPECT_EQ(dynamic_cast<TTestControl*>(Again.FindComponent(u"Panel1"))->Caption, u"Pitch 'slide'\r\n");
}

TEST_F(FormWriterTest, ComponentsOfUnregisteredClassesCannotBeWritten) {
  class TUnregistered : public TComponent {
   public:
    using TComponent::TComponent;
  };
  (new TUnregistered(&Root))->SetName(u"Stray");
  EXPECT_THROW(WriteComponent(&Root), EFilerError);
  // The writing state must be cleared on the exception path too.
  EXPECT_FALSE(Root.ComponentState().Contains(csWriting));
}

}  // namespace
