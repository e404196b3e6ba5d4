// The panel that greets a rank change after a ranked match: "PROMOTED!" or "DEMOTED" with
// the new rank's badge and number ("Title", "Badge", "Rank" inside the panel). The lobby's
// profile refresh calls it once per pending change.
#pragma once

#include <string>

#include "engine/scene/component.h"

namespace quorlin {

class PromoteDemotePanelScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "PromoteDemotePanelScript"; }
  void Promote(int rank);
  void Demote(int rank);

 private:
  void show(std::string_view title, int rank);
};

}  // namespace quorlin
