// Real quorlin-server processes on one PostgreSQL database: a request key taken on one is
// refused on every other, the rate limits count the requests of all of them, the upkeep and
// the first bots happen once, and every process answers the same daily deal. Then a database
// that goes away under load and comes back: refusals meanwhile, no crash, and every save
// answered "OK" is there.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pqxx/pqxx>
#include <thread>

#include "tests/services/game-server/loopback_client.h"
#include "tests/services/game-server/server_process.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

namespace fs = std::filesystem;

std::int64_t count(const std::string& url, const std::string& sql) {
  pqxx::connection connection(url);
  return pqxx::nontransaction(connection).exec(sql)[0][0].as<std::int64_t>();
}

// A folder with the card list and content files the processes share, and one data folder
// per process.
class ServerProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(serverBinary())) GTEST_SKIP() << "quorlin-server is not built";
    dir_ = fs::temp_directory_path() /
           ("quorlin-shared-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "content");
    std::ofstream(dir_ / "CardList.xml") << catalogueXml();
    std::ofstream(dir_ / "content" / "version_int.txt") << "44";
  }
  void TearDown() override {
    processes_.clear();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Starts a process on `url`; its port.
  unsigned short start(const std::string& url, std::vector<std::string> extra = {}) {
    unsigned short port = freePort();
    fs::path home = dir_ / ("p" + std::to_string(processes_.size()));
    fs::create_directories(home);
    extra.insert(extra.end(), {"--storage-url", url, "--content", (dir_ / "content").string(),
                               "--card-list", (dir_ / "CardList.xml").string(), "--no-rooms"});
    processes_.push_back(std::make_unique<ServerProcess>(home, port, extra));
    ports_.push_back(port);
    return port;
  }
  std::string base(unsigned short port) { return "http://127.0.0.1:" + std::to_string(port); }

  fs::path dir_;
  std::vector<std::unique_ptr<ServerProcess>> processes_;
  std::vector<unsigned short> ports_;
  TestServer signer_;  // only for its signing helper
};

class SharedDatabase : public ServerProcesses {
 protected:
  void SetUp() override {
    ServerProcesses::SetUp();
    if (IsSkipped()) return;
    std::string why;
    auto cluster = postgresUrl(&why);
    if (!cluster) GTEST_SKIP() << "PostgreSQL not tested: " << why;
    schema_ = std::make_unique<PostgresSchema>(*cluster);
  }
  std::unique_ptr<PostgresSchema> schema_;
};

TEST_F(SharedDatabase, ThreeProcessesShareKeysLimitsUpkeepAndTheDeal) {
  // Started together, so that they race for the migrations, the bots and the tournament.
  for (int i = 0; i < 3; ++i) start(schema_->url());
  for (auto& process : processes_) ASSERT_TRUE(process->waitUntilListening());
  const auto& url = schema_->url();
  EXPECT_EQ(count(url, "SELECT COUNT(*) FROM accounts WHERE is_bot=1"), 30);
  EXPECT_EQ(count(url, "SELECT COUNT(*) FROM tournaments"), 1);
  EXPECT_EQ(count(url, "SELECT COUNT(*) FROM tournament_entries"), 8);  // arena_bots, once

  // An open key from the first process registers on the second; the same request replayed
  // on the third (and on the first) is refused.
  std::string key = loopbackGet(ports_[0], "/quorlin_php/crypt_key.php");
  ASSERT_EQ(key.size(), 32u);
  const std::string registration =
      "/quorlin_php/register.php?id_device=sharedtest00000&name=Sharer";
  std::string id =
      loopbackGet(ports_[1], signer_.sign(registration, key, "", "&id_key=", base(ports_[1])));
  ASSERT_EQ(id, "31");
  for (unsigned short port : {ports_[2], ports_[0]})
    EXPECT_EQ(loopbackGet(port, signer_.sign(registration, key, "", "&id_key=", base(port))), "-3");

  // A device key from the third process saves on the first; replayed on the second, refused.
  key = loopbackGet(ports_[2], "/quorlin_php/crypt_key_dev.php?id=" + id + "&id_d=sharedtest00000");
  ASSERT_EQ(key.size(), 32u);
  const std::string save = "/quorlin_php/updateGeneric.php?id=" + id + "&gold=900";
  EXPECT_EQ(loopbackGet(ports_[0], signer_.sign(save, key, "", "&id_key=", base(ports_[0]))), "OK");
  EXPECT_NE(loopbackGet(ports_[1], signer_.sign(save, key, "", "&id_key=", base(ports_[1]))), "OK");

  // Three recovery mails an hour to one address, counted over every process.
  ASSERT_EQ(
      loopbackGet(ports_[0], "/quorlin_php/register_mail.php?id=" + id + "&mail=s%40example.com"),
      "OK");
  for (unsigned short port : ports_)
    EXPECT_EQ(loopbackGet(port, "/quorlin_php/send_mail.php?mail=s%40example.com"), "OK");
  EXPECT_EQ(loopbackGet(ports_[0], "/quorlin_php/send_mail.php?mail=s%40example.com"), "-1");

  // The daily deal (its cards and the day's start; the answer ends with the server's time).
  auto deal = [&](unsigned short port) {
    std::string answer = loopbackGet(port, "/quorlin_php/shop_rotation.php");
    return answer.substr(0, answer.rfind('/'));
  };
  EXPECT_FALSE(deal(ports_[0]).empty());
  EXPECT_EQ(deal(ports_[1]), deal(ports_[0]));
  EXPECT_EQ(deal(ports_[2]), deal(ports_[0]));
}

