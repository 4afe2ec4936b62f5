// One tick of the shared animation timer with two wheels (standing in for the editor's two sliders) both
// smoothing towards a new value and both pulsing their highlight under the pointer; each draws a bar up
// to its shown position, so the tick's invalidations are painted by the paint root in the same pump.
// Beside it, the tick's fixed cost: the clock moved one interval and the queue pumped with nothing
// registered, and with one step that does nothing (the tick message itself).
//
// Then one drag step against a full repaint of the panel: the press and the moves arrive as mouse input of
// the headless screen, and a step is one pixel of motion with the value change, the change handler (where
// the editor tells the host), the invalidation and the paint of what it invalidated.
#include <benchmark/benchmark.h>

#include <string>

#include "Clock.h"
#include "DIBmp.h"
#include "Headless.h"
#include "Input.h"
#include "Messages.h"
#include "Modules.h"
#include "Painting.h"
#include "QuickDispMetrics.h"
#include "Selectors.h"
#include "Session.h"
#include "Unicode.h"

namespace {

constexpr int32_t Interval = 16;

__attribute__((noinline)) void Nothing(void* Object) { benchmark::DoNotOptimize(Object); }

// Fills its length up to the shown position, brighter as the highlight rises.
class TBarWheel : public TBaseVectorWheel {
 public:
  using TBaseVectorWheel::TBaseVectorWheel;
  void Paint() override {
    TDIB& B = *QuickCanvas()->DIB;
    B.FillRect(Rect(0, 0, Width(), Height()), 0xFF303030, 256);
    const int Length = static_cast<int>(ShownPosition() * Width());
    const auto Light = static_cast<uint32_t>(0x80 + FXLevel() * 0x7F);
    B.FillRect(Rect(0, 0, Length, Height()), 0xFF000000 | Light << 16, 256);
  }
};

class TPanel : public TQuickCustomControl {
 public:
  using TQuickCustomControl::TQuickCustomControl;
  void Paint() override { QuickCanvas()->DIB->FillRect(Rect(0, 0, Width(), Height()), 0xFF202428, 256); }
};

sys::LRESULT STDCALL HostProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  return sys::DefWindowProc(Window, Msg, WParam, LParam);
}

// Every message waiting, paints included.
void PumpAll() {
  sys::MSG Message;
  while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) sys::DispatchMessage(&Message);
}

// The process's timer on the manual clock, handed to the display metrics as the editor's library does.
struct TTimerSession {
  TTimerSession() {
    const std::u16string Path = sys::Utf8ToUtf16(TROVANELLA_SHARED_DIR "QuickFontCache") + sys::LibraryExtension;
    Module = sys::LoadLibrary(Path.c_str());
    const auto Acquire =
        Module ? reinterpret_cast<TAcquireSharedAnimTimer>(sys::GetProcAddress(Module, "AcquireSharedAnimTimer"))
               : nullptr;
    if (!Acquire) return;
    sys::SetManualClock(true);
    Timer = Acquire();
    UseSharedAnimTimer(Timer);
    SetAnimTickInterval(Interval);
    SetSmoothingFactor(128);
    SetAnimationLevel(2);
  }
  ~TTimerSession() {
    if (Timer) {
      UseSharedAnimTimer(nullptr);
      Timer->ReleaseTimer();
      sys::SetManualClock(false);
    }
    if (Module) sys::FreeLibrary(Module);
  }
  // One interval of the clock, and every message it brought.
  static void Tick() {
    sys::AdvanceClock(Interval * 1000);
    PumpAll();
  }
  sys::HMODULE Module = nullptr;
  TSharedAnimTimer* Timer = nullptr;
};

