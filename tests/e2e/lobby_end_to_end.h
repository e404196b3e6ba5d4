// A fixture for lobby screens end to end: a real `quorlin-server` on a free loopback port in
// a data folder of its own, its tester's admin commands, and waits that let answers travel
// over the real loopback while the client's clock is virtual.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "automation_client.h"
#include "tests/e2e/server_sandbox.h"
#include "tests/services/game-server/server_process.h"

namespace quorlin::testing {

class LobbyEndToEnd : public ::testing::Test {
 protected:
  explicit LobbyEndToEnd(std::string tag) : tag_(std::move(tag)) {}
  void SetUp() override {
    if (!std::filesystem::exists(gameserver::testing::serverBinary()))
      GTEST_SKIP() << "quorlin-server is not built";
    dir_ = std::filesystem::temp_directory_path() /
           ("quorlin-e2e-" + tag_ + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    port_ = gameserver::testing::unusedPort();
    server_ = std::make_unique<gameserver::testing::ServerProcess>(
        dir_, port_, quorlin::testing::contentFlags());
    ASSERT_TRUE(server_->waitUntilListening());
  }
  void TearDown() override {
    if (HasFailure()) quorlin::testing::printClientLogs(dir_);
    server_.reset();
    std::filesystem::remove_all(dir_);
  }
  // Runs an operator command on the server's data; its exit code.
  int admin(const std::vector<std::string>& command) {
    return quorlin::testing::runAdmin(dir_, command);
  }
  // Each look lets a little engine time pass and waits a little real time, up to 20 s.
  bool until(Client& c, const std::string& path, const std::string& state = "active") {
    for (int look = 0; look < 400; ++look) {
      if (c.ask({{"cmd", "wait-until"}, {"path", path}, {"state", state}, {"timeout", 0.2}})
              .value("ok", false))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Until the node's control takes input (or, with `on` false, no longer does), up to 20 s.
  bool untilInteractable(Client& c, const std::string& path, bool on = true) {
    for (int look = 0; look < 400; ++look) {
      if (c.ask({{"cmd", "query"}, {"path", path}}).value("interactable", !on) == on) return true;
      c.ask({{"cmd", "run"}, {"seconds", 0.2}});
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The lobby shown, its refresh over, the mail reminder closed.
  bool inLobby(Client& c) {
    if (!until(c, "Menu/LobbyScene") || !until(c, "Canvas/PanelLoading", "inactive")) return false;
    if (c.ask({{"cmd", "query"}, {"path", "PanelAlert"}}).value("ok", false))
      c.click("PanelAlert/Panel/ButtonOk");
    c.ask({{"cmd", "tick"}});
    return true;
  }
  // Registers `name` through the login screen and leaves the tutorial the first lobby visit
  // opens; the new account's number.
  int registerPlayer(const std::string& name) {
    Client c(dir_ / "player", port_);
    if (!c.waitFor("ChoosePanel")) return 0;
    c.type("RegisterInput", name);
    if (!c.click("RegisterButton") || !until(c, "GamingBoard")) return 0;
    const int id = c.prefs({"Id"})["Id"].get<int>();
    c.quit();
    return id;
  }

  std::string tag_;
  std::filesystem::path dir_;
  unsigned short port_ = 0;
  std::unique_ptr<gameserver::testing::ServerProcess> server_;
};

}  // namespace quorlin::testing
