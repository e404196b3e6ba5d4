// Operator commands: news and notice files, tournaments started by hand, player dumps,
// chests put into an account for testers.
#include "services/game-server/admin.h"

#include <gtest/gtest.h>

#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

TEST(Admin, NewsAndWarningReachTheClients) {
  TestServer t;
  bool ok = false;
  setNews(t.server(), "Season 5", "New cards", "READ", "https://quorlin.example/news", ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(t.get("/quorlin_php/news.txt"), "Season 5#New cards#READ#https://quorlin.example/news");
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
  EXPECT_EQ(f[2], formatTime(t.now()));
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
  ASSERT_EQ(words.size(), 4u);
  const std::int32_t id = std::stoi(words[1]);
  EXPECT_EQ(t.deviceOf(id), words[3]);
  EXPECT_EQ(split(t.get("/quorlin_php/login.php?id=" + words[1]), '/')[1], "Tester1");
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
    EXPECT_EQ(t.profile(id).chests[slot].status, 1);
  }
  EXPECT_EQ(t.profile(id).chests[0].type, 3);  // chest number 0 is the big one
  EXPECT_EQ(t.profile(id).chests[1].type, 0);
  EXPECT_EQ(t.profile(id).chestCount, 4);
  grantChest(t.server(), id, ok);
  EXPECT_FALSE(ok);  // all four taken
  EXPECT_EQ(t.profile(id).chestCount, 4);
  grantChest(t.server(), id + 1000, ok);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace gameserver::testing
