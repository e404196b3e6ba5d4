/*
 * Shows one card with its evolve, destroy and create areas, and carries out the action that is
 * confirmed. ShowPanelCard computes the three areas from the collection and the balances, and the
 * actions later use those stored amounts, so what is charged is what was displayed. Each action
 * changes and persists the profile, then starts a coroutine that sends the save. After a stored
 * save the coroutine marks isThereAnyEdit and fills the panel again or closes it.
 */
#include "client/crafting/panel_card_script.h"

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/crafting/craft_actions.h"
#include "client/profile/profile_keys.h"
#include "client/server/screen_refs.h"
#include "engine/core/routine.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;
constexpr std::string_view kScreen = "PanelCard";
constexpr const char* kConfirmText = "TAP AGAIN TO CONFIRM";
// The panel waits this long after an effect before it shows the card again, and a further
// kCloseSeconds before it closes when no copy is left.
constexpr double kEffectSeconds = 0.5;
constexpr double kCloseSeconds = 2.0;

engine::ui::Text* textAt(engine::Node& root, std::string_view path) {
  engine::Node* n = root.find(path);
  if (!n) engine::log::error("{}: the layout has no \"{}\"", kScreen, path);
  return n ? n->getComponent<engine::ui::Text>() : nullptr;
}

void setText(engine::ui::Text* text, const std::string& value) {
  if (text) text->text = value;
}

// One star is added per level, so level 0 gives an empty string and level 2 gives two stars.
std::string starsOf(std::int32_t level) {
  std::string stars;
  for (std::int32_t i = 0; i < level; ++i) stars += "\u2605";
  return stars;
}

}  // namespace

PanelCardScript* PanelCardScript::find() {
  engine::Node* n = engine::scenes().find("PanelCard");
  return n ? n->getComponent<PanelCardScript>() : nullptr;
}

void PanelCardScript::awake() { findReferences(); }

void PanelCardScript::findReferences() {
  // Both awake and ShowPanelCard come here, because the panel may be filled before it has been
  // awake. Without the guard the handlers would be added twice, and a single tap would then both
  // ask for confirmation and perform the action.
  if (found_) return;
  found_ = true;
  engine::Node& root = node();
  bigCard_ = root.find("Panel/BigCard");
  preview_ = root.find("Panel/Evolve/Preview");
  gold_ = textAt(root, "Panel/Gold/Text");
  dust_ = textAt(root, "Panel/Dust/Text");
  quantity_ = textAt(root, "Panel/Quantity");
  name_ = textAt(root, "Panel/Banner/Name");
  stars_ = textAt(root, "Panel/Banner/Stars");
  struct Wiring {
    const char* area;
    const char* button;
    const char* amount;
    Action* action;
    void (PanelCardScript::*tap)();
  };
  // Each row names an area's nodes, the Action that keeps its widgets and the method its button
  // calls. The three areas share one layout pattern: area, button with a Text, amount with a Text.
  for (const Wiring& w :
       {Wiring{"Evolve", "ButtonEvolve", "Cost", &evolveAction_, &PanelCardScript::ConfirmForge},
        Wiring{"Destroy", "ButtonDestroy", "Yield", &destroyAction_, &PanelCardScript::ConfirmPit},
        Wiring{"Create", "ButtonCreate", "Price", &createAction_,
               &PanelCardScript::ConfirmCreate}}) {
    const std::string area = std::string("Panel/") + w.area + "/";
    engine::Node* button = root.find(area + w.button);
    w.action->button = button ? button->getComponent<engine::ui::Button>() : nullptr;
    w.action->text = textAt(root, area + w.button + "/Text");
    w.action->amount = textAt(root, area + w.amount + "/Text");
    // Only the member pointer is copied from the row, since the rows do not outlive this loop.
    if (w.action->button) w.action->button->onClick.add([this, tap = w.tap] { (this->*tap)(); });
  }
  if (auto* close = needComponent<engine::ui::Button>(root, "ButtonClose", kScreen))
    close->onClick.add([this] { ClosePanel(); });
}

void PanelCardScript::ShowPanelCard(Card carta, std::int32_t effect) {
  findReferences();
  // The edit mark is cleared only when the panel was hidden. A refill after an action finds the
  // panel active and keeps the mark, so that ClosePanel still reloads the deck.
  if (!node().activeSelf()) {
    isThereAnyEdit = false;
    node().setActive(true);
  }
  // The coroutines pass the member card itself; taking carta by value keeps this move from reading
  // and writing the same object.
  card = std::move(carta);
  // A confirmation given for the previous card or amount must not carry over to this fill.
  confirmedForge = confirmedPit = confirmedCreate = false;
  cardQuantity = Utils::getQuantityFromCollection(card.id);
  const std::int32_t gold = profile::read(keys::Gold);
  const std::int32_t dust = profile::read(keys::Dust);

  // DestroyCoroutine hides the big card when the last copy goes, so each fill has to show it
  // again.
  setShown("Panel/BigCard", true);
  crafting::showStill(bigCard_, card);
  setText(gold_, std::to_string(gold));
  setText(dust_, std::to_string(dust));
  setText(quantity_, crafting::quantityText(cardQuantity));
  setText(name_, card.name);
  setText(stars_, starsOf(card.level));

  evolve_ = crafting::evolveArea(card, cardQuantity, gold);
  if (auto preview = XmlReaderScript::getCardFromID(evolve_.previewId))
    crafting::showStill(preview_, *preview);
  fillAction(evolveAction_, evolve_);
  destroy_ = crafting::destroyArea(card, cardQuantity, crafting::inADeck(card.id));
  fillAction(destroyAction_, destroy_);
  create_ = crafting::createArea(card, dust);
  fillAction(createAction_, create_);

  if (effect == 1) {
    // The effect node may still be active from an earlier evolution; turning it off first makes it
    // start anew.
    setShown("Panel/EffectEvolve", false);
    setShown("Panel/EffectEvolve", true);
  }
}

