// The base class's own bookkeeping, on objects made in this process rather than through the library: the
// events it stores, the shown editors and their steps on the shared animation timer, idle time and hints.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Application.h"
#include "Forms.h"
#include "Windows.h"
#include "WPControl.h"
#include "HostObject.h"
#include "Input.h"
#include "Modules.h"
#include "QuickDispMetrics.h"
#include "RecordingHost.h"
#include "TestPlug.h"

namespace {

// Keeps its steps in a list and runs them when the test ticks it.
class FakeAnimTimer final : public TSharedAnimTimer {
 public:
  void STDCALL Unused0() override {}
  int32_t STDCALL FramesDue() override { return 1; }
  int32_t STDCALL ElapsedMs() override { return 16; }
  void STDCALL Unused3() override {}
  void STDCALL SetTickInterval(int32_t) override {}
  void STDCALL ReleaseTimer() override {}
  void STDCALL Unused6() override {}
  void STDCALL Unused7() override {}
  int32_t STDCALL AddStep(TAnimStep Step) override {
    if (std::find(Steps.begin(), Steps.end(), Step) != Steps.end()) return 2;
    Steps.push_back(Step);
    return 1;
  }
  sys::BOOL STDCALL RemoveStep(TAnimStep Step) override {
    return std::erase(Steps, Step) ? sys::TRUE : sys::FALSE;
  }
  sys::BOOL STDCALL RemoveObject(void* Object) override {
    return std::erase_if(Steps, [&](const TAnimStep& S) { return S.Object == Object; }) ? sys::TRUE : sys::FALSE;
  }
  void Tick() {
    for (const TAnimStep& S : std::vector<TAnimStep>(Steps)) S.Code(S.Object);
  }
  size_t StepsOf(const void* Object) const {
    return std::count_if(Steps.begin(), Steps.end(), [&](const TAnimStep& S) { return S.Object == Object; });
  }
  std::vector<TAnimStep> Steps;
};

// A plugin with its own recording host.
struct Instance {
  RecordingHost Events;
  host::HostObject Host{Events};
  std::unique_ptr<TTestPlug> Plugin = std::make_unique<TTestPlug>(1, static_cast<TPluginHost*>(Host.Raw()));
  void Show() { Plugin->HandleMessage(0, 0, 1); }
  void Hide() { Plugin->HandleMessage(0, 0, 0); }
};

class PlugBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitZP_PlugBase();
    UseSharedAnimTimer(&Timer);
    A = std::make_unique<Instance>();
    B = std::make_unique<Instance>();
  }
  void TearDown() override {
    A.reset();
    B.reset();
    EXPECT_TRUE(Timer.Steps.empty());
    FinalizeZP_PlugBase();
    UseSharedAnimTimer(nullptr);
  }
  FakeAnimTimer Timer;
  std::unique_ptr<Instance> A, B;
};

TEST_F(PlugBaseTest, OnlyEventOneStoresItsValue) {
  struct Case {
    int32_t Id, Value, Stored;
  };
  const Case Cases[] = {{1, 42, 42}, {0, 7, 42}, {2, 9, 42}, {-1, 5, 42}, {1, -3, -3}, {3, 0, -3}, {1, 0, 0}};
  for (const Case& C : Cases) {
    EXPECT_EQ(A->Plugin->HandleEvent(C.Id, C.Value, 0), 0) << C.Id;
    EXPECT_EQ(A->Plugin->HostEventValue, C.Stored) << "event " << C.Id << " value " << C.Value;
  }
}

TEST_F(PlugBaseTest, TheNameFolderIsTheFullNameAndOneDelimiter) {
  EXPECT_EQ(A->Plugin->GetNameFolder(), std::u16string(u"QZT Trovanella") + sys::PathDelim);
}

