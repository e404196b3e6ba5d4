// The arena page in the real lobby layout against scripted server answers: the ranking, the
// own row, hidden points, the action button, the hint and the deck rules, the countdown and
// the failure paths.
#include <gtest/gtest.h>

#include "client/competitive/arena_script.h"
#include "client/competitive/ladder_arena_item_script.h"
#include "engine/net/scripted_transport.h"
#include "tests/client/lobby/lobby_fixture.h"

namespace quorlin::testing {
namespace {

const std::string B = "http://game.test/quorlin_php/";
constexpr const char* kDevice = "abcdefghij12345";
const std::string kPage = "Canvas/Menu/ArenaS/GameObject/";

// One ranking entry in the server's form.
std::string entry(int position, const std::string& id, const std::string& points,
                  const std::string& got = "0") {
  return R"({"position":")" + std::to_string(position) + R"(","name":"P)" + id + R"(","id":")" +
         id + R"(","dummy":")" + points + R"(","GotReward":")" + got + R"("})";
}

// A record of tournament 12 of `type`; `open` with 2 days left, else 3 days to the next.
std::string tournament(int type, bool open, const std::string& ranking) {
  return "12/" + std::to_string(type) +
         (open ? "/2026-12-20 00:00:00/1" : "/2026-12-19 00:00:00/0") +
         "/500/300/200/100/2000/1000/400/2026-12-23 00:00:00/" + ranking;
}

class ArenaPage : public LobbyFixture {
 protected:
  ArenaPage() : LobbyFixture(makeTransport()) {
    engine::prefs().setIntProtected("Id", 77);
    engine::prefs().setStringProtected("Id_Dev", kDevice);
    net->on(B + "login.php?id=77", record(kDevice));
    net->on(B + "achiev_V2.php?id=77", "0/");  // the lobby's achievements, none redeemed
  }
  std::unique_ptr<engine::HttpTransport> makeTransport() {
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    net = scripted.get();
    return scripted;
  }
  // Opens the lobby and then the arena page with `answer` as the tournament record (for this
  // fetch only: later fetches get no answer unless a test gives one).
  void openArena(const std::string& answer) {
    net->on(B + "tournament.php", answer, 1);
    open();
    click("ButtonArenaPage");
    frames(5);
  }
  ArenaScript& arena() { return *find("Canvas/Menu/ArenaS")->getComponent<ArenaScript>(); }
  std::string row(int k, const char* part) {
    return textOf(kPage + "List/Viewport/Content/Row" + std::to_string(k) + "/" + part);
  }
  bool rowShown(int k) { return shown(kPage + "List/Viewport/Content/Row" + std::to_string(k)); }
  int sent(const std::string& prefix) {
    int n = 0;
    for (const std::string& t : net->texts()) n += engine::text::startsWith(t, prefix);
    return n;
  }
  engine::ScriptedTransport* net;
};

