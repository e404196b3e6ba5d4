/*
 * Turns one match event into one line of text, choosing the wording by its kind. Each case reads
 * only the event fields its line needs, and prints them as stored without recomputing or checking
 * them.
 */
#include "rules/events.h"

namespace quorlin::rules {
namespace {

std::string sideName(Side s) { return s == Side::player ? "player" : "enemy"; }
std::string n(std::int32_t v) { return std::to_string(v); }

std::string statsText(const std::array<std::int32_t, 4>& s) {
  return n(s[0]) + "," + n(s[1]) + "," + n(s[2]) + "," + n(s[3]);
}

}  // namespace

std::string describe(const Event& e) {
  switch (e.kind) {
    case EventKind::turnStarted:
      return "turn of " + sideName(e.owner);
    case EventKind::drawn:
      return "drawn " + n(e.cardId) + " by " + sideName(e.owner);
    case EventKind::placed:
      return "placed " + n(e.cardId) + " on " + n(e.slot) + " by " + sideName(e.owner);
    case EventKind::zone:
      // The std::string is needed because two plain character pointers cannot be joined with +.
      return std::string(e.zone == ZoneKind::water ? "water" : "fire") + " zone on " + n(e.slot) +
             ": " + statsText(e.stats);
    case EventKind::life:
      // Slot 5, from 4, before 0, amount -3 and after 7 read "life on 5 from 4: 0 by -3 -> 7".
      return "life on " + n(e.slot) + " from " + n(e.from) + ": " + n(e.before) + " by " +
             n(e.amount) + " -> " + n(e.after);
    case EventKind::capture:
      return "capture of " + n(e.slot) + " by " + n(e.from) + " at link " + n(e.depth) + " for " +
             sideName(e.owner);
    case EventKind::growth:
    case EventKind::weakness:
      return std::string(e.kind == EventKind::growth ? "growth " : "weakness ") + n(e.amount) +
             " on " + n(e.slot) + ": " + statsText(e.stats);
    case EventKind::lifeCountdown:
      return "countdown on " + n(e.slot) + ": " + n(e.before) + " -> " + n(e.after);
    case EventKind::removed:
      return "removed from " + n(e.slot);
    case EventKind::matchEnd:
      // The reason prints as its enumerator's number, so reordering that enum changes this text.
      return "match end " + n(e.playerCount) + " to " + n(e.enemyCount) + " (" +
             n(static_cast<int>(e.reason)) + ")";
  }
  // Reached only when the kind matches no case; without a default, compilers can warn about an
  // enumerator that has no line here.
  return "?";
}

}  // namespace quorlin::rules
