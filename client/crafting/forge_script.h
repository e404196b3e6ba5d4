// ForgeScript: the forge workbench ("Forge" on the forge page). Its list holds every owned
// card that can evolve (level 0 with two copies or more, level 1 with three or more, normal
// and golden, in the collection's display order); dropping one on the slot shows its next
// level and the forge price, and "ButtonForge" evolves it for gold: the copies go, one copy
// of the next level comes, both decks follow, and save A reports it. On the server's "OK"
// the evolved card is presented ("PanelForged"), the workbench resets and "Evo" counts.
// Main thread only.
#pragma once

#include <optional>

#include "client/crafting/workbench.h"

namespace quorlin {

class ForgeScript : public Workbench {
 public:
  std::string typeName() const override { return "ForgeScript"; }

  void awake() override;
  void onEnable() override;

  void OnCardPlaced(Card cardToUpgrade) override;
  void UpgradeCard();
  void CancelForge();
  void ShowTip(bool show);
  void resetBench() override { CancelForge(); }

  // The card on the slot, and the gold its evolution costs (0 when none).
  const std::optional<Card>& placed() const { return placed_; }
  std::int32_t cost() const { return cost_; }

 protected:
  std::vector<std::int32_t> listedCards() const override;
  std::string cellLabel(std::int32_t id) const override;

 private:
  engine::Routine UpgradeCoroutine(Card evolved);
  void refillList();

  std::optional<Card> placed_;
  std::int32_t cost_ = 0;
};

}  // namespace quorlin
