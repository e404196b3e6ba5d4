// The daily prize panel ("PanelDaily/Panel"): fifteen boxes "PanelPrizes/Price0".."Price14",
// each a button with a "Check" mark, a "Back" image, an "Icon" and an "Amount" label (filled
// from the prize cycle when the panel wakes), and an "Effect" that marks the box just
// claimed. Each opening draws the boxes (ShowOnClick): the claimed ones checked, the current
// one claimable while LobbyScript::isDailyAviable; pressing it calls
// LobbyScript::GetDailyPrice. Layout fields "buttonSprite" and "nobuttonSprite" (the box
// backgrounds when claimable and when not). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/component.h"

namespace engine {
struct ComponentEntry;
}

namespace quorlin {

class DailyScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "DailyScript"; }
  static std::unique_ptr<engine::Component> fromLayout(const engine::ComponentEntry& entry);

  std::int32_t prize = 0;
  std::string buttonSprite = "daily_box";
  std::string nobuttonSprite = "daily_box_off";

  void awake() override;
  void onEnable() override;

  void ShowOnClick();
  // Marks box `prize` as claimed; the lobby's "ButtonDaily" attention stops a second later.
  void ShowEffectDaily();
  // Box `index` ("PanelPrizes/Price" + index), or nullptr.
  engine::Node* box(std::int32_t index) const;

 private:
  engine::Routine ShowEffectDailyRoutine(std::int32_t index);
};

}  // namespace quorlin
