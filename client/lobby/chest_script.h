// The lobby's four chest slots (children 0..3 of "PanelChests") and the early-opening panel.
//
// A slot is drawn from the values the profile refresh stored (SetChest): empty, locked
// ("START UNLOCKING"), unlocking (a minute countdown on the server's minutes, pulsing, with
// local notification 3 for the moment it ends) or ready ("OPEN CHEST!"). Pressing it starts
// the unlock (one slot at a time: refused with a short message while another slot reports
// unlocking), opens the early-opening panel while minutes are left, or opens a ready chest.
// The server decides every change; after each answered request the lobby refreshes the
// profile, which redraws the slots. A refused key or a "-3" answer changes nothing locally
// and takes the loading overlay away again. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Animation;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace quorlin {

class ChestScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "ChestScript"; }

  std::int32_t _idC = 0;
  std::int32_t _statusC = 0;
  std::int32_t _typeC = 0;
  std::int32_t _timeC = 0;
  float _currCountdownValue = 0;
  std::optional<engine::RoutineId> _countdouwn;

  engine::Node* ActiveChest = nullptr;
  engine::Node* InactiveChest = nullptr;
  engine::ui::Image* ChestImage = nullptr;
  engine::ui::Text* TextChest = nullptr;
  engine::ui::Animation* AnimationColor = nullptr;
  engine::ui::Animation* AnimationSize = nullptr;

  void awake() override;
  void SetChest(std::int32_t id, std::int32_t status, std::int32_t type, std::int32_t time);
  void PressedChest();
  engine::Routine StartCountdown(float countdownValue);
  engine::Routine OpenChestCall(std::int32_t gemSpent);

 private:
  engine::Routine StartChestCall();
  void setPulse(bool on);
};

class PanelChestToOpenScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "PanelChestToOpenScript"; }

  ChestScript* ChestCaller = nullptr;
  engine::ui::Image* ChestImage = nullptr;
  engine::ui::Text* ChestPrice = nullptr;

  void awake() override;
  // Fills the panel for `slot` (image, price, the pay button only when the gems suffice)
  // and shows it.
  void ShowFor(ChestScript& slot);
  void OpenChestWithGems();
};

}  // namespace quorlin
