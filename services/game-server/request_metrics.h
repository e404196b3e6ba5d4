// The game server's figures of its requests, per endpoint of the route table: requests,
// refusals (by the rate limits, or answered with one of the endpoint's refusal texts) and
// internal failures, and the time each took to answer. Paths outside the table count under
// the endpoint "other", so no client can add series. Every series is registered at
// construction; observe() only looks one up and updates atomics. Thread-safe.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "services/game-server/routes.h"
#include "services/metrics/registry.h"

namespace gameserver {

class RequestMetrics {
 public:
  RequestMetrics(metrics::Registry& registry, const RouteTable& routes);

  enum class Outcome {
    answered,  // the endpoint's answer: a refusal when it is one of its refusal texts
    limited,   // refused by a rate limit
    failed,    // an internal failure (500)
    unknown    // no such endpoint (404)
  };
  void observe(std::string_view endpoint, Outcome outcome, std::string_view answer, double seconds);

 private:
  struct Endpoint {
    metrics::Counter* requests;
    metrics::Counter* refusedByLimit;
    metrics::Counter* refusedByAnswer;
    metrics::Counter* failures;
    metrics::Histogram* latency;
    std::vector<std::string_view> refusals;  // the endpoint's refusal answers
  };
  Endpoint make(metrics::Registry& registry, std::string_view endpoint);

  std::unordered_map<std::string_view, Endpoint> endpoints_;
  Endpoint other_;
};

}  // namespace gameserver
