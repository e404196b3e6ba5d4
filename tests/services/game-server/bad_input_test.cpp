// Every endpoint answers garbage with a refusal, never a failure of the server, and stores
// nothing.
#include <gtest/gtest.h>

#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

// Sends each combination of endpoint, query, method and form body to one server, 23 * 11 * 2 * 4 =
// 2024 requests. Each must be answered with status 200 and a body other than "OK". The login
// record of a registered account is taken before and compared afterwards, so a request that
// changed it shows up at the end.
TEST(BadInput, EveryEndpointRefusesGarbage) {
  TestServer t;
  auto id = t.registerPlayer("Olga");
  auto before = t.get("/quorlin_php/login.php?id=" + std::to_string(id));
  const std::vector<std::string> endpoints = {
      "crypt_key_dev.php",    "check_device.php",    "login.php",          "register.php",
      "updateDevice.php",     "send_mail.php",       "recover.php",        "register_mail.php",
      "updateGeneric.php",    "findEnemy.php",       "findEnemyArena.php", "updateArenaPrev.php",
      "updateElo.php",        "updateEloArena.php",  "updateWorld.php",    "worldV3.php",
      "get_chest.php",        "start_chest.php",     "open_chest.php",     "achiev_V2.php",
      "achiev_redeem_V2.php", "tournament_join.php", "lastMatches.php"};
  // Several queries carry the real account id, so they can get past the account lookup and test
  // the later checks. 99999999999 does not fit into 32 bits, and "%ZZ" is no valid escape.
  const std::vector<std::string> queries = {
      "",
      "?",
      "?id",
      "?id=",
      "?id=%ZZ&&=&==",
      "?id=99999999999&elo=-99999999999",
      "?id=" + std::to_string(id) + "&id_key=&key=&crypt=",
      "?id=" + std::to_string(id) + "&id_key=" + std::string(32, 'f') +
          "&key=x&crypt=" + std::string(32, '0'),
      "?id=" + std::to_string(id) + "&id_d=%00%FF&mail=%40&id_sha=%2F&name=%C3",
      "?idw=" + std::to_string(id) + "&idl=" + std::to_string(id) + "&draw=1&offline=1&crypt=",
      "?id=1&id=2&id=3&deck=1,1,1&collection=" + std::string(5000, ','),
  };
  const std::vector<std::string> forms = {
      "", "id_user=abc", "id_user=" + std::to_string(id) + "&id_chest=-1", "%%%&&&==="};
  for (const auto& endpoint : endpoints)
    for (const auto& query : queries)
      for (const auto& method : {"GET", "POST"})
        for (const auto& form : forms) {
          auto answer = t.call(method, "/quorlin_php/" + endpoint + query, form);
          ASSERT_EQ(answer.status, 200) << method << " " << endpoint << query;
          // Compares with "OK" rather than expecting "-1", because a read such as login.php with
          // the real id rightly answers with data.
          EXPECT_NE(answer.body, "OK") << method << " " << endpoint << query << " " << form;
        }
  EXPECT_EQ(t.get("/quorlin_php/login.php?id=" + std::to_string(id)), before);
}

}  // namespace
}  // namespace gameserver::testing
