// The operator console in a real browser: Debian's headless Chromium, driven over the
// DevTools pipe, logs in to a running quorlin-server's admin listener with the token, finds a
// player, grants 100 gold with a reason and finds it in the ledger and in "login.php",
// changes the news and reads it from "news.txt"; a page asked for without the token and a
// form posted from another site are refused. Skipped when no Chromium is installed.
//
// With QUORLIN_CONSOLE_SCREENSHOTS=DIR the pages are also photographed at phone (540x960)
// and desktop (1000x600) sizes into DIR, for the docs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "protocol/profile_record.h"
#include "tests/e2e/automation_client.h"
#include "tests/e2e/headless_chromium.h"
#include "tests/e2e/server_sandbox.h"

namespace quorlin::testing {
namespace {

constexpr const char* kToken = "e2e-console-token-2026-quorlin";

std::vector<std::string> splitText(const std::string& text, char by) {
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == by)
      out.emplace_back();
    else
      out.back().push_back(c);
  }
  return out;
}

class ConsoleThroughChromium : public ::testing::Test {
 protected:
  void SetUp() override {
    browserBinary_ = chromiumBinary();
    if (browserBinary_.empty()) GTEST_SKIP() << "no Chromium installed (/usr/bin/chromium)";
    if (!std::filesystem::exists(gameserver::testing::serverBinary()))
      GTEST_SKIP() << "quorlin-server is not built";
    dir_ = std::filesystem::temp_directory_path() /
           ("quorlin-e2e-console-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    // The news is written into the content folder: a copy, never the repository's.
    std::filesystem::create_directories(dir_ / "content");
    const std::string source = QUORLIN_SOURCE_DIR;
    for (const auto& file : std::filesystem::directory_iterator(source + "/config/content"))
      std::filesystem::copy_file(file.path(), dir_ / "content" / file.path().filename());
    std::ofstream(dir_ / "token") << kToken << "\n";
    port_ = gameserver::testing::unusedPort();
    adminPort_ = gameserver::testing::unusedPort();
    server_ = std::make_unique<gameserver::testing::ServerProcess>(
        dir_, port_,
        std::vector<std::string>{"--content", (dir_ / "content").string(), "--card-list",
                                 source + "/assets/CardList.xml", "--admin-port",
                                 std::to_string(adminPort_), "--admin-token-file",
                                 (dir_ / "token").string()});
    ASSERT_TRUE(server_->waitUntilListening());
    browser_ = std::make_unique<HeadlessChromium>(browserBinary_, dir_ / "profile");
  }
  void TearDown() override {
    browser_.reset();
    server_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string admin(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(adminPort_) + path;
  }
  std::string game(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/quorlin_php/" + path;
  }
  // Sets the fields of the form holding `first` and sends it; false when nothing loaded.
  static bool send(BrowserPage& page, const std::string& first,
                   const std::vector<std::pair<std::string, std::string>>& values) {
    std::string script;
    for (const auto& [selector, value] : values)
      script += "document.querySelector(" + nlohmann::json(selector).dump() +
                ").value = " + nlohmann::json(value).dump() + ";";
    script += "document.querySelector(" + nlohmann::json(first).dump() + ").form.submit();";
    return page.navigateBy(script);
  }
  void photograph(BrowserPage& page, const std::string& name) {
    const char* dir = std::getenv("QUORLIN_CONSOLE_SCREENSHOTS");
    if (!dir) return;
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(page.screenshot(std::filesystem::path(dir) / (name + ".png")));
  }

  std::string browserBinary_;
  std::filesystem::path dir_;
  unsigned short port_ = 0, adminPort_ = 0;
  std::unique_ptr<gameserver::testing::ServerProcess> server_;
  std::unique_ptr<HeadlessChromium> browser_;
};

TEST_F(ConsoleThroughChromium, AnOperatorAnswersAComplaintFromTheBrowser) {
  // A player to complain: made by the operator command on the server's data.
  ChildProcess create(gameserver::testing::serverBinary(),
                      {"--config", std::string(QUORLIN_SOURCE_DIR) + "/config/quorlin-server.toml",
                       "--data-dir", (dir_ / "data").string(), "--card-list",
                       std::string(QUORLIN_SOURCE_DIR) + "/assets/CardList.xml", "--stage-list", "",
                       "--log-level", "error", "create-player", "Complainer"});
  auto created = create.readLine();
  ASSERT_TRUE(created && created->rfind("player ", 0) == 0) << created.value_or("no answer");
  const std::string id = splitText(*created, ' ').at(1);

  BrowserPage page(*browser_, 1000, 600);
  ASSERT_TRUE(page.ready()) << browser_->error();

  // Without the token: the login form instead of the player.
  ASSERT_TRUE(page.open(admin("/player?q=Complainer"))) << browser_->error();
  EXPECT_NE(page.text().find("Log in with the admin token"), std::string::npos) << page.text();
  EXPECT_EQ(page.text().find("Complainer"), std::string::npos);
  // A wrong token is refused.
  ASSERT_TRUE(send(page, "#token", {{"#token", "wrong-token-wrong-token"}}));
  EXPECT_NE(page.text().find("That is not the admin token"), std::string::npos);
  photograph(page, "console_login_1000x600");

  // Logged in: the live page.
  ASSERT_TRUE(send(page, "#token", {{"#token", kToken}})) << browser_->error();
  EXPECT_EQ(page.eval("location.pathname"), "/");
  EXPECT_NE(page.text().find("Live"), std::string::npos);

  // Find the player, grant 100 gold with a reason.
  ASSERT_TRUE(page.navigateBy("document.querySelector('nav a[href=\"/player\"]').click()"));
  ASSERT_TRUE(send(page, "#q", {{"#q", "Complainer"}}));
  EXPECT_EQ(page.eval("document.querySelector('h1').innerText"), "Complainer #" + id);
  ASSERT_TRUE(send(page, "#amount",
                   {{"#currency", "gold"}, {"#amount", "100"}, {"#reason", "refund: lost match"}}));
  const std::string after = page.text();
  EXPECT_NE(after.find("now has 1100 gold"), std::string::npos) << after;
  EXPECT_NE(after.find("+100"), std::string::npos);
  EXPECT_NE(after.find("refund: lost match"), std::string::npos);
  photograph(page, "console_player_1000x600");

  // The game's own record has it.
  ASSERT_TRUE(page.open(game("login.php?id=" + id)));
  auto record = splitText(page.text(), '/');
  const auto gold =
      static_cast<std::size_t>(protocol::record::indexOf(protocol::record::Field::Gold));
  ASSERT_GT(record.size(), gold);
  EXPECT_EQ(record[gold], "1100");

  // The news, edited and answered at once.
  ASSERT_TRUE(page.open(admin("/texts")));
  ASSERT_TRUE(send(page, "#title", {{"#title", "Winter cup"}, {"#text", "Starts on Friday"}}));
  EXPECT_NE(page.text().find("news: Winter cup"), std::string::npos) << page.text();
  ASSERT_TRUE(page.open(game("news.txt")));
  EXPECT_EQ(page.text(), "Winter cup#Starts on Friday#OFF#");

  // A form on another site that posts to the console: refused, nothing granted.
  const std::string forged = "data:text/html,<form method=post action='" + admin("/player/grant") +
                             "'><input name=id value=" + id +
                             "><input name=currency value=gold><input name=amount value=5000>"
                             "<input name=reason value=forged></form>";
  ASSERT_TRUE(page.open(forged));
  ASSERT_TRUE(page.navigateBy("document.forms[0].submit()"));
  EXPECT_NE(page.text().find("Nothing was changed"), std::string::npos) << page.text();
  ASSERT_TRUE(page.open(game("login.php?id=" + id)));
  EXPECT_EQ(splitText(page.text(), '/').at(gold), "1100");

  // The live figures update in the page.
  ASSERT_TRUE(page.open(admin("/")));
  for (int i = 0; i < 30 && page.eval("document.getElementById('live-status').innerText")
                                    .get<std::string>()
                                    .rfind("Server time", 0) != 0;
       ++i) {
    get(port_, "/quorlin_php/login.php?id=" + id);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  EXPECT_EQ(page.eval("document.getElementById('live-status').innerText")
                .get<std::string>()
                .rfind("Server time", 0),
            0u);
  EXPECT_NE(page.text().find("login.php"), std::string::npos);
  photograph(page, "console_live_1000x600");

  if (std::getenv("QUORLIN_CONSOLE_SCREENSHOTS")) {
    // A minute of requests, some refused (unknown accounts, bursts over the address's rate
    // limit), so the charts have something to show.
    BrowserPage phone(*browser_, 540, 960);
    ASSERT_TRUE(page.open(admin("/")));
    ASSERT_TRUE(phone.open(admin("/")));
    std::atomic<bool> busy = true;
    std::thread traffic([&] {
      const std::string paths[] = {"news.txt",    "version_int.txt",    "login.php?id=" + id,
                                   "warning.txt", "login.php?id=99999", "ladder.php"};
      for (int n = 0; busy; ++n) {
        get(port_, "/quorlin_php/" + paths[n % 6]);
        std::this_thread::sleep_for(std::chrono::milliseconds(n / 200 % 3 == 0 ? 4 : 15));
      }
    });
    std::this_thread::sleep_for(std::chrono::seconds(60));
    photograph(page, "console_live_1000x600");
    photograph(phone, "console_live_540x960");
    busy = false;
    traffic.join();
    for (const auto& [path, name] : std::vector<std::pair<std::string, std::string>>{
             {"/player?q=" + id, "console_player_540x960"},
             {"/texts", "console_texts_540x960"},
             {"/tournaments", "console_tournaments_540x960"}}) {
      ASSERT_TRUE(phone.open(admin(path)));
      photograph(phone, name);
    }
    for (const auto& [path, name] : std::vector<std::pair<std::string, std::string>>{
             {"/texts", "console_texts_1000x600"},
             {"/tournaments", "console_tournaments_1000x600"},
             {"/season", "console_season_1000x600"}}) {
      ASSERT_TRUE(page.open(admin(path)));
      photograph(page, name);
    }
  }
}

}  // namespace
}  // namespace quorlin::testing
