/*
 * Replays a fixed list of moves on one board and records what happens, with no random choice. A
 * move that cannot be made ends the replay at once, leaving the counts of the last move that was
 * played. The checks on the final board run only when the whole list has been played, and both of
 * them can report.
 */
#include "tools/sim/tutorial_course.h"

#include <optional>

#include <fmt/format.h>

#include "client/catalogue/xml_reader_script.h"
#include "rules/card_rules.h"
#include "rules/match.h"
#include "tools/sim/fixed_decks.h"

namespace quorlin::sim {

TutorialOutcome playTutorialCourse() {
  TutorialOutcome outcome;
  rules::Board board;
  board.zones = {.water = kTutorialWaterSlots[0],
                 .fire = kTutorialFireSlots[0],
                 .water1 = kTutorialWaterSlots[1],
                 .fire1 = kTutorialFireSlots[1]};
  for (std::size_t move = 0; move < kTutorialCourse.size(); ++move) {
    const TutorialMove& m = kTutorialCourse[move];
    const char* side = m.player ? "player" : "CPU";
    // Runs before the slot is checked, since a card leaving the board now can free the slot this
    // move needs.
    for (const rules::Event& e : rules::turnStart(board))
      if (e.kind == rules::EventKind::removed)
        outcome.log.push_back(fmt::format("  the card on slot {} leaves the board", e.slot));
    std::optional<Card> card = XmlReaderScript::getCardFromID(m.card);
    if (!card) {
      outcome.problems.push_back(fmt::format("tutorial: card {} does not exist", m.card));
      return outcome;
    }
    if (board.at(m.slot)) {
      outcome.problems.push_back(fmt::format(
          "tutorial: slot {} is still taken when the {} must play {} there", m.slot, side, m.card));
      return outcome;
    }
    rules::readyForPlay(*card);
    rules::Events events;
    // The card is passed without a move because its name is still needed for the log line below.
    rules::resolve(board, m.player ? rules::Side::player : rules::Side::enemy, m.slot, *card,
                   events);
    outcome.playerCards = board.count(rules::Side::player);
    outcome.cpuCards = board.count(rules::Side::enemy);
    outcome.log.push_back(fmt::format("{} plays {} ({}) on slot {}: player {}, CPU {}", side,
                                      m.card, card->name, m.slot, outcome.playerCards,
                                      outcome.cpuCards));
  }
  if (outcome.playerCards + outcome.cpuCards != 9)
    outcome.problems.push_back(
        "tutorial: the board is not full after the player's last card, so the match goes on "
        "past the script");
  // Equal counts are not a win either: 4 against 4 reports this problem as well as the unfilled
  // board.
  if (outcome.playerCards <= outcome.cpuCards)
    outcome.problems.push_back(fmt::format("tutorial: the player does not win ({} against {})",
                                           outcome.playerCards, outcome.cpuCards));
  return outcome;
}

}  // namespace quorlin::sim
