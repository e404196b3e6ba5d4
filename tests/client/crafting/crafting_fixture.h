// The lobby against the real game server in-process (request limits off), with a player
// whose server profile a test sets before the lobby opens: the lobby's profile refresh then
// brings it to the client, as a login would. Crafting screens are driven through their
// buttons; what reached the server is read back from its store.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "engine/services/analytics.h"
#include "tests/client/lobby/lobby_fixture.h"

namespace quorlin::testing {

// `count` copies of card `id` in a collection string of `size` entries.
inline std::string counts(std::map<int, int> copies, int size = 651) {
  std::string text;
  for (int i = 0; i < size; ++i) {
    if (i) text += ",";
    auto it = copies.find(i);
    text += std::to_string(it == copies.end() ? 0 : it->second);
  }
  return text;
}

// The first family (level-0 base id) of a rarity, the treasure goblin left out.
inline int familyOf(int rarity) {
  for (int id = 0; id < 651; id += 3) {
    auto card = XmlReaderScript::getCardFromID(id);
    if (card && card->rarity == rarity && !XmlReaderScript::isTreasureGoblinCard(id)) return id;
  }
  return -1;
}

inline Card cardOf(int id) { return *XmlReaderScript::getCardFromID(id); }

class CraftingFixture : public InProcessServer, public LobbyFixture {
 protected:
  CraftingFixture()
      : InProcessServer("crafting", gameserver::systemSeconds, false), LobbyFixture(transport()) {
    app.provide(std::make_unique<engine::Analytics>());
    id = signUp("Smith");
  }
  gameserver::Profile stored() { return profile(id); }
  // Changes the server's profile; the next lobby refresh brings it to the client.
  void change(const std::function<void(gameserver::Profile&)>& edit) { changeProfile(id, edit); }
  // Two taps on a button, then time for the save and its answer.
  void tapTwice(std::string_view path) {
    click(path);
    click(path);
    frames(10);
  }
  const std::vector<engine::AnalyticsEvent>& events() {
    return app.get<engine::Analytics>().events();
  }
  std::int32_t pref(const char* key) { return engine::prefs().getInt(key, 0); }
  std::string prefText(const char* key) { return engine::prefs().getString(key, ""); }

  std::int32_t id = 0;
};

}  // namespace quorlin::testing
