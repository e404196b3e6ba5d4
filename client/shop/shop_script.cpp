/*
 * Runs the shop page from choosing an item to saving the purchase. BuyItem records the item and
 * opens the confirmation panel; ConfirmBuy checks again, finds the card, adds it to the
 * collection, takes the price and starts the save. Gold takes a shorter path through
 * ExchangeGem4Gold, with no card to reveal. isLoading links the routines: SaveShop sets it, a good
 * answer clears it, and meanwhile new purchases are refused and ShowNewCard waits. itemBuyID and
 * confirmCard_ outlive a purchase so that \"buy another\" can repeat it.
 */
#include "client/shop/shop_script.h"

#include <algorithm>
#include <array>

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/lobby/found_card_notices.h"
#include "client/lobby/top_bar_script.h"
#include "client/match/card_script.h"
#include "client/match/game_script.h"
#include "client/match/match_sounds.h"
#include "client/profile/profile_keys.h"
#include "client/rewards/achiev_script.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/screen_refs.h"
#include "client/server/server_settings.h"
#include "client/shell/generic_alert_script.h"
#include "client/shell/notices.h"
#include "client/shell/scene_managers_custom.h"
#include "client/shop/shop_card_rotation_script.h"
#include "client/shop/sound_clip.h"
#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/analytics.h"
#include "engine/services/localization.h"
#include "engine/services/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"

