// The panel that greets a rank change after a ranked match ("PanelProdemoted", layout
// "PromoteDemotePanel"): the title, the old rank's badge ("OldBadge", number in "Rank"), then
// the particles ("PromoteParticles" or "DemoteParticles") and the new rank's badge
// ("NewBadge"), then the rewards of the current rank ("Rewards": "GoldPerWin" and
// "Percentage") and the close button ("ButtonClose"), enabled only at the end. The lobby's
// profile refresh calls it once per pending change; a change of several ranks is shown as
// one (the old badge is derived from the new rank).
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace quorlin {

class PromoteDemotePanelScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "PromoteDemotePanelScript"; }
  void awake() override;
  // From rank toRank - 1 to toRank.
  void Promote(int toRank);
  // From rank toRank + 1 to toRank.
  void Demote(int toRank);

 private:
  engine::Routine play(bool promoted, int toRank);
  void showBadge(const char* name, int rank, bool shown);
};

}  // namespace quorlin
