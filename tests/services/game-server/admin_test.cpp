// Operator commands: news and notice files, tournaments started by hand, player dumps,
// chests put into an account for testers.
#include "services/game-server/admin.h"

#include <gtest/gtest.h>

#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

// Calls the operator functions directly on the server inside TestServer, then checks what they did
// through the client endpoints, the stored profile or the ledger. These functions return a text
// for the operator and report success through the ok reference, which the tests reuse, so ok has
// to be checked before the next call overwrites it. For setPlayer, settingsOf first turns flag and
// value pairs into a PlayerSettings with one slot per entry of playerFields(). Refusals are
// followed by a read of the old state where a partial change could otherwise go unnoticed.
TEST(Admin, NewsAndWarningReachTheClients) {
  TestServer t;
  bool ok = false;
  setNews(t.server(), "Season 5", "New cards", "READ", "https://quorlin.example/news", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(t.get("/quorlin_php/news.txt"), "Season 5#New cards#READ#https://quorlin.example/news");
  // "#" separates the fields of news.txt, so a title containing it would shift the ones behind it.
  // The refusal must leave the earlier news in place, as the next read shows.
  setNews(t.server(), "Bad # title", "x", "OFF", "", ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(t.get("/quorlin_php/news.txt"), "Season 5#New cards#READ#https://quorlin.example/news");
  writeContentFile(t.server(), "warning.txt", "Maintenance at 18:00", ok);
  EXPECT_EQ(t.get("/quorlin_php/warning.txt"), "Maintenance at 18:00");
}

TEST(Admin, StartedTournamentBecomesCurrentAndTheScheduleFollows) {
  TestServer t;
  bool ok = false;
  startTournamentNow(t.server(), 7, ok);
  EXPECT_FALSE(ok);
  startTournamentNow(t.server(), 5, ok);
  ASSERT_TRUE(ok);
  auto f = split(t.get("/quorlin_php/tournament.php"), '/');
  EXPECT_EQ(f[1], "5");
  // The start time is the test clock's present moment, which holds still until advance is called.
  EXPECT_EQ(f[2], formatTime(t.now()));
  // Seven days are 7 * 86400 = 604800 seconds. After them the schedule goes on from the tournament
  // started by hand, so 5 is followed by 6.
  t.advance(7 * 86400);
  EXPECT_EQ(split(t.get("/quorlin_php/tournament.php"), '/')[1], "6");
}

TEST(Admin, ShowPlayerAndSeedBots) {
  TestServer t;
  auto id = t.registerPlayer("Pia");
  bool ok = false;
  EXPECT_NE(showPlayer(t.server(), id, ok).find("name: Pia"), std::string::npos);
  EXPECT_TRUE(ok);
  showPlayer(t.server(), 999, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(seedBots(t.server(), 5, 3, ok), "created 5 bot players");
  EXPECT_EQ(seedBots(t.server(), 5, 3, ok), "created 5 bot players");  // new names each time
  // Two calls of five bots take the ten ids after the player's, so id + 10 is the last one. Its
  // name ends in 10 because the numbering continues across calls instead of starting again at 1.
  EXPECT_EQ(t.profile(id + 10).name, "Quorbot10");
  seedBots(t.server(), 0, 3, ok);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace gameserver::testing

namespace gameserver::testing {
namespace {

TEST(Admin, CreatePlayerMakesAnAccountThatLogsInAndTakesKeys) {
  TestServer t;
  bool ok = false;
  std::string created = createPlayer(t.server(), "Tester1", ok);
  ASSERT_TRUE(ok) << created;
  auto words = split(created, ' ');
  // The answer is read by position: the second word is the account id and the fourth its device.
  // The count is asserted first because words[3] is used below.
  ASSERT_EQ(words.size(), 4u);
  const std::int32_t id = std::stoi(words[1]);
  EXPECT_EQ(t.deviceOf(id), words[3]);
  EXPECT_EQ(split(t.get("/quorlin_php/login.php?id=" + words[1]), '/')[1], "Tester1");
  // A refused key request answers "-1", so any other answer shows that the created account can
  // obtain keys.
  EXPECT_NE(t.keyFor(id), "-1");

  for (const char* refused : {"Tester1", "", "two words", "a/b"}) {
    createPlayer(t.server(), refused, ok);
    EXPECT_FALSE(ok) << '"' << refused << '"';
  }
}

TEST(Admin, GrantChestFillsTheFreeSlotsInOrderWithTheKindOfTheCount) {
  TestServer t;
  const std::int32_t id = t.registerPlayer("Chesty");
  bool ok = false;
  for (int slot = 0; slot < 4; ++slot) {
    std::string text = grantChest(t.server(), id, ok);
    ASSERT_TRUE(ok) << text;
    // Checking the slot with the loop's own index proves the filling order: the first grant lands
    // in slot 0, the fourth in slot 3.
    EXPECT_EQ(t.profile(id).chests[slot].status, 1);
  }
  // The type follows the number of chests given before this one: count 0 gives type 3, count 1
  // gives type 0.
  EXPECT_EQ(t.profile(id).chests[0].type, 3);  // chest number 0 is the big one
  EXPECT_EQ(t.profile(id).chests[1].type, 0);
  EXPECT_EQ(t.profile(id).chestCount, 4);
  // A refused grant must not raise chestCount, since that count picks the type of the next chest.
  grantChest(t.server(), id, ok);
  EXPECT_FALSE(ok);  // all four taken
  EXPECT_EQ(t.profile(id).chestCount, 4);
  grantChest(t.server(), id + 1000, ok);
  EXPECT_FALSE(ok);
}

TEST(Admin, SetRatingOpensTheWorldThatRankAllows) {
  TestServer t;
  const std::int32_t id = t.registerPlayer("Climber");
  const std::string unlock = "/quorlin_php/updateWorld.php?id=" + std::to_string(id) + "&world=2";
  // The same unlock request is sent before and after setRating, so the rating is what turns "-1"
  // into "OK".
  EXPECT_EQ(t.keyed(id, unlock, "", "&unlocked=1&id_key="), "-1");  // rank 0
  bool ok = false;
  EXPECT_EQ(setRating(t.server(), id, 120, ok),
            "account " + std::to_string(id) + ": rating 0 -> 120");
  ASSERT_TRUE(ok);
  EXPECT_EQ(t.profile(id).elo, 120);
  EXPECT_EQ(t.keyed(id, unlock, "", "&unlocked=1&id_key="), "OK");
  setRating(t.server(), id, -5, ok);
  EXPECT_FALSE(ok);
  setRating(t.server(), id + 1000, 100, ok);
  EXPECT_FALSE(ok);
  // Still 120, so neither the negative rating nor the call for an unknown account changed this
  // one.
  EXPECT_EQ(t.profile(id).elo, 120);
}

}  // namespace
}  // namespace gameserver::testing

namespace gameserver::testing {
namespace {

// The values `set-player` takes, by flag; every other one unchanged.
PlayerSettings settingsOf(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
  PlayerSettings settings;
  // Slot i belongs to playerFields()[i], so the vector must have that size before a value is set.
  // Slots that stay empty are the unchanged ones.
  settings.values.resize(playerFields().size());
  // A flag that no field carries matches nothing and is skipped without an error. When a flag is
  // given twice, the later value wins.
  for (auto [flag, value] : values)
    for (std::size_t i = 0; i < playerFields().size(); ++i)
      if (playerFields()[i].flag == flag) settings.values[i] = value;
  return settings;
}

TEST(SetPlayer, PreparedValuesReachTheProfileRecordAndTheLedger) {
  TestServer t;
  const std::int32_t id = t.registerPlayer("Prepared");
  bool ok = false;
  auto settings = settingsOf({{"gold", 99},
                              {"gems", 2500},
                              {"wheel-wins", 3},
                              {"mining", 25},
                              {"picks", 9},
                              {"wins", 10},
                              {"epic", 2},
                              {"daily-index", 14}});
  // The answer lists values in the order of playerFields(), not in the order given: daily-index
  // comes last above but is printed before picks.
  EXPECT_EQ(setPlayer(t.server(), id, settings, ok),
            "account " + std::to_string(id) +
                " set: gold=99 gems=2500 wheel-wins=3 mining=25 daily-index=14 picks=9 wins=10 "
                "epic=2");
  ASSERT_TRUE(ok);
  auto f = split(t.get("/quorlin_php/login.php?id=" + std::to_string(id)), '/');
  ASSERT_EQ(f.size(), 45u);
  // Each pair is a field index in the login record and the text expected there.
  for (auto [field, value] : {std::pair{6, "99"},
                              {5, "2500"},
                              {13, "3"},
                              {22, "25"},
                              {25, "9"},
                              {12, "10"},
                              {16, "2"},
                              {9, "14"}})
    EXPECT_EQ(f[static_cast<std::size_t>(field)], value) << "field " << field;
  const std::string ledger = showLedger(t.server(), id, ok);
  // The ledger holds differences, not new balances: gold goes from the starting 1000 to 99, which
  // is -901, and gems from 0 to 2500.
  EXPECT_NE(ledger.find("admin  gold -901  gems +2500"), std::string::npos) << ledger;
}

TEST(SetPlayer, DueFlagsMakeTheWheelAndTheDailyPrizeAvailable) {
  TestServer t;
  const std::int32_t id = t.registerPlayer("Due");
  auto p = t.profile(id);
  // A new account already has the wheel and the daily prize available. Setting both times to now
  // takes that away, so only the due flags can bring it back.
  p.lastWheel = p.lastDaily = t.now();
  t.putProfile(p);
  bool ok = false;
  auto settings = settingsOf({{"wheel-wins", 3}});
  settings.wheelDue = settings.dailyDue = true;
  setPlayer(t.server(), id, settings, ok);
  ASSERT_TRUE(ok);
  auto f = split(t.get("/quorlin_php/login.php?id=" + std::to_string(id)), '/');
  // 481 and 1441 lie just one above the limits of 480 and 1440 that the login test uses for an
  // available wheel and prize.
  EXPECT_EQ(f[7], "481");
  EXPECT_EQ(f[8], "1441");
  // The server takes the spin the prepared account is due.
  EXPECT_EQ(
      t.keyed(id, "/quorlin_php/updateGeneric.php?id=" + std::to_string(id) + "&gold=1150&gem=0",
              "", "&wheel=1&id_key="),
      "OK");
}

TEST(SetPlayer, RefusedValuesStoreNothing) {
  TestServer t;
  const std::int32_t id = t.registerPlayer("Refused");
  const Ceilings& top = t.server().config().ceilings;
  // 27 is in range but no multiple of 5, while 105 and -5 are multiples out of range, so the two
  // mining messages are told apart. The gems case is built from the configured ceiling plus one,
  // while its message spells the limit out.
  const struct {
    std::string_view flag;
    std::int32_t value;
    std::string_view why;
  } cases[] = {
      {"mining", 27, "--mining moves in steps of 5 (digs add 5)"},
      {"mining", 105, "--mining must be 0..100"},
      {"mining", -5, "--mining must be 0..100"},
      {"daily-index", 15, "--daily-index must be 0..14"},
      {"gold", -1, "--gold must be 0..100000000"},
      {"gems", top.gems + 1, "--gems must be 0..10000000"},
      {"picks", -1, "--picks must be 0..2000000000"},
      {"best-position", 0, "--best-position must be 1..2000000000"},
  };
  for (const auto& c : cases) {
    // Starts as true, so a setPlayer that left ok untouched would fail the check below.
    bool ok = true;
    // A valid value beside the refused one is not stored either.
    auto settings = settingsOf({{"gold", 5}, {c.flag, c.value}});
    EXPECT_EQ(setPlayer(t.server(), id, settings, ok), c.why) << c.flag << " " << c.value;
    EXPECT_FALSE(ok);
    // The starting gold is still there, not the valid 5. In the gold case itself, -1 replaces the
    // 5 in the same slot before setPlayer sees it.
    EXPECT_EQ(t.profile(id).gold, 1000);
  }
  bool ok = true;
  EXPECT_EQ(setPlayer(t.server(), 999, settingsOf({{"gold", 5}}), ok), "no player account 999");
  EXPECT_FALSE(ok);
  // The bot takes the id after the player's. setPlayer answers for it as if no such player
  // existed, so bots cannot be changed this way.
  seedBots(t.server(), 1, 1, ok);
  EXPECT_EQ(setPlayer(t.server(), id + 1, settingsOf({{"gold", 5}}), ok),
            "no player account " + std::to_string(id + 1));
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace gameserver::testing
