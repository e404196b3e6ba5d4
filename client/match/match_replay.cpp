/*
 * Records a headless match through the game's event hook and later checks the recording against a
 * fresh run of the rules core. The replay cuts the event list into groups, each opened by an input
 * (a turn start, a draw or a placement) and followed by its consequences. Each input is applied to
 * the core's state, and the events the core returns are compared with the group in content, order
 * and time. The state carries over from group to group, so the check stops at the first
 * difference.
 */
#include "client/match/match_replay.h"

#include <algorithm>

#include "client/catalogue/xml_reader_script.h"
#include "client/match/card_script.h"
#include "client/match/game_script.h"
#include "engine/core/app.h"

namespace quorlin {

RecordedMatch recordMatch(MatchHost& host, std::string_view localDeck, std::string_view cpuDeck,
                          LocalPlayer local) {
  RecordedMatch match;
  match.localDeck = localDeck;
  match.cpuDeck = cpuDeck;
  // Both hooks capture the local `match` or `host` by reference, so they have to be cleared before
  // this function returns.
  host.onOpened = [&](GameScript& game) {
    game.onEventPlayed = [&](const rules::Event& e) {
      match.events.push_back({e, host.app().time()});
    };
  };
  match.outcome = host.play(localDeck, cpuDeck, local);
  match.finished = match.outcome.finished;
  // The predicate never holds, so this runs the full 2 s with the event hook still attached. The
  // outcome above was already taken when play() returned.
  host.runUntil([] { return false; }, 2.0);
  GameScript& game = *GameScript::instance();
  game.onEventPlayed = nullptr;
  host.onOpened = nullptr;
  match.zones = {game.waterZone, game.fireZone, game.waterZone1, game.fireZone1};
  // Sides are seen from the local player: whoever matches whoAmI is Side::player.
  match.starting = game.startingplayer == game.whoAmI ? rules::Side::player : rules::Side::enemy;
  match.board = game.boardSnapshot();
  return match;
}

namespace {

// Cards get the same readyForMatch preparation before the core sees them. An entry without a card
// is still pushed, which keeps the pile as long as the parsed deck.
rules::Pile pileOf(std::string_view deck) {
  rules::Pile pile;
  for (auto& card : XmlReaderScript::getDeckFromString(deck)) {
    if (card) readyForMatch(*card);
    pile.push_back(std::move(card));
  }
  return pile;
}

// These kinds open a new group in the replay; every other kind has to be explained by the input
// before it.
bool isInput(const rules::Event& e) {
  using K = rules::EventKind;
  return e.kind == K::turnStarted || e.kind == K::drawn || e.kind == K::placed;
}

// When the screen shows an event, counted from the start of its placement or turn, and after
// how many waits: a wait ends on the first frame at or after its time, so each may end up to
// a frame late.
struct ShowTime {
  double after = 0;
  int waits = 0;
};

ShowTime showTime(const rules::Event& e, std::int32_t deepestLink) {
  switch (e.kind) {
    case rules::EventKind::capture:
      // The first link shows at once; a link of depth 3 shows after 0.8 s and two waits.
      return {0.4 * (e.depth - 1), e.depth - 1};
    case rules::EventKind::life:
      return {1.5, 2};  // AlterLife: 1 s, the life icon's tweens, 0.5 s
    case rules::EventKind::matchEnd:
      // The end waits for the whole chain: with a deepest link of 2 it is due at 0.9 s after three
      // waits.
      return {0.1 + 0.4 * deepestLink, 1 + deepestLink};
    default:
      return {};
  }
}

constexpr double kFrame = 1.0 / 60.0;

// Compares the core's events with shown[from, to) and returns an empty string when they agree.
// Times are measured from shown[from], the input that opened the group.
std::string compare(const rules::Events& core, const std::vector<PlayedEvent>& shown,
                    std::size_t from, std::size_t to) {
  std::int32_t deepest = 0;
  for (const rules::Event& e : core)
    if (e.kind == rules::EventKind::capture) deepest = std::max(deepest, e.depth);
  std::vector<std::pair<ShowTime, rules::Event>> expected;
  for (const rules::Event& e : core) expected.emplace_back(showTime(e, deepest), e);
  // The core lists events in rule order, the screen in time order. The sort has to be stable so
  // that events due at the same moment keep the core's order.
  std::stable_sort(expected.begin(), expected.end(),
                   [](auto& a, auto& b) { return a.first.after < b.first.after; });
  const double start = shown[from].time;
  // Running to the longer of the two lists makes a missing or surplus event show up, with "-"
  // standing for the absent side.
  for (std::size_t k = 0; k < std::max(expected.size(), to - from); ++k) {
    const std::string coreText = k < expected.size() ? rules::describe(expected[k].second) : "-";
    const std::string shownText = from + k < to ? rules::describe(shown[from + k].event) : "-";
    if (k >= expected.size() || from + k >= to || !(expected[k].second == shown[from + k].event))
      return "core: " + coreText + "; screen: " + shownText;
    // Each wait may add one frame: a link of depth 3 passes from 0.8 s to about 0.833 s. The 1e-6
    // only absorbs floating-point rounding.
    const double late = shown[from + k].time - start - expected[k].first.after;
    if (late < -1e-6 || late > expected[k].first.waits * kFrame + 1e-6)
      return coreText + ": screen " + std::to_string(late) + " s after its time";
  }
  return "";
}

}  // namespace

std::string disagreementWithCore(const RecordedMatch& match) {
  rules::MatchState state;
  state.board.zones = match.zones;
  state.turn = state.starting = match.starting;
  state.piles = {pileOf(match.localDeck), pileOf(match.cpuDeck)};
  const auto& shown = match.events;
  std::size_t i = 0;
  while (i < shown.size()) {
    const rules::Event& input = shown[i].event;
    std::size_t end = i + 1;
    while (end < shown.size() && !isInput(shown[end].event)) ++end;
    rules::Events core;
    switch (input.kind) {
      case rules::EventKind::drawn:
        core = rules::drawKnown(state, input.owner, input.cardId);
        break;
      case rules::EventKind::turnStarted: {
        state.turn = input.owner;
        state.phase = rules::Phase::turn;
        core.push_back(input);
        // The turn's own draw is an input too and would end the group, so it is pulled in here and
        // `end` moves on past the draw and what follows it.
        if (end < shown.size() && shown[end].event.kind == rules::EventKind::drawn &&
            shown[end].event.owner == input.owner) {
          rules::Events drawn = rules::drawKnown(state, input.owner, shown[end].event.cardId);
          core.insert(core.end(), drawn.begin(), drawn.end());
          for (++end; end < shown.size() && !isInput(shown[end].event);) ++end;
        } else if (!state.pile(input.owner).empty()) {
          return "turn " + std::to_string(i) + ": the screen drew nothing from a pile of " +
                 std::to_string(state.pile(input.owner).size());
        }
        rules::Events effects = rules::turnStart(state.board);
        core.insert(core.end(), effects.begin(), effects.end());
        break;
      }
      case rules::EventKind::placed: {
        const auto& hand = state.hand(input.owner);
        // The core plays by hand index, but the recording names a card id. With duplicates in
        // hand, the first match is taken.
        auto it = std::find_if(hand.begin(), hand.end(),
                               [&](const Card& c) { return c.id == input.cardId; });
        if (it == hand.end())
          return "event " + std::to_string(i) + ": " + rules::describe(input) +
                 " names no card of that hand";
        state.turn = input.owner;
        core = rules::play(state, static_cast<std::size_t>(it - hand.begin()), input.slot);
        break;
      }
      // Groups end right before an input, so only the very first event of a recording can land
      // here.
      default:
        return "event " + std::to_string(i) + ": " + rules::describe(input) +
               " shown outside any placement or turn";
    }
    if (std::string d = compare(core, shown, i, end); !d.empty())
      return "event " + std::to_string(i) + ": " + d;
    i = end;
  }
  // A match cut off by the time limit is not finished and may leave the core still running.
  if (match.finished && !state.isGameOver) return "the screen ended a match the core goes on with";
  return "";
}

}  // namespace quorlin
