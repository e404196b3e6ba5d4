// What the crafting screens show and decide for one card, as plain values: the card panel's
// evolve, destroy and create areas (texts, amounts, whether the button may be pressed), the
// encyclopedia's six create buttons, and the achievement notices a confirmed evolution or
// destruction earns. Every amount comes from the price tables of protocol/economy.h; screens
// show that number and charge or pay the same one, never a number read back from a label.
// Pure functions, no profile reads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "client/catalogue/card.h"

namespace quorlin::crafting {

inline constexpr std::int32_t kMaxLevel = 2;

bool isGolden(std::int32_t id);
// The count text beside a card: "3x" above one copy, else "".
std::string quantityText(std::int32_t quantity);
// "Evolve", "Sacrifice" and "Created" carry these fields.
std::vector<std::pair<std::string, std::string>> eventFields(std::int32_t user, const Card& card);

// One action area of the card panel. `text` is the English term (screens translate it).
struct Area {
  std::string text;
  std::int32_t amount = 0;  // the cost or yield the label shows and the action uses
  bool enabled = false;
};

// Evolve: level 2 cannot; otherwise the card panel's cost, copies and gold decide.
// `previewId` is the card the preview shows (the card itself at level 2, else id + 1).
struct EvolveArea : Area {
  std::int32_t previewId = 0;
};
EvolveArea evolveArea(const Card& card, std::int32_t quantity, std::int32_t gold);
// Destroy: the dust yield; refused with no copy, or for the only copy of a deck card.
Area destroyArea(const Card& card, std::int32_t quantity, bool inADeck);
// Create: the dust price; refused while the dust does not cover it.
Area createArea(const Card& card, std::int32_t dust);

// The encyclopedia's create prices of the three levels of a family by the family's rarity
// (golden prices doubled), and which buttons start enabled: in level order while the dust
// covers the price, stopping at the first it does not.
std::array<std::int32_t, 3> familyPrices(std::int32_t rarity, bool golden);
std::array<bool, 3> buttonsInLevelOrder(const std::array<std::int32_t, 3>& prices,
                                        std::int32_t dust);

// An achievement banner. `translate` is false for a title shown as it stands.
struct Notice {
  std::string title, text;
  bool translate = true;
  bool operator==(const Notice&) const = default;
};
// After a confirmed evolution: "Evo" (already raised), "MaxL", whether this one reached level
// 2, and whether "Big Boy" was redeemed already ("ac_20"; the forge workbench passes false).
std::vector<Notice> evolveNotices(std::int32_t evo, std::int32_t maxL, bool reachedMax,
                                  bool bigBoyRedeemed);
// After a confirmed destruction: "Dest" (already raised).
std::vector<Notice> destroyNotices(std::int32_t dest);

}  // namespace quorlin::crafting
