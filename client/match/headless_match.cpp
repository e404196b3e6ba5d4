/*
 * Plays whole matches against the CPU without a player, by building an engine app with the
 * services the match scene needs and driving its clock. play() passes the decks in through the
 * preference store and GameModeScript's static members, loads the scene, hooks the start of the
 * local turn and runs until there is a result or time is up. openIdle() loads the same scene but
 * leaves it without a running match.
 */
#include "client/match/headless_match.h"

#include "client/catalogue/xml_reader_script.h"
#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/match/hand_script.h"
#include "client/match/match_components.h"
#include "engine/core/app.h"
#include "engine/core/routine.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/preference_store.h"
#include "engine/ui/ui_components.h"

namespace quorlin {

std::string deckByName(std::string_view name) {
  // A single digit from 0 to 3 picks a training deck; any other text is taken as the deck string
  // itself.
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '3')
    return std::string(kTrainingDecks[name[0] - '0']);
  return std::string(name);
}

MatchHost::MatchHost(const std::filesystem::path& assetsDir, std::uint64_t seed) {
  app_ = std::make_unique<engine::App>(engine::AppOptions{.seed = seed, .assetsDir = assetsDir});
  app_->provide(std::make_unique<engine::PreferenceStore>());
  auto& registry = app_->provide(std::make_unique<engine::ComponentRegistry>());
  app_->provide(std::make_unique<engine::LayoutLibrary>(assetsDir / "layouts"));
  app_->provide(std::make_unique<engine::Resources>(assetsDir));
  app_->provide(std::make_unique<engine::SceneManager>());
  engine::ui::install(*app_);
  registerMatchComponents(registry);
  // The card database is shared by all hosts in the process, so only the first one reads it.
  if (!XmlReaderScript::isLoaded()) XmlReaderScript::readDB();
  mirror_.traceScores = false;
}

MatchHost::~MatchHost() = default;

double MatchHost::now() const { return app_->time(); }

void MatchHost::stepTime(double maxJump) {
  // Jumps straight to the next wake-up if there is one within maxJump, and otherwise advances by
  // one fixed step, so waits cost little real time.
  if (!app_->jumpToNextWake(maxJump)) app_->step(app_->options().fixedStep);
}

// The lambda captures nothing and takes its state as parameters: a coroutine keeps its parameters
// across a wait, while the captures of a temporary lambda would be gone.
void MatchHost::startLocalTurn(GameScript& game, LocalPlayer local) {
  // The automatic player thinks as long as the CPU does, then places as a drop would.
  game.startRoutine([](GameScript& g, AI2& chooser, LocalPlayer how) -> engine::Routine {
    co_await engine::wait(2.0);
    // The turn may have ended or the match may be over after the two seconds, so the state is
    // checked again before a card is touched.
    if (!g.isLocalTurn() || g.turnPhase != 1 || g.resolving || g.isGameOver) co_return;
    std::vector<CardScript*> hand = g.playerHandScript->cards();
    if (hand.empty()) co_return;
    std::array<std::int32_t, 2> move{};
    if (how == LocalPlayer::mirror) {
      std::vector<const Card*> cards;
      for (CardScript* c : hand) cards.push_back(&c->card);
      // The chooser sees the board from the local side and answers with a hand index and a slot.
      move = chooser.GetAIMove(cards, g.shownBoard(true), g.elementsFB());
    } else {
      std::vector<std::int32_t> free;
      for (std::int32_t p = 1; p <= 9; ++p)
        if (!g.cardOnSlot(p)) free.push_back(p);
      if (free.empty()) co_return;
      auto& random = engine::app().random();
      move = {random.range(0, static_cast<std::int32_t>(hand.size())),
              free[random.range(0, static_cast<std::int32_t>(free.size()))]};
    }
    // An index outside the hand means no card is placed.
    if (move[0] >= 0 && move[0] < static_cast<std::int32_t>(hand.size()))
      g.placeHandCard(*hand[move[0]], move[1]);
  }(game, mirror_, local));
}

MatchOutcome MatchHost::play(std::string_view localDeck, std::string_view cpuDeck,
                             LocalPlayer local, double maxSeconds) {
  // The deck and the mode must be in place before the scene loads, because the match reads them as
  // it starts.
  app_->get<engine::PreferenceStore>().setString("Deck0", localDeck);
  GameModeScript::isMultiplayer = false;
  GameModeScript::gameMode = kModeTraining;
  GameModeScript::cpuName = "ENEMY";
  GameModeScript::cpuDeck = std::string(cpuDeck);
  auto& scenes = app_->get<engine::SceneManager>();
  scenes.loadNow("Game");
  GameScript& game = *GameScript::instance();
  game.onLocalTurnStarted = [this, &game, local] { startLocalTurn(game, local); };
  if (onOpened) onOpened(game);
  const double start = app_->time();
  // iWin stays negative until the match is decided. If maxSeconds runs out first, finished is
  // false and the points are those reached so far.
  runUntil([&] { return game.iWin >= 0; }, maxSeconds);
  MatchOutcome outcome;
  outcome.finished = game.iWin >= 0;
  outcome.iWin = game.iWin;
  outcome.pointsPlayer = game.points_Player;
  outcome.pointsEnemy = game.points_Enemy;
  outcome.placements = game.IDMove;
  outcome.matchSeconds = app_->time() - start;
  return outcome;
}

GameScript& MatchHost::openIdle() {
  // The multiplayer flag keeps start() from preparing a CPU match and its coin toss.
  GameModeScript::isMultiplayer = true;
  auto& scenes = app_->get<engine::SceneManager>();
  scenes.loadNow("Game");
  app_->runFrame();
  GameScript& game = *GameScript::instance();
  game.turnPhase = 10;
  // Zone 0 matches none of the slots 1 to 9, so the board has no water or fire slot. This follows
  // the frame above so that start-up can't overwrite it.
  game.waterZone = game.waterZone1 = game.fireZone = game.fireZone1 = 0;
  return game;
}

}  // namespace quorlin
