// The small services around the account: the player-name check and its word list, the
// name's title form, the device identifier, the server's version text, the store link and
// the country table.
#include <gtest/gtest.h>

#include <set>

#include "client/server/build_info.h"
#include "client/server/country_names.h"
#include "client/server/device_identity.h"
#include "client/server/player_name.h"
#include "client/server/version_check.h"
#include "engine/core/app.h"
#include "engine/scene/resources.h"

namespace quorlin {
namespace {

// Gives the name checks an App that reads the real assets, and drops the loaded word list before
// and after each test. The list lives outside the App, so without this a test could see words left
// by another. The tests after the name checks need no assets: they call the helpers directly,
// mostly through tables of input and expected result, and the store link test builds its own App.
struct WithAssets : ::testing::Test {
  WithAssets() {
    app.provide(std::make_unique<engine::Resources>(std::string(QUORLIN_SOURCE_DIR) + "/assets"));
    // Done once Resources is provided, so that the next check loads its words from this App.
    server::resetOffensiveWords();
  }
  // Needed above all after the test that empties the list, or its empty list could pass to the
  // next user.
  ~WithAssets() override { server::resetOffensiveWords(); }
  engine::App app{engine::AppOptions{}};
};

using NameCheck = WithAssets;

TEST_F(NameCheck, LettersOfAnyScriptAndDigitsWithoutListedWords) {
  struct Case {
    const char* name;
    bool passes;
  } cases[] = {
      {"John", true},
      {"Player42", true},
      {"Jos\xC3\xA9", true},                           // José: accented letters
      {"\xD0\x92\xD0\xBB\xD0\xB0\xD0\xB4", true},      // Влад: Cyrillic
      {"\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99", true},  // 李小龙
      {"Superbitch", false},                           // a listed word inside a longer one
      {"SHITlord", false},                             // in any letter case
      {"xXMiErDaXx", false},                           // Spanish
      {"ElCo\xC3\x91o", false},                        // "coño" typed as "CoÑo"
      {"John Doe", false},                             // a space
      {"Jean-Luc", false},                             // a hyphen
      {"Bob_1", false},                                // a symbol
      {"Smile\xF0\x9F\x98\x80", false},                // an emoji is no letter
      {"", false},
      {"Bad\xFFUtf8", false},  // not UTF-8
  };
  // A name passes only if it is made of letters and digits and holds no listed word: "Superbitch"
  // fails by the list alone, "Bob_1" by its underscore alone.
  for (const Case& c : cases) EXPECT_EQ(Utils::isWordNotBad(c.name), c.passes) << c.name;
}

TEST_F(NameCheck, TheListHas451DistinctLowerCaseEntries) {
  const std::vector<std::string>& words = server::offensiveWords();
  EXPECT_EQ(words.size(), 451u);
  // A set drops repeats, so equal sizes mean that no entry occurs twice.
  EXPECT_EQ(std::set<std::string>(words.begin(), words.end()).size(), words.size());
  // An entry that differs from its own lower-case form would show up here; names are matched in
  // any letter case, so the list keeps to one form.
  for (const std::string& w : words) EXPECT_EQ(Utils::toLowerText(w), w);
}

TEST_F(NameCheck, AMissingListChecksLettersOnly) {
  app.get<engine::Resources>().setText("words/offensive_words", "");
  // The reset follows setText, so the next check reads the emptied text and not words kept from
  // before.
  server::resetOffensiveWords();
  EXPECT_TRUE(Utils::isWordNotBad("Superbitch"));
  EXPECT_FALSE(Utils::isWordNotBad("Super bitch"));
}

TEST(NameForms, TitleCaseAndLowerCaseWorkOnCodePoints) {
  // Some literals are split after a hex escape because the escape takes in every hex digit that
  // follows: \x91 directly before AND would be read as \x91A.
  struct Case {
    const char* typed;
    const char* title;
    const char* lower;
  } cases[] = {
      {"jOHN", "John", "john"},
      {"\xC3\xA9MILE", "\xC3\x89mile", "\xC3\xa9mile"},  // éMILE
      {"\xC3\x91"
       "AND\xC3\x9A",
       "\xC3\x91"
       "and\xC3\xBA",
       "\xC3\xB1"
       "and\xC3\xBA"},  // ÑANDÚ
      {"\xD0\xB2\xD0\x9B\xD0\x90\xD0\x94", "\xD0\x92\xD0\xBB\xD0\xB0\xD0\xB4",
       "\xD0\xB2\xD0\xBB\xD0\xB0\xD0\xB4"},  // вЛАД
      {"", "", ""},
      {"\xFF", "\xFF", "\xFF"},  // not UTF-8: unchanged
  };
  for (const Case& c : cases) {
    // Title case raises the first code point and lowers the rest, as jOHN becomes John. For
    // \xC3\xA9 that changes the second byte of a two-byte letter, which work on single ASCII bytes
    // would miss.
    EXPECT_EQ(Utils::ToTitleCase(c.typed), c.title) << c.typed;
    EXPECT_EQ(Utils::toLowerText(c.typed), c.lower) << c.typed;
  }
}

TEST(DeviceIdentity, FifteenLowerCaseLettersAndDigitsNeverTheSame) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string id = Utils::generateDeviceUniqueIdentifier();
    // An ASSERT, so a wrong length ends the test at once instead of failing up to 200 times.
    ASSERT_EQ(id.size(), 15u);
    for (char c : id) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << id;
    seen.insert(id);
  }
  // With 36 possible characters in 15 places, a chance repeat among 200 is practically impossible,
  // so a smaller set points to the generator.
  EXPECT_EQ(seen.size(), 200u);
}

