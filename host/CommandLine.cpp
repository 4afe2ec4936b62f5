/*
 * Turns the words of a command line into Options and refuses bad ones with InputError.
 * ParseOptions walks the words once, left to right, and hands numeric values to ParseRate or
 * ParseScale as it meets them. Expect runs afterwards, because how many positional words are right
 * depends on the command.
 */
#include "CommandLine.h"

#include <charconv>

#include "HostError.h"
#include "Session.h"

namespace host {

const char* const Usage =
    "usage:\n"
    "  trovanella-host render IN.mid -o OUT.mid [--state FILE] [--set NAME=VALUE ...] [--refresh-rate R]\n"
    "  trovanella-host state make DESCRIPTION -o STATE\n"
    "  trovanella-host state show STATE\n"
    "  trovanella-host snapshot -o OUT.png [--state FILE] [--set NAME=VALUE ...] [--scale S]\n"
    "  trovanella-host editor [--state FILE] [--save-state FILE]\n"
    "options for every command: --plugin LIBRARY (default: the library installed beside the host)\n";

namespace {

int32_t ParseRate(const std::string& Text) {
  try {
    size_t Used = 0;
    const int Rate = std::stoi(Text, &Used);
    // stoi stops at the first character it cannot use, so comparing Used with the length refuses
    // "24x". Text without a number, or with one too big for int, throws and ends in the same
    // refusal.
    if (Used == Text.size() && Rate >= 1 && Rate <= 960) return Rate;
  } catch (const std::exception&) {
  }
  throw InputError("--refresh-rate takes a whole number of refreshes per beat from 1 to 960");
}

double ParseScale(const std::string& Text) {
  double Scale = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Scale);
  // NaN fails the range comparisons, so it is refused just as 5 or "1.5x" is.
  if (Error == std::errc() && End == Text.data() + Text.size() && Scale >= 0.5 && Scale <= 4) return Scale;
  throw InputError("--scale takes a display scale from 0.5 to 4, such as 1.5; not \"" + Text + "\"");
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& Arguments, size_t First) {
  Options O;
  O.Plugin = DefaultPluginPath();
  for (size_t i = First; i < Arguments.size(); ++i) {
    const std::string& Arg = Arguments[i];
    auto Value = [&]() -> std::string {
      if (i + 1 >= Arguments.size()) throw InputError(Arg + " needs a value");
      // Moving i here makes the loop step over the value, which is taken as it stands even when it
      // begins with a dash.
      return Arguments[++i];
    };
    if (Arg == "-o")
      O.Output = Value();
    else if (Arg == "--state")
      O.State = Value();
    else if (Arg == "--save-state")
      O.SaveState = Value();
    else if (Arg == "--set")
      O.Sets.push_back(Value());
    else if (Arg == "--plugin")
      O.Plugin = Value();
    else if (Arg == "--refresh-rate")
      O.RefreshesPerBeat = ParseRate(Value());
    else if (Arg == "--scale")
      O.Scale = ParseScale(Value());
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

}  // namespace host
