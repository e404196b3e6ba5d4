// Achievements, campaign worlds, tournaments and their prizes, ladders and seasons.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "services/game-server/upkeep.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

// Drives a test server through its HTTP endpoints and checks the rules for player progress: what
// can be claimed, in what order, and only once. The tests share one pattern: SetUp registers a
// player, a test edits that profile in storage to meet or miss a condition, sends a request, then
// compares the short answer or the stored profile. Time comes from the server's test clock, which
// starts 100 days and an hour after 1767225600, so the expected tournament and season numbers
// follow from that day count. A test moves the clock itself when it needs a later state.
class Progress : public ::testing::Test {
 protected:
  void SetUp() override { id = t.registerPlayer("Kim"); }
  std::string me() const { return std::to_string(id); }
  TestServer t;
  std::int32_t id = 0;
};

TEST_F(Progress, AchievementRedeemedOnceWhenComplete) {
  std::string redeem = "/quorlin_php/achiev_redeem_V2.php?id_user=" + me();
  EXPECT_EQ(t.keyed(id, redeem + "&id_achiev=1&gold=1100&gem=0"), "-4");  // no win yet
  auto p = t.profile(id);
  // One win is put straight into the profile, so the request refused with -4 above passes below
  // with the same arguments.
  p.totalWins = 1;
  t.putProfile(p);
  // The flag list read below has 41 entries counted from 0, so 40 is the last id and 41 is out of
  // range. It shares its answer, -2, with the negative gold on the next line.
  EXPECT_EQ(t.keyed(id, redeem + "&id_achiev=41&gold=1100&gem=0"), "-2");
  EXPECT_EQ(t.keyed(id, redeem + "&id_achiev=1&gold=-5&gem=0"), "-2");
  EXPECT_EQ(t.keyed(id, redeem + "&id_achiev=1&gold=1100&gem=0"), "OK");
  EXPECT_EQ(t.profile(id).gold, 1100);
  // The gold differs from the first claim, so the refusal depends on the achievement already being
  // redeemed and not on the request being a repeat.
  EXPECT_EQ(t.keyed(id, redeem + "&id_achiev=1&gold=1200&gem=0"), "-3");
  EXPECT_EQ(t.get(t.sign(redeem + "&id_achiev=2&gold=1&gem=0", std::string(32, '0'))), "-1");
  auto flags = t.get("/quorlin_php/achiev_V2.php?id=" + me());
  // A flag's position is its achievement id, counted from 0: redeeming id 1 sets the second flag.
  EXPECT_EQ(flags.substr(0, 6), "0/1/0/");
  EXPECT_EQ(split(flags.substr(0, flags.size() - 1), '/').size(), 41u);
  EXPECT_EQ(t.get("/quorlin_php/achiev_V2.php?id=999"), "-1");
}

TEST_F(Progress, GoldenChickenAndArenaPositions) {
  // Both conditions go in with one write. A best position of 10 is enough for achievement 34 but
  // not for 35, which answers -4 like the claim without a win in the test before.
  auto p = t.profile(id);
  p.collectionFoil = "0,1";
  p.arenaBestPos = 10;
  t.putProfile(p);
  std::string redeem = "/quorlin_php/achiev_redeem_V2.php?id_user=" + me();
  EXPECT_EQ(t.keyed(id, redeem + "&id_achiev=30&gold=1000&gem=5"), "OK");
  EXPECT_EQ(t.keyed(id, redeem + "&id_achiev=34&gold=1000&gem=10"), "OK");
  EXPECT_EQ(t.keyed(id, redeem + "&id_achiev=35&gold=1000&gem=15"), "-4");
}

