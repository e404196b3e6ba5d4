// GameModeScript: the process-wide settings of the next match, filled by whoever launches it
// (lobby, campaign, arena, matchmaking) before the scene "Game" loads, and read when the
// match screen opens. Values stay until the next launcher changes them, so reloading the
// match screen repeats the same kind of match. reset() is for test fixtures.
//
// The training and tutorial launchers live here too, with the fixed CPU decks they use.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorlin {

struct GameModeScript {
  static inline bool isMultiplayer = true;
  static inline std::int32_t gameMode = 0;  // 0 ranked, 1 arena, 2 campaign, 3 training, 4 tutorial
  static inline std::int32_t arenaType = 0;
  static inline std::int32_t arenaId = 0;
  static inline std::string draftDeck;
  static inline std::string cpuName;
  static inline std::string cpuDeck;
  static inline std::int32_t cpuElo = 0;
  static inline std::int32_t cpuID = 0;
  static inline std::int32_t stageNum = 0;
  static inline std::int32_t worldNum = 0;
  static inline std::string stagePrizeT;
  static inline std::int32_t stagePrizeV = 0;

  static void reset();
};

inline constexpr std::int32_t kModeRanked = 0;
inline constexpr std::int32_t kModeArena = 1;
inline constexpr std::int32_t kModeCampaign = 2;
inline constexpr std::int32_t kModeTraining = 3;
inline constexpr std::int32_t kModeTutorial = 4;
// Arena type whose turns last 10 s, and the draft arena.
inline constexpr std::int32_t kArenaTypeShortTurns = 2;
inline constexpr std::int32_t kArenaTypeDraft = 4;

// The CPU decks of the four training difficulties (easiest first) and of the tutorial.
inline constexpr std::array<std::string_view, 4> kTrainingDecks{
    "0,0,0,0,0,3,3,3,3,3,6,6,6,6,6",
    "1,4,7,10,13,16,19,22,25,28,31,34,37,40,43",
    "276,279,282,285,258,261,480,483,77,227,221,245,2,11,20",
    "378,381,387,405,414,537,402,396,272,308,311,317,320,350,362",
};
// What the match screen calls each training difficulty beside the opponent's name.
inline constexpr std::array<std::string_view, 4> kTrainingNames{"EASY", "MEDIUM", "HARD",
                                                                "IMPOSSIBLE"};
inline constexpr std::string_view kTutorialDeck = "414,9,0,33,171,27,423,573,570,18,30,42,48,51,66";

// Fills GameModeScript for a match against the CPU: difficulty 0..3 is training with that
// deck, -1 the tutorial; any other value is training that keeps the previous CPU deck.
void StartTraining(std::int32_t difficulty);

// The training difficulty whose CPU deck `cpuDeck` is; -1 for any other deck.
std::int32_t trainingDifficultyOf(std::string_view cpuDeck);

}  // namespace quorlin
