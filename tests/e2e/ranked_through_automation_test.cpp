// Ranked play end to end: two real `quorlin --headless --automation` processes and a real
// `quorlin-server` with its room listener. Two new players get past the new-player lock (a
// won training each), press Play, find each other through the room service, see each
// other's names and ranks, play a whole ranked match with every placement mirrored, and
// both reach the result screen: the winner with its rating gain, its gold and a chest, the
// loser with its rating loss; the server holds the winner's report. Then one of them comes
// back alone and, when nobody joins, plays the bot fallback: a real player's deck and name
// against the computer, to the same result screen.
//
// The same match also runs across two room service nodes and a Redis, all started by the
// test: Alice on one node, Bob on the other, meeting in the room Alice's node holds; and
// when that node dies mid-match, both players go the client's way of a lost connection.
//
// While a client is connected to the room service its clock follows the wall clock, so this
// test runs in real time for the online part (about a minute).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "automation_client.h"
#include "protocol/profile_record.h"
#include "tests/services/game-server/server_process.h"
#include "tests/services/room-service/redis_process.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace quorlin::testing;  // the steps of a player
using Field = protocol::record::Field;

constexpr const char* kResult = "GameOverPanel";

// One card of a board slot as a player's screen shows it.
struct SlotCard {
  int id = -1;
  bool mine = false;
  bool operator==(const SlotCard&) const = default;
};

class RankedThroughAutomation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(gameserver::testing::serverBinary()))
      GTEST_SKIP() << "quorlin-server is not built";
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("quorlin-e2e-ranked-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    port_ = gameserver::testing::unusedPort();
    roomPort_ = gameserver::testing::unusedPort();
  }
  // The game server with its room listener; with a Redis URL, as one room service node.
  std::unique_ptr<gameserver::testing::ServerProcess> server(const fs::path& dir,
                                                             unsigned short port,
                                                             unsigned short roomPort,
                                                             const std::string& redisUrl = "") {
    const std::string source = QUORLIN_SOURCE_DIR;
    std::vector<std::string> flags = {"--room-port", std::to_string(roomPort),
                                      "--content",   source + "/config/content",
                                      "--card-list", source + "/assets/CardList.xml"};
    if (!redisUrl.empty()) {
      fs::create_directories(dir);
      const fs::path config = dir / "node.toml";
      std::ifstream shipped(source + "/config/quorlin-server.toml");
      std::string text((std::istreambuf_iterator<char>(shipped)), {});
      text.replace(text.find("[rooms]\n"), 8,
                   "[rooms]\nnode_port = 0\nnode_secret = \"the nodes' shared secret\"\n");
      std::ofstream(config) << text << "\n[redis]\nurl = \"" << redisUrl << "\"\n";
      flags.insert(flags.end(), {"--config", config.string()});
    }
    auto process = std::make_unique<gameserver::testing::ServerProcess>(dir, port, flags);
    EXPECT_TRUE(process->waitUntilListening());
    return process;
  }
  void startServer() { server_ = server(dir_, port_, roomPort_); }
  void TearDown() override {
    if (HasFailure()) printClientLogs(dir_);
    server_.reset();
    otherNode_.reset();
    redis_.reset();
    fs::remove_all(dir_);
  }

  // A player of the server on port_, meeting others at the room service on `roomPort`.
  std::unique_ptr<Client> client(const std::string& name, unsigned short roomPort = 0) {
    return std::make_unique<Client>(
        dir_ / name, port_,
        std::vector<std::string>{
            "--room-service",
            "ws://127.0.0.1:" + std::to_string(roomPort ? roomPort : roomPort_) + "/"});
  }
  // Registers `name` and wins easy trainings until the lobby lets the player play ranked.
  // The tutorial the first lobby visit would open is marked as seen (the lobby test plays it).
  bool readyForRanked(Client& c, const std::string& name) {
    if (!c.waitFor("ChoosePanel")) return false;
    c.ask({{"cmd", "prefs"}, {"set", {{"TutorialGame", 1}, {"TutorialExpanion", 1}}}});
    c.type("RegisterInput", name);
    if (!c.click("RegisterButton") || !eventually(c, "Menu/LobbyScene") || !refreshed(c))
      return false;
    dismissAlert(c);
    // About one easy training in three is won by a player who takes the first free slot.
    for (int attempt = 0; attempt < 40; ++attempt) {
      if (!openTraining(c) || !c.click("PanelTraining/Panel/Easy") ||
          !eventually(c, "GamingBoard") || !playToResult(c) || !backToLobby(c))
        return false;
      dismissAlert(c);
      if (c.prefs({"trainingWon"})["trainingWon"] == 1) return true;
    }
    return false;
  }
  void dismissAlert(Client& c) {
    if (shown(c, "PanelAlert")) c.click("PanelAlert/Panel/ButtonOk");  // the mail reminder
    c.ask({{"cmd", "tick"}});
  }
  // Presses Play: the lobby checks version and device, then opens the match screen. These
  // players win their trainings at machine speed, faster than the server's limits on login and
  // device checks allow; a refused check sends the client to the login screen and back to the
  // lobby, and the player presses Play again, as a person would.
  bool pressPlay(Client& c) {
    for (int press = 0; press < 4; ++press) {
      json pressed = c.ask({{"cmd", "click"}, {"path", "ButtonPlay"}});
      if (!pressed.value("ok", false)) {
        ADD_FAILURE() << pressed.dump() << "\n" << c.ask({{"cmd", "tree"}, {"depth", 2}}).dump();
        return false;
      }
      bool sentBack = false;
      for (int look = 0; look < 400 && !sentBack; ++look) {
        if (c.waitFor("WaitingPanel", 0.2)) return true;
        sentBack = scene(c) == "Login";
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      if (!sentBack || !refreshed(c)) break;
      dismissAlert(c);
    }
    ADD_FAILURE() << "no WaitingPanel after Play:\n"
                  << c.ask({{"cmd", "tree"}, {"depth", 3}}).dump();
    return false;
  }
  static std::vector<SlotCard> board(Client& c) {
    std::vector<SlotCard> cards;
    for (int p = 1; p <= 9; ++p) {
      SlotCard card;
      const std::string slot = "GamingBoard/" + std::to_string(p);
      const std::size_t children =
          c.ask({{"cmd", "query"}, {"path", slot}}).value("children", json::array()).size();
      for (std::size_t i = 0; i < children; ++i) {
        json view = c.ask({{"cmd", "query"}, {"path", slot + "/#" + std::to_string(i)}});
        if (!view["components"].contains("CardScript")) continue;
        card.id = view["components"]["CardScript"].value("id", -1);
        card.mine = view["components"]["CardScript"].value("isPlayer", false);
      }
      cards.push_back(card);
    }
    return cards;
  }
  // The server's profile record of `id`, field by field.
  std::vector<std::string> recordOnServer(int id) {
    std::string record =
        quorlin::testing::get(port_, "/quorlin_php/login.php?id=" + std::to_string(id));
    std::vector<std::string> fields;
    std::stringstream in(record);
    for (std::string f; std::getline(in, f, '/');) fields.push_back(f);
    return fields;
  }
  int onServer(int id, Field field) {
    auto fields = recordOnServer(id);
    const auto at = static_cast<std::size_t>(field);
    return at < fields.size() ? std::stoi(fields[at]) : -1;
  }

  // Two new players meet, play a whole match with every placement mirrored and reach the
  // result screens with the report on the server.
  void playAMirroredMatch(Client& alicePlayer, Client& bobPlayer);

  fs::path dir_;
  unsigned short port_ = 0, roomPort_ = 0;
  std::unique_ptr<gameserver::testing::ServerProcess> server_, otherNode_;
  std::unique_ptr<quorlin::testing::RedisProcess> redis_;
};

