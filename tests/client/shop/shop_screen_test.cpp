// The shop page against scripted server answers: prices at their bounds, the flags and
// counters each purchase saves, purchases that overlap or repeat, the reveal, the daily
// deal's cards, countdown and broken answers.
#include <gtest/gtest.h>

#include "client/match/game_script.h"
#include "client/rewards/achiev_script.h"
#include "client/shop/timer_shop.h"
#include "engine/services/audio.h"
#include "engine/services/localization.h"
#include "tests/client/shop/shop_fixture.h"

namespace quorlin::testing {
namespace {

using Shop = ShopFixture;

// --- Prices --------------------------------------------------------------------------------

TEST_F(Shop, ExactlyOneHundredGoldBuysABasicPackAndOffersNoSecond) {
  openShop(100, 0);
  // 500 lies in the basic pack's common range, which starts at 61.
  nextDraw(500, common);
  buy(0);
  EXPECT_TRUE(shown("ShopScene/panelConfirmBuy/Panel/panelBasicPack"));
  EXPECT_FALSE(shown("ShopScene/panelConfirmBuy/Panel/panelCard"));
  ASSERT_TRUE(confirmable());
  confirm();
  // Gold and card change locally at the confirmation, before any frame has run; only the reveal is
  // held back until the save is answered.
  EXPECT_EQ(pref("Gold"), 0);
  EXPECT_EQ(copies(common), 1);
  EXPECT_FALSE(shown("ShopScene/panelNewCard")) << "the card waits for the save";
  seconds(0.3);
  ASSERT_TRUE(shown("ShopScene/panelNewCard"));
  EXPECT_EQ(shop().cardPrefab->card.id, common);
  EXPECT_FALSE(shown("ShopScene/panelNewCard/buttonBuyAnother"));
  // With one gold short the pack cannot be confirmed.
  engine::prefs().setInt("Gold", 99);
  buy(0);
  EXPECT_FALSE(confirmable());
}

TEST_F(Shop, GoldForGemsAtTheBoundaryOfThePrice) {
  struct Case {
    std::int32_t gems;
    bool bought;
  };
  for (const Case c : {Case{2499, false}, Case{2500, true}}) {
    SCOPED_TRACE(c.gems);
    openShop(10, c.gems);
    app.get<engine::Audio>().clearRequests();
    // Setting the item and calling ConfirmBuy directly goes round the panel and its button, so the
    // price check inside ConfirmBuy is what refuses 2499 gems.
    shop().itemBuyID = 5;
    shop().ConfirmBuy();
    // Item 5 costs 2500 gems and gives 20000 gold, so 10 becomes 20010; a refused purchase leaves
    // both balances as they were.
    EXPECT_EQ(pref("Gold"), c.bought ? 20010 : 10);
    EXPECT_EQ(pref("Gem"), c.bought ? 0 : 2499);
    using Alert = std::pair<std::string, std::string>;
    const Alert expected = c.bought ? Alert{} : Alert{"ERROR", "NOT ENOUGH GEMS!"};
    EXPECT_EQ(alert(), expected);
    seconds(0.6);
    const auto& heard = app.get<engine::Audio>().requests();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "effect:money"), c.bought ? 1 : 0);
    // The refused case runs first and saves nothing, so the one save counted in the second round
    // is that round's own.
    EXPECT_EQ(saves().size(), c.bought ? 1u : 0u);
    if (c.bought) {
      EXPECT_NE(saves().back().find("&gold=20010&gem=0&"), std::string::npos);
      EXPECT_EQ(app.get<engine::Analytics>().events().back().name, "BuyGold");
    }
  }
}

// --- What each purchase saves ---------------------------------------------------------------

