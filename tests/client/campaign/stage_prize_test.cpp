// The result screen of a won campaign stage: the prize shown and paid once, the stage save
// and then the world save, the back button only after the world save, and a save that is
// not stored loading the login screen with the prize kept locally.
#include <gtest/gtest.h>

#include "client/app/scene_registry.h"
#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"
#include "client/match/card_script.h"
#include "client/match/game_mode_script.h"
#include "client/match/game_script.h"
#include "client/server/server_settings.h"
#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/net/http_client.h"
#include "engine/net/scripted_transport.h"
#include "engine/scene/layout.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/audio.h"
#include "engine/services/preference_store.h"
#include "tests/client/screen_fixture.h"

namespace quorlin::testing {
namespace {

// Given to the server settings as well as to the scripted rules, so the requests the game builds
// match the prefixes expected here.
const std::string kBase = "http://game.test/quorlin_php/";

// Builds the services a match needs and starts in the match scene, without passing through the
// lobby. Each test calls win, which plays a victory up to the saves, and then reads the
// preferences, the sent requests and the screen.
class StagePrize : public ScreenFixture {
 protected:
  // The match settings are static and outlive a test, so they are reset here and again in the
  // destructor.
  StagePrize() {
    GameModeScript::reset();
    app.provide(std::make_unique<engine::PreferenceStore>())
        .setProtectionKeys({"test-secret", "test-salt"});
    // The recovery is replaced by a counter: a test can see that it was asked for, and how often,
    // without a login scene being loaded.
    app.provide(std::make_unique<server::ServerSettings>(kBase, "Q7rL2mXv9KpT4wZs8NbC"))
        .setRecovery([this] { ++recovered; });
    auto scripted = std::make_unique<engine::ScriptedTransport>();
    // The raw pointer is taken before the transport is moved into the HTTP client, which owns it
    // from then on. It may be used as long as the app keeps that client.
    net = scripted.get();
    app.provide(std::make_unique<engine::HttpClient>(std::move(scripted)));
    app.provide(std::make_unique<engine::Audio>());
    app.provide(std::make_unique<engine::ComponentRegistry>());
    app.provide(std::make_unique<engine::LayoutLibrary>(kAssets + "/layouts"));
    app.provide(std::make_unique<engine::Resources>(kAssets));
    app.provide(std::make_unique<engine::SceneManager>());
    registerComponents(app);
    XmlReaderScript::readDB();
    engine::prefs().setInt("Id", 77);
    engine::prefs().setString("Id_Dev", "abcdefghij12345");
    // The expected totals in the tests start from these 1000 gold and 10 gems.
    engine::prefs().setInt("Gold", 1000);
    engine::prefs().setInt("Gem", 10);
    engine::prefs().setString("Collection", Utils::DefaultCollection());
    engine::prefs().setString("Deck0", Utils::DefaultDeck());
  }
  ~StagePrize() override { GameModeScript::reset(); }

  // A won stage 3 of world 2 with this prize: the match screen opens and the victory is
  // decided at once; the result screen shows after its 2 s.
  void win(const std::string& kind, int value) {
    // The key rule is added at the first win and not in the constructor, so a test can change
    // keyAnswer beforehand. Being permanent, it is added once; changing keyAnswer after the first
    // win has no effect.
    if (!keysAnswered) net->onPrefix(kBase + "crypt_key_dev.php", keyAnswer);
    keysAnswered = true;
    GameModeScript::isMultiplayer = false;
    GameModeScript::gameMode = kModeCampaign;
    GameModeScript::cpuName = "ENEMY";
    GameModeScript::cpuDeck = "0,0,0,0,0,3,3,3,3,3,6,6,6,6,6";
    GameModeScript::worldNum = 2;
    GameModeScript::stageNum = 3;
    GameModeScript::stagePrizeT = kind;
    GameModeScript::stagePrizeV = value;
    engine::scenes().loadNow("Game");
    frames(2);
    GameScript::instance()->Victory();
    // Just past the 2 s delay of the result screen; the frames after it let the key and save
    // requests run to their end.
    seconds(2.1);
    frames(10);
  }
  bool backInteractable() { return interactable("GameOverPanelSP/CenterPanel/ButtonBackToLobby"); }
  // Counts every request since the record was last cleared, so a test that wins several times must
  // clear it between rounds to count per round.
  int sent(const std::string& prefix) {
    int n = 0;
    for (const std::string& t : net->texts()) n += engine::text::startsWith(t, prefix);
    return n;
  }

