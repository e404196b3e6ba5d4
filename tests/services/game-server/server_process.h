// Runs the real quorlin-server binary for loopback tests: its own data directory, a port,
// the shipped settings with flags over them; killed with SIGKILL when the object goes.
// Header-only so that the client's tests can use it too.
#pragma once

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gameserver::testing {

inline std::string serverBinary() {
  return std::string(QUORLIN_BINARY_DIR) + "/services/quorlin-server";
}

// A loopback port that was free a moment ago, kept for this test process: CTest runs tests
// side by side, each in a process of its own, and a port the kernel has just handed to one of
// them may be handed to the next as well once it is closed again. Two servers started on one
// port would leave one test talking to the other's server. A lock on a file named after the
// port, held until the process ends, keeps every other caller of this function off it.
inline unsigned short unusedPort() {
  auto kernelPort = [] {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
  };
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / "quorlin-test-ports";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const unsigned short port = kernelPort();
    const std::string file = (folder / std::to_string(port)).string();
    int fd = ::open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return port;                               // nowhere to keep it: as it is
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return port;  // the descriptor stays open
    ::close(fd);
  }
  return kernelPort();
}

// Waits until a loopback port accepts connections (up to 10 s).
inline bool waitUntilAccepting(unsigned short port) {
  for (int i = 0; i < 200; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    bool up = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

class ServerProcess {
 public:
  // `dir` holds data/, content/ and the card list; `extra` are further flags.
  ServerProcess(const std::filesystem::path& dir, unsigned short port,
                std::vector<std::string> extra = {})
      : port_(port) {
    // The shipped settings unless the test brings its own.
    const bool ownConfig = std::find(extra.begin(), extra.end(), "--config") != extra.end();
    std::vector<std::string> args = {
        serverBinary(),
        "--config",
        ownConfig ? *(std::find(extra.begin(), extra.end(), "--config") + 1)
                  : std::string(QUORLIN_SOURCE_DIR) + "/config/quorlin-server.toml",
        "--data-dir",
        (dir / "data").string(),
        "--port",
        std::to_string(port),
        "--public-base",
        "http://127.0.0.1:" + std::to_string(port),
        "--log-level",
        "warn"};
    // Tests run side by side: the room service takes any free port unless one is asked for.
    if (std::find(extra.begin(), extra.end(), "--room-port") == extra.end())
      args.insert(args.end(), {"--room-port", "0"});
    if (std::find(extra.begin(), extra.end(), "--admin-port") == extra.end())
      args.insert(args.end(), {"--admin-port", "0"});
    // The shipped settings name the stage list relative to the source tree; tests that bring
    // their own card list bring no stage list unless they ask for one.
    if (std::find(extra.begin(), extra.end(), "--stage-list") == extra.end())
      args.insert(args.end(), {"--stage-list", ""});
    for (std::size_t i = 0; i < extra.size(); ++i) {
      if (extra[i] == "--config") {
        ++i;  // already in place
        continue;
      }
      args.push_back(extra[i]);
    }
    pid_ = fork();
    if (pid_ == 0) {
      std::string log = (dir / "server.log").string();
      if (!freopen(log.c_str(), "a", stdout) || !freopen(log.c_str(), "a", stderr)) _exit(126);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  // Waits until the port accepts connections (up to 10 s).
  bool waitUntilListening() const { return waitUntilAccepting(port_); }
  void kill() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  ~ServerProcess() { kill(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

 private:
  pid_t pid_ = -1;
  unsigned short port_;
};

}  // namespace gameserver::testing
