// The console's live page and its JSON view of the registry, which the page's script polls:
// cumulative counts and histogram buckets, from which the script draws rates and latency
// percentiles over each polling interval.
#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "services/game-server/admin_console/console.h"
#include "services/game-server/admin_console/html.h"

namespace gameserver::console {
namespace {

// A missing label gives "", the same as a label with an empty value.
std::string labelOf(const metrics::Sample& sample, std::string_view key) {
  for (const auto& [name, value] : sample.labels)
    if (name == key) return value;
  return "";
}

nlohmann::json buckets(const metrics::Histogram::Snapshot& h) {
  // A braced list of pairs that start with strings becomes a JSON object, not an array.
  return nlohmann::json{{"count", h.count}, {"sum", h.sum}, {"buckets", h.counts}};
}

}  // namespace

// Sorts the registry's samples into sections by family name. An endpoint without requests,
// refusals or timings is left out, and one that is present may have only some of the keys, so the
// reader must expect missing ones.
Console::Reply Console::liveFigures(Visit&) {
  // Created as objects so that a section without entries is sent as {} and not as null.
  nlohmann::json endpoints = nlohmann::json::object(), storage = nlohmann::json::object(),
                 gauges = nlohmann::json::object();
  nlohmann::json bounds = metrics::latencyBounds();
  std::map<std::string, double> refusals;  // summed over the reasons
  for (const auto& family : server_.metrics().collect()) {
    for (const auto& sample : family.samples) {
      const std::string endpoint = labelOf(sample, "endpoint");
      if (family.name == "quorlin_requests_total" && sample.value > 0)
        endpoints[endpoint]["requests"] = sample.value;
      else if (family.name == "quorlin_refusals_total" && sample.value > 0)
        refusals[endpoint] += sample.value;
      else if (family.name == "quorlin_request_duration_seconds" && sample.histogram->count > 0)
        endpoints[endpoint]["latency"] = buckets(*sample.histogram);
      else if (family.name == "quorlin_storage_duration_seconds")
        storage[labelOf(sample, "operation")] = buckets(*sample.histogram);
      else if (family.kind == metrics::Kind::gauge)
        gauges[family.name] = sample.value;
    }
  }
  // Written after the loop because an endpoint can have several refusal samples, and assigning
  // each in turn would keep just the last: samples of 3 and 2 add up to 5. An endpoint that has
  // only refusals gets its entry here.
  for (const auto& [endpoint, count] : refusals) endpoints[endpoint]["refusals"] = count;
  nlohmann::json view = {{"at", options_.clock()}, {"serverTime", formatTime(server_.now())},
                         {"bounds", bounds},       {"endpoints", endpoints},
                         {"storage", storage},     {"gauges", gauges}};
  return Reply{200, "", view.dump(), ""};
}

Console::Reply Console::dashboard(Visit&) {
  std::vector<AuditEntry> changes;
  // Account 0 holds the changes tied to no player, such as those to tournaments and the season; a
  // grant is filed under its player and is not listed here.
  server_.storage().read([&](StorageSession& s) { changes = s.audit(0, 20); });
  std::vector<std::vector<Cell>> rows;
  for (const auto& e : changes)
    rows.push_back({Cell::text(formatTime(e.at)), Cell::text(e.address), Cell::text(e.detail)});
  // Only the frame is written here: the canvases and the body of the endpoint table are empty
  // until the page's script fills them, so the ids have to match the script's.
  std::string html =
      "<h1>Live</h1><p class=\"muted\" id=\"live-status\">Waiting for the first figures…</p>"
      "<div class=\"charts\">"
      "<figure class=\"card\"><figcaption>Requests and refusals per second</figcaption>"
      "<canvas id=\"chart-requests\" width=\"480\" height=\"200\"></canvas></figure>"
      "<figure class=\"card\"><figcaption>Latency p50 / p95 / p99 (ms)</figcaption>"
      "<canvas id=\"chart-latency\" width=\"480\" height=\"200\"></canvas></figure>"
      "<figure class=\"card\"><figcaption>Open rooms and connections</figcaption>"
      "<canvas id=\"chart-rooms\" width=\"480\" height=\"200\"></canvas></figure>"
      "</div><h2>By endpoint</h2><div class=\"scroll\"><table id=\"endpoints\"><thead><tr>"
      "<th>Endpoint</th><th>Requests/s</th><th>Refusals/s</th><th>p95 ms</th><th>Total</th>"
      "</tr></thead><tbody></tbody></table></div>"
      "<h2>Latest console changes beyond accounts</h2>" +
      table({"Time", "From", "What"}, rows, "none yet");
  return Reply{200, "Live", html, ""};
}

}  // namespace gameserver::console
