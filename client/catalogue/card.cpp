/*
 * Implements the helpers of the skill and card records: name matching that ignores ASCII case,
 * side changes kept in range, and short diagnostic texts.
 */
#include "client/catalogue/card.h"

#include <algorithm>

namespace quorlin {
namespace {

bool equalsUpperCased(std::string_view a, std::string_view b) {
  auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return upper(x) == upper(y); });
}

}  // namespace

std::string Skill::PrintSkill() const {
  return "NAME: " + name + " VALUE: " + std::to_string(stat);
}

bool Skill::is(std::string_view skill) const { return equalsUpperCased(name, skill); }

std::string GetRarityString(std::int32_t rarity) {
  if (rarity == kRarityCommon) return "Common";
  if (rarity == kRarityRare) return "Rare";
  return "Epic";
}

void Card::AddRemoveAttPoints(std::int32_t points) {
  // The 64-bit sum cannot overflow before the clamp. Clamping loses the excess, so a change cannot
  // always be undone: 8 + 5 is stored as 10, and taking 5 off again leaves 5.
  for (std::int32_t& side : stats)
    side = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(static_cast<std::int64_t>(side) + points, kMinSide, kMaxSide));
}

std::int32_t Card::GetSkillValue(std::string_view skill) const {
  std::int32_t value = 0;
  // There is no early exit, so a later entry overrides an earlier one. A result of 0 may also be a
  // skill whose stat is 0.
  for (const Skill& s : skills)
    if (s.is(skill)) value = s.stat;
  return value;
}

std::string Card::PrintCard() const {
  return "NAME: " + name + " isFoil: " + (isFoil ? "True" : "False");
}

}  // namespace quorlin
