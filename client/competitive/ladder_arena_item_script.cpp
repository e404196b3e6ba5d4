/*
 * Fills one row of the arena ranking from a position and ready-made texts. The position picks the
 * prize bracket, which gives the chest and the currency icon, while the prize text comes back from
 * the owning page, so `owner` has to be set before setInfo runs. Child nodes missing from the
 * prefab are skipped.
 */
#include "client/competitive/ladder_arena_item_script.h"

#include "client/competitive/arena_rules.h"
#include "client/competitive/arena_script.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "protocol/arena_rules.h"

namespace quorlin {
namespace {

// The row's background sprite is dark: white leaves it as drawn, yellow marks the own row.
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kYellow = engine::Color::rgb(255, 214, 60);
const engine::Color kOrange{1, 0.7058824f, 0, 1};
constexpr const char* kChests[] = {"common_chest", "red_chest", "nefrit_chest"};

// A null `color` leaves the node's colour as it is.
void setText(engine::Node& row, const char* name, const std::string& text,
             const engine::Color* color = nullptr) {
  engine::Node* n = row.find(name);
  auto* t = n ? n->getComponent<engine::ui::Text>() : nullptr;
  if (!t) return;
  t->text = text;
  if (color) n->color = *color;
}

}  // namespace

void LadderArenaItemScript::setInfo(const std::string& posx, const std::string& elox,
                                    const std::string& namex, bool isMe) {
  const std::int32_t position = arena::positionNumber(posx);
  const auto bracket = protocol::arena::bracketOf(position);
  chestRarity = bracket.chestRarity;
  gems = bracket.gems;
  prizeValue = owner ? owner->GetValueFromPosition(position) : "";
  // Positions 1-3 are large and coloured: yellow, white, orange.
  const engine::Color kMedals[] = {kYellow, kWhite, kOrange};
  // The range test also guards the index into kMedals: position 2 takes kMedals[1], white, and
  // position 0 or 4 takes the plain style.
  const bool medal = position >= 1 && position <= 3;
  setText(node(), "Position", posx, medal ? &kMedals[position - 1] : &kWhite);
  if (engine::Node* p = node().find("Position"))
    if (auto* t = p->getComponent<engine::ui::Text>()) {
      t->fontSize = medal ? 52 : 38;
      t->bold = medal;
    }
  if (engine::Node* medalBack = node().find("Medal")) medalBack->setActive(medal);
  setText(node(), "Name", namex);
  setText(node(), "Points", elox);
  setText(node(), "Prize", prizeValue);
  // chestRarity indexes kChests directly, so a bracket must keep it within 0 to 2.
  if (engine::Node* chest = node().find("Chest"))
    if (auto* image = chest->getComponent<engine::ui::Image>())
      image->sprite = kChests[chestRarity];
  if (engine::Node* currency = node().find("Currency"))
    if (auto* image = currency->getComponent<engine::ui::Image>())
      image->sprite = gems ? "icon_gem" : "icon_gold";
  // Set in both cases, so that a row refilled for another player loses its yellow.
  node().color = isMe ? kYellow : kWhite;
}

}  // namespace quorlin
