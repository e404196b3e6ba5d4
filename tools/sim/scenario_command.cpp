// quorlin-sim scenario FILE [--cpu]: loads a board, hands and zones from a JSON file, makes
// one placement through the real resolution of the match screen and prints the board that
// results as one JSON line. With --cpu it also prints the CPU chooser's score of every
// (CPU hand card, free slot) pair on the board before the placement, and its move.
//
//   { "zones": { "water": [1, 6], "fire": [2, 9] },
//     "board": [ { "slot": 2, "card": 12, "owner": "cpu", "life": 3, "stats": [1, 2, 3, 4] } ],
//     "hands": { "player": [0, 3], "cpu": [6, 9] },
//     "play":  { "side": "player", "card": 0, "slot": 5 } }
//
// "life" and "stats" override the catalogue's values; "play" may be left out (with --cpu the
// CPU then plays its chosen move; without, nothing is placed). A file that cannot be read, a
// card id with no card, a slot outside 1..9 or taken twice: a message on standard error and
// exit status 2.
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <stdexcept>

#include "client/catalogue/xml_reader_script.h"
#include "client/cpu/ai2.h"
#include "client/match/card_script.h"
#include "client/match/game_script.h"
#include "client/match/hand_script.h"
#include "client/match/headless_match.h"
#include "engine/core/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "tools/sim/sim_command.h"

