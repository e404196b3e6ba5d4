// Assembles the client: an App with the platform services, the component registry, the
// layouts and resources, the game's process-wide settings, and the first scene; then runs
// it in the window, headless, or under automation.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "client/app/build_settings.h"
#include "engine/core/app.h"
#include "protocol/match_record.h"

namespace quorlin {

struct ClientOptions {
  bool headless = false;
  std::filesystem::path dataDir;
  std::filesystem::path assetsDir;
  std::optional<std::uint64_t> seed;
  BuildSettings settings;
  // Opens a match against the CPU at once: 0..3 a training difficulty, -1 the tutorial.
  std::optional<std::int32_t> training;
  std::string screenshot;  // window only
  double screenshotAfter = 1.0;
  int windowWidth = 540, windowHeight = 960;
  // Plays the record of an online match on the match screen (`--replay FILE`), fast or at
  // the normal pace.
  std::optional<matchrecord::RoomRecord> replay;
  bool replayFast = false;
  // Commands on standard input (automation_runner.h), with the window or headless.
  bool automation = false;
};

// "WIDTHxHEIGHT" as two sizes of 64..8192 pixels; nullopt for anything else.
std::optional<std::pair<int, int>> parseWindowSize(std::string_view text);

// The assets folder of this build (the source tree's assets/ unless QUORLIN_ASSETS names
// another).
std::filesystem::path defaultAssetsDir();

// Makes the App with everything the client needs and opens the first scene. Throws
// engine::LayoutError when a layout is broken and std::filesystem::filesystem_error when the
// data directory cannot be made.
std::unique_ptr<engine::App> makeClient(const ClientOptions& options);

// Runs the client to its end; returns the process exit code: 0, 1 when it could not start
// (broken layout, unusable data directory: one line on standard error), 3 when the window
// found no display, or the window's own code (engine/render/sdl/window.h).
int runClient(const ClientOptions& options);

}  // namespace quorlin
