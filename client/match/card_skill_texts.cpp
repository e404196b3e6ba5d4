/*
 * Matches each skill of a card against a table of English templates and appends the filled-in
 * lines, then one closing line on the card's life.
 */
#include "client/match/card_skill_texts.h"

#include <string_view>

#include "engine/core/text.h"
#include "engine/services/localization.h"

namespace quorlin {
namespace {

struct SkillText {
  std::string_view skill;
  std::string_view text;
};

constexpr SkillText kSkillTexts[] = {
    {"ARMOR", "Armour {0}: an attacker needs {0} more to capture it, unless it pierces."},
    {"PIERCE", "Pierce: ignores the armour of the cards it attacks."},
    {"FIRE", "Fire {0}: +{0} on every side on a Fire zone, -{0} on a Water zone."},
    {"WATER", "Water {0}: +{0} on every side on a Water zone, -{0} on a Fire zone."},
    {"HEAL", "Heal {0}: gives {0} life to the cards beside it when placed."},
    {"CURSE", "Curse {0}: takes {0} life from the cards beside it when placed."},
    {"GROWTH", "Growth {0}: +{0} on every side at each turn start."},
    {"WEAKNESS", "Weakness {0}: -{0} on every side at each turn start."},
};

// The localised `term` with every "{0}" replaced by `value`.
std::string fill(std::string_view term, std::int32_t value) {
  // Translation comes before the number goes in, because the lookup key holds the literal "{0}".
  std::string text = engine::localize(term);
  engine::text::replaceAll(text, "{0}", std::to_string(value));
  return text;
}

}  // namespace

std::string describeSkills(const Card& card) {
  std::string out;
  // A skill without a table entry adds no line. In English, HEAL with 2 on a card of life 0 gives
  // "Heal 2: gives 2 life ..." and then the unlimited-life text, which has no line break after it.
  for (const Skill& skill : card.skills)
    for (const SkillText& known : kSkillTexts)
      if (skill.is(known.skill)) {
        out += fill(known.text, skill.stat);
        out += '\n';
      }
  if (card.life > 0)
    out += fill("Life {0}: leaves the board after {0} turn starts.", card.life);
  else
    out += engine::localize("Unlimited life: stays on the board for the whole match.");
  return out;
}

}  // namespace quorlin
