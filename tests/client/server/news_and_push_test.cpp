// The news box and the push registration against scripted server answers.
#include <gtest/gtest.h>

#include "client/server/news_script.h"
#include "client/server/push_registration.h"
#include "client/server/request_texts.h"
#include "client/server/server_settings.h"
#include "engine/core/text.h"
#include "engine/net/scripted_transport.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/external_links.h"
#include "engine/services/preference_store.h"
#include "engine/services/push_identity.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_components.h"

namespace quorlin {
namespace {

// Tests the news box and the push registration with a scripted transport in place of the network.
// A test sets the answer for each address, starts the request, runs frames so that the routines
// can finish, then reads the screen's texts, the stored preferences and the recorded requests. The
// addresses are matched from this base on, so the settings and the rules must share it.
const std::string B = "http://game.test/quorlin_php/";

// Holds one loaded News screen with a stored account, 12 on device abcdefghij12345, whose values
// reappear in the scripted addresses below.
struct ServerScreen : ::testing::Test {
  ServerScreen() {
    app.provide(std::make_unique<engine::PreferenceStore>());
    auto& settings =
        app.provide(std::make_unique<server::ServerSettings>(B, "Q7rL2mXv9KpT4wZs8NbC"));
    // Counts recoveries instead of loading another screen, so a test can tell whether a refused
    // key asked for one.
    settings.setRecovery([this] { ++recoveries; });
    freshNetwork();
    app.provide(std::make_unique<engine::ExternalLinks>(engine::ExternalLinks::recordOnly));
    auto& registry = app.provide(std::make_unique<engine::ComponentRegistry>());
    engine::ui::install(app);
    // Layouts name their components by text, so the interface types and this one are registered
    // before the scene is loaded.
    registry.add<NewsScript>("NewsScript");
    auto& layouts = app.provide(std::make_unique<engine::LayoutLibrary>(""));
    auto text = [](const char* name) {
      return nlohmann::json{{"name", name}, {"components", {{{"type", "Text"}}}}};
    };
    // A small layout built in place with the node names the tests look up. The button starts
    // inactive, so it is seen only if a refresh turns it on.
    layouts.addLayout("News", {{"name", "News"},
                               {"components", {{{"type", "NewsScript"}}}},
                               {"children",
                                {text("NewsTitleText"),
                                 text("NewsDescText"),
                                 {{"name", "NewsButton"},
                                  {"active", false},
                                  {"components", {{{"type", "Button"}}}},
                                  {"children", {text("NewsButtonText")}}},
                                 {{"name", "LoadingPanel"}}}}});
    app.provide(std::make_unique<engine::SceneManager>()).loadNow("News");
    // One frame lets the loaded screen start before the tests call its script.
    app.runFrame();
    news = engine::scenes().find("News")->getComponent<NewsScript>();
    engine::prefs().setInt("Id", 12);
    engine::prefs().setString("Id_Dev", "abcdefghij12345");
  }
  // A new scripted transport: no rules, nothing recorded.
  void freshNetwork() {
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    // The plain pointer is taken before the move, because the HTTP client owns the transport from
    // then on. Each call replaces that client, so net must be set anew with it.
    net = scripted.get();
    app.provide(std::make_unique<engine::HttpClient>(std::move(scripted)));
  }
  void frames(int n = 10) {
    for (int i = 0; i < n; ++i) app.runFrame();
  }
  bool active(const char* name) { return engine::scenes().find(name)->activeInHierarchy(); }
  std::string text(const char* name) {
    return engine::scenes().find(name)->getComponent<engine::ui::Text>()->text;
  }

