// A virtual-time App with what the match screen needs: an in-memory preference store, the
// real layouts and card catalogue of assets/, the UI services and the match components.
// Each fixture resets the process-wide match settings and the CPU chooser.
#pragma once

#include <memory>
#include <string>

#include "client/assets/game_sprites.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/cpu/ai2.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/match/match_components.h"
#include "engine/core/app.h"
#include "engine/scene/layout.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/preference_store.h"
#include "engine/ui/ui_components.h"

namespace quorlin::testing {

inline const std::string kAssets = std::string(QUORLIN_SOURCE_DIR) + "/assets";

struct MatchFixture {
  engine::App app{engine::AppOptions{.seed = 7, .assetsDir = kAssets}};
  engine::PreferenceStore& prefs = app.provide(std::make_unique<engine::PreferenceStore>());
  engine::ComponentRegistry& registry = app.provide(std::make_unique<engine::ComponentRegistry>());
  engine::LayoutLibrary& layouts =
      app.provide(std::make_unique<engine::LayoutLibrary>(kAssets + "/layouts"));
  engine::Resources& resources = app.provide(std::make_unique<engine::Resources>(kAssets));
  engine::SceneManager& scenes = app.provide(std::make_unique<engine::SceneManager>());

  MatchFixture() {
    assets::provideGameSprites(app);  // for pictures of the screen
    engine::ui::install(app);
    registerMatchComponents(registry);
    if (!XmlReaderScript::isLoaded()) XmlReaderScript::readDBFromFile(kAssets + "/CardList.xml");
    GameModeScript::reset();
    AI2::shared().reset();
    AI2::shared().traceScores = false;
  }

  // Opens the match screen with the settings of a training match (or the tutorial for -1).
  GameScript& openTraining(int difficulty) {
    prefs.setString("Deck0", "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42");
    StartTraining(difficulty);
    scenes.loadNow("Game");
    app.runFrame();  // the screen starts on its first frame
    return *GameScript::instance();
  }

  // Runs virtual time, jumping from wake-up to wake-up, until `done` or `seconds` pass.
  template <class Pred>
  bool runUntil(Pred done, double seconds = 600) {
    const double end = app.time() + seconds;
    while (!done() && app.time() < end)
      if (!app.jumpToNextWake(end - app.time())) app.step(app.options().fixedStep);
    return done();
  }
};

}  // namespace quorlin::testing

#include "client/match/card_script.h"
#include "engine/scene/node.h"

namespace quorlin::testing {

inline Card makeCard(std::array<std::int32_t, 4> stats, std::vector<Skill> skills = {},
                     std::int32_t life = 0, std::int32_t id = 0) {
  Card c;
  c.id = id;
  c.name = "Test card";
  c.stats = stats;
  c.skills = std::move(skills);
  c.life = life;
  return c;
}

// A match screen that idles (an online match with no room: nobody plays), so tests can set
// the board up by hand and resolve single placements.
struct BoardFixture : MatchFixture {
  GameScript* game = nullptr;
  BoardFixture() {
    GameModeScript::isMultiplayer = true;
    scenes.loadNow("Game");
    app.runFrame();
    game = GameScript::instance();
    game->waterZone = game->waterZone1 = game->fireZone = game->fireZone1 = 0;
    // Past the last phase: a resolution's next phase does nothing, no turn starts.
    game->turnPhase = 10;
  }
  // A card view of `card` standing on `slot`, owned by the player or the opponent.
  CardScript& put(int slot, Card card, bool player) {
    engine::Node& view = engine::instantiate("CardPrefab", *game->slot(slot));
    auto& script = *view.getComponent<CardScript>();
    script.setCard(std::move(card));
    script.isPlayer = player;
    script.position = slot;
    return script;
  }
  // Puts the card on the slot and runs its resolution to the end.
  CardScript& play(int slot, Card card, bool player) {
    CardScript& c = put(slot, std::move(card), player);
    game->CheckPlayedCard(c.card, slot);
    runUntil([&] { return !game->resolving; });
    app.advance(0.2);  // the recount that closes the resolution
    return c;
  }
  bool owner(int slot) { return game->cardOnSlot(slot)->isPlayer; }
};

}  // namespace quorlin::testing
