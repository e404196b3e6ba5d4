/*
 * Checks the event log in its two forms: a file with one JSON object per line, and a list in
 * memory. Events are written through one Analytics object and read back from the file or from
 * events(), including text that JSON cannot hold as it stands.
 */
#include "engine/services/analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/text.h"
#include "engine/services/atomic_file.h"
#include "tests/engine/services/temp_dir.h"

namespace engine {
namespace {

using testing::TempDir;

TEST(Analytics, AppendsOneJsonLinePerEventWithItsFieldsInOrder) {
  TempDir dir;
  {
    // The data directory does not exist yet and has to be created. The scope closes this log, so
    // the next object must append to an existing file.
    Analytics analytics(dir / "data" / "analytics.jsonl");
    analytics.event("BuyPack", {{"user", "12"}, {"type", "Basic"}});
    analytics.event("Mining", {{"user", "12"}, {"gem_reward", "5"}});
  }
  Analytics later(dir / "data" / "analytics.jsonl");
  later.event("Evolve");

  auto lines = text::split(readWholeFile(dir / "data" / "analytics.jsonl").text, '\n');
  // Three events make four pieces, because the newline after the last line leaves an empty one.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[3], "");
  // Plain nlohmann::json sorts its keys and would hide the order in which the fields were written.
  auto first = nlohmann::ordered_json::parse(lines[0]);
  EXPECT_EQ(first["event"], "BuyPack");
  EXPECT_EQ(first["fields"].dump(), R"({"user":"12","type":"Basic"})");
  EXPECT_EQ(first["time"].get<std::string>().size(), 20u);  // 2026-01-01T00:00:00Z
  EXPECT_EQ(nlohmann::json::parse(lines[2])["fields"], nlohmann::json::object());
}

TEST(Analytics, KeepsEventsInMemoryForTests) {
  Analytics analytics;
  analytics.event("GoldenCardFound", {{"user", "7"}, {"type", "Epic"}});
  ASSERT_EQ(analytics.events().size(), 1u);
  EXPECT_EQ(analytics.events()[0].name, "GoldenCardFound");
  EXPECT_EQ(analytics.events()[0].fields[1], (std::pair<std::string, std::string>{"type", "Epic"}));
  analytics.clear();
  EXPECT_TRUE(analytics.events().empty());
}

TEST(Analytics, TextThatIsNotUtf8StillMakesAValidLine) {
  TempDir dir;
  Analytics analytics(dir / "analytics.jsonl");
  // The byte 0xff never occurs in UTF-8. Only the written line is adapted; the event in memory
  // keeps the original byte.
  analytics.event("BuyCard", {{"user", "bad \xff byte"}});
  auto line = text::split(readWholeFile(dir / "analytics.jsonl").text, '\n')[0];
  EXPECT_TRUE(nlohmann::json::accept(line));
  EXPECT_EQ(analytics.events()[0].fields[0].second, "bad \xff byte");
}

}  // namespace
}  // namespace engine
