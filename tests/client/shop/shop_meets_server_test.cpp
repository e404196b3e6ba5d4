// The shop against the real game server in-process: the deal the server draws, and packs,
// a deal card and gold bought one after the other, each stored on the server with the
// counters its flags raise and a ledger row with no breach of the economy rules.
#include <gtest/gtest.h>

#include "client/catalogue/collection_strings.h"
#include "client/match/card_script.h"
#include "client/shop/shop_card_rotation_script.h"
#include "client/shop/shop_script.h"
#include "services/game-server/admin.h"
#include "tests/client/lobby/lobby_fixture.h"

namespace quorlin::testing {
namespace {

class ShopMeetsServer : public InProcessServer, public LobbyFixture {
 protected:
  ShopMeetsServer()
      : InProcessServer(
            "shop", [] { return std::int64_t{1'800'000'000}; }, false),
        LobbyFixture(transport()) {
    bool ok = false;
    const std::string made = gameserver::createPlayer(*server, "Shopper", ok);
    EXPECT_TRUE(ok) << made;
    std::vector<std::string> words = engine::text::split(made, ' ');  // "player ID device DEV"
    id = std::stoi(words.at(1));
    engine::prefs().setIntProtected("Id", id);
    engine::prefs().setStringProtected("Id_Dev", words.at(3));
    server->storage().write([&](gameserver::StorageSession& s) {
      auto p = s.profile(id);
      p->gold = 1200;
      p->gem = 3000;
      s.updateProfile(*p);
      return true;
    });
  }
  gameserver::Profile stored() {
    std::optional<gameserver::Profile> p;
    server->storage().read([&](gameserver::StorageSession& s) { p = s.profile(id); });
    return *p;
  }
  std::vector<gameserver::LedgerEntry> ledger() {
    std::vector<gameserver::LedgerEntry> rows;
    server->storage().read([&](gameserver::StorageSession& s) { rows = s.ledger(id, 50); });
    return rows;
  }
  ShopScript& shop() { return *find("ShopScene")->getComponent<ShopScript>(); }
  ShopCardRotationScript& deal() {
    return *find("ShopScene")->findDeep("DailyDeal")->getComponent<ShopCardRotationScript>();
  }
  void purchase(std::int32_t item) {
    shop().BuyItem(item);
    ASSERT_TRUE(shop().buttonConfirm->interactable) << item;
    shop().ConfirmBuy();
    frames(10);
    ASSERT_FALSE(shop().isLoading) << item;
  }

  std::int32_t id = 0;
};

TEST_F(ShopMeetsServer, PurchasesReachTheServerWithTheirCounters) {
  open();
  find("Canvas")->getComponent<SceneManagersCustom>()->ChangeScene("ShopScene");
  frames(5);
  ASSERT_FALSE(deal().loading());
  const std::int32_t dealEpic = deal().shownCard(3)->id;
  EXPECT_EQ(deal().shownCard(1)->rarity, 0);
  EXPECT_EQ(deal().shownCard(2)->rarity, 1);
  EXPECT_EQ(XmlReaderScript::getCardFromID(dealEpic)->rarity, 2);

  // An epic from a basic pack, a golden rare from a rare pack, the deal's epic, 500 gold.
  shop().drawNumber = [](std::int32_t, std::int32_t) { return 0; };
  purchase(0);
  const std::int32_t goldenRare = XmlReaderScript::getCardList(1, 0).at(3) + 10000;
  shop().drawNumber = [](std::int32_t, std::int32_t) { return 7; };
  shop().pickCard = [goldenRare](std::int32_t) {
    return XmlReaderScript::getCardFromID(goldenRare);
  };
  purchase(1);
  purchase(8);
  purchase(3);

  const gameserver::Profile p = stored();
  EXPECT_EQ(p.gold, 1200 - 100 - 1000 + 500);
  EXPECT_EQ(p.gem, 3000 - 2000 - 200);
  EXPECT_EQ(p.collection, engine::prefs().getString("Collection"));
  EXPECT_EQ(p.collectionFoil, engine::prefs().getString("CollectionFoil"));
  EXPECT_EQ(p.cardB, 2);
  EXPECT_EQ(p.cardRare, 1);
  EXPECT_EQ(p.cardEpic, 1);
  EXPECT_EQ(p.cardFoil, 1);
  EXPECT_EQ(engine::prefs().getInt("CardB"), 2);
  EXPECT_EQ(Utils::getQuantityFromCollection(dealEpic), 1);
  EXPECT_EQ(Utils::getQuantityFromCollection(goldenRare), 1);
  const auto rows = ledger();
  int shopRows = 0;
  for (const auto& row : rows) {
    if (row.cause != "shop") continue;
    ++shopRows;
    EXPECT_EQ(row.note, "") << row.cards;
  }
  EXPECT_EQ(shopRows, 4);
}

}  // namespace
}  // namespace quorlin::testing
