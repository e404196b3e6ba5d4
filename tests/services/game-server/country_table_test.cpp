// The country table: lookups by address, malformed files, and the country an account gets
// from the address it registers or moves its device from.
#include "services/game-server/country_table.h"

#include <gtest/gtest.h>

#include "services/game-server/server_setup.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

const char* const kTable =
    "# first,last,country\n"
    "1.0.0.0,1.0.0.255,au\n"
    "\"81.2.69.0\",\"81.2.69.255\",\"GB\"\r\n"
    "\n"
    "2001:db8::,2001:db8::ffff,IT\n"
    "9.0.0.0,9.0.0.255,ZZ\n";  // a reserved code: no country for these addresses

TEST(CountryTable, LooksUpAddresses) {
  std::string error;
  auto table = CountryTable::parse(kTable, "table", &error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(table->size(), 3u);
  struct Case {
    const char* address;
    const char* country;
  };
  const Case cases[] = {
      {"1.0.0.0", "AU"},     {"1.0.0.255", "AU"},    {"1.0.1.0", ""},
      {"0.255.255.255", ""}, {"81.2.69.160", "GB"},  {"::ffff:81.2.69.1", "GB"},
      {"2001:db8::1", "IT"}, {"2001:db8::1:0", ""},  {"", ""},
      {"9.0.0.1", ""},       {"not an address", ""}, {"81.2.69.160:443", ""},
      {"9.9.9.9", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(table->lookup(c.address), c.country) << c.address;
  EXPECT_EQ(CountryTable().lookup("1.0.0.1"), "");
}

TEST(CountryTable, RefusesMalformedFiles) {
  const char* const bad[] = {
      "1.0.0.0,1.0.0.255\n",                           // no country
      "1.0.0.0,1.0.0.255,AUS\n",                       // not two letters
      "1.0.0.0,1.0.0.255,A1\n",                        // not letters
      "1.0.0.0,1.0.0.255,AU,extra\n",                  // too many fields
      "1.0.0.256,1.0.1.0,AU\n",                        // not an address
      "1.0.0.9,1.0.0.1,AU\n",                          // last before first
      "1.0.0.0,1.0.0.255,AU\n1.0.0.128,1.0.1.0,NZ\n",  // overlapping
  };
  for (const char* text : bad) {
    std::string error;
    EXPECT_FALSE(CountryTable::parse(text, "table", &error)) << text;
    EXPECT_NE(error.find("table"), std::string::npos) << error;
  }
}

TEST(CountryTable, AServerWithAnUnreadableTableDoesNotStart) {
  TestServer t;
  ServerConfig config = t.config();
  config.ipCountryFile = config.dataDir + "/no-such-table.csv";
  std::string error;
  EXPECT_EQ(makeServer(config, &error), nullptr);
  EXPECT_NE(error.find("no-such-table.csv"), std::string::npos) << error;
}

TEST(CountryTable, AccountsTakeTheCountryOfTheirAddress) {
  TestServer t;
  std::string error;
  t.server().setCountries(*CountryTable::parse(kTable, "table", &error));
  auto from = [&](const std::string& target, const std::string& peer) {
    return t.server().handle(Request{"GET", target, "", peer}).body;
  };
  std::string key = t.get("/quorlin_php/crypt_key.php");
  std::string answer = from(
      t.sign("/quorlin_php/register.php?id_device=abcdefghij12345&name=Brit", key), "81.2.69.7");
  auto id = std::stoi(answer);
  EXPECT_EQ(t.profile(id).country, "GB");
  EXPECT_NE(t.get("/quorlin_php/ladder_country.php").find("\"GB\""), std::string::npos);
  // A device update from an address outside the table keeps the country; one inside moves it.
  const std::string update = "/quorlin_php/updateDevice.php?id=" + std::to_string(id);
  EXPECT_EQ(from(update + "&id_device=zzzzzzzzzz00001", "9.9.9.9"), "OK");
  EXPECT_EQ(t.profile(id).country, "GB");
  EXPECT_EQ(from(update + "&id_device=zzzzzzzzzz00002", "2001:db8::5"), "OK");
  EXPECT_EQ(t.profile(id).country, "IT");
  // Without an address (or a table) a new account has no country.
  EXPECT_EQ(t.profile(t.registerPlayer("Nowhere")).country, "");
}

}  // namespace
}  // namespace gameserver::testing
