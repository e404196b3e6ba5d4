// Pauses, lost connections and surrender in an online match: the opponent's shared pause
// budget, the rejoin budget, kept messages after a rejoin, backgrounding and surrender.
#include <gtest/gtest.h>

#include "online_fixture.h"

namespace quorlin {
namespace {

using testing::answerReports;
using testing::OnlineClient;
using testing::OnlineWorld;
using testing::Player;

// Two players in a started ranked match (nobody plays unless told to).
struct Started {
  // Declared before the references because their initialisers call add() on it. The world owns
  // both clients through pointers, so adding Bob does not move Alice.
  OnlineWorld world;
  OnlineClient& a;
  OnlineClient& b;
  Started() : a(world.add({11, "Alice", 1500})), b(world.add({22, "Bob", 1520})) {
    answerReports(a);
    answerReports(b);
    a.open();
    world.run(2.5);
    b.open();
    // ASSERT_TRUE returns from the function, which a constructor does not allow, so a match that
    // fails to start is only recorded here and the test body still runs.
    EXPECT_TRUE(
        world.runUntil([&] { return a.game()->turnPhase >= 0 && b.game()->turnPhase >= 0; }, 30));
  }
  GameScript& ga() { return *a.game(); }
  GameScript& gb() { return *b.game(); }
  // The world keeps stepping a backgrounded App, so time passes on both sides while one is away.
  void background(OnlineClient& c, bool away) {
    c.app().makeCurrent();
    c.app().setPaused(away);
  }
};

TEST(OnlinePause, TheOpponentsPauseBudgetIsFiftySecondsAcrossItsPauses) {
  Started m;
  m.background(m.b, true);
  m.world.run(30);
  EXPECT_TRUE(m.ga().enemyPaused);
  EXPECT_TRUE(m.ga().PausePanel->activeSelf());
  m.background(m.b, false);
  m.world.run(2);
  EXPECT_FALSE(m.ga().PausePanel->activeSelf());
  // 30 of the 50 seconds are spent, so about 20 remain; the tolerance covers message delays and
  // the step size.
  EXPECT_NEAR(m.ga().timerPauseSeconds, 20, 1);
  EXPECT_LT(m.ga().iWin, 0);

  m.background(m.b, true);
  const double away = m.world.time();
  ASSERT_TRUE(m.world.runUntil([&] { return m.ga().iWin >= 0; }, 60));
  // The second absence is measured from its own start: it lasts only the 20 seconds left over, not
  // a fresh 50.
  EXPECT_NEAR(m.world.time() - away, 20, 1.1);
  EXPECT_EQ(m.ga().iWin, 0);
  EXPECT_EQ(m.ga().GetRoomWin(), "1");
}

TEST(OnlinePause, AResumeWithoutAPauseChangesNothing) {
  Started m;
  // The handlers are called directly, with no message sent. Bob's id without an earlier pause must
  // leave the panel hidden and the full 50 seconds in place.
  m.ga().EnemyResumedGame(22);
  EXPECT_FALSE(m.ga().PausePanel->activeSelf());
  EXPECT_EQ(m.ga().timerPauseSeconds, 50);
  m.ga().EnemyPausedGame(11);  // its own id: a copy of its own message
  EXPECT_FALSE(m.ga().enemyPaused);
}

TEST(OnlinePause, TheFifthBackgroundOfAMatchSurrenders) {
  Started m;
  for (int i = 1; i <= 5; ++i) {
    m.background(m.b, true);
    m.world.run(1);
    // The fifth time Bob stays away, so the checks below see a surrender made in the background.
    // Five absences of one second stay far below the 50-second budget, so it is their number that
    // ends the match.
    if (i < 5) {
      EXPECT_LT(m.gb().iWin, 0) << i;
      m.background(m.b, false);
      m.world.run(1);
    }
  }
  EXPECT_TRUE(m.gb().isurr);
  EXPECT_EQ(m.gb().iWin, 1);
  m.world.run(2);
  EXPECT_EQ(m.ga().iWin, 0);  // the opponent's "SendSurrender"
}

TEST(OnlinePause, ARejoinWithinTheBudgetGoesOnAndTheNextBudgetIsShorter) {
  struct Case {
    double firstAway, secondAway;
    bool lostFirst, lostSecond;
  };
  // The cases bracket both limits: a first cut of 13 seconds is survived and one of 14.5 loses;
  // after a rejoin 8 seconds are survived and 9.5 lose.
  const Case cases[] = {
      {13, 8, false, false},
      {13, 9.5, false, true},
      {14.5, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.firstAway << " then " << c.secondAway);
    Started m;
    auto cut = [&](double seconds) {
      // Reachability goes first, so no reconnect can succeed until the time is up. The two seconds
      // at the end leave room for the rejoin before the checks.
      m.b.setReachable(false);
      m.b.sever();
      m.world.run(seconds);
      m.b.setReachable(true);
      m.world.run(2);
    };
    cut(c.firstAway);
    EXPECT_EQ(m.gb().iWin == 1, c.lostFirst);
    // A lost match has no rejoin to check, so the 0 given as its second absence is never used.
    if (c.lostFirst) continue;
    EXPECT_TRUE(m.gb().hasRejoined);
    EXPECT_EQ(m.gb().TIME_REJOIN, 10);
    EXPECT_FALSE(m.gb().DisconnectionPanel->activeSelf());
    cut(c.secondAway);
    EXPECT_EQ(m.gb().iWin == 1, c.lostSecond);
  }
}

TEST(OnlinePause, KeptPlacementsActOnceAfterARejoin) {
  Started m;
  m.a.autoPlay(0.5);
  m.b.autoPlay(0.5);
  ASSERT_TRUE(m.world.runUntil([&] { return m.ga().IDMove >= 4 && m.gb().IDMove >= 4; }, 60));
  // A new autoPlay replaces only the handler for later turns. A placement already waiting its half
  // second still happens, and the three seconds below let it reach both boards before the counts
  // are taken.
  m.a.autoPlay(1000);  // both stop playing
  m.b.autoPlay(1000);
  m.world.run(3);
  const std::int32_t moves = m.gb().IDMove;
  std::int32_t cards = 0;
  for (std::int32_t p = 1; p <= 9; ++p) cards += m.gb().cardOnSlot(p) != nullptr;
  const std::int32_t enemyLeft = m.gb().enemyCardsLeft;

  // Bob stays reachable, so he can rejoin at once. A kept placement acting a second time would
  // show in the move number, the cards on the board or the opponent's remaining cards.
  m.b.sever();
  m.world.run(3);
  ASSERT_TRUE(m.gb().hasRejoined);
  EXPECT_EQ(m.gb().IDMove, moves);
  std::int32_t after = 0;
  for (std::int32_t p = 1; p <= 9; ++p) after += m.gb().cardOnSlot(p) != nullptr;
  EXPECT_EQ(after, cards);
  EXPECT_EQ(m.gb().enemyCardsLeft, enemyLeft);
  EXPECT_LT(m.gb().iWin, 0);
}

TEST(OnlinePause, TransportErrorsShowTheDisconnectionPanelOnlyForTheirTexts) {
  const std::pair<const char*, bool> cases[] = {
      {"SocketException: reset", true},
      {"Cannot send to: ws://127.0.0.1:8081/", true},
      {"Something else", false},
  };
  for (auto [text, shown] : cases) {
    // A new match for each text, so a panel opened by one case cannot still be showing in the
    // next.
    Started m;
    m.gb().NetworkError(text);
    EXPECT_EQ(m.gb().DisconnectionPanel->activeSelf(), shown) << text;
  }
}

TEST(OnlinePause, AnOpponentWhoLeavesForGoodLosesTenSecondsLater) {
  Started m;
  // Bob leaves through the room itself instead of losing his connection. The 30 seconds below only
  // bound the wait; the last check holds the delay to ten, give or take half a second.
  m.b.game()->room->leaveRoom(false);
  const double left = m.world.time();
  ASSERT_TRUE(m.world.runUntil([&] { return m.ga().iWin >= 0; }, 30));
  EXPECT_EQ(m.ga().iWin, 0);
  EXPECT_NEAR(m.world.time() - left, 10, 0.5);
}

}  // namespace
}  // namespace quorlin
