// Dispatching mouse moves to a panel of 50 windowless controls: each iteration injects 10,000 moves that
// sweep across the controls and pumps them through the panel's window; the counter gives the time per move.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Input.h"
#include "Messages.h"
#include "WinControls.h"

namespace {

constexpr int Columns = 10, Rows = 5, CellSize = 40;
constexpr int MoveCount = 10000;
constexpr sys::POINT HostOrigin = {100, 100};

sys::LRESULT STDCALL HostProc(sys::HWND Window, sys::UINT Msg, sys::WPARAM WParam, sys::LPARAM LParam) {
  return sys::DefWindowProc(Window, Msg, WParam, LParam);
}

void Pump() {
  sys::MSG Message;
  while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) sys::DispatchMessage(&Message);
}

// A panel filling a foreign popup, with a grid of windowless controls that count the moves they get.
class TPanelHost {
 public:
  TPanelHost() {
    sys::WNDCLASSEX Class = {};
    Class.cbSize = sizeof Class;
    Class.lpfnWndProc = HostProc;
    Class.lpszClassName = u"BenchHost";
    sys::RegisterClassEx(&Class);
    Host = sys::CreateWindowEx(0, u"BenchHost", u"", sys::WS_POPUP | sys::WS_VISIBLE, HostOrigin.x, HostOrigin.y,
                               Columns * CellSize, Rows * CellSize, nullptr, nullptr, nullptr, nullptr);
    Panel = std::make_unique<TWinControl>(nullptr);
    Panel->SetBounds(0, 0, Columns * CellSize, Rows * CellSize);
    Panel->SetParentWindow(Host);
    for (int I = 0; I < Columns * Rows; ++I) {
      auto* Child = new TControl(Panel.get());
      Child->SetBounds(I % Columns * CellSize, I / Columns * CellSize, CellSize, CellSize);
      Child->OnMouseMove = TMouseMoveEvent::Bind<&TPanelHost::Moved>(this);
      Child->SetParent(Panel.get());
    }
    Panel->HandleNeeded();
    Pump();
  }
  ~TPanelHost() {
    Panel.reset();
    sys::DestroyWindow(Host);
    Pump();
  }
  void Moved(TObject*, TShiftState, int, int) { ++Moves; }

  int64_t Moves = 0;

 private:
  sys::HWND Host = nullptr;
  std::unique_ptr<TWinControl> Panel;
};

void BM_MouseMoveDispatch(benchmark::State& State) {
  TPanelHost Panel;
  for (auto _ : State) {
    for (int I = 0; I < MoveCount; ++I) {
      // A diagonal sweep that crosses a control boundary every few moves.
      const int X = (I * 7) % (Columns * CellSize), Y = (I * 3) % (Rows * CellSize);
      sys::InjectMouseMove({HostOrigin.x + X, HostOrigin.y + Y});
      Pump();
    }
  }
  if (Panel.Moves == 0) State.SkipWithError("no move reached a control");
  State.SetItemsProcessed(State.iterations() * MoveCount);
  State.counters["PerMessage"] = benchmark::Counter(static_cast<double>(State.iterations() * MoveCount),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MouseMoveDispatch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
