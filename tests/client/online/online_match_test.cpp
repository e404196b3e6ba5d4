// Online matches through the room service, two match screens in one process in virtual
// time: a whole ranked match mirrored placement by placement, the widening search, the bot
// fallback, pauses, lost connections and surrender.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "client/match/timer_script.h"
#include "client/online/rating_utils.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "online_fixture.h"

namespace quorlin {
namespace {

using testing::answerReports;
using testing::OnlineClient;
using testing::OnlineWorld;
using testing::Player;

bool sentTextStarting(OnlineClient& c, std::string_view prefix) {
  for (const std::string& t : c.http->texts())
    if (t.find(prefix) != std::string::npos) return true;
  return false;
}

// Two players who meet: the first creates the room, the second joins it.
struct Meeting {
  OnlineWorld world;
  OnlineClient& a;
  OnlineClient& b;
  Meeting(Player pa = {11, "Alice", 1500}, Player pb = {22, "Bob", 1520})
      : a(world.add(pa)), b(world.add(pb)) {
    answerReports(a);
    answerReports(b);
    a.open();
    world.run(2.5);  // three searches of half a second find nothing: A creates
    b.open();
  }
  bool started() {
    return a.game() && b.game() && a.game()->turnPhase >= 0 && b.game()->turnPhase >= 0;
  }
  bool bothEnded() { return a.game()->iWin >= 0 && b.game()->iWin >= 0; }
};

TEST(OnlineMatch, AWholeRankedMatchIsMirroredPlacementByPlacement) {
  Meeting m;
  ASSERT_TRUE(m.world.runUntil([&] { return m.started(); }, 30));
  GameScript& a = *m.a.game();
  GameScript& b = *m.b.game();
  EXPECT_EQ(a.whoAmI, 0);
  EXPECT_EQ(b.whoAmI, 1);
  EXPECT_EQ(a.enemyID, 22);
  EXPECT_EQ(b.enemyID, 11);
  EXPECT_EQ(a.enemyElo, 1520);
  EXPECT_EQ(b.enemyName, "Alice");
  EXPECT_EQ(a.startingplayer, b.startingplayer);
  EXPECT_EQ(a.elementsFB(), b.elementsFB());  // the joiner read the creator's zones

  m.a.autoPlay();
  m.b.autoPlay();
  ASSERT_TRUE(m.world.runUntil([&] { return m.bothEnded(); }, 600));
  EXPECT_EQ(a.IDMove, b.IDMove);
  EXPECT_GE(a.IDMove, 9);
  for (std::int32_t p = 1; p <= 9; ++p) {
    CardScript* mine = a.cardOnSlot(p);
    CardScript* theirs = b.cardOnSlot(p);
    ASSERT_TRUE(mine && theirs) << "slot " << p;
    EXPECT_EQ(mine->card.id, theirs->card.id) << "slot " << p;
    EXPECT_NE(mine->isPlayer, theirs->isPlayer) << "slot " << p;
    EXPECT_EQ(mine->card.stats, theirs->card.stats) << "slot " << p;
  }
  EXPECT_EQ(a.points_Player, b.points_Enemy);
  EXPECT_EQ(a.points_Enemy, b.points_Player);

  // The winner reports both ratings; the loser reports nothing. Both see their result.
  if (a.iWin == 2) {
    EXPECT_EQ(b.iWin, 2);
  } else {
    EXPECT_EQ(a.iWin + b.iWin, 1);
  }
  m.world.run(10);
  for (OnlineClient* c : {&m.a, &m.b}) {
    GameScript& g = *c->game();
    const bool reported = sentTextStarting(*c, "updateElo.php");
    EXPECT_EQ(reported, g.iWin == 0);
    if (g.iWin == 0) {
      EXPECT_TRUE(sentTextStarting(*c, "&elol=" + std::to_string(g.enemyElo)));
      EXPECT_TRUE(sentTextStarting(*c, "get_chest.php"));
      EXPECT_EQ(c->prefs().getInt("Gold"), Utils::GetWinGold(g.myElo));
    }
    ASSERT_NE(g.GameOverPanel, nullptr);
    EXPECT_TRUE(g.GameOverPanel->activeSelf());
    // Winner and loser alike can leave the result screen.
    EXPECT_TRUE(g.GameOverPanel->find("CenterPanel/ButtonBackToLobby")
                    ->getComponent<engine::ui::Button>()
                    ->interactable);
    EXPECT_EQ(c->recovered, 0);
  }
}

}  // namespace
// An emote in a match against a human shows on both screens: the sender's in "EmotePlayer",
// the receiver's in "EmoteEnemy".
TEST(OnlineMatch, AnEmoteReachesTheOtherPlayer) {
  Meeting m;
  ASSERT_TRUE(m.world.runUntil([&] { return m.started(); }, 30));
  m.a.game()->SendEmote(2);
  EXPECT_TRUE(m.a.game()->EmotePlayer->activeSelf());
  ASSERT_TRUE(m.world.runUntil([&] { return m.b.game()->EmoteEnemy->activeSelf(); }, 2));
  EXPECT_EQ(m.b.game()->EmoteEnemy->getComponent<engine::ui::Image>()->sprite, "emote2");
  EXPECT_FALSE(m.b.game()->EmotePlayer->activeSelf());
}

// A side with nothing to play (a deck whose pieces name no card) lets its turn timer run
// out: the pass travels as a placement without a card and the other side plays on, until
// its own cards fill the board. No hand counter moves for a pass.
TEST(OnlineMatch, AnEmptyHandPassesWhenTheTimerRunsOutAndThePeerPlaysOn) {
  Meeting m({11, "Alice", 1500}, {22, "Bob", 1520, "99990,99991,99992"});
  ASSERT_TRUE(m.world.runUntil([&] { return m.started(); }, 30));
  GameScript& a = *m.a.game();
  GameScript& b = *m.b.game();
  m.a.autoPlay();
  ASSERT_TRUE(m.world.runUntil([&] { return m.bothEnded(); }, 2000));
  EXPECT_EQ(a.IDMove, b.IDMove);
  // Nine placements of Alice's and one pass of Bob's before each but the first of hers.
  EXPECT_EQ(a.IDMove, a.startingplayer == 0 ? 17 : 18);
  for (std::int32_t p = 1; p <= 9; ++p) {
    ASSERT_TRUE(a.cardOnSlot(p) && b.cardOnSlot(p)) << "slot " << p;
    EXPECT_EQ(a.cardOnSlot(p)->card.id, b.cardOnSlot(p)->card.id) << "slot " << p;
  }
  EXPECT_EQ(a.iWin, 0);
  EXPECT_EQ(b.iWin, 1);
  EXPECT_EQ(a.EnemyHandText->text, "15");
  EXPECT_EQ(b.MyHandText->text, "15");
}

// A pass that arrives while it is not the sender's turn changes nothing.
TEST(OnlineMatch, APassOutOfTheSendersTurnIsDropped) {
  Meeting m;
  ASSERT_TRUE(m.world.runUntil([&] { return m.started(); }, 30));
  GameScript& b = *m.b.game();
  ASSERT_TRUE(m.world.runUntil([&] { return b.turnPhase == 1; }, 10));
  GameScript& waiting = b.isLocalTurn() ? b : *m.a.game();
  const std::int32_t turn = waiting.playerTurn;
  waiting.SendPlayedCardInfos(-1, -1, false, 1 - waiting.whoAmI, waiting.IDMove + 1);
  EXPECT_EQ(waiting.playerTurn, turn);
  EXPECT_EQ(waiting.turnPhase, 1);
}

// Devices of different speed: each side now and then stalls for up to four seconds (a slow
// phone, a busy moment), so a placement often reaches a side that is still ending its own
// turn (resolving its placement, or in the pause before the sides switch). Such a placement
// waits for the turn it belongs to: over many timings, every match ends, both boards the same.
TEST(OnlineMatch, PlacementsWaitForTheirTurnOnTheSlowerDevice) {
  constexpr double kDt = 0.05;
  engine::log::LogCapture log;
  for (int seed = 1; seed <= 100; ++seed) {
    Meeting m;
    ASSERT_TRUE(m.world.runUntil([&] { return m.started(); }, 30));
    GameScript& a = *m.a.game();
    GameScript& b = *m.b.game();
    m.a.autoPlay(0.05 * (seed % 5));
    m.b.autoPlay(0.05 * (seed % 3));
    std::mt19937 random(seed);
    std::array<OnlineClient*, 2> sides = {&m.a, &m.b};
    std::array<double, 2> stalledUntil = {0, 0};
    for (double t = 0; t < 900 && !m.bothEnded(); t += kDt) {
      m.world.net.makeCurrent();
      m.world.net.step(kDt);
      for (std::size_t i = 0; i < sides.size(); ++i) {
        if (m.world.time() < stalledUntil[i]) continue;
        sides[i]->step(kDt);
        if (random() % 60 == 0) stalledUntil[i] = m.world.time() + (random() % 80) * kDt;
      }
    }
    ASSERT_TRUE(m.bothEnded()) << "seed " << seed << ": moves " << a.IDMove << ", " << b.IDMove;
    EXPECT_EQ(a.IDMove, b.IDMove) << "seed " << seed;
    for (std::int32_t p = 1; p <= 9; ++p) {
      CardScript* mine = a.cardOnSlot(p);
      CardScript* theirs = b.cardOnSlot(p);
      ASSERT_TRUE(mine && theirs) << "seed " << seed << ", slot " << p;
      EXPECT_EQ(mine->card.id, theirs->card.id) << "seed " << seed << ", slot " << p;
      EXPECT_NE(mine->isPlayer, theirs->isPlayer) << "seed " << seed << ", slot " << p;
      EXPECT_EQ(mine->card.stats, theirs->card.stats) << "seed " << seed << ", slot " << p;
    }
    EXPECT_EQ(a.points_Player, b.points_Enemy) << "seed " << seed;
  }
  EXPECT_TRUE(log.contains("of the opponent waits for its turn"));
}

}  // namespace quorlin