TEST_F(RankedThroughAutomation, TwoPlayersMeetPlayAMirroredMatchThenOneAloneMeetsTheBot) {
  startServer();
  auto alice = client("alice");
  auto bob = client("bob");
  playAMirroredMatch(*alice, *bob);
  if (HasFatalFailure()) return;
  const int aliceId = alice->prefs({"Id"})["Id"].get<int>();

  // Alone in the queue: after 7 to 11 s without an opponent the bot fallback plays a real
  // player's deck (here one of the server's seeded players) under that player's name and
  // rank against the computer, to the same result screen; the server holds its outcome.
  ASSERT_TRUE(backToLobby(*bob, kResult));
  EXPECT_EQ(bob->quit(), 0);
  ASSERT_TRUE(backToLobby(*alice, kResult));
  dismissAlert(*alice);
  const int before = onServer(aliceId, Field::Elo);
  ASSERT_TRUE(pressPlay(*alice));
  ASSERT_TRUE(playToResult(*alice, kResult, 0.5, 600));
  const std::string enemy = text(*alice, "EnemyName");
  EXPECT_FALSE(enemy.empty());
  EXPECT_NE(enemy, "ALICE");
  EXPECT_NE(text(*alice, "EnemyRank"), "");
  alice->ask({{"cmd", "run"}, {"seconds", 6}});
  const std::string word = text(*alice, "GameOverPanel/CenterPanel/Banner/Text");
  const int after = onServer(aliceId, Field::Elo);
  if (word == "VICTORY") {
    EXPECT_GT(after, before);
  } else {
    EXPECT_TRUE(word == "DEFEAT" || word == "DRAW") << word;
    EXPECT_LE(after, before);
  }
  EXPECT_EQ(alice->quit(), 0);
}

