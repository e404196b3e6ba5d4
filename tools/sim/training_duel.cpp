#include "tools/sim/training_duel.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "client/catalogue/xml_reader_script.h"
#include "tools/sim/board_model.h"

namespace quorlin::sim {
namespace {

struct Side {
  std::vector<Card> pile;
  std::vector<Card> hand;

  void draw() {
    if (pile.empty()) return;
    hand.push_back(std::move(pile.back()));
    pile.pop_back();
  }
};

Side sideOf(std::string_view deck, std::mt19937_64& random) {
  Side side;
  for (const auto& card : XmlReaderScript::getDeckFromString(deck))
    if (card) side.pile.push_back(*card);
  std::shuffle(side.pile.begin(), side.pile.end(), random);
  return side;
}

Zones randomZones(std::mt19937_64& random) {
  std::array<int, 9> slots;
  std::iota(slots.begin(), slots.end(), 1);
  std::shuffle(slots.begin(), slots.end(), random);
  return Zones{{slots[0], slots[2]}, {slots[1], slots[3]}};
}

// Plays the hand card and slot that capture most; ties at random.
void playGreedy(BoardModel& board, Side& side, bool player, std::mt19937_64& random) {
  int bestScore = -1;
  std::size_t bestCard = 0;
  int bestSlot = 0;
  int ties = 0;
  for (std::size_t c = 0; c < side.hand.size(); ++c) {
    for (int slot = 1; slot <= 9; ++slot) {
      if (board.occupied(slot)) continue;
      BoardModel trial = board;
      int score = trial.place(side.hand[c], slot, player);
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
  board.place(side.hand[bestCard], bestSlot, player);
  side.hand.erase(side.hand.begin() + static_cast<std::ptrdiff_t>(bestCard));
}

// +1 when the first deck wins, -1 when the second does, 0 for a draw.
int playOne(std::string_view firstDeck, std::string_view secondDeck, bool firstStarts,
            std::mt19937_64& random) {
  BoardModel board(randomZones(random));
  Side sides[2] = {sideOf(firstDeck, random), sideOf(secondDeck, random)};
  for (Side& side : sides) {
    side.draw();
    side.draw();
  }
  int turn = firstStarts ? 0 : 1;
  while (!board.full() && (!sides[0].hand.empty() || !sides[1].hand.empty() ||
                           !sides[0].pile.empty() || !sides[1].pile.empty())) {
    board.turnStart();
    sides[turn].draw();
    playGreedy(board, sides[turn], turn == 0, random);
    turn = 1 - turn;
  }
  int first = board.count(true), second = board.count(false);
  return first > second ? 1 : first < second ? -1 : 0;
}

}  // namespace

DuelResult duel(std::string_view firstDeck, std::string_view secondDeck, int matches,
                std::uint64_t seed) {
  std::mt19937_64 random(seed);
  DuelResult result;
  for (int i = 0; i < matches; ++i) {
    int outcome = playOne(firstDeck, secondDeck, i % 2 == 0, random);
    (outcome > 0 ? result.firstWins : outcome < 0 ? result.secondWins : result.draws) += 1;
  }
  return result;
}

}  // namespace quorlin::sim
