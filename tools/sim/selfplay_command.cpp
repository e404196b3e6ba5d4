// quorlin-sim selfplay --deck-a A --deck-b B --matches N --seed S [--local mirror|random]:
// plays N whole training matches through the real match screen in virtual time, deck A on the
// local side (played by a mirror of the CPU's chooser with its own state, or at random) and
// deck B as the CPU, and prints one JSON line: wins_a, wins_b, draws, unfinished, matches and
// matches_per_second. A deck is "0".."3" (a training deck) or a deck string of card ids.
#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>

#include "client/cpu/ai2.h"
#include "client/match/headless_match.h"
#include "engine/core/log.h"
#include "tools/sim/match_series.h"
#include "tools/sim/sim_command.h"

namespace quorlin::sim {
namespace {

struct SelfplayOptions {
  std::string deckA = "0";
  std::string deckB = "0";
  int matches = 100;
  std::uint64_t seed = 1;
  std::string local = "mirror";
  bool verbose = false;
};

void runSelfplay(const SelfplayOptions& o, SimContext& context) {
  if (!loadCatalogue(context)) {
    context.exitCode = 2;
    return;
  }
  if (!o.verbose) engine::log::setLevel(engine::log::Level::off);
  AI2::shared().traceScores = o.verbose;
  const LocalPlayer local = o.local == "random" ? LocalPlayer::random : LocalPlayer::mirror;
  const auto start = std::chrono::steady_clock::now();
  const SeriesResult r =
      playFreshSeries(context.catalogueFile.parent_path(), o.seed, deckByName(o.deckA),
                      deckByName(o.deckB), o.matches, local);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  nlohmann::ordered_json line{
      {"wins_a", r.winsA},    {"wins_b", r.winsB},
      {"draws", r.draws},     {"unfinished", r.unfinished},
      {"matches", r.matches}, {"matches_per_second", seconds > 0 ? r.matches / seconds : 0.0}};
  std::cout << line.dump() << "\n";
  if (r.unfinished > 0) context.exitCode = 1;
}

void setupSelfplayCommand(CLI::App& tool, SimContext& context) {
  auto* command =
      tool.add_subcommand("selfplay", "Play whole matches headless, deck A against deck B");
  auto options = std::make_shared<SelfplayOptions>();
  command->add_option("--deck-a", options->deckA, "local deck: 0..3 or card ids joined by ','")
      ->capture_default_str();
  command->add_option("--deck-b", options->deckB, "CPU deck: 0..3 or card ids joined by ','")
      ->capture_default_str();
  command->add_option("--matches", options->matches, "matches to play")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  command->add_option("--seed", options->seed, "seed of the random source")->capture_default_str();
  command->add_option("--local", options->local, "how the local side plays")
      ->check(CLI::IsMember({"mirror", "random"}))
      ->capture_default_str();
  command->add_flag("--verbose", options->verbose, "write the match log to standard error");
  command->callback([&context, options] { runSelfplay(*options, context); });
}

}  // namespace

QUORLIN_SIM_COMMAND(setupSelfplayCommand);

}  // namespace quorlin::sim
