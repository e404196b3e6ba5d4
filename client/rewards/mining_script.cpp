/*
 * Runs the mine page: digging costs gold and may raise the stored progress, and collecting turns
 * that progress into gems and resets it. Both actions change the local profile at once and then
 * start the same save, which locks the buttons until the server accepts it. The redraw after the
 * answer derives price, prize and button states from the profile again. A goblin found while
 * digging is remembered in a member and shown only after that save.
 */
#include "client/rewards/mining_script.h"

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/lobby/lobby_script.h"
#include "client/lobby/top_bar_script.h"
#include "client/match/card_script.h"
#include "client/match/match_sounds.h"
#include "client/profile/profile_keys.h"
#include "client/rewards/reward_rules.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/server_settings.h"
#include "client/shell/notices.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/services/analytics.h"
#include "engine/services/localization.h"
#include "engine/services/preference_store.h"
#include "engine/ui/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/tweener.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;

// Gives nullptr both when no node has the name and when the node lacks the component, so one test
// by the caller covers both cases.
template <class T>
T* componentAt(engine::Node& root, std::string_view name) {
  engine::Node* n = root.findDeep(name);
  return n ? n->getComponent<T>() : nullptr;
}

}  // namespace

void MiningScript::awake() {
  engine::Node& panel = node();
  Utils::TranslateLabels(panel);
  SliderMining = componentAt<engine::ui::Slider>(panel, "SliderMining");
  ButtonDig = componentAt<engine::ui::Button>(panel, "ButtonDig");
  TextDigPrice = componentAt<engine::ui::Text>(panel, "TextDigPrice");
  ButtonCollect = componentAt<engine::ui::Button>(panel, "ButtonCollect");
  ImageCollectPrize = componentAt<engine::ui::Image>(panel, "ImageCollectPrize");
  TextCollectPrize = componentAt<engine::ui::Text>(panel, "TextCollectPrize");
  GoldPiece = panel.findDeep("GoldPiece");
  StonePiece = panel.findDeep("StonePiece");
  const char* effects[] = {"Effect25", "Effect50", "Effect75", "Effect100"};
  // The array order matters: `level.effect` is used as an index, so 0 selects "Effect25" and 3
  // selects "Effect100".
  for (int i = 0; i < 4; ++i) Effects[i] = panel.findDeep(effects[i]);
  PanelShowCard = panel.findDeep("PanelShowCard");
  CardShowCard = PanelShowCard ? PanelShowCard->getComponentInChildren<CardScript>(true) : nullptr;
  TutorialMine = panel.findDeep("TutorialMine");
  if (engine::Node* top = panel.root().findDeep("TopBar"))
    TopBar = top->getComponent<TopBarScript>();
  if (ButtonDig) ButtonDig->onClick.add([this] { Mine(); });
  if (ButtonCollect) ButtonCollect->onClick.add([this] { Collect(); });
  // The help and card panels close with their "ButtonOk".
  for (engine::Node* inner : {TutorialMine, PanelShowCard})
    if (auto* ok = inner ? componentAt<engine::ui::Button>(*inner, "ButtonOk") : nullptr)
      ok->onClick.add([inner] { inner->setActive(false); });
}

void MiningScript::onEnable() {
  RefreshMine();
  // The help opens by itself only while the flag is 0. The flag is written as soon as the panel is
  // shown, so leaving without pressing "ButtonOk" does not bring it back.
  if (profile::read(keys::TutorialMine) == 0 && TutorialMine) {
    TutorialMine->setActive(true);
    profile::writePlain(keys::TutorialMine, 1);
  }
}

void MiningScript::setButtons(bool dig, bool collect) {
  if (ButtonDig) ButtonDig->interactable = dig;
  if (ButtonCollect) ButtonCollect->interactable = collect;
}

// Redraws the page from the stored progress. Buttons and effects are all switched off first, so
// that nothing from the previous level stays on when the new level does not use it.
void MiningScript::RefreshMine() {
  setButtons(false, false);
  for (engine::Node* effect : Effects)
    if (effect) effect->setActive(false);
  mining_value = profile::read(keys::Mining);
  const rewards::MineLevel level = rewards::mineLevel(mining_value);
  prize_value = level.collectPrize;
  mining_cost = level.digPrice;
  if (SliderMining) {
    SliderMining->setRange(0, static_cast<float>(rewards::kMineFull));
    SliderMining->setValue(static_cast<float>(mining_value), false);
  }
  if (ImageCollectPrize) ImageCollectPrize->sprite = level.many ? SpriteMany : SpriteFew;
  // A negative index means that this level has no effect.
  if (level.effect >= 0 && Effects[level.effect]) Effects[level.effect]->setActive(true);
  if (TextCollectPrize) TextCollectPrize->text = std::to_string(prize_value);
  if (TextDigPrice) TextDigPrice->text = std::to_string(mining_cost);
  // A save in flight keeps both buttons off until its answer redraws the page.
  if (saving_) return;
  // Digging depends on both progress and gold, so this must run after a payment has been written
  // to the profile.
  setButtons(rewards::canDig(mining_value, profile::read(keys::Gold)), level.canCollect);
}

