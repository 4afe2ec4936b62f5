// One tick of the shared animation timer with registered steps that do nothing: the clock moves one
// interval (manual clock), the timer thread posts the tick, the message is pumped and every step runs.
// Arg is the number of steps; the overhead per step is the slope between the runs (the 1000-step time
// less the 1-step time, over 999), as the tick's own cost drowns it at 100. Beside it, the peer: calls
// through a plain array of code and object, the least a tick can cost per step.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Clock.h"
#include "Messages.h"
#include "Modules.h"
#include "QuickFontCacheAbi.h"
#include "Unicode.h"

namespace {

constexpr int32_t Interval = 16;

__attribute__((noinline)) void Nothing(void* Object) { benchmark::DoNotOptimize(Object); }

void AnimTick(benchmark::State& State) {
  const std::u16string Path = sys::Utf8ToUtf16(TROVANELLA_SHARED_DIR "QuickFontCache") + sys::LibraryExtension;
  const sys::HMODULE Module = sys::LoadLibrary(Path.c_str());
  const auto Acquire =
      Module ? reinterpret_cast<TAcquireSharedAnimTimer>(sys::GetProcAddress(Module, "AcquireSharedAnimTimer"))
             : nullptr;
  if (!Acquire) {
    State.SkipWithError("QuickFontCache or its timer export is missing");
    return;
  }
  sys::SetManualClock(true);
  TSharedAnimTimer* Timer = Acquire();
  Timer->SetTickInterval(Interval);
  std::vector<char> Objects(size_t(State.range(0)));
  for (char& Object : Objects) Timer->AddStep({Nothing, &Object});
  sys::MSG Message;
  int64_t Ticks = 0;
  for (auto _ : State) {
    sys::AdvanceClock(Interval * 1000);
    while (sys::PeekMessage(&Message, nullptr, 0, 0, sys::PM_REMOVE)) {
      sys::DispatchMessage(&Message);
      ++Ticks;
    }
  }
  if (Ticks != int64_t(State.iterations())) State.SkipWithError("ticks were lost or doubled");
  State.SetItemsProcessed(int64_t(State.iterations()) * State.range(0));
  for (char& Object : Objects) Timer->RemoveObject(&Object);
  Timer->ReleaseTimer();
  sys::SetManualClock(false);
  sys::FreeLibrary(Module);
}
BENCHMARK(AnimTick)->Arg(1)->Arg(100)->Arg(1000);

void PlainStepCalls(benchmark::State& State) {
  std::vector<char> Objects(size_t(State.range(0)));
  std::vector<TAnimStep> Steps;
  for (char& Object : Objects) Steps.push_back({Nothing, &Object});
  for (auto _ : State) {
    for (const TAnimStep& Step : Steps) Step.Code(Step.Object);
    benchmark::ClobberMemory();
  }
  State.SetItemsProcessed(int64_t(State.iterations()) * State.range(0));
}
BENCHMARK(PlainStepCalls)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
