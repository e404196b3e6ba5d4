// A tiny HTTP/1.1 server on 127.0.0.1 for transport tests. Each connection is served on its
// own thread by `route`, which sees the request (request line, headers, body) and returns the
// status and body to answer; a status of 0 keeps the connection open without an answer until
// the server stops (a server that hangs). Every request is recorded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::testing {

struct ReceivedRequest {
  std::string method;
  std::string target;   // path and query as sent
  std::string headers;  // the raw header lines
  std::string body;
};

struct CannedAnswer {
  int status = 200;
  std::string body;
  std::string extraHeaders;  // "Location: ...\r\n"
};

class LoopbackServer {
 public:
  using Route = std::function<CannedAnswer(const ReceivedRequest&)>;

  explicit LoopbackServer(Route route) : route_(std::move(route)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }

  ~LoopbackServer() {
    stopping_ = true;
    acceptor_.join();
    for (auto& t : connections_) t.join();
    ::close(listener_);
  }

  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

  std::vector<ReceivedRequest> received() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  // Waits for `fd` to become readable, giving up when the server stops.
  bool readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    while (!stopping_) {
      if (::poll(&p, 1, 10) > 0) return true;
    }
    return false;
  }

  void acceptLoop() {
    while (readable(listener_)) {
      int client = ::accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      connections_.emplace_back([this, client] { serve(client); });
    }
  }

  void serve(int client) {
    std::string data;
    char chunk[4096];
    std::size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
      if (!readable(client)) return finish(client);
      ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
      if (n <= 0) return finish(client);
      data.append(chunk, static_cast<std::size_t>(n));
    }
    ReceivedRequest request;
    std::string head = data.substr(0, headerEnd);
    std::size_t lineEnd = head.find("\r\n");
    std::string requestLine = head.substr(0, lineEnd);
    request.method = requestLine.substr(0, requestLine.find(' '));
    std::size_t targetStart = requestLine.find(' ') + 1;
    request.target = requestLine.substr(targetStart, requestLine.rfind(' ') - targetStart);
    request.headers = lineEnd == std::string::npos ? "" : head.substr(lineEnd + 2);
    std::size_t contentLength = 0;
    if (auto at = request.headers.find("Content-Length: "); at != std::string::npos) {
      contentLength = std::stoul(request.headers.substr(at + 16));
    }
    request.body = data.substr(headerEnd + 4);
    while (request.body.size() < contentLength) {
      if (!readable(client)) return finish(client);
      ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
      if (n <= 0) return finish(client);
      request.body.append(chunk, static_cast<std::size_t>(n));
    }
    {
      std::lock_guard lock(mutex_);
      received_.push_back(request);
    }
    CannedAnswer answer = route_(request);
    if (answer.status == 0) {
      while (readable(client)) {
        if (::recv(client, chunk, sizeof chunk, 0) <= 0) break;
      }
      return finish(client);
    }
    std::string response = "HTTP/1.1 " + std::to_string(answer.status) + " Canned\r\n" +
                           "Content-Length: " + std::to_string(answer.body.size()) + "\r\n" +
                           answer.extraHeaders + "Connection: close\r\n\r\n" + answer.body;
    ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
    finish(client);
  }

  void finish(int client) { ::close(client); }

  Route route_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // touched by the acceptor thread only, then joined
  std::mutex mutex_;
  std::vector<ReceivedRequest> received_;
};

}  // namespace engine::testing
