// The shop page of the real lobby layout in a virtual-time App against scripted server
// answers: the lobby opens on a sound profile, then the page switcher shows the shop. The
// daily deal answers with a common, a rare and an epic card; keys and saves answer "OK"
// unless a test says otherwise. The pack draws are injected.
#pragma once

#include <string>
#include <vector>

#include "client/catalogue/collection_strings.h"
#include "client/match/card_script.h"
#include "client/shop/shop_card_rotation_script.h"
#include "client/shop/shop_script.h"
#include "engine/net/scripted_transport.h"
#include "engine/services/analytics.h"
#include "engine/ui/button.h"
#include "tests/client/lobby/lobby_fixture.h"

namespace quorlin::testing {

inline const std::string B = "http://game.test/quorlin_php/";
inline constexpr const char* kDevice = "abcdefghij12345";
inline constexpr const char* kSave = "http://game.test/quorlin_php/updateGeneric.php?id=77&";

class ShopFixture : public LobbyFixture {
 protected:
  ShopFixture() : LobbyFixture(makeTransport()) {
    engine::prefs().setIntProtected("Id", 77);
    engine::prefs().setStringProtected("Id_Dev", kDevice);
    app.provide(std::make_unique<engine::Analytics>());
    net->on(B + "login.php?id=77", record(kDevice));
    // The refresh ends by loading the achievements: none redeemed.
    net->on(B + "achiev_V2.php?id=77", "0/");
    net->onPrefix(B + "crypt_key_dev.php", "K1");
    common = XmlReaderScript::getCardList(0, 0).at(4);
    rare = XmlReaderScript::getCardList(1, 0).at(2);
    epic = XmlReaderScript::getCardList(2, 0).at(1);
  }
  std::unique_ptr<engine::HttpTransport> makeTransport() {
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    net = scripted.get();
    return scripted;
  }
  std::string dealAnswer(std::int32_t c, std::int32_t r, std::int32_t e,
                         const std::string& started = "2026-12-23 00:00:00",
                         const std::string& now = "2026-12-23 10:00:00") {
    return std::to_string(c) + "/" + std::to_string(r) + "/" + std::to_string(e) + "/" + started +
           "/" + now;
  }
  // Opens the lobby, sets the balances and shows the shop with its deal loaded.
  void openShop(std::int32_t gold, std::int32_t gems, bool answerDeal = true) {
    if (answerDeal) net->on(B + "shop_rotation.php", dealAnswer(common, rare, epic));
    if (!savesAnswered) net->onPrefix(B + "updateGeneric.php", saveAnswer);
    savesAnswered = true;
    open();
    engine::prefs().setInt("Gold", gold);
    engine::prefs().setInt("Gem", gems);
    pages().ChangeScene("ShopScene");
    frames(5);
  }
  SceneManagersCustom& pages() { return *find("Canvas")->getComponent<SceneManagersCustom>(); }
  ShopScript& shop() { return *find("ShopScene")->getComponent<ShopScript>(); }
  ShopCardRotationScript& deal() {
    return *find("ShopScene/GameObject/Shelf/Content/DailyDeal")
                ->getComponent<ShopCardRotationScript>();
  }
  // The next pack draws the number `n` and the card `id`.
  void nextDraw(std::int32_t n, std::int32_t id) {
    shop().drawNumber = [n](std::int32_t, std::int32_t) { return n; };
    shop().pickCard = [id](std::int32_t) { return XmlReaderScript::getCardFromID(id); };
  }
  // Presses the item's button and then the panel's confirmation, as a player does.
  void buy(std::int32_t item) {
    const std::string section = item < 3   ? "Packs/"
                                : item < 6 ? "Gold/"
                                           : "DailyDeal/Slot" + std::to_string(item - 5) + "/";
    click("ShopScene/GameObject/Shelf/Content/" + section + "Item" + std::to_string(item));
  }
  void confirm() { click("ShopScene/panelConfirmBuy/Panel/buttonConfirm"); }
  bool confirmable() { return interactable("ShopScene/panelConfirmBuy/Panel/buttonConfirm"); }
  std::vector<std::string> saves() {
    std::vector<std::string> found;
    for (const std::string& t : net->texts())
      if (engine::text::startsWith(t, kSave)) found.push_back(t);
    return found;
  }
  int requestsTo(const std::string& url) {
    int n = 0;
    for (const std::string& t : net->texts()) n += t == url;
    return n;
  }
  // The titles of the banners on screen, oldest first.
  std::vector<std::string> banners() {
    std::vector<std::string> titles;
    for (const auto& child : find("Canvas")->children())
      if (child->name() == "PanelAchievPop")
        titles.push_back(child->find("Panel/Title")->getComponent<engine::ui::Text>()->text);
    return titles;
  }
  enum class Kind { common, rare, epic, goldenCommon };
  std::int32_t idOf(Kind kind) const {
    return kind == Kind::common ? common
           : kind == Kind::rare ? rare
           : kind == Kind::epic ? epic
                                : common + 10000;
  }
  std::int32_t copies(std::int32_t id) { return Utils::getQuantityFromCollection(id); }
  std::int32_t pref(const char* key) { return engine::prefs().getInt(key); }
  // CardB, CardRare, CardEpic, CardFoil.
  std::array<std::int32_t, 4> counters() {
    return {pref("CardB"), pref("CardRare"), pref("CardEpic"), pref("CardFoil")};
  }

  engine::ScriptedTransport* net;  // set while the base is built: no initialiser here
  std::string saveAnswer = "OK";   // what every save is answered
  bool savesAnswered = false;
  std::int32_t common = 0, rare = 0, epic = 0;
};

}  // namespace quorlin::testing
