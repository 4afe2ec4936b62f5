// A full repaint of a panel through its paint root (paint list, scratch bitmap, clipping, one blit to the
// window) against the same controls' Paint calls made straight into one bitmap of the panel's size, back
// to front. The ratio of the two is the composition's overhead. Beside them, a popup menu over the panel:
// opened to its first complete paint and closed, and one change of its hot item.
#include <benchmark/benchmark.h>

#include <vector>

#include "Application.h"
#include "DIBmp.h"
#include "Headless.h"
#include "Painting.h"
#include "QuickControls.h"
#include "QuickPopup.h"
#include "Session.h"
#include "StraightPaint.h"

namespace {

constexpr int PanelWidth = 560, PanelHeight = 360;

// Draws as an editor control does: a rounded frame with a gradient, a disc and a bar.
template <typename Base>
class TFace : public Base {
 public:
  explicit TFace(TComponent* AOwner) : Base(AOwner) {}
  void Paint() override {
    TDIB& B = *this->QuickCanvas()->DIB;
    const int W = this->Width(), H = this->Height();
    B.FillRoundRectGradient(Rect(0, 0, W, H), 4, 0xFF505a64, 0xFF30363c, 256, true, true, true, true);
    B.FillDisc(0xFFE0A030, W / 2.0, H / 2.0, 0, H / 3.0, 1);
    B.FillRect(Rect(4, H - 6, W - 4, H - 3), 0xFFFFFFFF, 160);
  }
};

// The panel's background fills the whole panel.
class TPanel : public TQuickCustomControl {
 public:
  explicit TPanel(TComponent* AOwner) : TQuickCustomControl(AOwner) {}
  void Paint() override {
    TDIB& B = *QuickCanvas()->DIB;
    B.FillGradientV(Rect(0, 0, Width(), Height()), 0xFF202428, 0xFF101214, 256, 0);
  }
};

sys::LRESULT STDCALL HostProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  return sys::DefWindowProc(Window, Msg, WParam, LParam);
}

// A panel with a map box (a composed child window holding a grid of cells) and a row of controls below.
struct TEditorPanel {
  TEditorPanel() {
    sys::WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = HostProc;
    Class.lpszClassName = u"BenchHost";
    sys::RegisterClassEx(&Class);
    Host = sys::CreateWindowEx(0, u"BenchHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, 0, 0, PanelWidth, PanelHeight,
                               nullptr, nullptr, nullptr, nullptr);
    SetPaintRoot(Panel, true);
    Panel->SetBounds(0, 0, PanelWidth, PanelHeight);
    Panel->SetParentWindow(Host);
    Map->SetBounds(10, 10, PanelWidth - 20, 240);
    Map->SetParent(Panel);
    for (int Row = 0; Row < 6; ++Row) {
      for (int Col = 0; Col < 12; ++Col) Add(Rect(6 + Col * 44, 6 + Row * 38, 46 + Col * 44, 40 + Row * 38), Map);
    }
    for (int I = 0; I < 6; ++I) Add(Rect(10 + I * 90, 270, 90 + I * 90, 350), Panel);
    sys::UpdateWindow(Panel->Handle());
  }
  ~TEditorPanel() {
    delete Panel;
    sys::DestroyWindow(Host);
  }
  void Add(TRect Bounds, TWinControl* Parent) {
    auto* C = new TFace<TQuickGraphicControl>(&Owner);
    C->SetBoundsRect(Bounds);
    C->SetParent(Parent);
  }

  TComponent Owner{nullptr};
  sys::HWND Host = nullptr;
  TPanel* Panel = new TPanel(&Owner);
  TFace<TQuickCustomControl>* Map = new TFace<TQuickCustomControl>(&Owner);
};

void BM_RepaintThroughPaintRoot(benchmark::State& State) {
  TEditorPanel Editor;
  const sys::HWND Window = Editor.Panel->Handle();
  for (auto _ : State) {
    sys::RedrawWindow(Window, nullptr, nullptr, sys::RDW_INVALIDATE);
    sys::UpdateWindow(Window);
  }
}
BENCHMARK(BM_RepaintThroughPaintRoot)->Unit(benchmark::kMicrosecond);

void BM_PaintCallsIntoOneBitmap(benchmark::State& State) {
  TEditorPanel Editor;
  PaintStraightRepeatedly(State, *Editor.Panel);
}
BENCHMARK(BM_PaintCallsIntoOneBitmap)->Unit(benchmark::kMicrosecond);

// A menu of a dozen entries over the panel; Idle runs while its modal loop waits, after the first paint.
struct TPopupOverPanel {
  TPopupOverPanel() {
    for (int I = 0; I < 12; ++I)
      Menu.InsertItem(nullptr, -1, I % 4 == 3 ? u"-" : u"Menu entry " + std::u16string(1, char16_t(u'A' + I)), {});
    Menu.Items()->Items(1)->SetChecked(true);
    Menu.InsertItem(Menu.InsertItem(nullptr, -1, u"More", {}), -1, u"Inner", {});
  }
  void Open(TIdleEvent Idle) {
    const TIdleEvent Saved = Application->OnIdle();
    Application->SetOnIdle(Idle);
    Menu.PopupAt(40, 40, nullptr, Editor.Panel);
    Application->SetOnIdle(Saved);
  }
  TEditorPanel Editor;
  TQuickPopupMenu Menu{nullptr};
};

struct TOpenBench {
  void Idle(TObject*, bool&) { CloseOpenMenu(); }
};

void BM_PopupOpenToFirstPaint(benchmark::State& State) {
  TPopupOverPanel Popup;
  TOpenBench Bench;
  Popup.Open(TIdleEvent::Bind<&TOpenBench::Idle>(&Bench));  // warm: fonts and glyphs cached
  for (auto _ : State) Popup.Open(TIdleEvent::Bind<&TOpenBench::Idle>(&Bench));
}
BENCHMARK(BM_PopupOpenToFirstPaint)->Unit(benchmark::kMicrosecond);

// The timed loop runs inside the menu's loop: each round moves the hot item, repainting two entries.
struct THighlightBench {
  void Idle(TObject*, bool&) {
    TQuickPopupMenuWindow* Window = OpenQuickMenu()->Windows.front();
    for (auto _ : *State) Window->SelectItem(Window->NextSelectable(Window->HotItem, 1), false, true);
    CloseOpenMenu();
  }
  benchmark::State* State;
};

void BM_PopupHighlightChange(benchmark::State& State) {
  TPopupOverPanel Popup;
  THighlightBench Bench{&State};
  Popup.Open(TIdleEvent::Bind<&THighlightBench::Idle>(&Bench));
}
BENCHMARK(BM_PopupHighlightChange)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  host::RecordSharedFolder();
  InitDIBmp();
  InitQuickFont();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FinalizeDIBmp();
  return 0;
}
