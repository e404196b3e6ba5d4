// A throw-away redis-server for a test: its own loopback port and folder, nothing saved to
// disk, stopped (SIGTERM) when the object goes or by stop(); start() runs it again on the
// same port. Header-only so that the e2e tests can use it too.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/services/game-server/server_process.h"

namespace quorlin::testing {

inline bool redisInstalled() { return std::system("command -v redis-server >/dev/null 2>&1") == 0; }

class RedisProcess {
 public:
  RedisProcess(std::filesystem::path dir, unsigned short port) : dir_(std::move(dir)), port_(port) {
    std::filesystem::create_directories(dir_);
    start();
  }
  ~RedisProcess() { stop(); }
  RedisProcess(const RedisProcess&) = delete;
  RedisProcess& operator=(const RedisProcess&) = delete;

  std::string url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  unsigned short port() const { return port_; }

  // Starts it and waits until it accepts connections (up to 10 s); false when it does not.
  bool start() {
    if (pid_ > 0) return true;
    std::vector<std::string> args = {"redis-server",
                                     "--port",
                                     std::to_string(port_),
                                     "--bind",
                                     "127.0.0.1",
                                     "--save",
                                     "",
                                     "--appendonly",
                                     "no",
                                     "--dir",
                                     dir_.string(),
                                     "--logfile",
                                     (dir_ / "redis.log").string()};
    pid_ = fork();
    if (pid_ == 0) {
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    return gameserver::testing::waitUntilAccepting(port_);
  }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  std::filesystem::path dir_;
  unsigned short port_;
  pid_t pid_ = -1;
};

}  // namespace quorlin::testing
