// GameScript: the scripted tutorial match (game mode 4). It runs the normal phase machine
// (game_flow.cpp, with its tutorial branches) with fixed zones, the CPU always starting, scripted
// cards and moves, one highlighted slot per player turn, explanation panels at fixed turns and no
// turn timer.
#include "client/catalogue/xml_reader_script.h"
#include "client/match/deck.h"
#include "client/match/game_script.h"
#include "client/match/hand_script.h"
#include "client/match/slot_script.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/tweener.h"

namespace quorlin {

namespace {

struct ScriptedCard {
  std::int32_t turn;
  std::int32_t card;
  std::int32_t slot;  // the only slot that accepts the player's drop (0 for a CPU card)
};

constexpr ScriptedCard kPlayerCards[] = {
    {2, 0, 8}, {4, 171, 4}, {6, 27, 2}, {8, 573, 6}, {10, 414, 5}};
constexpr ScriptedCard kCPUCards[] = {{0, 27, 0}, {3, 425, 0}, {5, 570, 0}};

const ScriptedCard* scripted(const auto& table, std::int32_t turn) {
  for (const ScriptedCard& s : table)
    if (s.turn == turn) return &s;
  return nullptr;
}

// How far above its place the pointer starts its bounce, in canvas pixels.
constexpr float kPointerBounce = 50;

}  // namespace

void GameScript::nextPhaseTutorial() { advancePhase(true); }

void GameScript::firstDrawPhaseTutorial() {
  for (std::int32_t id : {9, 33})
    if (c_deck && enemyHandScript)
      if (auto card = c_deck->drawCard(id)) enemyHandScript->addCard(std::move(*card));
  nextPhaseTutorial();
}

void GameScript::tutorialCPUDraw() {
  if (const ScriptedCard* s = scripted(kCPUCards, tutorialTurn)) {
    if (auto card = XmlReaderScript::getCardFromID(s->card); card && enemyHandScript)
      enemyHandScript->addCard(std::move(*card));
    if (c_deck) c_deck->removeRandomCard();
  } else if (c_deck && !c_deck->deck.empty()) {
    drawInto(c_deck, enemyHandScript);
  }
}

void GameScript::tutorialPhase() { startTurn(true); }

void GameScript::tutorialPlayerDraw() {
  if (const ScriptedCard* s = scripted(kPlayerCards, tutorialTurn)) {
    if (auto card = XmlReaderScript::getCardFromID(s->card); card && playerHandScript)
      playerHandScript->addCard(std::move(*card));
    if (ClickSlot && slot(s->slot)) ClickSlot->setWorldPosition(slot(s->slot)->worldPosition());
    EnableOnlySlot(s->slot);
  }
  if (c_deck) c_deck->removeRandomCard();
  if (ClickSlot) {
    engine::ui::tweens().kill(*ClickSlot);
    engine::ui::tweens().localMoveFrom(*ClickSlot, {0, kPointerBounce},
                                       {.duration = 1.5, .loop = engine::ui::Loop::restart});
  }
}

void GameScript::EnableOnlySlot(std::int32_t i) {
  for (std::int32_t p = 1; p <= 9; ++p)
    if (SlotScript* s = slotScript(p)) s->setEnabled(p == i);
}

void GameScript::CheckTutorialPanel(std::int32_t p0) {
  const char* panel = nullptr;
  switch (p0) {
    case 1:
      panel = "Panel0";
      CounterTutorial = 1;
      break;
    case 5:
      panel = "Panel3";
      break;
    case 7:
      panel = "Panel4";
      break;
    case 9:
      panel = "Panel5";
      break;
    case 11:
      panel = "Panel7";
      break;
    default:
      return;
  }
  if (!PanelTutorial) return;
  PanelTutorial->setActive(true);
  if (engine::Node* page = PanelTutorial->find(panel)) page->setActive(true);
}

void GameScript::ClickedTutorialPanel() {
  // By CounterTutorial: the page to hide, the page to show next ("" closes the holder).
  struct Step {
    const char* hide;
    const char* next;
  };
  static constexpr Step kSteps[] = {
      {"Panel0", "Panel1"}, {"Panel1", "Panel2"}, {"Panel2", ""}, {"Panel3", ""},
      {"Panel4", ""},       {"Panel5", "Panel6"}, {"Panel6", ""}, {"Panel7", ""}};
  if (CounterTutorial < 1 || CounterTutorial > 8 || !PanelTutorial) return;
  const Step& step = kSteps[CounterTutorial - 1];
  if (engine::Node* page = PanelTutorial->find(step.hide)) page->setActive(false);
  if (*step.next) {
    if (engine::Node* page = PanelTutorial->find(step.next)) page->setActive(true);
  } else {
    PanelTutorial->setActive(false);
  }
  CounterTutorial += 1;
}

}  // namespace quorlin