TEST_F(Progress, CampaignStagesInOrderAndWorldsByRank) {
  std::string list = t.get("/quorlin_php/worldV3.php?id=" + me());
  // A world takes 14 characters here, so 28 cover the first two. The fields are the world's
  // number, whether it is unlocked, then five stage flags.
  EXPECT_EQ(list.substr(0, 28), "1/1/0/0/0/0/0;2/0/0/0/0/0/0;");
  EXPECT_EQ(split(list.substr(0, list.size() - 1), ';').size(), 10u);
  std::string world = "/quorlin_php/updateWorld.php?id=" + me();
  EXPECT_EQ(t.keyed(id, world + "&world=1&stage=2"), "-1");  // stage 1 first
  EXPECT_EQ(t.keyed(id, world + "&world=1&stage=1"), "OK");
  EXPECT_EQ(t.keyed(id, world + "&world=1&stage=2"), "OK");
  EXPECT_EQ(t.keyed(id, world + "&world=2&stage=1"), "-1");                     // locked world
  // The same endpoint unlocks a world when unlocked=1 is sent and no stage is named.
  EXPECT_EQ(t.keyed(id, world + "&world=2", "", "&unlocked=1&id_key="), "-1");  // rank 0
  auto p = t.profile(id);
  p.elo = 100;  // rank 1
  t.putProfile(p);
  EXPECT_EQ(t.keyed(id, world + "&world=2", "", "&unlocked=1&id_key="), "OK");
  // World 2 opened at rank 1, but the rating of 100 still gives only rank 1, so world 3 stays
  // shut.
  EXPECT_EQ(t.keyed(id, world + "&world=3", "", "&unlocked=1&id_key="), "-1");  // needs rank 2
  // The list holds ten worlds, so 11 is past its end.
  EXPECT_EQ(t.keyed(id, world + "&world=11&stage=1"), "-1");
  EXPECT_EQ(t.get("/quorlin_php/worldV3.php?id=" + me()).substr(0, 28),
            "1/1/1/1/0/0/0;2/1/0/0/0/0/0;");
}

TEST_F(Progress, TournamentScheduleAndRecord) {
  auto f = split(t.get("/quorlin_php/tournament.php"), '/');
  // An assertion that ends the test, because the lines below index up to f[12].
  ASSERT_EQ(f.size(), 13u);
  // 100 days and an hour after the epoch: the 15th weekly tournament started 2 days ago.
  EXPECT_EQ(f[1], std::to_string(14 % 7));
  // 100 days hold 14 whole weeks, so the current tournament began on day 14 * 7 = 98, and its type
  // is 14 % 7 = 0.
  EXPECT_EQ(f[2], formatTime(1767225600 + 98 * 86400));
  EXPECT_EQ(f[3], "1");
  EXPECT_EQ(f[4], "500");
  EXPECT_EQ(f[11], formatTime(t.now()));
  EXPECT_EQ(f[12], "[]");
  t.advance(3 * 86400);  // day 5 after the start: closed
  EXPECT_EQ(split(t.get("/quorlin_php/tournament.php"), '/')[3], "0");
  // Day 105 is 15 * 7, the start of the 16th tournament: its type is 15 % 7 = 1 and its id is a
  // new one.
  t.advance(2 * 86400);  // a new one, the next type
  auto next = split(t.get("/quorlin_php/tournament.php"), '/');
  EXPECT_EQ(next[1], "1");
  EXPECT_EQ(next[3], "1");
  EXPECT_NE(next[0], f[0]);
}

TEST_F(Progress, TournamentDeckRulesAndPrizeOnce) {
  t.server().startTournament(1);  // only common cards
  // Fetches a new key for every attempt, so an earlier refusal cannot affect the next join through
  // a used key.
  auto join = [&](const std::string& deck) {
    return t.get(t.sign("/quorlin_php/tournament_join.php?id=" + me() + "&deck=" + deck,
                        t.get("/quorlin_php/crypt_key.php")));
  };
  std::string starter = "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42";
  auto p = t.profile(id);
  std::vector<int> counts(651, 0);
  // Card 48 is owned too. The deck that swaps it in for 42 still has 15 owned cards, so only the
  // rarity rule can refuse it.
  for (int c : {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 48}) counts[c] = 1;
  p.collection = TestServer::join(counts);
  t.putProfile(p);
  EXPECT_EQ(join("0,3,6,9,12,15,18,21,24,27,30,33,36,39,48"), "-1");  // 48 is rare
  EXPECT_EQ(join("0,3,6"), "-1");                                     // not 15 cards
  EXPECT_EQ(join(starter), "OK");
  // The same prize request is sent three times; only the tournament's state and the earlier
  // collection change its answer.
  std::string prize = "/quorlin_php/updateGeneric.php?id=" + me() + "&tprize=1&gold=1000&gem=500";
  EXPECT_EQ(t.keyed(id, prize), "-1");  // still open
  t.advance(5 * 86400);
  EXPECT_EQ(t.keyed(id, prize), "OK");
  EXPECT_EQ(t.profile(id).arenas, 1);
  // Nobody else joined, so the player finishes first.
  EXPECT_EQ(t.profile(id).arenaBestPos, 1);
  EXPECT_EQ(t.keyed(id, prize), "-1");  // collected
  auto ranking = nlohmann::json::parse(split(t.get("/quorlin_php/tournament.php"), '/')[12]);
  EXPECT_EQ(ranking[0]["GotReward"], "1");
  EXPECT_EQ(ranking[0]["id"], me());
}

