// The operators' listener: a small HTTP/1.1 server (Boost.Beast) on a thread of its own that
// answers "GET /metrics" with a registry's Prometheus text and hands every other request to
// a handler (the game server's console), or answers 404 without one. It is meant for
// loopback or a private network: /metrics needs no login, whatever the handler asks.
//
// Requests are read one at a time per connection, headers and body limited to 64 KiB each and
// the whole request to 10 s; the handler runs on the listener's thread, so it may block
// briefly (a storage write) but never for long. start() binds and starts the thread; the
// listener stops and joins when the object goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/metrics/registry.h"

namespace metrics {

struct AdminRequest {
  std::string method, target, body;
  std::string peer;  // the client's address
  // Header names in lower case, as they came.
  std::vector<std::pair<std::string, std::string>> headers;
  // The first header named `name` (lower case), or nullptr.
  const std::string* header(std::string_view name) const;
};

struct AdminResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // further headers
};

using AdminHandler = std::function<AdminResponse(const AdminRequest&)>;

class AdminListener {
 public:
  // nullptr with `error` set when `address`:`port` cannot be bound (port 0: any free one).
  static std::unique_ptr<AdminListener> start(const std::string& address, int port,
                                              Registry& registry, AdminHandler handler,
                                              std::string* error);
  ~AdminListener();
  AdminListener(const AdminListener&) = delete;
  AdminListener& operator=(const AdminListener&) = delete;

  unsigned short port() const;

 private:
  AdminListener();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What the listener answers for `request` without its socket: /metrics from `registry`, the
// rest from `handler` (404 without one).
AdminResponse answerAdmin(const AdminRequest& request, Registry& registry,
                          const AdminHandler& handler);

}  // namespace metrics