void PanelCardScript::fillAction(Action& action, const crafting::Area& area) {
  setText(action.amount, std::to_string(area.amount));
  setText(action.text, engine::localize(area.text));
  if (action.button) action.button->interactable = area.enabled;
}

// The first tap sets the flag and changes the button's text, and the second one runs perform. The
// flag stays set until ShowPanelCard clears it, with no time limit.
void PanelCardScript::confirm(bool& flag, Action& action, void (PanelCardScript::*perform)()) {
  if (!flag) {
    flag = true;
    setText(action.text, engine::localize(kConfirmText));
    return;
  }
  (this->*perform)();
}

void PanelCardScript::ConfirmForge() {
  confirm(confirmedForge, evolveAction_, &PanelCardScript::Forge);
}
void PanelCardScript::ConfirmPit() {
  confirm(confirmedPit, destroyAction_, &PanelCardScript::Destroy);
}
void PanelCardScript::ConfirmCreate() {
  confirm(confirmedCreate, createAction_, &PanelCardScript::Create);
}

// --- Evolve ---------------------------------------------------------------------------------

void PanelCardScript::Forge() {
  // The flag comes from the last fill, so this also covers calls that do not pass through the
  // button.
  if (!evolve_.enabled) return;
  // A copy is kept because card is replaced once the evolved card is shown, while the coroutine
  // still needs the level and id it started from.
  const Card from = card;
  if (!crafting::evolveInCollection(from)) return;
  crafting::addGold(-evolve_.amount);
  crafting::report("Evolve", from);
  crafting::persist();
  // Evolving from level 1 produces level 2, the highest level, so MaxL is raised.
  if (from.level == 1) crafting::raiseMaxL();
  startRoutine(ForgeCoroutine(from));
}

engine::Routine PanelCardScript::ForgeCoroutine(Card from) {
  bool stored = false;
  co_await crafting::sendSave(crafting::Save::evolve, stored);
  if (!stored) co_return;
  // Evo is raised only after the save is stored, and the new count decides which notices are
  // shown.
  const std::int32_t evo = crafting::raiseEvo();
  crafting::showNotices(crafting::evolveNotices(evo, profile::read(keys::MaxL), from.level == 1,
                                                profile::read(keys::achievement(20)) != 0));
  crafting::showLoading(false);
  // The mark is set before the refill, which leaves it alone as long as the panel is open.
  isThereAnyEdit = true;
  if (auto evolved = XmlReaderScript::getCardFromID(from.id + 1)) ShowPanelCard(*evolved, 1);
}

// --- Destroy --------------------------------------------------------------------------------

void PanelCardScript::Destroy() {
  if (!destroy_.enabled) return;
  // This is read before the removal, while cardQuantity still holds the count from the last fill:
  // 2 copies give true and the panel stays, 1 copy gives false and it closes.
  const bool hadMore = cardQuantity > 1;
  if (!Utils::RemoveOneCopyFromCollection(card.id)) return;
  crafting::report("Sacrifice", card);
  crafting::addDust(destroy_.amount);
  crafting::persist();
  // The effect is hidden now so that showing it after the save starts it from the beginning.
  setShown("Panel/EffectSacrifice", false);
  startRoutine(DestroyCoroutine(hadMore));
}

engine::Routine PanelCardScript::DestroyCoroutine(bool hadMore) {
  bool stored = false;
  co_await crafting::sendSave(crafting::Save::craft, stored);
  if (!stored) co_return;
  crafting::showNotices(crafting::destroyNotices(crafting::raiseDest()));
  isThereAnyEdit = true;
  crafting::showLoading(false);
  // The blocker covers the panel during the waits, when the areas still show amounts from before
  // the destruction. Each way out of the routine past this point has to remove it.
  blockTaps(true);
  setShown("Panel/EffectSacrifice", true);
  co_await engine::wait(kEffectSeconds);
  if (hadMore) {
    blockTaps(false);
    // Effect 2 plays nothing; the call refreshes the quantity, the balances and the areas, and
    // clears the confirmations.
    ShowPanelCard(card, 2);
    co_return;
  }
  setShown("Panel/BigCard", false);
  co_await engine::wait(kCloseSeconds);
  blockTaps(false);
  ClosePanel();
}

// --- Create ---------------------------------------------------------------------------------

void PanelCardScript::Create() {
  if (!create_.enabled) return;
  // The copy is added before the dust is taken, so a refusal by the collection costs nothing.
  if (!Utils::ModifyCollection(card.id, 1)) return;
  crafting::report("Created", card);
  crafting::addDust(-create_.amount);
  crafting::persist();
  setShown("Panel/EffectCreate", false);
  startRoutine(CreateCoroutine());
}

engine::Routine PanelCardScript::CreateCoroutine() {
  bool stored = false;
  co_await crafting::sendSave(crafting::Save::craft, stored);
  if (!stored) co_return;
  isThereAnyEdit = true;
  crafting::showLoading(false);
  blockTaps(true);
  setShown("Panel/EffectCreate", true);
  co_await engine::wait(kEffectSeconds);
  blockTaps(false);
  ShowPanelCard(card, 2);
}

void PanelCardScript::ClosePanel() {
  // deckReload is optional, and it is called only if an action was stored since the panel was
  // opened.
  if (isThereAnyEdit && deckReload) deckReload();
  node().setActive(false);
}

void PanelCardScript::blockTaps(bool on) { setShown("TapBlocker", on); }

void PanelCardScript::setShown(const char* path, bool on) {
  if (engine::Node* n = node().find(path)) n->setActive(on);
}

}  // namespace quorlin
