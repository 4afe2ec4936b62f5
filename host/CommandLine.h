#pragma once
// The host's command line: the usage text and the options every command shares. Options are checked
// as they are read, so a bad one is refused (InputError) before any work starts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

extern const char* const Usage;

struct Options {
  std::vector<std::string> Positional;
  std::string Output;     // -o
  std::string State;      // --state
  std::string SaveState;  // --save-state
  std::vector<std::string> Sets;
  std::string Plugin;
  int32_t RefreshesPerBeat = 24;
  std::optional<double> Scale;  // --scale, 0.5..4
};

// The options from Arguments[First] on (UTF-8); Plugin defaults to the library installed beside the host.
Options ParseOptions(const std::vector<std::string>& Arguments, size_t First);

// Throws InputError with the usage unless there are exactly Positional arguments (and -o when needed).
void Expect(const Options& O, size_t Positional, bool NeedsOutput);

}  // namespace host
