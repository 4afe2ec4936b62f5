// The editor form made with the plugin: its scaled geometry and key font, and the panel travelling between
// host windows.
#include "SynthForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HostObject.h"
#include "QuickDispMetrics.h"
#include "RecordingHost.h"
#include "TestPlug.h"
#include "Headless.h"
#include "Input.h"
#include "Painting.h"
#include "PlainHostWindow.h"
#include "Windows.h"

namespace {

using plugin_test::MakeHostWindow;
using plugin_test::Pump;

// Makes real plugins with their editor forms and checks the form's sizes, its window, its painting
// and its exchange of parameter values with the host. A test creates the plugin, sends message 0
// with a host window when it needs the editor on screen, and then works through the controls or
// window messages. RecordingHost logs what reaches the host, and AccessParameter with 0x02 reads
// what the plugin stored. The library is set up once before the first plugin and shut down after
// the last. Host refers to Events and is declared after it; plugins are locals of the tests, so
// they go before both.
class SynthFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitZP_PlugBase(); }
  static void TearDownTestSuite() { FinalizeZP_PlugBase(); }
  std::unique_ptr<TTestPlug> NewPlugin() {
    return std::make_unique<TTestPlug>(1, static_cast<TPluginHost*>(Host.Raw()));
  }
  static TSynthEditorForm& FormOf(TTestPlug& Plugin) { return *static_cast<TSynthEditorForm*>(Plugin.EditorForm); }

  RecordingHost Events;
  host::HostObject Host{Events};
};

TEST_F(SynthFormTest, TheMapGeometryAndKeyFontFollowTheDisplayScale) {
  const struct {
    int PPI;
    int Cell, Label;
    float FontHeight;
  } Cases[] = {{96, 20, 40, 14.666667f}, {144, 30, 60, 22.0f}, {192, 40, 80, 29.333334f}};
  for (const auto& Case : Cases) {
    // The scale has to be set before the plugin is made, because the form is built together with
    // it. At 144 the factor is 144 / 96 = 1.5, which turns a cell of 20 into 30.
    SetPPI(*MainMetrics, Case.PPI);
    std::unique_ptr<TTestPlug> Plugin = NewPlugin();
    TSynthEditorForm& Form = FormOf(*Plugin);
    EXPECT_EQ(Form.CellWidth, Case.Cell) << Case.PPI;
    EXPECT_EQ(Form.RowHeight, Case.Cell) << Case.PPI;
    EXPECT_EQ(Form.LabelWidth, Case.Label) << Case.PPI;
    EXPECT_FLOAT_EQ(Form.KeyFont->Height(), Case.FontHeight) << Case.PPI;
    // The spacing does not grow with the scale. The constant is a float widened to double, so a
    // plain 1.0 / 3 would differ in the later digits.
    EXPECT_DOUBLE_EQ(Form.KeyFont->MaxXSpacing, double(0.33333334f) + 0.75);
  }
  // The metrics are shared by the whole process, so the normal scale is put back for the tests
  // that follow.
  SetPPI(*MainMetrics, 96);
}

TEST_F(SynthFormTest, ShowingInAnotherHostWindowMovesTheSamePanel) {
  std::unique_ptr<TTestPlug> Plugin = NewPlugin();
  EXPECT_EQ(Plugin->EditorWindow, nullptr) << "no editor window before the host asks";
  const sys::HWND Hosts[2] = {MakeHostWindow(0, 0), MakeHostWindow(900, 0)};
  Plugin->HandleMessage(0, 0, reinterpret_cast<intptr_t>(Hosts[0]));
  const sys::HWND Panel = Plugin->EditorWindow;
  ASSERT_NE(Panel, nullptr);
  EXPECT_EQ(sys::GetParent(Panel), Hosts[0]);
  Plugin->HandleMessage(0, 0, reinterpret_cast<intptr_t>(Hosts[1]));
  EXPECT_EQ(Plugin->EditorWindow, Panel);
  EXPECT_EQ(sys::GetParent(Panel), Hosts[1]);
  // A window handle of 0 takes the panel out of the host's window without destroying it.
  Plugin->HandleMessage(0, 0, 0);
  EXPECT_EQ(Plugin->EditorWindow, Panel) << "back in the form, the same window";
  EXPECT_NE(sys::GetParent(Panel), Hosts[1]);
  Plugin.reset();
  for (sys::HWND H : Hosts) sys::DestroyWindow(H);
}

std::vector<uint32_t> Screenshot(sys::HWND Window) {
  std::vector<uint32_t> Pixels;
  sys::SIZE Size;
  EXPECT_TRUE(sys::CaptureWindow(Window, Pixels, Size));
  // The top byte holds no colour, so it is masked out and pictures compare by red, green and blue
  // alone.
  for (uint32_t& P : Pixels) P &= 0xFFFFFF;
  return Pixels;
}

