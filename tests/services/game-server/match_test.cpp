// Bot enemies, rating reports of online and bot matches, ranked and arena.
#include <gtest/gtest.h>

#include "protocol/rating.h"
#include "services/game-server/admin.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

// Two registered players on a fresh server. The tests set ratings straight in the profile with
// setElo and report victories with win, whose flags tell a bot match ("&offline=1") from an online
// one.
class Matches : public ::testing::Test {
 protected:
  void SetUp() override {
    me = t.registerPlayer("Hank");
    them = t.registerPlayer("Ivy");
  }
  void setElo(std::int32_t id, std::int32_t elo) {
    auto p = t.profile(id);
    p.elo = elo;
    t.putProfile(p);
  }
  std::string win(std::int32_t winner, std::int32_t loser, int elow, int elol, int gold,
                  const std::string& flags = "") {
    return t.keyed(winner,
                   "/quorlin_php/updateElo.php?idw=" + std::to_string(winner) +
                       "&elow=" + std::to_string(elow) + "&idl=" + std::to_string(loser) +
                       "&elol=" + std::to_string(elol) + "&goldw=" + std::to_string(gold) +
                       "&wheelwins=1",
                   flags);
  }
  TestServer t;
  std::int32_t me = 0, them = 0;
};

// With two accounts the other player is the one possible enemy, so the whole answer can be
// compared: id, name, rating and deck, parted by slashes.
TEST_F(Matches, FindEnemyNeverAnswersWithTheRequester) {
  std::string mine = std::to_string(me);
  EXPECT_EQ(t.get("/quorlin_php/findEnemy.php?id=" + mine + "&elo=0"),
            std::to_string(them) + "/Ivy/0/0,3,6,9,12,15,18,21,24,27,30,33,36,39,42");
  EXPECT_EQ(t.get("/quorlin_php/findEnemy.php?id=x&elo=0"), "ERROR");
  // A server without accounts has nobody to offer.
  TestServer empty;
  EXPECT_EQ(empty.get("/quorlin_php/findEnemy.php?id=1&elo=100"), "ERROR");
}

TEST_F(Matches, SeededBotsAreNearTheRating) {
  bool ok = false;
  seedBots(t.server(), 40, 7, ok);
  ASSERT_TRUE(ok);
  auto f = split(t.get("/quorlin_php/findEnemy.php?id=" + std::to_string(me) + "&elo=2500"), '/');
  ASSERT_EQ(f.size(), 4u);
  EXPECT_NE(f[0], std::to_string(me));
  // f[2] is the rating of the enemy found; it must lie less than 1000 from the 2500 asked for.
  EXPECT_LT(std::abs(std::stoi(f[2]) - 2500), 1000);
  EXPECT_EQ(split(f[3], ',').size(), 15u);
  EXPECT_EQ(t.get("/quorlin_php/ladder.php").find("Quorbot"),
            std::string::npos);  // bots stay off the ladder
}

TEST_F(Matches, OnlineWinIsRecomputedFromStoredRatings) {
  setElo(me, 480);
  setElo(them, 10);
  // The report's own numbers are wrong on purpose: the server keeps its own.
  t.surrendered(me, them);
  EXPECT_EQ(win(me, them, 9999, 9999, 9999), "OK");
  auto w = t.profile(me), l = t.profile(them);
  // The winner goes from 480 to 500 and the loser from 10 down to 0. The gold below is worked out
  // from the new rating, 500, and added to the starting 1000; none of the reported 9999s are used.
  EXPECT_EQ(w.elo, 500);
  EXPECT_EQ(l.elo, 0);
  EXPECT_EQ(w.gold, 1000 + Utils::GetWinGold(500));
  EXPECT_EQ(w.totalWins, 1);
  EXPECT_EQ(w.totalMatch, 1);
  EXPECT_EQ(l.totalMatch, 1);
  EXPECT_EQ(w.wheelWins, 1);
  // The history names the room of each online match.
  EXPECT_EQ(t.get("/quorlin_php/lastMatches.php?id=" + std::to_string(me)), "1;Ivy;0;7-1/");
  // An entry holds 1 for a victory or 0 for a defeat, the opponent's name, the opponent's rating
  // after the match (500 here, not 480) and the room.
  EXPECT_EQ(t.get("/quorlin_php/lastMatches.php?id=" + std::to_string(them)), "0;Hank;500;7-1/");
  // A victory over oneself or over an account that does not exist is refused.
  EXPECT_EQ(win(me, me, 0, 0, 0), "-1");
  EXPECT_EQ(win(me, 999, 0, 0, 0), "-1");
}

