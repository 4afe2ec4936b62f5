// From CreatePlugInstance to the first complete paint of the shown editor, as the host does it through
// the library's raw slots: the plugin object created, message 0 with a host window on the headless
// backend, the window shown and its waiting messages dispatched, which paints the editor's panel. The
// library is loaded and its units started beforehand (warm); freeing the plugin is not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "EditorEvents.h"
#include "Headless.h"
#include "HostWindow.h"
#include "Painting.h"
#include "Session.h"

namespace {

// The panel's own colour, where no control covers it.
constexpr uint32_t PanelPixel = 0x3F484D;

// The editor window has nothing left to paint and shows the panel's colour at its top left.
bool PaintedWhole(sys::HWND Editor) {
  std::vector<uint32_t> Pixels;
  sys::SIZE Size = {};
  if (!Editor || sys::GetUpdateRect(Editor, nullptr, sys::FALSE)) return false;
  return sys::CaptureWindow(Editor, Pixels, Size) && Size.cx > 2 && (Pixels[2 * Size.cx + 2] & 0xFFFFFF) == PanelPixel;
}

// A plugin and the host window its editor is shown in; the window goes first, taking the editor out.
struct TShownPlugin {
  std::unique_ptr<host::PluginInstance> Plugin;
  std::unique_ptr<host::HostWindow> Window;
};

// The measured step, out of line so that a profiler can count each call.
[[gnu::noinline]] TShownPlugin CreateAndShow(host::PluginLibrary& Library, host::HostObject& Host) {
  TShownPlugin Shown;
  Shown.Plugin = Library.Create(Host, 1);
  Shown.Window = std::make_unique<host::HostWindow>(*Shown.Plugin, u"QZT Trovanella");
  Shown.Window->Show();
  host::HostWindow::DispatchWaiting();
  return Shown;
}

void BM_CreateToFirstPaint(benchmark::State& State) {
  host::RecordSharedFolder();
  host::SilentEvents Events;
  host::HostObject Host(Events);
  host::PluginLibrary Library(TROVANELLA_PLUGIN_PATH);
  Library.Create(Host, 1);  // starts the library's units
  for (auto _ : State) {
    const auto Start = std::chrono::steady_clock::now();
    TShownPlugin Shown = CreateAndShow(Library, Host);
    State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
    if (!PaintedWhole(Shown.Plugin->EditorWindow())) return State.SkipWithError("the editor was not painted");
  }
}
BENCHMARK(BM_CreateToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
