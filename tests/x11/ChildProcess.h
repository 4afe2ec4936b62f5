#pragma once
// A program of ours running on an X display (DISPLAY set, TROVANELLA_DISPLAY=x11), its standard output
// read line by line and its error output kept, killed if it is still running at the end.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace trovanella_test {

using Clock = std::chrono::steady_clock;
constexpr auto Patience = std::chrono::seconds(30);  // only a failing run waits this long

class ChildProcess {
 public:
  // Arguments[0] is the program's path; Environment holds further variables for the program.
  ChildProcess(const std::string& DisplayName, const std::vector<std::string>& Arguments,
               const std::vector<std::pair<std::string, std::string>>& Environment = {}) {
    int Out[2], Err[2];
    if (pipe(Out) != 0 || pipe(Err) != 0) return;
    std::vector<char*> Argv;
    for (const std::string& A : Arguments) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    Pid = fork();
    if (Pid == 0) {
      dup2(Out[1], STDOUT_FILENO);
      dup2(Err[1], STDERR_FILENO);
      setenv("DISPLAY", DisplayName.c_str(), 1);
      setenv("TROVANELLA_DISPLAY", "x11", 1);
      for (const auto& [Name, Value] : Environment) setenv(Name.c_str(), Value.c_str(), 1);
      execv(Argv[0], Argv.data());
      _exit(127);
    }
    close(Out[1]);
    close(Err[1]);
    OutFd = Out[0];
    ErrFd = Err[0];
  }
  ~ChildProcess() {
    if (Pid > 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    if (OutFd >= 0) close(OutFd);
    if (ErrFd >= 0) close(ErrFd);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Reads lines until one equals Wanted; all lines read since the last call go to Lines().
  bool WaitForLine(const std::string& Wanted) {
    const auto Deadline = Clock::now() + Patience;
    while (Clock::now() < Deadline) {
      if (TakeLine(Wanted)) return true;
      pollfd Poll = {OutFd, POLLIN, 0};
      if (poll(&Poll, 1, 100) > 0 && !ReadSome()) return TakeLine(Wanted);
    }
    return false;
  }
  std::vector<std::string> TakeLines() { return std::exchange(Seen, {}); }
  pid_t Id() const { return Pid; }

  // The exit status (128 for a signal), or -1 when the program has not ended in time.
  int WaitForExit() {
    const auto Deadline = Clock::now() + Patience;
    while (Clock::now() < Deadline) {
      int ExitState = 0;
      if (waitpid(Pid, &ExitState, WNOHANG) == Pid) {
        Pid = -1;
        return WIFEXITED(ExitState) ? WEXITSTATUS(ExitState) : 128;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  std::string ErrorOutput() {
    std::string All;
    char Buffer[512];
    fcntl(ErrFd, F_SETFL, O_NONBLOCK);
    for (ssize_t N; (N = read(ErrFd, Buffer, sizeof Buffer)) > 0;) All.append(Buffer, static_cast<size_t>(N));
    return All;
  }

 private:
  bool ReadSome() {
    char Buffer[512];
    const ssize_t N = read(OutFd, Buffer, sizeof Buffer);
    if (N <= 0) return false;
    Pending.append(Buffer, static_cast<size_t>(N));
    return true;
  }
  // Moves complete lines to Seen; true once Wanted was among them.
  bool TakeLine(const std::string& Wanted) {
    bool Found = false;
    for (size_t End; (End = Pending.find('\n')) != std::string::npos; Pending.erase(0, End + 1)) {
      Seen.push_back(Pending.substr(0, End));
      Found |= Seen.back() == Wanted;
    }
    return Found || std::find(Seen.begin(), Seen.end(), Wanted) != Seen.end();
  }

  pid_t Pid = -1;
  int OutFd = -1;
  int ErrFd = -1;
  std::string Pending;
  std::vector<std::string> Seen;
};

}  // namespace trovanella_test
