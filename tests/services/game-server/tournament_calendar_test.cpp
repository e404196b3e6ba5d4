// The tournament and season calendars as the schedule and the operator move them: phases
// and field 2 of the record, scheduling, closing, paying, the bots of each new tournament,
// season rolls, and commands run by a second server on the same database (as an operator's
// command beside a serving server) seen by the first at its next request.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "services/game-server/admin.h"
#include "services/game-server/server_setup.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

constexpr std::int64_t kDay = 86400;
const std::string kStarter = "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42";

class Calendar : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // The operator's process: its own server on the same database and clock.
    operatorSide = makeServer(t.config(), &error, [this] { return t.now(); });
    ASSERT_TRUE(operatorSide) << error;
  }
  std::vector<std::string> record() { return split(t.get("/quorlin_php/tournament.php"), '/'); }
  std::string join(std::int32_t id, const std::string& deck = kStarter) {
    return t.get(
        t.sign("/quorlin_php/tournament_join.php?id=" + std::to_string(id) + "&deck=" + deck,
               t.get("/quorlin_php/crypt_key.php")));
  }
  std::int32_t addBot(const std::string& name) {
    auto id = t.registerPlayer(name);
    auto p = t.profile(id);
    p.isBot = true;
    t.putProfile(p);
    return id;
  }
  TestServer t;
  std::unique_ptr<GameServer> operatorSide;
  bool ok = false;
};

TEST_F(Calendar, FieldTwoLetsTheClientsCountdownsEndWithTheServersPhases) {
  auto open = record();
  ASSERT_EQ(open.size(), 13u);
  // Open: the close minus 5 days (here the start, the weekly tournament of day 98).
  const std::int64_t start = 1767225600 + 98 * kDay;
  EXPECT_EQ(open[2], formatTime(start));
  EXPECT_EQ(closeTournamentCommand(*operatorSide, std::stoi(open[0]), ok),
            "tournament " + open[0] + " closed at " + formatTime(t.now()) +
                ": its players collect their prizes now");
  auto closed = record();
  EXPECT_EQ(closed[3], "0");
  EXPECT_EQ(closed[2], formatTime(start));  // the next start minus 7 days
  // A tournament scheduled for tomorrow moves the next start: closed, field 2 counts to it.
  scheduleTournamentCommand(*operatorSide, 4, t.now() + kDay, std::nullopt, ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(record()[2], formatTime(t.now() + kDay - 7 * kDay));
  EXPECT_EQ(record()[0], open[0]);  // not current before its start
  t.moveClock(kDay);
  auto next = record();
  EXPECT_NE(next[0], open[0]);
  EXPECT_EQ(next[1], "4");
  EXPECT_EQ(next[3], "1");
  EXPECT_EQ(next[2], formatTime(t.now()));
}

TEST_F(Calendar, SchedulingIsRefusedInsideAnotherOpenPhase) {
  const std::int64_t now = t.now();
  struct Case {
    std::int64_t start;
    bool accepted;
  } cases[] = {
      {now, false},              // the weekly tournament is open until day 103
      {now + 2 * kDay, false},   // still inside it
      {now + 4 * kDay, true},    // day 104 + 1 h: after its close
      {now + 6 * kDay, false},   // inside the one just scheduled
      {now + 20 * kDay, true},   // far later
      {now + 17 * kDay, false},  // its open phase would reach into the one of day 120
  };
  for (const auto& c : cases) {
    scheduleTournamentCommand(*operatorSide, 2, c.start, std::nullopt, ok);
    EXPECT_EQ(ok, c.accepted) << formatTime(c.start);
  }
  scheduleTournamentCommand(*operatorSide, 7, now + 40 * kDay, std::nullopt, ok);
  EXPECT_FALSE(ok);
  // The list shows every one, latest start first.
  auto list = listTournaments(*operatorSide, ok);
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 3);
  EXPECT_NE(list.find("scheduled"), std::string::npos);
}

TEST_F(Calendar, TheWeeklyScheduleContinuesAfterTheLastScheduledOne) {
  auto first = record();
  closeTournamentCommand(*operatorSide, std::stoi(first[0]), ok);
  scheduleTournamentCommand(*operatorSide, 5, t.now() + kDay,
                            std::array<int, 7>{1, 2, 3, 4, 5, 6, 7}, ok);
  t.advance(kDay);
  auto custom = record();
  EXPECT_EQ(custom[1], "5");
  EXPECT_EQ(custom[4], "1");
  EXPECT_EQ(custom[10], "7");
  // A week after it, the schedule goes on with the next type and the configured prizes.
  t.advance(7 * kDay);
  auto weekly = record();
  EXPECT_EQ(weekly[1], "6");
  EXPECT_EQ(weekly[2], formatTime(t.now()));
  EXPECT_EQ(weekly[4], "500");
}

