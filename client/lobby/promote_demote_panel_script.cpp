/*
 * Plays a timed sequence that presents a rank change on the panel. Promote and Demote both start
 * the same routine, which opens the panel, hides the badges and rewards, and locks the close
 * button. It then reveals the old badge, the particles, the new badge and the rewards in turn.
 * Closing hides the node without destroying it, so the routine sets every element anew on each
 * run.
 */
#include "client/lobby/promote_demote_panel_script.h"

#include "client/online/rating_utils.h"
#include "client/profile/profile_keys.h"
#include "engine/core/routine.h"
#include "engine/scene/node.h"
#include "engine/services/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

void setText(engine::Node* n, const std::string& text) {
  if (auto* t = n ? n->getComponent<engine::ui::Text>() : nullptr) t->text = text;
}

engine::ui::Button* closeButton(engine::Node& root) {
  engine::Node* n = root.findDeep("ButtonClose");
  return n ? n->getComponent<engine::ui::Button>() : nullptr;
}

}  // namespace

void PromoteDemotePanelScript::awake() {
  if (auto* close = closeButton(node())) close->onClick.add([this] { node().setActive(false); });
}

void PromoteDemotePanelScript::Promote(int toRank) { startRoutine(play(true, toRank)); }
void PromoteDemotePanelScript::Demote(int toRank) { startRoutine(play(false, toRank)); }

// Picture and number are filled in even when shown is false, so a hidden badge never keeps the
// values of an earlier change. A layout without the named badge is skipped.
void PromoteDemotePanelScript::showBadge(const char* name, int rank, bool shown) {
  engine::Node* badge = node().findDeep(name);
  if (!badge) return;
  badge->setActive(shown);
  if (auto* image = badge->getComponent<engine::ui::Image>())
    image->sprite = Utils::GetBadgeFromRank(rank);
  setText(badge->find("Rank"), std::to_string(rank));
}

engine::Routine PromoteDemotePanelScript::play(bool promoted, int toRank) {
  node().setActive(true);
  setText(node().findDeep("Title"),
          engine::localize(promoted ? "YOU HAVE BEEN PROMOTED" : "YOU HAVE BEEN DEMOTED"));
  // The old rank is derived, one step away: Promote(5) shows 4 then 5, Demote(5) shows 6 then 5.
  const int fromRank = promoted ? toRank - 1 : toRank + 1;
  showBadge("OldBadge", fromRank, false);
  showBadge("NewBadge", toRank, false);
  if (engine::Node* rewards = node().findDeep("Rewards")) rewards->setActive(false);
  if (auto* close = closeButton(node())) close->interactable = false;
  co_await engine::wait(2);
  showBadge("OldBadge", fromRank, true);
  co_await engine::wait(1);
  if (engine::Node* particles =
          node().findDeep(promoted ? "PromoteParticles" : "DemoteParticles")) {
    particles->setActive(false);  // switching on again restarts it
    particles->setActive(true);
  }
  if (!promoted) co_await engine::wait(0.2);
  showBadge("OldBadge", fromRank, false);
  showBadge("NewBadge", toRank, true);
  co_await engine::wait(0.5);
  // Unlocked only after the new badge is up. The waits before this add up to 3.5 for a promotion
  // and 3.7 for a demotion, which pauses 0.2 longer before the badges change.
  if (auto* close = closeButton(node())) close->interactable = true;
  // The rewards follow the stored rating, not toRank. A rating of rank 5 gives 100 + 10 * 5, shown
  // as "150%".
  const std::int32_t elo = profile::read(profile::keys::Elo);
  if (engine::Node* rewards = node().findDeep("Rewards")) {
    rewards->setActive(true);
    setText(rewards->find("GoldPerWin"), std::to_string(Utils::GetWinGold(elo)));
    setText(rewards->find("Percentage"),
            std::to_string(100 + 10 * Utils::GetRankFromElo(elo)) + "%");
  }
}

}  // namespace quorlin
