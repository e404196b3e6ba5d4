// The draft of a draft arena on the real match screen, against a bot (the single-player
// hand-over): the offers by rarity, the deck it builds, the 5 s choice timer (the first
// choice included) and the toss that follows.
#include <gtest/gtest.h>

#include <set>

#include "client/catalogue/xml_reader_script.h"
#include "client/match/panel_draft_script.h"
#include "client/match/cpu_draft_deck.h"
#include "client/match/game_mode_script.h"
#include "engine/net/scripted_transport.h"
#include "tests/client/lobby/lobby_fixture.h"

namespace quorlin::testing {
namespace {

class Draft : public LobbyFixture {
 protected:
  Draft() : LobbyFixture(std::make_unique<engine::ScriptedTransport>()) {
    GameModeScript::isMultiplayer = false;
    GameModeScript::gameMode = kModeArena;
    GameModeScript::arenaType = kArenaTypeDraft;
    GameModeScript::cpuName = "Quorbot4";
    GameModeScript::cpuDeck = Utils::CreateCPUDraftDeck();
    engine::scenes().loadNow("Game");
    frames(3);
    seconds(0.1);  // the first offer comes 0.1 s after the draft screen
  }
  PanelDraftScript& draft() { return *find("DraftPanel")->getComponent<PanelDraftScript>(); }
};

TEST_F(Draft, OffersByRarityAndBuildsADeckOfFifteenDistinctPlainCards) {
  ASSERT_TRUE(shown("DraftPanel"));
  struct Case {
    std::size_t chosen;
    int rarity;
  } cases[] = {{0, 2}, {2, 2}, {3, 1}, {7, 1}, {8, 0}, {14, 0}};
  for (const auto& c : cases) EXPECT_EQ(PanelDraftScript::rarityAfter(c.chosen), c.rarity);
  for (int pick = 0; pick < 15; ++pick) {
    ASSERT_TRUE(draft().offer1 && draft().offer2);
    EXPECT_NE(draft().offer1->id, draft().offer2->id);
    EXPECT_EQ(draft().offer1->rarity, PanelDraftScript::rarityAfter(draft().CreatedDeck.size()));
    EXPECT_EQ(draft().offer2->rarity, draft().offer1->rarity);
    if (pick == 14) EXPECT_EQ(textOf("DraftPanel/OfferPanel/CardCount"), "14/15");
    draft().ChooseCard(pick % 2 + 1);
  }
  const std::string deck = GameModeScript::draftDeck;
  EXPECT_EQ(std::count(deck.begin(), deck.end(), ','), 14);
  std::set<std::int32_t> ids;
  int byRarity[3] = {0, 0, 0};
  for (const Card& card : draft().CreatedDeck) {
    ids.insert(card.id);
    EXPECT_FALSE(card.isFoil);
    EXPECT_FALSE(XmlReaderScript::isTreasureGoblinCard(card.id));
    EXPECT_EQ(card.level, 0);
    ++byRarity[card.rarity];
  }
  EXPECT_EQ(ids.size(), 15u);
  EXPECT_EQ(byRarity[2], 3);
  EXPECT_EQ(byRarity[1], 5);
  EXPECT_EQ(byRarity[0], 7);
  // Against a bot the draft screen goes and the single-player toss starts.
  EXPECT_FALSE(shown("DraftPanel"));
  EXPECT_TRUE(shown("CoinPanel"));
}

TEST_F(Draft, FiveIdleSecondsTakeACardAtRandomFromTheFirstOfferOn) {
  EXPECT_EQ(textOf("DraftPanel/OfferPanel/TimerDraft"), "5");
  seconds(4.6);
  EXPECT_TRUE(draft().CreatedDeck.empty());
  const auto offered = std::set<std::int32_t>{draft().offer1->id, draft().offer2->id};
  seconds(0.6);
  ASSERT_EQ(draft().CreatedDeck.size(), 1u);
  EXPECT_TRUE(offered.count(draft().CreatedDeck[0].id));
  draft().ChooseCard(1);  // a tap restarts the 5 s
  seconds(4.7);
  EXPECT_EQ(draft().CreatedDeck.size(), 2u);
  seconds(0.5);
  EXPECT_EQ(draft().CreatedDeck.size(), 3u);
}

}  // namespace
}  // namespace quorlin::testing
