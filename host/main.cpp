// trovanella-host: a small workstation that loads the plugin library and plays files through it.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "HostError.h"
#include "MemoryStream.h"
#include "MidiFile.h"
#include "Parameters.h"
#include "Renderer.h"
#include "Session.h"
#include "StateFile.h"

namespace {

using namespace host;

constexpr int32_t SetAndUpdate = 0x11;
constexpr int32_t GetFlag = 0x02;

const char* const Usage =
    "usage:\n"
    "  trovanella-host render IN.mid -o OUT.mid [--state FILE] [--set NAME=VALUE ...] [--refresh-rate R]\n"
    "  trovanella-host state make DESCRIPTION -o STATE\n"
    "  trovanella-host state show STATE\n"
    "options for every command: --plugin LIBRARY (default: the library installed beside the host)\n";

struct Options {
  std::vector<std::string> Positional;
  std::string Output;
  std::string State;
  std::vector<std::string> Sets;
  std::string Plugin = DefaultPluginPath();
  int32_t RefreshesPerBeat = 24;
};

int32_t ParseRate(const std::string& Text) {
  try {
    size_t Used = 0;
    const int Rate = std::stoi(Text, &Used);
    if (Used == Text.size() && Rate >= 1 && Rate <= 960) return Rate;
  } catch (const std::exception&) {
  }
  throw InputError("--refresh-rate takes a whole number of refreshes per beat from 1 to 960");
}

Options ParseOptions(int Argc, char** Argv, int First) {
  Options O;
  for (int i = First; i < Argc; ++i) {
    const std::string Arg = Argv[i];
    const bool HasValue = i + 1 < Argc;
    auto Value = [&]() -> std::string {
      if (!HasValue) throw InputError(Arg + " needs a value");
      return Argv[++i];
    };
    if (Arg == "-o")
      O.Output = Value();
    else if (Arg == "--state")
      O.State = Value();
    else if (Arg == "--set")
      O.Sets.push_back(Value());
    else if (Arg == "--plugin")
      O.Plugin = Value();
    else if (Arg == "--refresh-rate")
      O.RefreshesPerBeat = ParseRate(Value());
    else if (Arg.rfind("-", 0) == 0)
      throw InputError("unknown option " + Arg);
    else
      O.Positional.push_back(Arg);
  }
  return O;
}

void Expect(const Options& O, size_t Positional, bool NeedsOutput) {
  if (O.Positional.size() != Positional || (NeedsOutput && O.Output.empty())) throw InputError(Usage);
}

int Render(const Options& O) {
  Expect(O, 1, true);
  MidiFile In;
  try {
    In = ReadMidiFile(O.Positional[0]);
  } catch (const MidiError& E) {
    throw InputError(O.Positional[0] + ": " + E.what());
  }
  Renderer Player(O.RefreshesPerBeat);
  Session S(O.Plugin, Player, O.RefreshesPerBeat);
  Player.Attach(*S.Plugin, S.Host);
  if (!O.State.empty()) S.LoadStateFile(O.State);
  const ParameterTable Table(*S.Plugin);
  for (const std::string& Set : O.Sets) {
    const auto [Index, Value] = ParseAssignment(Table, Set);
    S.Plugin->AccessParameter(Index, Value, SetAndUpdate);
  }
  MidiFile Out;
  std::exception_ptr Failure;
  std::thread Audio([&] {
    try {
      Out = Player.Render(In);
    } catch (...) {
      Failure = std::current_exception();
    }
  });
  Audio.join();
  if (Failure) std::rethrow_exception(Failure);
  WriteFileAtomically(O.Output, SerializeMidi(Out));
  const RenderCounts& C = Player.Counts();
  std::printf("rendered %zu notes into %zu notes", C.SourceNotes, C.OutputNotes);
  if (C.Refused) std::printf(", %zu outside the key range left out", C.Refused);
  if (C.Unbent) std::printf(", %zu sliding without a free channel played unbent", C.Unbent);
  if (C.Drums) std::printf(", %zu sliding drum notes played unbent", C.Drums);
  std::printf("\n");
  return 0;
}

std::vector<int32_t> InitialParameters(PluginInstance& Plugin) {
  std::vector<int32_t> Values;
  for (int32_t i = 0; i < Plugin.Info()->ParamCount; ++i) Values.push_back(Plugin.AccessParameter(i, 0, GetFlag));
  return Values;
}

// Parses the named file's bytes, naming the file in any input error.
template <typename Parse>
PluginState ParseFile(const std::string& Path, Parse&& Parser) {
  const std::vector<uint8_t> Bytes = ReadWholeFile(Path);
  try {
    return Parser(Bytes);
  } catch (const InputError& E) {
    throw InputError(Path + ": " + E.what());
  }
}

int StateMake(const Options& O) {
  Expect(O, 2, true);
  Renderer Events(24);
  Session S(O.Plugin, Events, 24);
  const ParameterTable Table(*S.Plugin);
  const PluginState Defaults = IdentityState(InitialParameters(*S.Plugin));
  const PluginState State = ParseFile(O.Positional[1], [&](const std::vector<uint8_t>& Text) {
    return ParseStateText(std::string(Text.begin(), Text.end()), Table, Defaults);
  });
  WriteFileAtomically(O.Output, EncodeState(State));
  return 0;
}

int StateShow(const Options& O) {
  Expect(O, 2, false);
  Renderer Events(24);
  Session S(O.Plugin, Events, 24);
  const ParameterTable Table(*S.Plugin);
  const PluginState State = ParseFile(O.Positional[1], [&](const std::vector<uint8_t>& Bytes) {
    return DecodeState(Bytes, Table.All().size());
  });
  std::cout << FormatStateText(State, Table);
  return 0;
}

int Run(int Argc, char** Argv) {
  const std::string Command = Argc > 1 ? Argv[1] : "";
  if (Command == "render") return Render(ParseOptions(Argc, Argv, 2));
  if (Command == "state") {
    const Options O = ParseOptions(Argc, Argv, 2);
    const std::string Verb = O.Positional.empty() ? "" : O.Positional[0];
    if (Verb == "make") return StateMake(O);
    if (Verb == "show") return StateShow(O);
  }
  if (Command == "--help" || Command == "-h") {
    std::fputs(Usage, stdout);
    return 0;
  }
  throw InputError(Usage);
}

}  // namespace

int main(int Argc, char** Argv) {
  try {
    return Run(Argc, Argv);
  } catch (const InputError& E) {
    std::fprintf(stderr, "trovanella-host: %s\n", E.what());
    return 2;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "trovanella-host: %s\n", E.what());
    return 1;
  }
}
