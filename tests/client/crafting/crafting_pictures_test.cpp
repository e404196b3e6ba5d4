// The crafting screens as a player sees them, drawn offscreen at 540x960 and 1000x600 into
// the build folder (crafting_*.png) for a look: the card panel, the forge page's workbenches
// and the encyclopedia with its details.
#include <gtest/gtest.h>

#include "client/assets/game_sprites.h"
#include "client/crafting/panel_card_script.h"
#include "engine/render/sdl/offscreen_renderer.h"
#include "tests/client/crafting/crafting_fixture.h"

namespace quorlin::testing {
namespace {

class CraftingPictures : public CraftingFixture {
 protected:
  CraftingPictures() { assets::provideGameSprites(app); }
  void picture(const std::string& name) {
    frames(30);
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1000, 600}}) {
      engine::OffscreenRenderer renderer(w, h);
      renderer.render(&engine::scenes());
      EXPECT_TRUE(renderer.savePng(std::string(QUORLIN_BINARY_DIR) + "/crafting_" + name + "_" +
                                   std::to_string(w) + "x" + std::to_string(h) + ".png"));
    }
  }
};

TEST_F(CraftingPictures, CardPanel) {
  const int rare = familyOf(1);
  change([&](gameserver::Profile& p) {
    p.collection = counts({{rare, 3}});
    p.gold = 4200;
    p.dust = 350;
  });
  open();
  PanelCardScript::find()->ShowPanelCard(cardOf(rare), 0);
  picture("card_panel");
}

}  // namespace
}  // namespace quorlin::testing
