// Chest awards, unlocking on the server's clock and opening.
#include <gtest/gtest.h>

#include "services/game-server/profile_record.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

// Plays the life of a chest through the server's own endpoints: an award spends a credit, a start
// call sets the unlock end, and an open call empties the slot. Requests are signed with the
// player's key and carry the user id in the form, while credits are written straight into the
// stored profile. Time passes only through the test server's clock, so waiting costs nothing.
class Chests : public ::testing::Test {
 protected:
  void SetUp() override { id = t.registerPlayer("Jack"); }
  std::string chestCall(const std::string& endpoint, const std::string& form) {
    return t.post(t.sign("/quorlin_php/" + endpoint, t.keyFor(id), "", "?id_key="),
                  "id_user=" + std::to_string(id) + form);
  }
  void giveCredits(int n) {
    auto p = t.profile(id);
    p.chestCredits = n;
    t.putProfile(p);
  }
  TestServer t;
  std::int32_t id = 0;
};

TEST_F(Chests, AwardNeedsAVictoryAndAnEmptySlot) {
  EXPECT_EQ(chestCall("get_chest.php", "&id_chest=0&chest_type=3"), "-3");
  giveCredits(2);
  EXPECT_EQ(chestCall("get_chest.php", "&id_chest=0&chest_type=3"), "OK");
  EXPECT_EQ(chestCall("get_chest.php", "&id_chest=0&chest_type=0"), "-3");  // taken
  EXPECT_EQ(chestCall("get_chest.php", "&id_chest=4&chest_type=0"), "-3");
  EXPECT_EQ(chestCall("get_chest.php", "&id_chest=1&chest_type=0"), "OK");
  auto p = t.profile(id);
  EXPECT_EQ(p.chestCount, 2);
  EXPECT_EQ(p.chests[0].type, 3);  // chest number 0 is the big one
  EXPECT_EQ(p.chests[1].type, 0);
  // Two credits paid for two chests, so the refused calls in between cost none: had the taken slot
  // used one up, the award into slot 1 would have failed.
  EXPECT_EQ(p.chestCredits, 0);
}

TEST_F(Chests, UnlockOneAtATimeThenOpen) {
  giveCredits(2);
  chestCall("get_chest.php", "&id_chest=0&chest_type=3");
  chestCall("get_chest.php", "&id_chest=1&chest_type=0");
  EXPECT_EQ(chestCall("open_chest.php", "&id_chest=1"), "-3");  // still locked
  EXPECT_EQ(chestCall("start_chest.php", "&id_chest=1&hours=3"), "OK");
  EXPECT_EQ(chestCall("start_chest.php", "&id_chest=0&hours=24"), "-3");  // one at a time
  t.advance(3600 + 30);
  auto p = t.profile(id);
  EXPECT_EQ(p.chests[1].status, 2);
  EXPECT_EQ(chestMinutesLeft(p.chests[1], t.now()), 120);  // 119.5 minutes, rounded up
  // Together 10830 seconds have now passed, 30 more than the three hours (10800), so the minutes
  // left stop at 0 instead of going negative.
  t.advance(2 * 3600);
  EXPECT_EQ(chestMinutesLeft(t.profile(id).chests[1], t.now()), 0);
  EXPECT_EQ(chestCall("start_chest.php", "&id_chest=0&hours=24"), "OK");  // the other is done
  EXPECT_EQ(chestCall("open_chest.php", "&id_chest=1"), "OK");
  EXPECT_EQ(t.profile(id).chests[1].status, 0);
  EXPECT_EQ(chestCall("open_chest.php", "&id_chest=0"), "OK");  // early, paid in gems
}

TEST_F(Chests, UnlockTakesTheServersHours) {
  giveCredits(1);
  chestCall("get_chest.php", "&id_chest=2&chest_type=3");
  EXPECT_EQ(chestCall("start_chest.php", "&id_chest=2&hours=1"), "OK");
  // The form asked for 1 hour, but a type 3 chest gets 24: the client's number doesn't shorten the
  // wait.
  EXPECT_EQ(t.profile(id).chests[2].unlockEnd, t.now() + 24 * 3600);
}

}  // namespace
}  // namespace gameserver::testing
