#include "client/app/headless_runner.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "client/match/game_script.h"
#include "engine/core/app.h"
#include "engine/net/http_client.h"

namespace quorlin {
namespace {

// True while virtual time must follow the wall clock: an HTTP answer is under way, or the
// match screen is connected to the room service, where the other player lives in real time
// (its waits, turns and the service's timeouts are all measured on the wall clock).
bool networkBusy(engine::App& app) {
  auto* http = app.find<engine::HttpClient>();
  if (http && http->transport().inFlight() > 0) return true;
  const GameScript* game = GameScript::instance();
  return game && game->room && game->room->state() != engine::RoomState::disconnected;
}

}  // namespace

void runHeadless(engine::App& app) {
  using Clock = std::chrono::steady_clock;
  while (!app.quitRequested()) {
    auto frameStart = Clock::now();
    app.runFrame();
    auto budget = std::chrono::duration<double>(1.0 / std::max(1, app.targetFrameRate()));
    std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(budget));
  }
}

void advanceFollowingNetwork(engine::App& app, double seconds) {
  using Clock = std::chrono::steady_clock;
  const double end = app.time() + seconds;
  auto last = Clock::now();
  while (app.time() < end - 1e-9 && !app.quitRequested()) {
    if (networkBusy(app)) {
      // Real answers take real time: let engine time follow the wall clock meanwhile.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      auto now = Clock::now();
      double elapsed = std::chrono::duration<double>(now - last).count();
      last = now;
      app.step(std::min(elapsed, end - app.time()));
      continue;
    }
    last = Clock::now();
    if (!app.jumpToNextWake(end - app.time())) app.step(end - app.time());
  }
}

}  // namespace quorlin
