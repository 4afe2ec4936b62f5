// Presenting a full 775 x 373 update to an X window: through MIT-SHM and through plain XPutImage,
// beside a memcpy of the same bytes, the physical limit. The backing store comes from the backend as
// a window's does (in a shared segment when it can be), and the present is the call the window code
// makes for a dirty window; each waits until the server has drawn it. Uses $DISPLAY, or a private
// Xvfb when there is none.
//
// Goal: a shared-memory present within 5x the memcpy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "../../tests/x11/XvfbServer.h"
#include "Windows.h"
#include "X11Backend.h"

namespace {

using namespace sys;

constexpr int Width = 775;
constexpr int Height = 373;
constexpr size_t Bytes = static_cast<size_t>(Width) * Height * 4;

std::vector<uint32_t> Picture() {
  std::vector<uint32_t> Pixels(static_cast<size_t>(Width) * Height);
  for (size_t I = 0; I < Pixels.size(); ++I) Pixels[I] = 0xFF000000u | static_cast<uint32_t>(I * 2654435761u >> 8);
  return Pixels;
}

void Memcpy(benchmark::State& State) {
  const std::vector<uint32_t> From = Picture();
  std::vector<uint32_t> To(From.size());
  for (auto _ : State) {
    std::memcpy(To.data(), From.data(), Bytes);
    benchmark::DoNotOptimize(To.data());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes));
}

void Present(benchmark::State& State, bool SharedMemory) {
  std::unique_ptr<detail::Backend> X11 = detail::CreateX11Backend({SharedMemory});
  if (!X11) return State.SkipWithError("no X display");
  if (SharedMemory && !detail::X11PresentsThroughSharedMemory(*X11)) {
    return State.SkipWithError("the X server shares no memory with us");
  }
  // A window handle the backend only uses as a key: no window code is involved.
  const HWND Window = reinterpret_cast<HWND>(uintptr_t{0x1000});
  X11->Created({Window, {0, 0, Width, Height}, WS_POPUP, 0, 0, u"presentbench"});
  X11->Shown(Window, true);
  const std::unique_ptr<detail::StoreMemory> Memory = X11->NewStore(Width, Height);
  const std::vector<uint32_t> Pixels = Picture();
  std::copy(Pixels.begin(), Pixels.end(), Memory->Bits);
  const detail::Surface Store = {Memory->Bits, Width, Height, Width * 4};
  const RECT Everything = {0, 0, Width, Height};
  for (auto _ : State) {
    X11->Present(Window, Store, *Memory, Everything);
    detail::SyncX11Backend(*X11);
  }
  State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes));
  X11->Destroyed(Window);
}

void PresentShared(benchmark::State& State) { Present(State, true); }
void PresentPlain(benchmark::State& State) { Present(State, false); }

BENCHMARK(Memcpy)->UseRealTime();
BENCHMARK(PresentShared)->UseRealTime();
BENCHMARK(PresentPlain)->UseRealTime();

}  // namespace

int main(int Count, char** Arguments) {
  trovanella_test::XvfbServer Server;
  const char* Display = std::getenv("DISPLAY");
  if ((!Display || !*Display) && Server.Start()) setenv("DISPLAY", Server.Name().c_str(), 1);
  benchmark::Initialize(&Count, Arguments);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
