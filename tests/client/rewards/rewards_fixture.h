// The lobby with its rewards against the real game server in-process (request limits off),
// a virtual clock on both sides, and one player account whose stored profile a test can
// change before the lobby opens.
#pragma once

#include <functional>
#include <string>

#include "client/catalogue/collection_strings.h"
#include "engine/core/text.h"
#include "engine/services/analytics.h"
#include "services/game-server/admin.h"
#include "tests/client/lobby/lobby_fixture.h"

namespace quorlin::testing {

inline std::int64_t& rewardsServerNow() {
  static std::int64_t now = 1'800'000'000;
  return now;
}

class RewardsMeetServer : public InProcessServer, public LobbyFixture {
 protected:
  RewardsMeetServer()
      : InProcessServer(
            "rewards", [] { return rewardsServerNow(); }, false),
        LobbyFixture(transport()) {
    app.provide(std::make_unique<engine::Analytics>());
    bool ok = false;
    const std::string made = gameserver::createPlayer(*server, "Digger", ok);
    EXPECT_TRUE(ok) << made;
    // "player <id> device <device>"
    std::vector<std::string> words = engine::text::split(made, ' ');
    id = std::stoi(words.at(1));
    engine::prefs().setIntProtected("Id", id);
    engine::prefs().setStringProtected("Id_Dev", words.at(3));
  }
  gameserver::Profile stored() {
    std::optional<gameserver::Profile> p;
    server->storage().read([&](gameserver::StorageSession& s) { p = s.profile(id); });
    return *p;
  }
  void change(const std::function<void(gameserver::Profile&)>& edit) {
    server->storage().write([&](gameserver::StorageSession& s) {
      auto p = s.profile(id);
      edit(*p);
      s.updateProfile(*p);
      return true;
    });
  }
  // The lobby, its profile refresh and the achievements load that ends it.
  void openLobby() {
    open();
    frames(6);
  }
  // Enough frames for a keyed save (key, then the save) and what its answer starts.
  void settle() { frames(12); }
  // Both clocks move.
  void pass(double secondsOfTime) {
    rewardsServerNow() += static_cast<std::int64_t>(secondsOfTime);
    wallClock += static_cast<std::int64_t>(secondsOfTime);
    app.advance(secondsOfTime);
    frames(3);
  }
  std::int32_t pref(std::string_view key) { return engine::prefs().getInt(key); }
  std::string spriteOf(std::string_view path) {
    engine::Node* n = find(path);
    auto* image = n ? n->getComponent<engine::ui::Image>() : nullptr;
    return image ? image->sprite : "<none>";
  }
  // Copies in a comma-separated collection string.
  static int copies(const std::string& list) {
    int sum = 0;
    for (const std::string& n : engine::text::split(list, ','))
      sum += engine::text::parseInt(n).value_or(0);
    return sum;
  }

  std::int32_t id = 0;
};

}  // namespace quorlin::testing
