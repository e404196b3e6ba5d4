// Match benchmarks: one CPU decision (3 hand cards on a half-full board, with the look-ahead)
// and whole CPU-against-CPU matches through the real match screen in virtual time.
#include <benchmark/benchmark.h>

#include "client/catalogue/xml_reader_script.h"
#include "client/cpu/ai2.h"
#include "client/match/game_mode_script.h"
#include "client/match/headless_match.h"
#include "engine/core/log.h"

namespace {

const std::filesystem::path kAssets = QUORLIN_SOURCE_DIR "/assets";

quorlin::Card benchCard(std::array<std::int32_t, 4> stats, std::vector<quorlin::Skill> skills,
                        std::int32_t life) {
  quorlin::Card c;
  c.name = "bench";
  c.stats = stats;
  c.skills = std::move(skills);
  c.life = life;
  return c;
}

void BM_CpuDecision(benchmark::State& state) {
  engine::log::setLevel(engine::log::Level::off);
  quorlin::AI2 chooser;
  chooser.traceScores = false;
  // Four cards on the board, two of each side, weak enough to be captured in chains.
  quorlin::AIBoard board;
  auto put = [&](int slot, std::array<std::int32_t, 4> stats, bool player) {
    board[slot].occupied = true;
    board[slot].stats = stats;
    board[slot].isPlayer = player;
  };
  put(1, {2, 3, 2, 3}, true);
  put(3, {3, 2, 3, 2}, true);
  put(7, {4, 4, 1, 1}, false);
  put(9, {1, 2, 2, 4}, true);
  const quorlin::Card a = benchCard({7, 6, 5, 4}, {{"FIRE", 2}}, 0);
  const quorlin::Card b = benchCard({5, 5, 5, 5}, {{"ARMOR", 1}}, 3);
  const quorlin::Card c = benchCard({9, 3, 8, 2}, {}, 0);
  const std::vector<const quorlin::Card*> hand{&a, &b, &c};
  for (auto _ : state) {
    auto move = chooser.GetAIMove(hand, board, {2, 5, 4, 6});
    benchmark::DoNotOptimize(move);
  }
}
BENCHMARK(BM_CpuDecision);

void BM_WholeMatch(benchmark::State& state) {
  engine::log::setLevel(engine::log::Level::off);
  quorlin::AI2::shared().traceScores = false;
  quorlin::XmlReaderScript::readDBFromFile(kAssets / "CardList.xml");
  quorlin::MatchHost host(kAssets, 5);
  const std::string deckA(quorlin::kTrainingDecks[state.range(0)]);
  const std::string deckB(quorlin::kTrainingDecks[state.range(1)]);
  for (auto _ : state) {
    auto outcome = host.play(deckA, deckB, quorlin::LocalPlayer::mirror);
    benchmark::DoNotOptimize(outcome);
  }
  state.counters["matches_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeMatch)->Args({0, 1})->Args({3, 2})->Unit(benchmark::kMillisecond);

}  // namespace