// A cluster of this test's own, halted under load (as a crash would) and started again.
class DatabaseAway : public ServerProcesses {
 protected:
  void SetUp() override {
    ServerProcesses::SetUp();
    if (IsSkipped()) return;
    state_ = (dir_ / "cluster.state").string();
    ASSERT_EQ(cluster("start"), 0);
    std::ifstream in(state_);
    std::getline(in, url_);
    if (url_.rfind("skip: ", 0) == 0) GTEST_SKIP() << "PostgreSQL not tested: " << url_.substr(6);
  }
  void TearDown() override {
    processes_.clear();
    if (!state_.empty()) cluster("stop");
    ServerProcesses::TearDown();
  }
  int cluster(const std::string& command) {
    std::string line = std::string(QUORLIN_SOURCE_DIR) + "/scripts/pg_cluster.sh " + command + " " +
                       state_ + " > /dev/null";
    return std::system(line.c_str());
  }
  std::string state_, url_;
};

TEST_F(DatabaseAway, SavesAreRefusedWhileItIsGoneAndEveryOkSurvives) {
  unsigned short port = start(url_, {"--no-rate-limits"});
  ASSERT_TRUE(port && processes_[0]->waitUntilListening());
  constexpr int kPlayers = 4;
  std::vector<std::string> ids;
  for (int i = 0; i < kPlayers; ++i) {
    std::string key = loopbackGet(port, "/quorlin_php/crypt_key.php");
    ids.push_back(
        loopbackGet(port, signer_.sign("/quorlin_php/register.php?id_device=awaytest000000" +
                                           std::to_string(i) + "&name=Away" + std::to_string(i),
                                       key, "", "&id_key=", base(port))));
    ASSERT_GT(std::atoi(ids.back().c_str()), 0) << ids.back();
  }
  // Each player saves less gold each time (a save may not mint gold); a refused save is tried
  // again with the same amount.
  std::atomic<bool> stop{false};
  std::atomic<int> okBefore{0}, okAfter{0}, refused{0}, broken{0};
  // Any answer but a 200 (a failure inside, or no answer from a crashed process) is broken.
  auto ask = [&](const std::string& target) {
    auto answer = loopbackRequest(port, "GET", target);
    if (!answer || answer->status != 200) ++broken;
    return answer ? answer->body : "";
  };
  std::atomic<bool> back{false};
  std::vector<int> lastOk(kPlayers, 1000);
  std::vector<std::thread> players;
  for (int p = 0; p < kPlayers; ++p)
    players.emplace_back([&, p] {
      std::string device = "awaytest000000" + std::to_string(p);
      while (!stop) {
        std::string key = ask("/quorlin_php/crypt_key_dev.php?id=" + ids[p] + "&id_d=" + device);
        std::string answer = "-1";
        if (key.size() == 32)
          answer = ask(signer_.sign("/quorlin_php/updateGeneric.php?id=" + ids[p] +
                                        "&gold=" + std::to_string(lastOk[p] - 1),
                                    key, "", "&id_key=", base(port)));
        if (answer == "OK") {
          --lastOk[p];
          ++(back ? okAfter : okBefore);
        } else {
          ++refused;
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
      }
    });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  ASSERT_EQ(cluster("halt"), 0);
  int refusedBefore = refused;
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  EXPECT_GT(refused.load(), refusedBefore);  // refused while it was gone
  ASSERT_EQ(cluster("resume"), 0);
  back = true;
  for (int i = 0; i < 100 && okAfter < 4 * kPlayers; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  stop = true;
  for (auto& t : players) t.join();
  EXPECT_EQ(broken.load(), 0);
  EXPECT_GT(okBefore.load(), 0);
  EXPECT_GE(okAfter.load(), 4 * kPlayers);  // the server reconnected
  // Every save answered "OK" is stored: the gold is the last one, or the one after it (a save
  // whose COMMIT went out as the database went away is refused, yet may have committed).
  for (int p = 0; p < kPlayers; ++p) {
    std::string record = loopbackGet(port, "/quorlin_php/login.php?id=" + ids[p]);
    auto fields = split(record, '/');
    ASSERT_GT(fields.size(), 6u) << record;
    int stored = std::stoi(fields.at(6));
    EXPECT_TRUE(stored == lastOk[p] || stored == lastOk[p] - 1)
        << "player " << p << ": stored " << stored << ", last OK " << lastOk[p];
  }
}

}  // namespace
}  // namespace gameserver::testing
