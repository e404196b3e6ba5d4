// The shop's rules without a screen: the class a pack's draw gives at the bounds of its
// ranges, the countdown's total hours, and the daily deal answers that cannot be used.
#include "client/shop/shop_rules.h"

#include <gtest/gtest.h>

#include "client/catalogue/xml_reader_script.h"
#include "engine/core/app.h"
#include "engine/scene/resources.h"

namespace quorlin::shop {
namespace {

struct Draw {
  std::int32_t pack, n;
  Found expected;
};

// The table sits on the edges of each range: in a basic pack 0 is epic, 1 to 60 rare and 61
// upwards common; in a rare pack 0 is epic and 1 to 249 rare.
TEST(PackDraws, EachNumberGivesTheClassOfItsRange) {
  const Draw draws[] = {{kBasicPack, 0, Found::epic},      {kBasicPack, 1, Found::rare},
                        {kBasicPack, 60, Found::rare},     {kBasicPack, 61, Found::common},
                        {kBasicPack, 3999, Found::common}, {kRarePack, 0, Found::epic},
                        {kRarePack, 1, Found::rare},       {kRarePack, 249, Found::rare}};
  for (const Draw& d : draws) {
    SCOPED_TRACE("pack " + std::to_string(d.pack) + " n " + std::to_string(d.n));
    // Any pack other than kBasicPack goes to rarePackClass, so a row for a third pack needs its
    // own branch.
    EXPECT_EQ(d.pack == kBasicPack ? basicPackClass(d.n) : rarePackClass(d.n), d.expected);
  }
}

TEST(DealCountdown, ShowsTheHoursInTotal) {
  // 86401 is 24 hours and one second, so the hours run past a day without wrapping; 3599.9 is cut
  // down, not rounded up, and a negative time shows as zero.
  const std::pair<double, const char*> cases[] = {{86401, "24:00:01"},  {90061, "25:01:01"},
                                                  {3599.9, "00:59:59"}, {1, "00:00:01"},
                                                  {0, "00:00:00"},      {-3, "00:00:00"}};
  for (auto [seconds, shown] : cases) EXPECT_EQ(countdownText(seconds), shown) << seconds;
}

class DealAnswers : public ::testing::Test {
 protected:
  DealAnswers() {
    app.provide(std::make_unique<engine::Resources>(std::string(QUORLIN_SOURCE_DIR) + "/assets"));
    XmlReaderScript::reset();
    XmlReaderScript::readDB();
  }
  // The body runs before the app member is destroyed, so the static card data is cleared while the
  // app still exists.
  ~DealAnswers() override { XmlReaderScript::reset(); }
  engine::App app{engine::AppOptions{.seed = 1}};
};

TEST_F(DealAnswers, ADealADayOldHasNoTimeLeft) {
  auto deal = readDeal("0/30/60/2026-12-22 10:00:00/2026-12-23 10:00:00");
  ASSERT_TRUE(deal);
  EXPECT_EQ(deal->secondsLeft, 0);
  EXPECT_EQ(deal->slots[1].id, 30);
  // An hour and a half of the 24 has passed, leaving 22.5 hours.
  EXPECT_EQ(readDeal("0/30/60/2026-12-23 00:00:00/2026-12-23 01:30:00")->secondsLeft, 22.5 * 3600);
}

TEST_F(DealAnswers, AnAnswerThatCannotBeReadGivesNoDeal) {
  // In turn: empty, a bare -1, too few fields, too many, an unreadable start, a thirteenth month,
  // an id without a card, a word for an id.
  for (const char* answer :
       {"", "-1", "0/30/60/2026-12-23 00:00:00",
        "0/30/60/2026-12-23 00:00:00/2026-12-23 01:00:00/7",
        "0/30/60/yesterday/2026-12-23 01:00:00", "0/30/60/2026-12-23 00:00:00/2026-13-45 01:00:00",
        "0/99999/60/2026-12-23 00:00:00/2026-12-23 01:00:00",
        "0/thirty/60/2026-12-23 00:00:00/2026-12-23 01:00:00"})
    EXPECT_FALSE(readDeal(answer)) << answer;
}

}  // namespace
}  // namespace quorlin::shop
