/*
 * Feeds form texts to the reader and checks the component tree, property values, component states
 * and error messages that result. The tests read into the fixture's Root, through Read where
 * success is expected and mostly through ErrorOf where it is not, and look up the created
 * components by name with Child. SetUp registers the fixture classes, installs a parent hook and
 * empties the log of loaded components. The hook and the log outlive a single test, which is why
 * the one is restored and the other cleared.
 */
#include "FormReader.h"

#include <gtest/gtest.h>

#include "Resources.h"
#include "StreamingFixtures.h"
#include "SysUtils.h"

using namespace streaming_test;

namespace {

class FormReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterFixtures();
    // Has to be saved before the next call replaces it.
    SavedHook = ParentComponentHook();
    SetParentComponentHook(&SetTestParent);
    LoadedLog().clear();
  }
  void TearDown() override { SetParentComponentHook(SavedHook); }

  // The last argument is the resource name that error messages start with, as in "TestForm(2):
  // ...".
  void Read(const std::u16string& Text) { ReadComponent(Text, &Root, u"TestForm"); }
  // Gives null both for an unknown name and for a component that is not a TTestControl.
  TTestControl* Child(const char16_t* Name) { return dynamic_cast<TTestControl*>(Root.FindComponent(Name)); }
  // The message of the EFilerError that reading Text raises, or "no error".
  std::string ErrorOf(const std::u16string& Text) {
    // Other kinds of exception are not caught and make the test fail.
    try {
      Read(Text);
    } catch (const EFilerError& E) {
      return E.what();
    }
    return "no error";
  }

  TSetParentComponentHook SavedHook = nullptr;
  // The reader fills this existing object instead of creating a root. What it creates is owned by
  // Root and freed along with it.
  TTestRoot Root{nullptr};
};

TEST_F(FormReaderTest, PropertiesOfEveryKindAreRead) {
  Read(uR"(object Form1: TTestRoot
  Tag = 7
  object Button1: TTestButton
    Left = -12
    Width = $1F
    Ratio = 2.5e1
    Caption = 'It''s'#13#$0A'ok'
    Visible = False
    Align = alClient
    Anchors = [akRight, akBottom]
    Color = clRed
    Items.Strings = ('C' 'C#' '')
    Font.Name = 'Arial'
    Font.Size = 12
  end
end)");
  EXPECT_EQ(Root.Name(), u"Form1");
  EXPECT_EQ(Root.Tag, 7);
  TTestControl* B = Child(u"Button1");
  ASSERT_NE(B, nullptr);
  EXPECT_NE(dynamic_cast<TTestButton*>(B), nullptr);
  EXPECT_EQ(B->Owner(), &Root);
  EXPECT_EQ(B->Left, -12);
  // A dollar sign marks a hexadecimal number: $1F is 31.
  EXPECT_EQ(B->Width, 31);
  EXPECT_EQ(B->Ratio, 25.0);
  // Inside quotes a doubled quote stands for one. #13 and #$0A give characters by decimal and
  // hexadecimal code, and the adjoining pieces join into one string.
  EXPECT_EQ(B->Caption, u"It's\r\nok");
  EXPECT_FALSE(B->Visible);
  EXPECT_EQ(B->Align, alClient);
  // A set is stored as a mask with one bit for each element, at the position of its enum value.
  EXPECT_EQ(B->Anchors, (1u << akRight) | (1u << akBottom));
  EXPECT_EQ(B->Color, 0xFF);
  // GetText ends each string with a line break, so the empty third string shows up as one more
  // break.
  EXPECT_EQ(B->Items->GetText(), u"C\r\nC#\r\n\r\n");
  EXPECT_EQ(B->Font->Name, u"Arial");
  EXPECT_EQ(B->Font->Size, 12);
}

TEST_F(FormReaderTest, ColoursReadAsNamesOrNumbers) {
  Read(u"object Form1: TTestRoot object A: TTestControl Color = clNone end "
       u"object B: TTestControl Color = 5064767 end object C: TTestControl Color = -16777201 end end");
  // The name stands for a number, and the negative value below must keep its sign.
  EXPECT_EQ(Child(u"A")->Color, 0x1FFFFFFF);
  EXPECT_EQ(Child(u"B")->Color, 5064767);
  EXPECT_EQ(Child(u"C")->Color, -16777201);
}

