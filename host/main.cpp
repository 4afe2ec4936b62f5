// trovanella-host: a small workstation that loads the plugin library, plays files through it and shows its editor.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "EditorCommands.h"
#include "HostError.h"
#include "MemoryStream.h"
#include "MidiFile.h"
#include "NativeFiles.h"
#include "Parameters.h"
#include "Renderer.h"
#include "Session.h"
#include "StateFile.h"

namespace {

using namespace host;

constexpr int32_t GetFlag = 0x02;

// The input file is read before the session is made, so a bad one is reported without that work.
// The state and settings are loaded only after the player is attached.
int Render(const Options& O) {
  Expect(O, 1, true);
  MidiFile In;
  try {
    In = ReadMidiFile(O.Positional[0]);
  } catch (const MidiError& E) {
    // Rethrown as InputError so that main ends with status 2 and the message names the file.
    throw InputError(O.Positional[0] + ": " + E.what());
  }
  // Declared before the session that is built with it, and therefore destroyed after it.
  Renderer Player(O.RefreshesPerBeat);
  Session S(O.Plugin, Player, O.RefreshesPerBeat);
  Player.Attach(*S.Plugin, S.Host);
  S.LoadStateAndSettings(O.State, O.Sets);
  MidiFile Out;
  // An exception that leaves a thread's function ends the process, so it is carried over here and
  // rethrown after the join. Out and Failure need no lock, because this thread reads them only
  // once the other has finished.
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
  // Reached only when rendering succeeded; a failed render does not touch the output file.
  WriteFileAtomically(O.Output, SerializeMidi(Out));
  const RenderCounts& C = Player.Counts();
  std::printf("rendered %zu notes into %zu notes", C.SourceNotes, C.OutputNotes);
  if (C.Refused) std::printf(", %zu outside the key range left out", C.Refused);
  if (C.Unbent) std::printf(", %zu sliding without a free channel played unbent", C.Unbent);
  if (C.Drums) std::printf(", %zu sliding drum notes played unbent", C.Drums);
  std::printf("\n");
  return 0;
}

// Entry i is the value of parameter i, an order that ParseStateText relies on when it indexes
// Params. Call it before a state is loaded, or the values are no longer the initial ones.
std::vector<int32_t> InitialParameters(PluginInstance& Plugin) {
  std::vector<int32_t> Values;
  for (int32_t i = 0; i < Plugin.Info()->ParamCount; ++i) Values.push_back(Plugin.AccessParameter(i, 0, GetFlag));
  return Values;
}

// Parses the named file's bytes, naming the file in any input error.
template <typename Parse>
PluginState ParseFile(const std::string& Path, Parse&& Parser) {
  // Read outside the try, so only the parser's errors get the path put in front here.
  const std::vector<uint8_t> Bytes = ReadWholeFile(Path);
  try {
    return Parser(Bytes);
  } catch (const InputError& E) {
    throw InputError(Path + ": " + E.what());
  }
}

// Nothing is played: the session is there for the plugin's parameter table and initial values.
// Positional[0] is the verb "make", which is why two are expected and the text file is the second.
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
    // The bytes do not say how many parameters they hold, so the loaded plugin's table decides.
    return DecodeState(Bytes, Table.All().size());
  });
  std::cout << FormatStateText(State, Table);
  return 0;
}

// Arguments[0] is the program and [1] the command, so options start at 2. A "state" command with
// an unknown verb falls through to the usage error and status 2, while --help prints the same text
// to stdout with status 0.
int Run(const std::vector<std::string>& Arguments) {
  const std::string Command = Arguments.size() > 1 ? Arguments[1] : "";
  if (Command == "render") return Render(ParseOptions(Arguments, 2));
  if (Command == "snapshot") return Snapshot(ParseOptions(Arguments, 2));
  if (Command == "editor") return Editor(ParseOptions(Arguments, 2));
  if (Command == "state") {
    const Options O = ParseOptions(Arguments, 2);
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
    // Handlers are tried in order, so InputError has to come before the general one: mistakes in
    // the input end with 2, other failures with 1.
    return Run(portable::Utf8Arguments(Argc, Argv));
  } catch (const InputError& E) {
    std::fprintf(stderr, "trovanella-host: %s\n", E.what());
    return 2;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "trovanella-host: %s\n", E.what());
    return 1;
  }
}
