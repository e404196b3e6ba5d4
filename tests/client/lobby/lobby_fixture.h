// The lobby loaded from its real layout into a virtual-time App, driven as a player would.
// The fixture takes the HTTP transport: scripted answers, or the real game server in-process.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "client/app/scene_registry.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/lobby/lobby_script.h"
#include "client/match/game_mode_script.h"
#include "client/server/build_info.h"
#include "client/server/profile_record.h"
#include "client/server/server_settings.h"
#include "client/shell/scene_managers_custom.h"
#include "engine/core/text.h"
#include "engine/net/http_client.h"
#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/audio.h"
#include "engine/services/external_links.h"
#include "engine/services/local_notifications.h"
#include "engine/services/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/client/in_process_server.h"
#include "tests/client/profile_record_text.h"
#include "tests/client/screen_fixture.h"

namespace quorlin::testing {

// Builds the whole client for a lobby test by providing each service to the App it inherits, so
// that a derived test only picks the transport, sets up its answers and calls open(). Requests go
// from the lobby through HttpClient to that transport; the answers end up in the preferences, the
// game mode statics and the scene's nodes, where tests read them. What a lobby start depends on
// has to be set before open(), since loading the scene runs that start. record() writes the login
// answer such a start takes.
inline constexpr const char* kSecret = kServerSecret;
// The same second the chest tests' server clock starts from, so both sides agree on the time.
inline constexpr std::int64_t kWallClock = 1'800'000'000;

class LobbyFixture : public ScreenFixture {
 protected:
  explicit LobbyFixture(std::unique_ptr<engine::HttpTransport> transport,
                        std::string base = "http://game.test/quorlin_php/") {
    // These statics outlive an App, so a mode or daily flag left by an earlier test would steer
    // this one's start.
    GameModeScript::reset();
    Utils::SCENE = "Lobby";
    LobbyScript::nDaily = 0;
    LobbyScript::isDailyAviable = false;
    app.provide(std::make_unique<engine::PreferenceStore>())
        .setProtectionKeys({"test-secret", "test-salt"});
    app.provide(std::make_unique<server::ServerSettings>(base, kSecret));
    app.provide(std::make_unique<engine::HttpClient>(std::move(transport)));
    app.provide(std::make_unique<engine::ExternalLinks>(engine::ExternalLinks::recordOnly));
    // Reads the member on each call, so a test that moves wallClock moves the notifications' time
    // too.
    app.provide(std::make_unique<engine::LocalNotifications>([this] { return wallClock; }));
    app.provide(std::make_unique<engine::Audio>());
    auto build = std::make_unique<BuildInfo>();
    build->store = Store::googlePlay;
    build->googlePlayLink = "https://store.test/quorlin";
    build->communityLink = "https://forum.test/";
    build->privacyLink = "https://privacy.test/";
    app.provide(std::move(build));
    app.provide(std::make_unique<engine::ComponentRegistry>());
    app.provide(std::make_unique<engine::LayoutLibrary>(kAssets + "/layouts"));
    app.provide(std::make_unique<engine::Resources>(kAssets));
    app.provide(std::make_unique<engine::SceneManager>());
    // Needs the registry provided above.
    registerComponents(app);
    XmlReaderScript::readDB();
    // A player past the tutorials, unless a test says otherwise.
    engine::prefs().setInt("TutorialGame", 1);
    engine::prefs().setInt("TutorialExpanion", 1);
  }
  ~LobbyFixture() override { GameModeScript::reset(); }

  void open() {
    // The load starts the lobby's requests; the frames after it let their answers arrive and be
    // drawn.
    engine::scenes().loadNow("Lobby");
    frames(5);
  }
  LobbyScript& lobby() { return *LobbyScript::instance(); }
  // Null when nothing with this id is scheduled. Use the pointer before scheduling or cancelling
  // again.
  const engine::LocalNotification* notification(int id) {
    for (const auto& n : app.get<engine::LocalNotifications>().scheduled())
      if (n.id == id) return &n;
    return nullptr;
  }

  std::int64_t wallClock = kWallClock;
};

// A 45-field profile record bound to `device`, with `changes` over the defaults.
inline std::string record(const std::string& device, std::map<int, std::string> changes = {}) {
  // Field 0 has to equal the stored "Id_Dev", or the lobby goes back to Login. Field 19 holds a
  // mail so that the prompt for one stays away.
  std::map<int, std::string> fields = {{0, device},
                                       {1, "Ana"},
                                       {2, "250"},
                                       {3, "2,0,0,1"},
                                       {4, "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42"},
                                       {5, "7"},
                                       {6, "900"},
                                       {19, "ana@example.com"},
                                       {44, "44"}};
  for (auto& [i, v] : changes) fields[i] = v;
  return profileRecordText(fields);
}

}  // namespace quorlin::testing
