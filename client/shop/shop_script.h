// ShopScript: the shop page ("ShopScene"). Its buttons "Item0".."Item8" open the
// confirmation panel for an item (BuyItem): packs of one card for gold or gems, gold for
// gems, and the three cards of the daily deal. Confirming (ConfirmBuy) changes the local
// profile first (collection, currencies), saves it to the game server (SaveShop) and reveals
// the card in the new-card panel once the save has answered, with "buy another" while the
// price can be paid again.
//
// Sound behaviour beyond the plain flow:
//   - ConfirmBuy tests the balance again, so a double press never leaves a balance below 0.
//   - Each save carries the found card of its own purchase (its pack flags and counters),
//     and a purchase waits for the save of the one before (a save sends the totals as they
//     stand when its key arrives, so two in flight would show the server both purchases in
//     the first and none in the second). Saves run on the lobby's canvas, so leaving the
//     shop page does not cut one short.
//   - A deal card is bought as the confirmation panel showed it, and not while the deal
//     loads.
// A refused key or a save answered other than "OK" loads "Login" (the local purchase stays
// until the login reads the server's profile over it). Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "client/catalogue/card.h"
#include "client/shop/shop_rules.h"
#include "engine/scene/component.h"

namespace engine {
class Node;
namespace ui {
class Button;
}
}  // namespace engine

namespace quorlin {

class CardScript;
class ShopCardRotationScript;
class TopBarScript;

class ShopScript : public engine::Behaviour {
 public:
  std::string typeName() const override { return "ShopScript"; }

  // --- State -------------------------------------------------------------------------
  std::int32_t itemBuyID = 0;
  bool isLoading = false;
  std::optional<Card> opened;
  // The last pack's draw; handed to the save of that purchase.
  shop::Found cardFound = shop::Found::none;
  std::optional<Card> cardFoundCard;

  // --- Screen elements -----------------------------------------------------------------
  ShopCardRotationScript* scrs = nullptr;
  engine::Node* MoneySound = nullptr;
  engine::Node* panelNewCard = nullptr;
  CardScript* cardPrefab = nullptr;
  engine::Node* particleComm = nullptr;
  engine::Node* particleRare = nullptr;
  engine::Node* particleEpic = nullptr;
  engine::Node* particleCommGold = nullptr;
  engine::Node* particleRareGold = nullptr;
  engine::Node* particleEpicGold = nullptr;
  engine::Node* panelConfirm = nullptr;
  engine::ui::Button* buttonConfirm = nullptr;
  engine::Node* panelBasicPack = nullptr;
  engine::Node* panelSpecialPack = nullptr;
  engine::Node* panelEpicPack = nullptr;
  engine::Node* panelGold0 = nullptr;
  engine::Node* panelGold1 = nullptr;
  engine::Node* panelGold2 = nullptr;
  engine::Node* panelCard = nullptr;
  engine::Node* buttonBuyAnother = nullptr;
  TopBarScript* bar = nullptr;
  engine::Node* panelLoading = nullptr;

  // The draws of a pack: a number in [low, high) and a card of a rarity (0, 1, 2), foil by
  // the catalogue's odds. The engine's random source and the catalogue's picks unless a test
  // sets its own.
  std::function<std::int32_t(std::int32_t low, std::int32_t high)> drawNumber;
  std::function<std::optional<Card>(std::int32_t rarity)> pickCard;

  // --- Lifecycle -------------------------------------------------------------------------
  void awake() override;
  void onEnable() override;

  // --- Operations ------------------------------------------------------------------------
  void BuyItem(std::int32_t itemID);
  void ConfirmBuy();
  void ExchangeGem4Gold(std::int32_t gold);
  void PressBuyAnother();
  // Starts the save of one purchase (`found`: its pack's card, none for other purchases).
  void SaveShop(shop::FoundCard found = {});
  void PlayMoneySound();
  std::optional<Card> OpenBasicPack();
  std::optional<Card> OpenSpecialPack();
  std::optional<Card> OpenEpicPack();
  // The pack notices of one purchase, after its counters were raised.
  void CheckAchiev(const shop::FoundCard& found);

 private:
  engine::Routine ShowNewCard();
  engine::Routine BuyAnother();
  engine::Routine SaveShopCoroutine(shop::FoundCard found);
  engine::Routine PlayMoneySoundLater();

  void findReferences();
  void wireButtons();
  std::optional<Card> drawPack(shop::Found found);
  void raiseCounters(const shop::FoundCard& found);
  // The seven item panels, items 0..5 and then the card panel of items 6..8.
  std::array<engine::Node*, 7> itemPanels() const;
  void showDealCard(std::int32_t slot, const Card& card);
  engine::Component& saveOwner();

  // The card the confirmation panel shows for a deal item.
  std::optional<Card> confirmCard_;
};

}  // namespace quorlin
