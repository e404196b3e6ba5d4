// PitScript: the pit workbench ("Pit" on the forge page). Its list holds every owned card
// with its count and, under it, whether a deck holds it; dropping one on the slot shows what
// it yields: gold for a normal card, gems for a golden one. "ButtonPit" gives up one copy for
// that yield and save C reports it; the only copy of a deck card is refused with a notice.
// On the server's "OK" the sacrifice plays, "Dest" counts and the workbench resets 0.5 s
// later. Main thread only.
#pragma once

#include <optional>

#include "client/crafting/workbench.h"

namespace quorlin {

class PitScript : public Workbench {
 public:
  std::string typeName() const override { return "PitScript"; }

  std::optional<Card> cardToSacrificeGlobal;

  void awake() override;
  void onEnable() override;

  void OnCardPlaced(Card cardToSacrifice) override;
  void OnSacrifice();
  void CancelSacrifice();
  void resetBench() override { CancelSacrifice(); }

  // What the placed card yields, and whether in gems (a golden card) or gold.
  std::int32_t yield() const { return yield_; }
  bool inGems() const { return inGems_; }

 protected:
  std::vector<std::int32_t> listedCards() const override;
  std::string cellLabel(std::int32_t id) const override;

 private:
  engine::Routine SacrificeCoroutine();

  std::int32_t yield_ = 0;
  bool inGems_ = false;
};

}  // namespace quorlin
