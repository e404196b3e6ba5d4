/*
 * Checks that a term is looked up in a language's JSON table and comes back unchanged when no
 * usable text is found. The fixture writes its tables into a fresh temporary directory for each
 * test, and a Localization reads them from there. The free function localize() goes through the
 * running App to the service provided to it. The last two tests stand apart: one derives the
 * language from the environment, the other checks the tables under assets/i18n.
 */
#include "engine/services/localization.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/atomic_file.h"
#include "tests/engine/services/temp_dir.h"

namespace engine {
namespace {

using testing::TempDir;

class LocalizationTest : public ::testing::Test {
 protected:
  LocalizationTest() {
    // The unnamed stream closes at the end of its statement, so the table is complete on disk
    // before a test opens it.
    std::ofstream(dir / "es.json") << R"({"Daily prize aviable!": "¡Premio diario disponible!",
                                          "Chest unlocked!": 7})";
    // Present but cut off in mid-array, unlike "fr", which has no file here.
    std::ofstream(dir / "xx.json") << "[1, 2";
  }
  TempDir dir;
};

TEST_F(LocalizationTest, TranslatesKnownTermsAndFallsBackToTheTermItself) {
  log::LogCapture capture;
  Localization localization(dir.path(), "es");
  EXPECT_EQ(localization.translate("Daily prize aviable!"), "¡Premio diario disponible!");
  EXPECT_EQ(localization.translate("DECK SAVED"), "DECK SAVED");
  // An entry that is not a text is ignored, with a line in the log.
  EXPECT_EQ(localization.translate("Chest unlocked!"), "Chest unlocked!");
  EXPECT_TRUE(capture.contains("is not a text"));
}

TEST_F(LocalizationTest, LanguagesWithoutAReadableTableShowEnglish) {
  for (const char* language : {"en", "fr", "xx"}) {
    SCOPED_TRACE(language);
    // Starting from Spanish shows that a failed switch also drops the old table; otherwise the
    // last check would still give the Spanish text.
    Localization localization(dir.path(), "es");
    bool english = std::string(language) == "en";
    EXPECT_EQ(localization.setLanguage(language), english);
    EXPECT_EQ(localization.language(), language);
    EXPECT_EQ(localization.translate("Daily prize aviable!"), "Daily prize aviable!");
  }
}

TEST_F(LocalizationTest, EnglishReadsItsTableWhenThereIsOne) {
  std::ofstream(dir / "en.json") << R"({"Camp1": "Hearthvale Farms"})";
  Localization localization(dir.path(), "en");
  EXPECT_EQ(localization.translate("Camp1"), "Hearthvale Farms");
  EXPECT_EQ(localization.translate("DECK SAVED"), "DECK SAVED");
}

TEST_F(LocalizationTest, LocalizeUsesTheAppsServiceOrGivesTheTerm) {
  {
    App app(AppOptions{});
    EXPECT_EQ(localize("Daily prize aviable!"), "Daily prize aviable!");
    app.provide(std::make_unique<Localization>(dir.path(), "es"));
    EXPECT_EQ(localize("Daily prize aviable!"), "¡Premio diario disponible!");
  }
  // The App went with its block, so localize() must not reach for the service it owned.
  EXPECT_EQ(localize("Daily prize aviable!"), "Daily prize aviable!");
}

TEST(SystemLanguage, ComesFromTheFirstLocaleVariableThatIsSet) {
  // A later setenv() may invalidate what getenv() returned, so the texts are copied; after that
  // the pointers only tell an unset variable from an empty one.
  const char* saved[] = {getenv("LC_ALL"), getenv("LC_MESSAGES"), getenv("LANG")};
  std::string kept[3];
  for (int i = 0; i < 3; ++i) kept[i] = saved[i] ? saved[i] : "";
  const std::vector<std::tuple<const char*, const char*, const char*, const char*>> cases = {
      {"", "", "es_ES.UTF-8", "es"}, {"", "", "", "en"},           {"", "", "C.UTF-8", "en"},
      {"", "", "POSIX", "en"},       {"de_DE", "", "es_ES", "de"}, {"", "it", "es", "it"},
  };
  for (const auto& [all, messages, lang, expected] : cases) {
    setenv("LC_ALL", all, 1);
    setenv("LC_MESSAGES", messages, 1);
    setenv("LANG", lang, 1);
    EXPECT_EQ(systemLanguage(), expected) << all << "|" << messages << "|" << lang;
  }
  const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(names[i], kept[i].c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

// Every table the game ships must load: one JSON object of texts.
TEST(ShippedTables, AreObjectsOfTexts) {
  std::filesystem::path tables = std::filesystem::path(QUORLIN_SOURCE_DIR) / "assets" / "i18n";
  for (const auto& entry : std::filesystem::directory_iterator(tables)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    // With exceptions turned off, a parse error gives a discarded value, which is_object()
    // refuses.
    nlohmann::json table = nlohmann::json::parse(readWholeFile(entry.path()).text, nullptr, false);
    ASSERT_TRUE(table.is_object());
    for (const auto& [term, text] : table.items()) EXPECT_TRUE(text.is_string()) << term;
  }
}

}  // namespace
}  // namespace engine
