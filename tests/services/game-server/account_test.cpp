// Login record, registration, device binding, mail registration and recovery, content files.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <latch>
#include <regex>
#include <thread>

#include "services/game-server/admin.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

// Sends account requests to a fresh TestServer in each test and checks the short text answers: a
// value or "OK" on success, otherwise "-1", "-3" or "userAlreadyInUse". An answer alone is not
// trusted where something may be stored, so tests read the state back through the login record,
// check_device.php or the stored profile. The recovery tests form a chain in which order matters:
// register_mail.php stores the address, send_mail.php writes a mail with a code to the outbox
// folder, lastMailCode reads that code and recover.php trades it for the account id.
TEST(Login, NewAccountRecordHoldsTheStarterProfile) {
  TestServer t;
  auto id = t.registerPlayer("jOHN");
  auto f = split(t.get("/quorlin_php/login.php?id=" + std::to_string(id)), '/');
  // Stops the test on a wrong field count, since the checks below index up to f[44] and would read
  // past the end of a shorter vector.
  ASSERT_EQ(f.size(), 45u);
  EXPECT_EQ(f[0], t.deviceOf(id));
  EXPECT_EQ(f[1], "jOHN");  // the client sends the title form; the server stores what it gets
  EXPECT_EQ(f[2], "0");
  EXPECT_EQ(split(f[3], '/').size(), 1u);  // one field: the collection uses ","
  EXPECT_EQ(f[4], "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42");
  EXPECT_EQ(f[5], "0");
  EXPECT_EQ(f[6], "1000");
  EXPECT_GT(std::stoi(f[7]), 480);   // wheel available
  EXPECT_GT(std::stoi(f[8]), 1440);  // daily prize available
  EXPECT_EQ(f[9], "0");
  EXPECT_EQ(f[28], "9999");  // never finished an arena
  EXPECT_EQ(f[44], "0");
  // The starter collection: 2 copies of card 0, one of 3, 6, ..., 42, 420 entries.
  std::string expected = "2";
  // Starts at 1 because card 0 is the leading "2". For example i = 3 adds ",1", i = 4 adds ",0",
  // and i = 45 adds ",0" too, since it divides by 3 but lies above 42.
  for (int i = 1; i < 420; ++i) expected += (i % 3 == 0 && i <= 42) ? ",1" : ",0";
  EXPECT_EQ(f[3], expected);
  // These fields are checked only for being whole numbers. regex_match must cover the entire
  // field, so an empty one or trailing text fails.
  for (int i : {2,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                18, 20, 21, 22, 25, 26, 27, 28, 31, 32, 33, 34, 44})
    EXPECT_TRUE(std::regex_match(f[i], std::regex("-?[0-9]+"))) << "field " << i;
}

TEST(Login, UnknownAccountAnswersMinusOne) {
  TestServer t;
  for (const char* id : {"999", "0", "-1", "abc", "", "1%00"})
    EXPECT_EQ(t.get(std::string("/quorlin_php/login.php?id=") + id), "-1") << id;
}

TEST(Register, RefusalsAndNameInUse) {
  TestServer t;
  t.registerPlayer("Taken");
  struct Case {
    std::string device, name, answer;
  };
  // "taken" differs from the registered "Taken" only in case, so names are compared without regard
  // to it. "a%2Fb" must be refused like "a/b" because decoding yields the slash that separates the
  // fields of the login record. The last two rows pair a bad device with the acceptable name
  // "Fine", so the device alone causes the refusal.
  const std::vector<Case> cases = {
      {"abcdefghij12345", "taken", "userAlreadyInUse"},
      {"abcdefghij12345", "", "-3"},
      {"abcdefghij12345", "a/b", "-3"},
      {"abcdefghij12345", "a%2Fb", "-3"},
      {"abcdefghij12345", "with%20space", "-3"},
      {"abcdefghij12345", std::string(33, 'x'), "-3"},
      {"abcdefghij12345", "bad%FF", "-3"},
      {"short", "Fine", "-3"},
      {"ABCDEFGHIJ12345", "Fine", "-3"},
  };
  for (const auto& c : cases) {
    // Each case signs with a newly fetched key, so a refusal comes from the device or the name and
    // not from a spent key.
    std::string key = t.get("/quorlin_php/crypt_key.php");
    EXPECT_EQ(
        t.get(t.sign("/quorlin_php/register.php?id_device=" + c.device + "&name=" + c.name, key)),
        c.answer)
        << c.name;
  }
  // Without a valid key nothing is created.
  EXPECT_EQ(
      t.get("/quorlin_php/register.php?id_device=abcdefghij12345&name=Fine&id_key=x&key=y&crypt=z"),
      "-3");
}

