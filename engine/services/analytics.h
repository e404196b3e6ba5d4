// Analytics: named events with text fields ("GoldenCardFound", "BuyPack", ...).
// The real sink appends one JSON line per event to a file in the data directory; tests read
// the events back from memory. Events never affect the game.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/app.h"

namespace engine {

struct AnalyticsEvent {
  std::string name;
  std::vector<std::pair<std::string, std::string>> fields;
};

class Analytics : public Service {
 public:
  // Keeps events in memory only.
  Analytics() = default;
  // Also appends each event as a JSON line to `file`.
  explicit Analytics(std::filesystem::path file);

  void event(std::string name, std::vector<std::pair<std::string, std::string>> fields = {});

  const std::vector<AnalyticsEvent>& events() const { return events_; }
  void clear() { events_.clear(); }

 private:
  std::filesystem::path file_;
  std::vector<AnalyticsEvent> events_;
};

inline Analytics& analytics() { return app().get<Analytics>(); }

}  // namespace engine
