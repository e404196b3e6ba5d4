// The client's request code against the real game server, in-process: the engine's HTTP
// client hands each request to the server's handler as the wire would deliver it.
#include <gtest/gtest.h>

#include "client/catalogue/collection_strings.h"
#include "client/profile/profile_keys.h"
#include "client/server/request_texts.h"
#include "client/server/requests.h"
#include "client/server/server_settings.h"
#include "engine/net/scripted_transport.h"
#include "engine/services/preference_store.h"
#include "tests/client/in_process_server.h"

namespace quorlin::server {
namespace {

constexpr const char* kSecret = testing::kServerSecret;

class ClientMeetsServer : public ::testing::Test, public testing::InProcessServer {
 protected:
  ClientMeetsServer() : InProcessServer("meet") {
    app.provide(std::make_unique<engine::PreferenceStore>());
    app.provide(std::make_unique<ServerSettings>("http://game.test/quorlin_php/", kSecret))
        .setRecovery([this] { ++recoveries; });
    app.provide(std::make_unique<engine::HttpClient>(transport()));
  }
  void run(engine::Routine routine) {
    app.routines().start(std::move(routine), this);
    for (int i = 0; i < 10; ++i) app.runFrame();
  }
  // Registers like the login screen: a fresh device identifier, an open key, the name.
  engine::Routine registerAccount(std::string name, std::string& answer) {
    engine::prefs().setStringProtected("Id_Dev", "qwertyuiop12345");
    // Named, not a temporary inside co_await: GCC 12 destroys those twice.
    KeyedRequest request{.key = KeyKind::open, .build = [name](const std::string& key) {
                           return texts::registration(key, profile::read(profile::keys::Id_Dev),
                                                      name);
                         }};
    KeyedResult result;
    co_await sendKeyed(std::move(request), result);
    answer = result.answer;
  }
  engine::App app{engine::AppOptions{}};
  int recoveries = 0;
};

TEST_F(ClientMeetsServer, RegisterLogInAndSave) {
  std::string id;
  run(registerAccount("Jos\xC3\xA9", id));  // a name outside ASCII is signed with "?"
  ASSERT_GT(std::atoi(id.c_str()), 0) << id;
  engine::prefs().setIntProtected("Id", std::atoi(id.c_str()));
  std::string record;
  run(sendPlain(texts::login(), record));
  EXPECT_EQ(record.substr(0, 24), "qwertyuiop12345/Jos\xC3\xA9/0/");
  // A stage prize of 100 gold (the server checks that a save's gains have a cause); the
  // collection keeps the starter deck's cards (the server refuses a save that takes them).
  engine::prefs().setInt("Gold", 1100);
  engine::prefs().setInt("Gem", 0);
  const std::string collection = Utils::DefaultCollection();
  engine::prefs().setString("Collection", collection);
  engine::prefs().setString("CollectionFoil", "");
  KeyedResult save;
  run(sendKeyed(KeyedRequest{.deviceBound = true,
                             .build = [](const std::string& key) { return texts::stageSave(key); }},
                save));
  EXPECT_TRUE(save.ok()) << save.answer;
  run(sendPlain(texts::login(), record));
  EXPECT_NE(record.find("/" + collection + "/"), std::string::npos);
  EXPECT_NE(record.find("/0/1100/"), std::string::npos);
  EXPECT_EQ(recoveries, 0);
}

TEST_F(ClientMeetsServer, AnotherDeviceTakesTheAccountOver) {
  std::string id;
  run(registerAccount("Moved", id));
  engine::prefs().setIntProtected("Id", std::atoi(id.c_str()));
  engine::prefs().setStringProtected("Id_Dev", "newphone0000000");
  KeyedResult save;
  KeyedRequest gold{.build = [](const std::string& key) { return texts::rewardVideoSave(key); }};
  run(sendKeyed(gold, save));
  EXPECT_EQ(save.outcome, KeyedResult::Outcome::keyRefused);  // bound to the old device
  EXPECT_EQ(recoveries, 1);
  std::string answer;
  run(sendPlain(texts::updateDevice(), answer));
  EXPECT_EQ(answer, "OK");
  run(sendKeyed(gold, save));
  EXPECT_TRUE(save.ok());
}

}  // namespace
}  // namespace quorlin::server
