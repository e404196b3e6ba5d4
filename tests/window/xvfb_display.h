// A private X display for window tests and benchmarks: starts Xvfb on the first free display
// number from :90 and stops it again. Header-only so benchmark programs can use it too.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace engine::testing {

class XvfbDisplay {
 public:
  explicit XvfbDisplay(int width = 1280, int height = 1024) {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    for (int n = 90; n < 160 && pid_ <= 0; ++n) {
      if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;
      start(n, screen);
    }
    if (pid_ <= 0 && error_.empty()) error_ = "no free display number";
  }
  ~XvfbDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  bool ok() const { return pid_ > 0; }
  // ":93"; empty when it did not start.
  const std::string& name() const { return name_; }
  const std::string& error() const { return error_; }
  // The server's process id, -1 when it did not start.
  pid_t pid() const { return pid_; }

 private:
  void start(int n, const std::string& screen) {
    const std::string display = ":" + std::to_string(n);
    std::vector<std::string> args = {"Xvfb", display, "-screen", "0", screen, "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "Xvfb", &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
      error_ = "Xvfb is not installed (the README's test command installs it)";
      return;
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return;  // display taken: try the next one
      if (std::filesystem::exists(socket)) {
        // Another test may have started this display a moment earlier: ours then gives up
        // on the lock and exits, so it has to be alive a little after the socket appears.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        pid_ = pid;
        name_ = display;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    error_ = "Xvfb did not start";
  }

  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
};

}  // namespace engine::testing
