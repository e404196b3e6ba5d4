/*
 * Works out when tournaments start, close and follow one another, fills new ones with bots and
 * pays their prizes, all through the session it is handed. scheduleDue tells whether a weekly
 * tournament is wanted, and weeklyTournament computes it as plain data until addTournament stores
 * it and enters the bots. scheduleByOperator checks a chosen start against the stored tournaments,
 * adjusts the neighbouring cycles and ends in the same addTournament. Payment requires the close
 * to have passed, which happens with time or through closeTournament.
 */
#include "services/game-server/tournament_schedule.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <limits>

#include "protocol/arena_rules.h"
#include "services/game-server/ceilings.h"
#include "services/game-server/game_server.h"
#include "services/game-server/validation.h"

namespace gameserver {
namespace {

using protocol::arena::kCycleSeconds;
using protocol::arena::kOpenSeconds;

// Rounds down where C++ division rounds toward zero, so a time before the reference point falls in
// the cycle that contains it. For example, -1 by 7 gives -1 here and not 0.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::vector<Tournament> allTournaments(StorageSession& s) {
  return s.tournaments(std::numeric_limits<int>::max());
}

// A deck for a bot that follows the type's rule: 2 epic, 4 rare, 9 common level-0 cards
// (type 1: 15 common; type 6: 4 rare and 11 common); in type 3 the first five are foil.
std::string botDeck(int type, const CardCatalogue& catalogue, std::mt19937_64& random) {
  // Indexed by rarity: 0 common, 1 rare, 2 epic. Each variant adds up to 15, the size checked at
  // the end.
  std::array<int, 3> wanted = {9, 4, 2};
  if (type == 1) wanted = {15, 0, 0};
  if (type == 6) wanted = {11, 4, 0};
  std::string deck;
  int n = 0;
  for (int rarity = 2; rarity >= 0; --rarity) {
    auto pool = catalogue.pool(rarity);
    std::shuffle(pool.begin(), pool.end(), random);
    int take = std::min<int>(wanted[rarity], static_cast<int>(pool.size()));
    for (int i = 0; i < take; ++i, ++n)
      deck +=
          (deck.empty() ? "" : ",") + std::to_string(pool[i] + (type == 3 && n < 5 ? 10000 : 0));
  }
  return n == 15 ? deck : "";
}

void joinBots(StorageSession& s, const Tournament& t, const ServerConfig& config,
              const CardCatalogue& catalogue, std::int64_t at) {
  if (config.arenaBots <= 0) return;
  // The seed comes from the tournament and the time, so the same bots in the same order get the
  // same decks again.
  std::mt19937_64 random(static_cast<std::uint64_t>(t.id) * 7919u + static_cast<std::uint64_t>(at));
  int joined = 0;
  for (std::int32_t bot : s.botAccounts(config.arenaBots)) {
    std::string deck = botDeck(t.type, catalogue, random);
    if (deck.empty()) break;  // a catalogue too small for the rule
    // The name stays empty because putEntry does not store it.
    s.putEntry(TournamentEntry{t.id, bot, "", config.arenaStartRating, deck, 0, at});
    ++joined;
  }
  if (joined > 0) spdlog::info("{} bots joined tournament {}", joined, t.id);
}

}  // namespace

bool scheduleDue(const std::optional<Tournament>& latest, std::int64_t at) {
  return !latest || at >= latest->nextStart;
}

// With a previous tournament, whole missed cycles are skipped: exactly at its next start the
// quotient is 0 and the new one starts there, while 2.5 cycles later it starts 2 cycles after that
// point. The result is therefore already running at `at`.
Tournament weeklyTournament(const std::optional<Tournament>& latest, std::int64_t at,
                            const ServerConfig& config) {
  Tournament next;
  next.prizes = config.tournamentPrizes;
  if (latest) {
    // The schedule continues from the last cycle, types in turn.
    next.start =
        latest->nextStart + floorDiv(at - latest->nextStart, kCycleSeconds) * kCycleSeconds;
    // The type moves on by one however many cycles were skipped, and 6 is followed by 0.
    next.type = (latest->type + 1) % 7;
  } else {
    std::int64_t k = floorDiv(at - config.tournamentEpoch, kCycleSeconds);
    next.start = config.tournamentEpoch + k * kCycleSeconds;
    // The remainder of a negative number is negative in C++, so 7 is added before the second
    // remainder. One cycle before the epoch k is -1, which gives -1 + 7 = 6, a valid type.
    next.type = static_cast<int>(((k % 7) + 7) % 7);
  }
  next.close = next.start + kOpenSeconds;
  next.nextStart = next.start + kCycleSeconds;
  return next;
}

bool followsRule(int type, const std::vector<std::int32_t>& deck, const CardCatalogue& catalogue) {
  int foils = 0;
  for (std::int32_t id : deck) {
    int rarity = catalogue.card(id).rarity;
    if (type == 1 && rarity != 0) return false;
    if (type == 6 && rarity == 2) return false;
    foils += CardCatalogue::isFoil(id);
  }
  return type != 3 || foils >= 5;
}

