/*
 * Registers a set of counters and a latency histogram for each route, then books every observed
 * request on the set of its endpoint. Request count and latency are recorded whatever the outcome;
 * a refusal or failure adds to one further counter. The map is filled in the constructor and only
 * searched by observe(), which therefore needs no lock.
 */
#include "services/game-server/request_metrics.h"

#include <algorithm>
#include <string>

#include "protocol/wire_formats.h"

namespace gameserver {
namespace {

// The fixed refusal answers of `endpoint` by its wire format (every answer after the first).
std::vector<std::string_view> refusalsOf(std::string_view endpoint) {
  // A format with a single answer has no refusals and ends at the empty list, as does a path
  // without a format.
  for (const auto* format : protocol::wire::kAllFormats)
    if (format->path == endpoint && format->answers.size() > 1)
      return {format->answers.begin() + 1, format->answers.end()};
  return {};
}

}  // namespace

RequestMetrics::Endpoint RequestMetrics::make(metrics::Registry& registry,
                                              std::string_view endpoint) {
  const metrics::Labels labels = {{"endpoint", std::string(endpoint)}};
  // Both refusal counters share one metric name and differ in the reason label, which is added to
  // a copy so that the other series keep the endpoint label alone.
  auto refused = [&](const char* reason) {
    auto withReason = labels;
    withReason.emplace_back("reason", reason);
    return &registry.counter("quorlin_refusals_total",
                             "Requests refused, by endpoint and reason (rate_limit: a request "
                             "rate limit; answer: the endpoint answered a refusal text)",
                             withReason);
  };
  return Endpoint{
      &registry.counter("quorlin_requests_total", "Requests received, by endpoint", labels),
      refused("rate_limit"),
      refused("answer"),
      &registry.counter("quorlin_request_failures_total",
                        "Requests that failed inside the server (answered 500), by endpoint",
                        labels),
      &registry.histogram("quorlin_request_duration_seconds",
                          "Time from a request's arrival at the handler to its answer", labels),
      refusalsOf(endpoint)};
}

RequestMetrics::RequestMetrics(metrics::Registry& registry, const RouteTable& routes) {
  std::vector<std::string_view> names;
  for (const auto& [name, route] : routes) names.push_back(name);
  std::sort(names.begin(), names.end());  // series in a stable order
  // The map's keys are views of the route table's names, so that text must outlive this object.
  for (auto name : names) endpoints_.emplace(name, make(registry, name));
  other_ = make(registry, "other");
}

void RequestMetrics::observe(std::string_view endpoint, Outcome outcome, std::string_view answer,
                             double seconds) {
  auto found = endpoints_.find(endpoint);
  Endpoint& e = found == endpoints_.end() ? other_ : found->second;
  e.requests->add();
  e.latency->observe(seconds);
  switch (outcome) {
    case Outcome::limited:
      e.refusedByLimit->add();
      break;
    case Outcome::failed:
      e.failures->add();
      break;
    case Outcome::answered:
      // The whole answer must equal a refusal text. Requests stopped by a rate limit do not get
      // here, so none is counted under both reasons.
      if (std::find(e.refusals.begin(), e.refusals.end(), answer) != e.refusals.end())
        e.refusedByAnswer->add();
      break;
    case Outcome::unknown:
      break;
  }
}

}  // namespace gameserver
