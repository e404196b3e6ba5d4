/*
 * Moves a match forward by changing the state in place and reporting each change as an event. play
 * takes a card from the hand and gives it to apply, which calls resolve for the board and then
 * settle for the end conditions; startTurn, firstDraw and pass cover the other steps. Chance
 * enters only through the generator the caller passes, so the number and order of draws from it
 * are part of the outcome.
 */
#include "rules/match.h"

#include <algorithm>

namespace quorlin::rules {

// The distribution includes both its ends, hence max - 1: uniform(random, 0, 5) gives 0 to 4. An
// empty range returns before the generator is used, so it does not shift later draws.
std::int32_t uniform(std::mt19937_64& random, std::int32_t min, std::int32_t max) {
  if (max <= min) return min;
  std::uniform_int_distribution<std::int64_t> d(min, static_cast<std::int64_t>(max) - 1);
  return static_cast<std::int32_t>(d(random));
}

// An entry without a card is erased and the loop draws again, so each such entry costs one more
// number from the generator. Dropping blanks beforehand would change what a given seed deals.
std::optional<Card> drawCard(Pile& pile, std::mt19937_64& random) {
  while (!pile.empty()) {
    const auto at = uniform(random, 0, static_cast<std::int32_t>(pile.size()));
    std::optional<Card> card = std::move(pile[at]);
    pile.erase(pile.begin() + at);
    if (card) return card;
  }
  return std::nullopt;
}

std::optional<Card> drawCard(Pile& pile, std::int32_t cardID) {
  for (auto it = pile.rbegin(); it != pile.rend(); ++it)
    if (*it && (*it)->id == cardID) {
      std::optional<Card> card = std::move(*it);
      // A reverse iterator's base() points one element past the one it names, so the step forward
      // comes first to erase the matched entry itself.
      pile.erase(std::next(it).base());
      return card;
    }
  // A miss still shortens the pile by one entry. drawKnown looks for the id first so that it does
  // not reach this.
  if (!pile.empty()) pile.erase(pile.begin());
  return std::nullopt;
}

void removeRandomCard(Pile& pile, std::mt19937_64& random) {
  if (pile.empty()) return;
  pile.erase(pile.begin() + uniform(random, 0, static_cast<std::int32_t>(pile.size())));
}

namespace {

void zoneEvent(BoardCard& placed, std::int32_t slot, ZoneKind zone, Events& out) {
  zoneEffect(placed.card, zone);
  out.push_back({.kind = EventKind::zone, .slot = slot, .zone = zone, .stats = placed.card.stats});
}

// Captures link by link: the cards taken at one link test their sides at the next, in the
// order they were taken.
void captureChain(Board& board, std::int32_t slot, Events& out) {
  struct Link {
    std::int32_t slot;
    std::int32_t depth;
  };
  // A card joins the queue only when it changes sides, and all attackers here share the placer's
  // side, so none can be taken back. On nine slots that is the placed card plus at most eight
  // others.
  std::array<Link, kBoardSlots + 1> queue;  // each card is taken at most once
  std::size_t head = 0, tail = 0;
  queue[tail++] = {slot, 0};
  while (head < tail) {
    const Link link = queue[head++];
    const BoardCard& attacker = *board.at(link.slot);
    for (int test = 0; test < 4; ++test) {
      const int q = neighbourSlot(link.slot, test);
      BoardCard* defender = board.at(q);
      if (!defender || defender->owner == attacker.owner) continue;
      const SideTest& sides = kSideTests[test];
      if (!captures(attacker.card.stats[sides.attackerSide], attacker.card.pierce,
                    defender->card.stats[sides.defenderSide], defender->card.armor))
        continue;
      // The owner changes at once, not at the end of the link, so a later attacker in the queue
      // sees this card as its own and skips it.
      defender->owner = attacker.owner;
      out.push_back({.kind = EventKind::capture,
                     .slot = q,
                     .from = link.slot,
                     .depth = link.depth + 1,
                     .owner = attacker.owner});
      queue[tail++] = {q, link.depth + 1};
    }
  }
}

bool handsEmpty(const MatchState& state) {
  return state.hands[0].empty() && state.hands[1].empty();
}

void endOfMatch(const MatchState& state, EndReason reason, Events& out) {
  out.push_back({.kind = EventKind::matchEnd,
                 .playerCount = state.board.count(Side::player),
                 .enemyCount = state.board.count(Side::enemy),
                 .reason = reason});
}

}  // namespace

// Expects a free slot in range, which apply checks; an occupied one would be overwritten. The zone
// effect comes before the captures because it can change the sides they compare.
void resolve(Board& board, Side side, std::int32_t slot, Card card, Events& out) {
  const std::int32_t id = card.id;
  board.slots[slot] = BoardCard{std::move(card), side};
  BoardCard& placed = *board.slots[slot];
  out.push_back({.kind = EventKind::placed, .slot = slot, .owner = side, .cardId = id});
  if (board.zones.isWater(slot)) zoneEvent(placed, slot, ZoneKind::water, out);
  if (board.zones.isFire(slot)) zoneEvent(placed, slot, ZoneKind::fire, out);
  if (const std::int32_t h = healCurse(placed.card); h != 0)
    for (std::int32_t q : Utils::GetAdiacentSlots(slot))
      if (BoardCard* neighbour = board.at(q)) {
        const std::int32_t before = neighbour->card.life;
        neighbour->card.life = alteredLife(before, h);
        // `amount` is the strength of the cast, while before and after hold the life alteredLife
        // really gave, so the two need not differ by `amount`.
        out.push_back({.kind = EventKind::life,
                       .slot = q,
                       .from = slot,
                       .amount = h,
                       .before = before,
                       .after = neighbour->card.life});
      }
  captureChain(board, slot, out);
}

// Leaves the turn where it is: play and replayRecord pass it on themselves once they see that the
// match is not over.
Events apply(MatchState& state, Placement placement) {
  Events out;
  const std::int32_t slot = placement.slot;
  // The range test must come first, as it guards the index into the slots.
  if (slot < 1 || slot > kBoardSlots || state.board.slots[slot]) return out;
  state.placements += 1;
  if (placement.lastCard) state.isGameOver = true;
  resolve(state.board, placement.side, slot, std::move(placement.card), out);
  settle(state, out);
  return out;
}

// Later tests override earlier ones, so one reason is reported: a last card that also fills the
// board ends as fullBoard, and empty hands against the CPU win over both.
void settle(MatchState& state, Events& out) {
  EndReason reason = state.isGameOver ? EndReason::lastCard : EndReason::none;
  if (state.board.full()) reason = EndReason::fullBoard;
  if (state.singlePlayer && handsEmpty(state)) reason = EndReason::handsEmpty;
  if (reason == EndReason::none) {
    state.phase = Phase::turnOver;
    return;
  }
  state.isGameOver = true;
  endOfMatch(state, reason, out);
}

Events turnStart(Board& board) {
  Events out;
  for (std::int32_t p = 1; p <= kBoardSlots; ++p) {
    BoardCard* placed = board.at(p);
    if (!placed) continue;
    Card& card = placed->card;
    for (const Skill& skill : card.skills)
      if (auto change = turnStartChange(skill)) {
        card.AddRemoveAttPoints(*change);
        // One event per skill, with the sides as they stand after that skill; a card with two such
        // skills gives two events.
        out.push_back({.kind = skill.is(skills::GROWTH) ? EventKind::growth : EventKind::weakness,
                       .slot = p,
                       .amount = *change,
                       .stats = card.stats});
      }
    // Life of 0 or less at this point means no countdown: the card stays on the board and gives no
    // life event.
    if (card.life <= 0) continue;
    const std::int32_t before = card.life;
    const bool leaves = countDownLife(card);
    out.push_back(
        {.kind = EventKind::lifeCountdown, .slot = p, .before = before, .after = card.life});
    if (leaves) {
      // The reset destroys the card that `card` and `placed` refer to, so nothing may read them
      // after it.
      board.slots[p].reset();
      out.push_back({.kind = EventKind::removed, .slot = p});
    }
  }
  return out;
}

// Call it after the played card has left the hand, as play does; before that the hand still counts
// one card and the answer is false.
bool lastCardEnds(const MatchState& state, Side side) {
  return side == Side::player && state.starting != Side::player && !state.tutorial &&
         state.hand(Side::player).empty();
}

namespace {
void drawInto(MatchState& state, Side side, std::optional<Card> card, Events& out) {
  if (!card) return;
  // The event reads the id before the next line moves the card away.
  out.push_back({.kind = EventKind::drawn, .owner = side, .cardId = card->id});
  state.hand(side).push_back(std::move(*card));
}
}  // namespace

Events firstDraw(MatchState& state, std::mt19937_64& random) {
  Events out;
  state.phase = Phase::firstDraw;
  for (Side side : {Side::player, Side::enemy}) {
    if (side == Side::enemy && !state.singlePlayer) break;
    for (int i = 0; i < 2; ++i) drawInto(state, side, drawCard(state.pile(side), random), out);
  }
  return out;
}

Events startTurn(MatchState& state, std::mt19937_64& random) {
  state.phase = Phase::turn;
  Events out{{.kind = EventKind::turnStarted, .owner = state.turn}};
  // An empty pile gives no drawn event, but the turn still starts and its effects still run.
  if (!state.pile(state.turn).empty())
    drawInto(state, state.turn, drawCard(state.pile(state.turn), random), out);
  Events effects = turnStart(state.board);
  out.insert(out.end(), effects.begin(), effects.end());
  return out;
}

Events drawKnown(MatchState& state, Side side, std::int32_t cardId) {
  Events out;
  Pile& pile = state.pile(side);
  if (std::any_of(pile.begin(), pile.end(), [&](auto& c) { return c && c->id == cardId; }))
    drawInto(state, side, drawCard(pile, cardId), out);
  return out;
}

Events play(MatchState& state, std::size_t handIndex, std::int32_t slot) {
  std::vector<Card>& hand = state.hand(state.turn);
  // Repeats apply's slot test because the card is moved out of the hand next; a refusal after that
  // would lose it.
  if (handIndex >= hand.size() || slot < 1 || slot > kBoardSlots || state.board.slots[slot])
    return {};
  Placement placement{.side = state.turn, .slot = slot, .card = std::move(hand[handIndex])};
  hand.erase(hand.begin() + static_cast<std::ptrdiff_t>(handIndex));
  placement.lastCard = lastCardEnds(state, state.turn);
  Events out = apply(state, std::move(placement));
  // A finished match keeps the turn on the side that made the final placement.
  if (!state.isGameOver) state.turn = other(state.turn);
  return out;
}

Events pass(MatchState& state) {
  Events out;
  if (state.singlePlayer && handsEmpty(state)) {
    state.isGameOver = true;
    endOfMatch(state, EndReason::handsEmpty, out);
  } else {
    state.phase = Phase::turnOver;
    state.turn = other(state.turn);
  }
  return out;
}

}  // namespace quorlin::rules