// `t` is taken by value so that the new id can be set on it. The insert comes first because the
// bots' entries are stored under that id.
std::int32_t addTournament(StorageSession& s, Tournament t, const ServerConfig& config,
                           const CardCatalogue& catalogue, std::int64_t at) {
  t.id = s.insertTournament(t);
  joinBots(s, t, config, catalogue, at);
  spdlog::info("tournament {} of type {} starts {}", t.id, t.type, formatTime(t.start));
  return t.id;
}

// The overlap check runs through all tournaments before anything is written, so a refusal leaves
// the storage and `id` as they were.
std::string scheduleByOperator(StorageSession& s, int type, std::int64_t start,
                               const std::array<int, 7>& prizes, const ServerConfig& config,
                               const CardCatalogue& catalogue, std::int64_t at, std::int32_t& id) {
  if (type < 0 || type > 6) return "type must be 0..6";
  Tournament t;
  t.type = type;
  t.start = start;
  t.close = start + kOpenSeconds;
  t.nextStart = start + kCycleSeconds;
  t.prizes = prizes;
  std::optional<Tournament> before;
  for (const Tournament& other : allTournaments(s)) {
    // Two open phases overlap when each starts before the other closes. The comparisons are
    // strict, so a tournament may start at the very second another one closes.
    if (other.start < t.close && t.start < other.close)
      return "tournament " + std::to_string(other.id) + " is open from " + formatTime(other.start) +
             " to " + formatTime(other.close) + ": close it or choose another start";
    if (other.start > start) t.nextStart = std::min(t.nextStart, other.start);
    // Ends up as the tournament with the latest start not after the new one; its cycle is cut or
    // stretched below to end at `start`.
    if (other.start <= start && (!before || other.start > before->start)) before = other;
  }
  if (before) {
    before->nextStart = start;
    s.updateTournament(*before);
  }
  if (start < at) spdlog::warn("tournament of type {} scheduled in the past", type);
  id = addTournament(s, t, config, catalogue, at);
  return "";
}

// Moves the close to `at` and leaves the next start alone. payTournament accepts the tournament
// from that same second, since it refuses only while `at` is before the close.
std::string closeTournament(StorageSession& s, std::int32_t id, std::int64_t at) {
  auto t = s.tournament(id);
  if (!t) return "no tournament " + std::to_string(id);
  if (!t->openAt(at)) return "tournament " + std::to_string(id) + " is not open";
  t->close = at;
  s.updateTournament(*t);
  return "";
}

// Can be run again: players already marked are skipped, and `paid` counts those paid in this run
// alone. It starts at 0, so a refusal reports nobody.
std::string payTournament(StorageSession& s, std::int32_t id, const ServerConfig& config,
                          const CardCatalogue& catalogue, std::int64_t at, std::mt19937_64& random,
                          int& paid) {
  paid = 0;
  auto t = s.tournament(id);
  if (!t) return "no tournament " + std::to_string(id);
  if (at < t->close) return "tournament " + std::to_string(id) + " is still open: close it first";
  const Ceilings& top = config.ceilings;
  auto entries = s.entries(id);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    TournamentEntry& e = entries[i];
    auto p = s.profile(e.account);
    // Skipped entries still hold their place, because the position comes from the index. With a
    // bot ranked first, the best human is paid as position 2.
    if (e.gotReward || !p || p->isBot) continue;
    const auto position = static_cast<std::int32_t>(i + 1);
    const auto bracket = protocol::arena::bracketOf(position);
    const int value = t->prizes[static_cast<std::size_t>(bracket.prizeIndex)];
    auto pool = catalogue.pool(bracket.chestRarity);
    LedgerEntry ledger{0, at, p->id, "tournament prize"};
    if (!pool.empty()) {
      int card = pool[std::uniform_int_distribution<std::size_t>(0, pool.size() - 1)(random)];
      // The collection is a list of copy counts indexed by card id. A list of 10 counts is grown
      // to 13 before card 12 can be counted, with zeros in between.
      auto counts = storedCounts(p->collection);
      if (counts.size() <= static_cast<std::size_t>(card))
        counts.resize(static_cast<std::size_t>(card) + 1, 0);
      auto& copies = counts[static_cast<std::size_t>(card)];
      copies = std::min(copies + 1, top.cardCopies);
      std::string text;
      for (std::size_t c = 0; c < counts.size(); ++c)
        text += (c ? "," : "") + std::to_string(counts[c]);
      p->collection = text;
      ledger.cards = "+" + std::to_string(card);
    }
    std::int32_t& balance = bracket.gems ? p->gem : p->gold;
    // A reference to either currency, so the payment below changes the profile itself. The old
    // balance is kept so that the ledger shows what was really added: if the ceiling cuts a prize
    // of 100 to 50, it records 50.
    const std::int32_t before = balance;
    balance = addCapped(balance, value, bracket.gems ? top.gems : top.gold);
    (bracket.gems ? ledger.gems : ledger.gold) = balance - before;
    ledger.note = "paid by the server, position " + std::to_string(position);
    p->arenas = addCapped(p->arenas, 1, top.counter);
    // A lower position is better, hence the minimum.
    p->arenaBestPos = std::min(p->arenaBestPos, position);
    s.updateProfile(*p);
    s.addLedger(ledger);
    // The mark is stored right after the profile and the ledger, and it is what stops a second
    // payment.
    e.gotReward = 1;
    s.putEntry(e);
    ++paid;
  }
  t->paid = true;
  s.updateTournament(*t);
  return "";
}

}  // namespace gameserver
