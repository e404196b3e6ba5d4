// The rules of one card in play: what a zone does to it, the heal or curse it casts, how a
// life change lands, growth and weakness at a turn start and the life countdown. Skill names
// are compared upper-cased; skills act in the order the card lists them.
#pragma once

#include <cstdint>
#include <optional>

#include "client/catalogue/card.h"

namespace quorlin::rules {

enum class ZoneKind : std::uint8_t { water, fire };

// Armour and pierce from the card's skills (the last of each counts), as a card has them in
// play. Other values are left as they are.
void readyForPlay(Card& card);

// The zone effect on a card just placed on a zone: on Water, "WATER" raises and "FIRE"
// lowers every side; on Fire the reverse; skill by skill, each clamped to 0..10.
void zoneEffect(Card& card, ZoneKind zone);

// +HEAL or -CURSE of the first of those skills; 0 when the card has neither.
std::int32_t healCurse(const Card& card);

// The life a card has after a heal (+) or curse (-) of `delta` lands on life `life` (0 is
// unlimited): healed to 10 or more it becomes unlimited; a curse leaves at least 1; an
// unlimited card that is cursed counts down from 10 less the curse; healing an unlimited card
// changes nothing.
std::int32_t alteredLife(std::int32_t life, std::int32_t delta);

// The change a skill makes to every side at a turn start: +value for "GROWTH", -value for
// "WEAKNESS", nothing for any other skill.
std::optional<std::int32_t> turnStartChange(const Skill& skill);

// Counts a turn start: a limited life goes down by one. True when it reached 0 (the card
// leaves the board); unlimited cards never leave.
bool countDownLife(Card& card);

}  // namespace quorlin::rules
