// The game server's figures: requests, refusals and failures by endpoint, storage times, and
// the [admin] settings that place the listener and the console's token.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/game-server/admin_settings.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver {
namespace {

// Checks the figures the server keeps about its requests and storage, and how admin settings and
// their token are loaded. The lookup here finds one series by family name and exact labels, and
// gives a histogram's number of observations or any other sample's value. It answers -1 when no
// series matches, so a missing series differs from one that stands at 0. The metrics test sends a
// few requests and reads the counts through it; the settings test writes small TOML files and
// loads them.
double valueOf(metrics::Registry& registry, const std::string& name,
               const metrics::Labels& labels) {
  for (const auto& family : registry.collect())
    if (family.name == name)
      for (const auto& sample : family.samples)
        if (sample.labels == labels)
          return sample.histogram ? static_cast<double>(sample.histogram->count) : sample.value;
  return -1;
}

TEST(ServerMetrics, RequestsAndRefusalsAreCountedByEndpoint) {
  testing::TestServer t([](ServerConfig& c) {
    c.limits.enabled = true;
    c.limits.guardedBurst = 2;
  });
  auto& m = t.server().metrics();
  t.get("/quorlin_php/version_int.txt");
  // The burst of 2 lets two logins through to be refused by the endpoint itself, and the third is
  // stopped by the limiter. That makes 3 requests: 2 refusals by answer and 1 by rate limit.
  for (int i = 0; i < 3; ++i) t.get("/quorlin_php/login.php?id=777");  // "-1", then limited
  t.get("/quorlin_php/nothing.php?id=1");
  t.get("/elsewhere");
  const metrics::Labels login = {{"endpoint", "login.php"}};
  EXPECT_EQ(valueOf(m, "quorlin_requests_total", login), 3);
  EXPECT_EQ(valueOf(m, "quorlin_refusals_total", {{"endpoint", "login.php"}, {"reason", "answer"}}),
            2);
  EXPECT_EQ(
      valueOf(m, "quorlin_refusals_total", {{"endpoint", "login.php"}, {"reason", "rate_limit"}}),
      1);
  // For a histogram the lookup returns the count, so this shows that the limited request is timed
  // as well.
  EXPECT_EQ(valueOf(m, "quorlin_request_duration_seconds", login), 3);
  EXPECT_EQ(valueOf(m, "quorlin_requests_total", {{"endpoint", "version_int.txt"}}), 1);
  // Expecting 0 and not -1 means the refusal series exists even for an endpoint that has refused
  // nothing.
  EXPECT_EQ(
      valueOf(m, "quorlin_refusals_total", {{"endpoint", "version_int.txt"}, {"reason", "answer"}}),
      0);
  // Unknown paths never make series of their own.
  EXPECT_EQ(valueOf(m, "quorlin_requests_total", {{"endpoint", "other"}}), 2);
  EXPECT_EQ(m.prometheusText().find("nothing.php"), std::string::npos);
  EXPECT_GT(valueOf(m, "quorlin_storage_duration_seconds", {{"operation", "write"}}), 0);
  EXPECT_GT(valueOf(m, "quorlin_storage_duration_seconds", {{"operation", "profile"}}), 0);
}

TEST(AdminSettings, ReadTheAdminTableAndTheTokenFile) {
  auto dir = std::filesystem::temp_directory_path() /
             ("quorlin-admin-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Overwrites the same file on every call; the temporary stream closes at the end of its
  // statement, so the text is on disk before it is loaded. The error comes from loading if that
  // fails, otherwise from resolving the token, where an empty string means success.
  auto load = [&](const std::string& toml, std::string* error) {
    std::ofstream(dir / "s.toml") << toml;
    auto settings = loadAdminSettings((dir / "s.toml").string(), error);
    if (settings) *error = resolveAdminToken(*settings);
    return settings;
  };
  std::string error;
  auto defaults = load("[server]\nport = 1\n", &error);
  ASSERT_TRUE(defaults);
  EXPECT_TRUE(defaults->enabled);
  EXPECT_EQ(defaults->listenAddress, "127.0.0.1");
  EXPECT_EQ(defaults->token, "");  // no built-in token: the console is off
  // The spaces and the newline around the token must be gone from the loaded value.
  std::ofstream(dir / "token") << "  file-token-0123456789\n";
  auto fromFile =
      load("[admin]\nport = 0\ntoken_file = \"" + (dir / "token").string() + "\"\n", &error);
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(error, "");
  EXPECT_EQ(fromFile->token, "file-token-0123456789");
  struct Case {
    std::string toml, says;
  };
  // 70000 is above 65535, the highest port. The token with spaces has 24 characters, within the
  // allowed length, so only its spaces can be the reason.
  for (const Case& c : {Case{"[admin]\npotr = 1\n", "unknown setting admin.potr"},
                        Case{"[admin]\nport = 70000\n", "admin.port"},
                        Case{"[admin]\nsession_minutes = 0\n", "admin.session_minutes"},
                        Case{"[admin]\ntoken = \"short\"\n", "16 to 256"},
                        Case{"[admin]\ntoken = \"has a space in it, sadly\"\n", "without spaces"},
                        Case{"[admin]\ntoken_file = \"/nonexistent/quorlin\"\n", "cannot read"}}) {
    // Cleared so that a message left by the case before cannot satisfy this one.
    error.clear();
    auto settings = load(c.toml, &error);
    EXPECT_NE(error.find(c.says), std::string::npos) << c.toml << " -> " << error;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gameserver
