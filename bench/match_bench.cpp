// Match benchmarks: one CPU decision (3 hand cards on a half-full board, with the look-ahead),
// whole CPU-against-CPU matches through the real match screen in virtual time, and the same
// matches on the bare rules core (no scene, no tweens, no clock).
#include <benchmark/benchmark.h>

#include "client/catalogue/xml_reader_script.h"
#include "client/cpu/ai2.h"
#include "client/match/game_mode_script.h"
#include "client/match/headless_match.h"
#include "engine/core/log.h"
#include "rules/match.h"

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
  quorlin::rules::Board board;
  auto put = [&](int slot, std::array<std::int32_t, 4> stats, bool player) {
    quorlin::rules::BoardCard placed{benchCard(stats, {}, 0), player ? quorlin::rules::Side::player
                                                                     : quorlin::rules::Side::enemy};
    board.slots[slot] = placed;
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

// A whole training match on the rules core alone: the same choosers as the match screen (the
// CPU's and a mirror of it for the local side), random zones and starting side, the draws.
void BM_BareCoreMatch(benchmark::State& state) {
  using namespace quorlin;
  engine::log::setLevel(engine::log::Level::off);
  XmlReaderScript::readDBFromFile(kAssets / "CardList.xml");
  auto pileOf = [](std::string_view deck) {
    rules::Pile pile;
    for (auto& card : XmlReaderScript::getDeckFromString(deck)) {
      if (card) rules::readyForPlay(*card);
      pile.push_back(std::move(card));
    }
    return pile;
  };
  const rules::Pile piles[2] = {pileOf(kTrainingDecks[state.range(0)]),
                                pileOf(kTrainingDecks[state.range(1)])};
  AI2 choosers[2];
  for (AI2& c : choosers) c.traceScores = false;
  std::mt19937_64 random(5);
  for (auto _ : state) {
    rules::MatchState match;
    match.piles = {piles[0], piles[1]};
    std::array<std::int32_t, 9> slots{1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::shuffle(slots.begin(), slots.end(), random);
    match.board.zones = {slots[0], slots[1], slots[2], slots[3]};
    match.turn = match.starting =
        rules::uniform(random, 0, 2) ? rules::Side::player : rules::Side::enemy;
    rules::firstDraw(match, random);
    std::size_t events = 0;
    while (!match.isGameOver) {
      events += rules::startTurn(match, random).size();
      const auto& hand = match.hand(match.turn);
      if (hand.empty()) {
        events += rules::pass(match).size();
        continue;
      }
      std::vector<const Card*> cards;
      for (const Card& c : hand) cards.push_back(&c);
      const bool local = match.turn == rules::Side::player;
      rules::Board seen = match.board;
      if (local)
        for (auto& slot : seen.slots)
          if (slot) slot->owner = rules::other(slot->owner);
      const auto& z = match.board.zones;
      auto move =
          choosers[local ? 0 : 1].GetAIMove(cards, seen, {z.fire, z.fire1, z.water, z.water1});
      events += rules::play(match, static_cast<std::size_t>(move[0]), move[1]).size();
    }
    benchmark::DoNotOptimize(events);
  }
  state.counters["matches_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareCoreMatch)->Args({0, 1})->Args({3, 2})->Unit(benchmark::kMicrosecond);

}  // namespace
