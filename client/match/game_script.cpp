/*
 * Gives the match screen its controller. On waking it registers itself as the current one of its
 * App, looks up the scene's nodes and components by name, and connects buttons and sliders to its
 * member functions. Other code then reaches the open screen through instance() and starts work by
 * name through handOver(), which prefers a replacement from a process-wide table over the
 * controller's own member. The slot, card and marker lookups at the end read the references found
 * on waking, so they return null before it.
 */
#include "client/match/game_script.h"

#include <map>

#include "client/match/card_script.h"
#include "client/match/coin_script.h"
#include "client/match/deck.h"
#include "client/match/hand_script.h"
#include "client/match/score_script.h"
#include "client/match/slot_script.h"
#include "client/match/timer_script.h"
#include "client/profile/profile_keys.h"
#include "client/server/screen_refs.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace quorlin {

namespace {

// The open match screen of each App (a test may run two clients, one App each).
GameScript*& current() {
  static std::map<const engine::App*, GameScript*> controllers;
  // Indexing the map adds a null entry for an App seen for the first time, so instance() gives
  // nullptr while that App has no match screen open. Returning a reference lets awake and
  // onDestroy write the entry.
  return controllers[&engine::app()];
}

std::map<std::string, GameScript::HandOver, std::less<>>& handOvers() {
  // The transparent comparison lets handOver search with a string_view, without building a string
  // for each lookup.
  static std::map<std::string, GameScript::HandOver, std::less<>> table;
  return table;
}

}  // namespace

GameScript* GameScript::instance() { return current(); }

void GameScript::setHandOver(std::string name, HandOver handOver) {
  handOvers()[std::move(name)] = std::move(handOver);
}

void GameScript::clearHandOvers() { handOvers().clear(); }

void GameScript::handOver(std::string_view name) {
  auto it = handOvers().find(name);
  // A replacement wins even over a name the controller knows itself. With none set, "EditElo"
  // starts the member routine EditElo; a name found in neither place is logged below and nothing
  // runs.
  if (it == handOvers().end() && runOwnHandOver(name)) return;
  if (it == handOvers().end()) {
    engine::log::warn("Match hand-over \"{}\" is not available in this build", name);
    return;
  }
  it->second(*this);
}

bool GameScript::runOwnHandOver(std::string_view name) {
  // These members are routines, so calling one merely creates it; startRoutine runs it on this
  // controller, and it ends with the screen. The names after the table are plain functions and are
  // called directly.
  const std::pair<std::string_view, engine::Routine (GameScript::*)()> routines[] = {
      {"LeaveRoom", &GameScript::LeaveRoom},
      {"EditElo", &GameScript::EditElo},
      {"EditEloArena", &GameScript::EditEloArena},
      {"EditEloDraw", &GameScript::EditEloDraw},
      {"EditEloArenaDraw", &GameScript::EditEloArenaDraw},
      {"ShowGameOverScreen", &GameScript::ShowGameOverScreen},
  };
  for (auto [routineName, routine] : routines)
    if (routineName == name) {
      startRoutine((this->*routine)());
      return true;
    }
  if (name == "ConnectToRoomService") {
    ConnectToRoomService();
  } else if (name == "PauseTimerEnded") {
    PauseTimerEnded();
  } else if (name == "RevealBotEnemy") {
    readIdentityLabels();
  } else if (name == "CampaignStagePrize") {
    CampaignStagePrize();
  } else {
    return false;
  }
  return true;
}

// --- Scene references -------------------------------------------------------------------

namespace {

constexpr std::string_view kScreen = "Match screen";

engine::Node* need(engine::Node& root, std::string_view name) {
  return needNode(root, name, kScreen);
}

template <class T>
T* needComponent(engine::Node& root, std::string_view name) {
  // The qualified name reaches the three-argument helper of the outer namespace, which this
  // two-argument template of the same name would otherwise hide.
  return quorlin::needComponent<T>(root, name, kScreen);
}

}  // namespace

void GameScript::findReferences() {
  engine::Node& root = node();
  canvas = &root;
  board = need(root, "GamingBoard");
  PlayerHand = need(root, "Hand_Player");
  EnemyHand = need(root, "Hand_Enemy");
  playerHandScript = needComponent<HandScript>(root, "Hand_Player");
  enemyHandScript = needComponent<HandScript>(root, "Hand_Enemy");
  p_deck = needComponent<DeckScript>(root, "PlayerDeck");
  c_deck = needComponent<DeckScript>(root, "CPUDeck");
  timerTurn = needComponent<TimerScript>(root, "Timer");
  timerPause = needComponent<TimerScript>(root, "PauseTimer");
  MyHandText = needComponent<engine::ui::Text>(root, "MyHandText");
  EnemyHandText = needComponent<engine::ui::Text>(root, "EnemyHandText");
  HourglassImage = need(root, "HourglassImage");
  CoinPanel = need(root, "CoinPanel");
  coin = needComponent<CoinScript>(root, "Coin");
  scoreBar = needComponent<ScoreScript>(root, "ScorePanel");
  pointPlayerText = needComponent<engine::ui::Text>(root, "Point_Player");
  pointCpuText = needComponent<engine::ui::Text>(root, "Point_CPU");
  background = need(root, "Background");
  boardBorder = need(root, "BoardBorder");
  MyNameText = needComponent<engine::ui::Text>(root, "MyName");
  EnemyNameText = needComponent<engine::ui::Text>(root, "EnemyName");
  MyRank = needComponent<engine::ui::Text>(root, "MyRank");
  EnemyRank = needComponent<engine::ui::Text>(root, "EnemyRank");
  MyBadge = needComponent<engine::ui::Image>(root, "MyBadge");
  EnemyBadge = needComponent<engine::ui::Image>(root, "EnemyBadge");
  DraftPanel = need(root, "DraftPanel");
  CardPrefabToMove = need(root, "CardPrefabToMove");
  VideoRewordButton = needComponent<engine::ui::Button>(root, "ButtonVideo");
  PanelTutorial = need(root, "PanelTutorial");
  ClickSlot = need(root, "ClickSlot");
  OutPoint = need(root, "OutPoint");
  GameOverPanelSP = need(root, "GameOverPanelSP");
  EmotePlayer = need(root, "EmotePlayer");
  EmoteEnemy = need(root, "EmoteEnemy");
  EmotePanel = need(root, "EmotePanel");
  WaitingPanel = need(root, "WaitingPanel");
  DisconnectionPanel = need(root, "DisconnectionPanel");
  PausePanel = need(root, "PausePanel");
  GameOverPanel = need(root, "GameOverPanel");
  // The layout's text sets the starting count: "12" gives 12 cards, while text that is no number
  // keeps the current value, 15 by default.
  if (MyHandText) myCardsLeft = engine::text::parseInt(MyHandText->text).value_or(myCardsLeft);
  if (EnemyHandText)
    enemyCardsLeft = engine::text::parseInt(EnemyHandText->text).value_or(enemyCardsLeft);
}