TEST_F(Calendar, PayingGivesEveryUncollectedPrizeOnceAndNeverToBots) {
  auto me = t.registerPlayer("Ada");
  auto you = t.registerPlayer("Bob");
  auto bot = addBot("Quorbot1");
  auto tournament = t.server().startTournament(0);
  ASSERT_TRUE(tournament);
  for (auto id : {me, you}) ASSERT_EQ(join(id), "OK");
  // The bot joins as the schedule's bots do, at the top of the ranking.
  t.server().storage().write([&](StorageSession& s) {
    s.putEntry(TournamentEntry{*tournament, bot, "", 2000, kStarter, 0, t.now()});
    auto mine = s.entry(*tournament, me);
    mine->rating = 1500;
    s.putEntry(*mine);
    return true;
  });
  payTournamentCommand(*operatorSide, *tournament, ok);
  EXPECT_FALSE(ok);  // still open
  closeTournamentCommand(*operatorSide, *tournament, ok);
  // Bob collects himself (third place: 200 gems).
  EXPECT_EQ(t.keyed(you, "/quorlin_php/updateGeneric.php?id=" + std::to_string(you) +
                             "&tprize=3&gem=200"),
            "OK");
  auto before = t.profile(me);
  EXPECT_EQ(payTournamentCommand(*operatorSide, *tournament, ok),
            "tournament " + std::to_string(*tournament) + ": 1 uncollected prizes paid");
  auto after = t.profile(me);
  EXPECT_EQ(after.gem, before.gem + 300);  // second place
  EXPECT_EQ(after.gold, before.gold);
  EXPECT_EQ(after.arenas, 1);
  EXPECT_EQ(after.arenaBestPos, 2);
  auto had = split(before.collection, ','), has = split(after.collection, ',');
  had.resize(has.size(), "0");
  int epic = 0, added = 0;
  for (std::size_t i = 0; i < has.size(); ++i) {
    if (has[i] == had[i]) continue;
    added += std::stoi(has[i]) - std::stoi(had[i]);
    epic += fixtureRarity(static_cast<int>(i)) == 2 && i % 3 == 0;
  }
  EXPECT_EQ(added, 1);
  EXPECT_EQ(epic, 1);
  EXPECT_EQ(t.profile(bot).gem, 0);
  EXPECT_EQ(t.profile(you).arenas, 1);
  auto shown = showTournament(*operatorSide, *tournament, ok);
  EXPECT_NE(shown.find("#1  " + std::to_string(bot) + "  Quorbot1 (bot)"), std::string::npos)
      << shown;
  EXPECT_NE(shown.find("Ada  rating 1500  collected"), std::string::npos) << shown;
  EXPECT_EQ(payTournamentCommand(*operatorSide, *tournament, ok),
            "tournament " + std::to_string(*tournament) + ": 0 uncollected prizes paid");
}

TEST_F(Calendar, PrizesLeftUncollectedArePaidWhenTheNextTournamentStarts) {
  for (bool pay : {true, false}) {
    TestServer server([pay](ServerConfig& c) { c.payUncollected = pay; });
    auto me = server.registerPlayer("Cy");
    auto id = server.server().startTournament(0);
    ASSERT_TRUE(id);
    ASSERT_EQ(server.get(server.sign(
                  "/quorlin_php/tournament_join.php?id=" + std::to_string(me) + "&deck=" + kStarter,
                  server.get("/quorlin_php/crypt_key.php"))),
              "OK");
    server.advance(6 * kDay);
    EXPECT_EQ(server.profile(me).arenas, 0);  // closed, collectable by the player
    server.advance(kDay);
    EXPECT_EQ(server.profile(me).arenas, pay ? 1 : 0) << pay;
  }
}

TEST_F(Calendar, BotsJoinEachNewTournamentWithADeckThatFollowsItsRule) {
  TestServer server([](ServerConfig& c) { c.arenaBots = 3; });
  for (int i = 0; i < 5; ++i) {
    auto id = server.registerPlayer("Quorbot" + std::to_string(i + 1));
    auto p = server.profile(id);
    p.isBot = true;
    server.putProfile(p);
  }
  for (int type : {0, 1, 3, 6}) {
    auto id = server.server().startTournament(type);
    ASSERT_TRUE(id);
    std::vector<TournamentEntry> entries;
    server.server().storage().read([&](StorageSession& s) { entries = s.entries(*id); });
    ASSERT_EQ(entries.size(), 3u) << type;
    for (const auto& e : entries) {
      auto cards = split(e.deck, ',');
      ASSERT_EQ(cards.size(), 15u);
      int foil = 0, rare = 0, epic = 0;
      for (const auto& c : cards) {
        int card = std::stoi(c);
        foil += card >= 10000;
        rare += fixtureRarity(card % 10000) == 1;
        epic += fixtureRarity(card % 10000) == 2;
      }
      if (type == 1) EXPECT_EQ(rare + epic, 0);
      if (type == 3) EXPECT_GE(foil, 5);
      if (type == 6) EXPECT_EQ(epic, 0);
      EXPECT_EQ(e.rating, server.config().arenaStartRating);
    }
  }
}