TEST_F(PlugBaseTest, TheHintPollRunsWhileAnyEditorIsShown) {
  A->Show();
  A->Show();
  EXPECT_EQ(PlugHelper->ShownEditors.Count, 1) << "showing twice keeps one entry";
  B->Show();
  EXPECT_EQ(PlugHelper->ShownEditors.Count, 2);
  EXPECT_EQ(Timer.StepsOf(PlugHelper), 1u) << "one hint poll for both editors";
  EXPECT_EQ(Timer.StepsOf(A->Plugin.get()), 1u);
  A->Hide();
  EXPECT_EQ(Timer.StepsOf(PlugHelper), 1u) << "B is still shown";
  EXPECT_EQ(Timer.StepsOf(A->Plugin.get()), 0u);
  B->Hide();
  EXPECT_EQ(PlugHelper->ShownEditors.Count, 0);
  EXPECT_TRUE(Timer.Steps.empty());
}

TEST_F(PlugBaseTest, FreeingAShownEditorOrFinalisingLeavesNoStep) {
  A->Show();
  B->Show();
  A.reset();
  EXPECT_EQ(PlugHelper->ShownEditors.Count, 1);
  EXPECT_EQ(Timer.Steps.size(), 2u) << "the hint poll and B's tick";
  Timer.Tick();
  FinalizeZP_PlugBase();
  EXPECT_TRUE(Timer.Steps.empty()) << "unloading with an editor shown";
  InitZP_PlugBase();
}

TEST_F(PlugBaseTest, IdleTimeGoesToTheFirstInstancesHostOnly) {
  bool Done = true;
  Application->OnIdle(Application, Done);
  EXPECT_EQ(std::count(A->Host.MessagesReceived.begin(), A->Host.MessagesReceived.end(), 59), 1);
  EXPECT_EQ(std::count(B->Host.MessagesReceived.begin(), B->Host.MessagesReceived.end(), 59), 0);
  A.reset();
  Application->OnIdle(Application, Done);
  EXPECT_EQ(std::count(B->Host.MessagesReceived.begin(), B->Host.MessagesReceived.end(), 59), 1);
}

// Each plugin's editor: a form at its own place with one control that has a hint.
class HintRoutingTest : public PlugBaseTest {
 protected:
  static TWinControl* GiveEditor(TTestPlug& Plugin, int Left, const std::u16string& Hint) {
    auto* Form = new TForm(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(Left, 0, 100, 100);
    auto* Box = new TWinControl(Form);
    Box->SetParent(Form);
    Box->SetBounds(10, 10, 50, 50);
    Box->SetHint(Hint);
    Form->Show();
    Plugin.EditorForm = Form;
    return Box;
  }
  void PointAt(int X, int Y) {
    sys::SetCursorPos(X, Y);
    Timer.Tick();
  }
};

TEST_F(HintRoutingTest, AHintReachesThePluginWhoseEditorHoldsTheControl) {
  GiveEditor(*A->Plugin, 0, u"a|long A");
  GiveEditor(*B->Plugin, 200, u"b|long B");
  A->Show();
  B->Show();
  PointAt(230, 30);
  EXPECT_EQ(B->Events.Hints, std::vector<std::string>{"long B"});
  EXPECT_TRUE(A->Events.Hints.empty());
  PointAt(30, 30);
  EXPECT_EQ(A->Events.Hints, std::vector<std::string>{"long A"});
  EXPECT_EQ(B->Events.Hints.size(), 1u);
}

TEST_F(HintRoutingTest, AHintFromNoEditorGoesToTheFirstShownAndNoneWhileCaptured) {
  GiveEditor(*A->Plugin, 0, u"a|long A");
  TWinControl* Other = GiveEditor(*B->Plugin, 200, u"b|long B");
  B->Show();
  A->Show();
  B->Plugin->EditorForm = nullptr;  // B's form now belongs to nobody
  PointAt(230, 30);
  EXPECT_EQ(B->Events.Hints, std::vector<std::string>{"long B"}) << "B was shown first";
  SetCaptureControl(Other);
  PointAt(30, 30);
  EXPECT_TRUE(A->Events.Hints.empty()) << "no poll while a control has the mouse";
  SetCaptureControl(nullptr);
  delete Other->Owner();
}

sys::LRESULT STDCALL PlainHostProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  return sys::DefWindowProc(Window, Msg, WParam, LParam);
}

