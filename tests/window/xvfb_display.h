// A private X display for window tests and benchmarks: starts Xvfb and stops it again. Xvfb
// picks a free display number itself ("-displayfd") and holds its lock file for as long as it
// runs, so tests started at the same moment never share a display. Header-only so benchmark
// programs can use it too.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace engine::testing {

class XvfbDisplay {
 public:
  explicit XvfbDisplay(int width = 1280, int height = 1024) {
    start(std::to_string(width) + "x" + std::to_string(height) + "x24");
  }
  ~XvfbDisplay() { stop(); }
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  bool ok() const { return pid_ > 0; }
  // ":93"; empty when it did not start.
  const std::string& name() const { return name_; }
  const std::string& error() const { return error_; }
  // The server's process id, -1 when it did not start.
  pid_t pid() const { return pid_; }

 private:
  void start(const std::string& screen) {
    // Xvfb writes the display number it took to this pipe once it accepts connections.
    int ends[2];
    if (pipe(ends) != 0) {
      error_ = "no pipe for Xvfb";
      return;
    }
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    std::string fd = std::to_string(ends[1]);
    // -noreset: by default the server resets when its last client leaves, and a window
    // opened during that reset finds no display (a test opening two windows in turn failed so).
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-noreset"};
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
    close(ends[1]);
    if (rc != 0) {
      close(ends[0]);
      error_ = "Xvfb is not installed (the README's test command installs it)";
      return;
    }
    pid_ = pid;
    std::string number = readNumber(ends[0]);
    close(ends[0]);
    if (number.empty()) {
      stop();
      if (error_.empty()) error_ = "Xvfb did not start";
      return;
    }
    name_ = ":" + number;
  }

  // The digits before the newline; empty when Xvfb exits or stays silent for ten seconds.
  std::string readNumber(int fd) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (text.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) {
        error_ = "Xvfb did not report its display in time";
        return {};
      }
      pollfd p{fd, POLLIN, 0};
      int ready = poll(&p, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) continue;
      char buffer[32];
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return {};  // Xvfb exited without taking a display
      text.append(buffer, static_cast<size_t>(n));
    }
    text.resize(text.find('\n'));
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return text;
  }

  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
};

}  // namespace engine::testing