TEST_F(Matches, BotVictoryCorrectsTheProvisionalDefeatOnce) {
  setElo(me, 1500);
  setElo(them, 1600);
  // A bot match is booked as a defeat first: naming the enemy along with the lowered rating, 1490,
  // leaves a pending match that a later victory or draw can correct.
  std::string prev = "/quorlin_php/updateGeneric.php?id=" + std::to_string(me) +
                     "&elo=1490&id_enemy=" + std::to_string(them);
  EXPECT_EQ(t.keyed(me, prev), "OK");
  EXPECT_EQ(t.profile(me).elo, 1490);
  // 1520 is 20 above the 1500 held before the provisional defeat, not above the 1490 stored now.
  EXPECT_EQ(win(me, them, 1520, 1600, 40, "&offline=1"), "OK");
  EXPECT_EQ(t.profile(me).elo, 1520);
  EXPECT_EQ(t.profile(them).elo, 1600);  // the bot enemy keeps its rating
  // The defeat and its correction count as one match.
  EXPECT_EQ(t.profile(me).totalMatch, 1);
  EXPECT_EQ(win(me, them, 1540, 1600, 40, "&offline=1"), "-1");  // nothing pending any more
  EXPECT_EQ(t.profile(me).elo, 1520);
}

TEST_F(Matches, BotDrawTakesTheDefeatBack) {
  setElo(me, 300);
  EXPECT_EQ(t.keyed(me, "/quorlin_php/updateGeneric.php?id=" + std::to_string(me) +
                            "&elo=290&id_enemy=" + std::to_string(them)),
            "OK");
  // A draw names no loser; the report carries the rating from before the match, 300, which
  // replaces the provisional 290.
  std::string draw = "/quorlin_php/updateElo.php?idw=" + std::to_string(me) + "&elow=300";
  EXPECT_EQ(t.get(t.sign(draw, t.keyFor(me), "&offline=1", "&draw=1&id_key=")), "OK");
  EXPECT_EQ(t.profile(me).elo, 300);
  EXPECT_EQ(t.get(t.sign(draw, t.keyFor(me), "&offline=1", "&draw=1&id_key=")), "-1");
}

TEST_F(Matches, ArenaJoinFightAndReport) {
  std::string deck = "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42";
  t.server().startTournament(0);
  // Joining is signed with a key fetched for that request from crypt_key.php, not with one from
  // keyFor.
  auto join = [&](std::int32_t id) {
    return t.get(
        t.sign("/quorlin_php/tournament_join.php?id=" + std::to_string(id) + "&deck=" + deck,
               t.get("/quorlin_php/crypt_key.php")));
  };
  ASSERT_EQ(join(me), "OK");
  // The tournament's id is the first field of the answer, and the arena requests below need it.
  auto tournament = split(t.get("/quorlin_php/tournament.php"), '/')[0];
  std::string arena = "&id_arena=" + tournament;
  // The other player is registered but has not joined yet, and enemies come from the arena's
  // entrants alone.
  EXPECT_EQ(t.get("/quorlin_php/findEnemyArena.php?id=" + std::to_string(me) + "&elo=1000" + arena),
            "ERROR");
  ASSERT_EQ(join(them), "OK");
  EXPECT_EQ(t.get("/quorlin_php/findEnemyArena.php?id=" + std::to_string(me) + "&elo=1000" + arena),
            std::to_string(them) + "/Ivy/1000/" + deck);
  // A bot match in the arena: provisional defeat, then the victory with "&offline=1".
  EXPECT_EQ(t.keyed(me, "/quorlin_php/updateArenaPrev.php?id=" + std::to_string(me) + arena +
                            "&elo=997&id_enemy=" + std::to_string(them) + "&deck=" + deck),
            "OK");
  // The provisional defeat took 1000 to 997; the victory reports 1005, which is 5 above the rating
  // before the match.
  std::string report = "/quorlin_php/updateEloArena.php?idw=" + std::to_string(me) + "&elow=1005" +
                       arena + "&idl=" + std::to_string(them) +
                       "&elol=1000&wheelwins=0&deck=" + deck;
  EXPECT_EQ(t.keyed(me, report, "&offline=1"), "OK");
  // An online arena victory of the other player: +5 and -3.
  t.surrendered(them, me, 1);
  // The winner goes from 1000 to 1005 and the loser from 1005 to 1002, the two ratings looked for
  // in the record below.
  std::string online = "/quorlin_php/updateEloArena.php?idw=" + std::to_string(them) +
                       "&elow=1005" + arena + "&idl=" + std::to_string(me) +
                       "&elol=1002&wheelwins=0&deck=" + deck;
  EXPECT_EQ(t.keyed(them, online), "OK");
  auto record = t.get("/quorlin_php/tournament.php");
  EXPECT_NE(record.find("\"dummy\":\"1002\""), std::string::npos) << record;
  EXPECT_NE(record.find("\"dummy\":\"1005\""), std::string::npos) << record;
}

}  // namespace
}  // namespace gameserver::testing
