/*
 * Applies the rules of play to one card or life value without seeing the board, so callers find
 * the cards concerned and act on the results. Skills are walked in list order, which decides the
 * outcome where several apply.
 */
#include "rules/card_rules.h"

#include <algorithm>

namespace quorlin::rules {

void readyForPlay(Card& card) {
  for (const Skill& skill : card.skills) {
    if (skill.is(skills::PIERCE)) card.pierce = skill.stat;
    if (skill.is(skills::ARMOR)) card.armor = skill.stat;
  }
}

void zoneEffect(Card& card, ZoneKind zone) {
  const std::string_view raises = zone == ZoneKind::water ? skills::WATER : skills::FIRE;
  const std::string_view lowers = zone == ZoneKind::water ? skills::FIRE : skills::WATER;
  for (const Skill& skill : card.skills) {
    // Clamping at each step makes the order count: on Water, a side of 9 with WATER 2 then FIRE 2
    // ends at 8, but at 9 the other way round.
    if (skill.is(raises)) card.AddRemoveAttPoints(skill.stat);
    if (skill.is(lowers)) card.AddRemoveAttPoints(-skill.stat);
  }
}

std::int32_t healCurse(const Card& card) {
  for (const Skill& skill : card.skills) {
    if (skill.is(skills::HEAL)) return skill.stat;
    if (skill.is(skills::CURSE)) return -skill.stat;
  }
  return 0;
}

// Life 7 healed by 3 becomes 0, unlimited; cursed by 3 from there, it is 7 again.
std::int32_t alteredLife(std::int32_t life, std::int32_t delta) {
  if (life >= 1) {
    life += delta;
    if (life >= 10) return 0;     // healed past 9: unlimited
    return life <= 0 ? 1 : life;  // a curse never removes a card
  }
  // Like any other curse, one on an unlimited card leaves at least one turn.
  return delta < 0 ? std::max(1, 10 + delta) : life;
}

std::optional<std::int32_t> turnStartChange(const Skill& skill) {
  if (skill.is(skills::GROWTH)) return skill.stat;
  if (skill.is(skills::WEAKNESS)) return -skill.stat;
  return std::nullopt;
}

bool countDownLife(Card& card) {
  if (card.life <= 0) return false;
  card.life -= 1;
  // Life 0 otherwise means unlimited, so only this result tells the caller that the card has run
  // out.
  return card.life == 0;
}

}  // namespace quorlin::rules
