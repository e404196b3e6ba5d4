#include "tools/sim/pair_play.h"

#include <gtest/gtest.h>

#include "client/catalogue/xml_reader_script.h"
#include "client/cpu/ai2.h"
#include "engine/core/log.h"

namespace quorlin::sim {
namespace {

const std::filesystem::path kAssets = std::filesystem::path(QUORLIN_SOURCE_DIR) / "assets";

// Training decks 0 and 2, and a deck of one common card.
const PairJob kEasyHard{"0,0,0,0,0,3,3,3,3,3,6,6,6,6,6",
                        "276,279,282,285,258,261,480,483,77,227,221,245,2,11,20"};
const PairJob kFlat{"4,4,4,4,4,4,4,4,4,4,4,4,4,4,4", "0,0,0,0,0,3,3,3,3,3,6,6,6,6,6"};

class PairPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(XmlReaderScript::readDBFromFile(kAssets / "CardList.xml"));
    engine::log::setLevel(engine::log::Level::warn);
  }
  void TearDown() override {
    AI2::shared().reset();
    engine::log::setLevel(engine::log::Level::info);
  }
  // Ten matches a pair in chunks of four (the last one of two).
  static PairMeasure small(int workers, std::uint64_t seed = 5) {
    return {.matches = 10, .seed = seed, .workers = workers, .chunkMatches = 4};
  }
};

// The ramp measures every pair in one run while the search measures a few at a time: a pair's
// result must not depend on its company, its place in the list or the number of workers.
TEST_F(PairPlay, APairsResultDependsOnlyOnItsDecksTheMatchesAndTheSeed) {
  const auto together = measurePairs(kAssets, {kEasyHard, kFlat}, small(1));
  ASSERT_EQ(together.size(), 2u);
  for (const PairResult& r : together) {
    EXPECT_EQ(r.wins + r.losses + r.draws, 10);
    EXPECT_GT(r.wins + r.losses, 0);
  }

  const auto reversed = measurePairs(kAssets, {kFlat, kEasyHard}, small(3));
  EXPECT_EQ(reversed[0], together[1]);
  EXPECT_EQ(reversed[1], together[0]);
  EXPECT_EQ(measurePairs(kAssets, {kFlat}, small(2))[0], together[1]);

  // A screen of the first chunks and the rest make up the whole measure.
  PairMeasure first = small(2), rest = small(2);
  first.matches = 4;
  rest.firstChunk = 1;
  PairResult parts = measurePairs(kAssets, {kEasyHard}, first)[0];
  parts += measurePairs(kAssets, {kEasyHard}, rest)[0];
  EXPECT_EQ(parts, together[0]);

  // What the CPU's chooser remembers in this process reaches no worker.
  AI2::shared().moves = 40;
  AI2::shared().isLastMoveBot = false;
  EXPECT_EQ(measurePairs(kAssets, {kEasyHard}, small(2))[0], together[0]);
}

TEST_F(PairPlay, TheStrongerDeckWinsMostAndSharesCountDecidedMatches) {
  const PairResult hard = measurePairs(kAssets, {{kEasyHard.against, kEasyHard.deck}},
                                       {.matches = 40, .seed = 2, .workers = 4})[0];
  EXPECT_EQ(hard.wins + hard.losses + hard.draws, 40);
  EXPECT_GT(hard.share(), 0.6);
  EXPECT_DOUBLE_EQ((PairResult{3, 1, 6}.share()), 0.75);
  EXPECT_DOUBLE_EQ((PairResult{0, 0, 4}.share()), 0.0);
}

}  // namespace
}  // namespace quorlin::sim
