#include <gtest/gtest.h>

#include "rules/match.h"

namespace quorlin::rules {
namespace {

// A small deck with every kind of card the rules react to.
Pile deck() {
  Pile pile;
  for (int i = 0; i < 15; ++i) {
    Card c;
    c.id = i;
    c.stats = {i % 11, (i * 3) % 11, (i * 7) % 11, (i * 5) % 11};
    c.life = i % 4 == 0 ? 2 : 0;
    if (i % 5 == 1) c.skills.push_back({"FIRE", 2});
    if (i % 5 == 2) c.skills.push_back({"HEAL", 3});
    if (i % 5 == 3) c.skills.push_back({"GROWTH", 1});
    if (i % 7 == 4) c.skills.push_back({"ARMOR", 2});
    readyForPlay(c);
    pile.push_back(c);
  }
  pile.insert(pile.begin() + 3, std::nullopt);  // a piece that names no card is never drawn
  return pile;
}

// Every event of a match where each side plays its first card on the first free slot.
Events playOut(std::uint64_t seed) {
  std::mt19937_64 random(seed);
  MatchState state;
  state.piles = {deck(), deck()};
  state.board.zones = {1, 2, 6, 9};
  state.turn = state.starting = uniform(random, 0, 2) ? Side::player : Side::enemy;
  Events all;
  auto add = [&](Events events) { all.insert(all.end(), events.begin(), events.end()); };
  add(firstDraw(state, random));
  while (!state.isGameOver) {
    add(startTurn(state, random));
    if (state.hand(state.turn).empty()) {
      add(pass(state));
    } else {
      add(play(state, 0, state.board.freeSlots().front()));
    }
  }
  return all;
}

TEST(WholeMatch, IsTheSameForTheSameSeedAndMoves) {
  const Events a = playOut(11);
  EXPECT_EQ(a, playOut(11));
  EXPECT_NE(a, playOut(12));
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.back().kind, EventKind::matchEnd);
}

TEST(WholeMatch, FirstDrawGivesTwoEachAndTurnsDrawWhileThePileLasts) {
  std::mt19937_64 random(3);
  MatchState state;
  state.piles = {deck(), deck()};
  firstDraw(state, random);
  EXPECT_EQ(state.hand(Side::player).size(), 2u);
  EXPECT_EQ(state.hand(Side::enemy).size(), 2u);
  state.pile(Side::player).clear();
  startTurn(state, random);
  EXPECT_EQ(state.hand(Side::player).size(), 2u);  // the empty pile gives nothing
  EXPECT_EQ(state.phase, Phase::turn);
  play(state, 5, 1);  // no such hand card: nothing happens
  EXPECT_EQ(state.turn, Side::player);
  play(state, 0, 1);
  EXPECT_EQ(state.turn, Side::enemy);
  EXPECT_EQ(state.hand(Side::player).size(), 1u);
}

TEST(Piles, DrawsSkipEmptyEntriesAndDrawByIdTakesTheLastMatch) {
  auto withId = [](std::int32_t id) {
    Card c;
    c.id = id;
    return c;
  };
  Pile pile{std::nullopt, withId(3), withId(4), withId(3)};
  pile[1]->name = "first 3";
  EXPECT_EQ(drawCard(pile, 3)->name, "");  // the last 3
  EXPECT_EQ(pile[1]->name, "first 3");
  EXPECT_FALSE(drawCard(pile, 42).has_value());  // none: the first entry goes
  EXPECT_EQ(pile.size(), 2u);
  std::mt19937_64 random(1);
  std::vector<std::int32_t> drawn;
  while (auto c = drawCard(pile, random)) drawn.push_back(c->id);
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, (std::vector<std::int32_t>{3, 4}));
}

}  // namespace
}  // namespace quorlin::rules
