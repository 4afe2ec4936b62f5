#pragma once
// The built host program run as a user runs it: its exit status and everything it printed.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include "NativeFiles.h"
#include "Unicode.h"

namespace host::fixture {

struct Result {
  int Status;
  std::string Output;
};

// A variable of the host's environment: its value, or none to remove it.
struct Setting {
  std::string Name;
  std::optional<std::string> Value;
};

// Sets the variables for this process (and so for the programs it starts) while it lives.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::vector<Setting>& Settings) {
    for (const Setting& S : Settings) {
      const char* Old = std::getenv(S.Name.c_str());
      Saved.push_back({S.Name, Old ? std::optional<std::string>(Old) : std::nullopt});
      portable::SetEnvironment(S.Name.c_str(), S.Value ? S.Value->c_str() : nullptr);
    }
  }
  ~ScopedEnvironment() {
    for (const Setting& S : Saved) portable::SetEnvironment(S.Name.c_str(), S.Value ? S.Value->c_str() : nullptr);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<Setting> Saved;
};

// Arguments go to the command processor as they are (paths in double quotes, which both the POSIX
// shell and the Windows one take); the host runs with the Environment's settings.
inline Result RunHost(const std::string& Arguments, const std::vector<Setting>& Environment = {}) {
  const ScopedEnvironment Scope(Environment);
  std::string Output;
  char Buffer[512];
#if defined(_WIN32)
  // The Windows command processor drops the outermost quotes of the whole line.
  const std::string Command = "\"\"" TROVANELLA_HOST "\" " + Arguments + " 2>&1\"";
  FILE* Pipe = _wpopen(reinterpret_cast<const wchar_t*>(sys::Utf8ToUtf16(Command).c_str()), L"rb");
  while (size_t n = fread(Buffer, 1, sizeof Buffer, Pipe)) Output.append(Buffer, n);
  return {_pclose(Pipe), Output};
#else
  const std::string Command = "\"" TROVANELLA_HOST "\" " + Arguments + " 2>&1";
  FILE* Pipe = popen(Command.c_str(), "r");
  while (size_t n = fread(Buffer, 1, sizeof Buffer, Pipe)) Output.append(Buffer, n);
  const int Status = pclose(Pipe);
  return {WIFEXITED(Status) ? WEXITSTATUS(Status) : -1, Output};
#endif
}

inline std::string Example(const std::string& Name) { return std::string(TROVANELLA_EXAMPLES) + "/" + Name; }

}  // namespace host::fixture
