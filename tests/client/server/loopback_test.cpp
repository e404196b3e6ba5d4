// The client's real request code (libcurl transport) against a running quorlin-server over
// loopback: register, log in, save, log in again.
#include <gtest/gtest.h>

#include <filesystem>

#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/server_settings.h"
#include "engine/net/curl_transport.h"
#include "engine/services/preference_store.h"
#include "tests/services/game-server/server_process.h"

namespace quorlin::server {
namespace {

namespace fs = std::filesystem;
using gameserver::testing::ServerProcess;

// Runs the client's requests over real sockets against a quorlin-server process started for the
// test. SetUp makes an empty directory, starts the server there and waits for it before giving the
// App its settings and curl transport; requests then advance only while run() turns frames.
class Loopback : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(gameserver::testing::serverBinary()))
      GTEST_SKIP() << "quorlin-server is not built";
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    dir = fs::temp_directory_path() / ("quorlin-loopback-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, so that the server starts
    // without old accounts.
    fs::remove_all(dir);
    fs::create_directories(dir);
    port = gameserver::testing::unusedPort();
    std::string source = QUORLIN_SOURCE_DIR;
    server = std::make_unique<ServerProcess>(
        dir, port,
        std::vector<std::string>{"--content", source + "/config/content", "--card-list",
                                 source + "/assets/CardList.xml"});
    // The process needs time to open its port; a request sent sooner would be refused.
    ASSERT_TRUE(server->waitUntilListening());
    app.provide(std::make_unique<engine::PreferenceStore>());
    // The secret is the shipped one: the server above reads the shipped settings.
    app.provide(std::make_unique<ServerSettings>(
        "http://127.0.0.1:" + std::to_string(port) + "/quorlin_php/", "Q7rL2mXv9KpT4wZs8NbC"));
    serverSettings().setRecovery([this] { ++recoveries; });
    app.provide(std::make_unique<engine::HttpClient>(std::make_unique<engine::CurlTransport>()));
  }
  void TearDown() override {
    // The server object goes before its directory, so the files are not removed from under it.
    server.reset();
    fs::remove_all(dir);
  }
  // Runs frames until the routine ends (wall-clock bound: the answers come over sockets).
  void run(engine::Routine routine) {
    auto id = app.routines().start(std::move(routine), this);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // On a stuck request the loop gives up after ten seconds and the caller's own checks report
    // the missing answer.
    while (app.routines().running(id) && std::chrono::steady_clock::now() < deadline) {
      app.runFrame();
      // The pause keeps the loop from taking a whole processor core while it waits for the socket.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  engine::Routine registerAccount(std::string& answer) {
    // The text is built in a callback because it must contain the key, which is known only after
    // the first answer.
    KeyedRequest request{.key = KeyKind::open, .build = [](const std::string& key) {
                           return texts::registration(key, profile::read(profile::keys::Id_Dev),
                                                      "L\xC3\xB6\xC3\xB6per");
                         }};
    KeyedResult result;
    co_await sendKeyed(std::move(request), result);
    answer = result.answer;
  }
  fs::path dir;
  unsigned short port = 0;
  std::unique_ptr<ServerProcess> server;
  engine::App app{engine::AppOptions{}};
  int recoveries = 0;
};

TEST_F(Loopback, RegisterLogInAndSave) {
  // Set before registering, because the registration text reads the identifier from the
  // preferences.
  engine::prefs().setString("Id_Dev", "loopback0000000");
  std::string id;
  run(registerAccount(id));
  // atoi gives 0 for text that does not start with a number, so an error answer fails here and is
  // printed.
  ASSERT_GT(std::atoi(id.c_str()), 0) << id;
  engine::prefs().setInt("Id", std::atoi(id.c_str()));
  std::string record;
  run(sendPlain(texts::login(), record));
  // The 25 bytes are 15 for the device, 8 for the name, whose two \xC3\xB6 letters take two bytes
  // each, and 2 slashes.
  EXPECT_EQ(record.substr(0, 25), "loopback0000000/L\xC3\xB6\xC3\xB6per/");  // signed with "?"
  engine::prefs().setInt("Gold", 834);  // spent: a video's gold needs a match first
  KeyedRequest save{.deviceBound = true,
                    .build = [](const std::string& key) { return texts::rewardVideoSave(key); }};
  KeyedResult result;
  run(sendKeyed(std::move(save), result));
  EXPECT_TRUE(result.ok()) << result.answer;
  run(sendPlain(texts::login(), record));
  // The slashes on both sides make 834 match a whole field and not part of a longer number.
  EXPECT_NE(record.find("/834/"), std::string::npos) << record;
  EXPECT_EQ(recoveries, 0);
}

}  // namespace
}  // namespace quorlin::server