  engine::App app{engine::AppOptions{}};
  engine::ScriptedTransport* net = nullptr;
  NewsScript* news = nullptr;
  int recoveries = 0;
};

TEST_F(ServerScreen, NewsShowsItsFieldsAndTheButtonUnlessOff) {
  struct Case {
    const char* record;
    bool button;
  } cases[] = {{"Season 3#Ranked play resets#READ#https://news.example/s3", true},
               {"Welcome#Collect cards#OFF#", false}};
  for (const Case& c : cases) {
    net->on(B + "news.txt", c.record, 1);
    news->RefreshNews();
    // Checked before any frame runs: the overlay appears with the call itself, not with the
    // answer.
    EXPECT_TRUE(active("LoadingPanel"));
    frames();
    // The fields are title, description, button text and link. The second record ends in '#', so
    // its fourth field exists but is empty.
    std::vector<std::string> fields = engine::text::split(c.record, '#');
    EXPECT_EQ(text("NewsTitleText"), fields[0]);
    EXPECT_EQ(text("NewsDescText"), fields[1]);
    EXPECT_EQ(active("NewsButton"), c.button) << c.record;
    EXPECT_FALSE(active("LoadingPanel"));
    // An empty link opens nothing.
    const auto& opened = app.get<engine::ExternalLinks>().opened();
    // The list is a reference that grows and is shared by both rounds, so its size is noted before
    // the click and compared after it.
    const std::size_t before = opened.size();
    news->ButtonNewsClick();
    EXPECT_EQ(opened.size(), before + (fields[3].empty() ? 0 : 1));
    if (!fields[3].empty()) EXPECT_EQ(opened.back(), fields[3]);
  }
}

TEST_F(ServerScreen, AShortNewsRecordKeepsTheLoadingOverlay) {
  // Two of the four fields are absent. The title did arrive, yet it is not shown, so a record is
  // taken whole or not at all.
  net->on(B + "news.txt", "Title only#no more");
  news->RefreshNews();
  frames();
  EXPECT_TRUE(active("LoadingPanel"));
  EXPECT_EQ(text("NewsTitleText"), "");
}

TEST_F(ServerScreen, PushRegistrationStoresTheIdentifierOnlyOnOk) {
  struct Case {
    const char* device;
    const char* key;
    const char* answer;
    const char* stored;
    int recoveries;
  } cases[] = {
      {"abcdefghij12345", "k1", "OK", "push-1", 0},
      {"abcdefghij12345", "k1", "OK\n", "", 0},  // not "OK": nothing stored
      {"zzzzzzzzzz00000", "k1", "OK", "", 0},    // another device holds the account
      {"abcdefghij12345", "-1", "OK", "", 1},    // a refused key loads "Login"
  };
  for (const Case& c : cases) {
    // The rows share one App: without clearing this, push-1 from the first row would still be
    // stored when the second expects nothing.
    engine::prefs().setString("ID_Pingwell", "");
    recoveries = 0;
    freshNetwork();
    // Registration takes three requests in turn: the account's device, a key for that device, then
    // the update. Row three stops at a foreign device without a recovery, row four at the refused
    // key with one.
    net->on(B + "check_device.php?id=12", c.device, 1);
    net->on(B + "crypt_key_dev.php?id=12&id_d=abcdefghij12345", c.key, 1);
    net->onPrefix(B + "updateGeneric.php", c.answer, 1);
    server::SendDelayedPush(*news, "push-1", "token-1");
    frames();
    EXPECT_EQ(engine::prefs().getString("ID_Pingwell"), c.stored) << c.answer << c.device;
    EXPECT_EQ(recoveries, c.recoveries);
    // Only the successful row checks the last recorded text, which must carry both the key k1 and
    // the identifier.
    if (std::string(c.stored) == "push-1")
      EXPECT_EQ(net->texts().back(), server::texts::pushRegistration("k1", "push-1"));
  }
}

TEST_F(ServerScreen, ThePushServiceHandsItsIdentifierToTheScreen) {
  auto& push = app.provide(std::make_unique<engine::PushIdentity>());
  net->on(B + "check_device.php?id=12", "abcdefghij12345");
  net->on(B + "crypt_key_dev.php?id=12&id_d=abcdefghij12345", "k2");
  net->onPrefix(B + "updateGeneric.php", "OK");
  // Called once the push service and all three answers are in place; the registration then starts
  // from the service's identifier, with no direct SendDelayedPush here.
  server::listenForPushIdentity(*news);
  frames();
  EXPECT_EQ(engine::prefs().getString("ID_Pingwell"), push.userId());
}

}  // namespace
}  // namespace quorlin
