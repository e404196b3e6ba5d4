/*
 * Turns a card, the copies owned and the balances into what the crafting screens display and
 * allow. The area functions fill in the amount first and then pick the text, enabling the button
 * only in their last branch, so a refused action still shows its cost or yield. The notice
 * functions compare counters that the caller has already raised.
 */
#include "client/crafting/craft_rules.h"

#include "client/catalogue/xml_reader_script.h"
#include "protocol/economy.h"

namespace quorlin::crafting {
namespace eco = protocol::economy;

bool isGolden(std::int32_t id) { return id >= kFoilOffset; }

std::string quantityText(std::int32_t quantity) {
  return quantity > 1 ? std::to_string(quantity) + "x" : std::string();
}

std::vector<std::pair<std::string, std::string>> eventFields(std::int32_t user, const Card& card) {
  return {{"user", std::to_string(user)},
          {"rarity", GetRarityString(card.rarity)},
          {"level", std::to_string(card.level)},
          {"golden", isGolden(card.id) ? "true" : "false"}};
}

EvolveArea evolveArea(const Card& card, std::int32_t quantity, std::int32_t gold) {
  EvolveArea area;
  if (card.level >= kMaxLevel) {
    area.text = "Max card level reached";
    area.previewId = card.id;
    return area;
  }
  area.previewId = card.id + 1;
  area.amount =
      eco::evolvePanelGold(card.rarity, card.level, XmlReaderScript::isTreasureGoblinCard(card.id));
  // Missing copies are reported before missing gold. At level 1 an evolution takes 3 copies, so
  // owning 2 leaves 1 missing, and owning more than 3 gives a negative number that passes both
  // tests.
  const std::int32_t missing = eco::evolveCopies(card.level) - quantity;
  if (missing == 1)
    area.text = "You need 1 more card of the same type to evolve";
  else if (missing > 1)
    area.text = "You need 2 more cards of the same type to evolve";
  else if (gold < area.amount)
    area.text = "Not enough Gold";
  else {
    area.text = "TAP HERE TO EVOLVE";
    area.enabled = true;
  }
  return area;
}

Area destroyArea(const Card& card, std::int32_t quantity, bool inADeck) {
  Area area;
  area.amount = eco::destroyDust(card.rarity, card.level, isGolden(card.id));
  if (quantity < 1)
    area.text = "You have no copy of this card to destroy";
  else if (inADeck && quantity == 1)
    area.text = "You can't sacrifice a card inside your deck, you have to remove it first!";
  else {
    area.text = "TAP HERE TO DESTROY";
    area.enabled = true;
  }
  return area;
}

Area createArea(const Card& card, std::int32_t dust) {
  Area area;
  area.amount = eco::createDust(card.rarity, card.level, isGolden(card.id));
  if (dust < area.amount)
    area.text = "Not enough Dust";
  else {
    area.text = "TAP HERE TO CREATE";
    area.enabled = true;
  }
  return area;
}

std::array<std::int32_t, 3> familyPrices(std::int32_t rarity, bool golden) {
  return {eco::createDust(rarity, 0, golden), eco::createDust(rarity, 1, golden),
          eco::createDust(rarity, 2, golden)};
}

std::array<bool, 3> buttonsInLevelOrder(const std::array<std::int32_t, 3>& prices,
                                        std::int32_t dust) {
  std::array<bool, 3> enabled{};
  // Each price is compared with the full dust, not with what is left after cheaper levels. With
  // 120 dust and prices of 50, 200 and 100, only the first button is enabled, because the loop
  // ends at 200.
  for (std::size_t level = 0; level < prices.size() && dust >= prices[level]; ++level)
    enabled[level] = true;
  return enabled;
}

// The counts are matched exactly, so a banner appears on the evolution that reaches 1, 10 or 30
// and not on later ones.
std::vector<Notice> evolveNotices(std::int32_t evo, std::int32_t maxL, bool reachedMax,
                                  bool bigBoyRedeemed) {
  std::vector<Notice> notices;
  if (evo == 1) notices.push_back({"Lab Rat", "Evolve 1 Card"});
  if (evo == 10) notices.push_back({"Scientist", "Evolve 10 Cards"});
  if (evo == 30) notices.push_back({"Evolvarch", "Evolve 30 Cards", false});
  // maxL stays at 1 through later evolutions that end below the top level; reachedMax keeps those
  // from showing the banner again.
  if (maxL == 1 && reachedMax && !bigBoyRedeemed)
    notices.push_back({"Big Boy", "Evolve a card to max level"});
  return notices;
}

// At most one banner results, and a count between the milestones, such as 2 or 51, gives an empty
// list.
std::vector<Notice> destroyNotices(std::int32_t dest) {
  if (dest == 1) return {{"Bad Kid", "Destroy a Card"}};
  if (dest == 50) return {{"Vandal", "Destroy 50 Cards"}};
  if (dest == 200) return {{"Necromancer", "Destroy 200 Cards"}};
  return {};
}

}  // namespace quorlin::crafting