TEST_F(Calendar, SeasonCommandsAreSeenByTheServingServerAtItsNextRequest) {
  auto season = [&] { return split(t.get("/quorlin_php/season_timer.php"), '/'); };
  ASSERT_EQ(season()[0], "4");
  auto id = t.registerPlayer("Dee");
  auto p = t.profile(id);
  p.elo = 3000;
  t.putProfile(p);
  EXPECT_EQ(setSeasonEndCommand(*operatorSide, formatTime(t.now() + 3 * kDay), ok),
            "season 4 ends " + formatTime(t.now() + 3 * kDay));
  EXPECT_EQ(season()[1], formatTime(t.now() + 3 * kDay));
  setSeasonEndCommand(*operatorSide, formatTime(t.now() - 1), ok);
  EXPECT_FALSE(ok);
  setSeasonEndCommand(*operatorSide, "tomorrow", ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(rollSeasonCommand(*operatorSide, ok).substr(0, 16), "season 5 started");
  EXPECT_EQ(season()[0], "5");
  EXPECT_EQ(season()[1], formatTime(t.now() + 30 * kDay));
  EXPECT_EQ(t.profile(id).elo, 2500);
  // The serving server's upkeep does not apply the same reset again.
  t.advance(60);
  EXPECT_EQ(t.profile(id).elo, 2500);
  // After the moved end the seasons go on, each as long as configured, one reset each.
  t.advance(30 * kDay);
  EXPECT_EQ(season()[0], "6");
  EXPECT_EQ(t.profile(id).elo, 2250);
  EXPECT_NE(showSeason(*operatorSide, ok).find("season 6 ends"), std::string::npos);
}

TEST_F(Calendar, BotMatchDefeatsAreListedUntilTheirReportSettlesThem) {
  auto me = t.registerPlayer("Eve");
  auto enemy = t.registerPlayer("Fay");
  std::string mine = std::to_string(me);
  auto history = [&] { return t.get("/quorlin_php/lastMatches.php?id=" + mine); };
  auto defeat = [&] {
    return t.keyed(me, "/quorlin_php/updateGeneric.php?id=" + mine +
                           "&elo=0&id_enemy=" + std::to_string(enemy));
  };
  std::string report = "/quorlin_php/updateElo.php?idw=" + mine;
  // Bot matches are listed with the room "bot".
  ASSERT_EQ(defeat(), "OK");
  EXPECT_EQ(history(), "0;Fay;0;bot/");
  ASSERT_EQ(
      t.keyed(me, report + "&elow=10&idl=" + std::to_string(enemy) + "&elol=0&goldw=10&wheelwins=0",
              "&offline=1"),
      "OK");
  EXPECT_EQ(history(), "1;Fay;0;bot/");
  ASSERT_EQ(defeat(), "OK");
  EXPECT_EQ(history(), "0;Fay;0;bot/1;Fay;0;bot/");
  ASSERT_EQ(t.get(t.sign(report + "&elow=10", t.keyFor(me), "&offline=1", "&draw=1&id_key=")),
            "OK");
  EXPECT_EQ(history(), "1;Fay;0;bot/");
}

TEST(OperatorTexts, TimesAndPrizesReadOnlyInTheirOneForm) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> seconds;
  } times[] = {
      {"2026-01-01 00:00:00", 1767225600},
      {"2026-12-23 21:30:05", 1798061405},
      {"2026-02-30 00:00:00", std::nullopt},
      {"2026-01-01", std::nullopt},
      {"2026-01-01 00:00:00x", std::nullopt},
      {"2026-13-01 00:00:00", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : times) EXPECT_EQ(parseTime(c.text), c.seconds) << c.text;
  EXPECT_EQ(parsePrizes("1,2,3,4,5,6,7"), (std::array<int, 7>{1, 2, 3, 4, 5, 6, 7}));
  for (const char* bad : {"1,2,3,4,5,6", "1,2,3,4,5,6,7,8", "1,2,3,4,5,6,-7", "1,2,3,,5,6,7", "a"})
    EXPECT_FALSE(parsePrizes(bad)) << bad;
}

}  // namespace
}  // namespace gameserver::testing
