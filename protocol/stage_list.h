// The campaign's stage list ("StageList", assets/StageList.txt), read by the client's campaign
// screen, the game server and quorlin-sim: one line per stage, "world;stage;deck;kind;value",
// five consecutive lines per world. Fields 0 and 1 are for readers; the game reads the CPU
// deck (15 card ids joined by ","), the prize kind ("c" a card, "g" gems, anything else gold;
// the list writes gold as "o") and the prize value (a card id or an amount).
//
// Pure functions over text; any input is accepted and bad input is reported, never thrown.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace protocol::stages {

inline constexpr int kStagesPerWorld = 5;
inline constexpr int kDeckSize = 15;
inline constexpr std::string_view kCardPrize = "c";
inline constexpr std::string_view kGemPrize = "g";
inline constexpr std::string_view kGoldPrize = "o";
// The largest gold and gem prize of one stage: the game server's default bounds of a stage
// save (economy.stage_gold, economy.stage_gems), so every listed prize can be saved.
inline constexpr std::int32_t kMostGold = 1000;
inline constexpr std::int32_t kMostGems = 100;

// The lines of the text: split on "\n" or "\r\n", empty lines dropped.
std::vector<std::string> lines(std::string_view text);

// What the game reads from one line.
struct Stage {
  std::string deck;
  std::string kind;
  std::int32_t value = 0;
};

// Fields 2, 3 and 4 of a line; nullopt when it has fewer than five fields or the value is not
// a decimal int32. Further fields are ignored, as the game ignores them.
std::optional<Stage> parseStage(std::string_view line);

// Every rule the shipped list keeps, broken: the line count (a positive multiple of five),
// exactly five fields, fields 0 and 1 naming the line's world and stage, decks of 15 cards
// that `isCard` knows, kinds "c", "g" or "o", values (a known card; 1..kMostGems gems;
// 1..kMostGold gold), a card on every fifth stage, and prizes that do not fall from one world
// to the next. One readable line per breach; empty when the list is sound.
std::vector<std::string> check(std::string_view text,
                               const std::function<bool(std::int32_t)>& isCard);

// Worlds in the list (whole groups of five lines).
int worldCount(std::string_view text);

// The rank (protocol/rating.h) that opens the world on carousel page `page` (world number - 1):
// none (0) for the first, then 1, 2, 3, 3, 4, 4, 5, 5, 6, and 6 for every world beyond.
std::int32_t rankNeeded(std::int32_t page);

}  // namespace protocol::stages
