// The whole host process rendering a generated 100,000-note file: notes per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "MidiFile.h"

namespace {

constexpr int NoteCount = 100000;

// Four overlapping voices of sixteenth notes over the keyboard's middle.
host::MidiFile GeneratedFile() {
  host::MidiFile File;
  File.Format = 0;
  File.Division = 480;
  File.Tracks.resize(1);
  std::vector<host::MidiEvent> Events;
  for (int i = 0; i < NoteCount; ++i) {
    const uint32_t Start = static_cast<uint32_t>(i / 4) * 120;
    const auto Key = static_cast<uint8_t>(36 + (i * 7) % 48);
    host::MidiEvent On;
    On.Tick = Start;
    On.Status = 0x90;
    On.Data1 = Key;
    On.Data2 = 90;
    host::MidiEvent Off = On;
    Off.Tick = Start + 100;
    Off.Status = 0x80;
    Events.push_back(On);
    Events.push_back(Off);
  }
  std::stable_sort(Events.begin(), Events.end(), [](auto& A, auto& B) { return A.Tick < B.Tick; });
  File.Tracks[0].Events = std::move(Events);
  return File;
}

void BM_RenderProcess(benchmark::State& State) {
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() / ("render-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(Folder);
  const std::string In = (Folder / "in.mid").string(), Out = (Folder / "out.mid").string();
  const std::string Log = (Folder / "log.txt").string();
  host::WriteFileAtomically(In, host::SerializeMidi(GeneratedFile()));
  // The redirection comes first and the paths in double quotes: both the POSIX and the Windows shell
  // take that line as it stands.
  const std::string Command = "> \"" + Log + "\" \"" + TROVANELLA_HOST + "\" render \"" + In + "\" -o \"" + Out +
                              "\" --set 3=1 --set 4=24";
  for (auto _ : State)
    if (std::system(Command.c_str()) != 0) State.SkipWithError("the host failed");
  State.counters["notes/s"] = benchmark::Counter(static_cast<double>(NoteCount) * State.iterations(),
                                                 benchmark::Counter::kIsRate);
  std::filesystem::remove_all(Folder);
}
BENCHMARK(BM_RenderProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
