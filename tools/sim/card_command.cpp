// quorlin-sim card ID: prints the card as a player sees it on a card view (foil effective
// values applied, armor and pierce taken from its skills) as one JSON object with the
// record's field names. An id that names no card, or is no decimal integer, prints null and
// exits 1.
#include <nlohmann/json.hpp>

#include <iostream>

#include "client/catalogue/foil_values.h"
#include "client/catalogue/xml_reader_script.h"
#include "tools/sim/sim_command.h"

namespace quorlin::sim {
namespace {

nlohmann::ordered_json cardJson(const Card& card) {
  nlohmann::ordered_json skills = nlohmann::ordered_json::array();
  for (const Skill& skill : card.skills)
    skills.push_back({{"name", skill.name}, {"stat", skill.stat}});
  return {{"id", card.id},         {"name", card.name},    {"image", card.image},
          {"life", card.life},     {"level", card.level},  {"rarity", card.rarity},
          {"stats", card.stats},   {"skills", skills},     {"armor", card.armor},
          {"pierce", card.pierce}, {"isFoil", card.isFoil}};
}

void setupCardCommand(CLI::App& tool, SimContext& context) {
  auto* command = tool.add_subcommand("card", "Print a card as a player sees it, as JSON");
  auto id = std::make_shared<std::string>();
  command->add_option("ID", *id, "card id (foil copies: base id + 10000)")->required();
  command->callback([&context, id] {
    if (!loadCatalogue(context)) {
      context.exitCode = 2;
      return;
    }
    std::optional<Card> card = XmlReaderScript::getCardFromID(*id);
    if (!card) {
      std::cout << "null\n";
      context.exitCode = 1;
      return;
    }
    applyFoilEffectiveValues(*card);
    card->armor = card->GetSkillValue(skills::ARMOR);
    card->pierce = card->GetSkillValue(skills::PIERCE);
    std::cout << cardJson(*card).dump() << "\n";
  });
}

}  // namespace

QUORLIN_SIM_COMMAND(setupCardCommand);

}  // namespace quorlin::sim
