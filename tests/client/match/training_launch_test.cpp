// `quorlin --training D` in the real client: the match opens straight from the first scene and
// plays to its result screen with the client's own services.
#include "client/match/training_launch.h"
#include "client/catalogue/collection_strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "client/app/client_setup.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/match/hand_script.h"
#include "client/match/match_components.h"
#include "engine/core/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/audio.h"
#include "engine/services/preference_store.h"
#include "match_fixture.h"

namespace quorlin {
namespace {

TEST(TrainingLaunch, OpensTheMatchInTheClientWithTheStarterDeck) {
  engine::log::setLevel(engine::log::Level::warn);
  ClientOptions options;
  options.headless = true;
  options.assetsDir = testing::kAssets;
  options.seed = 4;
  auto app = makeClient(options);
  // The match components are registered before the first frame runs, so the scene that
  // startTraining asks for can be built from them.
  registerMatchComponents(app->get<engine::ComponentRegistry>());
  // The mode is static state shared by the whole process, so it is cleared here and again at the
  // end to keep it out of other tests.
  GameModeScript::reset();
  startTraining(3);
  app->runFrame();
  app->runFrame();
  ASSERT_EQ(app->get<engine::SceneManager>().activeName(), "Game");
  EXPECT_TRUE(app->runInBackground()) << "a match keeps running in the background";
  EXPECT_EQ(app->get<engine::PreferenceStore>().getString("Deck0"), Utils::DefaultDeck());
  EXPECT_EQ(GameModeScript::cpuDeck, kTrainingDecks[3]);
  GameScript& game = *GameScript::instance();
  game.onLocalTurnStarted = [&game] {
    auto cards = game.playerHandScript->cards();
    // Takes the highest free slot, from 9 down to 1, and returns after one card, since a turn
    // places a single card.
    for (int p = 9; p >= 1 && !cards.empty(); --p)
      if (!game.cardOnSlot(p)) {
        game.placeHandCard(*cards.front(), p);
        return;
      }
  };
  // Jumps straight to the next scheduled wake where it can and otherwise steps one sixtieth of a
  // second; the 5000 rounds bound a match that never ends.
  for (int i = 0; i < 5000 && !game.GameOverPanelSP->activeSelf(); ++i)
    if (!app->jumpToNextWake(60)) app->step(1.0 / 60);
  EXPECT_TRUE(game.GameOverPanelSP->activeSelf());
  // The match was heard: the coin, draws, placements and its end.
  const auto& heard = app->get<engine::Audio>().requests();
  for (const char* effect : {"effect:coin_spin", "effect:card_draw", "effect:card_place"})
    EXPECT_NE(std::find(heard.begin(), heard.end(), effect), heard.end()) << effect;
  // Who wins is not fixed by this test, so any of the three endings will do.
  EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [](const std::string& r) {
    return r == "effect:win" || r == "effect:lose" || r == "effect:draw";
  }));
  // Leaving the match scene must also end the permission to run in the background.
  app->get<engine::SceneManager>().loadNow("Login");
  EXPECT_FALSE(app->runInBackground());
  GameModeScript::reset();
  engine::log::setLevel(engine::log::Level::info);
}

}  // namespace
}  // namespace quorlin
