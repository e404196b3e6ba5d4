// One row of the arena ranking ("LadderArenaItem" prefab): position, name, points, and the
// bracket's chest, currency icon and prize value ("Position", "Name", "Points", "Chest",
// "Currency", "Prize" below the row). The player's own row has a yellow background.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace quorlin {

class ArenaScript;

class LadderArenaItemScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "LadderArenaItemScript"; }

  // `elox` is the points column as shown ("?" in a hidden-points tournament).
  void setInfo(const std::string& posx, const std::string& elox, const std::string& namex,
               bool isMe);

  // What the row shows, for the prize it stands for.
  int chestRarity = 0;  // 0 common, 1 rare, 2 epic
  bool gems = false;    // the prize is paid in gems
  std::string prizeValue;

  ArenaScript* owner = nullptr;  // set by the page that fills the row
};

}  // namespace quorlin
