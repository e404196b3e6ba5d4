// Request rate limits: token buckets, the address a client is counted under, and requests
// over a limit answered with their endpoint's refusal while nothing is stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/game-server/config.h"
#include "services/game-server/rate_limiter.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

TEST(TokenBuckets, BurstThenRefillAtTheRate) {
  TokenBuckets buckets(/*perSecond=*/2, /*burst=*/3, /*maxTracked=*/1000);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(buckets.take("a", 10.0)) << i;
  EXPECT_FALSE(buckets.take("a", 10.0));
  EXPECT_TRUE(buckets.take("b", 10.0));  // keys are apart
  EXPECT_FALSE(buckets.take("a", 10.4));
  EXPECT_TRUE(buckets.take("a", 10.5));  // one token after half a second
  EXPECT_FALSE(buckets.take("a", 10.5));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(buckets.take("a", 100.0)) << i;  // full, not more
  EXPECT_FALSE(buckets.take("a", 100.0));
  EXPECT_FALSE(buckets.take("a", 90.0));  // a clock going back gives nothing
}

TEST(TokenBuckets, KeptBucketsAreBounded) {
  TokenBuckets buckets(1, 2, 64);
  for (int i = 0; i < 10000; ++i) buckets.take("client" + std::to_string(i), 0.0);
  EXPECT_LE(buckets.tracked(), 64u);
}

TEST(RateLimiter, AddressKeys) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"203.0.113.7", "203.0.113.7"},
      {"2001:db8:1:2:3:4:5:6", "2001:db8:1:2::/64"},
      {"2001:db8:1:2:ffff::1", "2001:db8:1:2::/64"},  // the same subscriber's network
      {"::ffff:203.0.113.7", "203.0.113.7"},
      {"", ""},
  };
  for (const auto& [peer, key] : cases) EXPECT_EQ(RateLimiter::addressKey(peer), key) << peer;
}

int outboxMails(TestServer& t) {
  std::filesystem::path outbox = std::filesystem::path(t.config().dataDir) / "outbox";
  if (!std::filesystem::exists(outbox)) return 0;
  int count = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(outbox)) ++count;
  return count;
}

