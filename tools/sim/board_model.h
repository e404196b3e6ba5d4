// A plain model of the match board for content checks: zones, heal and curse, captures with
// chains, armor and pierce, growth, weakness and the life countdown at every turn start. It
// is not the match engine (no timing, no views); it tells what the catalogue's values do
// when cards are played.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "client/catalogue/card.h"

namespace quorlin::sim {

struct Zones {
  std::array<int, 2> water{1, 6};
  std::array<int, 2> fire{2, 9};
};

class BoardModel {
 public:
  explicit BoardModel(Zones zones = {}) : zones_(zones) {}

  bool occupied(int slot) const { return slots_[slot - 1].has_value(); }
  bool full() const;
  // Places a card for a side and resolves it; returns how many cards changed owner.
  int place(Card card, int slot, bool player);
  // Growth, weakness and the life countdown of every card, slot by slot; returns the slots
  // whose card left.
  std::vector<int> turnStart();
  int count(bool player) const;

 private:
  struct Placed {
    Card card;
    bool player;
  };
  int capture(int slot);

  Zones zones_;
  std::array<std::optional<Placed>, 9> slots_;
};

}  // namespace quorlin::sim
