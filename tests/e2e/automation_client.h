// A real `quorlin --headless --automation` process talking to a server over loopback, as
// the e2e tests drive it: one JSON command per line, one answer each.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"

namespace quorlin::testing {

// One GET over loopback with a closed connection; the body of the answer ("" on failure).
inline std::string get(unsigned short port, const std::string& path) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nConnection: close\r\n\r\n";
    if (::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, n);
    }
  }
  ::close(fd);
  auto body = answer.find("\r\n\r\n");
  return body == std::string::npos ? "" : answer.substr(body + 4);
}

class Client {
 public:
  Client(const std::filesystem::path& dataDir, unsigned short port)
      : process_(QUORLIN_BINARY_DIR "/client/app/quorlin",
                 {"--headless", "--automation", "--data-dir", dataDir.string(), "--server",
                  "http://127.0.0.1:" + std::to_string(port) + "/quorlin_php/", "--log-level",
                  "error"}) {}
  nlohmann::json ask(const nlohmann::json& command) {
    process_.writeLine(command.dump());
    auto line = process_.readLine(60);
    if (!line) return nlohmann::json{{"ok", false}, {"error", "no answer"}};
    return nlohmann::json::parse(*line, nullptr, false);
  }
  bool waitFor(const std::string& path, double seconds = 30) {
    return ask({{"cmd", "wait-until"}, {"path", path}, {"timeout", seconds}}).value("ok", false);
  }
  nlohmann::json prefs(std::vector<std::string> keys) {
    return ask({{"cmd", "prefs"}, {"keys", keys}})["values"];
  }
  void type(const std::string& path, const std::string& text) {
    ask({{"cmd", "type"}, {"path", path}, {"text", text}});
  }
  bool click(const std::string& path) {
    return ask({{"cmd", "click"}, {"path", path}})["ok"] == true;
  }
  int quit() {
    ask({{"cmd", "quit"}});
    return process_.wait();
  }

 private:
  ChildProcess process_;
};

}  // namespace quorlin::testing