// Every case sends the same request until its bucket is empty: the next answer is the
// endpoint's refusal, and what the request would change stays as it was.
TEST(RateLimiter, LimitedRequestsGetTheirRefusalAndStoreNothing) {
  struct Case {
    const char* what;
    std::function<void(RateLimitSettings&)> limit;  // sets the bucket the case empties
    int allowed;
    std::function<std::string(TestServer&, std::int32_t id, int n)> send;
    std::string refusal;
    // What the limited request would have changed, read after it.
    std::function<std::string(TestServer&, std::int32_t id)> state;
  };
  auto idText = [](std::int32_t id) { return std::to_string(id); };
  auto device = [](TestServer& t, std::int32_t id) { return t.profile(id).device; };
  const std::vector<Case> cases = {
      {"login.php: account enumeration from one address", [](auto& l) { l.guardedBurst = 5; }, 5,
       [&](TestServer& t, std::int32_t id, int) {
         return t.get("/quorlin_php/login.php?id=" + idText(id));
       },
       "Unable to Connect", nullptr},
      {"login.php: one account from many addresses", [](auto& l) { l.guardedAccountBurst = 4; }, 4,
       [&](TestServer& t, std::int32_t id, int n) {
         t.setPeer("198.51.100." + std::to_string(n));
         return t.get("/quorlin_php/login.php?id=" + idText(id));
       },
       "Unable to Connect", nullptr},
      {"check_device.php", [](auto& l) { l.guardedBurst = 3; }, 3,
       [&](TestServer& t, std::int32_t id, int) {
         return t.get("/quorlin_php/check_device.php?id=" + idText(id));
       },
       "-1", nullptr},
      {"crypt_key.php: open keys", [](auto& l) { l.guardedBurst = 3; }, 3,
       [](TestServer& t, std::int32_t, int) { return t.get("/quorlin_php/crypt_key.php"); }, "-1",
       [](TestServer& t, std::int32_t) { return std::to_string(t.server().keys().outstanding()); }},
      {"crypt_key_dev.php", [](auto& l) { l.guardedAccountBurst = 3; }, 3,
       [&](TestServer& t, std::int32_t id, int) {
         return t.get("/quorlin_php/crypt_key_dev.php?id=" + idText(id) +
                      "&id_d=" + t.profile(id).device);
       },
       "-1",
       [](TestServer& t, std::int32_t) { return std::to_string(t.server().keys().outstanding()); }},
      {"updateDevice.php", [](auto& l) { l.guardedBurst = 2; }, 2,
       [&](TestServer& t, std::int32_t id, int n) {
         return t.get("/quorlin_php/updateDevice.php?id_device=moved00000000" +
                      std::to_string(10 + n) + "&id=" + idText(id));
       },
       "-1", device},
      {"register_mail.php", [](auto& l) { l.guardedBurst = 2; }, 2,
       [&](TestServer& t, std::int32_t id, int n) {
         return t.get("/quorlin_php/register_mail.php?id=" + idText(id) + "&mail=m" +
                      std::to_string(n) + "%40example.com");
       },
       "-1", [](TestServer& t, std::int32_t id) { return t.profile(id).mail; }},
      {"send_mail.php: one recipient", [](auto& l) { l.mailsPerRecipientPerHour = 3; }, 3,
       [&](TestServer& t, std::int32_t, int n) {
         t.setPeer("198.51.100." + std::to_string(n));  // from anywhere
         return t.get("/quorlin_php/send_mail.php?mail=Owner%40example.com");
       },
       "-1", [](TestServer& t, std::int32_t) { return std::to_string(outboxMails(t)); }},
      {"send_mail.php: one client address", [](auto& l) { l.mailsPerHour = 2; }, 2,
       [&](TestServer& t, std::int32_t, int) {
         return t.get("/quorlin_php/send_mail.php?mail=owner%40example.com");
       },
       "-1", [](TestServer& t, std::int32_t) { return std::to_string(outboxMails(t)); }},
      {"findEnemy.php: every endpoint, per address", [](auto& l) { l.addressBurst = 6; }, 6,
       [&](TestServer& t, std::int32_t id, int) {
         return t.get("/quorlin_php/findEnemy.php?id=" + idText(id) + "&elo=0");
       },
       "ERROR", nullptr},
      {"tournament.php", [](auto& l) { l.addressBurst = 3; }, 3,
       [](TestServer& t, std::int32_t, int) { return t.get("/quorlin_php/tournament.php"); }, "",
       nullptr},
      // Each save spends three tokens of the account: device check, key, save.
      {"updateGeneric.php: per account", [](auto& l) { l.accountBurst = 9; }, 3,
       [&](TestServer& t, std::int32_t id, int n) {
         return t.keyed(id, "/quorlin_php/updateGeneric.php?id=" + idText(id) +
                                "&gold=" + std::to_string(900 - n));
       },
       "-1", [](TestServer& t, std::int32_t id) { return std::to_string(t.profile(id).gold); }},
      {"achiev_V2.php: per account", [](auto& l) { l.accountBurst = 4; }, 4,
       [&](TestServer& t, std::int32_t id, int) {
         return t.get("/quorlin_php/achiev_V2.php?id=" + idText(id));
       },
       "-1", nullptr},
  };
  for (const auto& c : cases) {
    // Generous limits everywhere but the bucket under test, which refills only slowly.
    TestServer t([&](ServerConfig& config) {
      auto& l = config.limits;
      l.enabled = true;
      l.addressBurst = l.accountBurst = l.guardedBurst = l.guardedAccountBurst = 1000;
      l.mailsPerHour = l.mailsPerRecipientPerHour = l.recoveriesPerHour = 1000;
      l.addressPerMinute = l.accountPerMinute = l.guardedPerMinute = 1;
      l.guardedAccountPerMinute = 1;
      c.limit(l);
    });
    // Set up from addresses of their own, and the mail straight into storage, so that the
    // case's buckets are full when it starts.
    t.setPeer("192.0.2.1");
    std::int32_t id = t.registerPlayer("Target");
    t.setPeer("192.0.2.2");
    t.registerPlayer("Other");  // an enemy for findEnemy.php
    Profile target = t.profile(id);
    target.mail = "owner@example.com";
    t.putProfile(target);
    t.setPeer("203.0.113.9");
    for (int n = 0; n < c.allowed; ++n)
      EXPECT_NE(c.send(t, id, n), c.refusal) << c.what << ": request " << n;
    std::string before = c.state ? c.state(t, id) : "";
    EXPECT_EQ(c.send(t, id, c.allowed), c.refusal) << c.what;
    if (c.state) {
      EXPECT_EQ(c.state(t, id), before) << c.what;
    }
  }
}

