// The deck strings and scripted cards the game fixes by id, which the catalogue must hold
// and suit: the CPU decks of the four training difficulties and of the tutorial, the
// tutorial's scripted course, and the starter deck.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace quorlin::sim {

struct TrainingDeck {
  std::string_view name;
  std::string_view ids;
};

// Easiest first; each must be clearly stronger than the one before.
inline constexpr std::array<TrainingDeck, 4> kTrainingDecks{{
    {"Easy", "0,0,0,0,0,3,3,3,3,3,6,6,6,6,6"},
    {"Medium", "1,4,7,10,13,16,19,22,25,28,31,34,37,40,43"},
    {"Hard", "276,279,282,285,258,261,480,483,77,227,221,245,2,11,20"},
    {"Impossible", "378,381,387,405,414,537,402,396,272,308,311,317,320,350,362"},
}};

inline constexpr std::string_view kTutorialDeck = "414,9,0,33,171,27,423,573,570,18,30,42,48,51,66";

// One placement of the tutorial's course, in play order.
struct TutorialMove {
  std::int32_t card;
  std::int32_t slot;
  bool player;
};

inline constexpr std::array<TutorialMove, 10> kTutorialCourse{{
    {9, 5, false},
    {0, 8, true},
    {33, 7, false},
    {171, 4, true},
    {27, 1, false},
    {27, 2, true},
    {425, 3, false},
    {573, 6, true},
    {570, 9, false},
    {414, 5, true},
}};

// Tutorial zones: Water on 1 and 6, Fire on 2 and 9.
inline constexpr std::array<std::int32_t, 2> kTutorialWaterSlots{1, 6};
inline constexpr std::array<std::int32_t, 2> kTutorialFireSlots{2, 9};

}  // namespace quorlin::sim