TEST_F(Shop, EachPurchaseSendsTheFlagsAndRaisesTheCountersOfItsCard) {
  struct Case {
    const char* name;
    std::int32_t item, n;
    Kind card;
    const char* flags;                   // what follows the key pair, before "&crypt="
    std::array<std::int32_t, 4> raised;  // CardB, CardRare, CardEpic, CardFoil
  } cases[] = {
      {"an epic from a basic pack", 0, 0, Kind::epic, "&cardB=1&cardEpic=1", {1, 0, 1, 0}},
      {"a rare from a basic pack", 0, 60, Kind::rare, "&cardB=1&cardRare=1", {1, 1, 0, 0}},
      {"a golden common", 0, 61, Kind::goldenCommon, "&cardB=1&cardFoil=1", {1, 0, 0, 1}},
      {"a rare pack's rare", 1, 1, Kind::rare, "&cardB=1&cardRare=1", {1, 1, 0, 0}},
      {"an epic pack", 2, 0, Kind::epic, "&cardB=1&cardEpic=1", {1, 0, 1, 0}},
      {"a deal card", 6, 0, Kind::common, "", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the record is emptied to let the count of saves below cover
    // this purchase alone.
    net->clearRecord();
    openShop(5000, 5000);
    const std::int32_t id = idOf(c.card);
    nextDraw(c.n, id);
    // Taken after the shop has opened and compared as a difference, so the check does not depend
    // on the counters the profile starts with.
    const std::array<std::int32_t, 4> before = counters();
    buy(c.item);
    confirm();
    frames(3);
    ASSERT_EQ(saves().size(), 1u);
    const std::string text = saves().front();
    const std::string tail = text.substr(text.find("&key="));
    // Searching from position 1 skips the "&" of "&key=" and finds the end of the key's value.
    // From "&key=X&cardB=1&cardEpic=1&crypt=..." this cuts out "&cardB=1&cardEpic=1"; a deal card
    // has nothing there, giving an empty string.
    EXPECT_EQ(tail.substr(tail.find('&', 1), tail.find("&crypt=") - tail.find('&', 1)), c.flags);
    EXPECT_NE(text.find("&dust="), std::string::npos);
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(counters()[k] - before[k], c.raised[k]) << k;
    // Epic and rare each occur in two cases, so a single copy also requires that openShop starts
    // every round from a fresh collection.
    EXPECT_EQ(copies(id), 1);
    const engine::AnalyticsEvent& event = app.get<engine::Analytics>().events().back();
    EXPECT_EQ(event.name, c.item < 3 ? "BuyPack" : "BuyCard");
    // The remainder maps packs 0 to 2 and deal cards 6 to 8 onto the same three names. Gold items
    // 3 to 5 would index past the array, so they cannot join this table.
    EXPECT_EQ(event.fields.at(1).second, (std::array{"Basic", "Rare", "Epic"})[c.item % 6]);
    seconds(0.3);
    EXPECT_EQ(shop().cardPrefab->card.id, id);
    // The golden test comes first because a golden common's id, common + 10000, equals none of the
    // plain ids and would otherwise fall through to particleComm.
    const char* effect = id >= 10000  ? "particleCommGold"
                         : id == epic ? "particleEpic"
                         : id == rare ? "particleRare"
                                      : "particleComm";
    EXPECT_TRUE(shown(std::string("ShopScene/panelNewCard/") + effect)) << effect;
  }
}

// A second purchase before the first save has answered waits for it: each save then holds
// one purchase's change and its own card's flags.
TEST_F(Shop, APurchaseWaitsForTheSaveOfThePreviousOne) {
  openShop(1000, 0);
  nextDraw(0, epic);
  buy(0);
  confirm();
  // The second draw is a different class from the first, so flags mixed up between the two
  // purchases would show in the saves.
  nextDraw(3000, common);
  shop().ConfirmBuy();  // "buy another" before the first save has answered
  EXPECT_EQ(pref("Gold"), 900);
  frames(5);
  // The early press is dropped, not queued: once the first save is answered there is still one
  // save, and it takes another ConfirmBuy to bring the gold to 800.
  ASSERT_EQ(saves().size(), 1u);
  EXPECT_NE(saves()[0].find("&gold=900&"), std::string::npos);
  EXPECT_NE(saves()[0].find("&cardB=1&cardEpic=1&crypt="), std::string::npos);
  EXPECT_FALSE(shop().isLoading);
  shop().ConfirmBuy();
  frames(5);
  ASSERT_EQ(saves().size(), 2u);
  EXPECT_NE(saves()[1].find("&gold=800&"), std::string::npos);
  // With "&crypt=" directly after cardB, no cardEpic flag can have carried over from the first
  // purchase.
  EXPECT_NE(saves()[1].find("&cardB=1&crypt="), std::string::npos);
  EXPECT_EQ(pref("CardB"), 2);
  EXPECT_EQ(pref("CardEpic"), 1);
}

TEST_F(Shop, ADoublePressNeverSpendsBelowZero) {
  // 150 gold pays for one pack at 100; the 50 left cannot pay for a second.
  openShop(150, 0);
  nextDraw(3000, common);
  buy(0);
  shop().ConfirmBuy();
  shop().ConfirmBuy();
  EXPECT_EQ(pref("Gold"), 50);
  EXPECT_EQ(copies(common), 1);
  seconds(0.5);
  // "Buy another" is not offered, and pressed anyway it buys nothing.
  EXPECT_FALSE(shown("ShopScene/panelNewCard/buttonBuyAnother"));
  // The button is hidden, so its handler is called directly. The save has been answered by now, so
  // here it is the lack of gold that must stop the purchase.
  shop().PressBuyAnother();
  seconds(0.5);
  EXPECT_EQ(pref("Gold"), 50);
  EXPECT_EQ(saves().size(), 1u);
}

TEST_F(Shop, BuyAnotherBuysTheSameItemAgain) {
  openShop(1000, 0);
  nextDraw(3000, common);
  buy(0);
  confirm();
  seconds(0.3);
  ASSERT_TRUE(shown("ShopScene/panelNewCard/buttonBuyAnother"));
  click("ShopScene/panelNewCard/buttonBuyAnother");
  seconds(0.5);
  // Two packs at 100 each, the second bought without going through the confirmation panel again.
  EXPECT_EQ(pref("Gold"), 800);
  EXPECT_EQ(copies(common), 2);
  EXPECT_TRUE(shown("ShopScene/panelNewCard"));
}

// --- Notices -------------------------------------------------------------------------------

TEST_F(Shop, PackNoticesFollowTheRaisedCounters) {
  // Each row isolates one notice. Five golden cards beforehand keep "Golden Owner" away, seven
  // packs make the eighth, which has no notice, and ac30 at 1 marks the golden chicken as
  // redeemed. A card of -1 stands for the plain common; 10000 is the golden form of card 0.
  struct Case {
    const char* name;
    std::int32_t packsBefore, foilsBefore, ac30, card;
    std::vector<std::string> banners;
  } cases[] = {
      {"the first pack", 0, 5, 0, -1, {"Poor"}},
      {"the fiftieth pack", 49, 5, 0, -1, {"Well-off"}},
      {"a golden chicken", 7, 5, 0, 10000, {"Golden Eggs"}},
      {"a golden chicken already redeemed", 7, 5, 1, 10000, {}},
      {"the first golden card", 7, 0, 1, 10000, {"Golden Owner"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openShop(1000, 0);
    // These are set once the shop is open and before the purchase, which raises them by one: 49
    // packs become the fiftieth.
    engine::prefs().setInt("CardB", c.packsBefore);
    engine::prefs().setInt("CardFoil", c.foilsBefore);
    engine::prefs().setInt("ac_30", c.ac30);
    nextDraw(3000, c.card < 0 ? common : c.card);
    buy(0);
    confirm();
    frames(3);
    // The whole list is compared, so an extra banner, or one left over from the previous case,
    // fails too.
    EXPECT_EQ(banners(), c.banners);
  }
}

TEST_F(Shop, TheFirstPackMakesPoorRedeemableOnTheAwardsBadge) {
  openShop(1000, 0);
  engine::prefs().setInt("CardB", 0);
  auto* awards = engine::scenes().find("PanelButtons/ButtonAchiev")->getComponent<AchievScript>();
  ASSERT_TRUE(awards);
  // Counts the redeemable awards with no pack bought, as the baseline. It is not called again
  // after the purchase, so the purchase itself has to bring the badge up to date.
  awards->CheckLocalAchiev();
  const int before = awards->redeemable();
  nextDraw(3000, common);
  buy(0);
  confirm();
  frames(3);
  EXPECT_EQ(awards->redeemable(), before + 1);
}

// --- Daily deal ----------------------------------------------------------------------------

TEST_F(Shop, ADealCardIsBoughtAsTheConfirmationShowedIt) {
  net->on(B + "shop_rotation.php", dealAnswer(common, rare, epic), 1);
  // Passing false keeps openShop from scripting its own deal answer over the one set above.
  openShop(0, 1000, false);
  // Item 7 is the deal's second slot, the rare, so only the markers ending in R may show.
  buy(7);
  EXPECT_TRUE(shown("ShopScene/panelConfirmBuy/Panel/panelCard"));
  for (const char* marker : {"PriceC", "PartC", "PriceE", "PartE"})
    EXPECT_FALSE(shown(std::string("ShopScene/panelConfirmBuy/Panel/panelCard/") + marker));
  EXPECT_TRUE(shown("ShopScene/panelConfirmBuy/Panel/panelCard/PriceR"));
  EXPECT_EQ(textOf("ShopScene/panelConfirmBuy/Panel/panelCard/TitleCard"),
            upperName(XmlReaderScript::getCardFromID(rare)->name));
  // The deal is renewed while the panel is open: the panel's card is the one bought.
  const std::int32_t otherRare = XmlReaderScript::getCardList(1, 0).at(5);
  net->on(B + "shop_rotation.php", dealAnswer(common, otherRare, epic));
  deal().RefreshDailyDeal();
  frames(3);
  ASSERT_EQ(deal().shownCard(2)->id, otherRare);
  confirm();
  EXPECT_EQ(copies(rare), 1);
  EXPECT_EQ(copies(otherRare), 0);
  // The rare costs 500 of the 1000 gems.
  EXPECT_EQ(pref("Gem"), 500);
  EXPECT_EQ(app.get<engine::Analytics>().events().back().name, "BuyCard");
  EXPECT_EQ(app.get<engine::Analytics>().events().back().fields.at(1).second, "Rare");
}

TEST_F(Shop, NoDealCardWhileTheDealLoads) {
  openShop(5000, 5000);
  // openShop has already loaded a deal, so this puts a loaded page back into its loading state.
  deal().RefreshDailyDeal();  // its answer comes with the next frame
  EXPECT_TRUE(shown("ShopScene/GameObject/Shelf/Content/DailyDeal/LoadingPanel"));
  EXPECT_EQ(deal().Slot1Card->card.id, 0) << "card 0 stands in meanwhile";
  for (std::int32_t item : {6, 7, 8}) {
    shop().BuyItem(item);
    EXPECT_FALSE(confirmable()) << item;
    // Called although the button is disabled, so ConfirmBuy must itself refuse a deal card that is
    // not there yet.
    shop().ConfirmBuy();
  }
  // Card 0 fills the slots during loading, so a purchase that slipped through would show up as a
  // third copy of it.
  EXPECT_EQ(copies(0), 2) << "the starter's two copies of card 0, no more";
  EXPECT_EQ(pref("Gold"), 5000);
  EXPECT_TRUE(saves().empty());
  frames(2);
  shop().BuyItem(6);
  EXPECT_TRUE(confirmable()) << "once the deal is on screen";
}

TEST_F(Shop, ABrokenDealAnswerGoesBackToLogin) {
  // In turn: empty, too few fields, a start time that cannot be read, and an id without a card.
  for (const char* answer : {"", "1/2/3", "0/30/60/soon/2026-12-23 10:00:00",
                             "0/99999/60/2026-12-23 00:00:00/2026-12-23 10:00:00"}) {
    SCOPED_TRACE(answer);
    net->on(B + "shop_rotation.php", answer);
    openShop(0, 0, false);
    frames(3);
    EXPECT_EQ(scene(), "Login");
  }
}

TEST_F(Shop, TheCountdownShowsTheHoursLeftInTotal) {
  // Start and current time are equal, so the full 24 hours are left.
  net->on(B + "shop_rotation.php",
          dealAnswer(common, rare, epic, "2026-12-23 10:00:00", "2026-12-23 10:00:00"));
  openShop(0, 0, false);
  EXPECT_EQ(textOf("ShopScene/GameObject/Shelf/Content/DailyDeal/Timer"), "24:00:00");
  // An hour of virtual time, so the test does not really wait.
  seconds(3600);
  EXPECT_EQ(textOf("ShopScene/GameObject/Shelf/Content/DailyDeal/Timer"), "23:00:00");
}

TEST_F(Shop, ADealADayOldCountsOneSecondAndReloads) {
  // This answer serves one request only; the next request gets the one below, with epic and common
  // swapped so that the first slot tells which deal is on screen.
  net->on(B + "shop_rotation.php",
          dealAnswer(common, rare, epic, "2026-12-22 10:00:00", "2026-12-23 10:00:00"), 1);
  net->on(B + "shop_rotation.php", dealAnswer(epic, rare, common));
  openShop(0, 0, false);
  EXPECT_EQ(requestsTo(B + "shop_rotation.php"), 1);
  EXPECT_EQ(deal().Slot1Card->card.id, common);
  // Still within the one second counted down; the further 0.3 seconds pass its end and trigger the
  // reload.
  seconds(0.8);
  EXPECT_EQ(requestsTo(B + "shop_rotation.php"), 1);
  seconds(0.3);
  EXPECT_EQ(requestsTo(B + "shop_rotation.php"), 2);
  frames(3);
  EXPECT_EQ(deal().Slot1Card->card.id, epic);
}

TEST_F(Shop, ADealAlreadyOverIsAskedForAgainLaterNotAtEveryFrame) {
  // The start lies two days back, and every request gets this same answer, so reloading never
  // yields a running deal. Without a pause the page would ask again at each frame.
  net->on(B + "shop_rotation.php",
          dealAnswer(common, rare, epic, "2026-12-21 10:00:00", "2026-12-23 10:00:00"));
  openShop(0, 0, false);
  frames(120);
  EXPECT_EQ(requestsTo(B + "shop_rotation.php"), 1);
  // The extra tenth of a second carries the clock past the retry delay.
  seconds(ShopCardRotationScript::kRetrySeconds + 0.1);
  EXPECT_EQ(requestsTo(B + "shop_rotation.php"), 2);
}

TEST_F(Shop, TheDealReloadsOnFocusResumeAndEachVisit) {
  openShop(0, 0);
  int expected = 1;
  EXPECT_EQ(requestsTo(B + "shop_rotation.php"), expected);
  app.setFocused(false);
  app.setFocused(true);
  frames(3);
  EXPECT_EQ(requestsTo(B + "shop_rotation.php"), ++expected) << "focus";
  app.setPaused(true);
  app.setPaused(false);
  frames(3);
  // A resume may cause more than one request, so only a minimum is checked, and the next line
  // takes the actual count as the new base.
  EXPECT_GE(requestsTo(B + "shop_rotation.php"), ++expected) << "resume";
  expected = requestsTo(B + "shop_rotation.php");
  pages().ChangeScene("DeckScene");
  pages().ChangeScene("ShopScene");
  frames(3);
  EXPECT_EQ(requestsTo(B + "shop_rotation.php"), expected + 1) << "visit";
  EXPECT_EQ(Utils::SCENE, "Shop");
}

TEST_F(Shop, ARefusedSaveGoesBackToLogin) {
  // Set before openShop, which scripts the save answer only on its first call.
  saveAnswer = "-1";
  openShop(1000, 0);
  nextDraw(3000, common);
  buy(0);
  confirm();
  frames(5);
  EXPECT_EQ(scene(), "Login");
}

TEST_F(Shop, TheLabelsShowInThePlayersLanguage) {
  // Provided before the shop opens, so the page finds Spanish in place when it sets its labels.
  app.provide(std::make_unique<engine::Localization>(kAssets + "/i18n", "es"));
  openShop(0, 0);
  EXPECT_EQ(textOf("ShopScene/GameObject/Title"), "TIENDA");
  EXPECT_EQ(textOf("ShopScene/panelConfirmBuy/Panel/buttonConfirm/Label"), "COMPRAR");
  EXPECT_EQ(textOf("ShopScene/GameObject/Shelf/Content/DailyDeal/Slot2/Item7/Price/Amount"), "500");
}

}  // namespace
}  // namespace quorlin::testing
