#pragma once
// A private virtual X server for the end-to-end tests and the present benchmark: Xvfb on the first
// display number that no other server holds (no lock file, no socket), stopped again on destruction.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace trovanella_test {

// True when Program is an executable somewhere on $PATH.
inline bool IsInstalled(const std::string& Program) {
  const char* Path = std::getenv("PATH");
  std::string Folders = Path ? Path : "";
  for (size_t Start = 0; Start <= Folders.size();) {
    const size_t End = std::min(Folders.find(':', Start), Folders.size());
    if (access((Folders.substr(Start, End - Start) + "/" + Program).c_str(), X_OK) == 0) return true;
    Start = End + 1;
  }
  return false;
}

class XvfbServer {
 public:
  XvfbServer() = default;
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;
  ~XvfbServer() { Stop(); }

  // Starts a 1280 x 800 x 24 screen; false when no display number up to 99 gave a running server.
  bool Start() {
    for (int Number = 60; Number < 100; ++Number) {
      if (IsTaken(Number)) continue;
      if (Launch(Number)) return true;
    }
    return false;
  }

  void Stop() {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    waitpid(Pid, nullptr, 0);
    Pid = -1;
  }

  // ":N", for DISPLAY.
  const std::string& Name() const { return DisplayName; }

 private:
  static std::string LockFile(int Number) { return "/tmp/.X" + std::to_string(Number) + "-lock"; }
  static std::string Socket(int Number) { return "/tmp/.X11-unix/X" + std::to_string(Number); }
  static bool IsTaken(int Number) {
    return access(LockFile(Number).c_str(), F_OK) == 0 || access(Socket(Number).c_str(), F_OK) == 0;
  }

  // The pid written in the lock file: tells our server from one that a parallel run started.
  static pid_t LockHolder(int Number) {
    std::ifstream Lock(LockFile(Number));
    long Holder = 0;
    Lock >> Holder;
    return static_cast<pid_t>(Holder);
  }

  // The server is ready once its socket exists and the lock is its own; it exits at once when
  // another one won the number.
  bool Launch(int Number) {
    const std::string Name = ":" + std::to_string(Number);
    Pid = fork();
    if (Pid == 0) {
      const int Quiet = open("/dev/null", O_WRONLY);
      dup2(Quiet, STDOUT_FILENO);
      dup2(Quiet, STDERR_FILENO);
      execlp("Xvfb", "Xvfb", Name.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr);
      _exit(127);
    }
    for (int Try = 0; Try < 500; ++Try) {
      if (waitpid(Pid, nullptr, WNOHANG) == Pid) {
        Pid = -1;
        return false;
      }
      if (access(Socket(Number).c_str(), F_OK) == 0 && LockHolder(Number) == Pid) {
        DisplayName = Name;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Stop();
    return false;
  }

  pid_t Pid = -1;
  std::string DisplayName;
};

}  // namespace trovanella_test
