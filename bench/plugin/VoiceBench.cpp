// The voice path against its physical limit: a plain loop copying the same 40-byte records and applying
// the same four float operations. Both count heap allocations, which must be 0 after warm-up (on Linux:
// see CMakeLists.txt for why Windows does not count them).
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "HostObject.h"
#include "MemoryStream.h"
#include "PluginInstance.h"
#include "StateFile.h"

namespace {

// Notes * Targets = 384 is the number of output voices sounding at once, and it sizes both the tag
// table and the plain loop.
constexpr int Notes = 128;
constexpr int Targets = 3;

class CountingHost : public host::HostEvents {
 public:
  // Returns the tag's index as the voice's number and keeps the tag, which OutVoiceEnded needs
  // later. Tags has room for 384 entries, so Live must go back to 0 before more voices than that
  // are started.
  int32_t StartOutVoice(host::VoiceSettings*, intptr_t OutTag) override {
    Tags[Live++] = OutTag;
    return Live - 1;
  }
  intptr_t Tags[Notes * Targets] = {};
  int32_t Live = 0;
};

// Members are built in this order and destroyed in reverse. Plugin is created from Library with
// Host, and Host takes Events, so each must stay declared after what it uses.
struct Bench {
  CountingHost Events;
  host::HostObject Host{Events};
  host::PluginLibrary Library{TROVANELLA_PLUGIN_PATH};
  std::unique_ptr<host::PluginInstance> Plugin = Library.Create(Host, 1);
  std::vector<host::VoiceSettings> Sources = std::vector<host::VoiceSettings>(Notes);

  Bench() {
    host::PluginState State = host::IdentityState({1, 0, 0, 0, 48});
    // Entry 0 becomes {0, 4, 7} and entry 11 {11, 15, 18}; the three values per entry match
    // Targets.
    for (int k = 0; k < 12; ++k) State.Targets[k] = {int16_t(k), int16_t(k + 4), int16_t(k + 7)};
    host::MemoryStream Stream(host::EncodeState(State));
    Plugin->ExchangeState(&Stream, false);
    for (int n = 0; n < Notes; ++n) Sources[n] = {{0, 0.5f, n * 100.0f, 0, 0}, {0, 0.5f, n * 100.0f, 0, 0}};
  }
  // One note's whole life: start, four refreshes, release, its three output voices ended.
  void NoteLife(int n) {
    // Without this the tags of earlier notes would be ended again and Tags would run full.
    Events.Live = 0;
    const intptr_t Handle = Plugin->StartVoice(&Sources[n % Notes], n);
    for (int r = 0; r < 4; ++r) Plugin->RefreshVoices();
    Plugin->ReleaseVoice(Handle);
    for (int v = 0; v < Events.Live; ++v) Plugin->OutVoiceEnded(Events.Tags[v]);
  }
};

// Called after warm-up, because switching the counter on also sets it to zero.
void StartCountingAllocations() {
#ifdef TROVANELLA_COUNTS_ALLOCATIONS
  bench::CountAllocations(true);
#endif
}

void ReportAllocations([[maybe_unused]] benchmark::State& State) {
#ifdef TROVANELLA_COUNTS_ALLOCATIONS
  // The total over all iterations, not an average, so a single stray allocation still shows.
  State.counters["allocs"] = static_cast<double>(bench::AllocationsCounted());
  bench::CountAllocations(false);
#endif
}

void BM_RefreshVoices(benchmark::State& State) {
  Bench B;
  for (int n = 0; n < Notes; ++n) B.Plugin->StartVoice(&B.Sources[n], n);
  // The first refresh runs uncounted, so that only repeated refreshes are held to zero
  // allocations.
  B.Plugin->RefreshVoices();
  StartCountingAllocations();
  for (auto _ : State) {
    B.Plugin->RefreshVoices();
    benchmark::ClobberMemory();
  }
  ReportAllocations(State);
  State.SetItemsProcessed(State.iterations() * Notes * Targets);
}
BENCHMARK(BM_RefreshVoices);

// The physical limit of a refresh: the same records, copies and float operations, with no lists.
void BM_PlainRefreshLoop(benchmark::State& State) {
  struct Voice {
    host::VoiceSettings Settings;
    const host::VoiceSettings* Source;
    float Gain, PitchShift, SlideAmount;
  };
  std::vector<host::VoiceSettings> Sources(Notes, {{0, 0.5f, 6000, 0, 0}, {0, 0.5f, 6000, 0, 0}});
  std::vector<Voice> Voices;
  // Voices 0, 1 and 2 share source 0, and voice 383 uses source 127. Sources is not resized
  // afterwards, which keeps these pointers valid.
  for (int i = 0; i < Notes * Targets; ++i) Voices.push_back({{}, &Sources[i / Targets], 1.0f, 400.0f, 1.0f});
  const float Factor = 0.825f;
  StartCountingAllocations();
  for (auto _ : State) {
    for (int i = Notes * Targets - 1; i >= 0; --i) {
      Voice& V = Voices[i];
      // Taken before the decay below: SlideAmount 1 gives t = 0, then 0.825 gives 0.175 * 400 =
      // 70.
      const float t = (1 - V.SlideAmount) * V.PitchShift;
      V.SlideAmount *= Factor;
      // A fresh copy each time, so gain and pitch do not pile up over the iterations.
      std::memcpy(&V.Settings, V.Source, sizeof V.Settings);
      V.Settings.FirstLevels.Level *= V.Gain;
      V.Settings.FirstLevels.Pitch += V.PitchShift;
      V.Settings.SecondLevels.Level *= V.Gain;
      V.Settings.SecondLevels.Pitch += t;
    }
    benchmark::ClobberMemory();
  }
  ReportAllocations(State);
  State.SetItemsProcessed(State.iterations() * Notes * Targets);
}
BENCHMARK(BM_PlainRefreshLoop);

void BM_NoteLife(benchmark::State& State) {
  Bench B;
  // Warm-up: 64 complete notes run before counting starts.
  for (int n = 0; n < 64; ++n) B.NoteLife(n);
  StartCountingAllocations();
  int n = 0;
  for (auto _ : State) B.NoteLife(n++);
  ReportAllocations(State);
  State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_NoteLife);

}  // namespace

BENCHMARK_MAIN();
