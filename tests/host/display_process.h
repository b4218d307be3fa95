#pragma once
// Processes that serve a display to the window tests: Xvfb, or a fault server.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace host_testing {

// A process whose first line of output is a display number: Xvfb -displayfd, or the
// fault server.
class DisplayProcess {
 public:
  // `args` with "FD" standing for the descriptor the number is written to (else stdout).
  explicit DisplayProcess(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    bool toStdout = true;
    for (auto& a : args)
      if (a == "FD") a = std::to_string(fds[1]), toStdout = false;
    if (toStdout) posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // Xvfb's complaints about display numbers taken by other servers are no concern here.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    char c;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number_ += c;
    close(fds[0]);
  }
  ~DisplayProcess() { stop(); }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // ":N", or "" when it did not start.
  std::string display() const { return number_.empty() ? "" : ":" + number_; }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string number_;
};

inline DisplayProcess xvfb(const std::string& screen = "1024x768x24") {
  return DisplayProcess({"Xvfb", "-displayfd", "FD", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
}

}  // namespace host_testing
