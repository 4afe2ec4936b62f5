// The plugin's real editor, made in this process and shown in a host window of the headless backend:
// - a full repaint of its panel through the paint root, against the same controls' Paint calls made
//   straight into one bitmap of the panel's size (the ratio is the composition's overhead);
// - one map cell clicked with mouse messages (the edit, the invalidation and the repaint that follows),
//   against the full repaint and against the map view's Paint alone;
// - one step of a drag on the offset slider, against the full repaint: a mouse move of the headless
//   screen's pointer with the value change, the host told, the invalidation and the slider's repaint;
// - the offset slider's parameter menu (Reset and the host's three entries) opened over the editor to its
//   first complete paint, and one change of its highlighted entry, against the full repaint.
#include <benchmark/benchmark.h>

#include <memory>

#include "Application.h"
#include "DIBmp.h"
#include "EditorEvents.h"
#include "Input.h"
#include "Messages.h"
#include "Painting.h"
#include "QuickPopup.h"
#include "QuickControls.h"
#include "QuickDispMetrics.h"
#include "QuickFont.h"
#include "Session.h"
#include "StraightPaint.h"
#include "SynthForm.h"
#include "SynthRes.h"
#include "TestPlug.h"
#include "VectorSlider.h"

namespace {

sys::LRESULT STDCALL HostProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  return sys::DefWindowProc(Window, Msg, WParam, LParam);
}

sys::HWND MakeHostWindow() {
  sys::WNDCLASSEX Class = {};
  Class.cbSize = sizeof Class;
  Class.lpfnWndProc = HostProc;
  Class.lpszClassName = u"EditorBenchHost";
  sys::RegisterClassEx(&Class);  // fails harmlessly after the first time
  return sys::CreateWindowEx(0, u"EditorBenchHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, 0, 0, 800, 400, nullptr,
                             nullptr, nullptr, nullptr);
}

// Counts the edits the editor reports; offers the parameter menu entries the host program offers.
struct TCountingEvents : host::SilentEvents {
  void ParamEdited(int32_t, int32_t, int32_t) override { ++Edits; }
  const host::MenuEntry* MenuEntryOf(int32_t, int32_t Number) override {
    static const host::MenuEntry Entries[] = {{"Minimum", 0}, {"Maximum", 0}, {"Value: 0", 1}};
    return Number >= 0 && Number < 3 ? &Entries[Number] : nullptr;
  }
  int Edits = 0;
};

// Every message waiting, paints included.
void PumpAll() {
  sys::MSG Message;
  while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) sys::DispatchMessage(&Message);
}

// A plugin whose editor is shown (message 0) and painted once.
struct TShownEditor {
  TShownEditor() {
    Plugin->HandleMessage(0, 0, reinterpret_cast<intptr_t>(Window));
    Form = dynamic_cast<TSynthEditorForm*>(Plugin->EditorForm);
    sys::UpdateWindow(Panel());
  }
  ~TShownEditor() {
    Plugin->HandleMessage(0, 0, 0);
    Plugin.reset();
    sys::DestroyWindow(Window);
  }
  TShownEditor(const TShownEditor&) = delete;
  TShownEditor& operator=(const TShownEditor&) = delete;

  sys::HWND Panel() const { return Form->SynthPanel->Handle(); }
  // Empty when the editor is not what these figures are about.
  const char* Fault() const {
    if (!Form || Plugin->EditorWindow != Panel()) return "the editor was not shown";
    if (QuickCanvasOf(Form->SynthPanel)->Metrics()->Scale != 1) return "the display is not at scale 1";
    return "";
  }

  TCountingEvents Events;
  host::HostObject Host{Events};
  std::unique_ptr<TTestPlug> Plugin = std::make_unique<TTestPlug>(1, static_cast<TPluginHost*>(Host.Raw()));
  sys::HWND Window = MakeHostWindow();
  TSynthEditorForm* Form = nullptr;
};

bool Usable(const TShownEditor& Editor, benchmark::State& State) {
  if (*Editor.Fault()) State.SkipWithError(Editor.Fault());
  return !*Editor.Fault();
}

// Each figure's one step is out of line, so that a profiler can count each call.
[[gnu::noinline]] void RepaintPanel(sys::HWND Panel) {
  sys::RedrawWindow(Panel, nullptr, nullptr, sys::RDW_INVALIDATE);
  sys::UpdateWindow(Panel);
}

void BM_EditorRepaintThroughPaintRoot(benchmark::State& State) {
  TShownEditor Editor;
  if (!Usable(Editor, State)) return;
  for (auto _ : State) RepaintPanel(Editor.Panel());
}
BENCHMARK(BM_EditorRepaintThroughPaintRoot)->Unit(benchmark::kMicrosecond);

void BM_EditorPaintCallsIntoOneBitmap(benchmark::State& State) {
  TShownEditor Editor;
  if (!Usable(Editor, State)) return;
  PaintStraightRepeatedly(State, *Editor.Form->SynthPanel);
}
BENCHMARK(BM_EditorPaintCallsIntoOneBitmap)->Unit(benchmark::kMicrosecond);