// A shown editor: a panel of 80 x 40 in a host window, blue with a red square at 10, 10 (8 x 8).
class EditorPictureTest : public PlugBaseTest {
 protected:
  void SetUp() override {
    PlugBaseTest::SetUp();
    sys::WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = PlainHostProc;
    Class.lpszClassName = u"PictureHost";
    sys::RegisterClassEx(&Class);  // fails harmlessly after the first test
    Host = sys::CreateWindowEx(0, u"PictureHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                               nullptr, nullptr);
    auto* Form = new TPluginSupportForm(nullptr);
    auto* Panel = new TWPControlForm(Form);
    Panel->SetParent(Form);
    Panel->SetBounds(0, 0, 80, 40);
    Panel->SetColor(0x00FF0000);
    auto* Square = new TWPControl(Form);
    Square->SetParent(Panel);
    Square->SetBounds(10, 10, 8, 8);
    Square->SetColor(0x000000FF);
    A->Plugin->EditorForm = Form;
    ShowInHostWindow(Panel, Host);
    A->Plugin->EditorWindow = Panel->Handle();
  }
  void TearDown() override {
    A.reset();
    sys::DestroyWindow(Host);
    PlugBaseTest::TearDown();
  }
  TEditorPicture Ask(int Width, int Height, int OutWidth = 0) {
    Pixels.assign(static_cast<size_t>(std::max(Width * Height * 3, 3)), 0x55);
    TEditorPicture Picture{Pixels.data(), Width, Height, 0, OutWidth, 0};
    A->Plugin->HandleMessage(35, 0, reinterpret_cast<intptr_t>(&Picture));
    return Picture;
  }
  // The red, green and blue of the picture's pixel X, Y counted from its top row.
  uint32_t Rgb(const TEditorPicture& P, int X, int Y) {
    const uint8_t* B = Pixels.data() + (static_cast<size_t>(P.OutHeight - 1 - Y) * P.OutWidth + X) * 3;
    return B[2] << 16 | B[1] << 8 | B[0];
  }
  sys::HWND Host = nullptr;
  std::vector<uint8_t> Pixels;
};

TEST_F(EditorPictureTest, TheEditorIsPaintedBottomRowFirstAtMostAtItsSize) {
  const TEditorPicture Whole = Ask(300, 300);
  EXPECT_EQ(Whole.OutWidth, 80);
  EXPECT_EQ(Whole.OutHeight, 40);
  EXPECT_EQ(Rgb(Whole, 0, 0), 0x0000FFu);
  EXPECT_EQ(Rgb(Whole, 12, 12), 0xFF0000u);
  EXPECT_EQ(Rgb(Whole, 12, 30), 0x0000FFu) << "the square is near the top";
  EXPECT_EQ(Pixels[80 * 40 * 3], 0x55) << "nothing past the rows of the picture";
  const TEditorPicture Part = Ask(15, 15);
  EXPECT_EQ(Part.OutWidth, 15);
  EXPECT_EQ(Part.OutHeight, 15);
  EXPECT_EQ(Rgb(Part, 14, 14), 0xFF0000u);
}

TEST_F(EditorPictureTest, RequestsItCannotServeLeaveTheRecordAlone) {
  EXPECT_EQ(Ask(300, 300, 7).OutHeight, 0) << "out width already set";
  EXPECT_EQ(Pixels[0], 0x55);
  for (const auto& [Width, Height] : {std::pair{0, 10}, {10, 0}, {-5, 10}}) {
    const TEditorPicture P = Ask(Width, Height);
    EXPECT_EQ(P.OutWidth, 0) << Width << " x " << Height;
  }
  TEditorPicture NoPixels{nullptr, 100, 100, 0, 0, 0};
  A->Plugin->HandleMessage(35, 0, reinterpret_cast<intptr_t>(&NoPixels));
  EXPECT_EQ(NoPixels.OutWidth, 0);
  A->Plugin->EditorWindow = nullptr;
  EXPECT_EQ(Ask(300, 300).OutWidth, 0) << "no editor shown";
}

}  // namespace