TEST_F(SynthFormTest, AClickRedrawsOnlyItsRowAndTheResultIsTheWholeViewsPicture) {
  std::unique_ptr<TTestPlug> Plugin = NewPlugin();
  const sys::HWND Host = MakeHostWindow(0, 0);
  Plugin->HandleMessage(0, 0, reinterpret_cast<intptr_t>(Host));
  Pump();
  const std::vector<uint32_t> Before = Screenshot(Host);
  TSynthEditorForm& Form = FormOf(*Plugin);
  // x = 365 lies in column (365 - 40) / 20 = 16, and columns start at target -12, which gives 4. y
  // = 225 lies in row 11, the bottom one, where key 0 is.
  Form.MapVisualMouseDown(Form.MapVisual, mbLeft, {}, 40 + 16 * 20 + 5, 11 * 20 + 5);  // key 0, target 4
  sys::RECT Waiting{};
  // Asked before Pump, since painting empties the waiting region.
  sys::GetUpdateRect(Plugin->EditorWindow, &Waiting, sys::FALSE);
  // Key 0's row and the line its frames reach, within the view's 759 x 239 pixels.
  EXPECT_EQ(Waiting, (sys::RECT{8, 16 + 220, 8 + 759, 16 + 239}));
  Pump();
  const std::vector<uint32_t> Clicked = Screenshot(Host);
  EXPECT_NE(Clicked, Before);
  // Redrawing everything would reveal pixels that the click should have changed but left outside
  // its row's rectangle.
  sys::RedrawWindow(Plugin->EditorWindow, nullptr, nullptr,
                    sys::RDW_INVALIDATE | sys::RDW_UPDATENOW | sys::RDW_ALLCHILDREN);
  EXPECT_EQ(Screenshot(Host), Clicked) << "a full repaint draws the same";
  // The plugin goes first, because destroying the host window would also destroy the panel inside
  // it.
  Plugin.reset();
  sys::DestroyWindow(Host);
}

TEST_F(SynthFormTest, AUserChangeReachesTheHostFirstThenTheParameter) {
  std::unique_ptr<TTestPlug> Plugin = NewPlugin();
  TSynthEditorForm& Form = FormOf(*Plugin);
  Form.OffsetSlider->ChangeValue(-3, true);
  EXPECT_EQ(Events.Calls.back(), (HostCall{"ParamEdited", 1, 2, -3}));
  EXPECT_EQ(Plugin->AccessParameter(2, 0, 0x02), -3);
  EXPECT_TRUE(Events.Hints.empty()) << "only the pitch slide has a value text";
  Form.PitchSlideSlider->ChangeValue(100, true);
  // The entry before the last one, because the value text for the hint is sent after the edit.
  EXPECT_EQ(Events.Calls[Events.Calls.size() - 2], (HostCall{"ParamEdited", 1, 4, 100}));
  // 48 steps make one beat, so 100 = 2 * 48 + 4 is shown as 2:04.
  EXPECT_EQ(Events.Hints, std::vector<std::string>{"2:04"});
  EXPECT_EQ(Plugin->AccessParameter(4, 0, 0x02), 100);
}

TEST_F(SynthFormTest, TheHostMovesTheControlsWithoutHearingBack) {
  std::unique_ptr<TTestPlug> Plugin = NewPlugin();
  TSynthEditorForm& Form = FormOf(*Plugin);
  const size_t Before = Events.Calls.size();
  // 0x11 stores the value and moves the control as well, and neither step may report an edit back
  // to the host.
  Plugin->AccessParameter(2, 5, 0x11);
  Plugin->AccessParameter(4, 48, 0x11);
  Plugin->AccessParameter(0, 0, 0x11);
  EXPECT_EQ(Form.OffsetSlider->Value(), 5);
  EXPECT_EQ(Form.PitchSlideSlider->Value(), 48);
  EXPECT_EQ(Form.EnableBox->Value(), 0);
  EXPECT_EQ(Events.Calls.size(), Before) << "no ParamEdited for the host's own change";
  Plugin->AccessParameter(2, 99, 0x11);
  EXPECT_EQ(Form.OffsetSlider->Value(), 12) << "the control keeps its range";
}

TEST_F(SynthFormTest, UncheckingEnableStoresZeroAtThePress) {
  std::unique_ptr<TTestPlug> Plugin = NewPlugin();
  const sys::HWND Host = MakeHostWindow(0, 0);
  Plugin->HandleMessage(0, 0, reinterpret_cast<intptr_t>(Host));
  Pump();
  EXPECT_EQ(Plugin->AccessParameter(0, 0, 0x02), 1) << "the box starts checked";
  const sys::LPARAM At = sys::MAKELPARAM(750, 355);
  // SendMessage returns after the window has handled the press, so the value can be read at once.
  sys::SendMessage(Plugin->EditorWindow, sys::WM_LBUTTONDOWN, sys::MK_LBUTTON, At);
  EXPECT_EQ(Plugin->AccessParameter(0, 0, 0x02), 0) << "stored before the button is released";
  EXPECT_EQ(Events.Calls.back(), (HostCall{"ParamEdited", 1, 0, 0}));
  sys::SendMessage(Plugin->EditorWindow, sys::WM_LBUTTONUP, 0, At);
  // The release must not toggle the box a second time.
  EXPECT_EQ(Plugin->AccessParameter(0, 0, 0x02), 0);
  Plugin.reset();
  sys::DestroyWindow(Host);
}

}  // namespace