// Must run after findReferences, since it reads EmotePanel. A path that names no node, or a node
// without the expected component, is skipped silently, so a layout may leave controls out.
void GameScript::wireControls() {
  engine::Node& root = node();
  auto onClick = [&root](std::string_view path, std::function<void()> action) {
    if (engine::Node* n = root.find(path))
      if (auto* button = n->getComponent<engine::ui::Button>())
        button->onClick.add(std::move(action));
  };
  onClick("GameOverPanelSP/CenterPanel/ButtonBackToLobby", [this] { restartGame(); });
  onClick("GameOverPanelSP/CenterPanel/ButtonRetry", [this] { RetryStage(); });
  onClick("GameOverPanel/CenterPanel/ButtonBackToLobby", [this] { restartGame(); });
  onClick("GameOverPanel/CenterPanel/ButtonVideo", [this] { WatchRewardVideo(); });
  onClick("WaitingPanel/ButtonCancelQueue", [this] { CancelQueue(); });
  onClick("PanelSettings/ButtonSurrender", [this] { SendSurrenderFunc(); });
  onClick("PanelTutorial", [this] { ClickedTutorialPanel(); });
  onClick("PanelSettings/ButtonLobby", [this] { restartGame(); });
  if (EmotePanel) {
    onClick("PlayerBar/ButtonEmote", [this] { EmotePanel->setActive(!EmotePanel->activeSelf()); });
    // The number is captured by value, so "Emote0" to "Emote7" send 0 to 7 rather than sharing the
    // loop's last value.
    for (std::int32_t n = 0; n < 8; ++n)
      onClick("EmotePanel/Emote" + std::to_string(n), [this, n] { SendEmote(n); });
  }
  if (engine::Node* settings = root.find("PanelSettings")) {
    onClick("EnemyBar/ButtonSettings",
            [settings] { settings->setActive(!settings->activeSelf()); });
    onClick("PanelSettings/ButtonClose", [settings] { settings->setActive(false); });
  }
  auto onSlide = [&root](std::string_view path, void (GameScript::*change)(float), GameScript* self,
                         std::int32_t on) {
    if (engine::Node* n = root.find(path))
      if (auto* slider = n->getComponent<engine::ui::Slider>()) {
        // The saved switch value goes in before the listener is added, so showing it on the slider
        // does not run the change handler as if the player had moved it.
        slider->setValue(static_cast<float>(on), false);
        slider->onValueChanged.add([self, change](float v) { (self->*change)(v); });
      }
  };
  onSlide("PanelSettings/MusicSlider", &GameScript::MusicSwitchChange, this,
          profile::read(profile::keys::Music));
  onSlide("PanelSettings/SFXSlider", &GameScript::SFXSwitchChange, this,
          profile::read(profile::keys::SFX));
  onSlide("PanelSettings/VibrationSlider", &GameScript::VibrationSwitchChange, this,
          profile::read(profile::keys::Vibration));
}

void GameScript::awake() {
  // Registered under the App that is running now, ahead of the lookups, so instance() already
  // answers while the rest of awake runs.
  current() = this;
  findReferences();
  wireControls();
}

void GameScript::onDestroy() {
  // If another match screen of the same App has already woken, the entry is that screen's, and the
  // old one must not clear it.
  if (current() == this) current() = nullptr;
}

engine::Node* GameScript::slot(std::int32_t p) const {
  // Positions run from 1 to 9 while children count from 0, so position 9 is child 8. Positions 0
  // and 10 give null, as does position 7 on a board with six children.
  if (!board || p < 1 || p > 9 || static_cast<std::size_t>(p) > board->childCount()) return nullptr;
  return board->child(p - 1);
}

SlotScript* GameScript::slotScript(std::int32_t p) const {
  engine::Node* s = slot(p);
  return s ? s->getComponent<SlotScript>() : nullptr;
}

CardScript* GameScript::cardOnSlot(std::int32_t p) const {
  SlotScript* s = slotScript(p);
  return s ? s->item() : nullptr;
}

engine::Node* GameScript::marker(std::string_view name) const {
  // Searches at any depth below the canvas, anew at each call, so callers must allow for null when
  // the layout has no such marker.
  return canvas ? canvas->findDeep(name) : nullptr;
}

}  // namespace quorlin
