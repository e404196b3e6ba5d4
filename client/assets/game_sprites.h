// The game's sprites, painted by the engine's sprite painter: card frames and stars, badges
// "star_" + colour, chests, emotes "emote0".."emote7", backgrounds "game_bg_0".."game_bg_2",
// gold, gem and coin icons, skill and life icons, a flag per country code in lower case, menu
// glyphs "icon_*", the board's pieces, and card art painted from an artwork name (the
// catalogue's form: lower-case letters, digits and underscores ending in "_0", "_1" or "_2",
// such as "ember_fox_1"). docs/window.md lists every name.
#pragma once

#include <string_view>

#include "engine/core/app.h"
#include "engine/render/sprite_painter.h"

namespace quorlin::assets {

// Pixel size at which card art is painted.
constexpr int artWidth = 256;
constexpr int artHeight = 256;

// Adds every game sprite family and the card art painter to `painter`.
void addGameSprites(engine::SpritePainter& painter);
// Gives `app` a sprite painter that knows the game's sprites (the window and offscreen
// pictures draw with the App's painter) and returns it.
engine::SpritePainter& provideGameSprites(engine::App& app);

// True for names of the catalogue's artwork form.
bool hasArtworkForm(std::string_view name);

}  // namespace quorlin::assets
