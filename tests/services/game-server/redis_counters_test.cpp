// Request keys and rate-limit buckets in Redis: two servers on one Redis (each with a
// database of its own) take each other's keys once and spend from the same buckets; while
// Redis is away keys are refused and nothing crashes, and they work again once it is back.
#include <gtest/gtest.h>

#include "tests/services/game-server/loopback_client.h"
#include "tests/services/game-server/test_server.h"
#include "tests/services/room-service/redis_process.h"

namespace gameserver::testing {
namespace {

class RedisCountersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!quorlin::testing::redisInstalled()) GTEST_SKIP() << "redis-server is not installed";
    dir_ = std::filesystem::temp_directory_path() /
           ("quorlin-redis-counters-" + std::to_string(getpid()));
    redis_ = std::make_unique<quorlin::testing::RedisProcess>(dir_, freePort());
    ASSERT_TRUE(redis_->start());
  }
  void TearDown() override {
    redis_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::unique_ptr<TestServer> server(int guardedBurst = 400) {
    return std::make_unique<TestServer>([&](ServerConfig& c) {
      c.redisUrl = redis_->url();
      c.limits.enabled = true;
      c.limits.guardedBurst = guardedBurst;
      c.limits.guardedPerMinute = 1;
    });
  }
  std::filesystem::path dir_;
  std::unique_ptr<quorlin::testing::RedisProcess> redis_;
};

TEST_F(RedisCountersTest, AKeyIsTakenOnceByAnyServer) {
  auto a = server(), b = server();
  std::string key = a->get("/quorlin_php/crypt_key.php");
  ASSERT_EQ(key.size(), 32u);
  const std::string registration = "/quorlin_php/register.php?id_device=redistest000000&name=Red";
  EXPECT_EQ(b->get(b->sign(registration, key)), "1");
  EXPECT_EQ(a->get(a->sign(registration, key)), "-3");
  EXPECT_EQ(b->get(b->sign(registration, key)), "-3");
}

TEST_F(RedisCountersTest, TheServersSpendFromOneBucket) {
  auto a = server(/*guardedBurst=*/3), b = server(3);
  EXPECT_EQ(a->get("/quorlin_php/crypt_key.php").size(), 32u);
  EXPECT_EQ(b->get("/quorlin_php/crypt_key.php").size(), 32u);
  EXPECT_EQ(a->get("/quorlin_php/crypt_key.php").size(), 32u);
  EXPECT_EQ(b->get("/quorlin_php/crypt_key.php"), "-1");
  EXPECT_EQ(a->get("/quorlin_php/crypt_key.php"), "-1");
}

TEST_F(RedisCountersTest, WhileRedisIsAwayKeysAreRefused) {
  auto a = server();
  std::string key = a->get("/quorlin_php/crypt_key.php");
  ASSERT_EQ(key.size(), 32u);
  redis_->stop();
  EXPECT_EQ(a->get("/quorlin_php/crypt_key.php"), "-1");
  const std::string registration = "/quorlin_php/register.php?id_device=redistest000001&name=Away";
  EXPECT_EQ(a->get(a->sign(registration, key)), "-3");  // its key cannot be checked
  ASSERT_TRUE(redis_->start());
  key = a->get("/quorlin_php/crypt_key.php");
  ASSERT_EQ(key.size(), 32u);
  EXPECT_EQ(a->get(a->sign(registration, key)), "1");
}

}  // namespace
}  // namespace gameserver::testing
