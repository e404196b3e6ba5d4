// What a card's skills and life do, in words, for the enlarged reading copy of a card: one
// line per skill in the card's order ("Armour 1: ..."), then its life, each text passed
// through the localisation service (the English term is the key; "{0}" stands for the
// skill's value).
#pragma once

#include <string>

#include "client/catalogue/card.h"

namespace quorlin {

std::string describeSkills(const Card& card);

}  // namespace quorlin