void RankedThroughAutomation::playAMirroredMatch(Client& alicePlayer, Client& bobPlayer) {
  Client* alice = &alicePlayer;
  Client* bob = &bobPlayer;
  // Both get ready at once (each process on its own thread).
  bool aliceReady = false, bobReady = false;
  {
    std::thread a([&] { aliceReady = readyForRanked(*alice, "Alice"); });
    std::thread b([&] { bobReady = readyForRanked(*bob, "Bob"); });
    a.join();
    b.join();
  }
  ASSERT_TRUE(aliceReady);
  ASSERT_TRUE(bobReady);
  const int aliceId = alice->prefs({"Id"})["Id"].get<int>();
  const int bobId = bob->prefs({"Id"})["Id"].get<int>();
  const int aliceElo = alice->prefs({"Elo"})["Elo"].get<int>();
  const int bobElo = bob->prefs({"Elo"})["Elo"].get<int>();

  // Alice searches first and, finding nobody, creates a room; Bob's first search finds it.
  ASSERT_TRUE(pressPlay(*alice));
  alice->ask({{"cmd", "run"}, {"seconds", 3}});
  ASSERT_TRUE(pressPlay(*bob));
  bool aliceDone = false, bobDone = false;
  {
    std::thread a([&] { aliceDone = playToResult(*alice, kResult, 0.5, 600); });
    std::thread b([&] { bobDone = playToResult(*bob, kResult, 0.5, 600); });
    a.join();
    b.join();
  }
  ASSERT_TRUE(aliceDone);
  ASSERT_TRUE(bobDone);

  // Each saw the other's name and rank, never the bot's.
  EXPECT_EQ(text(*alice, "MyName"), "ALICE");
  EXPECT_EQ(text(*alice, "EnemyName"), "BOB");
  EXPECT_EQ(text(*bob, "EnemyName"), "ALICE");
  EXPECT_EQ(text(*bob, "EnemyRank"), text(*alice, "MyRank"));
  EXPECT_EQ(text(*alice, "EnemyRank"), text(*bob, "MyRank"));

  // Every placement mirrored: the same card on every slot, each owned by the other side.
  const auto aliceBoard = board(*alice), bobBoard = board(*bob);
  int cards = 0;
  for (int p = 0; p < 9; ++p) {
    EXPECT_EQ(aliceBoard[p].id, bobBoard[p].id) << "slot " << p + 1;
    if (aliceBoard[p].id < 0) continue;
    ++cards;
    EXPECT_NE(aliceBoard[p].mine, bobBoard[p].mine) << "slot " << p + 1;
  }
  EXPECT_GE(cards, 5);

  // The result screens, once their counters have run: the winner gains rating, gold and a
  // chest; the loser loses rating; a draw moves nothing.
  alice->ask({{"cmd", "run"}, {"seconds", 6}});
  bob->ask({{"cmd", "run"}, {"seconds", 6}});
  const std::string aliceWord = text(*alice, "GameOverPanel/CenterPanel/Banner/Text");
  const std::string bobWord = text(*bob, "GameOverPanel/CenterPanel/Banner/Text");
  if (aliceWord == "DRAW") {
    EXPECT_EQ(bobWord, "DRAW");
  } else {
    ASSERT_TRUE((aliceWord == "VICTORY" && bobWord == "DEFEAT") ||
                (aliceWord == "DEFEAT" && bobWord == "VICTORY"))
        << aliceWord << " / " << bobWord;
    const bool aliceWon = aliceWord == "VICTORY";
    Client& winner = aliceWon ? *alice : *bob;
    Client& loser = aliceWon ? *bob : *alice;
    const int winnerId = aliceWon ? aliceId : bobId, loserId = aliceWon ? bobId : aliceId;
    const int winnerElo = aliceWon ? aliceElo : bobElo, loserElo = aliceWon ? bobElo : aliceElo;
    // The winner's report reached the server with both new ratings; the screens show the
    // differences (a rating of 0 cannot fall: "0").
    const int winnerNow = onServer(winnerId, Field::Elo), loserNow = onServer(loserId, Field::Elo);
    EXPECT_GT(winnerNow, winnerElo);
    EXPECT_LE(loserNow, loserElo);
    EXPECT_EQ(onServer(winnerId, Field::TotalWins), 1);
    EXPECT_EQ(text(winner, "GameOverPanel/CenterPanel/Elo/EloDiffText"),
              "+" + std::to_string(winnerNow - winnerElo));
    EXPECT_EQ(text(winner, "GameOverPanel/CenterPanel/Elo/EloText"), std::to_string(winnerNow));
    EXPECT_EQ(text(loser, "GameOverPanel/CenterPanel/Elo/EloDiffText"),
              loserNow == loserElo ? "0" : "-" + std::to_string(loserElo - loserNow));
    EXPECT_NE(text(winner, "GameOverPanel/CenterPanel/Gold/GoldText"), "0");
    EXPECT_EQ(text(loser, "GameOverPanel/CenterPanel/Gold/GoldText"), "0");
    EXPECT_TRUE(shown(winner, "GameOverPanel/CenterPanel/PanelChest"));
    EXPECT_FALSE(shown(loser, "GameOverPanel/CenterPanel/PanelChest"));
  }
}