TEST(Device, CheckAndUpdate) {
  TestServer t;
  auto id = std::to_string(t.registerPlayer("Dora"));
  EXPECT_EQ(t.get("/quorlin_php/updateDevice.php?id_device=newdevice000000&id=" + id), "OK");
  EXPECT_EQ(t.get("/quorlin_php/check_device.php?id=" + id), "newdevice000000");
  // The identifier has 15 characters like the accepted one above, which leaves the slash as the
  // reason for the refusal.
  EXPECT_EQ(t.get("/quorlin_php/updateDevice.php?id_device=bad/device00000&id=" + id), "-1");
  EXPECT_EQ(t.get("/quorlin_php/updateDevice.php?id_device=newdevice000001&id=999"), "-1");
  EXPECT_EQ(t.get("/quorlin_php/check_device.php?id=999"), "-1");
}

TEST(Device, BotAccountsCannotBeTakenOver) {
  TestServer t;
  bool ok = false;
  seedBots(t.server(), 1, 5, ok);
  ASSERT_TRUE(ok);
  // The bot is the first account on a fresh server, so the test can rely on its id being 1.
  Profile bot = t.profile(1);
  ASSERT_TRUE(bot.isBot);
  const std::string id = std::to_string(bot.id);
  // The requests are well formed and crypt_key_dev.php even gets the bot's real device, so they
  // fail because the account is a bot and not because of a bad parameter.
  const std::vector<std::string> targets = {
      "/quorlin_php/login.php?id=" + id,
      "/quorlin_php/updateDevice.php?id_device=takeover0000000&id=" + id,
      "/quorlin_php/crypt_key_dev.php?id=" + id + "&id_d=" + bot.device,
      "/quorlin_php/register_mail.php?id=" + id + "&mail=me%40example.com",
  };
  for (const auto& target : targets) EXPECT_EQ(t.get(target), "-1") << target;
  Profile after = t.profile(bot.id);
  EXPECT_EQ(after.device, bot.device);
  EXPECT_EQ(after.mail, "");
}

// Takes the greatest path as the newest mail, so it depends on outbox file names sorting in the
// order of sending. With no file or no matching text it returns an empty string; the outbox folder
// itself must exist, or the iterator throws.
std::string lastMailCode(const TestServer& t) {
  std::string newest;
  for (const auto& e : std::filesystem::directory_iterator(t.config().dataDir + "/outbox"))
    newest = std::max(newest, e.path().string());
  std::ifstream in(newest);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  std::smatch m;
  return std::regex_search(text, m, std::regex("code is ([A-Z0-9]+)")) ? m[1].str() : "";
}

TEST(Mail, RegisterSendAndRecoverOnce) {
  TestServer t;
  auto id = t.registerPlayer("Eve");
  auto other = t.registerPlayer("Mallory");
  EXPECT_EQ(
      t.get("/quorlin_php/register_mail.php?id=" + std::to_string(id) + "&mail=Eve%40Example.com"),
      "OK");
  EXPECT_EQ(t.profile(id).mail, "eve@example.com");
  EXPECT_EQ(t.get("/quorlin_php/register_mail.php?id=" + std::to_string(other) +
                  "&mail=eve%40example.com"),
            "-1");
  for (const char* bad : {"noat", "a%2Fb%40c.d", "a%40b%40c", "%40x"})
    EXPECT_EQ(t.get("/quorlin_php/register_mail.php?id=" + std::to_string(id) + "&mail=" + bad),
              "-1")
        << bad;
  EXPECT_EQ(t.get("/quorlin_php/send_mail.php?mail=nobody%40example.com"), "-1");
  EXPECT_EQ(t.get("/quorlin_php/send_mail.php?mail=eve%40example.com"), "OK");
  std::string code = lastMailCode(t);
  ASSERT_EQ(code.size(), 10u);
  // The wrong code has the right length of 10, so its value is what gets refused. The real code
  // still works afterwards: a failed try does not use it up.
  EXPECT_EQ(t.get("/quorlin_php/recover.php?id_sha=WRONGCODE1"), "-1");
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(c));
  EXPECT_EQ(t.get("/quorlin_php/recover.php?id_sha=" + lower), std::to_string(id));
  EXPECT_EQ(t.get("/quorlin_php/recover.php?id_sha=" + code), "-1");  // one use
}