TEST_F(FormReaderTest, ChildrenNestAndFieldsAreSet) {
  Read(uR"(object Form1: TTestRoot
  object Panel1: TTestControl
    object Label1: TTestControl
    end
  end
  object Label2: TTestControl
  end
end)");
  // The count includes Label1, since Root owns nested components as well. Nesting decides only the
  // Parent: Label1 has the panel as parent and Root as owner.
  EXPECT_EQ(Root.ComponentCount(), 3);
  // The root's field is filled with the component of the same name.
  EXPECT_EQ(Root.Panel1, Child(u"Panel1"));
  EXPECT_EQ(Child(u"Label1")->Parent, Child(u"Panel1"));
  EXPECT_EQ(Child(u"Label1")->Owner(), &Root);
  EXPECT_EQ(Child(u"Panel1")->Parent, &Root);
  EXPECT_EQ(Child(u"Label2")->Parent, &Root);
}

TEST_F(FormReaderTest, ReferencesAndEventsResolveAfterReadingEvenForward) {
  // Label1 refers to Edit1 before the text has introduced it, so the reference can be resolved
  // only once the objects exist. The lower case valuechange shows that method names are matched
  // regardless of case.
  Read(uR"(object Form1: TTestRoot
  object Label1: TTestControl
    FocusControl = Edit1
    OnClick = ButtonClick
    OnChange = valuechange
  end
  object Edit1: TTestControl
    FocusControl = Form1
  end
end)");
  TTestControl* Label = Child(u"Label1");
  EXPECT_EQ(Label->FocusControl, Child(u"Edit1"));
  EXPECT_EQ(Child(u"Edit1")->FocusControl, nullptr);  // the root is not a control
  EXPECT_EQ(Label->OnClick, TNotifyEvent::Bind<&TTestRoot::ButtonClick>(&Root));
  // Calling the event shows that it leads to a method of Root, which stores the value.
  Label->OnChange(Label, 42);
  EXPECT_EQ(Root.Changed, 42);
}

TEST_F(FormReaderTest, ComponentsAreLoadingWhileReadAndLoadedInCreationOrderAfterwards) {
  Read(u"object Form1: TTestRoot object A: TTestControl Caption = 'a' object B: TTestControl Caption = 'b' end end "
       u"object C: TTestControl Caption = 'c' end end");
  for (const char16_t* Name : {u"A", u"B", u"C"}) {
    // The fixture control notes its state and parent when Caption is assigned, so these checks
    // look into the middle of the read, while the ones on ComponentState look at the time after
    // it.
    EXPECT_TRUE(Child(Name)->StateWhenCaptionSet.Contains(csLoading));
    EXPECT_TRUE(Child(Name)->StateWhenCaptionSet.Contains(csReading));
    EXPECT_FALSE(Child(Name)->ComponentState().Contains(csLoading));
    EXPECT_FALSE(Child(Name)->ComponentState().Contains(csReading));
  }
  EXPECT_EQ(Child(u"B")->ParentWhenCaptionSet, Child(u"A"));  // the parent comes before the properties
  // The root comes first, then A, then B nested in A, then C, which is the order in which the text
  // opens them.
  EXPECT_EQ(LoadedLog(), (std::vector<const TComponent*>{&Root, Child(u"A"), Child(u"B"), Child(u"C")}));
  EXPECT_TRUE(Root.ComponentState().Empty());
}

TEST_F(FormReaderTest, ResourcesAreReadByName) {
  // Registered in capitals and asked for as TTestRoot below, so the lookup ignores case.
  RegisterResource(u"TTESTROOT", u"object Form1: TTestRoot object Panel1: TTestControl Left = 4 end end");
  ReadComponentRes(u"TTestRoot", &Root);
  EXPECT_EQ(Root.Panel1->Left, 4);
  // Reading a resource that does not exist raises, while FindResource only returns null.
  EXPECT_THROW(ReadComponentRes(u"TMISSINGFORM", &Root), EFilerError);
  EXPECT_EQ(FindResource(u"TMISSINGFORM"), nullptr);
}

// Message is compared in full, so it pins the resource name, the line and the wording.
struct TBadCase {
  const char16_t* Text;
  const char* Message;
};

