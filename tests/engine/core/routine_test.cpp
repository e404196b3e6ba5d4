/*
 * Drives coroutine routines through an in-process app, frame by frame, and checks when they
 * resume, how they nest, how they are stopped and what an exception does. A routine runs inside
 * `start` up to its first suspension and goes on during later frames, so the tests alternate
 * between running frames and looking at what the routine recorded. The last tests cover jumping
 * virtual time to the next wake-up and the seeded random generator.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"

namespace {

using engine::App;
using engine::AppOptions;
using engine::Routine;

// It sits at namespace level so that `stopsItself` can name the same owner its test started it
// under.
int kOwner;  // any address serves as an owner

// `seconds` is copied into the coroutine frame, but `resumedAt` is only a reference, so the vector
// must outlive the routine.
Routine waitAndRecord(double seconds, std::vector<double>& resumedAt) {
  co_await engine::wait(seconds);
  resumedAt.push_back(engine::app().time());
}

TEST(Routine, WaitResumesOnFirstFrameAtOrAfterItsEnd) {
  App app(AppOptions{.fixedStep = 0.1});
  std::vector<double> resumedAt;
  app.routines().start(waitAndRecord(1.5, resumedAt), &kOwner);
  // Fourteen steps of 0.1 reach 1.4 s, one short of the end; the fifteenth reaches it.
  for (int i = 0; i < 14; ++i) app.runFrame();
  EXPECT_TRUE(resumedAt.empty()) << "resumed before 1.5 s";
  app.runFrame();  // t = 1.5 (sum of 0.1 steps, slightly off in binary)
  ASSERT_EQ(resumedAt.size(), 1u);
  EXPECT_NEAR(resumedAt[0], 1.5, 1e-9);

  // With uneven frames the first frame past the end is taken.
  resumedAt.clear();
  // Starting at 1.5, this wait ends at 2.5. The first step reaches 2.2 and is too early, the
  // second reaches 2.9 and resumes it.
  app.routines().start(waitAndRecord(1.0, resumedAt), &kOwner);
  app.step(0.7);
  app.step(0.7);
  ASSERT_EQ(resumedAt.size(), 1u);
  EXPECT_NEAR(resumedAt[0], 1.5 + 1.4, 1e-9);
}

Routine steps(std::vector<std::string>& log) {
  log.push_back("begin");
  co_await engine::nextFrame();
  log.push_back("frame");
  co_return;
}

Routine nested(std::vector<std::string>& log, bool& flag) {
  log.push_back("outer");
  co_await steps(log);
  log.push_back("after-inner");
  co_await engine::until([&] { return flag; });
  log.push_back("flag");
}

TEST(Routine, RunsAtOnceToFirstSuspensionAndNestsInPlace) {
  App app;
  std::vector<std::string> log;
  bool flag = false;
  auto id = app.routines().start(nested(log, flag), &kOwner);
  // No frame has run yet: `start` itself ran the outer routine and the inner one up to the inner
  // `nextFrame`.
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "begin"}));
  app.runFrame();
  // When the inner routine ends, the outer one goes on within the same frame, so nesting costs no
  // extra frame.
  EXPECT_EQ(log, (std::vector<std::string>{"outer", "begin", "frame", "after-inner"}));
  app.runFrame();
  EXPECT_TRUE(app.routines().running(id));
  flag = true;
  app.runFrame();
  EXPECT_EQ(log.back(), "flag");
  EXPECT_FALSE(app.routines().running(id));
}

// Lives as a local in a coroutine frame, so `*alive` turning false proves that the frame was
// destroyed and its locals with it.
struct Tracked {
  bool* alive;
  explicit Tracked(bool* a) : alive(a) { *alive = true; }
  ~Tracked() { *alive = false; }
};

// The loop has no exit, so this routine can end only by being stopped.
Routine holdsResource(bool* alive, int* resumes) {
  Tracked t(alive);
  while (true) {
    co_await engine::wait(1);
    ++*resumes;
  }
}

TEST(Routine, StoppingByIdOrOwnerDestroysTheFrame) {
  App app;
  bool aliveA = false, aliveB = false, aliveC = false;
  int resumes = 0;
  // Only the addresses are used, to tell the two owners apart; the values are never read.
  int ownerA, ownerB;
  auto a = app.routines().start(holdsResource(&aliveA, &resumes), &ownerA);
  app.routines().start(holdsResource(&aliveB, &resumes), &ownerB);
  app.routines().start(holdsResource(&aliveC, &resumes), &ownerB);
  EXPECT_TRUE(aliveA && aliveB && aliveC);
  app.routines().stop(a);
  EXPECT_FALSE(aliveA);
  app.routines().stopAll(&ownerB);
  EXPECT_FALSE(aliveB || aliveC);
  // Five seconds is well past the one-second wait, so a routine that was still scheduled would
  // have raised `resumes`.
  app.advance(5);
  EXPECT_EQ(resumes, 0);
  EXPECT_EQ(app.routines().count(), 0u);
}

Routine stopsItself(int* after) {
  co_await engine::nextFrame();
  engine::app().routines().stopAll(&kOwner);
  ++*after;  // the rest of this step still runs; the frame goes once it suspends
  co_await engine::nextFrame();
  ++*after;
}

TEST(Routine, StoppingItselfFromInsideIsSafe) {
  App app;
  int after = 0;
  app.routines().start(stopsItself(&after), &kOwner);
  // The first frame stops the routine and still counts `after` to 1; the second shows that nothing
  // resumes it to reach 2.
  app.runFrame();
  app.runFrame();
  EXPECT_EQ(after, 1);
  EXPECT_EQ(app.routines().count(), 0u);
}

// `pending` is taken by value, yet completing the test's own object reaches this copy, so copies
// share one state.
Routine awaitsPending(engine::Pending<std::string> pending, std::string* out) {
  *out = co_await pending;
}

TEST(Routine, AwaitsAValueFromOutside) {
  App app;
  std::string out;
  engine::Pending<std::string> pending;
  auto completion = pending.completion();
  app.routines().start(awaitsPending(pending, &out), &kOwner);
  app.runFrame();
  EXPECT_EQ(out, "");
  completion.complete("OK");
  app.runFrame();
  EXPECT_EQ(out, "OK");

  // A stopped waiter is not resumed when the value arrives late.
  engine::Pending<std::string> late;
  // A starting text that differs from both "late" and the empty string shows any write to it.
  std::string lateOut = "untouched";
  auto id = app.routines().start(awaitsPending(late, &lateOut), &kOwner);
  app.routines().stop(id);
  late.completion().complete("late");
  app.runFrame();
  EXPECT_EQ(lateOut, "untouched");
}

Routine throws() {
  // Suspending first makes the throw happen inside `runFrame` and not inside `start`.
  co_await engine::nextFrame();
  throw std::runtime_error("boom");
}

TEST(Routine, AnErrorEndsOnlyThatRoutineAndIsLogged) {
  App app;
  engine::log::LogCapture capture;
  app.routines().start(throws(), &kOwner);
  app.runFrame();
  EXPECT_EQ(app.routines().count(), 0u);
  EXPECT_TRUE(capture.contains("boom"));
}

// Each jump runs to the nearest wake-up, 600 and then 3600, and returns false once nothing is
// waiting, which ends the loop. Two jumps are enough; the limit of 3 leaves room for one more.
TEST(VirtualTime, JumpsStraightToTheNextWakeUp) {
  App app;
  std::vector<double> resumedAt;
  app.routines().start(waitAndRecord(600, resumedAt), &kOwner);
  app.routines().start(waitAndRecord(3600, resumedAt), &kOwner);
  int frames = 0;
  while (app.jumpToNextWake()) ++frames;
  ASSERT_EQ(resumedAt.size(), 2u);
  EXPECT_NEAR(resumedAt[0], 600, 1e-9);
  EXPECT_NEAR(resumedAt[1], 3600, 1e-9);
  EXPECT_LE(frames, 3);

  // A bare wake request counts as a wake-up even with no routine waiting: 3600 + 10 = 3610, after
  // which nothing is left.
  app.requestWakeAt(app.time() + 10);
  EXPECT_TRUE(app.jumpToNextWake());
  EXPECT_NEAR(app.time(), 3610, 1e-9);
  EXPECT_FALSE(app.jumpToNextWake());
}

TEST(Random, DrawsInHalfOpenRangeAndRepeatsWithSeed) {
  // Both generators must be drawn in step, one call each per round, or their sequences would no
  // longer line up.
  engine::Random a(42), b(42);
  bool sawMin = false, sawMaxMinusOne = false;
  for (int i = 0; i < 1000; ++i) {
    int v = a.range(3, 7);
    EXPECT_EQ(v, b.range(3, 7));
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    sawMin |= v == 3;
    sawMaxMinusOne |= v == 6;
  }
  EXPECT_TRUE(sawMin && sawMaxMinusOne);
  // An empty or reversed range gives its lower argument instead of failing.
  EXPECT_EQ(a.range(5, 5), 5);
  EXPECT_EQ(a.range(5, 2), 5);
}

}  // namespace
