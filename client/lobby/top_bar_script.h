// The top bar of the lobby's pages and the rank information panel.
//
// TopBarScript::RefreshBar draws the stored rating into the rank bar "sliderRank" (range of
// the rating's band, the rating as value), "textElo" (rating "/" band top), "textRank",
// "spriteElo" (the rank's badge) and the currencies "textGem", "textGold", "textDust". It
// runs whenever the bar becomes visible and when a screen that changed currencies asks.
//
// PanelInfoEloScript shows, each time it opens, the gold of a ranked victory at the stored
// rating ("goldValue") and the bonus percentage 100 + 10 x rank ("percValue"), and draws
// the 22 rank bands with their badges into the rows of its "Ranks" list. Main thread only.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace quorlin {

class TopBarScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "TopBarScript"; }

  engine::ui::Slider* sliderRank = nullptr;
  engine::ui::Text* textElo = nullptr;
  engine::ui::Text* textGem = nullptr;
  engine::ui::Text* textGold = nullptr;
  engine::ui::Text* textDust = nullptr;
  engine::ui::Text* textRank = nullptr;
  engine::ui::Image* spriteElo = nullptr;

  void awake() override;
  void onEnable() override;
  void RefreshBar();
};

class PanelInfoEloScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "PanelInfoEloScript"; }

  engine::ui::Text* goldValue = nullptr;
  engine::ui::Text* percValue = nullptr;

  void awake() override;
  void onEnable() override;
};

}  // namespace quorlin
