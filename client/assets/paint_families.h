// The game's sprite families, one painter file each (paint_*.cpp), drawn with the engine's
// paint kit. game_sprites.cpp adds them all to a painter.
#pragma once

#include <string_view>

#include "engine/render/paint_kit.h"

namespace quorlin::assets {

using engine::paint::SpriteCatalogue;

void addCardSprites(SpriteCatalogue& catalogue);
void addIconSprites(SpriteCatalogue& catalogue);
void addBadgeSprites(SpriteCatalogue& catalogue);
void addChestSprites(SpriteCatalogue& catalogue);
void addEmoteSprites(SpriteCatalogue& catalogue);
void addBackgroundSprites(SpriteCatalogue& catalogue);
void addBoardSprites(SpriteCatalogue& catalogue);
void addMenuIconSprites(SpriteCatalogue& catalogue);
void addFlagSprites(SpriteCatalogue& catalogue);
void addShopSprites(SpriteCatalogue& catalogue);
void addRewardSprites(SpriteCatalogue& catalogue);
void addCampaignSprites(SpriteCatalogue& catalogue);

// Card art painted from an artwork name (paint_art.cpp); the same name always paints the same
// picture, and names of one family ("wolf_0", "wolf_1", "wolf_2") share creature and palette.
void paintCardArt(cairo_t* cr, int width, int height, std::string_view artworkName);
// The family part of an artwork name: the name less a trailing level number ("wolf_2" -> "wolf").
std::string_view artworkFamily(std::string_view artworkName);
// The level part of an artwork name (0 when it has none).
int artworkLevel(std::string_view artworkName);

}  // namespace quorlin::assets
