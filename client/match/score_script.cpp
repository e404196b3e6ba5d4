/*
 * Splits nine cells between the two sides, with the remainder white, and restarts a burst on each
 * cell that changes to a side's colour.
 */
#include "client/match/score_script.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/ui/image.h"

namespace quorlin {

void ScoreScript::UpdateScoreBar(std::int32_t playerPoints, std::int32_t enemyPoints) {
  playerCounter = std::clamp(playerPoints, 0, 9);
  // The player's count takes precedence: 7 and 5 become 7 and 2 with no white cells.
  enemyCounter = std::clamp(enemyPoints, 0, 9 - playerCounter);
  voidCounter = 9 - playerCounter - enemyCounter;
  for (std::int32_t i = 0; i < 9 && i < static_cast<std::int32_t>(node().childCount()); ++i) {
    engine::Node& cell = *node().child(i);
    auto* image = cell.getComponent<engine::ui::Image>();
    if (!image) continue;
    const std::string& sprite = i < playerCounter                 ? blueImage
                                : i < playerCounter + voidCounter ? whiteImage
                                                                  : redImage;
    // Compared before the new sprite is stored, so a cell keeping its colour plays no burst.
    if (sprite != whiteImage && image->sprite != sprite) {
      if (engine::Node* burst = cell.child(sprite == blueImage ? 1 : 0)) {
        burst->setActive(false);
        burst->setActive(true);
      }
    }
    image->sprite = sprite;
  }
}

}  // namespace quorlin
