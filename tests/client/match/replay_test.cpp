/*
 * Records whole matches through a MatchHost and hands each recording to disagreementWithCore,
 * where an empty string means agreement and text names a difference. The first test demands
 * agreement for each pairing of training decks and counts captures and life changes along the way.
 * The second starts from one recording that agrees, alters a fresh copy in one way per case and
 * demands text each time. Both reset the shared AI2 before recording and keep the log off until
 * they end.
 */
#include "client/match/match_replay.h"

#include <gtest/gtest.h>

#include "client/match/game_mode_script.h"
#include "engine/core/log.h"
#include "match_fixture.h"

namespace quorlin {
namespace {

// Recorded self-play on the match screen, every training deck against every other, both
// kinds of local player; quorlin-sim replay runs the same over many more matches.
TEST(MatchReplay, TheCoreGivesEveryEventTheScreenShowed) {
  engine::log::setLevel(engine::log::Level::off);
  MatchHost host(testing::kAssets, 21);
  AI2::shared().reset();
  AI2::shared().traceScores = false;
  int matches = 0, captures = 0, lifeChanges = 0;
  for (int round = 0; round < 12; ++round)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b) {
        // Decks 0 and 1 sum to 1, so they meet as mirror in rounds 0 and 1 and as random in round
        // 2. Twelve rounds is a multiple of three, so each pairing gets 4 random and 8 mirror
        // matches.
        const LocalPlayer local =
            (a + b + round) % 3 == 0 ? LocalPlayer::random : LocalPlayer::mirror;
        RecordedMatch m = recordMatch(host, kTrainingDecks[a], kTrainingDecks[b], local);
        ASSERT_TRUE(m.finished);
        EXPECT_EQ(disagreementWithCore(m), "") << a << " against " << b << ", round " << round;
        ++matches;
        for (const PlayedEvent& e : m.events) {
          captures += e.event.kind == rules::EventKind::capture;
          lifeChanges += e.event.kind == rules::EventKind::life;
        }
      }
  // The recordings hold chains and heals, so the comparison covered them.
  EXPECT_EQ(matches, 192);
  // More captures than matches means over one per match on average, across 12 x 4 x 4 recordings.
  EXPECT_GT(captures, matches);
  EXPECT_GT(lifeChanges, 0);
  engine::log::setLevel(engine::log::Level::info);
}

// The replay tells a recording that differs from the rules, or from their timing, apart.
TEST(MatchReplay, ATamperedRecordingIsCaught) {
  engine::log::setLevel(engine::log::Level::off);
  MatchHost host(testing::kAssets, 4);
  AI2::shared().reset();
  AI2::shared().traceScores = false;
  RecordedMatch m = recordMatch(host, kTrainingDecks[3], kTrainingDecks[2], LocalPlayer::mirror);
  ASSERT_EQ(disagreementWithCore(m), "");
  // The search runs over m, which no case alters, so the index it yields fits each fresh copy.
  auto first = [&](rules::EventKind kind) {
    return std::find_if(m.events.begin(), m.events.end(),
                        [&](const PlayedEvent& e) { return e.event.kind == kind; });
  };
  ASSERT_NE(first(rules::EventKind::capture), m.events.end());
  struct Case {
    const char* what;
    std::function<void(RecordedMatch&)> tamper;
  };
  const Case cases[] = {
      {"a capture for the wrong side",
       [&](RecordedMatch& r) {
         auto& e = r.events[first(rules::EventKind::capture) - m.events.begin()].event;
         e.owner = rules::other(e.owner);
       }},
      {"a capture shown before its link's wait is over",
       [&](RecordedMatch& r) {
         // Only the time moves; the event keeps its place in the list, so a comparison of order
         // alone would not notice.
         r.events[first(rules::EventKind::capture) - m.events.begin()].time -= 0.02;
       }},
      {"a missed capture",
       [&](RecordedMatch& r) {
         r.events.erase(r.events.begin() + (first(rules::EventKind::capture) - m.events.begin()));
       }},
      {"other counts at the end",
       [&](RecordedMatch& r) {
         r.events[first(rules::EventKind::matchEnd) - m.events.begin()].event.playerCount += 1;
       }},
      {"a draw of a card the pile does not hold",
       [&](RecordedMatch& r) {
         r.events[first(rules::EventKind::drawn) - m.events.begin()].event.cardId = 9999;
       }},
  };
  for (const Case& c : cases) {
    RecordedMatch tampered = m;
    c.tamper(tampered);
    EXPECT_NE(disagreementWithCore(tampered), "") << c.what;
  }
  engine::log::setLevel(engine::log::Level::info);
}

}  // namespace
}  // namespace quorlin
