// The font unit's start-up (cache library, folders, system font table, aliases) plus building every glyph
// cursor, warm: what a plugin load costs once the process has read its settings. The first, cold run
// is printed before the benchmark, after the time the settings store takes to list the installed fonts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "DIBmp.h"
#include "QuickCursors.h"
#include "QuickFont.h"
#include "Session.h"

namespace {

void StartAndEnd() {
  InitQuickFont();
  InitQuickCursors();
  FinalizeQuickCursors();
  FinalizeQuickFont();
}

void BM_FontStartupAndCursors(benchmark::State& State) {
  for (auto _ : State) StartAndEnd();
}
BENCHMARK(BM_FontStartupAndCursors)->Unit(benchmark::kMillisecond);

}  // namespace

using TMs = std::chrono::duration<double, std::milli>;

int main(int argc, char** argv) {
  const auto Begin = std::chrono::steady_clock::now();
  host::RecordSharedFolder();  // the first use of the settings also lists the installed fonts
  const auto Settings = std::chrono::steady_clock::now();
  InitDIBmp();
  const auto Start = std::chrono::steady_clock::now();
  StartAndEnd();
  const auto End = std::chrono::steady_clock::now();
  std::printf("settings with the installed fonts: %.2f ms; cold font start-up with cursors: %.2f ms\n",
              TMs(Settings - Begin).count(), TMs(End - Start).count());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  FinalizeDIBmp();
  return 0;
}