TEST_F(Progress, LadderAndSeason) {
  auto other = t.registerPlayer("Leo");
  // Only Leo gets a country and a raised rating, so he leads the ladder and the country list has a
  // single row.
  auto p = t.profile(other);
  p.elo = 700;
  p.country = "it";
  t.putProfile(p);
  auto ladder = nlohmann::json::parse(t.get("/quorlin_php/ladder.php"));
  ASSERT_EQ(ladder.size(), 2u);
  EXPECT_EQ(ladder[0]["rank2"], "1");
  EXPECT_EQ(ladder[0]["Name"], "Leo");
  EXPECT_EQ(ladder[0]["Elo"], "700");
  EXPECT_EQ(ladder[0]["ID"], std::to_string(other));
  EXPECT_TRUE(ladder[0].contains("dummy"));
  auto countries = nlohmann::json::parse(t.get("/quorlin_php/ladder_country.php"));
  ASSERT_EQ(countries.size(), 1u);
  EXPECT_EQ(countries[0]["Name"], "it");
  EXPECT_EQ(t.get("/quorlin_php/lastMatches.php?id=" + me()), "-1");
  auto season = split(t.get("/quorlin_php/season_timer.php"), '/');
  ASSERT_EQ(season.size(), 3u);
  // 100 / 30 gives 3 full seasons, so the fourth is running; it ends on day 4 * 30 = 120, the time
  // checked next.
  EXPECT_EQ(season[0], "4");  // day 100 of 30-day seasons
  EXPECT_EQ(season[1], formatTime(1767225600 + 120 * 86400));
}

TEST_F(Progress, NewSeasonLowersHighRatings) {
  // Must come before the clock moves: the change of season is noticed against the season noted
  // here.
  t.get("/quorlin_php/season_timer.php");  // the server notes the current season
  auto p = t.profile(id);
  p.elo = 3000;
  t.putProfile(p);
  // Day 120 is the first day of the fifth season.
  t.advance(20 * 86400);
  EXPECT_EQ(split(t.get("/quorlin_php/season_timer.php"), '/')[0], "5");
  EXPECT_EQ(t.profile(id).elo, 2500);
}

// The upkeep runs on its timer with no request coming in: a season's reset and the next
// tournament are in place before anyone asks.
TEST_F(Progress, UpkeepTimerKeepsSeasonsAndTournamentsWithoutRequests) {
  auto p = t.profile(id);
  p.elo = 3000;
  t.putProfile(p);
  // Read before the timer starts, so the id is certain to be the old tournament's.
  auto before = split(t.get("/quorlin_php/tournament.php"), '/')[0];
  UpkeepTimer timer(t.server(), std::chrono::milliseconds(10));
  // Day 130 lies in the fifth season, and on the weekly schedule it is 4 days after the start on
  // day 126, so that tournament is still open.
  t.moveClock(30 * 86400);
  // Both are one upkeep's work, seasons first: wait for the tournament, the later of the two.
  // Generous: the timer fires every 10 ms; only a timer that never fires waits this long.
  std::optional<Tournament> latest;
  // The deadline uses real time because the timer fires in real time, whatever the test clock
  // says.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // Looks into storage directly: asking tournament.php would be a request, and the test is about
    // upkeep without one.
    t.server().storage().read([&](StorageSession& s) { latest = s.latestTournament(); });
    if (latest && std::to_string(latest->id) != before) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(latest);
  EXPECT_NE(std::to_string(latest->id), before);
  EXPECT_TRUE(latest->openAt(t.now()));
  EXPECT_EQ(t.profile(id).elo, 2500);
}

}  // namespace
}  // namespace gameserver::testing
