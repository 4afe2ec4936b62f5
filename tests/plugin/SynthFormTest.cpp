// The editor form made with the plugin: its scaled geometry and key font, and the panel travelling between
// host windows.
#include "SynthForm.h"

#include <gtest/gtest.h>

#include <memory>

#include "HostObject.h"
#include "QuickDispMetrics.h"
#include "RecordingHost.h"
#include "TestPlug.h"
#include "Windows.h"

namespace {

sys::LRESULT STDCALL PlainProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  return sys::DefWindowProc(Window, Msg, WParam, LParam);
}

sys::HWND MakeWindow(int Left) {
  sys::WNDCLASSEX Class = {};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = PlainProc;
  Class.lpszClassName = u"FormTestHost";
  sys::RegisterClassEx(&Class);  // fails harmlessly after the first time
  return sys::CreateWindowEx(0, u"FormTestHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, Left, 0, 800, 400, nullptr,
                             nullptr, nullptr, nullptr);
}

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
    SetPPI(*MainMetrics, Case.PPI);
    std::unique_ptr<TTestPlug> Plugin = NewPlugin();
    TSynthEditorForm& Form = FormOf(*Plugin);
    EXPECT_EQ(Form.CellWidth, Case.Cell) << Case.PPI;
    EXPECT_EQ(Form.RowHeight, Case.Cell) << Case.PPI;
    EXPECT_EQ(Form.LabelWidth, Case.Label) << Case.PPI;
    EXPECT_FLOAT_EQ(Form.KeyFont->Height(), Case.FontHeight) << Case.PPI;
    EXPECT_DOUBLE_EQ(Form.KeyFont->MaxXSpacing, double(0.33333334f) + 0.75);
  }
  SetPPI(*MainMetrics, 96);
}

TEST_F(SynthFormTest, ShowingInAnotherHostWindowMovesTheSamePanel) {
  std::unique_ptr<TTestPlug> Plugin = NewPlugin();
  EXPECT_EQ(Plugin->EditorWindow, nullptr) << "no editor window before the host asks";
  const sys::HWND Hosts[2] = {MakeWindow(0), MakeWindow(900)};
  Plugin->HandleMessage(0, 0, reinterpret_cast<intptr_t>(Hosts[0]));
  const sys::HWND Panel = Plugin->EditorWindow;
  ASSERT_NE(Panel, nullptr);
  EXPECT_EQ(sys::GetParent(Panel), Hosts[0]);
  Plugin->HandleMessage(0, 0, reinterpret_cast<intptr_t>(Hosts[1]));
  EXPECT_EQ(Plugin->EditorWindow, Panel);
  EXPECT_EQ(sys::GetParent(Panel), Hosts[1]);
  Plugin->HandleMessage(0, 0, 0);
  EXPECT_EQ(Plugin->EditorWindow, Panel) << "back in the form, the same window";
  EXPECT_NE(sys::GetParent(Panel), Hosts[1]);
  Plugin.reset();
  for (sys::HWND H : Hosts) sys::DestroyWindow(H);
}

}  // namespace
