// Kills the real quorlin-server while it answers saves in a loop, restarts it on the same
// database and checks that every save answered "OK" is there.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/services/game-server/loopback_client.h"
#include "tests/services/game-server/server_process.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

namespace fs = std::filesystem;

TEST(CrashSafety, EverySaveAnsweredOkSurvivesAKill) {
  if (!fs::exists(serverBinary())) GTEST_SKIP() << "quorlin-server is not built";
  fs::path dir = fs::temp_directory_path() / ("quorlin-crash-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "content");
  std::ofstream(dir / "CardList.xml") << catalogueXml();
  std::ofstream(dir / "content" / "version_int.txt") << "44";
  unsigned short port = freePort();
  std::string base = "http://127.0.0.1:" + std::to_string(port);
  TestServer signer;  // only for its signing helper

  std::int32_t id = 0;
  int lastOk = 0;
  for (int round = 0; round < 3; ++round) {
    ServerProcess server(dir, port,
                         {"--content", (dir / "content").string(), "--card-list",
                          (dir / "CardList.xml").string(), "--no-rate-limits"});
    ASSERT_TRUE(server.waitUntilListening());
    if (id == 0) {
      std::string key = loopbackGet(port, "/quorlin_php/crypt_key.php");
      id = std::stoi(loopbackGet(
          port, signer.sign("/quorlin_php/register.php?id_device=crashtest000000&name=Crash", key,
                            "", "&id_key=", base)));
      // Gold to spend: each save below spends one more (a save may not mint gold).
      std::string grant = serverBinary() + " --config " + QUORLIN_SOURCE_DIR +
                          "/config/quorlin-server.toml --data-dir " + (dir / "data").string() +
                          " --card-list " + (dir / "CardList.xml").string() + " --content " +
                          (dir / "content").string() + " --stage-list '' --log-level warn grant " +
                          std::to_string(id) + " --gold 99000000 > /dev/null";
      ASSERT_EQ(std::system(grant.c_str()), 0);
      lastOk = 99001000;
    }
    // After the restart the stored gold is the last save answered "OK", or the one after it
    // (committed, but killed before its answer went out).
    std::string record = loopbackGet(port, "/quorlin_php/login.php?id=" + std::to_string(id));
    int stored = std::stoi(split(record, '/').at(6));
    EXPECT_TRUE(stored == lastOk || stored == lastOk - 1)
        << "stored " << stored << " last OK " << lastOk;
    lastOk = stored;
    std::atomic<bool> killed{false};
    std::thread killer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300 + 100 * round));
      killed = true;
      server.kill();
    });
    for (int gold = lastOk - 1; !killed; --gold) {
      std::string key =
          loopbackGet(port, "/quorlin_php/crypt_key_dev.php?id=" + std::to_string(id) +
                                "&id_d=crashtest000000");
      if (key.size() != 32) break;
      std::string save = signer.sign("/quorlin_php/updateGeneric.php?id=" + std::to_string(id) +
                                         "&gold=" + std::to_string(gold),
                                     key, "", "&id_key=", base);
      if (loopbackGet(port, save) != "OK") break;
      lastOk = gold;
    }
    killer.join();
    EXPECT_LT(lastOk, 99001000);
  }
  ServerProcess server(dir, port,
                       {"--content", (dir / "content").string(), "--card-list",
                        (dir / "CardList.xml").string(), "--no-rate-limits"});
  ASSERT_TRUE(server.waitUntilListening());
  std::string record = loopbackGet(port, "/quorlin_php/login.php?id=" + std::to_string(id));
  EXPECT_NE(record, "");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gameserver::testing
