// The in-memory profiles "login.php" answers from: a read that raced a commit is not kept,
// a commit forgets what it wrote before its writer is answered, and entries age out.
#include <gtest/gtest.h>

#include "services/game-server/storage/profile_cache.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

Profile withGold(std::int32_t id, std::int32_t gold) {
  Profile p;
  p.id = id;
  p.gold = gold;
  return p;
}

TEST(ProfileCache, KeepsReadsUntilAWriteOrTheirLifetime) {
  ProfileCache cache(/*lifetimeSeconds=*/1.0, /*maxEntries=*/1000);
  cache.insert(withGold(7, 100), cache.generation(), 10.0);
  ASSERT_TRUE(cache.find(7, 10.5));
  EXPECT_EQ(cache.find(7, 10.5)->gold, 100);
  EXPECT_FALSE(cache.find(7, 11.0));  // aged out: a write of another process may be behind it
  EXPECT_FALSE(cache.find(8, 10.5));
  cache.insert(withGold(7, 100), cache.generation(), 20.0);
  cache.forget({7}, false);
  EXPECT_FALSE(cache.find(7, 20.1));
  cache.insert(withGold(8, 1), cache.generation(), 30.0);
  cache.insert(withGold(9, 1), cache.generation(), 30.0);
  cache.forget({}, true);  // a change of many rows
  EXPECT_FALSE(cache.find(8, 30.1));
  EXPECT_FALSE(cache.find(9, 30.1));
}

TEST(ProfileCache, AReadOlderThanACommitIsNotKept) {
  ProfileCache cache(1.0, 1000);
  auto before = cache.generation();  // a read begins
  cache.forget({7}, false);          // a commit of account 7 lands meanwhile
  cache.insert(withGold(7, 100), before, 10.0);
  EXPECT_FALSE(cache.find(7, 10.1));
  cache.forget({8}, false);  // any commit: the read cannot know what it missed
  cache.insert(withGold(7, 100), cache.generation() - 1, 10.0);
  EXPECT_FALSE(cache.find(7, 10.1));
}

TEST(ProfileCache, LoginShowsASaveAtOnce) {
  TestServer t;
  auto id = t.registerPlayer("Saver");
  std::string login = "/quorlin_php/login.php?id=" + std::to_string(id);
  for (int gold : {1000, 834, 77}) {
    if (gold != 1000)
      ASSERT_EQ(t.keyed(id, "/quorlin_php/updateGeneric.php?id=" + std::to_string(id) +
                                "&gold=" + std::to_string(gold)),
                "OK");
    EXPECT_EQ(split(t.get(login), '/').at(6), std::to_string(gold));
    EXPECT_EQ(split(t.get(login), '/').at(6), std::to_string(gold));  // and from memory
  }
  // A season's reset changes many accounts in one statement.
  auto p = t.profile(id);
  p.elo = 3000;
  t.putProfile(p);
  EXPECT_EQ(split(t.get(login), '/').at(2), "3000");
  t.server().storage().write([](StorageSession& s) { return s.lowerRatingsAbove(2000), true; });
  EXPECT_EQ(split(t.get(login), '/').at(2), "2500");
}

}  // namespace
}  // namespace gameserver::testing
