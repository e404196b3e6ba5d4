// The rewards' panels as a player sees them: every sprite they name is painted (no
// placeholder), and their labels show in the player's language.
#include "client/assets/game_sprites.h"
#include "engine/render/sprite_painter.h"
#include "engine/scene/layout.h"
#include "engine/services/localization.h"
#include "tests/client/rewards/rewards_fixture.h"

namespace quorlin::testing {
namespace {

using RewardsLook = RewardsMeetServer;

// Builds each layout on its own, without a lobby or a server request, and asks the painter about
// every image name found in it.
TEST_F(RewardsLook, EverySpriteOfThePanelsIsPainted) {
  engine::SpritePainter& painter = assets::provideGameSprites(app);
  for (const char* layout : {"PanelDaily", "ButtonWheel", "PanelWheel", "ButtonAchiev",
                             "PanelAchiev", "PanelMine", "ButtonMine"}) {
    std::unique_ptr<engine::Node> root = app.get<engine::LayoutLibrary>().build(layout);
    // Images with an empty sprite name are passed over, since they name nothing to paint.
    for (auto* image : root->getComponentsInChildren<engine::ui::Image>(true))
      if (!image->sprite.empty())
        EXPECT_TRUE(painter.knows(image->sprite)) << layout << ": " << image->sprite;
  }
  // The loop above sees only names that the built layouts carry; these are checked whether or not
  // a layout holds them.
  for (const char* painted : {"daily_box", "daily_box_off", "achiev_done", "gems_few", "gems_many",
                              "wheel_face", "wheel_dagger", "stone_piece"})
    EXPECT_TRUE(painter.knows(painted)) << painted;
}

TEST_F(RewardsLook, TheLabelsShowInThePlayersLanguage) {
  // The Spanish table is in place before the lobby opens, so that the panels find it when they
  // fill their labels.
  app.provide(std::make_unique<engine::Localization>(kAssets + "/i18n", "es"));
  // This edits the profile stored on the server, so it has to come before openLobby, which
  // refreshes the profile from there.
  change([](gameserver::Profile& p) { p.wheelWins = 3; });
  openLobby();
  click("ButtonDaily");
  frames(2);
  EXPECT_EQ(textOf("PanelDaily/Panel/Title"), "PREMIO DIARIO");
  // Price nodes count from 0 and days from 1, so Price0 shows day 1.
  EXPECT_EQ(textOf("PanelDaily/Panel/PanelPrizes/Price0/Day"), "DÍA 1");
  EXPECT_EQ(textOf("PanelDaily/Panel/PanelPrizes/Price0/Amount"), "CARTA");
  click("PanelDaily/Panel/ButtonClose");
  click("ButtonAchiev");
  frames(2);
  EXPECT_EQ(textOf("PanelAchiev/Panel/List/ScrollV/ac_5/Title"), "Pobre");
  EXPECT_EQ(textOf("PanelAchiev/Panel/List/ScrollV/ac_5/Desc"), "Compra 1 sobre de cartas");
  EXPECT_EQ(textOf("PanelAchiev/Panel/List/ScrollV/ac_5/Prize/Text"), "100");
  click("PanelAchiev/Panel/ButtonClose");
  click("ButtonMine");
  frames(2);
  EXPECT_EQ(textOf("PanelMine/Title"), "LA MINA");
  EXPECT_EQ(textOf("ButtonDig/Label"), "CAVAR");
}

}  // namespace
}  // namespace quorlin::testing
