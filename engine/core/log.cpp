/*
 * Hands each line first to every living LogCapture and then to one shared spdlog logger. The level
 * is applied only by that logger, which is why captures also see lines that are not printed. A
 * LogCapture enters itself in the shared list when made and leaves it when destroyed.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine::log {
namespace {

std::vector<LogCapture*>& captures() {
  // Created on first use, so it is ready even for a capture made during static initialisation. The
  // pointers are not owned.
  static std::vector<LogCapture*> list;
  return list;
}

spdlog::logger& logger() {
  // Diagnostics go to standard error so that standard output stays free for answers
  // (automation, quorlin-sim JSON).
  static std::shared_ptr<spdlog::logger> instance = [] {
    // spdlog registers the logger by name and throws if the name is taken, so this must run only
    // once.
    auto l = spdlog::stderr_color_mt("quorlin");
    l->set_pattern("%H:%M:%S.%e %^%l%$ %v");
    l->set_level(spdlog::level::info);
    return l;
  }();
  return *instance;
}

spdlog::level::level_enum toSpd(Level level) {
  switch (level) {
    case Level::debug:
      return spdlog::level::debug;
    case Level::info:
      return spdlog::level::info;
    case Level::warn:
      return spdlog::level::warn;
    case Level::error:
      return spdlog::level::err;
    case Level::off:
      return spdlog::level::off;
  }
  return spdlog::level::info;
}

}  // namespace

void write(Level level, std::string_view line) {
  for (LogCapture* c : captures()) c->lines_.emplace_back(line);
  // The line is passed as an argument, not as the format, so braces in it are printed as they are.
  logger().log(toSpd(level), "{}", line);
}

void setLevel(Level level) { logger().set_level(toSpd(level)); }

bool setLevel(std::string_view name) {
  static constexpr std::pair<std::string_view, Level> names[] = {{"debug", Level::debug},
                                                                 {"info", Level::info},
                                                                 {"warn", Level::warn},
                                                                 {"error", Level::error},
                                                                 {"off", Level::off}};
  for (auto& [n, l] : names)
    if (n == name) {
      setLevel(l);
      return true;
    }
  return false;
}

LogCapture::LogCapture() { captures().push_back(this); }

LogCapture::~LogCapture() {
  auto& list = captures();
  // Removes by address rather than from the end, so captures may end in any order.
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool LogCapture::contains(std::string_view fragment) const {
  // Lines are searched one by one: a fragment that spans two lines is not found, and an empty one
  // matches as soon as any line exists.
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const std::string& l) { return l.find(fragment) != std::string::npos; });
}

}  // namespace engine::log
