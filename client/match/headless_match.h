// Headless matches in virtual time: an App with everything the match screen needs (an
// in-memory preference store, the layouts and card catalogue of an assets folder, the UI
// services, the match components), opening the real scene "Game" and playing it through the
// real GameScript, jumping from wake-up to wake-up. The simulator, the benchmarks and tests
// play whole matches with it.
//
// The local side is played by an automatic player: a mirror of the CPU's chooser with its
// own state (it sees the board with the owners flipped), or random moves. One host plays any
// number of matches one after the other; the process-wide CPU chooser keeps its state across
// them, as it does in the game. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client/cpu/ai2.h"

namespace engine {
class App;
}

namespace quorlin {

class GameScript;

enum class LocalPlayer { mirror, random };

// What a match left on the board, from the local side's view.
struct MatchOutcome {
  bool finished = false;   // reached its end within the time limit
  std::int32_t iWin = -1;  // 0 victory, 1 defeat, 2 draw
  std::int32_t pointsPlayer = 0;
  std::int32_t pointsEnemy = 0;
  std::int32_t placements = 0;
  double matchSeconds = 0;  // virtual time the match took
};

class MatchHost {
 public:
  // Loads the catalogue from the assets folder unless one is loaded already.
  explicit MatchHost(const std::filesystem::path& assetsDir, std::uint64_t seed = 1);
  ~MatchHost();
  MatchHost(const MatchHost&) = delete;
  MatchHost& operator=(const MatchHost&) = delete;

  engine::App& app() { return *app_; }
  // Called with the match screen of every match play() opens, before it starts.
  std::function<void(GameScript&)> onOpened;

  // Plays a training match of `localDeck` (the player's "Deck0") against `cpuDeck` to its
  // end; `maxSeconds` of virtual time at most.
  MatchOutcome play(std::string_view localDeck, std::string_view cpuDeck, LocalPlayer local,
                    double maxSeconds = 3600);

  // Opens the match screen without starting a match: nobody plays and a resolution's next
  // phase does nothing, so a board can be set up by hand and single placements resolved.
  GameScript& openIdle();
  // Runs virtual time until `done` or `seconds` pass; returns done().
  template <class Pred>
  bool runUntil(Pred done, double seconds);

 private:
  void startLocalTurn(GameScript& game, LocalPlayer local);
  // One frame at the next wake-up (at most `maxJump` away), or one fixed step.
  void stepTime(double maxJump);
  double now() const;
  std::unique_ptr<engine::App> app_;
  AI2 mirror_;
};

template <class Pred>
bool MatchHost::runUntil(Pred done, double seconds) {
  const double end = now() + seconds;
  while (!done() && now() < end) stepTime(end - now());
  return done();
}

// "0".."3" name a training deck; anything else is taken as a deck string.
std::string deckByName(std::string_view name);

}  // namespace quorlin
