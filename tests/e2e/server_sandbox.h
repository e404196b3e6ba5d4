// An e2e test's own quorlin-server: a fresh temporary folder (named after the test, so tests
// run side by side), a free loopback port, the repository's content files and card list.
// Tests that need the server built skip when it is not.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/automation_client.h"
#include "tests/e2e/child_process.h"
#include "tests/services/game-server/server_process.h"

namespace quorlin::testing {

// The repository's content files, card list and stage list as quorlin-server flags.
inline std::vector<std::string> contentFlags() {
  const std::string source = QUORLIN_SOURCE_DIR;
  return {"--content",    source + "/config/content",
          "--card-list",  source + "/assets/CardList.xml",
          "--stage-list", source + "/assets/StageList.txt"};
}

// Runs an operator command of quorlin-server on the data of the server kept in `dir` (a
// ServerProcess folder); its exit code.
inline int runAdmin(const std::filesystem::path& dir, const std::vector<std::string>& command) {
  std::vector<std::string> args = {
      "--config",    std::string(QUORLIN_SOURCE_DIR) + "/config/quorlin-server.toml",
      "--data-dir",  (dir / "data").string(),
      "--log-level", "error"};
  for (const std::string& flag : contentFlags()) args.push_back(flag);
  args.insert(args.end(), command.begin(), command.end());
  return ChildProcess(gameserver::testing::serverBinary(), args).wait();
}

class ServerSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(gameserver::testing::serverBinary()))
      GTEST_SKIP() << "quorlin-server is not built";
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("quorlin-e2e-" + std::string(test->test_suite_name()) + "-" +
            std::to_string(::getpid()) + "-" + test->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    port_ = gameserver::testing::unusedPort();
    const std::string source = QUORLIN_SOURCE_DIR;
    server_ = std::make_unique<gameserver::testing::ServerProcess>(
        dir_, port_,
        std::vector<std::string>{"--content", source + "/config/content", "--card-list",
                                 source + "/assets/CardList.xml"});
    ASSERT_TRUE(server_->waitUntilListening());
  }
  void TearDown() override {
    if (HasFailure()) printClientLogs(dir_);
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  unsigned short port_ = 0;
  std::unique_ptr<gameserver::testing::ServerProcess> server_;
};

}  // namespace quorlin::testing