// A limited guess does not burn the code it happens to hit, and the bucket refills with time.
TEST(RateLimiter, RecoveryGuessesAreThrottled) {
  TestServer t([](ServerConfig& config) {
    config.limits.enabled = true;
    config.limits.recoveriesPerHour = 4;
  });
  auto id = t.registerPlayer("Owner");
  t.get("/quorlin_php/register_mail.php?id=" + std::to_string(id) + "&mail=owner%40example.com");
  ASSERT_EQ(t.get("/quorlin_php/send_mail.php?mail=owner%40example.com"), "OK");
  std::filesystem::path outbox = std::filesystem::path(t.config().dataDir) / "outbox";
  std::string mail;
  for (const auto& e : std::filesystem::directory_iterator(outbox)) {
    std::ifstream in(e.path());
    mail.assign(std::istreambuf_iterator<char>(in), {});
  }
  auto at = mail.find("code is ");
  ASSERT_NE(at, std::string::npos);
  std::string code = mail.substr(at + 8, 10);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.get("/quorlin_php/recover.php?id_sha=WRONG23456"), "-1");
  EXPECT_EQ(t.get("/quorlin_php/recover.php?id_sha=" + code), "-1");  // limited
  t.advance(900);                                                     // one more guess
  EXPECT_EQ(t.get("/quorlin_php/recover.php?id_sha=" + code), std::to_string(id));
}

// A player who went over its limit must get back in while its client retries at the pace of
// the login screen. Each round, every 2.5 s: the login screen's record and device check, then
// the lobby's record, chest key and device check. The shipped limits refill faster than such
// a round spends, or a client refused once would stay refused for as long as it runs.
TEST(RateLimiter, AClientRetryingAtTheLoginScreensPaceGetsBackIn) {
  std::string error;
  auto shipped =
      loadConfig(std::string(QUORLIN_SOURCE_DIR) + "/config/quorlin-server.toml", &error);
  ASSERT_TRUE(shipped) << error;
  TestServer t([&](ServerConfig& config) { config.limits = shipped->limits; });
  const std::int32_t id = t.registerPlayer("Hasty");
  const std::string account = "?id=" + std::to_string(id);
  const std::string device = t.deviceOf(id);
  constexpr const char* kLoginRefusal = "Unable to Connect";
  // Quick visits to the lobby spend the whole burst.
  int visits = 0;
  while (t.get("/quorlin_php/login.php" + account) != kLoginRefusal) ASSERT_LT(++visits, 1000);
  const std::vector<std::pair<std::string, std::string>> round = {
      {"login.php" + account, kLoginRefusal},
      {"check_device.php" + account, "-1"},
      {"login.php" + account, kLoginRefusal},
      {"crypt_key_dev.php" + account + "&id_d=" + device, "-1"},
      {"check_device.php" + account, "-1"},
  };
  for (int r = 0; r < 8; ++r) {
    t.moveClock(r % 2 ? 3 : 2);
    int refused = 0;
    for (const auto& [endpoint, refusal] : round)
      refused += t.get("/quorlin_php/" + endpoint) == refusal;
    if (r > 0) EXPECT_EQ(refused, 0) << "round " << r;
  }
}

}  // namespace
}  // namespace gameserver::testing