// A panel of the editor's size with the two wheels where its sliders sit.
struct TSliderPanel {
  TSliderPanel() {
    sys::WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = HostProc;
    Class.lpszClassName = u"SelectorBenchHost";
    sys::RegisterClassEx(&Class);
    Host = sys::CreateWindowEx(0, u"SelectorBenchHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, 0, 0, 775, 373,
                               nullptr, nullptr, nullptr, nullptr);
    SetPaintRoot(Panel, true);
    Panel->SetBounds(0, 0, 775, 373);
    Panel->SetParentWindow(Host);
    Place(Offset, Rect(571, 271, 658, 297), 24);
    Place(Pitch, Rect(677, 271, 764, 297), 192);
    sys::UpdateWindow(Panel->Handle());
  }
  ~TSliderPanel() {
    delete Panel;
    sys::DestroyWindow(Host);
  }
  void Place(TBarWheel* W, TRect Bounds, int32_t Max) {
    W->SetBoundsRect(Bounds);
    W->SetParent(Panel);
    W->SetMax(Max);
    W->SetOrientation(trHorizontal);
    W->SetOptions({wwSmoothing});
    W->SetFXWhen(FX_OnOver);
    W->SetFXBlink(FX_BlinkOnOver);
    W->Perform(CM_MOUSEENTER, 0, reinterpret_cast<sys::LPARAM>(W));
  }
  // A smoothing that arrived starts again towards the other end.
  static void KeepSmoothing(TBarWheel* W) {
    if (!W->Smoothing()) W->SetValue(W->Value() == 0 ? W->Max() : 0);
  }

  TComponent Owner{nullptr};
  sys::HWND Host = nullptr;
  TPanel* Panel = new TPanel(&Owner);
  TBarWheel* Offset = new TBarWheel(&Owner);
  TBarWheel* Pitch = new TBarWheel(&Owner);
};

void BM_TickWithTwoSmoothingHighlightedSliders(benchmark::State& State) {
  TTimerSession Session;
  if (!Session.Timer) return State.SkipWithError("QuickFontCache or its timer export is missing");
  TSliderPanel Sliders;
  for (auto _ : State) {
    TSliderPanel::KeepSmoothing(Sliders.Offset);
    TSliderPanel::KeepSmoothing(Sliders.Pitch);
    TTimerSession::Tick();
  }
  if (!Sliders.Offset->MouseInside() || Sliders.Offset->FXLevel() <= 0) State.SkipWithError("no highlight ran");
}
BENCHMARK(BM_TickWithTwoSmoothingHighlightedSliders)->Unit(benchmark::kMicrosecond);

void BM_TickWithNothingRegistered(benchmark::State& State) {
  TTimerSession Session;
  if (!Session.Timer) return State.SkipWithError("QuickFontCache or its timer export is missing");
  for (auto _ : State) TTimerSession::Tick();
}
BENCHMARK(BM_TickWithNothingRegistered)->Unit(benchmark::kMicrosecond);

void BM_TickWithOneEmptyStep(benchmark::State& State) {
  TTimerSession Session;
  if (!Session.Timer) return State.SkipWithError("QuickFontCache or its timer export is missing");
  char Object = 0;
  Session.Timer->AddStep({Nothing, &Object});
  for (auto _ : State) TTimerSession::Tick();
  Session.Timer->RemoveObject(&Object);
}
BENCHMARK(BM_TickWithOneEmptyStep)->Unit(benchmark::kMicrosecond);

// Stands in for the editor's change handler, which tells the host.
struct TNotified {
  void Changed(TObject*) { ++Count; }
  int Count = 0;
};

void BM_DragStepOfAWheelOnThePanel(benchmark::State& State) {
  TSliderPanel Sliders;
  TBarWheel* W = Sliders.Offset;
  TNotified Host;
  W->OnChange = TNotifyEvent::Bind<&TNotified::Changed>(&Host);
  W->SetValue(12);
  PumpAll();
  const TPoint Press = W->ClientToScreen(Point(W->Width() / 2, W->Height() / 2));
  sys::InjectMouseButton(0, true, Press);
  PumpAll();
  int Step = 1;
  for (auto _ : State) {
    sys::InjectMouseMove({Press.x + (Step > 0), Press.y});
    Step = -Step;
    PumpAll();
  }
  const bool Dragged = W->DragState == 1;
  sys::InjectMouseButton(0, false, Press);
  PumpAll();
  if (!Dragged || Host.Count < static_cast<int>(State.iterations())) State.SkipWithError("the drag did not run");
}
BENCHMARK(BM_DragStepOfAWheelOnThePanel)->Unit(benchmark::kMicrosecond);

void BM_FullRepaintOfThePanel(benchmark::State& State) {
  TSliderPanel Sliders;
  for (auto _ : State) {
    Sliders.Panel->Invalidate();
    sys::UpdateWindow(Sliders.Panel->Handle());
  }
}
BENCHMARK(BM_FullRepaintOfThePanel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  host::RecordSharedFolder();
  InitDIBmp();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FinalizeDIBmp();
  return 0;
}
