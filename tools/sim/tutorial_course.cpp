#include "tools/sim/tutorial_course.h"

#include <optional>

#include <fmt/format.h>

#include "client/catalogue/xml_reader_script.h"
#include "tools/sim/board_model.h"
#include "tools/sim/fixed_decks.h"

namespace quorlin::sim {

TutorialOutcome playTutorialCourse() {
  TutorialOutcome outcome;
  BoardModel board({kTutorialWaterSlots, kTutorialFireSlots});
  for (std::size_t move = 0; move < kTutorialCourse.size(); ++move) {
    const TutorialMove& m = kTutorialCourse[move];
    const char* side = m.player ? "player" : "CPU";
    for (int slot : board.turnStart())
      outcome.log.push_back(fmt::format("  the card on slot {} leaves the board", slot));
    std::optional<Card> card = XmlReaderScript::getCardFromID(m.card);
    if (!card) {
      outcome.problems.push_back(fmt::format("tutorial: card {} does not exist", m.card));
      return outcome;
    }
    if (board.occupied(m.slot)) {
      outcome.problems.push_back(fmt::format(
          "tutorial: slot {} is still taken when the {} must play {} there", m.slot, side, m.card));
      return outcome;
    }
    board.place(*card, m.slot, m.player);
    outcome.playerCards = board.count(true);
    outcome.cpuCards = board.count(false);
    outcome.log.push_back(fmt::format("{} plays {} ({}) on slot {}: player {}, CPU {}", side,
                                      m.card, card->name, m.slot, outcome.playerCards,
                                      outcome.cpuCards));
  }
  if (outcome.playerCards + outcome.cpuCards != 9)
    outcome.problems.push_back(
        "tutorial: the board is not full after the player's last card, so the match goes on "
        "past the script");
  if (outcome.playerCards <= outcome.cpuCards)
    outcome.problems.push_back(fmt::format("tutorial: the player does not win ({} against {})",
                                           outcome.playerCards, outcome.cpuCards));
  return outcome;
}

}  // namespace quorlin::sim
