/*
 * Runs forms against actual window handles and checks styles, text, placement, visibility, closing
 * and loading from resources. Most tests set properties, ask for Handle and compare what the
 * window system reports with the form's own view. TLoggingForm records the order of its events,
 * and the resource tests register classes and form text before NewComponent builds the objects.
 * TEarlyForm is registered during static initialisation instead, so its tests rely on that having
 * run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Display.h"
#include "FormWriter.h"
#include "Forms.h"
#include "PlatformProbes.h"
#include "Resources.h"
#include "TypeInfo.h"

namespace {

sys::DWORD StyleOf(sys::HWND Window) {
  return static_cast<sys::DWORD>(sys::GetWindowLongPtr(Window, sys::GWL_STYLE));
}

sys::DWORD ExStyleOf(sys::HWND Window) {
  return static_cast<sys::DWORD>(sys::GetWindowLongPtr(Window, sys::GWL_EXSTYLE));
}

// Present bits must be set and Absent bits clear; a bit named in neither is left unchecked. The Ex
// pair does the same for the extended style.
struct TStyleCase {
  TFormBorderStyle BorderStyle;
  TFormStyle FormStyle;
  sys::DWORD Present;
  sys::DWORD Absent;
  sys::DWORD ExPresent;
  sys::DWORD ExAbsent;
};

TEST(FormsTest, WindowStylesFollowBorderAndFormStyle) {
  using namespace sys;
  const TStyleCase Cases[] = {
      {bsNone, fsNormal, WS_POPUP, WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, 0, WS_EX_TOPMOST},
      {bsSingle, fsNormal, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, WS_POPUP | WS_THICKFRAME, 0,
       WS_EX_TOOLWINDOW},
      {bsSizeable, fsStayOnTop, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, WS_POPUP | WS_CHILD, WS_EX_TOPMOST, 0},
      {bsDialog, fsNormal, WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_MINIMIZEBOX | WS_THICKFRAME, WS_EX_DLGMODALFRAME,
       WS_EX_TOPMOST},
      {bsToolWindow, fsNormal, WS_CAPTION | WS_SYSMENU, WS_MINIMIZEBOX | WS_THICKFRAME, WS_EX_TOOLWINDOW, 0},
      {bsSizeToolWin, fsStayOnTop, WS_CAPTION | WS_THICKFRAME, WS_MAXIMIZEBOX, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0},
  };
  for (const TStyleCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "border style " << Case.BorderStyle << ", form style " << Case.FormStyle);
    // A new form for each case, with both styles set before Handle is first asked for, so no
    // earlier window affects the result.
    TForm Form(nullptr);
    Form.SetBorderStyle(Case.BorderStyle);
    Form.SetFormStyle(Case.FormStyle);
    // Masking with both sets and comparing with Present tests both at once. For bsNone the masked
    // value must be WS_POPUP alone; a stray WS_SYSMENU would make it differ.
    EXPECT_EQ(StyleOf(Form.Handle()) & (Case.Present | Case.Absent), Case.Present);
    EXPECT_EQ(ExStyleOf(Form.Handle()) & (Case.ExPresent | Case.ExAbsent), Case.ExPresent);
  }
}

TEST(FormsTest, StyleChangeRemakesTheWindow) {
  TForm Form(nullptr);
  Form.SetBorderStyle(bsSizeable);
  // Asking for the handle here makes sure a window exists before the border changes. It is fetched
  // again afterwards because a remade window need not keep its handle.
  ASSERT_TRUE(Form.Handle());
  Form.SetBorderStyle(bsNone);
  EXPECT_EQ(StyleOf(Form.Handle()) & (sys::WS_POPUP | sys::WS_CAPTION), sys::WS_POPUP);
}

TEST(FormsTest, FormInAForeignWindowIsAChildWindow) {
  // Host is declared first so that it is destroyed last, after the Editor whose window lies inside
  // its own.
  TForm Host(nullptr);
  TForm Editor(nullptr);
  Editor.SetBorderStyle(bsNone);
  Editor.SetParentWindow(Host.Handle());
  // bsNone alone gives WS_POPUP, as the style table shows; a foreign parent must turn that into
  // WS_CHILD, since the two styles exclude each other.
  EXPECT_EQ(StyleOf(Editor.Handle()) & (sys::WS_CHILD | sys::WS_POPUP), sys::WS_CHILD);
  EXPECT_EQ(sys::GetParent(Editor.Handle()), Host.Handle());
}

TEST(FormsTest, CaptionBecomesTheWindowText) {
  TForm Form(nullptr);
  // The first caption is set before the handle is asked for and the second when the window exists,
  // so both creation and later update are covered.
  Form.SetCaption(u"Before");
  char16_t Text[32] = {};
  sys::GetWindowText(Form.Handle(), Text, 32);
  EXPECT_EQ(std::u16string(Text), u"Before");
  Form.SetCaption(u"After");
  sys::GetWindowText(Form.Handle(), Text, 32);
  EXPECT_EQ(std::u16string(Text), u"After");
}

class FormsDisplayTest : public ::testing::Test {
 protected:
  // Runs after a failed or skipped test as well, so a configured display does not leak into later
  // tests.
  void TearDown() override { sys::ReloadDisplayConfig(); }
};

TEST_F(FormsDisplayTest, ScreenCenterCentresInTheWorkArea) {
  if (!testing_support::DisplayCanBeConfigured()) GTEST_SKIP() << "a real display cannot be configured";
  sys::DisplayConfig Config = sys::DefaultDisplayConfig();
  // The work area is 1800 by 980 with its corner at 100,50. A 400 by 300 form therefore goes to
  // 100 + (1800 - 400) / 2 = 800 and 50 + (980 - 300) / 2 = 390. Centred on the whole monitor, its
  // left edge would be 760.
  Config.Monitors = {{{0, 0, 1920, 1080}, {100, 50, 1900, 1030}, 96, 96}};
  sys::ConfigureDisplay(Config);
  TForm Form(nullptr);
  Form.SetBounds(0, 0, 400, 300);
  Form.SetPosition(poScreenCenter);
  sys::RECT Window = {};
  sys::GetWindowRect(Form.Handle(), &Window);
  EXPECT_EQ(Window.left, 800);
  EXPECT_EQ(Window.top, 390);
  EXPECT_EQ(Window.right - Window.left, 400);
  // The form's own coordinates must follow the window and not stay at the 0,0 given to SetBounds.
  EXPECT_EQ(Form.Left(), 800);
  EXPECT_EQ(Form.Top(), 390);
}

TEST_F(FormsDisplayTest, DesignedPositionKeepsTheBounds) {
  TForm Form(nullptr);
  // No position is set, so this covers the default, which must leave the given bounds alone.
  Form.SetBounds(30, 40, 200, 100);
  sys::RECT Window = {};
  sys::GetWindowRect(Form.Handle(), &Window);
  EXPECT_EQ(Window.left, 30);
  EXPECT_EQ(Window.top, 40);
}

// Records its life's events into a log that outlives it.
class TLoggingForm : public TForm {
 public:
  // The log is held by reference because the last entry is written while the form is being
  // destroyed.
  TLoggingForm(std::vector<std::u16string>& ALog, TCloseAction AAction)
      : TForm(nullptr), Log(ALog), Action(AAction) {
    OnShow = TNotifyEvent::Bind<&TLoggingForm::FormShow>(this);
    OnHide = TNotifyEvent::Bind<&TLoggingForm::FormHide>(this);
    OnClose = TCloseEvent::Bind<&TLoggingForm::FormClose>(this);
    OnDestroy = TNotifyEvent::Bind<&TLoggingForm::FormDestroy>(this);
  }
  // Called here, while the TLoggingForm part still exists, because OnDestroy is bound to a method
  // of this class that uses Log. In a base destructor those members would already be gone.
  ~TLoggingForm() override { BeforeDestruction(); }
  void FormShow(TObject*) { Log.push_back(u"show"); }
  void FormHide(TObject*) { Log.push_back(u"hide"); }
  // Value arrives as caHide, the form's proposal, and what the handler leaves in it decides what
  // Close does.
  void FormClose(TObject*, TCloseAction& Value) {
    EXPECT_EQ(Value, caHide);
    Log.push_back(u"close");
    Value = Action;
  }
  void FormDestroy(TObject*) { Log.push_back(u"destroy"); }
  std::vector<std::u16string>& Log;
  TCloseAction Action;
};

TEST(FormsTest, ShowAndHideToggleTheWindow) {
  // Declared before the form so that it is destroyed after it; the form's destructor still adds an
  // entry.
  std::vector<std::u16string> Log;
  TLoggingForm Form(Log, caHide);
  Form.Show();
  EXPECT_TRUE(sys::IsWindowVisible(Form.Handle()));
  Form.Hide();
  EXPECT_FALSE(sys::IsWindowVisible(Form.Handle()));
  EXPECT_EQ(Log, (std::vector<std::u16string>{u"show", u"hide"}));
}

struct TCloseCase {
  TCloseAction Action;
  bool VisibleAfter;
  std::vector<std::u16string> LogAfter;
};

TEST(FormsTest, CloseDoesWhatOnCloseAsks) {
  // Only caHide brings a hide event, and it comes after close. A minimised window still counts as
  // visible, so caMinimize expects true.
  const TCloseCase Cases[] = {
      {caNone, true, {u"show", u"close"}},
      {caHide, false, {u"show", u"close", u"hide"}},
      {caMinimize, true, {u"show", u"close"}},
  };
  for (const TCloseCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "action " << Case.Action);
    std::vector<std::u16string> Log;
    TLoggingForm Form(Log, Case.Action);
    Form.Show();
    Form.Close();
    EXPECT_EQ(Form.Visible(), Case.VisibleAfter);
    EXPECT_EQ(sys::IsWindowVisible(Form.Handle()) != 0, Case.VisibleAfter);
    EXPECT_EQ(Log, Case.LogAfter);
  }
}

TEST(FormsTest, CloseWithFreeReleasesTheFormOnceMessagesArePumped) {
  std::vector<std::u16string> Log;
  auto* Form = new TLoggingForm(Log, caFree);
  Form->Show();
  // Kept in a local because the form is gone after the messages are pumped and can no longer be
  // asked.
  sys::HWND Window = Form->Handle();
  Form->Close();
  // Close must not destroy the form while its own method is running, so no destroy entry may
  // appear yet; ProcessMessages carries out the release.
  EXPECT_EQ(Log, (std::vector<std::u16string>{u"show", u"close"}));
  Application->ProcessMessages();
  EXPECT_EQ(Log, (std::vector<std::u16string>{u"show", u"close", u"destroy"}));
  EXPECT_FALSE(sys::IsWindow(Window));
}

// A form defined by a registered resource; its published FormCreate sees what was read.
class TResourceForm : public TForm {
 public:
  using TForm::TForm;
  const char16_t* ClassName() const override { return u"TResourceForm"; }
  void FormCreate(TObject* Sender) {
    // Copies the caption at the moment of the event. If OnCreate ran before the resource was read,
    // this would not be Synth.
    CreatedWithCaption = Caption();
    CreateSender = Sender;
  }
  std::u16string CreatedWithCaption;
  TObject* CreateSender = nullptr;
};

class TResourceModule : public TDataModule {
 public:
  using TDataModule::TDataModule;
  const char16_t* ClassName() const override { return u"TResourceModule"; }
  void ModuleCreate(TObject*) { Created = true; }
  // DestroyedLog must be set before the module is freed, as it is used here without a check.
  void ModuleDestroy(TObject*) { DestroyedLog->push_back(Name()); }
  bool Created = false;
  std::vector<std::u16string>* DestroyedLog = nullptr;
};

void RegisterResourceRoots() {
  // The static local runs the registration once per process, however many tests call this
  // function.
  static const bool Done = [] {
    RegisterFormClasses();
    // The published name is what lets the text OnCreate = FormCreate find the method.
    RegisterClass<TResourceForm, TForm>(u"TResourceForm", {},
                                        {PublishedMethod<&TResourceForm::FormCreate>(u"FormCreate")});
    // The name is in capitals while the class is TResourceForm, so the lookup has to ignore case.
    RegisterResource(u"TRESOURCEFORM",
                     u"object ResourceForm: TResourceForm\n"
                     u"  Caption = 'Synth'\n  BorderStyle = bsNone\n  BorderIcons = []\n"
                     u"  ClientWidth = 320\n  ClientHeight = 200\n  Scaled = False\n  Position = poScreenCenter\n"
                     u"  OnCreate = FormCreate\nend\n");
    RegisterClass<TResourceModule, TDataModule>(
        u"TResourceModule", {},
        {PublishedMethod<&TResourceModule::ModuleCreate>(u"ModuleCreate"),
         PublishedMethod<&TResourceModule::ModuleDestroy>(u"ModuleDestroy")});
    RegisterResource(u"TResourceModule", u"object ResModule: TResourceModule\n  OnCreate = ModuleCreate\n"
                                         u"  OnDestroy = ModuleDestroy\nend\n");
    return true;
  }();
  (void)Done;
}

TEST(FormsTest, OnCreateRunsAfterTheResourceIsRead) {
  RegisterResourceRoots();
  // There is no owner, so the test must free the form itself.
  std::unique_ptr<TResourceForm> Form(NewComponent<TResourceForm>(nullptr));
  EXPECT_EQ(Form->CreatedWithCaption, u"Synth");
  EXPECT_EQ(Form->CreateSender, Form.get());
  EXPECT_EQ(Form->Name(), u"ResourceForm");
  EXPECT_EQ(Form->BorderStyle(), bsNone);
  EXPECT_TRUE(Form->BorderIcons().Empty());
  EXPECT_EQ(Form->Position(), poScreenCenter);
  EXPECT_FALSE(Form->Scaled);
  EXPECT_EQ(Form->ClientWidth(), 320);
  EXPECT_EQ(Form->ClientHeight(), 200);
}

TEST(FormsTest, FormWithoutResourceIsCreatedPlain) {
  RegisterResourceRoots();
  // TForm has no resource of its own here, which must give a form with default values and no
  // exception.
  std::unique_ptr<TForm> Form(NewComponent<TForm>(nullptr));
  EXPECT_TRUE(Form->Name().empty());
  EXPECT_EQ(Form->BorderStyle(), bsSizeable);
  EXPECT_FALSE(Form->Visible());
}

TEST(FormsTest, DataModuleReadsItsResourceAndHearsItsEnd) {
  RegisterResourceRoots();
  std::vector<std::u16string> Destroyed;
  TResourceModule* Module = NewComponent<TResourceModule>(nullptr);
  EXPECT_TRUE(Module->Created);
  EXPECT_EQ(Module->Name(), u"ResModule");
  Module->DestroyedLog = &Destroyed;
  // The name logged by ModuleDestroy shows that the module's properties are still readable during
  // OnDestroy.
  FreeComponent(Module);
  EXPECT_EQ(Destroyed, (std::vector<std::u16string>{u"ResModule"}));
}

// Registered from a static initialiser, which runs before those of the class library's own units.
class TEarlyForm : public TForm {
 public:
  using TForm::TForm;
  const char16_t* ClassName() const override { return u"TEarlyForm"; }
};

const bool EarlyFormRegistered = [] {
  // The form classes come first because TForm is named as the base class just below.
  // RegisterResourceRoots calls this again, so repeated calls have to be harmless.
  RegisterFormClasses();
  RegisterClass<TEarlyForm, TForm>(u"TEarlyForm");
  RegisterResource(u"TEarlyForm",
                   u"object EarlyForm: TEarlyForm\n  Left = 5\n  Hint = 'form'\n  Padding.Left = 4\n"
                   u"  ClientWidth = 120\n  ClientHeight = 80\n"
                   u"  object Panel: TWinControl\n    Left = 0\n    Top = 0\n    Width = 10\n    Height = 10\n"
                   u"    Align = alClient\n    Anchors = [akLeft, akRight]\n  end\nend\n");
  return true;
}();

TEST(FormsTest, AFormIsAWindowedControlToTheFilerEvenWhenRegisteredEarly) {
  ASSERT_TRUE(EarlyFormRegistered);
  // The class chain must reach TWinControl even though registration ran during static
  // initialisation; the inherited Hint and Padding are then read from the text.
  EXPECT_TRUE(FindClass(u"TEarlyForm")->InheritsFrom(FindClass(u"TWinControl")));
  std::unique_ptr<TEarlyForm> Form(NewComponent<TEarlyForm>(nullptr));
  EXPECT_EQ(Form->Hint(), u"form");
  EXPECT_EQ(Form->Padding().Left(), 4);
  ASSERT_EQ(Form->ControlCount(), 1);
  TControl* Panel = Form->Controls(0);
  EXPECT_EQ(Panel->Align(), alClient);
  EXPECT_TRUE(Panel->Anchors().Contains(akRight));
  // The client width of 120 less the left padding of 4 gives 116, replacing the panel's stored
  // width of 10.
  EXPECT_EQ(Panel->Width(), 116) << "aligned to the client area the form read, inside its padding";
}

TEST(FormsTest, AFormWritesItsPlaceOnceAndItsSizeAsTheClientSize) {
  std::unique_ptr<TEarlyForm> Form(NewComponent<TEarlyForm>(nullptr));
  const std::u16string Text = WriteComponent(Form.get());
  const auto Count = [&Text](const std::u16string& Line) {
    size_t N = 0;
    // Moves on by one character, not by the length of Line, because two adjacent matches share a
    // line break: the one ending the first also starts the second.
    for (size_t At = Text.find(Line); At != std::u16string::npos; At = Text.find(Line, At + 1)) ++N;
    return N;
  };
  // The line break and two spaces pin the match to the form's own level. The panel's properties
  // are indented by four spaces and are not counted.
  EXPECT_EQ(Count(u"\n  Left = 5\n"), 1u);
  EXPECT_EQ(Count(u"\n  ClientWidth = 120\n"), 1u);
  EXPECT_EQ(Count(u"\n  Width = "), 0u);
  EXPECT_EQ(Count(u"\n  Visible = "), 0u) << "a form is hidden by default";
}

}  // namespace
