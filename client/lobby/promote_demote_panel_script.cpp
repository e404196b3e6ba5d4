#include "client/lobby/promote_demote_panel_script.h"

#include "client/online/rating_utils.h"
#include "engine/scene/node.h"
#include "engine/services/localization.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace quorlin {

void PromoteDemotePanelScript::Promote(int rank) { show("PROMOTED!", rank); }
void PromoteDemotePanelScript::Demote(int rank) { show("DEMOTED", rank); }

void PromoteDemotePanelScript::show(std::string_view title, int rank) {
  node().setActive(true);
  if (engine::Node* n = node().findDeep("Title"))
    if (auto* t = n->getComponent<engine::ui::Text>()) t->text = engine::localize(title);
  if (engine::Node* n = node().findDeep("Rank"))
    if (auto* t = n->getComponent<engine::ui::Text>())
      t->text = engine::localize("RANK") + " " + std::to_string(rank);
  if (engine::Node* n = node().findDeep("Badge"))
    if (auto* image = n->getComponent<engine::ui::Image>())
      image->sprite = Utils::GetBadgeFromRank(rank);
}

}  // namespace quorlin
