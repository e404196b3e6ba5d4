// Request keys at the store's limit: a flood of open keys never drops a key a player holds.
#include <gtest/gtest.h>

#include "services/game-server/key_store.h"

namespace gameserver {
namespace {

TEST(KeyStore, AFloodOfOpenKeysLeavesHeldKeysAlone) {
  KeyStore keys(/*lifetimeSeconds=*/120, /*maxKeys=*/10);
  std::string held = keys.issue(KeyBinding{7, "device000000007"}, 100);
  std::string firstOpen = keys.issue(KeyBinding{}, 100);
  for (int i = 0; i < 1000; ++i) keys.issue(KeyBinding{}, 101);
  EXPECT_LE(keys.outstanding(), 6u);        // the held key and at most half the limit of open ones
  EXPECT_FALSE(keys.take(firstOpen, 102));  // the oldest open keys went
  auto binding = keys.take(held, 102);
  ASSERT_TRUE(binding);
  EXPECT_EQ(binding->account, 7);
}

TEST(KeyStore, HeldKeysBeyondTheLimitDropTheOldest) {
  KeyStore keys(120, 4);
  std::vector<std::string> issued;
  for (int id = 1; id <= 6; ++id) issued.push_back(keys.issue(KeyBinding{id, "d"}, 100 + id));
  EXPECT_EQ(keys.outstanding(), 4u);
  EXPECT_FALSE(keys.take(issued[0], 110));
  EXPECT_FALSE(keys.take(issued[1], 110));
  EXPECT_TRUE(keys.take(issued[5], 110));
  EXPECT_FALSE(keys.take(issued[5], 110));  // single use
  EXPECT_FALSE(keys.take(issued[4], 300));  // expired
}

}  // namespace
}  // namespace gameserver