  engine::ScriptedTransport* net = nullptr;
  int recovered = 0;
  std::string keyAnswer = "4711";  // what crypt_key_dev.php answers
  bool keysAnswered = false;
};

TEST_F(StagePrize, EachKindIsShownAndPaid) {
  struct Case {
    const char* kind;
    int value;
    const char* shownPart;
    int gold, gems;
  } cases[] = {
      {"g", 5, "Gem", 1000, 15},
      {"G", 5, "Gem", 1000, 15},  // compared in lower case
      {"o", 120, "Gold", 1120, 10},
      {"x", 120, "Gold", 1120, 10},  // anything else is gold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each round pays into the same store, so both totals are put back first; otherwise the second
    // gem prize would end at 20 instead of 15.
    engine::prefs().setInt("Gold", 1000);
    engine::prefs().setInt("Gem", 10);
    net->onPrefix(kBase + "updateGeneric.php", "OK", 1);
    net->onPrefix(kBase + "updateWorld.php", "OK", 1);
    win(c.kind, c.value);
    const std::string prize = std::string("GameOverPanelSP/CenterPanel/Prize/") + c.shownPart;
    EXPECT_TRUE(shown(prize));
    EXPECT_EQ(textOf(prize + "/PrizeText"), std::to_string(c.value));
    EXPECT_EQ(engine::prefs().getInt("Gold"), c.gold);
    EXPECT_EQ(engine::prefs().getInt("Gem"), c.gems);
    EXPECT_FALSE(shown("GameOverPanelSP/CenterPanel/Prize/Card"));
  }
}

TEST_F(StagePrize, ACardPrizeIsARealCardViewAndOneMoreCopy) {
  net->onPrefix(kBase + "updateGeneric.php", "OK");
  net->onPrefix(kBase + "updateWorld.php", "OK");
  // Measured rather than assumed, because the default collection may already hold copies of the
  // card.
  const int before = Utils::getQuantityFromCollection(30);
  win("c", 30);
  engine::Node* view = find("GameOverPanelSP/CenterPanel/Prize/Card/PrizeCard");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->getComponent<CardScript>()->card.id, 30);
  EXPECT_EQ(Utils::getQuantityFromCollection(30), before + 1);
  // The hand-over runs once per match: a second call pays nothing more.
  GameScript::instance()->CampaignStagePrize();
  EXPECT_EQ(Utils::getQuantityFromCollection(30), before + 1);
  EXPECT_EQ(sent(kBase + "updateGeneric.php"), 1);
}

TEST_F(StagePrize, APrizeCardThatIsNoCardIsNeitherShownNorPaid) {
  engine::log::LogCapture log;
  net->onPrefix(kBase + "updateGeneric.php", "OK");
  net->onPrefix(kBase + "updateWorld.php", "OK");
  const std::string collection = engine::prefs().getString("Collection");
  win("c", 9999);
  EXPECT_EQ(find("GameOverPanelSP/CenterPanel/Prize/Card/PrizeCard"), nullptr);
  // The whole collection string is compared, so an entry added for the unknown id would show up as
  // well.
  EXPECT_EQ(engine::prefs().getString("Collection"), collection);
  EXPECT_TRUE(log.contains("Stage prize card 9999 is no card"));
}

TEST_F(StagePrize, TheSavesRunInTurnAndTheBackButtonWaitsForTheWorldSave) {
  engine::log::LogCapture log;
  net->onPrefix(kBase + "updateGeneric.php", "OK");
  net->onPrefix(kBase + "updateWorld.php", "OK");
  win("g", 5);
  ASSERT_EQ(sent(kBase + "updateWorld.php"), 1);
  // The stage save carries the new totals; the world save names the stage.
  std::vector<std::string> saves;
  // Key requests are left out, so exactly two saves remain and their positions prove the order:
  // totals first, then the stage.
  for (const std::string& t : net->texts())
    if (!engine::text::startsWith(t, kBase + "crypt_key")) saves.push_back(t);
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_TRUE(engine::text::startsWith(saves[0], kBase + "updateGeneric.php?id=77&collection="));
  // The 5 gems are already in the total, 10 + 5 = 15, so the prize is paid before the save is
  // built.
  EXPECT_NE(saves[0].find("&gold=1000&gem=15&id_key=4711"), std::string::npos) << saves[0];
  EXPECT_TRUE(engine::text::startsWith(
      saves[1], kBase + "updateWorld.php?id=77&world=2&stage=3&id_key=4711&key="));
  EXPECT_TRUE(log.contains("SaveSPCoroutine OK"));
  EXPECT_TRUE(log.contains("SaveWorlds OK"));
  EXPECT_TRUE(backInteractable());
  EXPECT_EQ(recovered, 0);
}

// Anything but the exact "OK" counts as not stored, including an empty answer and "ok" in lower
// case. A stage save that fails keeps the world save from being sent; the prize stays in the
// preferences either way.
TEST_F(StagePrize, ASaveNotStoredLoadsLoginAndKeepsThePrizeLocally) {
  struct Case {
    const char* stageAnswer;
    const char* worldAnswer;
    int worldSaves;
  } cases[] = {{"-1", "", 0}, {"OK", "-1", 1}, {"", "", 0}, {"OK", "ok", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stageAnswer) + " / " + c.worldAnswer);
    // The record, the counter and the gems start afresh, so each case checks its own requests, a
    // single recovery and 10 + 5 gems.
    net->clearRecord();
    recovered = 0;
    engine::prefs().setInt("Gem", 10);
    net->onPrefix(kBase + "updateGeneric.php", c.stageAnswer, 1);
    // Added only where a world save is expected. An unused one-time rule would stay behind and
    // answer the next case's world save in place of that case's own answer.
    if (c.worldSaves > 0) net->onPrefix(kBase + "updateWorld.php", c.worldAnswer, 1);
    win("g", 5);
    EXPECT_EQ(sent(kBase + "updateWorld.php"), c.worldSaves);
    EXPECT_EQ(recovered, 1);
    EXPECT_FALSE(backInteractable());
    EXPECT_EQ(engine::prefs().getInt("Gem"), 15);
  }
}

TEST_F(StagePrize, ARefusedKeyStopsTheSaves) {
  // Must be set before win, which turns it into the scripted answer.
  keyAnswer = "-1";
  win("o", 50);
  EXPECT_EQ(sent(kBase + "updateGeneric.php"), 0);
  EXPECT_EQ(recovered, 1);
  EXPECT_FALSE(backInteractable());
  EXPECT_EQ(engine::prefs().getInt("Gold"), 1050);  // paid before the save, kept
}

}  // namespace
}  // namespace quorlin::testing
