#include "engine/services/analytics.h"

#include <fmt/chrono.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {

std::string utcNow() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  return fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", fmt::gmtime(now));
}

}  // namespace

Analytics::Analytics(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
}

void Analytics::event(std::string name, std::vector<std::pair<std::string, std::string>> fields) {
  if (!file_.empty()) {
    nlohmann::ordered_json line;
    line["event"] = name;
    line["time"] = utcNow();
    auto& object = line["fields"] = nlohmann::ordered_json::object();
    for (const auto& [key, value] : fields) object[key] = value;
    // Events never affect the game: text that is not UTF-8 is written with replacement
    // characters rather than dropped, and a file that cannot be written only costs a log line.
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    if (!out) log::warn("Analytics: cannot append to {}", file_.string());
  }
  events_.push_back(AnalyticsEvent{std::move(name), std::move(fields)});
}

}  // namespace engine
