/*
 * Plays repeated matches between two decks and tallies the outcomes. One generator, seeded once,
 * feeds the zones, shuffles and tie breaks of all matches in turn, so adding or reordering a
 * random draw changes the matches after it. In a match the sides alternate: the rules core opens
 * the turn, the side draws, tries its hand on copies of the board, then repeats the best move on
 * the real one.
 */
#include "tools/sim/training_duel.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "client/catalogue/xml_reader_script.h"
#include "rules/board.h"
#include "rules/card_rules.h"
#include "rules/match.h"

namespace quorlin::sim {
namespace {

using rules::Board;

struct Side {
  std::vector<Card> pile;
  std::vector<Card> hand;

  void draw() {
    if (pile.empty()) return;
    hand.push_back(std::move(pile.back()));
    pile.pop_back();
  }
};

Side pileOf(std::string_view deck, std::mt19937_64& random) {
  Side side;
  // Entries that hold no card are skipped, so a pile can be shorter than its deck string.
  for (const auto& card : XmlReaderScript::getDeckFromString(deck))
    if (card) side.pile.push_back(*card);
  std::shuffle(side.pile.begin(), side.pile.end(), random);
  return side;
}

rules::Zones randomZones(std::mt19937_64& random) {
  std::array<int, 9> slots;
  std::iota(slots.begin(), slots.end(), 1);
  std::shuffle(slots.begin(), slots.end(), random);
  // Taking the first four of the shuffled slots keeps the zones on four different slots.
  return {.water = slots[0], .fire = slots[1], .water1 = slots[2], .fire1 = slots[3]};
}

rules::Side sideOf(bool player) { return player ? rules::Side::player : rules::Side::enemy; }

// Resolves the card on the board through the rules core; how many cards changed owner.
int place(Board& board, Card card, int slot, bool player) {
  rules::readyForPlay(card);
  rules::Events events;
  rules::resolve(board, sideOf(player), slot, std::move(card), events);
  return static_cast<int>(std::count_if(events.begin(), events.end(), [](const rules::Event& e) {
    return e.kind == rules::EventKind::capture;
  }));
}

// Plays the hand card and slot that capture most; ties at random.
void playGreedy(Board& board, Side& side, bool player, std::mt19937_64& random) {
  // Below any count of captures, so a move that captures nothing (0) can still be chosen. It stays
  // -1 only when the hand is empty or no slot is free.
  int bestScore = -1;
  std::size_t bestCard = 0;
  int bestSlot = 0;
  int ties = 0;
  for (std::size_t c = 0; c < side.hand.size(); ++c) {
    for (int slot = 1; slot <= 9; ++slot) {
      if (board.at(slot)) continue;
      Board trial = board;
      int score = place(trial, side.hand[c], slot, player);
      // Picks evenly among equal moves without storing them: the second tied move replaces the
      // first with chance 1 in 2, a third replaces the kept one with chance 1 in 3.
      if (score > bestScore) {
        bestScore = score;
        ties = 1;
      } else if (score < bestScore || std::uniform_int_distribution<int>(0, ties++)(random) != 0) {
        continue;
      }
      bestCard = c;
      bestSlot = slot;
    }
  }
  if (bestScore < 0) return;
  place(board, side.hand[bestCard], bestSlot, player);
  side.hand.erase(side.hand.begin() + static_cast<std::ptrdiff_t>(bestCard));
}

// +1 when the first deck wins, -1 when the second does, 0 for a draw.
int playOne(std::string_view firstDeck, std::string_view secondDeck, bool firstStarts,
            std::mt19937_64& random) {
  Board board;
  board.zones = randomZones(random);
  Side sides[2] = {pileOf(firstDeck, random), pileOf(secondDeck, random)};
  for (Side& side : sides) {
    side.draw();
    side.draw();
  }
  int turn = firstStarts ? 0 : 1;
  // A side out of cards passes its turns while the other plays on.
  while (!board.full() && (!sides[0].hand.empty() || !sides[1].hand.empty() ||
                           !sides[0].pile.empty() || !sides[1].pile.empty())) {
    rules::turnStart(board);
    sides[turn].draw();
    playGreedy(board, sides[turn], turn == 0, random);
    turn = 1 - turn;
  }
  int first = board.count(rules::Side::player), second = board.count(rules::Side::enemy);
  return first > second ? 1 : first < second ? -1 : 0;
}

}  // namespace

DuelResult duel(std::string_view firstDeck, std::string_view secondDeck, int matches,
                std::uint64_t seed) {
  std::mt19937_64 random(seed);
  DuelResult result;
  for (int i = 0; i < matches; ++i) {
    // The first deck starts the even matches, so of 5 matches it starts 3.
    int outcome = playOne(firstDeck, secondDeck, i % 2 == 0, random);
    (outcome > 0 ? result.firstWins : outcome < 0 ? result.secondWins : result.draws) += 1;
  }
  return result;
}

}  // namespace quorlin::sim
