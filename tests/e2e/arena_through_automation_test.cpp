// The arena end to end: two real `quorlin --headless --automation` players against a real
// `quorlin-server`: both join the tournament the operator scheduled, the operator closes it,
// both collect their prize (GET PRIZE, then the button is gone) and the server holds what
// they collected; the operator rolls the season and the ladders panel shows the new one.
// Two players also fight an arena match through the room service: the winner's report moves
// both arena ratings on the server, +5 and -3 (in real time while connected: about a minute).
// An arena search and a ranked search at the same time never meet: each ends in the bot
// fallback, and the arena one moves the arena rating on the server by its outcome.
// In a draft tournament both players draft fifteen cards by tapping the offers, wait for each
// other, and play the match from the drafted decks to its end.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "automation_client.h"
#include "tests/e2e/server_sandbox.h"
#include "tests/services/game-server/server_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using quorlin::testing::Client;

const std::string kPage = "Canvas/Menu/ArenaS/GameObject/";

class ArenaThroughAutomation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(gameserver::testing::serverBinary()))
      GTEST_SKIP() << "quorlin-server is not built";
    dir_ = fs::temp_directory_path() / ("quorlin-e2e-arena-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    port_ = gameserver::testing::unusedPort();
    roomPort_ = gameserver::testing::unusedPort();
    auto flags = quorlin::testing::contentFlags();
    flags.insert(flags.end(), {"--room-port", std::to_string(roomPort_)});
    server_ = std::make_unique<gameserver::testing::ServerProcess>(dir_, port_, flags);
    ASSERT_TRUE(server_->waitUntilListening());
  }
  void TearDown() override {
    if (HasFailure()) quorlin::testing::printClientLogs(dir_);
    server_.reset();
    fs::remove_all(dir_);
  }
  // Runs an operator command on the server's data; its exit code.
  int admin(const std::vector<std::string>& command) {
    return quorlin::testing::runAdmin(dir_, command);
  }
  std::vector<std::string> record() {
    std::vector<std::string> fields;
    std::stringstream in(quorlin::testing::get(port_, "/quorlin_php/tournament.php"));
    for (std::string f; std::getline(in, f, '/');) fields.push_back(f);
    return fields;
  }
  std::string text(Client& c, const std::string& path) {
    return c.ask({{"cmd", "query"}, {"path", path}}).value("text", std::string("<none>"));
  }
  bool shown(Client& c, const std::string& path) {
    return c.ask({{"cmd", "query"}, {"path", path}}).value("activeInHierarchy", false);
  }
  // Answers travel over the real loopback while the clients' clocks are virtual: look again
  // in real time, up to 20 s.
  bool eventually(Client& c, const std::function<bool()>& done) {
    for (int look = 0; look < 200; ++look) {
      c.ask({{"cmd", "run"}, {"seconds", 0.1}});
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  static int cardId(Client& c, const std::string& path) {
    json view = c.ask({{"cmd", "query"}, {"path", path}});
    return view["components"].contains("CardScript")
               ? view["components"]["CardScript"].value("id", -1)
               : -1;
  }
  // Taps the first offer fifteen times; each tap takes that card. The chosen identifiers.
  static std::vector<int> draftByTapping(Client& c) {
    const std::string offer = "DraftPanel/OfferPanel/";
    std::vector<int> chosen;
    if (!quorlin::testing::eventually(c, offer + "Card1")) return chosen;
    for (int pick = 1; pick <= 15; ++pick) {
      const int id = cardId(c, offer + "Card1/Card");
      if (!c.click(offer + "Card1/Card")) return chosen;
      if (quorlin::testing::text(c, offer + "CardCount") != std::to_string(pick) + "/15")
        return chosen;
      chosen.push_back(id);
    }
    return chosen;
  }
  bool label(Client& c, const std::string& wanted) {
    return eventually(c, [&] {
      return shown(c, kPage + "ButtonTournament") &&
             text(c, kPage + "ButtonTournament/Label") == wanted;
    });
  }
  // Both players on the arena page, joined to the current tournament, the button on FIGHT.
  void joinBoth(Client& ada, Client& bo) {
    for (Client* c : {&ada, &bo}) {
      ASSERT_TRUE(eventually(*c, [&] { return c->click("ButtonArenaPage"); }));
      ASSERT_TRUE(label(*c, "JOIN"));
      ASSERT_TRUE(c->click(kPage + "ButtonTournament"));
      ASSERT_TRUE(label(*c, "FIGHT"));
    }
  }
  // Ada searches first and opens an arena room; Bo's search finds it.
  void meet(Client& ada, Client& bo) {
    ASSERT_TRUE(ada.click(kPage + "ButtonTournament"));
    ASSERT_TRUE(quorlin::testing::eventually(ada, "WaitingPanel"));
    ada.ask({{"cmd", "run"}, {"seconds", 2}});
    ASSERT_TRUE(bo.click(kPage + "ButtonTournament"));
  }
  // A new player past the tutorial, on the lobby; `ranked` lifts the new-player lock as a
  // won training would.
  std::unique_ptr<Client> newPlayer(const std::string& folder, const std::string& name,
                                    bool ranked = false) {
    auto c = std::make_unique<Client>(
        dir_ / folder, port_,
        std::vector<std::string>{"--room-service",
                                 "ws://127.0.0.1:" + std::to_string(roomPort_) + "/"});
    c->ask(
        {{"cmd", "prefs"},
         {"set", {{"TutorialGame", 1}, {"TutorialExpanion", 1}, {"trainingWon", ranked ? 1 : 0}}}});
    EXPECT_TRUE(c->waitFor("ChoosePanel"));
    c->type("RegisterInput", name);
    EXPECT_TRUE(c->click("RegisterButton"));
    EXPECT_TRUE(eventually(*c, [&] { return shown(*c, "Menu/LobbyScene"); }));
    // The lobby asks a player without a mail address for one, once, after its refresh.
    EXPECT_TRUE(eventually(*c, [&] { return shown(*c, "PanelAlert"); }));
    c->click("PanelAlert/Panel/ButtonOk");
    return c;
  }

  // Ada's arena rating in the server's standings.
  int arenaRating(Client& c) {
    const std::string ranking = record().at(12);
    const std::string id = std::to_string(c.prefs({"Id"})["Id"].get<int>());
    auto at = ranking.find("\"id\":\"" + id + "\"");
    if (at == std::string::npos) return -1;
    auto dummy = ranking.find("\"dummy\":\"", at) + 9;
    return std::stoi(ranking.substr(dummy, ranking.find('"', dummy) - dummy));
  }

  fs::path dir_;
  unsigned short port_ = 0, roomPort_ = 0;
  std::unique_ptr<gameserver::testing::ServerProcess> server_;
};

TEST_F(ArenaThroughAutomation, TwoPlayersJoinTheOperatorClosesBothCollectAndTheSeasonRolls) {
  ASSERT_EQ(admin({"start-tournament", "0"}), 0);
  const std::string tournament = record().at(0);
  auto ada = newPlayer("ada", "Adalind");
  auto bo = newPlayer("bo", "Borislav");
  for (Client* c : {ada.get(), bo.get()}) {
    ASSERT_TRUE(eventually(*c, [&] { return c->click("ButtonArenaPage"); }));
    ASSERT_TRUE(label(*c, "JOIN"));
    ASSERT_TRUE(c->click(kPage + "ButtonTournament"));
    ASSERT_TRUE(label(*c, "FIGHT"));
    EXPECT_TRUE(shown(*c, kPage + "OwnRow"));
  }
  ASSERT_EQ(admin({"tournament", "close", tournament}), 0);
  for (Client* c : {ada.get(), bo.get()}) {
    ASSERT_TRUE(c->click(kPage + "ButtonRefresh"));
    ASSERT_TRUE(label(*c, "GET PRIZE"));
    ASSERT_TRUE(c->click(kPage + "ButtonTournament"));
    EXPECT_TRUE(eventually(*c, [&] { return shown(*c, "Canvas/Menu/ArenaS/PanelPrize"); }));
    EXPECT_FALSE(shown(*c, kPage + "ButtonTournament"));
    EXPECT_EQ(c->prefs({"Arenas"})["Arenas"], 1);
  }
  // The server's standings: both collected.
  const std::string ranking = record().at(12);
  EXPECT_EQ(std::count(ranking.begin(), ranking.end(), '"') > 0, true);
  for (const std::string& id : {std::to_string(ada->prefs({"Id"})["Id"].get<int>()),
                                std::to_string(bo->prefs({"Id"})["Id"].get<int>())}) {
    auto at = ranking.find("\"id\":\"" + id + "\"");
    ASSERT_NE(at, std::string::npos) << id;
    EXPECT_EQ(ranking.substr(ranking.find("GotReward", at), 14), "GotReward\":\"1\"");
  }
  // The operator rolls the season: the ladders panel shows the next one.
  std::stringstream before(quorlin::testing::get(port_, "/quorlin_php/season_timer.php"));
  std::string number;
  std::getline(before, number, '/');
  ASSERT_EQ(admin({"season", "roll"}), 0);
  const std::string next = "Season " + std::to_string(std::stoi(number) + 1);
  ada->click("Canvas/Menu/ArenaS/PanelPrize/Panel/ButtonClosePrize");
  ASSERT_TRUE(ada->click(kPage + "ButtonLadders"));
  EXPECT_TRUE(eventually(
      *ada, [&] { return text(*ada, "Canvas/PanelLadders/Panel/Season/SeasonText") == next; }));
  EXPECT_EQ(ada->quit(), 0);
  EXPECT_EQ(bo->quit(), 0);
}

TEST_F(ArenaThroughAutomation, AnArenaMatchBetweenTwoPlayersMovesTheirArenaRatings) {
  ASSERT_EQ(admin({"start-tournament", "0"}), 0);
  auto ada = newPlayer("ada", "Adalind");
  auto bo = newPlayer("bo", "Borislav");
  ASSERT_NO_FATAL_FAILURE(joinBoth(*ada, *bo));
  ASSERT_NO_FATAL_FAILURE(meet(*ada, *bo));
  bool adaDone = false, boDone = false;
  {
    std::thread a(
        [&] { adaDone = quorlin::testing::playToResult(*ada, "GameOverPanel", 0.5, 600); });
    std::thread b([&] { boDone = quorlin::testing::playToResult(*bo, "GameOverPanel", 0.5, 600); });
    a.join();
    b.join();
  }
  ASSERT_TRUE(adaDone);
  ASSERT_TRUE(boDone);
  EXPECT_EQ(text(*ada, "EnemyName"), "BORISLAV");
  EXPECT_EQ(text(*bo, "EnemyName"), "ADALIND");
  ada->ask({{"cmd", "run"}, {"seconds", 6}});
  bo->ask({{"cmd", "run"}, {"seconds", 6}});
  const std::string adaWord = text(*ada, "GameOverPanel/CenterPanel/Banner/Text");
  auto ratingOf = [&](Client& c) { return arenaRating(c); };
  if (adaWord == "DRAW") {
    EXPECT_EQ(ratingOf(*ada), 1000);
    EXPECT_EQ(ratingOf(*bo), 1000);
  } else {
    const bool adaWon = adaWord == "VICTORY";
    EXPECT_EQ(ratingOf(*ada), adaWon ? 1005 : 997);
    EXPECT_EQ(ratingOf(*bo), adaWon ? 997 : 1005);
  }
}

TEST_F(ArenaThroughAutomation, BothPlayersOfADraftTournamentDraftAndPlayTheirDrafts) {
  ASSERT_EQ(admin({"start-tournament", "4"}), 0);
  auto ada = newPlayer("ada", "Adalind");
  auto bo = newPlayer("bo", "Borislav");
  ASSERT_NO_FATAL_FAILURE(joinBoth(*ada, *bo));
  ASSERT_NO_FATAL_FAILURE(meet(*ada, *bo));
  // Both draft at once: whoever finishes first waits for the other before the toss.
  std::vector<int> adaDeck, boDeck;
  {
    std::thread a([&] { adaDeck = draftByTapping(*ada); });
    std::thread b([&] { boDeck = draftByTapping(*bo); });
    a.join();
    b.join();
  }
  ASSERT_EQ(adaDeck.size(), 15u);
  ASSERT_EQ(boDeck.size(), 15u);
  // The match deals from the drafted decks only.
  for (auto [c, deck] : {std::pair{ada.get(), &adaDeck}, std::pair{bo.get(), &boDeck}}) {
    ASSERT_TRUE(eventually(*c, [&] { return quorlin::testing::handSize(*c) > 0; }));
    EXPECT_FALSE(shown(*c, "DraftPanel"));
    for (std::size_t card = 0; card < quorlin::testing::handSize(*c); ++card) {
      const int id = cardId(*c, "Hand_Player/#" + std::to_string(card));
      EXPECT_NE(std::find(deck->begin(), deck->end(), id), deck->end()) << id;
    }
  }
  bool adaDone = false, boDone = false;
  {
    std::thread a(
        [&] { adaDone = quorlin::testing::playToResult(*ada, "GameOverPanel", 0.5, 600); });
    std::thread b([&] { boDone = quorlin::testing::playToResult(*bo, "GameOverPanel", 0.5, 600); });
    a.join();
    b.join();
  }
  ASSERT_TRUE(adaDone);
  ASSERT_TRUE(boDone);
  EXPECT_EQ(text(*ada, "EnemyName"), "BORISLAV");
  EXPECT_EQ(text(*bo, "EnemyName"), "ADALIND");
}

TEST_F(ArenaThroughAutomation, AnArenaAndARankedSearchNeverMeetAndTheArenaOneFightsTheBot) {
  ASSERT_EQ(admin({"start-tournament", "0"}), 0);
  auto ada = newPlayer("ada", "Adalind");
  auto bo = newPlayer("bo", "Borislav", true);
  ASSERT_TRUE(eventually(*ada, [&] { return ada->click("ButtonArenaPage"); }));
  ASSERT_TRUE(label(*ada, "JOIN"));
  ASSERT_TRUE(ada->click(kPage + "ButtonTournament"));
  ASSERT_TRUE(label(*ada, "FIGHT"));
  // Bo's ranked rating is Ada's arena rating (a new player's is 0, never in reach of 1000),
  // so only the game mode keeps them apart.
  const int boId = bo->prefs({"Id"})["Id"].get<int>();
  ASSERT_EQ(admin({"set-rating", std::to_string(boId), "1000"}), 0);
  bo->ask({{"cmd", "prefs"}, {"set", {{"Elo", 1000}}}});
  // Ada's arena room is open and waiting while Bo's ranked search looks for a room at the
  // same rating: it must pass Ada's by, open its own, and each plays the bot.
  ASSERT_TRUE(ada->click(kPage + "ButtonTournament"));
  ASSERT_TRUE(quorlin::testing::eventually(*ada, "WaitingPanel"));
  ada->ask({{"cmd", "run"}, {"seconds", 2}});
  ASSERT_TRUE(eventually(*bo, [&] { return bo->click("ButtonPlay"); }));
  ASSERT_TRUE(quorlin::testing::eventually(*bo, "WaitingPanel"));
  bool adaDone = false, boDealt = false;
  {
    std::thread a(
        [&] { adaDone = quorlin::testing::playToResult(*ada, "GameOverPanel", 0.5, 600); });
    std::thread b(
        [&] { boDealt = eventually(*bo, [&] { return quorlin::testing::handSize(*bo) > 0; }); });
    a.join();
    b.join();
  }
  ASSERT_TRUE(adaDone);
  ASSERT_TRUE(boDealt);
  for (auto [c, other] : {std::pair{ada.get(), "BORISLAV"}, std::pair{bo.get(), "ADALIND"}}) {
    const std::string enemy = text(*c, "EnemyName");
    EXPECT_FALSE(enemy.empty());
    EXPECT_NE(enemy, other);
  }
  EXPECT_EQ(bo->quit(), 0);
  // The bot match's provisional defeat is corrected by its outcome.
  ada->ask({{"cmd", "run"}, {"seconds", 6}});
  const std::string word = text(*ada, "GameOverPanel/CenterPanel/Banner/Text");
  const int rating = arenaRating(*ada);
  if (word == "VICTORY")
    EXPECT_GT(rating, 1000);
  else if (word == "DRAW")
    EXPECT_EQ(rating, 1000);
  else
    EXPECT_LT(rating, 1000) << word;
}

}  // namespace
