// GameScript: a won campaign stage. The prize of the stage (GameModeScript's stagePrizeT and
// stagePrizeV: "c" a card, "g" gems, anything else gold; the kind compared in lower case) is
// shown in the result screen's "Prize" and paid, then the new totals and the won stage are
// saved in turn; the back button waits for the second save.
#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/server_settings.h"
#include "engine/core/log.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/services/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "protocol/stage_list.h"

namespace quorlin {

namespace {

// A null panel or a missing child gives null, so callers test the result before they touch it.
engine::Node* prizePart(engine::Node* panel, std::string_view path) {
  return panel ? panel->find(std::string("CenterPanel/Prize/") + std::string(path)) : nullptr;
}

engine::Node* backButton(engine::Node* panel) {
  return panel ? panel->find("CenterPanel/ButtonBackToLobby") : nullptr;
}

std::string lowerCase(std::string text) {
  // Only ASCII capitals change; every other byte passes through as it is.
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

void setInteractable(engine::Node* n, bool on) {
  // A null node or a node without a Button is passed over silently, so a panel lacking the button
  // does not stop the payment.
  if (auto* button = n ? n->getComponent<engine::ui::Button>() : nullptr) button->interactable = on;
}

// The prize card as a real card view over the "Card" frame, scaled to fit it.
void showPrizeCard(engine::Node& frame, const Card& card) {
  frame.setActive(true);
  engine::Node& view = engine::instantiate("CardPrefab", frame);
  view.setName("PrizeCard");
  // The smaller ratio keeps the whole card inside the frame without distortion: a 200x250 view in
  // a 100x150 frame gets min(0.5, 0.6) = 0.5 and is drawn 100x125.
  const float scale = std::min(frame.size().x / view.size().x, frame.size().y / view.size().y);
  view.rect().scale = {scale, scale};
  if (auto* script = view.getComponent<CardScript>()) script->setCard(card);
}

}  // namespace

// Runs its body once per object, because the flag is set before anything is paid and a repeated
// call returns at once. Showing the prize is optional at each step, while paying it does not
// depend on any node being found.
void GameScript::CampaignStagePrize() {
  if (stagePrizePaid) return;
  stagePrizePaid = true;
  engine::Node* panel = GameOverPanelSP;
  setInteractable(backButton(panel), false);
  if (engine::Node* prize = prizePart(panel, "")) prize->setActive(true);
  const std::string kind = lowerCase(GameModeScript::stagePrizeT);
  const std::int32_t value = GameModeScript::stagePrizeV;
  if (kind == protocol::stages::kCardPrize) {
    auto card = XmlReaderScript::getCardFromID(value);
    engine::Node* frame = prizePart(panel, "Card");
    // An id without a card skips only the payment; the save below still starts, since it is what
    // leads to the back button being enabled again.
    if (!card) {
      engine::log::warn("Stage prize card {} is no card: nothing paid", value);
    } else {
      if (frame) showPrizeCard(*frame, *card);
      // Stands outside the frame test so that the card is added even when the panel has no "Card"
      // node.
      Utils::ModifyCollection(value, 1);
    }
  } else {
    const bool gems = kind == protocol::stages::kGemPrize;
    engine::Node* shown = prizePart(panel, gems ? "Gem" : "Gold");
    if (shown) {
      shown->setActive(true);
      if (auto* text = shown->find("PrizeText")
                           ? shown->find("PrizeText")->getComponent<engine::ui::Text>()
                           : nullptr)
        text->text = std::to_string(value);
    }
    const profile::IntKey key = gems ? profile::keys::Gem : profile::keys::Gold;
    // The prize is added to the stored total: 120 gold and a prize of 50 write 170.
    profile::writePlain(key, profile::read(key) + value);
  }
  // ModifyCollection flushes by itself, but the gold and gem branch does not, so this puts its new
  // total in the store before the save request starts.
  engine::prefs().flush();
  startRoutine(SaveSPCoroutine());
}

engine::Routine GameScript::SaveSPCoroutine() {
  // The text is built in a callback because the key it needs is handed over by sendKeyed and is
  // not known here.
  server::KeyedRequest request{
      .build = [](const std::string& key) { return server::texts::stageSave(key); }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;  // "Login" follows
  engine::log::info("SaveSPCoroutine {}", result.answer);
  // Only an "OK" leads on to SaveWorld; any other answer goes to recover() and leaves the back
  // button disabled.
  if (result.answer == "OK") {
    startRoutine(SaveWorld());
  } else {
    server::serverSettings().recover();
  }
}

engine::Routine GameScript::SaveWorld() {
  // Copied before the co_await and captured by value, so the request names the stage as it was
  // when this routine started, even if the statics change during the wait.
  const std::int32_t world = GameModeScript::worldNum, stage = GameModeScript::stageNum;
  server::KeyedRequest request{.build = [world, stage](const std::string& key) {
    return server::texts::worldStageSave(key, world, stage);
  }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;
  engine::log::info("SaveWorlds {}", result.answer);
  if (result.answer == "OK") {
    // The panel is looked up again here, after the wait, instead of keeping a node pointer across
    // the suspension.
    setInteractable(backButton(GameOverPanelSP), true);
  } else {
    server::serverSettings().recover();
  }
}

}  // namespace quorlin
