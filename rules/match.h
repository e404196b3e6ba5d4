// The state of one match and the rules that move it on: a placement resolved into its
// ordered events (zone effect, heal or curse, captures link by link, the end of the match),
// the turn-start effects, the draws from the piles and the end conditions. Plain values and
// functions: no engine, no clock, no views. Given the same state, the same moves and the same
// seed, everything here comes out the same.
//
// Chains resolve as the match screen plays them: the placed card tests its sides first (top,
// bottom, right, left); every card it takes tests its own sides one link later, in the order
// the cards were taken, with the ownership of that moment. So a card two branches reach goes
// to the branch that tests it first, and every capture of one placement goes to the placer.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "client/catalogue/card.h"
#include "rules/board.h"
#include "rules/events.h"

namespace quorlin::rules {

// A draw pile in load order. An entry that names no card keeps its place but is never drawn.
using Pile = std::vector<std::optional<Card>>;

// Uniform whole number in [min, max) (min when max <= min); the same draw as the engine's
// random source makes from the same generator.
std::int32_t uniform(std::mt19937_64& random, std::int32_t min, std::int32_t max);

// Removes and returns a random card, throwing away entries that name no card on the way;
// nullopt when no card is left.
std::optional<Card> drawCard(Pile& pile, std::mt19937_64& random);
// Removes and returns the last card whose id is `cardID`; when none matches, removes the
// pile's first entry and returns nullopt.
std::optional<Card> drawCard(Pile& pile, std::int32_t cardID);
// Removes a random entry (nothing when the pile is empty).
void removeRandomCard(Pile& pile, std::mt19937_64& random);

// Where a match is: before its first draw, the first draw, a side's turn, a turn just over.
enum class Phase : std::int8_t { beforeStart = -1, firstDraw = 0, turn = 1, turnOver = 2 };

struct MatchState {
  Board board;
  std::array<std::vector<Card>, 2> hands;  // by index(Side), in hand order
  std::array<Pile, 2> piles;               // by index(Side)
  Side turn = Side::player;                // whose turn it is
  Side starting = Side::player;            // who played first
  Phase phase = Phase::beforeStart;
  bool singlePlayer = true;  // against the CPU: both hands empty end the match
  bool tutorial = false;     // the scripted course: no last-card end
  bool isGameOver = false;   // the match ends after the placement being resolved
  std::int32_t placements = 0;

  std::vector<Card>& hand(Side s) { return hands[index(s)]; }
  const std::vector<Card>& hand(Side s) const { return hands[index(s)]; }
  Pile& pile(Side s) { return piles[index(s)]; }
};

// A card landing on a slot. `card` has its play values (readyForPlay and, for a foil, its
// effective values); `lastCard` says the placer has just played the last card of its hand
// and this ends the match.
struct Placement {
  Side side = Side::player;
  std::int32_t slot = 0;
  Card card;
  bool lastCard = false;
};

// Resolves a placement: the card lands, its zone effect, its heal or curse on every occupied
// neighbour (whoever owns it), the captures link by link; then the end conditions (full
// board, both hands empty against the CPU, the last-card flag). The events come in that
// order, closed by matchEnd when the match is over. A slot that is taken or no slot changes
// nothing and gives no event. The card must already be out of the placer's hand.
Events apply(MatchState& state, Placement placement);
// The end conditions after a placement (the last-card flag already in state.isGameOver):
// sets isGameOver and appends matchEnd when the match is over.
void settle(MatchState& state, Events& out);
// The board part of apply: the landing, zone, heal or curse and captures, without the end
// conditions. Appends to `out`.
void resolve(Board& board, Side side, std::int32_t slot, Card card, Events& out);

// The turn-start effects, slot 1 to 9: growth and weakness skill by skill, then the life
// countdown, and the card leaves when its life runs out.
Events turnStart(Board& board);

// Whether placing the last hand card of `side` ends the match: the local side (player) when
// it did not start, outside the tutorial, with its hand now empty.
bool lastCardEnds(const MatchState& state, Side side);

// --- Whole matches, as the match screen runs them --------------------------------------

// The first draw: two cards for the player, then (against the CPU) two for the enemy.
Events firstDraw(MatchState& state, std::mt19937_64& random);
// A turn starts for `state.turn`: its draw (while its pile lasts), then the turn-start effects.
Events startTurn(MatchState& state, std::mt19937_64& random);
// Takes the card `cardId` out of the side's pile into its hand (a draw whose card is known, as
// in a replay); nothing when the pile holds no such card.
Events drawKnown(MatchState& state, Side side, std::int32_t cardId);
// The side to play places its hand card `handIndex` on `slot` (the last-card flag worked out
// as the match screen does); the turn passes unless the match is over. An index that names no
// card or a taken slot changes nothing and gives no event.
Events play(MatchState& state, std::size_t handIndex, std::int32_t slot);
// The side to play has no card: the match ends when both hands are empty against the CPU,
// else the turn passes.
Events pass(MatchState& state);

}  // namespace quorlin::rules
