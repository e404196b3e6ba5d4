// Reading the standings answers and the season record, and the season countdown's label.
#include "client/competitive/ladder_rules.h"

#include <gtest/gtest.h>

namespace quorlin::ladders {
namespace {

// A day or more is shown as whole days in two digits with the rest dropped, so 3 days and 7
// seconds still reads "03 days" and exactly 86400 reads "01 day". Below that the label turns into
// a clock; 3661.5 s loses its half second and reads 01:01:01.
TEST(SeasonCountdown, DaysDayOrTheClock) {
  struct Case {
    double seconds;
    const char* label;
  } cases[] = {
      {3 * 86400, "03 days"},  {3 * 86400 + 7, "03 days"},
      {2 * 86400, "02 days"},  {86400 + 2 * 3600, "01 day"},
      {86400, "01 day"},       {5 * 3600, "05:00:00"},
      {3661.5, "01:01:01"},    {0, "00:00:00"},
      {12 * 86400, "12 days"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(seasonLabel(c.seconds, "days", "day"), c.label) << c.seconds;
}

TEST(SeasonRecord, ReadsNumberAndTimeLeftOrRefuses) {
  // The fields are number/end/now, so the time left is 1 May less 28 April, 3 days, taken from the
  // answer alone and not from the local clock.
  auto s = parseSeason("4/2026-05-01 00:00:00/2026-04-28 00:00:00");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->number, 4);
  EXPECT_EQ(s->secondsLeft, 3 * 86400);
  for (const char* bad : {"", "4/2026-05-01 00:00:00", "x/2026-05-01 00:00:00/2026-04-28 00:00:00",
                          "4/soon/2026-04-28 00:00:00"})
    EXPECT_FALSE(parseSeason(bad)) << bad;
}

TEST(LadderAnswer, EntriesAndTheOwnEntry) {
  // The bare 3 is no object and is skipped, while the last entry stays although it has no Elo or
  // Name: four elements give three entries.
  auto items =
      parseLadder(R"([{"rank2":"1","Elo":"900","Name":"A","ID":"5","dummy":""},3,)"
                  R"({"rank2":"2","Elo":"800","Name":"B","ID":"077"},{"rank2":"3","ID":"77"}])");
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), 3u);
  EXPECT_EQ((*items)[1].Name, "B");
  EXPECT_EQ(ownEntry(*items, 77), std::optional<std::size_t>(1));  // "077" reads as 77: the first
  EXPECT_EQ(ownEntry(*items, 9), std::nullopt);
  for (const char* bad : {"-1", "", "{}", "[{\"rank2\":"}) EXPECT_FALSE(parseLadder(bad)) << bad;
}

TEST(HistoryAnswer, RecordsWithTheTrailingSlashDropped) {
  auto rows = parseHistory("1;Ann;500/0;Bob;300/");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].won);
  EXPECT_EQ(rows[0].name, "Ann");
  EXPECT_EQ(rows[0].rating, "500");
  EXPECT_FALSE(rows[1].won);
  EXPECT_EQ(rows[1].name, "Bob");
  EXPECT_TRUE(parseHistory("").empty());
  // "broken" has no fields to split, so only the record before it is kept.
  EXPECT_EQ(parseHistory("2;Cy;1/broken/").size(), 1u);
}

}  // namespace
}  // namespace quorlin::ladders