// Performs one dig and pays for it. The rules are checked again from the stored values, so the
// result does not depend on how recently the button was redrawn.
void MiningScript::Mine() {
  const std::int32_t progress = profile::read(keys::Mining);
  if (saving_ || !rewards::canDig(progress, profile::read(keys::Gold))) return;
  // Taken before the dig can raise the progress, since the price belongs to the level the player
  // dug at.
  const std::int32_t cost = rewards::mineLevel(progress).digPrice;
  // The goblin draw is made only deep in the mine, as the dig draw only without the goblin.
  const std::int32_t goblinDraw = progress >= rewards::kGoblinFrom ? draw(0, 50) : 1;
  const bool goblin = goblinDraw == 0;
  const rewards::DigResult result =
      rewards::digResult(progress, goblinDraw, goblin ? 1 : draw(0, 3));
  // Kept in a member because the card is shown later, by SaveMineCoroutine after the answer.
  goblin_found = result == rewards::DigResult::goblin;
  // A goblin adds the card but leaves the progress alone and plays no piece. The pick count and
  // the gold cost below apply to all three results.
  if (goblin_found) {
    Utils::ModifyCollection(rewards::kGoblinCard, 1);
  } else if (result == rewards::DigResult::success) {
    profile::writeProtected(keys::Mining, progress + rewards::kMineStep);
    playPiece(GoldPiece, AudioDigSucc);
  } else {
    playPiece(StonePiece, AudioDigFail);
  }
  const std::int32_t picks = profile::read(keys::Pick) + 1;
  profile::writeProtected(keys::Pick, picks);
  if (std::optional<rewards::Banner> banner = rewards::pickBanner(picks))
    Utils::ShowPopDown(engine::localize(banner->title), engine::localize(banner->text));
  profile::writeProtected(keys::Gold, profile::read(keys::Gold) - cost);
  startSave();
}

// Pays the gems for the current level and empties the mine. The level is computed before the
// progress is set to 0, as it could not be derived from the stored value afterwards.
void MiningScript::Collect() {
  const rewards::MineLevel level = rewards::mineLevel(profile::read(keys::Mining));
  if (saving_ || !level.canCollect) return;
  prize_value = level.collectPrize;
  profile::writeProtected(keys::Mining, 0);
  profile::writeProtected(keys::Gem, profile::read(keys::Gem) + prize_value);
  if (auto* analytics = engine::app().find<engine::Analytics>())
    analytics->event("Mining", {{"user", std::to_string(profile::read(keys::Id))},
                                {"gem_reward", std::to_string(prize_value)}});
  startSave();
}

void MiningScript::playPiece(engine::Node* piece, const std::string& sound) {
  if (piece) {
    piece->setActive(true);
    if (auto* animation = piece->getComponent<engine::ui::Animation>()) animation->play();
  }
  // The sound depends only on the setting, so it plays even when the piece is missing from the
  // layout.
  if (profile::read(keys::SFX) == 1) playMatchSound(sound);
}

void MiningScript::startSave() {
  // Closing the mine stops the panel's own routines; the lobby's controller, on the page the
  // mine opens from, carries the save to its answer instead.
  if (LobbyScript* lobby = LobbyScript::instance())
    lobby->startRoutine(SaveMineCoroutine());
  else
    startRoutine(SaveMineCoroutine());
}

// Saves the profile after a dig or a collection, then redraws the page. The members are used again
// after the wait, so this object must stay alive until the answer arrives, even when the lobby
// runs the routine.
engine::Routine MiningScript::SaveMineCoroutine() {
  saving_ = true;
  setButtons(false, false);
  // Writes the changed preferences out before the request, so they do not depend on the app
  // surviving until the answer.
  engine::prefs().flush();
  server::KeyedRequest request{
      .build = [](const std::string& key) { return server::texts::mineSave(key); }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  // `saving_` stays true on this exit and on the recovery exit below, so Mine and Collect keep
  // returning early there.
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;  // "Login" loads
  engine::log::info("SaveMineCoroutine {}", result.answer);
  if (!result.ok()) {
    server::serverSettings().recover();
    co_return;
  }
  // Must be cleared before RefreshMine, which otherwise returns early and leaves both buttons off.
  saving_ = false;
  if (TopBar) TopBar->RefreshBar();
  RefreshMine();
  if (!goblin_found) co_return;
  // Cleared once used, because Collect starts the same save without touching the flag and would
  // otherwise show the card again.
  goblin_found = false;
  std::optional<Card> goblin = XmlReaderScript::getCardFromID(rewards::kGoblinCard);
  // With no panel or no catalogue entry only the display is skipped; the card was already added in
  // Mine.
  if (!PanelShowCard || !goblin) co_return;
  PanelShowCard->setActive(true);
  if (CardShowCard) CardShowCard->setCard(*goblin);
  engine::ui::tweens().restart(*PanelShowCard, "openBig");
  if (engine::Node* label = PanelShowCard->find("Text"))
    if (auto* text = label->getComponent<engine::ui::Text>()) text->text = goblin->name;
}

}  // namespace quorlin