TEST(ServerVersion, TextsAndVerdicts) {
  using server::VersionVerdict;
  struct Case {
    const char* answer;
    VersionVerdict verdict;
  } cases[] = {
      {"44", VersionVerdict::accepted},
      {"43", VersionVerdict::accepted},
      {"44\n", VersionVerdict::accepted},
      {" 44 ", VersionVerdict::accepted},
      {"45", VersionVerdict::tooOld},
      {"44.0", VersionVerdict::unreadable},
      {"4,4", VersionVerdict::unreadable},
      {"abc", VersionVerdict::unreadable},
      {"", VersionVerdict::unreadable},
      {"<html>", VersionVerdict::unreadable},
      {"99999999999", VersionVerdict::unreadable},
  };
  // A server number up to 44 is accepted and 45 makes this client too old. White space around the
  // number is ignored, but anything that is not a whole number is unreadable, as is 99999999999,
  // which does not fit in 32 bits.
  for (const Case& c : cases)
    EXPECT_EQ(server::checkServerVersion(c.answer), c.verdict) << '"' << c.answer << '"';
}

TEST(StoreLink, TheBuildsStoreOrNothing) {
  engine::App app{engine::AppOptions{}};
  EXPECT_EQ(Utils::GetMarketURL(), "");  // no build information at all
  // The reference stays tied to the provided object, so each later assignment changes what
  // GetMarketURL sees.
  auto& build = app.provide(std::make_unique<BuildInfo>());
  build.googlePlayLink = "https://play.example/q";
  build.appleLink = "https://apps.example/q";
  EXPECT_EQ(Utils::GetMarketURL(), "");  // a build for no store
  build.store = Store::apple;
  EXPECT_EQ(Utils::GetMarketURL(), "https://apps.example/q");
  build.store = Store::amazon;
  EXPECT_EQ(Utils::GetMarketURL(), "");  // that store's page was not given
  EXPECT_EQ(storeFromName("google_play"), Store::googlePlay);
  EXPECT_EQ(storeFromName("steam"), std::nullopt);
}

TEST(CountryTable, NamesByExactCode) {
  EXPECT_EQ(Utils::abbrNameList.size(), 249u);
  // Counts distinct codes; the size check alone would miss one code listed twice in place of
  // another.
  EXPECT_EQ(
      std::set<std::string_view>(Utils::abbrNameList.begin(), Utils::abbrNameList.end()).size(),
      249u);
  struct Case {
    const char* code;
    const char* name;
  } cases[] = {
      {"US", "United States"},
      {"UM", "United States"},
      {"CG", "Congo"},
      {"CD", "Congo"},
      {"GB", "United Kingdom"},
      {"AX", "Aland Islands"},
      {"KR", "Republic of Korea"},
      {"KP", "Korea"},
      {"AF", "Afghanistan"},
      {"ZW", "Zimbabwe"},
      {"us", "Unknown"},
      {"XX", "Unknown"},
      {"", "Unknown"},
      {"USA", "Unknown"},
  };
  // Codes must match exactly in case and length, so "us" and "USA" are unknown, while two codes
  // may share one name, as US and UM do.
  for (const Case& c : cases) EXPECT_EQ(Utils::GetCountryNameFromAbbr(c.code), c.name) << c.code;
}

}  // namespace
}  // namespace quorlin
