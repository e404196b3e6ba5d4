/*
 * Gathers the game's sprite families and the card art painter into one engine sprite painter and
 * hands that to the App. Fixed names come from the families, while artwork names are recognised by
 * their form and painted on the spot.
 */
#include "client/assets/game_sprites.h"

#include <memory>

#include "client/assets/paint_families.h"

namespace quorlin::assets {

// The length check comes first so that size() - 2 cannot wrap around. "ember_fox_1" passes;
// "ember_fox_3" and "Ember_1" do not.
bool hasArtworkForm(std::string_view name) {
  // The catalogue names its artwork "<family slug>_<level>": lower-case letters, digits and
  // underscores, ending in _0, _1 or _2.
  if (name.size() < 3 || name[name.size() - 2] != '_') return false;
  char level = name.back();
  if (level < '0' || level > '2') return false;
  for (char c : name.substr(0, name.size() - 2))
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

void addGameSprites(engine::SpritePainter& painter) {
  for (auto family : {addCardSprites, addIconSprites, addBadgeSprites, addChestSprites,
                      addEmoteSprites, addBackgroundSprites, addBoardSprites, addMenuIconSprites,
                      addFlagSprites, addShopSprites, addRewardSprites, addCampaignSprites})
    painter.addSprites(family);
  painter.setArtworkPainter({artWidth, artHeight, hasArtworkForm, paintCardArt});
}

// The painter is filled before ownership passes to the App; the caller gets only a reference.
engine::SpritePainter& provideGameSprites(engine::App& app) {
  auto painter = std::make_unique<engine::SpritePainter>();
  addGameSprites(*painter);
  return app.provide(std::move(painter));
}

}  // namespace quorlin::assets