namespace quorlin::sim {
namespace {

struct ScenarioError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Card cardOf(const nlohmann::json& id) {
  if (!id.is_number_integer()) throw ScenarioError("a card must be a catalogue id");
  auto card = XmlReaderScript::getCardFromID(id.get<std::int32_t>());
  if (!card) throw ScenarioError("no card has the id " + id.dump());
  return *card;
}

std::int32_t slotOf(const nlohmann::json& j) {
  if (!j.is_number_integer() || j.get<int>() < 1 || j.get<int>() > 9)
    throw ScenarioError("a slot must be 1..9, not " + j.dump());
  return j.get<std::int32_t>();
}

bool isPlayerSide(const nlohmann::json& side) {
  if (side == "player") return true;
  if (side == "cpu") return false;
  throw ScenarioError("a side is \"player\" or \"cpu\", not " + side.dump());
}

CardScript& putOnSlot(GameScript& game, std::int32_t slot, Card card, bool player) {
  if (game.cardOnSlot(slot)) throw ScenarioError("slot " + std::to_string(slot) + " is taken");
  CardScript& view =
      *engine::instantiate("CardPrefab", *game.slot(slot)).getComponent<CardScript>();
  if (player) {
    view.setCard(std::move(card));
  } else {
    view.setCardEnemy(std::move(card));
  }
  view.isPlayer = player;
  view.position = slot;
  return view;
}

void setUp(GameScript& game, const nlohmann::json& s) {
  if (auto zones = s.find("zones"); zones != s.end()) {
    auto pair = [&](const char* key, std::int32_t& a, std::int32_t& b) {
      auto it = zones->find(key);
      if (it == zones->end()) return;
      if (!it->is_array() || it->size() != 2) throw ScenarioError(std::string(key) + ": two slots");
      a = slotOf((*it)[0]);
      b = slotOf((*it)[1]);
    };
    pair("water", game.waterZone, game.waterZone1);
    pair("fire", game.fireZone, game.fireZone1);
  }
  for (const auto& entry : s.value("board", nlohmann::json::array())) {
    CardScript& view = putOnSlot(game, slotOf(entry.at("slot")), cardOf(entry.at("card")),
                                 isPlayerSide(entry.value("owner", "player")));
    if (entry.contains("life")) view.card.life = entry.at("life").get<std::int32_t>();
    if (entry.contains("stats"))
      view.card.stats = entry.at("stats").get<std::array<std::int32_t, 4>>();
    view.refreshFace();
  }
  const nlohmann::json hands = s.value("hands", nlohmann::json::object());
  for (const auto& id : hands.value("player", nlohmann::json::array()))
    game.playerHandScript->addCard(cardOf(id));
  for (const auto& id : hands.value("cpu", nlohmann::json::array()))
    game.enemyHandScript->addCard(cardOf(id));
}

nlohmann::ordered_json boardJson(GameScript& game) {
  nlohmann::ordered_json board = nlohmann::ordered_json::array();
  for (std::int32_t p = 1; p <= 9; ++p)
    if (CardScript* c = game.cardOnSlot(p))
      board.push_back({{"slot", p},
                       {"card", c->card.id},
                       {"name", c->card.name},
                       {"owner", c->isPlayer ? "player" : "cpu"},
                       {"stats", c->card.stats},
                       {"life", c->card.life}});
  return board;
}

nlohmann::ordered_json chooserJson(GameScript& game, std::array<std::int32_t, 2>& move) {
  AI2 chooser = AI2::shared();
  std::vector<const Card*> cards;
  for (CardScript* c : game.enemyHandScript->cards()) cards.push_back(&c->card);
  move = chooser.GetAIMove(cards, game.boardSnapshot(), game.elementsFB());
  nlohmann::ordered_json scores = nlohmann::ordered_json::array();
  for (std::size_t i = 0; i < cards.size(); ++i)
    for (std::int32_t slot : chooser.boardFreeSlots)
      scores.push_back({{"hand", i},
                        {"card", cards[i]->id},
                        {"slot", slot},
                        {"score", chooser.GetCardScoreOnSlot(*cards[i], slot)}});
  return {{"move", move}, {"moves_left", chooser.movesLeft}, {"scores", scores}};
}

void runScenario(const std::string& file, bool cpu, SimContext& context) {
  if (!loadCatalogue(context)) {
    context.exitCode = 2;
    return;
  }
  engine::log::setLevel(engine::log::Level::off);
  AI2::shared().traceScores = false;
  try {
    std::ifstream in(file);
    if (!in) throw ScenarioError("cannot read " + file);
    nlohmann::json s = nlohmann::json::parse(in, nullptr, false);
    if (s.is_discarded() || !s.is_object()) throw ScenarioError(file + " is not a JSON object");

    MatchHost host(context.catalogueFile.parent_path());
    GameScript& game = host.openIdle();
    setUp(game, s);
    nlohmann::ordered_json out;
    std::array<std::int32_t, 2> move{10, 10};
    if (cpu) out["cpu"] = chooserJson(game, move);

    std::optional<std::pair<std::int32_t, bool>> placed;  // slot, player
    if (auto play = s.find("play"); play != s.end()) {
      const bool player = isPlayerSide(play->value("side", "player"));
      const std::int32_t slot = slotOf(play->at("slot"));
      putOnSlot(game, slot, cardOf(play->at("card")), player);
      placed = {slot, player};
    } else if (cpu && move[1] >= 1 && move[1] <= 9) {
      CardScript* card = game.enemyHandScript->cards().at(move[0]);
      putOnSlot(game, move[1], card->card, false);
      placed = {move[1], false};
    }
    if (placed) {
      game.CheckPlayedCard(game.cardOnSlot(placed->first)->card, placed->first);
      host.runUntil([&] { return !game.resolving; }, 60);
      // Heal and curse land 1.5 s after the placement; the recount 0.1 s after the chain.
      host.app().advance(2.0);
      out["placed"] = {{"slot", placed->first}, {"side", placed->second ? "player" : "cpu"}};
    }
    game.countPoints();
    out["board"] = boardJson(game);
    out["points"] = {{"player", game.points_Player}, {"cpu", game.points_Enemy}};
    std::cout << out.dump() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "scenario: " << e.what() << "\n";
    context.exitCode = 2;
  }
}

void setupScenarioCommand(CLI::App& tool, SimContext& context) {
  auto* command =
      tool.add_subcommand("scenario", "Resolve one placement on a board from a JSON file");
  auto file = std::make_shared<std::string>();
  auto cpu = std::make_shared<bool>(false);
  command->add_option("FILE", *file, "the scenario (board, hands, zones, placement)")->required();
  command->add_flag("--cpu", *cpu, "print the CPU chooser's scores and move");
  command->callback([&context, file, cpu] { runScenario(*file, *cpu, context); });
}

}  // namespace

QUORLIN_SIM_COMMAND(setupScenarioCommand);

}  // namespace quorlin::sim
