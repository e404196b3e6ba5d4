// The campaign page: the world list and the stage list joined, the carousel's pages, the
// stage panel, the rank that opens a world, unlocking with the key and launching a stage.
#include <gtest/gtest.h>

#include "client/match/game_mode_script.h"
#include "protocol/stage_list.h"
#include "tests/client/campaign/campaign_fixture.h"

namespace quorlin::testing {
namespace {

// A parse has two kinds of empty result: "-1" gives a list with no worlds, while a malformed or
// missing answer gives no list at all. One bad record spoils the whole answer; the good records
// beside it are not kept.
TEST(WorldList, ParsesRecordsAndRefusesBrokenAnswers) {
  struct Case {
    const char* answer;
    int worlds;  // -1: broken
  } cases[] = {
      {"1/1/0/0/0/0/0;2/0/0/0/0/0/0;", 2},
      {"1/1/1/1/0/0/0;2/0/0/0/0/0/0", 2},  // the last ";" missing
      {"-1", 0},
      {"", -1},                  // no answer at all
      {"1/1/0/0/0/0;", -1},      // six fields
      {"1/1/0/0/0/0/0/0;", -1},  // eight
      {"1/x/0/0/0/0/0;", -1},    // a field that is no integer
      {"1/1/0/0/0/0/ 0;", -1},   // nor one with a space
      {"1/1/0/0/0/0/0;;", -1},   // an empty record
      {"Unable to Connect", -1},
  };
  for (const Case& c : cases) {
    auto worlds = CampaignScript::parseWorldList(c.answer);
    // A missing list is turned into -1, so it cannot be mistaken for the empty list of size 0 that
    // the answer "-1" gives.
    EXPECT_EQ(worlds ? static_cast<int>(worlds->size()) : -1, c.worlds) << c.answer;
  }
  // The id and the stage marks come from the record's fields, not from its place in the list: the
  // first record here has id 3, and fields three to seven become stages {1, 1, 0, 0, 1}.
  auto worlds = CampaignScript::parseWorldList("3/1/1/1/0/0/1;");
  ASSERT_TRUE(worlds);
  EXPECT_EQ((*worlds)[0].ID, 3);
  EXPECT_EQ((*worlds)[0].isUnlocked, 1);
  EXPECT_EQ((*worlds)[0].stages, (std::array<std::int32_t, 5>{1, 1, 0, 0, 1}));
}

// Adds nothing to the fixture; it gives these tests a suite name apart from the unlocking tests,
// which need helpers of their own.
class CampaignPage : public CampaignFixture {};

TEST_F(CampaignPage, OpensOnTheFirstWorldWithItsNameAndStages) {
  openCampaign(tenWorlds("1/0/0/0/0"));
  EXPECT_EQ(Utils::SCENE, "Campaign");
  EXPECT_TRUE(campaign().endLoading);
  EXPECT_FALSE(shown("CampaignScene/GameObject/panelLoading"));
  EXPECT_EQ(textOf("campaignName"), "Hearthvale Farms");  // never the term "Camp1"
  EXPECT_TRUE(shown("requirementPanel/Open"));
  EXPECT_FALSE(shown("requirementPanel/Closed"));
  EXPECT_EQ(sprite("requirementPanel/Open/Stage1"), "stage_complete");
  EXPECT_EQ(sprite("requirementPanel/Open/Stage2"), "stage_incomplete");
  EXPECT_TRUE(interactable("Carousel/Content/World1"));
  EXPECT_FALSE(shown("Carousel/Content/World1/Locked"));
  EXPECT_FALSE(interactable("Carousel/Content/World2"));
  EXPECT_TRUE(shown("Carousel/Content/World2/Locked"));
  EXPECT_FALSE(shown("Carousel/ButtonPrev"));
  // Pages count from 0 while worlds count from 1, so one step to the right lands on page 1, which
  // is World2. The name follows the page even though that world is still locked.
  click("Carousel/ButtonNext");
  EXPECT_EQ(campaign().pageCarusel, 1);
  EXPECT_EQ(textOf("campaignName"), "Brine Fens");
  EXPECT_TRUE(shown("Carousel/ButtonPrev"));
}

// In the table a stage is playable when it is not won and is either the first or follows a won
// one. "1/0/1/0/0" therefore gives two playable stages: 2 follows the won 1 and 4 follows the won
// 3, while 5 stays locked behind 4.
TEST_F(CampaignPage, TheStagePanelOffersTheFirstStageNotWonAndNoWonOne) {
  struct Case {
    const char* stages;
    const char* playable;  // per stage: 'p' playable, 'w' won (checked), 'l' locked
  } cases[] = {
      {"0/0/0/0/0", "pllll"},
      {"1/1/0/0/0", "wwpll"},
      {"1/1/1/1/1", "wwwww"},
      {"1/0/1/0/0", "wpwpl"},  // the server's marks as they come
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stages);
    net->clearRecord();
    // The list is answered just once per case. A permanent rule from the first case would be the
    // earlier one and would go on answering for the later cases too.
    openCampaign(tenWorlds(c.stages), 0, 1);
    click("Carousel/Content/World1");
    ASSERT_TRUE(shown("PanelStage"));
    EXPECT_EQ(CampaignScript::worldSel, 1);
    for (int s = 1; s <= 5; ++s) {
      const char want = c.playable[s - 1];
      EXPECT_EQ(interactable(stage(s)), want == 'p') << "stage " << s;
      EXPECT_EQ(shown(stage(s) + "/Back/Check"), want == 'w') << "stage " << s;
      EXPECT_EQ(shown(stage(s) + "/Back/Locked"), want == 'l') << "stage " << s;
    }
  }
}

// The cases sit on both sides of the limit: page 5 refuses rank 3 and accepts rank 4, page 1
// refuses rank 0 and accepts rank 1. The needed rank is shown in either case; the key and the
// check mark appear together once it is reached.
TEST_F(CampaignPage, AWorldPageShowsTheRankItNeedsAndTheKeyOnlyWhenTheRankIsThere) {
  struct Case {
    int page, rank;
    bool key;
  } cases[] = {{5, 3, false}, {5, 4, true}, {1, 0, false}, {1, 1, true}, {9, 6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + " rank " + std::to_string(c.rank));
    // ratingOfRank gives the lowest rating of the rank, so each player stands exactly on the
    // boundary and a comparison that is off by one shows up.
    openCampaign(tenWorlds(), ratingOfRank(c.rank), 1);
    carousel().setPage(c.page);
    EXPECT_EQ(campaign().pageCarusel, c.page);
    EXPECT_TRUE(shown("requirementPanel/Closed"));
    EXPECT_FALSE(shown("requirementPanel/Open"));
    EXPECT_EQ(textOf("requirementPanel/Closed/Star"),
              std::to_string(CampaignScript::rankNeeded(c.page)));
    EXPECT_EQ(sprite("EloStar"), Utils::GetBadgeFromRank(CampaignScript::rankNeeded(c.page)));
    EXPECT_EQ(shown("requirementPanel/Closed/ButtonKey"), c.key);
    EXPECT_EQ(shown("requirementPanel/Closed/Check"), c.key);
  }
}

TEST_F(CampaignPage, StagePrizesShowTheCardArtOrTheAmountWithItsSprite) {
  auto card30 = XmlReaderScript::getCardFromID(30), card31 = XmlReaderScript::getCardFromID(31);
  // The star checks below depend on these two catalogue cards, 30 at level 0 and 31 above it. If
  // the card data changes, the test stops here instead of failing later for a reason that is hard
  // to see.
  ASSERT_TRUE(card30 && card31);
  ASSERT_EQ(card30->level, 0);
  ASSERT_GT(card31->level, 0);
  const std::string deck = "0,0,0,0,0,3,3,3,3,3,6,6,6,6,6";
  // A stage line holds world, stage, deck, prize kind and prize value. The second line ends in
  // "\r\n" and is followed by a blank line, so the test also covers a list with mixed line ends:
  // the prize text must still read "5" and stages 3 to 5 must still be found.
  engine::resources().setText("StageList", "1;1;" + deck + ";c;30\n1;2;" + deck + ";g;5\r\n\n" +
                                               "1;3;" + deck + ";o;100\n1;4;" + deck +
                                               ";c;31\n1;5;" + deck + ";c;9999\n");
  openCampaign(worldRecord(1, 1));
  click("Carousel/Content/World1");
  EXPECT_TRUE(shown(stage(1) + "/Back/Card"));
  EXPECT_FALSE(shown(stage(1) + "/Back/GoldGem"));
  EXPECT_EQ(sprite(stage(1) + "/Back/Card/CardImage"), "art:" + card30->image);
  EXPECT_FALSE(shown(stage(1) + "/Back/Card/Star"));
  EXPECT_TRUE(shown(stage(4) + "/Back/Card/Star"));  // a card above level 0
  EXPECT_TRUE(shown(stage(2) + "/Back/GoldGem"));
  EXPECT_EQ(textOf(stage(2) + "/Back/GoldGem/Text"), "5");
  EXPECT_EQ(sprite(stage(2) + "/Back/GoldGem/Image"), "icon_gem");
  EXPECT_EQ(textOf(stage(3) + "/Back/GoldGem/Text"), "100");
  EXPECT_EQ(sprite(stage(3) + "/Back/GoldGem/Image"), "icon_gold");
  // A prize card that is no card shows nothing.
  EXPECT_FALSE(shown(stage(5) + "/Back/Card"));
  // The unknown card 9999 must not fall through to the gold and gem display, where its id would
  // appear as an amount.
  EXPECT_FALSE(shown(stage(5) + "/Back/GoldGem"));
}

TEST_F(CampaignPage, AStageLaunchesItsMatchOnceAfterASecond) {
  engine::log::LogCapture log;
  openCampaign(tenWorlds("1/1/0/0/0"));
  click("Carousel/Content/World1");
  click(stage(3));
  click(stage(3));  // a second tap while it starts
  // The expected values are read from the real stage list, so editing a deck or prize there does
  // not break the test. It does rely on the third line being stage 3 of world 1.
  auto lines = protocol::stages::lines(*engine::resources().text("StageList"));
  auto third = protocol::stages::parseStage(lines[2]);
  EXPECT_FALSE(GameModeScript::isMultiplayer);
  EXPECT_EQ(GameModeScript::gameMode, kModeCampaign);
  EXPECT_EQ(GameModeScript::cpuName, "ENEMY");
  EXPECT_EQ(GameModeScript::cpuDeck, third->deck);
  EXPECT_EQ(GameModeScript::worldNum, 1);
  EXPECT_EQ(GameModeScript::stageNum, 3);
  EXPECT_EQ(GameModeScript::stagePrizeT, third->kind);
  EXPECT_EQ(GameModeScript::stagePrizeV, third->value);
  EXPECT_EQ(CampaignScript::stageSel, 3);
  EXPECT_TRUE(log.contains("Launch: 1 - 3 Deck: " + third->deck + " Prize: " + third->kind +
                           std::to_string(third->value)));
  EXPECT_TRUE(shown("CampaignScene/GameObject/panelLoading"));
  // The checks at 0.5 s and at 1.1 s enclose the one-second wait. The match settings above were
  // already in place before the scene changed, since they are set by the tap and not by the end of
  // the wait.
  seconds(0.5);
  EXPECT_EQ(scene(), "Lobby");
  seconds(0.6);
  EXPECT_EQ(scene(), "Game");
  int launches = 0;
  for (const auto& line : log.lines()) launches += line.find("Launch: ") != std::string::npos;
  EXPECT_EQ(launches, 1);
}

TEST_F(CampaignPage, ComingBackFromAStageReopensItsWorldButNotFromTraining) {
  struct Case {
    int mode, world;
    int page;
    bool panel;
  } cases[] = {{kModeCampaign, 2, 1, true},
               {kModeTraining, 0, 0, false},
               {kModeCampaign, 7, 0, false}};  // a world the list has not: stays put
  for (const Case& c : cases) {
    SCOPED_TRACE(c.world);
    // These statics stand for a match just left, so they must be set before the page opens. World
    // 2 leads to page 1; world 7 is not in the list of two, so the page stays at 0 with the panel
    // closed.
    GameModeScript::isMultiplayer = false;
    GameModeScript::gameMode = c.mode;
    GameModeScript::worldNum = c.world;
    openCampaign(worldRecord(1, 1, "1/1/1/1/1") + worldRecord(2, 1, "1/0/0/0/0"), 0, 1);
    // Opening the page puts the flag back to true in all three cases, so a finished campaign match
    // does not go on marking later visits as a return from it.
    EXPECT_TRUE(GameModeScript::isMultiplayer);
    EXPECT_EQ(carousel().page(), c.page);
    EXPECT_EQ(shown("PanelStage"), c.panel);
    if (c.panel) {
      EXPECT_EQ(CampaignScript::worldSel, 2);
      // Stage 1 of world 2 is won in the list, which makes stage 2 the next one to play.
      EXPECT_TRUE(interactable(stage(2)));
    }
  }
}

// The parser tells "-1", an empty list, from the two broken answers, but the page treats all three
// alike: loading never ends and no world details appear, yet the player can still leave through
// the page bar.
TEST_F(CampaignPage, ABrokenOrEmptyListKeepsThePageLoadingAndThePageBarWorking) {
  for (const char* answer : {"-1", "1/1/0/0;", ""}) {
    SCOPED_TRACE(answer);
    openCampaign(answer, 0, 1);
    EXPECT_TRUE(shown("CampaignScene/GameObject/panelLoading"));
    EXPECT_FALSE(shown("Canvas/PanelLoading"));  // the lobby's own overlay is not used
    EXPECT_FALSE(shown("requirementPanel"));
    EXPECT_FALSE(campaign().endLoading);
    answerProfile(0);  // the lobby page refreshes the profile when it opens again
    click("PanelButtons/ButtonLobby");
    EXPECT_TRUE(shown("Menu/LobbyScene"));
  }
}

TEST_F(CampaignPage, WorldsBeyondTheStageListStayLockedAndAreLogged) {
  engine::log::LogCapture log;
  const std::string deck = "0,0,0,0,0,3,3,3,3,3,6,6,6,6,6";
  std::string five;
  for (int s = 1; s <= 5; ++s) five += "1;" + std::to_string(s) + ";" + deck + ";o;50\n";
  // World 1 gets its five stages, world 2 a single one and world 3 none. The server calls all
  // three unlocked, so the locks seen below can come only from the stage list; one stage out of
  // five counts as having none.
  engine::resources().setText("StageList", five + "2;1;" + deck + ";o;50\n");
  // Rank 6 is enough even for the last page, so a missing key cannot be blamed on the rating.
  openCampaign(worldRecord(1, 1) + worldRecord(2, 1) + worldRecord(3, 1), ratingOfRank(6));
  EXPECT_TRUE(interactable("Carousel/Content/World1"));
  for (const char* item : {"Carousel/Content/World2", "Carousel/Content/World3"}) {
    EXPECT_FALSE(interactable(item)) << item;
    EXPECT_TRUE(shown(std::string(item) + "/Locked")) << item;
  }
  EXPECT_TRUE(log.contains("world 2 has no stages in the stage list"));
  carousel().setPage(1);
  EXPECT_FALSE(shown("requirementPanel/Closed/ButtonKey"));  // nothing there to unlock
  // Called directly because the world's button is disabled; the handler itself must also refuse to
  // open a panel without stages.
  campaign().ClickCarusel(2);
  EXPECT_FALSE(shown("PanelStage"));
}

class Unlocking : public CampaignFixture {
 protected:
  // World 2 locked, the player of rank 1: its key is shown on page 1. The reload after an
  // unlock finds it open.
  void openOnWorldTwo(const std::string& saveAnswer) {
    net->onPrefix(kBase + "updateWorld.php", saveAnswer);
    // This one-time rule must be added before openCampaign adds its permanent one. The first
    // request then gets world 2 locked, and the reload falls through to the list where it is open.
    net->on(kBase + "worldV3.php?id=77", worldRecord(1, 1) + worldRecord(2, 0), 1);
    openCampaign(worldRecord(1, 1) + worldRecord(2, 1), ratingOfRank(1));
    carousel().setPage(1);
    // A failed ASSERT in a helper leaves just the helper, so the test that called it would still
    // run on.
    ASSERT_TRUE(shown("requirementPanel/Closed/ButtonKey"));
  }
  // The wait of 2.2 s passes the 2 s fade, and the extra frames let the key request, the save and
  // what follows them finish.
  void turnTheKey() {
    click("requirementPanel/Closed/ButtonKey");
    seconds(2.2);
    frames(10);
  }
};

TEST_F(Unlocking, TheKeyFadesTheLockSavesAndReloads) {
  answerKeys("4711");
  openOnWorldTwo("OK");
  click("requirementPanel/Closed/ButtonKey");
  click("requirementPanel/Closed/ButtonKey");  // a second tap while it runs
  auto* fade = find("Carousel/Content/World2/Locked/Lock")->getComponent<engine::ui::Animation>();
  EXPECT_TRUE(fade->isPlaying("FADE"));
  seconds(1.0);
  EXPECT_EQ(sent(kBase + "updateWorld.php"), 0);  // not before the 2 s of the fade
  seconds(1.2);
  frames(10);
  // The prefix stops at "&key=", so the value after it is not compared. The count of 1 also shows
  // that the second tap started no second save.
  EXPECT_EQ(sent(kBase + "updateWorld.php?id=77&world=2&unlocked=1&id_key=4711&key="), 1);
  EXPECT_EQ(sent(kBase + "worldV3.php"), 2);  // opened, then reloaded
  // The world opens because the reloaded list says so. The page stays on world 2, where
  // unlockButton now leads to its stage panel.
  EXPECT_TRUE(interactable("Carousel/Content/World2"));
  EXPECT_TRUE(shown("requirementPanel/Open"));
  EXPECT_TRUE(shown("unlockButton"));
  EXPECT_EQ(scene(), "Lobby");
  click("unlockButton");
  EXPECT_TRUE(shown("PanelStage"));
  EXPECT_EQ(CampaignScript::worldSel, 2);
}

TEST_F(Unlocking, AnotherAnswerLoadsTheLoginScreen) {
  engine::log::LogCapture log;
  answerKeys("4711");
  openOnWorldTwo("-1");
  turnTheKey();
  EXPECT_EQ(sent(kBase + "updateWorld.php"), 1);
  EXPECT_TRUE(log.contains("SaveWorlds -1"));
  EXPECT_EQ(scene(), "Login");
}

// The save is scripted to answer "OK", so the refused key alone accounts for the login screen. The
// key is asked for after the fade and before the save, which is why no updateWorld request goes
// out.
TEST_F(Unlocking, ARefusedKeyLoadsTheLoginScreenWithoutASave) {
  answerKeys("-1");
  openOnWorldTwo("OK");
  turnTheKey();
  EXPECT_EQ(sent(kBase + "updateWorld.php"), 0);
  EXPECT_EQ(scene(), "Login");
}

}  // namespace
}  // namespace quorlin::testing
