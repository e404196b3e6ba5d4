// The crafting screens as a player sees them, drawn offscreen at 540x960 and 1000x600 into
// the build folder (crafting_*.png) for a look: the card panel, the forge page's workbenches
// and the encyclopedia with its details.
#include <gtest/gtest.h>

#include "client/assets/game_sprites.h"
#include "client/crafting/forge_script.h"
#include "client/crafting/panel_card_script.h"
#include "client/crafting/panel_pedia_details.h"
#include "client/crafting/panel_pedia_script.h"
#include "client/crafting/pit_script.h"
#include "engine/render/sdl/offscreen_renderer.h"
#include "tests/client/crafting/crafting_fixture.h"

namespace quorlin::testing {
namespace {

// Each test loads a profile, opens the lobby, brings one crafting screen to the wanted state and
// calls picture(). That method lets the screen settle for 30 frames and saves the current scenes
// once for each size. No image is compared: a test fails when a file cannot be saved, not when a
// screen looks different.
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

TEST_F(CraftingPictures, ForgePage) {
  std::map<int, int> owned;
  // Fourteen families, ids 0 to 39: an even base id gets 2 copies and an odd one 3, so each has
  // the two copies a level-0 card needs to evolve.
  for (int id = 0; id < 40; id += 3) owned[id] = 2 + id % 2;
  change([&](gameserver::Profile& p) {
    p.collection = counts(owned);
    p.collectionFoil = counts({{familyOf(2), 1}});
    p.gold = 800;
  });
  open();
  click("PanelButtons/ButtonForge");
  picture("forge_choices");
  click("ButtonEvolveOption");
  auto* forge = find("ForgeScene/GameObject/Forge")->getComponent<ForgeScript>();
  // Cards 0 and 3 are both owned here, so whichever is chosen is also in the forge's list.
  forge->OnCardPlaced(cardOf(familyOf(1) == 3 ? 3 : 0));
  picture("forge_workbench");
  // ButtonBack is hidden while a card lies on the workbench, so the card has to be taken off
  // before the click that leads back to the choices.
  forge->CancelForge();
  click("ForgeScene/GameObject/Forge/ButtonBack");
  click("ButtonSacrificeOption");
  find("ForgeScene/GameObject/Pit")
      ->getComponent<PitScript>()
      ->OnCardPlaced(cardOf(familyOf(2) + kFoilOffset));
  picture("forge_pit");
}

TEST_F(CraftingPictures, Encyclopedia) {
  change([&](gameserver::Profile& p) {
    p.dust = 900;
    p.collection = counts({{familyOf(1), 2}});
  });
  open();
  PanelPediaScript::Open();
  seconds(0.2);
  picture("encyclopedia");
  find("PanelPedia/Panel/PanelDetails")
      ->getComponent<PanelPediaDetails>()
      ->ShowPediaDetails(familyOf(1));
  picture("encyclopedia_details");
}

}  // namespace
}  // namespace quorlin::testing