TEST_F(FormReaderTest, BadInputRaisesWithResourceLineAndProperty) {
  const TBadCase Cases[] = {
      {u"object Form1: TTestRoot\n object A: TNoSuch\n end\nend", "TestForm(2): class TNoSuch not found"},
      {u"object Form1: TTestRoot\n object A: TTestFont\n end\nend", "TestForm(2): class TTestFont is not a component"},
      {u"object Form1: TTestButton\nend", "TestForm(1): the root is not of class TTestButton"},
      {u"object Form1: TTestRoot\n object A: TTestControl\n  Colr = 1\n end\nend",
       "TestForm(3): property Colr does not exist"},
      {u"object Form1: TTestRoot object A: TTestControl\n Font.Nme = ''\n end end",
       "TestForm(2): property Font.Nme does not exist"},
      {u"object Form1: TTestRoot object A: TTestControl\n Left.X = 1\n end end",
       "TestForm(2): property Left.X does not exist"},
      {u"object Form1: TTestRoot object A: TTestControl\n Left = 'x'\n end end",
       "TestForm(2): invalid value for property Left"},
      {u"object Form1: TTestRoot object A: TTestControl\n Align = alMiddle\n end end",
       "TestForm(2): invalid value for property Align"},
      {u"object Form1: TTestRoot object A: TTestControl\n Anchors = [akLeft, akUp]\n end end",
       "TestForm(2): invalid value for property Anchors"},
      {u"object Form1: TTestRoot object A: TTestControl\n Items.Strings = 'x'\n end end",
       "TestForm(2): invalid value for property Items.Strings"},
      {u"object Form1: TTestRoot object A: TTestControl\n FocusControl = 3\n end end",
       "TestForm(2): invalid value for property FocusControl"},
      {u"object Form1: TTestRoot object A: TTestControl\n Hint = 'forbidden'\n end end",
       "TestForm(2): property Hint: hint refused"},
      {u"object Form1: TTestRoot object A: TTestControl\n\n FocusControl = Nobody\n end end",
       "TestForm(3): property FocusControl: component Nobody does not exist"},
      {u"object Form1: TTestRoot object A: TTestControl\n OnClick = NoSuchMethod\n end end",
       "TestForm(2): property OnClick: method NoSuchMethod does not exist"},
      {u"object Form1: TTestRoot object A: TTestControl\n OnClick = ValueChange\n end end",
       "TestForm(2): property OnClick: method ValueChange has the wrong parameters"},
      {u"object Form1: TTestRoot\n object A: TTestControl end\n object a: TTestControl end end",
       "TestForm(3): A component named a already exists"},
      {u"object Form1: TTestRoot\n object 1A: TTestControl end end", "TestForm(2): identifier expected"},
      {u"object Form1: TTestRoot\n object A TTestControl end end", "TestForm(2): ':' expected"},
      {u"object Form1: TTestRoot\n Tag 1 end", "TestForm(2): '=' expected"},
      {u"object Form1: TTestRoot\n Tag = = end", "TestForm(2): property value expected"},
      {u"object Form1: TTestRoot\n Tag = 99999999999999999999 end", "TestForm(2): invalid number"},
      {u"object Form1: TTestRoot\n object A: TTestControl Caption = 'open\n end end",
       "TestForm(2): unterminated string"},
      {u"object Form1: TTestRoot\n Tag = 1\n", "TestForm(3): identifier expected"},
      {u"object Form1: TTestRoot end\nend", "TestForm(2): end of text expected"},
      {u"\n\nthing Form1: TTestRoot end", "TestForm(3): object expected"},
  };
  // The cases share one Root, so they rely on a failed read removing what it created. A leftover A
  // would make the next text that declares an A fail with a duplicate name instead of its own
  // error.
  for (const TBadCase& Case : Cases) EXPECT_EQ(ErrorOf(Case.Text), Case.Message);
}

TEST_F(FormReaderTest, UnknownClassesRaiseClassNotFound) {
  // The same kind of text goes through ErrorOf in the cases above, which catches EFilerError, so
  // EClassNotFound has to remain a kind of EFilerError.
  EXPECT_THROW(Read(u"object Form1: TTestRoot object A: TNoSuch end end"), EClassNotFound);
}

