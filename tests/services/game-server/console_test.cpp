// The operator console's handlers in-process: the token and sessions, the cross-site checks,
// escaping and masking, the table of bad input (a clear error, nothing changed, nothing
// logged), and each change with its audit entry.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "services/game-server/admin_console/console.h"
#include "services/game-server/admin_console/html.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver {
namespace {

using console::Console;
using testing::TestServer;

// Drives the operator console by handing it request objects directly, with no socket, and reads
// the effects back from the test server's storage and game endpoints. A login yields a session
// cookie, and a page then yields the check token that each change must send along with it. Most
// tests log in first, post forms through the fixture and compare status, page text, ledger and
// audit log. Refused requests must leave all of these as they were, while accepted ones answer 303
// and leave an audit entry.
constexpr const char* kToken = "console-token-for-tests-0001";
constexpr const char* kHost = "127.0.0.1:9999";
// This must stay the http form of kHost. Both headers go out with ordinary requests, and an origin
// that doesn't match is what the cross-site test relies on.
constexpr const char* kOrigin = "http://127.0.0.1:9999";

// Reads a form field's value from a page by plain text search, so the markup must have the value
// attribute right after the name. For name="csrf" value="ab" it returns ab. The result is still
// HTML-escaped, and a missing field gives an empty string.
std::string field(const std::string& html, const std::string& name) {
  std::string marker = "name=\"" + name + "\" value=\"";
  auto at = html.find(marker);
  if (at == std::string::npos) return "";
  at += marker.size();
  return html.substr(at, html.find('"', at) - at);
}

// Returns the first header with exactly this spelling; case matters. A missing header gives an
// empty string, which the failed login test uses to show that no cookie was set.
std::string headerOf(const metrics::AdminResponse& r, const std::string& name) {
  for (const auto& [key, value] : r.headers)
    if (key == name) return value;
  return "";
}

class ConsoleTest : public ::testing::Test {
 protected:
  // The 60 is the idle limit in minutes, while the clock counts seconds. The lambda reads clock_
  // on every call, so a test ages a session by adding to that field.
  ConsoleTest()
      : console_(t_.server(), console::ConsoleOptions{kToken, 60, [this] { return clock_; }}) {}

  metrics::AdminResponse send(const std::string& method, const std::string& target,
                              const std::string& body = "", bool withCookie = true,
                              std::string origin = kOrigin) {
    metrics::AdminRequest r{method, target, body, "10.0.0.7", {{"host", kHost}}};
    if (!origin.empty()) r.headers.emplace_back("origin", origin);
    if (withCookie && !cookie_.empty())
      r.headers.emplace_back("cookie", "quorlin_console=" + cookie_);
    return console_.handle(r);
  }
  // Takes the session from the login answer and the check token from a page shown to that session.
  // A failed ASSERT here leaves only this helper, so the calling test would go on and fail at its
  // next check.
  void logIn() {
    auto r = send("POST", "/login", std::string("token=") + kToken, false);
    ASSERT_EQ(r.status, 303);
    std::string set = headerOf(r, "Set-Cookie");
    // Cuts out the text between the first equals sign and the first semicolon. For
    // "quorlin_console=ab; HttpOnly" these are at 15 and 18, so two characters are taken from
    // position 16.
    cookie_ = set.substr(set.find('=') + 1, set.find(';') - set.find('=') - 1);
    csrf_ = field(send("GET", "/player").body, "csrf");
    ASSERT_FALSE(csrf_.empty());
  }
  // A post from the console's own page, with the session's check token.
  metrics::AdminResponse post(const std::string& target, const std::string& form) {
    return send("POST", target, "csrf=" + csrf_ + "&" + form);
  }
  // Counts up to 1000 rows, far more than a test writes, so a comparison before and after sees
  // every new row.
  std::size_t ledgerRows(std::int32_t id) {
    std::size_t n = 0;
    t_.server().storage().read([&](StorageSession& s) { n = s.ledger(id, 1000).size(); });
    return n;
  }
  // Entries come newest first, which the tests rely on when they index them. Account 0 holds the
  // changes that concern no single player, such as texts, tournaments and seasons.
  std::vector<AuditEntry> audit(std::int32_t id) {
    std::vector<AuditEntry> entries;
    t_.server().storage().read([&](StorageSession& s) { entries = s.audit(id, 1000); });
    return entries;
  }

