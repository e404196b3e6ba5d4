// The prices and prizes of the game, in one table that the client pays and charges by and the
// game server checks every save against: shop items, the daily prize cycle, the wheel, the
// mine, chest contents, the rewarded video and the crafting tables. Plain constants and pure
// functions; any int32 input is accepted.
#pragma once

#include <array>
#include <cstdint>

namespace protocol::economy {

// Which random pick a granted card comes from: a level-0 card of that rarity (0 common,
// 1 rare, 2 epic), possibly its foil version.
enum class Pick : std::int8_t { none = -1, common = 0, rare = 1, epic = 2 };

// One shop item: what it costs and what it gives. A pack gives one card of one of the picks
// in `picks` (the basic pack can give any rarity); the three daily deal slots give the deal's
// card of `picks[0]`.
struct ShopItem {
  std::int32_t goldPrice = 0, gemPrice = 0;
  std::int32_t goldGiven = 0;
  std::array<bool, 3> picks{};  // by rarity: a card of this rarity may come out
};
inline constexpr std::array<ShopItem, 9> kShop = {{
    {100, 0, 0, {true, true, true}},     // 0 basic pack
    {1000, 0, 0, {false, true, true}},   // 1 rare pack
    {0, 1000, 0, {false, false, true}},  // 2 epic pack
    {0, 200, 500, {}},                   // 3 500 gold
    {0, 1000, 5000, {}},                 // 4 5000 gold
    {0, 2500, 20000, {}},                // 5 20000 gold
    {400, 0, 0, {true, false, false}},   // 6 daily deal, common slot
    {0, 500, 0, {false, true, false}},   // 7 daily deal, rare slot
    {0, 2000, 0, {false, false, true}},  // 8 daily deal, epic slot
}};

// A prize: gold, gems, or `cards` cards of one pick.
struct Prize {
  std::int32_t gold = 0, gems = 0;
  Pick pick = Pick::none;
  std::int32_t cards = 0;
};

// The daily prize of cycle index 0..14 (anything else pays nothing).
Prize dailyPrize(std::int32_t index);

// The wheel's eight zones, in the order of their draw.
inline constexpr std::array<Prize, 8> kWheel = {
    {{150, 0}, {200, 0}, {250, 0}, {350, 0}, {0, 15}, {0, 20}, {0, 30}, {0, 75}}};
// The wheel pays its zone's prize times (10 rank + 100) / 100 of the player's rank, computed in
// single precision with the fraction dropped (350 at rank 3 pays 454).
float wheelMultiplier(std::int32_t rank);
std::int32_t wheelPrize(std::int32_t base, float multiplier);

// The mine: the gold price of a dig and the gems of collecting, at a progress of 0..100.
std::int32_t digPrice(std::int32_t progress);
std::int32_t collectPrize(std::int32_t progress);  // 0 below 25: collecting not allowed
inline constexpr std::int32_t kCollectFrom = 25;
inline constexpr std::int32_t kGoblinFrom = 71;  // a dig may find the goblin card from here
inline constexpr std::int32_t kGoblinCard = 543;

// The contents of an opened chest of a kind (kind outside 0..3: nothing).
Prize chestContents(std::int32_t kind);

// Gold paid for watching a rewarded video after a match.
inline constexpr std::int32_t kVideoGold = 100;

// Crafting. `rarity` 0 common, 1 rare, anything else epic; `level` 0..2. Golden cards (an
// identifier above 9999) pay twice the dust; `goblin` (a treasure goblin card) pays the
// common evolve price in the card panel.
inline constexpr std::int32_t kFoilOffset = 10000;
std::int32_t evolveCopies(std::int32_t level);  // copies consumed; 0 at level 2
std::int32_t evolvePanelGold(std::int32_t rarity, std::int32_t level, bool goblin);
std::int32_t evolveForgeGold(std::int32_t rarity, std::int32_t level);
std::int32_t destroyDust(std::int32_t rarity, std::int32_t level, bool golden);
std::int32_t createDust(std::int32_t rarity, std::int32_t level, bool golden);
// The pit: gold for a normal card, gems for a golden one.
std::int32_t pitGold(std::int32_t rarity, std::int32_t level);
std::int32_t pitGems(std::int32_t rarity, std::int32_t level);

}  // namespace protocol::economy