TEST_F(FormReaderTest, AFailedReadFreesWhatItCreatedAndLoadsNothing) {
  auto* Kept = new TTestControl(&Root);
  Kept->SetName(u"Kept");
  EXPECT_EQ(ErrorOf(uR"(object Form1: TTestRoot
  object Panel1: TTestControl
    object Inner: TTestControl
    end
  end
  object Kept: TTestControl
  end
end)"),
            "TestForm(6): A component named Kept already exists");
  EXPECT_EQ(Root.ComponentCount(), 1);
  EXPECT_EQ(Root.Components(0), Kept);
  // The field must not keep pointing at the freed panel.
  EXPECT_EQ(Root.Panel1, nullptr);
  EXPECT_TRUE(LoadedLog().empty());
  EXPECT_TRUE(Root.ComponentState().Empty());
  // The component that was there before survives the failure and carries no leftover loading or
  // reading state.
  EXPECT_TRUE(Kept->ComponentState().Empty());
}

TEST_F(FormReaderTest, ADanglingReferenceSetsNoReferenceAtAll) {
  EXPECT_EQ(ErrorOf(u"object Form1: TTestRoot object A: TTestControl FocusControl = A OnClick = ButtonClick end "
                    u"object B: TTestControl FocusControl = Nobody end end"),
            "TestForm(1): property FocusControl: component Nobody does not exist");
  // The references in A can be resolved, the one in B cannot. The read fails as a whole, so A goes
  // as well.
  EXPECT_EQ(Root.ComponentCount(), 0);
}

// An editor form: a panel with a dozen children of a few classes, nested two deep.
constexpr char16_t EditorForm[] = uR"(object SynthEditorForm: TTestRoot
  object Panel1: TTestControl
    Align = alClient
    Color = 5064767
    Anchors = [akLeft, akBottom]
    object PitchSlideSlider: TTestButton
      Left = 8
      OnChange = ValueChange
      FocusControl = PitchSlideLabel
    end
    object PitchSlideLabel: TTestControl
      Caption = 'Pitch slide'
    end
    object ModeSelect: TTestButton
      Items.Strings = ('Off' 'Up' 'Down')
      OnClick = ButtonClick
    end
    object ModeLabel: TTestControl
      Caption = 'Mode'
    end
    object BaseKeySelect: TTestButton
      Items.Strings = ('C' 'C#' 'D' 'D#' 'E' 'F' 'F#' 'G' 'G#' 'A' 'A#' 'B')
    end
    object BaseKeyLabel: TTestControl
      Caption = 'Base key'
    end
    object OffsetLabel: TTestControl
      Caption = 'Offset'
    end
    object OffsetSlider: TTestButton
      Ratio = 0.25
    end
    object VectorBevel1: TTestControl
      Color = clBlack
      Visible = False
    end
    object TitlePanel: TTestControl
      Align = alTop
      object ClassLabel: TTestControl
        Font.Name = 'Arial'
        Font.Size = 14
      end
      object TitleLabel: TTestControl
        Caption = 'Synth'
      end
    end
    object EnableBox: TTestButton
      OnClick = ButtonClick
    end
  end
end)";

TEST_F(FormReaderTest, AnEditorFormIsReadIntoItsRoot) {
  ReadComponent(EditorForm, &Root, u"TSYNTHEDITORFORM");
  EXPECT_EQ(Root.ComponentCount(), 14);
  // One more than the 14 components, because the root is loaded too.
  EXPECT_EQ(LoadedLog().size(), 15u);
  TTestControl* Panel = Root.Panel1;
  ASSERT_NE(Panel, nullptr);
  int PanelChildren = 0;
  // Root owns all 14 directly, so one flat loop reaches them. Leaving out Panel1 itself and the
  // two labels inside TitlePanel gives 11.
  for (int I = 0; I < Root.ComponentCount(); ++I) PanelChildren += Root.Components(I)->GetParentComponent() == Panel;
  EXPECT_EQ(PanelChildren, 11);
  EXPECT_EQ(Child(u"TitleLabel")->Parent, Child(u"TitlePanel"));
  // The slider names the label before the text declares it, so this is a forward reference.
  EXPECT_EQ(Child(u"PitchSlideSlider")->FocusControl, Child(u"PitchSlideLabel"));
  EXPECT_EQ(Child(u"BaseKeySelect")->Items->Count(), 12);
  EXPECT_EQ(Child(u"ClassLabel")->Font->Size, 14);
  // Fires the event by hand; the handler on Root notes the sender, which proves that the method
  // name was bound to Root.
  Child(u"EnableBox")->OnClick(Child(u"EnableBox"));
  EXPECT_EQ(Root.Clicked, Child(u"EnableBox"));
}

}  // namespace
