// Greedy duels between two decks on the rules core's board: a rough strength measure of the
// training decks for the catalogue's designer (the match engine's own self-play is the real
// measure). Each side draws two cards, then one per turn, and plays the card and slot that
// capture most (ties at random); zones are four random slots; the side owning more board
// cards when the board is full or both hands are spent wins.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorlin::sim {

struct DuelResult {
  int firstWins = 0;
  int secondWins = 0;
  int draws = 0;
};

// REQUIRES a loaded catalogue. Deterministic for a seed; each deck starts half the matches.
DuelResult duel(std::string_view firstDeck, std::string_view secondDeck, int matches,
                std::uint64_t seed);

}  // namespace quorlin::sim
