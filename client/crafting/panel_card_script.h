// PanelCardScript: the card panel "PanelCard" (its own layout, placed on the lobby's canvas),
// opened by a tap on a card of the deck editor. It shows the card big with the "Gold" and
// "Dust" balances, the copies owned and the name with one star per level, and three areas:
// evolve (the next level as a preview, the gold cost), destroy (the dust yield) and create
// (the dust price). Each action button takes two taps: the first only asks
// "TAP AGAIN TO CONFIRM".
//
//   if (auto* panel = PanelCardScript::find()) {
//     panel->deckReload = [this] { LoadActiveDeck(); };  // closing after a change reloads
//     panel->ShowPanelCard(card, 0);
//   }
//
// Every amount comes from the price tables; an action the collection refuses (no copies to
// evolve or destroy) charges, pays and sends nothing. An action changes the local profile,
// then saves it to the server (craft_actions.h); a refused save loads "Login". After a
// confirmed action the panel shows the card again (the evolved one after an evolution), or
// closes when the last copy was destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "client/catalogue/card.h"
#include "client/crafting/craft_rules.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace quorlin {

class PanelCardScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "PanelCardScript"; }

  // The panel of the active scene (on its node "PanelCard", shown or not), or nullptr.
  static PanelCardScript* find();

  // --- State ----------------------------------------------------------------------------
  Card card;
  std::int32_t cardQuantity = 0;
  bool isThereAnyEdit = false;
  bool confirmedForge = false;
  bool confirmedPit = false;
  bool confirmedCreate = false;
  // Called by ClosePanel after a change (the deck editor's LoadActiveDeck).
  std::function<void()> deckReload;

  void awake() override;

  // Fills and shows the panel for `carta`; effect 1 plays the evolution effect, 0 and 2
  // none. Opening the panel (it was hidden) clears isThereAnyEdit; every fill clears the
  // three confirmations.
  void ShowPanelCard(Card carta, std::int32_t effect);
  void ConfirmForge();
  void ConfirmPit();
  void ConfirmCreate();
  void Forge();
  void Destroy();
  void Create();
  void ClosePanel();

  // What the three areas show now (tests read the amounts the actions use).
  const crafting::EvolveArea& evolveArea() const { return evolve_; }
  const crafting::Area& destroyArea() const { return destroy_; }
  const crafting::Area& createArea() const { return create_; }

 private:
  struct Action {
    engine::ui::Button* button = nullptr;
    engine::ui::Text* text = nullptr;
    engine::ui::Text* amount = nullptr;
  };
  void findReferences();
  void fillAction(Action& action, const crafting::Area& area);
  void confirm(bool& flag, Action& action, void (PanelCardScript::*perform)());
  void blockTaps(bool on);
  void setShown(const char* path, bool on);
  engine::Routine ForgeCoroutine(Card from);
  engine::Routine DestroyCoroutine(bool hadMore);
  engine::Routine CreateCoroutine();

  bool found_ = false;
  engine::Node* bigCard_ = nullptr;
  engine::Node* preview_ = nullptr;
  engine::ui::Text* gold_ = nullptr;
  engine::ui::Text* dust_ = nullptr;
  engine::ui::Text* quantity_ = nullptr;
  engine::ui::Text* name_ = nullptr;
  engine::ui::Text* stars_ = nullptr;
  Action evolveAction_, destroyAction_, createAction_;
  crafting::EvolveArea evolve_;
  crafting::Area destroy_, create_;
};

}  // namespace quorlin
