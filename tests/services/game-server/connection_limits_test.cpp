// The socket front under connection floods: one address holds a bounded number of
// connections, and at the process's descriptor limit the front waits instead of spinning,
// logs at a bounded rate and serves normally once descriptors are free again.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "services/game-server/http_front.h"
#include "tests/services/game-server/loopback_client.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

// A front on its own thread over a test server.
struct RunningFront {
  explicit RunningFront(TestServer& t, const std::function<void(ServerConfig&)>& adjust) {
    config = t.config();
    config.port = 0;
    config.threads = 2;
    adjust(config);
    front = std::make_unique<HttpFront>(t.server(), config);
    std::string error;
    if (!front->listen(&error)) throw std::runtime_error(error);
    runner = std::thread([this] { front->run(); });
  }
  ~RunningFront() {
    front->stop();
    runner.join();
  }
  ServerConfig config;
  std::unique_ptr<HttpFront> front;
  std::thread runner;
};

// A connected loopback socket, -1 when none could be made.
int connectTo(unsigned short port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Sends one request on `fd` and reads until the answer's end or the close; "" when the
// server closed without answering.
std::string exchange(int fd) {
  std::string request = "GET /quorlin_php/version_int.txt HTTP/1.1\r\nHost: x\r\n\r\n";
  if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) < 0) return "";
  timeval wait{2, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  std::string got;
  char buf[1024];
  while (got.find("\r\n\r\n44") == std::string::npos) {
    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    got.append(buf, static_cast<std::size_t>(n));
  }
  return got;
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](timeval t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int openDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
    ++count;
  return count;
}

TEST(ConnectionLimits, OneAddressHoldsAtMostItsShare) {
  TestServer t;
  RunningFront running(t, [](ServerConfig& c) { c.connectionsPerAddress = 3; });
  unsigned short port = running.front->port();
  std::vector<int> held;
  for (int i = 0; i < 3; ++i) {
    held.push_back(connectTo(port));
    EXPECT_NE(exchange(held.back()).find("\r\n\r\n44"), std::string::npos) << i;
  }
  int extra = connectTo(port);
  EXPECT_EQ(exchange(extra), "");  // closed unanswered
  ::close(extra);
  ::close(held.back());
  held.pop_back();
  // The place is free once the server has seen the close.
  std::string answer;
  for (int attempt = 0; attempt < 50 && answer.empty(); ++attempt) {
    int again = connectTo(port);
    answer = exchange(again);
    ::close(again);
    if (answer.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_NE(answer.find("\r\n\r\n44"), std::string::npos);
  for (int fd : held) ::close(fd);
}

// Holds the process at its descriptor limit for 10 seconds with connections the front
// cannot accept.
TEST(ConnectionLimits, DescriptorExhaustionIsWaitedOutQuietly) {
  TestServer t;
  RunningFront running(t, [](ServerConfig& c) {
    c.connectionsPerAddress = 1 << 20;  // the flood comes from one address
    c.readTimeoutSeconds = 60;          // accepted connections stay for the whole flood
  });
  unsigned short port = running.front->port();
  ASSERT_TRUE(loopbackRequest(port, "GET", "/quorlin_php/version_int.txt"));

  std::ostringstream logText;
  auto previous = spdlog::default_logger();
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(logText);
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("flood", sink));

  rlimit saved{};
  getrlimit(RLIMIT_NOFILE, &saved);
  rlimit low = saved;
  low.rlim_cur = static_cast<rlim_t>(openDescriptors() + 64);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  std::vector<int> flood;
  for (int fd; (fd = connectTo(port)) >= 0;) flood.push_back(fd);
  ASSERT_GT(flood.size(), 10u);

  double cpuBefore = cpuSeconds();
  std::this_thread::sleep_for(std::chrono::seconds(10));
  double cpu = cpuSeconds() - cpuBefore;

  for (int fd : flood) ::close(fd);
  setrlimit(RLIMIT_NOFILE, &saved);
  auto start = std::chrono::steady_clock::now();
  auto answer = loopbackRequest(port, "GET", "/quorlin_php/version_int.txt");
  auto latency = std::chrono::steady_clock::now() - start;
  spdlog::set_default_logger(previous);

  std::string log = logText.str();
  auto lines = std::count(log.begin(), log.end(), '\n');
  EXPECT_NE(log.find("accept: Too many open files"), std::string::npos) << log;
  EXPECT_LE(lines, 25) << log;  // about one line a second
  EXPECT_LT(cpu, 1.0) << "CPU seconds used while waiting";
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->body, "44");
  EXPECT_LT(latency, std::chrono::seconds(1));
  std::printf("flood: %zu connections held, %.3f CPU s in 10 s, %ld log lines, %.1f ms after\n",
              flood.size(), cpu, static_cast<long>(lines),
              std::chrono::duration<double, std::milli>(latency).count());
}

}  // namespace
}  // namespace gameserver::testing
