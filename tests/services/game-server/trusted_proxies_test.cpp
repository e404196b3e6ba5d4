// Whose word on the client's address is taken: only a configured proxy's, read from the
// nearest hop outwards, never past a hop that is not an address.
#include <gtest/gtest.h>

#include "services/game-server/trusted_proxies.h"

namespace gameserver::testing {
namespace {

TrustedProxies proxies(const std::vector<std::string>& entries) {
  std::string error;
  auto parsed = TrustedProxies::parse(entries, &error);
  EXPECT_TRUE(parsed) << error;
  return parsed.value_or(TrustedProxies{});
}

TEST(TrustedProxies, RefusesEntriesThatAreNoAddressOrNetwork) {
  for (std::string bad : {"", "nginx", "10.0.0.0/33", "10.0.0.0/", "10.0.0.0/8x", "::1/129",
                          "1.2.3.4/-1", "1.2.3.4:80"}) {
    std::string error;
    EXPECT_FALSE(TrustedProxies::parse({bad}, &error)) << bad;
    EXPECT_NE(error.find("server.trusted_proxies"), std::string::npos) << bad;
  }
}

TEST(TrustedProxies, TrustsAddressesInItsNetworks) {
  auto trusted = proxies({"127.0.0.1", "10.1.2.3/8", "fd00::/8", "::1"});
  struct Case {
    const char* address;
    bool trusted;
  } cases[] = {
      {"127.0.0.1", true}, {"127.0.0.2", false},       {"10.200.0.9", true},
      {"11.0.0.1", false}, {"fd12::7", true},          {"fe80::1", false},
      {"::1", true},       {"::ffff:127.0.0.1", true}, {"", false},
      {"garbage", false},  {"::ffff:10.9.9.9", true},  {"2001:db8::1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(trusted.trusts(c.address), c.trusted) << c.address;
}

TEST(TrustedProxies, NamesTheFirstUntrustedHopFromTheRight) {
  auto trusted = proxies({"127.0.0.1", "10.0.0.0/8"});
  struct Case {
    const char* peer;
    const char* realIp;
    const char* forwardedFor;
    const char* client;
  } cases[] = {
      // Anyone but a proxy speaks for itself, whatever it writes.
      {"198.51.100.4", "203.0.113.9", "203.0.113.9", "198.51.100.4"},
      {"127.0.0.1", "", "", "127.0.0.1"},
      {"127.0.0.1", "203.0.113.9", "", "203.0.113.9"},
      {"127.0.0.1", "not-an-address", "", "127.0.0.1"},
      {"127.0.0.1", "", "203.0.113.9", "203.0.113.9"},
      // A client's own entries stand left of the one its proxy appended.
      {"127.0.0.1", "", "6.6.6.6, 203.0.113.9", "203.0.113.9"},
      // A chain of proxies: skip every trusted hop.
      {"127.0.0.1", "", "203.0.113.9, 10.0.0.5", "203.0.113.9"},
      {"127.0.0.1", "", "10.0.0.7,10.0.0.5", "10.0.0.7"},
      // A broken hop ends the walk at the last trusted one.
      {"127.0.0.1", "", "203.0.113.9, junk, 10.0.0.5", "10.0.0.5"},
      {"127.0.0.1", "", "junk", "127.0.0.1"},
      {"127.0.0.1", "", " 2001:db8::5 ", "2001:db8::5"},
      // X-Forwarded-For, when there, is the header read.
      {"127.0.0.1", "198.51.100.1", "203.0.113.9", "203.0.113.9"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(trusted.clientAddress(c.peer, c.realIp, c.forwardedFor), c.client)
        << c.peer << " | " << c.realIp << " | " << c.forwardedFor;
}

TEST(TrustedProxies, WithNoneConfiguredEveryPeerSpeaksForItself) {
  TrustedProxies none = proxies({});
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.clientAddress("127.0.0.1", "203.0.113.9", "203.0.113.9"), "127.0.0.1");
}

}  // namespace
}  // namespace gameserver::testing
