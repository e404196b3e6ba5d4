// The banners of a card found in a pack, a chest or a reward, read from the counters as they
// stand (the caller raises them first, or not at all): the rare chain ("Rare Owner", ...) for
// a rare card, the epic chain for an epic one, and the golden tests for a foil card, each
// only while its achievement ("ac_" + n) has not been redeemed. The texts are shown as they
// stand, untranslated. Main thread only.
#pragma once

#include <cstdint>

#include "client/catalogue/card.h"

namespace quorlin::Utils {

// `rarity` names the chain (1 rare, 2 epic; anything else none); the foil tests look at `card`.
void ShowFoundCardNotices(std::int32_t rarity, const Card& card);

}  // namespace quorlin::Utils
