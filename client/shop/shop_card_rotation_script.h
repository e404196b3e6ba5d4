// ShopCardRotationScript: the daily deal, three cards (slots 1..3: a common, a rare and an
// epic) that the game server renews every 24 hours. RefreshDailyDeal runs when the deal
// becomes active, when the application regains focus or comes back from the background
// (OnResume) and when the countdown ends: the loading panel covers the slots (card 0 stands
// in them meanwhile) until "shop_rotation.php" answers; then the slots show the deal's cards
// and the countdown (`Timer`, whose own label is `TimeLeftText`) runs to the next deal.
//
// An answer that is empty, not five fields, with a date that does not read or a card the
// catalogue does not hold logs "Error" and loads "Login". A deal whose time is already over
// (the server's clock behind its own deal) is asked for again after kRetrySeconds instead of
// at every frame. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "client/catalogue/card.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Text;
}
}  // namespace engine

namespace quorlin {

class CardScript;
class TimerShop;

class ShopCardRotationScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "ShopCardRotationScript"; }

  static constexpr double kRetrySeconds = 30;

  engine::Node* LoadingPanel = nullptr;
  TimerShop* Timer = nullptr;
  engine::ui::Text* TimeLeftText = nullptr;
  CardScript* Slot1Card = nullptr;
  CardScript* Slot2Card = nullptr;
  CardScript* Slot3Card = nullptr;

  void awake() override;
  void onEnable() override;
  void onApplicationFocus(bool focused) override;
  void onApplicationPause(bool paused) override;

  void RefreshDailyDeal();
  void OnResume();

  // The deal is on screen (not loading) and slot 1..3 shows this card; nullopt meanwhile.
  std::optional<Card> shownCard(int slot) const;
  bool loading() const;

 private:
  engine::Routine LoadDeal();
  CardScript* slot(int n) const;

  std::optional<engine::RoutineId> load_;
  bool loaded_ = false;
  Card shown_[3];
};

}  // namespace quorlin