// A left click on key 0's cell for target 4, in the panel's coordinates: it toggles that target.
[[gnu::noinline]] void ClickMapCell(const TShownEditor& Editor) {
  const TQuickPaintBox& Map = *Editor.Form->MapVisual;
  const int Target = 4, Key = 0;
  const int X = Map.Left() + Editor.Form->LabelWidth + (Target + 12) * Editor.Form->CellWidth + 1;
  const int Y = Map.Top() + (11 - Key) * Editor.Form->RowHeight + 1;
  sys::SendMessage(Editor.Panel(), sys::WM_LBUTTONDOWN, sys::MK_LBUTTON, sys::MAKELPARAM(X, Y));
  sys::SendMessage(Editor.Panel(), sys::WM_LBUTTONUP, 0, sys::MAKELPARAM(X, Y));
  sys::UpdateWindow(Editor.Panel());
}

void BM_MapCellClicked(benchmark::State& State) {
  TShownEditor Editor;
  if (!Usable(Editor, State)) return;
  const int32_t Before = Editor.Plugin->Keys[0].Targets->Count;
  ClickMapCell(Editor);
  if (Editor.Plugin->Keys[0].Targets->Count == Before) return State.SkipWithError("the click missed the map");
  for (auto _ : State) ClickMapCell(Editor);
}
BENCHMARK(BM_MapCellClicked)->Unit(benchmark::kMicrosecond);

void BM_MapViewPaintAlone(benchmark::State& State) {
  TShownEditor Editor;
  if (!Usable(Editor, State)) return;
  PaintStraightRepeatedly(State, *Editor.Form->MapVisual);
}
BENCHMARK(BM_MapViewPaintAlone)->Unit(benchmark::kMicrosecond);

// Sixteen pixels are one step of the offset slider: every move changes the value, to 1 and back to 0.
[[gnu::noinline]] void DragStep(TPoint To) {
  sys::InjectMouseMove(To);
  PumpAll();
}

void BM_OffsetSliderDragStep(benchmark::State& State) {
  TShownEditor Editor;
  if (!Usable(Editor, State)) return;
  TVectorSlider& Slider = *Editor.Form->OffsetSlider;
  const TFloatRect Handle = Slider.HandleRect(Slider.NormalizedValue());
  const TPoint Press = Slider.ClientToScreen(Point(static_cast<int>((Handle.Left + Handle.Right) / 2), 13));
  sys::InjectMouseMove(Press);
  sys::InjectMouseButton(0, true, Press);
  PumpAll();
  const int Before = Editor.Events.Edits;
  bool Out = false;
  for (auto _ : State) {
    Out = !Out;
    DragStep(Point(Press.x + (Out ? 16 : 0), Press.y));
  }
  const bool Dragged = Slider.DragState == 1;
  sys::InjectMouseButton(0, false, Press);
  PumpAll();
  if (!Dragged || Editor.Events.Edits - Before < static_cast<int>(State.iterations()))
    State.SkipWithError("the drag did not change the value at every step");
}
BENCHMARK(BM_OffsetSliderDragStep)->Unit(benchmark::kMicrosecond);

// The offset slider's parameter menu opened where its right click opens it; Idle runs while the menu's
// modal loop waits, which is after its first complete paint.
void OpenParameterMenu(const TShownEditor& Editor, TIdleEvent Idle) {
  TVectorSlider* Slider = Editor.Form->OffsetSlider;
  const TPoint At = Slider->ClientToScreen(Point(10, 10));
  const TIdleEvent Saved = Application->OnIdle();
  Application->SetOnIdle(Idle);
  SynthResModule->WheelMenu->PopupAt(At.x, At.y, nullptr, Slider);
  Application->SetOnIdle(Saved);
}

struct TMenuOpenBench {
  void Idle(TObject*, bool&) {
    Opened = IsMenuOpen() && OpenQuickMenu()->Windows.front()->ItemCount() == 5;
    CloseOpenMenu();
  }
  bool Opened = false;
};

void BM_ParameterMenuOpenToFirstPaint(benchmark::State& State) {
  TShownEditor Editor;
  if (!Usable(Editor, State)) return;
  TMenuOpenBench Bench;
  OpenParameterMenu(Editor, TIdleEvent::Bind<&TMenuOpenBench::Idle>(&Bench));  // warm: fonts and glyphs cached
  for (auto _ : State) OpenParameterMenu(Editor, TIdleEvent::Bind<&TMenuOpenBench::Idle>(&Bench));
  if (!Bench.Opened) State.SkipWithError("the menu did not open with Reset and the host's entries");
}
BENCHMARK(BM_ParameterMenuOpenToFirstPaint)->Unit(benchmark::kMicrosecond);

// The timed loop runs inside the menu's loop: each round moves the hot entry, repainting two entries.
struct TMenuHighlightBench {
  void Idle(TObject*, bool&) {
    TQuickPopupMenuWindow* Window = OpenQuickMenu()->Windows.front();
    for (auto _ : *State) Window->SelectItem(Window->NextSelectable(Window->HotItem, 1), false, true);
    CloseOpenMenu();
  }
  benchmark::State* State;
};

void BM_ParameterMenuHighlightChange(benchmark::State& State) {
  TShownEditor Editor;
  if (!Usable(Editor, State)) return;
  TMenuHighlightBench Bench{&State};
  OpenParameterMenu(Editor, TIdleEvent::Bind<&TMenuHighlightBench::Idle>(&Bench));
}
BENCHMARK(BM_ParameterMenuHighlightChange)->Unit(benchmark::kMicrosecond);

}  // namespace

// The units the editor needs, started as the library starts them under a host.
int main(int argc, char** argv) {
  host::RecordSharedFolder();
  InitDIBmp();
  InitQuickFont();
  InitZP_PlugBase();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FinalizeZP_PlugBase();
  FinalizeQuickFont();
  FinalizeDIBmp();
  return 0;
}
