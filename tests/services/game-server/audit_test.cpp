// The audit log of unkeyed account changes, the operator's revert of a device move, and the
// notice mail of a device move.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "services/game-server/admin.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

// Makes account changes through the client endpoints and reads the resulting audit entries from
// storage, newest first, with auditOf. moveTo performs the device moves that the log records and
// that revertDevice later undoes one at a time. The mail test builds a second GameServer around
// its own mailer, because it has to see which notices are handed over for sending. Entries carry
// the time of the test clock, so advancing it between two changes tells them apart.
std::vector<AuditEntry> auditOf(TestServer& t, std::int32_t id) {
  std::vector<AuditEntry> entries;
  t.server().storage().read([&](StorageSession& s) { entries = s.audit(id, 100); });
  return entries;
}

std::string moveTo(TestServer& t, std::int32_t id, const std::string& device) {
  return t.get("/quorlin_php/updateDevice.php?id_device=" + device + "&id=" + std::to_string(id));
}

TEST(Audit, DeviceMovesMailAndRecoveryAreLogged) {
  TestServer t;
  auto id = t.registerPlayer("Owner");
  std::string original = t.deviceOf(id);
  t.setPeer("203.0.113.7");
  ASSERT_EQ(moveTo(t, id, "stranger0000000"), "OK");
  ASSERT_EQ(moveTo(t, id, "stranger0000000"), "OK");  // no move: not logged again
  ASSERT_EQ(t.get("/quorlin_php/register_mail.php?id=" + std::to_string(id) +
                  "&mail=owner%40example.com"),
            "OK");
  ASSERT_EQ(t.get("/quorlin_php/send_mail.php?mail=owner%40example.com"), "OK");
  std::string mail;
  // The loop keeps the text of the last file it reads, so the test depends on the outbox holding
  // just this one mail.
  for (const auto& e :
       std::filesystem::directory_iterator(std::filesystem::path(t.config().dataDir) / "outbox")) {
    std::ifstream in(e.path());
    mail.assign(std::istreambuf_iterator<char>(in), {});
  }
  // "code is " has 8 characters, so adding 8 lands on the first character of the code, which is 10
  // long.
  std::string code = mail.substr(mail.find("code is ") + 8, 10);
  // Puts a minute between the device move and the recovery, so the log must show now() - 60 for
  // one and now() for the other.
  t.advance(60);
  ASSERT_EQ(t.get("/quorlin_php/recover.php?id_sha=" + code), std::to_string(id));

  auto log = auditOf(t, id);
  // Three entries for five requests: the repeated move and the sending of the mail add none.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2].kind, "device");
  EXPECT_EQ(log[2].address, "203.0.113.7");
  EXPECT_EQ(log[2].oldDevice, original);
  EXPECT_EQ(log[2].newDevice, "stranger0000000");
  EXPECT_EQ(log[2].at, t.now() - 60);
  EXPECT_EQ(log[1].kind, "mail");
  EXPECT_EQ(log[1].oldMail, "");
  EXPECT_EQ(log[1].newMail, "owner@example.com");
  EXPECT_EQ(log[0].kind, "recovery");
  EXPECT_EQ(log[0].oldDevice, "stranger0000000");
  EXPECT_EQ(log[0].at, t.now());
  // Refused changes leave no entry.
  EXPECT_EQ(moveTo(t, id, "BAD"), "-1");
  EXPECT_EQ(auditOf(t, id).size(), 3u);

  bool ok = false;
  std::string listing = showAudit(t.server(), id, ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(listing.find("device " + original.substr(0, 4) + "... -> stra..."), std::string::npos)
      << listing;
  // The listing may show only the first four characters of a device, so the full identifier must
  // not occur anywhere in it.
  EXPECT_EQ(listing.find(original), std::string::npos) << "a whole device identifier is shown";
}

TEST(Audit, RevertWalksBackThroughTheMoves) {
  TestServer t;
  auto id = t.registerPlayer("Owner");
  std::string original = t.deviceOf(id);
  bool ok = true;
  revertDevice(t.server(), id, ok);
  EXPECT_FALSE(ok);  // nothing to revert
  ASSERT_EQ(moveTo(t, id, "second000000000"), "OK");
  ASSERT_EQ(moveTo(t, id, "third0000000000"), "OK");
  // The moves went from the original to second to third, so the first revert gives second and the
  // next the original. The one after that is refused: a revert does not count as a move to undo,
  // or the device would swing back and forth.
  revertDevice(t.server(), id, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(t.deviceOf(id), "second000000000");
  revertDevice(t.server(), id, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(t.deviceOf(id), original);
  revertDevice(t.server(), id, ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(t.deviceOf(id), original);
  // The owner's device holds keys again.
  EXPECT_EQ(t.keyFor(id).size(), 32u);
  auto log = auditOf(t, id);
  // Two moves and two successful reverts make four entries; the refused reverts are not logged.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0].kind, "revert");
  // A revert comes from the operator and not from a client request, so it has no address.
  EXPECT_EQ(log[0].address, "");
  EXPECT_EQ(log[0].newDevice, original);
}

// A mailer that keeps what it was given, standing in for an SMTP server.
struct KeptMails : Mailer {
  explicit KeptMails(std::vector<Mail>& kept) : kept(kept) {}
  bool send(const Mail& mail) override {
    kept.push_back(mail);
    return true;
  }
  // A reference to the test's own vector, since the server owns the mailer and the test still
  // needs the mails. The vector must therefore outlive the server.
  std::vector<Mail>& kept;
};

TEST(Audit, TheOwnerIsToldOfADeviceMoveWhenMailGoesOut) {
  for (bool smtp : {false, true}) {
    std::vector<Mail> kept;
    TestServer t([&](ServerConfig& c) { c.smtpUrl = smtp ? "smtp://127.0.0.1:1" : ""; });
    std::string error;
    auto dir = std::filesystem::path(t.config().dataDir) / "notice";
    std::filesystem::create_directories(dir);
    auto catalogue = CardCatalogue::fromXml(catalogueXml(), &error);
    // Has its own database in the notice folder, apart from the one t uses, and a clock fixed at
    // one moment. The single account created in it is the id=1 of the requests below.
    GameServer server(t.config(), std::move(*catalogue),
                      openSqliteStorage((dir / "db.sqlite").string(), &error, 1),
                      std::make_unique<KeptMails>(kept), [] { return std::int64_t{1767225600}; });
    auto ask = [&](const std::string& target) {
      return server.handle(Request{"GET", target, "", "203.0.113.7"}).body;
    };
    bool ok = false;
    createPlayer(server, "Owner", ok);
    ASSERT_TRUE(ok);
    ask("/quorlin_php/register_mail.php?id=1&mail=owner%40example.com");
    ASSERT_EQ(ask("/quorlin_php/updateDevice.php?id_device=stranger0000000&id=1"), "OK");
    // Without an SMTP address the mail would only land in a local folder, so no notice may be
    // handed to the mailer.
    if (!smtp) {
      EXPECT_TRUE(kept.empty()) << "a notice in the outbox reaches nobody";
      continue;
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].to, "owner@example.com");
    EXPECT_NE(kept[0].text.find("moved to another device"), std::string::npos);
    // The notice tells of the move but must not give away the new device identifier.
    EXPECT_EQ(kept[0].text.find("stranger0000000"), std::string::npos);
  }
}

}  // namespace
}  // namespace gameserver::testing
