// Test doubles of the HTTP transport.
//
// ScriptedTransport answers from a table of request texts (see requestText()) and records the
// text of every request it was given. Rules are tried in the order they were added; the first
// one that matches and is not used up answers. A request that no rule answers gets an empty
// answer, as a transport failure would, and is logged.
//
// InProcessTransport hands each request to a function (the game server's handler, run in the
// test's process) and delivers what it returns.
//
// Both answer at the next poll(), never inside send(), like the real transport.
#pragma once

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/net/http_client.h"

namespace engine {

class ScriptedTransport final : public HttpTransport {
 public:
  static constexpr int kAlways = std::numeric_limits<int>::max();

  // Answers requests whose text equals `text`, the first `times` times.
  ScriptedTransport& on(std::string text, std::string answer, int times = kAlways);
  // Answers requests whose text starts with `prefix`, the first `times` times.
  ScriptedTransport& onPrefix(std::string prefix, std::string answer, int times = kAlways);

  // Every request text, in the order sent.
  const std::vector<std::string>& texts() const { return texts_; }
  const std::vector<HttpRequest>& requests() const { return requests_; }
  void clearRecord();

  void send(HttpRequest request, Done done) override;
  void poll() override;
  std::size_t inFlight() const override { return queued_.size(); }

 private:
  struct Rule {
    std::string text;
    bool prefix;
    std::string answer;
    int usesLeft;
  };
  std::vector<Rule> rules_;
  std::vector<std::string> texts_;
  std::vector<HttpRequest> requests_;
  std::vector<std::pair<Done, std::string>> queued_;
};

class InProcessTransport final : public HttpTransport {
 public:
  using Handler = std::function<std::string(const HttpRequest&)>;
  explicit InProcessTransport(Handler handler) : handler_(std::move(handler)) {}

  void send(HttpRequest request, Done done) override;
  // Runs the handler for each request sent before this poll, in order, and delivers its
  // answer. Requests sent by those deliveries wait for the next poll.
  void poll() override;
  std::size_t inFlight() const override { return queued_.size(); }

 private:
  Handler handler_;
  std::vector<std::pair<HttpRequest, Done>> queued_;
};

}  // namespace engine