  // The order of these members matters. The console is built from the server and a callback that
  // reads the clock, so both must exist before it and outlive it.
  TestServer t_;
  double clock_ = 1000;
  Console console_;
  std::string cookie_, csrf_;
};

TEST_F(ConsoleTest, PagesNeedALoginWithTheToken) {
  EXPECT_EQ(send("GET", "/").status, 401);
  EXPECT_NE(send("GET", "/player?q=1").body.find("Log in with the admin token"), std::string::npos);
  auto wrong = send("POST", "/login", "token=not-the-token-at-all-000", false);
  EXPECT_EQ(wrong.status, 403);
  EXPECT_EQ(headerOf(wrong, "Set-Cookie"), "");
  auto right = send("POST", "/login", std::string("token=") + kToken, false);
  EXPECT_EQ(right.status, 303);
  std::string cookie = headerOf(right, "Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  // A made-up session is no session.
  cookie_ = std::string(64, 'a');
  EXPECT_EQ(send("GET", "/").status, 401);
}

TEST_F(ConsoleTest, ASessionEndsWhenIdleOrLoggedOut) {
  logIn();
  EXPECT_EQ(send("GET", "/").status, 200);
  // 59 minutes is inside the 60-minute limit; the 61 minutes added after the next request are past
  // it.
  clock_ += 59 * 60;
  EXPECT_EQ(send("GET", "/").status, 200);  // seen: the idle time starts again
  clock_ += 61 * 60;
  EXPECT_EQ(send("GET", "/").status, 401);
  logIn();
  EXPECT_EQ(post("/logout", "").status, 303);
  // The cookie is still sent here, so the 401 means that the server itself has dropped the
  // session, not that the browser forgot it.
  EXPECT_EQ(send("GET", "/").status, 401);
}

TEST_F(ConsoleTest, CrossSitePostsChangeNothing) {
  std::int32_t id = t_.registerPlayer("Target");
  logIn();
  const std::size_t rows = ledgerRows(id);
  const std::string grant = "id=" + std::to_string(id) + "&currency=gold&amount=100&reason=x";
  struct Case {
    const char* what;
    std::string body, origin;
    bool cookie;
  };
  // Each case differs from a valid grant in exactly one thing, so its 403 can only come from the
  // check named in the first column.
  const Case cases[] = {
      {"no check token", grant, kOrigin, true},
      {"a wrong check token", "csrf=" + std::string(64, '0') + "&" + grant, kOrigin, true},
      {"another site's origin", "csrf=" + csrf_ + "&" + grant, "http://evil.example", true},
      {"an opaque origin", "csrf=" + csrf_ + "&" + grant, "null", true},
      {"no session cookie", "csrf=" + csrf_ + "&" + grant, kOrigin, false},
  };
  for (const auto& c : cases) {
    auto r = send("POST", "/player/grant", c.body, c.cookie, c.origin);
    EXPECT_EQ(r.status, 403) << c.what;
    EXPECT_NE(r.body.find("Nothing was changed"), std::string::npos) << c.what;
  }
  EXPECT_EQ(ledgerRows(id), rows);
  EXPECT_TRUE(audit(id).empty());
  EXPECT_EQ(t_.profile(id).gold, 1000);
  // A login from another site's form is refused too.
  EXPECT_EQ(
      send("POST", "/login", std::string("token=") + kToken, false, "http://evil.example").status,
      403);
}

TEST_F(ConsoleTest, BadInputGetsAnErrorPageAndChangesNothing) {
  std::int32_t id = t_.registerPlayer("Target");
  logIn();
  const std::string player = "id=" + std::to_string(id);
  // The texts are kept as they were before the bad posts, to be compared at the end.
  const std::string news = t_.server().contentFile("news.txt");
  const std::string version = t_.server().contentFile("version_int.txt");
  struct Case {
    std::string target, form;
    int status;
    std::string says;
  };
  // All of these go through post() with a valid session and check token, so it is the input that
  // gets refused. Some mistakes show only after decoding: %2B is a plus sign, %0A a line break,
  // %01 a control character and %23 the # that separates the parts of news.txt. Others look right
  // but can't exist, such as 30 February or month 13, and 99999999999 doesn't fit in 32 bits. An
  // empty expected text matches any page, leaving the status and the closing sentence to check.
  const Case cases[] = {
      {"/player/grant", player + "&currency=gold&amount=abc&reason=r", 400, "not an amount"},
      {"/player/grant", player + "&currency=gold&amount=&reason=r", 400, "not an amount"},
      {"/player/grant", player + "&currency=gold&amount=0&reason=r", 400, "not an amount"},
      {"/player/grant", player + "&currency=gold&amount=99999999999&reason=r", 400,
       "not an amount"},
      {"/player/grant", player + "&currency=gold&amount=1%2B1&reason=r", 400, "not an amount"},
      {"/player/grant", player + "&currency=rubies&amount=5&reason=r", 400, "gold, gems or dust"},
      {"/player/grant", player + "&currency=gold&amount=5&reason=", 400, "reason"},
      {"/player/grant", player + "&currency=gold&amount=5&reason=a%0Ab", 400, "reason"},
      {"/player/grant", "id=98765&currency=gold&amount=5&reason=r", 404, "no account 98765"},
      {"/player/grant", "id=x&currency=gold&amount=5&reason=r", 400, "account number"},
      {"/player/revert", player, 409, "no device move"},
      {"/player/revert", "id=98765", 404, "no account"},
      {"/tournaments/schedule", "type=7", 400, "type must be 0 to 6"},
      {"/tournaments/schedule", "type=1&start=2027-02-30+10%3A00%3A00", 400, "is not a time"},
      {"/tournaments/schedule", "type=1&start=tomorrow", 400, "is not a time"},
      {"/tournaments/schedule", "type=1&prizes=1%2C2", 400, "seven whole numbers"},
      {"/tournament/close", "id=4242", 409, ""},
      {"/tournament/pay", "id=", 400, "tournament number"},
      {"/season/end", "time=2027-13-01+00%3A00%3A00", 400, "is not a time"},
      {"/texts/news", "title=a%23b&text=t&button=OFF&link=", 400, "may not hold"},
      {"/texts/news", "title=a%01&text=t&button=OFF&link=", 400, "control character"},
      {"/texts/version", "version=forty", 400, "not a version"},
      {"/texts/version", "version=0", 400, "not a version"},
      {"/player", "", 405, "cannot be posted"},
  };
  for (const auto& c : cases) {
    auto r = post(c.target, c.form);
    EXPECT_EQ(r.status, c.status) << c.target << " " << c.form;
    // The page shows its messages escaped, so the expected text is escaped in the same way before
    // the search.
    EXPECT_NE(r.body.find(console::escape(c.says)), std::string::npos)
        << c.target << " " << c.form << "\n"
        << r.body;
    EXPECT_NE(r.body.find("Nothing was changed"), std::string::npos) << c.target;
  }
  EXPECT_EQ(t_.profile(id).gold, 1000);
  // Registration itself writes no ledger row, so the count is exactly 0 and needs no earlier value
  // to compare with.
  EXPECT_EQ(ledgerRows(id), 0u);
  EXPECT_TRUE(audit(id).empty());
  EXPECT_TRUE(audit(0).empty());
  EXPECT_EQ(t_.server().contentFile("news.txt"), news);
  EXPECT_EQ(t_.server().contentFile("version_int.txt"), version);
  auto unknown = send("GET", "/player?q=Nobody");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_NE(unknown.body.find("No player has the number or name \"Nobody\""), std::string::npos);
  EXPECT_EQ(send("GET", "/tournament?id=77").status, 404);
  EXPECT_EQ(send("GET", "/nowhere").status, 404);
}

TEST_F(ConsoleTest, AGrantGoesThroughTheLedgerAndTheAuditLog) {
  std::int32_t id = t_.registerPlayer("Granted");
  logIn();
  auto r = post("/player/grant",
                "id=" + std::to_string(id) + "&currency=gold&amount=100&reason=lost+match+refund");
  ASSERT_EQ(r.status, 303);
  // The answer redirects to the player's page, so reloading it in a browser doesn't send the grant
  // again.
  EXPECT_EQ(headerOf(r, "Location"), "/player?q=" + std::to_string(id));
  EXPECT_EQ(t_.profile(id).gold, 1100);
  std::vector<LedgerEntry> ledger;
  t_.server().storage().read([&](StorageSession& s) { ledger = s.ledger(id, 10); });
  ASSERT_FALSE(ledger.empty());
  // The newest row comes first, so index 0 is the grant just made. Its cause marks it as an
  // operator's change.
  EXPECT_EQ(ledger[0].cause, "admin");
  EXPECT_EQ(ledger[0].gold, 100);
  EXPECT_EQ(ledger[0].note, "lost match refund");
  auto entries = audit(id);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].kind, "console");
  EXPECT_EQ(entries[0].address, "10.0.0.7");
  // The audit detail has currency, signed amount and reason in one line. The plus signs in the
  // posted reason were decoded to spaces.
  EXPECT_EQ(entries[0].detail, "grant gold +100: lost match refund");
  // The next page tells what was done, once, and shows the row.
  auto page = send("GET", "/player?q=Granted");
  EXPECT_NE(page.body.find("class=\"notice\""), std::string::npos);
  EXPECT_NE(page.body.find("lost match refund"), std::string::npos);
  // The same page is asked for again: the notice belongs to the first view after the change and is
  // gone by the second.
  EXPECT_EQ(send("GET", "/player?q=Granted").body.find("class=\"notice\""), std::string::npos);
  // Taking more than there is leaves 0.
  ASSERT_EQ(post("/player/grant", "id=" + std::to_string(id) + "&currency=gems&amount=-5&reason=r")
                .status,
            303);
  EXPECT_EQ(t_.profile(id).gem, 0);
}

