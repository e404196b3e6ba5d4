// quorlin: the game client. Opens the game window, or runs the same client headless for
// automation, tests and bots.
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "client/app/build_settings.h"
#include "client/app/client_setup.h"
#include "client/app/headless_runner.h"
#include "client/match/room_record_replay.h"
#include "engine/core/log.h"

namespace {

// XDG_DATA_HOME is tried first, then HOME, then the working directory. A variable that is set but
// empty counts as unset, since joining "quorlin" to an empty path would depend on where the client
// was started.
std::filesystem::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "quorlin";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/quorlin";
  return std::filesystem::current_path() / "quorlin-data";
}

}  // namespace

// Bad input ends the run with a message and exit code 2 before runClient is reached; after that
// the exit code is whatever runClient returns. Options that need a check or a computed default are
// parsed into local strings first and copied into the options afterwards.
int main(int argc, char** argv) {
  CLI::App cli{"Quorlin, the collectible card battle game"};
  quorlin::ClientOptions options;
  std::string dataDir, assetsDir, config, server, roomService, logLevel = "info";
  // Stays empty without --seed, so that a run with no seed can be told from one with seed 0.
  std::optional<std::uint64_t> seed;
  cli.add_flag("--headless", options.headless, "Run without a window");
  cli.add_flag("--automation", options.automation,
               "Read JSON commands on standard input, one answer per line");
  cli.add_option("--data-dir", dataDir, "Where the profile and other files are kept");
  cli.add_option("--assets", assetsDir, "The assets folder (layouts, CardList.xml, i18n)");
  cli.add_option("--config", config, "A client settings file read over config/client.toml");
  cli.add_option("--server", server, "The game server's base address, ending in /quorlin_php/");
  cli.add_option("--room-service", roomService,
                 "The room service's address of online matches (ws://127.0.0.1:8081/)");
  cli.add_option("--seed", seed, "Seed of the random source (repeatable runs)");
  cli.add_option("--log-level", logLevel, "debug, info, warn, error or off");
  cli.add_option(
         "--training", options.training,
         "Open a match against the computer at once: 0 Easy .. 3 Impossible, -1 the tutorial")
      ->check(CLI::Range(-1, 3));
  cli.add_option("--screenshot", options.screenshot, "Write a PNG of the window to this file");
  cli.add_option("--after", options.screenshotAfter, "Seconds before the screenshot is taken")
      ->default_val(1.0);
  std::string replayFile, replaySpeed = "normal";
  cli.add_option("--replay", replayFile,
                 "Play the record of an online match (quorlin-server export-match) on the board");
  cli.add_option("--replay-speed", replaySpeed, "normal or fast")
      ->check(CLI::IsMember({"normal", "fast"}));
  std::string windowSize;
  cli.add_option("--window-size", windowSize, "The window's size in pixels, WIDTHxHEIGHT")
      ->default_val("540x960");
  // The macro returns from main by itself when parsing fails and also after --help, so the lines
  // below see only arguments that parsed.
  CLI11_PARSE(cli, argc, argv);

  if (!engine::log::setLevel(logLevel)) {
    std::cerr << "quorlin: unknown log level \"" << logLevel << "\"\n";
    return 2;
  }
  // The default 540x960 goes through the same check, so both sizes are set whenever the run goes
  // on.
  if (auto size = quorlin::parseWindowSize(windowSize)) {
    options.windowWidth = size->first;
    options.windowHeight = size->second;
  } else {
    std::cerr << "quorlin: --window-size wants WIDTHxHEIGHT (each 64..8192), not \"" << windowSize
              << "\"\n";
    return 2;
  }
  options.dataDir = dataDir.empty() ? defaultDataDir() : std::filesystem::path(dataDir);
  options.assetsDir =
      assetsDir.empty() ? quorlin::defaultAssetsDir() : std::filesystem::path(assetsDir);
  options.seed = seed;
  if (!replayFile.empty()) {
    std::string error;
    // The record is read up front, so an unusable file ends the run at once. Without --replay the
    // chosen speed has no effect.
    options.replay = quorlin::readRoomRecord(replayFile, &error);
    if (!options.replay) {
      std::cerr << "quorlin: " << error << '\n';
      return 2;
    }
    options.replayFast = replaySpeed == "fast";
  }

  // Settings: the shipped defaults, then a --config file, then flags.
  auto shipped = options.assetsDir.parent_path() / "config" / "client.toml";
  std::error_code unreadable;  // an assets path the file system refuses has no shipped settings
  // A missing shipped file is passed over, but one that exists and gives an error ends the run. It
  // is looked for beside the assets: /opt/game/assets leads to /opt/game/config/client.toml.
  if (std::filesystem::exists(shipped, unreadable))
    if (auto error = quorlin::readBuildSettings(shipped, options.settings)) {
      std::cerr << "quorlin: " << *error << '\n';
      return 2;
    }
  // This goes into the same settings object, so it must come after the shipped file to override
  // it. A file named here is not tested for existence first.
  if (!config.empty())
    if (auto error = quorlin::readBuildSettings(config, options.settings)) {
      std::cerr << "quorlin: " << *error << '\n';
      return 2;
    }
  // An empty or absent flag leaves the value the settings files gave.
  if (!server.empty()) options.settings.serverBase = server;
  if (!roomService.empty()) options.settings.roomService = roomService;

  return quorlin::runClient(options);
}
