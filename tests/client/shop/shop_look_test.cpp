// The shop as a player sees it, drawn with the game's sprites at 540x960 and 1000x600: the
// shelf with the deal loaded, the confirmation of a pack and of a deal card, and a revealed
// card. Every picture the shop shows is painted (no placeholder sprite), and the pictures
// are written to the build folder for a look.
#include <gtest/gtest.h>

#include "client/assets/game_sprites.h"
#include "engine/render/sdl/offscreen_renderer.h"
#include "engine/render/sprite_painter.h"
#include "engine/ui/image.h"
#include "tests/client/shop/shop_fixture.h"

namespace quorlin::testing {
namespace {

class ShopLook : public ShopFixture {
 protected:
  ShopLook() { assets::provideGameSprites(app); }
  void draw(const std::string& name) {
    for (auto [width, height] : {std::pair{540, 960}, std::pair{1000, 600}}) {
      engine::OffscreenRenderer out(width, height);
      out.render(&app.get<engine::SceneManager>());
      const std::string file = std::string(QUORLIN_BINARY_DIR) + "/shop_" + name + "_" +
                               std::to_string(width) + "x" + std::to_string(height) + ".png";
      EXPECT_TRUE(out.savePng(file)) << file;
    }
  }
};

TEST_F(ShopLook, EverySpriteOfTheShopIsPainted) {
  openShop(1200, 2600);
  auto& painter = app.get<engine::SpritePainter>();
  for (auto* image : find("ShopScene")->getComponentsInChildren<engine::ui::Image>(true))
    if (!image->sprite.empty())
      EXPECT_FALSE(painter.sprite(image->sprite).placeholder)
          << image->node().path() << ": " << image->sprite;
}

TEST_F(ShopLook, TheShopAsAPlayerSeesIt) {
  openShop(1200, 2600);
  seconds(1);
  draw("shelf");
  pages().startRoutine(pages().ScrollBottom());
  seconds(3);
  draw("shelf_end");
  buy(1);
  seconds(0.5);
  draw("confirm_pack");
  click("ShopScene/panelConfirmBuy/Panel/buttonCancelBuy");
  buy(8);
  seconds(0.5);
  draw("confirm_card");
  confirm();
  seconds(1);
  draw("new_card");
  EXPECT_TRUE(shown("ShopScene/panelNewCard/particleEpic"));
}

}  // namespace
}  // namespace quorlin::testing
