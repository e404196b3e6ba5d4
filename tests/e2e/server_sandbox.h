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

#include "tests/services/game-server/server_process.h"

namespace quorlin::testing {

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
    server_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path dir_;
  unsigned short port_ = 0;
  std::unique_ptr<gameserver::testing::ServerProcess> server_;
};

}  // namespace quorlin::testing