// Alice's room service node holds the room; Bob, on the other node, plays in it through his
// own. Alice's node hands the match record to the game server both players report to.
TEST_F(RankedThroughAutomation, PlayersOnTwoRoomServiceNodesPlayAMatchToItsEnd) {
  if (!quorlin::testing::redisInstalled()) GTEST_SKIP() << "redis-server is not installed";
  redis_ = std::make_unique<quorlin::testing::RedisProcess>(dir_ / "redis",
                                                            gameserver::testing::unusedPort());
  ASSERT_TRUE(redis_->start());
  server_ = server(dir_, port_, roomPort_, redis_->url());
  const unsigned short otherRoomPort = gameserver::testing::unusedPort();
  otherNode_ =
      server(dir_ / "node-b", gameserver::testing::unusedPort(), otherRoomPort, redis_->url());
  auto alice = client("alice");
  auto bob = client("bob", otherRoomPort);
  playAMirroredMatch(*alice, *bob);
  if (HasFatalFailure()) return;
  EXPECT_EQ(alice->quit(), 0);
  EXPECT_EQ(bob->quit(), 0);
}

// The node holding the room dies mid-match: Alice, its own player, and Bob, a player of the
// other node in it, both see the disconnection panel, fail to get back in and lose.
TEST_F(RankedThroughAutomation, WhenTheRoomsNodeDiesItsPlayersOnBothNodesLoseTheirConnection) {
  if (!quorlin::testing::redisInstalled()) GTEST_SKIP() << "redis-server is not installed";
  redis_ = std::make_unique<quorlin::testing::RedisProcess>(dir_ / "redis",
                                                            gameserver::testing::unusedPort());
  ASSERT_TRUE(redis_->start());
  server_ = server(dir_, port_, roomPort_, redis_->url());  // the game server both use
  const unsigned short doomedRoomPort = gameserver::testing::unusedPort();
  otherNode_ =
      server(dir_ / "node-a", gameserver::testing::unusedPort(), doomedRoomPort, redis_->url());
  auto alice = client("alice", doomedRoomPort);
  auto bob = client("bob");
  bool aliceReady = false, bobReady = false;
  {
    std::thread a([&] { aliceReady = readyForRanked(*alice, "Alice"); });
    std::thread b([&] { bobReady = readyForRanked(*bob, "Bob"); });
    a.join();
    b.join();
  }
  ASSERT_TRUE(aliceReady && bobReady);
  ASSERT_TRUE(pressPlay(*alice));
  alice->ask({{"cmd", "run"}, {"seconds", 3}});
  ASSERT_TRUE(pressPlay(*bob));
  // They meet (each knows the other's name) in the room of Alice's node.
  bool met = false;
  for (int i = 0; i < 60 && !met; ++i) {
    alice->ask({{"cmd", "run"}, {"seconds", 0.25}});
    bob->ask({{"cmd", "run"}, {"seconds", 0.25}});
    met = text(*alice, "EnemyName") == "BOB" && text(*bob, "EnemyName") == "ALICE";
  }
  ASSERT_TRUE(met);
  otherNode_->kill();
  // Each sees the disconnection panel, then, its rejoin budget spent, the result: a defeat.
  auto lose = [&](Client& c, bool& sawPanel, bool& lost) {
    for (int i = 0; i < 120 && !lost; ++i) {
      c.ask({{"cmd", "run"}, {"seconds", 0.25}});
      sawPanel = sawPanel || shown(c, "DisconnectionPanel");
      lost = shown(c, kResult);
    }
  };
  bool alicePanel = false, aliceLost = false, bobPanel = false, bobLost = false;
  {
    std::thread a([&] { lose(*alice, alicePanel, aliceLost); });
    std::thread b([&] { lose(*bob, bobPanel, bobLost); });
    a.join();
    b.join();
  }
  EXPECT_TRUE(alicePanel);
  EXPECT_TRUE(bobPanel);
  ASSERT_TRUE(aliceLost);
  ASSERT_TRUE(bobLost);
  EXPECT_EQ(text(*alice, "GameOverPanel/CenterPanel/Banner/Text"), "DEFEAT");
  EXPECT_EQ(text(*bob, "GameOverPanel/CenterPanel/Banner/Text"), "DEFEAT");
  EXPECT_EQ(alice->quit(), 0);
  EXPECT_EQ(bob->quit(), 0);
}

}  // namespace