// Two accounts giving the same address at the same moment (on a database that several
// server threads or processes write at once): one gets it, the other is refused, so that a
// recovery mail still names exactly one account.
TEST(Mail, OneAddressGoesToOneAccountWhenTwoAskAtOnce) {
  TestServer t;
  constexpr int kRounds = 40;
  // Whether the two requests overlap is up to the scheduler, so the race is repeated. New names
  // and a new address each round keep earlier rounds from deciding the result.
  for (int round = 0; round < kRounds; ++round) {
    const std::array<std::int32_t, 2> ids = {t.registerPlayer("First" + std::to_string(round)),
                                             t.registerPlayer("Second" + std::to_string(round))};
    const std::string mail = "race" + std::to_string(round) + "%40example.com";
    std::array<std::string, 2> answers;
    std::latch start(2);
    std::vector<std::thread> players;
    for (int p = 0; p < 2; ++p)
      players.emplace_back([&, p] {
        // Both threads wait here until the other has arrived, so the requests start close
        // together; otherwise the first could finish before the second thread exists. Each thread
        // writes only its own element of answers, and the joins come before the reads, so no lock
        // is needed.
        start.arrive_and_wait();
        answers[p] =
            t.get("/quorlin_php/register_mail.php?id=" + std::to_string(ids[p]) + "&mail=" + mail);
      });
    for (auto& player : players) player.join();
    // Each comparison counts as 0 or 1. A sum of 2 means both accounts got the address, 0 means
    // neither did.
    EXPECT_EQ((answers[0] == "OK") + (answers[1] == "OK"), 1)
        << "round " << round << ": " << answers[0] << ", " << answers[1];
    EXPECT_NE(t.profile(ids[0]).mail, t.profile(ids[1]).mail) << "round " << round;
  }
}

TEST(Mail, UndeliveredMailLeavesNoCode) {
  TestServer t;
  auto id = t.registerPlayer("Gus");
  t.get("/quorlin_php/register_mail.php?id=" + std::to_string(id) + "&mail=gus%40example.com");
  // A file where the outbox folder should be: the mail cannot be written.
  std::filesystem::create_directories(t.config().dataDir);
  // The temporary stream closes at the end of this statement, so the blocking file is in place
  // before the mail is requested.
  std::ofstream(t.config().dataDir + "/outbox") << "in the way";
  EXPECT_EQ(t.get("/quorlin_php/send_mail.php?mail=gus%40example.com"), "-1");
  EXPECT_EQ(t.rowsOf("recovery_codes"), 0);
}

TEST(Mail, RecoveryCodeExpires) {
  TestServer t;
  auto id = t.registerPlayer("Fay");
  t.get("/quorlin_php/register_mail.php?id=" + std::to_string(id) + "&mail=fay%40example.com");
  t.get("/quorlin_php/send_mail.php?mail=fay%40example.com");
  // Moves the clock by exactly the lifetime in seconds, so the code must already be refused at the
  // limit itself, not only after it.
  t.advance(t.config().recoveryCodeMinutes * 60);
  EXPECT_EQ(t.get("/quorlin_php/recover.php?id_sha=" + lastMailCode(t)), "-1");
}

TEST(Content, FilesAreServedAsWritten) {
  TestServer t;
  EXPECT_EQ(t.get("/quorlin_php/version_int.txt"), "44");
  EXPECT_EQ(t.get("/quorlin_php/news.txt"), "Title#Text#OFF#");
  EXPECT_EQ(t.get("/quorlin_php/warning.txt"), "");
  // A name the server does not know, and a known name outside its folder, give status 404 rather
  // than a "-1" body.
  EXPECT_EQ(t.call("GET", "/quorlin_php/nothing.php").status, 404);
  EXPECT_EQ(t.call("GET", "/elsewhere/login.php?id=1").status, 404);
}

}  // namespace
}  // namespace gameserver::testing
