// The lobby's campaign page from the real layouts, with scripted game-server answers: the
// lobby opens (its profile record gives the rating), the page bar opens the campaign page,
// which asks for the world list.
#pragma once

#include <string>

#include "client/campaign/campaign_script.h"
#include "client/online/rating_utils.h"
#include "engine/core/log.h"
#include "engine/net/scripted_transport.h"
#include "engine/services/localization.h"
#include "engine/ui/animation.h"
#include "engine/ui/carousel.h"
#include "tests/client/lobby/lobby_fixture.h"

namespace quorlin::testing {

inline const std::string kBase = "http://game.test/quorlin_php/";
inline constexpr const char* kCampaignDevice = "abcdefghij12345";

// The lowest rating of `rank`.
inline int ratingOfRank(int rank) {
  for (int elo = 0; elo < 100000; ++elo)
    if (Utils::GetRankFromElo(elo) == rank) return elo;
  return -1;
}

class CampaignFixture : public LobbyFixture {
 protected:
  CampaignFixture() : LobbyFixture(makeTransport()) {
    CampaignScript::resetSelection();
    engine::prefs().setIntProtected("Id", 77);
    engine::prefs().setStringProtected("Id_Dev", kCampaignDevice);
    app.provide(std::make_unique<engine::Localization>(kAssets + "/i18n", "en"));
    net->on(kBase + "achiev_V2.php?id=77", "0/");  // the lobby's achievements, none redeemed
  }
  ~CampaignFixture() override { CampaignScript::resetSelection(); }
  std::unique_ptr<engine::HttpTransport> makeTransport() {
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    net = scripted.get();
    return scripted;
  }
  // Request keys: `answer` from now on, unless an earlier rule answers.
  void answerKeys(const std::string& answer) { net->onPrefix(kBase + "crypt_key_dev.php", answer); }
  // The lobby's profile refresh, once, for a player of rating `elo`.
  void answerProfile(int elo) {
    net->on(kBase + "login.php?id=77", record(kCampaignDevice, {{2, std::to_string(elo)}}), 1);
  }
  // The lobby with a player of rating `elo`, then the campaign page with `worlds` as the
  // server's list (answered `times` times).
  void openCampaign(const std::string& worlds, int elo = 0,
                    int times = engine::ScriptedTransport::kAlways) {
    answerProfile(elo);
    net->on(kBase + "worldV3.php?id=77", worlds, times);
    Utils::SCENE = "Lobby";  // as when the lobby comes from the login screen: one refresh
    open();
    click("PanelButtons/ButtonCampaign");
    frames(5);
  }
  CampaignScript& campaign() { return *find("Menu/CampaignScene")->getComponent<CampaignScript>(); }
  engine::ui::Carousel& carousel() {
    return *find("CampaignScene/GameObject/Carousel")->getComponent<engine::ui::Carousel>();
  }
  std::string sprite(std::string_view path) {
    engine::Node* n = find(path);
    auto* image = n ? n->getComponent<engine::ui::Image>() : nullptr;
    return image ? image->sprite : "<none>";
  }
  int sent(const std::string& prefix) {
    int n = 0;
    for (const std::string& t : net->texts()) n += engine::text::startsWith(t, prefix);
    return n;
  }
  // A stage button of the stage panel.
  std::string stage(int s) { return "PanelStage/Panel/Stage" + std::to_string(s); }

  engine::ScriptedTransport* net;  // set while the base is built: no initialiser here
};

// A world list record: "id/unlocked/s1/../s5;".
inline std::string worldRecord(int id, int unlocked, std::string stages = "0/0/0/0/0") {
  return std::to_string(id) + "/" + std::to_string(unlocked) + "/" + stages + ";";
}

// Ten worlds, the first open.
inline std::string tenWorlds(std::string firstStages = "0/0/0/0/0") {
  std::string list = worldRecord(1, 1, firstStages);
  for (int w = 2; w <= 10; ++w) list += worldRecord(w, 0);
  return list;
}

}  // namespace quorlin::testing