namespace quorlin {
namespace {

namespace keys = profile::keys;
constexpr std::string_view kScreen = "ShopScene";
// Analytics "type" of the packs and of the deal slots, by item 0..2 and slot 1..3.
constexpr std::array<const char*, 3> kTypes{"Basic", "Rare", "Epic"};
// The markers of panelCard for deal slots 1..3.
constexpr std::array<std::array<const char*, 2>, 3> kMarkers{
    {{"PriceC", "PartC"}, {"PriceR", "PartR"}, {"PriceE", "PartE"}}};

void setActive(engine::Node* node, bool on) {
  if (node) node->setActive(on);
}

void record(std::string name, std::vector<std::pair<std::string, std::string>> fields) {
  if (auto* analytics = engine::app().find<engine::Analytics>())
    analytics->event(std::move(name), std::move(fields));
}

std::string user() { return engine::text::toText(profile::read(keys::Id)); }

// Does not check the balance itself: the caller must have passed canPay first, or the balance
// could go below zero.
void pay(const shop::Price& price) {
  profile::writePlain(price.currency, profile::read(price.currency) - price.amount);
}

}  // namespace

void ShopScript::awake() {
  // The two functions are filled in only when unset, so a source of numbers or cards supplied
  // before awake is kept.
  if (!drawNumber)
    drawNumber = [](std::int32_t low, std::int32_t high) {
      return engine::app().random().range(low, high);
    };
  if (!pickCard)
    pickCard = [](std::int32_t rarity) {
      return rarity == 2   ? XmlReaderScript::pickRandomEpic()
             : rarity == 1 ? XmlReaderScript::pickRandomRare()
                           : XmlReaderScript::pickRandomCommon();
    };
  // The labels stand in English in the layout and show in the player's language.
  for (auto* label : node().getComponentsInChildren<engine::ui::Text>(true))
    label->text = engine::localize(label->text);
  // Lookups come first because wireButtons uses the panels and the confirm button they find.
  findReferences();
  wireButtons();
}

void ShopScript::findReferences() {
  engine::Node& page = node();
  scrs = needComponent<ShopCardRotationScript>(page, "DailyDeal", kScreen);
  MoneySound = needNode(page, "MoneySound", kScreen);
  panelNewCard = needNode(page, "panelNewCard", kScreen);
  if (panelNewCard) cardPrefab = needComponent<CardScript>(*panelNewCard, "cardPrefab", kScreen);
  // Pairs the address of each field with its node name, so that one loop can fill them all. A new
  // panel needs its field and its name here.
  const std::pair<engine::Node**, std::string_view> kNodes[] = {
      {&particleComm, "particleComm"},
      {&particleRare, "particleRare"},
      {&particleEpic, "particleEpic"},
      {&particleCommGold, "particleCommGold"},
      {&particleRareGold, "particleRareGold"},
      {&particleEpicGold, "particleEpicGold"},
      {&panelConfirm, "panelConfirmBuy"},
      {&panelBasicPack, "panelBasicPack"},
      {&panelSpecialPack, "panelSpecialPack"},
      {&panelEpicPack, "panelEpicPack"},
      {&panelGold0, "panelGold0"},
      {&panelGold1, "panelGold1"},
      {&panelGold2, "panelGold2"},
      {&panelCard, "panelCard"},
      {&buttonBuyAnother, "buttonBuyAnother"}};
  for (auto [field, name] : kNodes) *field = needNode(page, name, kScreen);
  if (panelConfirm)
    buttonConfirm = needComponent<engine::ui::Button>(*panelConfirm, "buttonConfirm", kScreen);
  // The lobby's top bar and loading overlay stand above every page, the shop's included.
  engine::Node* canvas = engine::scenes().find("Canvas");
  if (canvas) {
    bar = needComponent<TopBarScript>(*canvas, "TopBar", kScreen);
    panelLoading = canvas->find("PanelLoading");
    if (!panelLoading) engine::log::error("ShopScene: the canvas has no \"PanelLoading\"");
  }
}

void ShopScript::wireButtons() {
  engine::Node& page = node();
  // A null container falls back to searching the whole page for the name.
  auto onClick = [&page](engine::Node* within, std::string_view name, std::function<void()> fn) {
    if (auto* b = needComponent<engine::ui::Button>(within ? *within : page, name, kScreen))
      b->onClick.add(std::move(fn));
  };
  // The item number is captured by value, since the loop variable is gone by the time a button is
  // pressed.
  for (std::int32_t item = 0; item < shop::kItemCount; ++item)
    onClick(nullptr, "Item" + std::to_string(item), [this, item] { BuyItem(item); });
  if (buttonConfirm) buttonConfirm->onClick.add([this] { ConfirmBuy(); });
  onClick(panelConfirm, "buttonCancelBuy", [this] { setActive(panelConfirm, false); });
  onClick(buttonBuyAnother, "buttonBuyAnother", [this] { PressBuyAnother(); });
  onClick(panelNewCard, "buttonCollect", [this] { setActive(panelNewCard, false); });
}

void ShopScript::onEnable() {
  Utils::SCENE = "Shop";
  if (bar) bar->RefreshBar();
}

// --- Choosing and paying -------------------------------------------------------------------

std::array<engine::Node*, 7> ShopScript::itemPanels() const {
  // The order is the item numbering: items 0 to 5 index their own panel and index 6 is the shared
  // card panel. BuyItem relies on it.
  return {panelBasicPack, panelSpecialPack, panelEpicPack, panelGold0,
          panelGold1,     panelGold2,       panelCard};
}

void ShopScript::BuyItem(std::int32_t itemID) {
  itemBuyID = itemID;
  // Drops the card of an earlier choice, so a deal slot that is still loading cannot be confirmed
  // with the previous card.
  confirmCard_.reset();
  setActive(panelConfirm, true);
  // The button starts disabled and is enabled at the very end, so each early return below leaves a
  // panel that can be cancelled but not confirmed.
  if (buttonConfirm) buttonConfirm->interactable = false;
  const std::array<engine::Node*, 7> panels = itemPanels();
  for (engine::Node* panel : panels) setActive(panel, false);
  if (!shop::isItem(itemID)) return;
  // Items 6..8 share the card panel, the last one.
  setActive(panels[static_cast<std::size_t>(std::min(itemID, shop::kFirstDealCard))], true);
  if (shop::isDealCard(itemID)) {
    // Deal slots count from 1: item 7 gives 7 - 6 + 1 = 2, the second slot.
    const std::int32_t slot = itemID - shop::kFirstDealCard + 1;
    std::optional<Card> card = scrs ? scrs->shownCard(slot) : std::nullopt;
    // While the deal loads there is nothing to buy yet.
    if (!card) return;
    showDealCard(slot, *card);
    // Keeps the very card the player was shown. A deal refreshed while the panel is open does not
    // change what gets bought.
    confirmCard_ = std::move(card);
  }
  if (buttonConfirm && shop::canPay(itemID)) buttonConfirm->interactable = true;
}

void ShopScript::showDealCard(std::int32_t slot, const Card& card) {
  if (!panelCard) return;
  // Shows the two markers of the chosen slot and hides the other four: slot 2 turns on \"PriceR\"
  // and \"PartR\".
  for (std::size_t s = 0; s < kMarkers.size(); ++s)
    for (const char* marker : kMarkers[s])
      setActive(panelCard->findDeep(marker), static_cast<std::int32_t>(s) + 1 == slot);
  if (auto* view = panelCard->getComponentInChildren<CardScript>(true)) view->setCard(card);
  if (engine::Node* title = panelCard->findDeep("TitleCard"))
    if (auto* text = title->getComponent<engine::ui::Text>()) text->text = upperName(card.name);
}

void ShopScript::ConfirmBuy() {
  setActive(panelConfirm, false);
  // Gold leaves before the checks below, because ExchangeGem4Gold does its own and tells the
  // player when gems are short.
  if (shop::isGold(itemBuyID)) {
    static constexpr std::array<std::int32_t, 3> kGold{500, 5000, 20000};
    // Item 4 gives index 4 - 3 = 1, which is 5000 gold. These amounts must match goldGiven in the
    // price table, or gemsForGold finds no price and nothing is bought.
    ExchangeGem4Gold(kGold[static_cast<std::size_t>(itemBuyID - shop::kFirstGold)]);
    return;
  }
  // The confirm button was enabled for the balance at that moment; a second press (or "buy
  // another") finds what is left, and waits for the save of the first.
  if (isLoading || !shop::canPay(itemBuyID)) return;
  std::optional<Card> card;
  shop::FoundCard found;
  if (shop::isPack(itemBuyID)) {
    card = itemBuyID == shop::kBasicPack  ? OpenBasicPack()
           : itemBuyID == shop::kRarePack ? OpenSpecialPack()
                                          : OpenEpicPack();
    // Moves the drawn card out of the members and clears them, so this save carries its own find
    // and a later purchase cannot send it again.
    found = {cardFound, cardFoundCard};
    cardFound = shop::Found::none;
    cardFoundCard.reset();
  } else if (shop::isDealCard(itemBuyID)) {
    card = confirmCard_;
  }
  // The price is taken only after the card has gone into the collection: a failed pick or a
  // refused change returns here with the balance untouched.
  if (!card || !Utils::ModifyCollection(card->id, 1)) {
    engine::log::error("ConfirmBuy: item {} found no card to add", itemBuyID);
    return;
  }
  opened = card;
  pay(shop::priceOf(itemBuyID));
  engine::prefs().flush();
  // Raises isLoading before ShowNewCard is started below, so the reveal waits until this save is
  // answered.
  SaveShop(found);
  if (shop::isDealCard(itemBuyID))
    record("BuyCard",
           {{"user", user()},
            {"type", kTypes[static_cast<std::size_t>(itemBuyID - shop::kFirstDealCard)]}});
  startRoutine(ShowNewCard());
}

void ShopScript::ExchangeGem4Gold(std::int32_t gold) {
  const std::optional<std::int32_t> gems = shop::gemsForGold(gold);
  // An amount outside the price table and a save in progress both end here without a message.
  if (!gems || isLoading) return;
  if (profile::read(keys::Gem) < *gems) {
    Utils::ShowCustomAlert(engine::localize("ERROR"), engine::localize("NOT ENOUGH GEMS!"));
    return;
  }
  profile::writePlain(keys::Gold, profile::read(keys::Gold) + gold);
  profile::writePlain(keys::Gem, profile::read(keys::Gem) - *gems);
  engine::prefs().flush();
  // No card is passed, so the save sends no pack flags and raises no counters.
  SaveShop();
  PlayMoneySound();
  record("BuyGold", {{"user", user()}, {"quantity", engine::text::toText(gold)}});
}

// --- Packs ---------------------------------------------------------------------------------

std::optional<Card> ShopScript::drawPack(shop::Found found) {
  std::optional<Card> card = pickCard(shop::rarityOf(found));
  // The class is recorded only along with a card. A failed pick leaves none, so the two members
  // agree.
  cardFound = card ? found : shop::Found::none;
  cardFoundCard = card;
  return card;
}

std::optional<Card> ShopScript::OpenBasicPack() {
  record("BuyPack", {{"user", user()}, {"type", kTypes[0]}});
  // For example, a draw of 0 gives an epic card, 37 a rare one and 2500 a common one.
  return drawPack(shop::basicPackClass(drawNumber(0, shop::kBasicDraws)));
}

std::optional<Card> ShopScript::OpenSpecialPack() {
  record("BuyPack", {{"user", user()}, {"type", kTypes[1]}});
  return drawPack(shop::rarePackClass(drawNumber(0, shop::kRareDraws)));
}

std::optional<Card> ShopScript::OpenEpicPack() {
  record("BuyPack", {{"user", user()}, {"type", kTypes[2]}});
  return drawPack(shop::Found::epic);
}

// --- Revealing ------------------------------------------------------------------------------

engine::Routine ShopScript::ShowNewCard() {
  const std::array<engine::Node*, 6> effects{particleComm,     particleRare,     particleEpic,
                                             particleCommGold, particleRareGold, particleEpicGold};
  // Clears the effect of the previous reveal, so that a single one plays for the new card.
  for (engine::Node* effect : effects) setActive(effect, false);
  while (isLoading) co_await engine::wait(0.1);
  // Looked at after the wait, when the purchase that started this routine has been saved.
  if (!opened) co_return;
  setActive(panelNewCard, true);
  setActive(buttonBuyAnother, false);
  if (cardPrefab) cardPrefab->setCard(*opened);
  // The clamp keeps the index below within the six effects even for a rarity outside 0 to 2.
  const std::size_t rarity = static_cast<std::size_t>(std::clamp(opened->rarity, 0, 2));
  // Plain effects take indexes 0 to 2 and foil ones 3 to 5: a foil rare card gives 3 + 1 = 4,
  // particleRareGold.
  setActive(effects[(opened->isFoil ? 3 : 0) + rarity], true);
  playMatchSound("card_flip");
  const bool again = shop::isPack(itemBuyID) || shop::isDealCard(itemBuyID);
  // The price has already been taken by now, so this tests whether what is left covers the same
  // item once more.
  setActive(buttonBuyAnother, again && shop::canPay(itemBuyID));
}

void ShopScript::PressBuyAnother() { startRoutine(BuyAnother()); }

engine::Routine ShopScript::BuyAnother() {
  co_await engine::wait(0.1);
  setActive(panelNewCard, false);
  co_await engine::wait(0.1);
  // Repeats the purchase with the same itemBuyID and, for a deal slot, the same confirmCard_.
  // ConfirmBuy checks the balance and the save in progress again.
  ConfirmBuy();
}

void ShopScript::PlayMoneySound() { startRoutine(PlayMoneySoundLater()); }

engine::Routine ShopScript::PlayMoneySoundLater() {
  co_await engine::wait(0.5);
  if (auto* sound = MoneySound ? MoneySound->getComponent<SoundClip>() : nullptr) sound->Play();
}

// --- Saving ---------------------------------------------------------------------------------

engine::Component& ShopScript::saveOwner() {
  // Prefers the lobby's page switcher as the routine's owner, because the shop page itself is
  // deactivated when the player moves to another page. Without a switcher the shop owns the
  // routine.
  engine::Node* canvas = engine::scenes().find("Canvas");
  auto* pages = canvas ? canvas->getComponent<SceneManagersCustom>() : nullptr;
  return pages ? static_cast<engine::Component&>(*pages) : *this;
}

void ShopScript::SaveShop(shop::FoundCard found) {
  // Set here rather than inside the coroutine, so callers see the save as pending as soon as this
  // returns.
  isLoading = true;
  saveOwner().startRoutine(SaveShopCoroutine(std::move(found)));
}

void ShopScript::raiseCounters(const shop::FoundCard& found) {
  // Uses the same flagsOf as the request text, so local counters and sent flags agree. A foil rare
  // card from a pack raises CardB, CardRare and CardFoil by one each.
  const server::texts::FoundCards flags = shop::flagsOf(found);
  auto raise = [](profile::IntKey counter) {
    profile::writeProtected(counter, profile::read(counter) + 1);
  };
  if (flags.pack) raise(keys::CardB);
  if (flags.rare) raise(keys::CardRare);
  if (flags.epic) raise(keys::CardEpic);
  if (flags.foil) raise(keys::CardFoil);
}

engine::Routine ShopScript::SaveShopCoroutine(shop::FoundCard found) {
  setActive(panelLoading, true);
  // Runs when the key is available. Counters are raised first because CheckAchiev reads the new
  // CardB, and the find is captured by value because the builder is moved into the request.
  server::KeyedRequest request{.build = [this, found](const std::string& key) {
    raiseCounters(found);
    std::string text = server::texts::shopSave(key, shop::flagsOf(found));
    if (found.found != shop::Found::none) CheckAchiev(found);
    return text;
  }};
  server::KeyedResult result;
  co_await server::sendKeyed(std::move(request), result);
  engine::log::info("SaveShopCoroutine {}", result.answer);
  // On this path and the next isLoading stays true, so ConfirmBuy keeps refusing and a waiting
  // ShowNewCard does not reveal the card.
  if (result.outcome != server::KeyedResult::Outcome::answered) co_return;  // "Login" loads
  if (!result.ok()) {
    server::serverSettings().recover();
    co_return;
  }
  // Releases ShowNewCard from its waiting loop and lets the next purchase through.
  isLoading = false;
  setActive(panelLoading, false);
  if (bar) bar->RefreshBar();
}

void ShopScript::CheckAchiev(const shop::FoundCard& found) {
  const std::int32_t packs = profile::read(keys::CardB);
  // Compares for equality, so a notice appears at the pack that reaches the count: the 50th shows
  // \"Well-off\", the 51st shows none of the three.
  if (packs == 1)
    Utils::ShowPopDown("Poor", "Buy 1 Card Pack");
  else if (packs == 50)
    Utils::ShowPopDown("Well-off", "Buy 50 Card Packs");
  else if (packs == 200)
    Utils::ShowPopDown("Rich", "Buy 200 Card Packs");
  if (found.card) Utils::ShowFoundCardNotices(shop::rarityOf(found.found), *found.card);
  // The awards badge counts what the raised counters complete ("Poor" after the first pack)
  // at once, not at the next lobby refresh.
  if (engine::Node* awards = engine::scenes().find("PanelButtons/ButtonAchiev"))
    if (auto* list = awards->getComponent<AchievScript>()) list->CheckLocalAchiev();
}

}  // namespace quorlin
