// The login screen end to end: real `quorlin --headless --automation` processes against a
// real `quorlin-server`, registering, logging in again and recovering an account by mail
// from a second data folder.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "automation_client.h"
#include "server_sandbox.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using quorlin::testing::Client;
using quorlin::testing::get;

class LoginThroughAutomation : public quorlin::testing::ServerSandbox {
 protected:
  Client client(const std::string& folder) { return Client(dir_ / folder, port_); }
  // Registers `name` from a fresh data folder and quits; returns the account number.
  int registerIn(const std::string& folder, const std::string& name) {
    Client c = client(folder);
    EXPECT_TRUE(c.waitFor("ChoosePanel"));
    c.type("RegisterInput", name);
    EXPECT_TRUE(c.click("RegisterButton"));
    // A new player's first lobby opens the tutorial match.
    EXPECT_TRUE(c.waitFor("GamingBoard"));
    int id = c.prefs({"Id"})["Id"].get<int>();
    EXPECT_EQ(c.quit(), 0);
    return id;
  }
  // The code of the last recovery mail in the server's outbox.
  std::string lastMailCode() {
    std::string code;
    std::optional<fs::file_time_type> newest;
    for (const auto& entry : fs::directory_iterator(dir_ / "data" / "outbox")) {
      if (newest && entry.last_write_time() < *newest) continue;
      newest = entry.last_write_time();
      std::stringstream text;
      text << std::ifstream(entry.path()).rdbuf();
      const std::string marker = "Your recovery code is ";
      auto at = text.str().find(marker);
      if (at != std::string::npos) code = text.str().substr(at + marker.size(), 10);
    }
    return code;
  }
  std::string device(const std::string& folder) {
    return client(folder).prefs({"Id_Dev"})["Id_Dev"].get<std::string>();
  }
};

TEST_F(LoginThroughAutomation, RegisterQuitAndComeBackLoggedIn) {
  const int id = registerIn("first", "jOHNny");
  ASSERT_GT(id, 0);
  Client again = client("first");
  // The stored account logs in at once: the forms never show.
  EXPECT_FALSE(
      again.ask({{"cmd", "query"}, {"path", "ChoosePanel"}}).value("activeInHierarchy", true));
  ASSERT_TRUE(again.waitFor("Menu/LobbyScene"));
  EXPECT_FALSE(again.ask({{"cmd", "query"}, {"path", "ChoosePanel"}})["ok"].get<bool>());
  EXPECT_EQ(again.ask({{"cmd", "query"}, {"path", "Username"}})["text"], "Johnny");
  // No mail is registered: the lobby asks for one once after the login.
  ASSERT_TRUE(again.waitFor("PanelAlert/Panel/ButtonOk"));
  EXPECT_TRUE(again.click("PanelAlert/Panel/ButtonOk"));
  again.ask({{"cmd", "tick"}});
  EXPECT_EQ(again.prefs({"Id", "Name", "Gold"}),
            (json{{"Id", id}, {"Name", "Johnny"}, {"Gold", 1000}}));
  EXPECT_TRUE(again.click("ButtonTrainingOpen"));
  again.ask({{"cmd", "tick"}});
  EXPECT_TRUE(again.click("PanelTraining/Panel/Easy"));
  again.ask({{"cmd", "tick"}});
  EXPECT_EQ(again.ask({{"cmd", "scene"}})["scene"], "Game");
  EXPECT_EQ(again.quit(), 0);
}

TEST_F(LoginThroughAutomation, RecoveryByMailMovesTheAccountToASecondFolder) {
  const int id = registerIn("first", "Marta");
  ASSERT_GT(id, 0);
  const std::string firstDevice = device("first");
  ASSERT_EQ(get(port_, "/quorlin_php/register_mail.php?id=" + std::to_string(id) +
                           "&mail=marta%40example.com"),
            "OK");

  Client second = client("second");
  ASSERT_TRUE(second.waitFor("ChoosePanel"));
  second.type("MailInput", "Marta@Example.com");
  ASSERT_TRUE(second.click("MailButton"));
  ASSERT_TRUE(second.waitFor("PanelAlert/Panel/Title"));
  EXPECT_EQ(second.ask({{"cmd", "query"}, {"path", "PanelAlert/Panel/Title"}})["text"],
            "MAIL SENT");
  EXPECT_TRUE(second.click("PanelAlert/Panel/ButtonOk"));
  ASSERT_TRUE(second.ask({{"cmd", "wait-until"}, {"path", "PanelAlert"}, {"state", "gone"}})["ok"]);
  const std::string code = lastMailCode();
  ASSERT_EQ(code.size(), 10u);
  second.type("RecoverInput", code);
  ASSERT_TRUE(second.click("RecoverButton"));
  ASSERT_TRUE(second.waitFor("Menu/LobbyScene"));
  json recovered = second.prefs({"Id", "Name", "GotMail", "Id_Dev"});
  EXPECT_EQ(recovered["Id"], id);
  EXPECT_EQ(recovered["Name"], "Marta");
  EXPECT_EQ(recovered["GotMail"], 1);
  const std::string secondDevice = recovered["Id_Dev"].get<std::string>();
  EXPECT_EQ(second.quit(), 0);
  // The server binds the account to the second folder's device now.
  EXPECT_EQ(get(port_, "/quorlin_php/check_device.php?id=" + std::to_string(id)), secondDevice);
  // The code was used up.
  EXPECT_EQ(get(port_, "/quorlin_php/recover.php?id_sha=" + code), "-1");

  // The first install finds the account bound elsewhere on its next login and moves it back
  // through the device update, as every login does.
  Client first = client("first");
  ASSERT_TRUE(first.waitFor("Menu/LobbyScene"));
  EXPECT_EQ(first.quit(), 0);
  EXPECT_EQ(get(port_, "/quorlin_php/check_device.php?id=" + std::to_string(id)), firstDevice);
}

}  // namespace
