#pragma once
// The built host program run as a user runs it: its exit status and everything it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace host::fixture {

struct Result {
  int Status;
  std::string Output;
};

// Arguments go to the shell as they are (quote paths); Environment, such as "env -u DISPLAY", goes first.
inline Result RunHost(const std::string& Arguments, const std::string& Environment = "") {
  const std::string Command = Environment + " '" + TROVANELLA_HOST + "' " + Arguments + " 2>&1";
  FILE* Pipe = popen(Command.c_str(), "r");
  std::string Output;
  char Buffer[512];
  while (size_t n = fread(Buffer, 1, sizeof Buffer, Pipe)) Output.append(Buffer, n);
  const int Status = pclose(Pipe);
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Output};
}

inline std::string Example(const std::string& Name) { return std::string(TROVANELLA_EXAMPLES) + "/" + Name; }

}  // namespace host::fixture