TEST_F(ArenaPage, ShowsTheRankingTheOwnRowAndThePrizes) {
  openArena(tournament(0, true,
                       "[" + entry(1, "5", "1030") + "," + entry(2, "77", "1010") + "," +
                           entry(3, "9", "990") + "]"));
  EXPECT_EQ(scene(), "Lobby");
  EXPECT_FALSE(shown("Canvas/Menu/ArenaS/PanelLoadingArena"));
  EXPECT_EQ(textOf(kPage + "StatusText"), "OPEN");
  EXPECT_EQ(textOf(kPage + "CaptionText"), "TIME LEFT");
  EXPECT_EQ(textOf(kPage + "TimerTournament"), "> 2 DAYS");
  EXPECT_TRUE(shown(kPage + "ButtonRefresh"));
  EXPECT_TRUE(shown(kPage + "TypePictures/0"));
  EXPECT_FALSE(shown(kPage + "TypePictures/3"));
  EXPECT_EQ(row(1, "Points"), "1030");
  EXPECT_EQ(row(2, "Name"), "P77");
  EXPECT_EQ(row(3, "Prize"), "200");
  EXPECT_FALSE(rowShown(4));
  auto& rows = arena().rows();
  EXPECT_EQ(rows.size(), 100u);
  EXPECT_EQ(rows[1]->node().color, engine::Color::rgb(255, 214, 60));  // own row: yellow
  EXPECT_EQ(rows[0]->node().color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(rows[0]->chestRarity, 2);
  EXPECT_TRUE(shown(kPage + "OwnRow"));
  EXPECT_EQ(textOf(kPage + "OwnRow/Position"), "2");
  EXPECT_EQ(engine::prefs().getInt("EloArena"), 1010);
  EXPECT_LT(find(kPage + "List")->rect().size.y, 860);  // the own-row area takes its room
  EXPECT_EQ(textOf(kPage + "ButtonTournament/Label"), "FIGHT");
  EXPECT_EQ(arena().TOURNAMENT_BUTTON_STATUS, 1);
}

TEST_F(ArenaPage, RowsStopAtPosition101AndAStrangerHasNoOwnRow) {
  openArena(tournament(0, true,
                       "[" + entry(1, "5", "1030") + "," + entry(100, "6", "900") + "," +
                           entry(101, "8", "800") + "]"));
  EXPECT_TRUE(rowShown(1));
  EXPECT_TRUE(rowShown(2));
  EXPECT_FALSE(rowShown(3));
  EXPECT_FALSE(shown(kPage + "OwnRow"));
  EXPECT_EQ(find(kPage + "List")->rect().size.y, 860);
  EXPECT_EQ(textOf(kPage + "ButtonTournament/Label"), "JOIN");
}

TEST_F(ArenaPage, HiddenPointsTournamentShowsOnlyTheOwnUntilTheClose) {
  const std::string ranking = "[" + entry(1, "5", "1030") + "," + entry(2, "77", "1010") + "]";
  for (bool open : {true, false}) {
    net->clearRecord();
    openArena(tournament(5, open, ranking));
    EXPECT_EQ(row(1, "Points"), open ? "?" : "1030") << open;
    EXPECT_EQ(row(2, "Points"), "1010");
    EXPECT_EQ(textOf(kPage + "StatusText"), open ? "OPEN" : "ENDED");
    EXPECT_EQ(shown(kPage + "ButtonRefresh"), open);
    EXPECT_EQ(textOf(kPage + "ButtonTournament/Label"), open ? "FIGHT" : "GET PRIZE");
    if (!open) EXPECT_EQ(textOf(kPage + "CaptionText"), "NEXT ARENA");
  }
}

// Alone there is nobody to fight; with nobody (a null or broken ranking) the player may
// still join, the first one in.
TEST_F(ArenaPage, AloneOrNobodyMeansNoFight) {
  struct Case {
    const char* what;
    std::string ranking;
    bool buttonShown;
    const char* label;
  } cases[] = {{"only the player", "[" + entry(1, "77", "1000") + "]", false, "FIGHT"},
               {"a null ranking", "null", true, "JOIN"},
               {"a broken ranking", "[{\"position\":", true, "JOIN"}};
  for (const auto& c : cases) {
    openArena(tournament(0, true, c.ranking));
    EXPECT_EQ(shown(kPage + "ButtonTournament"), c.buttonShown) << c.what;
    EXPECT_EQ(textOf(kPage + "ButtonTournament/Label"), c.label) << c.what;
    EXPECT_FALSE(arena().canPlay) << c.what;
    EXPECT_FALSE(rowShown(2)) << c.what;
  }
}

TEST_F(ArenaPage, AnAnswerThatDoesNotReadLoadsLogin) {
  for (const char* answer : {"", "-1", "12/0/yesterday/1/1/2/3/4/5/6/7/now/[]"}) {
    openArena(answer);
    EXPECT_EQ(scene(), "Login") << answer;
    engine::scenes().loadNow("Lobby");
    frames(2);
  }
}

TEST_F(ArenaPage, TheHintTogglesAndABrokenRuleNeverReachesTheServer) {
  openArena(tournament(3, true, "[" + entry(1, "5", "1030") + "]"));
  click(kPage + "ButtonHint");
  EXPECT_EQ(textOf(kPage + "Hint/HintText"), "Your deck must contain at least 5 golden cards!");
  click(kPage + "ButtonHint");
  EXPECT_FALSE(shown(kPage + "Hint"));
  // The default deck has no golden card: JOIN shows the hint and sends nothing.
  click(kPage + "ButtonTournament");
  frames(5);
  EXPECT_TRUE(shown(kPage + "Hint"));
  EXPECT_EQ(sent(B + "crypt_key.php"), 0);
  // A deck of fewer than 15 entries gets the deck alert instead.
  engine::prefs().setString("Deck0", "0,3,6");
  click(kPage + "ButtonTournament");
  EXPECT_EQ(alert().second, "Your Deck is not valid, please check it");
  EXPECT_EQ(sent(B + "crypt_key.php"), 0);
}

TEST_F(ArenaPage, TheFastTypesHintNamesTenSecondTurns) {
  openArena(tournament(2, true, "[]"));
  click(kPage + "ButtonHint");
  EXPECT_EQ(textOf(kPage + "Hint/HintText"), "Be fast! Turns last only 10 seconds!");
}

TEST_F(ArenaPage, JoiningOnceWhileTheRequestRunsThenRefreshing) {
  openArena(tournament(0, true, "[" + entry(1, "5", "1030") + "]"));
  net->on(B + "crypt_key.php", "0123456789abcdef0123456789abcdef");
  net->onPrefix(B + "tournament_join.php", "OK");
  click(kPage + "ButtonTournament");
  click(kPage + "ButtonTournament");  // while the join runs: nothing
  frames(10);
  EXPECT_EQ(sent(B + "tournament_join.php"), 1);
  EXPECT_EQ(sent(B + "tournament.php"), 2);
  EXPECT_NE(net->texts().size(), 0u);
}

TEST_F(ArenaPage, ARefusedJoinReloadsTheScene) {
  openArena(tournament(0, true, "[" + entry(1, "5", "1030") + "]"));
  net->on(B + "crypt_key.php", "0123456789abcdef0123456789abcdef");
  net->onPrefix(B + "tournament_join.php", "-1");
  click(kPage + "ButtonTournament");
  frames(10);
  EXPECT_EQ(scene(), "Lobby");
  EXPECT_FALSE(shown("Canvas/Menu/ArenaS"));  // a fresh lobby on its first page
}

TEST_F(ArenaPage, TheCountdownRefreshesFiveSecondsAfterZero) {
  // Closed, the next tournament in 30 s: "< 1 MINUTE", then 31 s to zero and 5 s more.
  openArena("12/0/2026-12-16 00:00:30/0/1/2/3/4/5/6/7/2026-12-23 00:00:00/[]");
  EXPECT_EQ(textOf(kPage + "TimerTournament"), "< 1 MINUTE");
  seconds(32);
  EXPECT_TRUE(shown("Canvas/Menu/ArenaS/PanelLoadingArena"));
  EXPECT_EQ(sent(B + "tournament.php"), 1);
  seconds(5);
  frames(5);
  EXPECT_EQ(sent(B + "tournament.php"), 2);
}

TEST_F(ArenaPage, FightFillsTheMatchSettingsAndLoadsTheMatch) {
  openArena(tournament(4, true, "[" + entry(1, "5", "1030") + "," + entry(2, "77", "1000") + "]"));
  click(kPage + "ButtonTournament");
  EXPECT_TRUE(GameModeScript::isMultiplayer);
  EXPECT_EQ(GameModeScript::gameMode, kModeArena);
  EXPECT_EQ(GameModeScript::arenaType, 4);
  EXPECT_EQ(GameModeScript::arenaId, 12);
  frames(3);
  EXPECT_EQ(scene(), "Game");
}

}  // namespace
}  // namespace quorlin::testing