TEST_F(ConsoleTest, PagesEscapeWhatTheyShowAndMaskIdentifiers) {
  std::int32_t id = t_.registerPlayer("Shown");
  logIn();
  // The reason decodes to a script element followed by a double quote, so it would break out of
  // both element text and a quoted attribute if it were shown raw.
  ASSERT_EQ(post("/player/grant",
                 "id=" + std::to_string(id) +
                     "&currency=dust&amount=3&reason=%3Cscript%3Ealert(1)%3C%2Fscript%3E%22")
                .status,
            303);
  ASSERT_EQ(post("/texts/news", "title=%3Cb%3EBold&text=x&button=OFF&link=").status, 303);
  const std::string device = t_.deviceOf(id);
  // Player page, texts and live page are all searched, because the grant's reason, the news title
  // and the device can come up in different places.
  for (const std::string target :
       {"/player?q=" + std::to_string(id), std::string("/texts"), std::string("/")}) {
    auto page = send("GET", target);
    ASSERT_EQ(page.status, 200) << target;
    EXPECT_EQ(page.body.find("<script>alert"), std::string::npos) << target;
    EXPECT_EQ(page.body.find("<b>Bold"), std::string::npos) << target;
    EXPECT_EQ(page.body.find(device), std::string::npos) << target;
  }
  auto page = send("GET", "/player?q=" + std::to_string(id));
  EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;&quot;"), std::string::npos);
  // An operator sees the first four characters of the device and then dots, enough to tell devices
  // apart without showing the whole identifier.
  EXPECT_NE(page.body.find(device.substr(0, 4) + "..."), std::string::npos);
  EXPECT_EQ(console::escape("<a href='x'>&\""), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;");
}

TEST_F(ConsoleTest, ADeviceMoveIsRevertedAndLogged) {
  std::int32_t id = t_.registerPlayer("Moved");
  const std::string before = t_.deviceOf(id);
  // The move is made through the game's own endpoint, so the revert has a real earlier device to
  // go back to.
  ASSERT_EQ(
      t_.get("/quorlin_php/updateDevice.php?id_device=stranger0000000&id=" + std::to_string(id)),
      "OK");
  logIn();
  ASSERT_EQ(post("/player/revert", "id=" + std::to_string(id)).status, 303);
  EXPECT_EQ(t_.deviceOf(id), before);
  auto entries = audit(id);
  ASSERT_GE(entries.size(), 3u);  // the move, the revert, the console's entry
  // Newest first: the console's entry is written after the revert's own, and the move lies below
  // both.
  EXPECT_EQ(entries[0].kind, "console");
  EXPECT_EQ(entries[1].kind, "revert");
}

TEST_F(ConsoleTest, TournamentsAndSeasonsRunFromTheConsole) {
  logIn();
  // Returns the first tournament in the list, which after a scheduling is the new one. An empty
  // list gives a default tournament instead of reading past the end.
  auto latest = [&] {
    std::vector<Tournament> list;
    t_.server().storage().read([&](StorageSession& s) { list = s.tournaments(5); });
    return list.empty() ? Tournament{} : list.front();
  };
  // The weekly one is open: close it, pay it, and schedule another in its place.
  const std::string open = std::to_string(latest().id);
  EXPECT_NE(send("GET", "/tournament?id=" + open).body.find("Close now"), std::string::npos);
  // While the weekly tournament is in its open phase, another can't be scheduled over it. The same
  // type is accepted below, once that one has been closed.
  EXPECT_EQ(post("/tournaments/schedule", "type=3").status, 409);  // inside its open phase
  ASSERT_EQ(post("/tournament/close", "id=" + open).status, 303);
  EXPECT_NE(send("GET", "/tournament?id=" + open).body.find("Pay the uncollected"),
            std::string::npos);
  ASSERT_EQ(post("/tournament/pay", "id=" + open).status, 303);
  // An empty start means now, as the audit line checked below says. The prizes are seven numbers
  // joined by encoded commas.
  ASSERT_EQ(post("/tournaments/schedule", "type=3&start=&prizes=9%2C8%2C7%2C6%2C5%2C4%2C3").status,
            303);
  const Tournament scheduled = latest();
  EXPECT_EQ(scheduled.type, 3);
  EXPECT_EQ(scheduled.prizes[0], 9);
  EXPECT_NE(send("GET", "/tournaments").body.find("#" + std::to_string(scheduled.id)),
            std::string::npos);
  ASSERT_EQ(post("/season/roll", "").status, 303);
  EXPECT_NE(send("GET", "/season").body.find("Season"), std::string::npos);
  std::vector<std::string> done;
  for (const auto& e : audit(0)) done.push_back(e.detail);
  // Four changes, four entries: the scheduling refused with 409 left none. The list runs from the
  // newest at 0 to the oldest at 3.
  ASSERT_EQ(done.size(), 4u);
  EXPECT_EQ(done[3], "close tournament " + open);
  EXPECT_EQ(done[2], "pay tournament " + open);
  EXPECT_EQ(done[1], "schedule tournament of type 3 from now, prizes 9,8,7,6,5,4,3");
  EXPECT_EQ(done[0], "roll the season");
  // Logged under account 0, shown on the live page.
  EXPECT_NE(send("GET", "/").body.find("roll the season"), std::string::npos);
}

TEST_F(ConsoleTest, TextsAreAnsweredAtOnce) {
  logIn();
  ASSERT_EQ(
      post("/texts/news", "title=Big+update&text=New+cards&button=Read&link=https%3A%2F%2Fx.test")
          .status,
      303);
  // The four form fields are joined with #, which is why a # inside a title has to be refused.
  EXPECT_EQ(t_.get("/quorlin_php/news.txt"), "Big update#New cards#Read#https://x.test");
  ASSERT_EQ(post("/texts/warning", "warning=Maintenance+at+18%3A00").status, 303);
  EXPECT_EQ(t_.get("/quorlin_php/warning.txt"), "Maintenance at 18:00");
  ASSERT_EQ(post("/texts/version", "version=45").status, 303);
  EXPECT_EQ(t_.get("/quorlin_php/version_int.txt"), "45");
  auto page = send("GET", "/texts");
  EXPECT_NE(page.body.find("value=\"Big update\""), std::string::npos);
  // One entry for each of the three texts changed; reading them back adds none.
  EXPECT_EQ(audit(0).size(), 3u);
}

TEST_F(ConsoleTest, TheLiveViewReadsTheRegistry) {
  logIn();
  // A refused game login gives the live view something to count under that endpoint.
  t_.get("/quorlin_php/login.php?id=424242");  // answered "-1": a refusal
  auto r = send("GET", "/live.json");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.contentType, "application/json");
  EXPECT_NE(r.body.find("\"login.php\":{"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("\"refusals\":1.0"), std::string::npos) << r.body;
  EXPECT_NE(r.body.find("\"storage\":{"), std::string::npos);
  EXPECT_EQ(send("GET", "/live.json", "", false).status, 401);
  // The script is served without a session, unlike the live figures, which answer 401 without the
  // cookie.
  EXPECT_EQ(send("GET", "/console.js", "", false).status, 200);
}

}  // namespace
}  // namespace gameserver
