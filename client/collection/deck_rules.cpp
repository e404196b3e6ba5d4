/*
 * Decides what the deck page shows and accepts, working on card records alone. For the grid, the
 * toggles are first reduced to active groups, then each owned card is tested against them and the
 * surviving ids are sorted and divided into pages. For the deck, cards are compared by id and by
 * name, and the final list is put in order and written as text. The functions keep no state
 * between calls; the grid list also reads the loaded catalogue and is empty without one.
 */
#include "client/collection/deck_rules.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "client/catalogue/collection_strings.h"
#include "client/catalogue/xml_reader_script.h"

namespace quorlin::deck {
namespace {

struct AbilityToggle {
  int index;
  std::string_view skill;  // empty: unlimited life
};

// Index 12 carries no skill name, so matches tests its life instead. 13 and 14 are absent because
// passes handles the type group by itself.
constexpr AbilityToggle kAbilities[] = {{6, skills::FIRE},
                                        {7, skills::ARMOR},
                                        {8, skills::PIERCE},
                                        {9, skills::GROWTH},
                                        {10, skills::WEAKNESS},
                                        {11, skills::WATER},
                                        {12, {}},
                                        {15, skills::HEAL},
                                        {16, skills::CURSE}};

bool anyOf(const Filters& filters, std::initializer_list<int> indexes) {
  return std::any_of(indexes.begin(), indexes.end(), [&](int i) { return filters[i]; });
}

bool matches(const AbilityToggle& toggle, const Card& card) {
  return toggle.skill.empty() ? card.life == 0 : card.GetSkillValue(toggle.skill) > 0;
}

}  // namespace

FilterGroups groupsOf(const Filters& filters) {
  return {.rarity = anyOf(filters, {0, 1, 2}),
          .level = anyOf(filters, {3, 4, 5}),
          .ability = anyOf(filters, {6, 7, 8, 9, 10, 11, 12, 15, 16}),
          .type = anyOf(filters, {13, 14})};
}

bool passes(const Filters& filters, const FilterGroups& groups, const Card& card, bool golden) {
  // Type toggles exclude rather than select: 13 rejects a golden copy, 14 a normal card.
  if (groups.type && ((golden && filters[13]) || (!golden && filters[14]))) return false;
  // The bounds check keeps an odd card value from indexing outside the array. A level 2 card asks
  // for toggle 5.
  auto toggleOn = [&](std::int32_t index) {
    return index >= 0 && index < kFilterCount && filters[index];
  };
  if (groups.rarity && !toggleOn(card.rarity)) return false;
  if (groups.level && !toggleOn(card.level + 3)) return false;
  if (!groups.ability) return true;
  return std::any_of(std::begin(kAbilities), std::end(kAbilities),
                     [&](const AbilityToggle& a) { return filters[a.index] && matches(a, card); });
}

std::int32_t countAt(const std::vector<std::string>& split, std::size_t index) {
  if (index >= split.size()) return 0;
  const std::string& text = split[index];
  std::int32_t count = 0;
  // The whole entry must be consumed: "3" gives 3, while "3x", "-2", an empty entry and a number
  // too large for 32 bits give 0.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
  return ec == std::errc() && end == text.data() + text.size() && count > 0 ? count : 0;
}

std::vector<std::int32_t> gridEntries(const Filters& filters,
                                      const std::vector<std::string>& collectionSplit,
                                      const std::vector<std::string>& collectionSplitFoil) {
  std::vector<std::int32_t> found;
  const CardCatalogue* catalogue = XmlReaderScript::catalogue();
  if (!catalogue) return found;
  const FilterGroups groups = groupsOf(filters);
  // A golden copy shares rarity, level, life and skills with its normal card: the catalogue's
  // own record is tested, no copy is made.
  auto collect = [&](const std::vector<std::string>& split, std::int32_t offset) {
    // The position in the split is the base card id: a count at position 12 adds 12 from the
    // normal string and 10012 from the golden one.
    for (std::size_t p = 0; p < split.size(); ++p) {
      if (countAt(split, p) <= 0) continue;
      const Card* card = catalogue->find(static_cast<std::int32_t>(p));
      if (card && passes(filters, groups, *card, offset != 0)) found.push_back(card->id + offset);
    }
  };
  collect(collectionSplit, 0);
  collect(collectionSplitFoil, kFoilOffset);
  Utils::OrderCardList(found);
  return found;
}

int pageCount(std::size_t entries) {
  // Adding 8 before the division rounds up: 9 entries make 1 page, 10 make 2.
  return static_cast<int>((entries + kCellsPerPage - 1) / kCellsPerPage);
}

int deckMark(const Card& card, const std::vector<const Card*>& deck) {
  int mark = 0;
  for (const Card* in : deck)
    if (in->name == card.name) mark = std::max(mark, in->id == card.id ? 2 : 1);
  return mark;
}

bool canJoin(const Card& card, const std::vector<const Card*>& deck) {
  if (deck.size() >= static_cast<std::size_t>(kDeckSize)) return false;
  return std::none_of(deck.begin(), deck.end(),
                      [&](const Card* in) { return in->id == card.id || in->name == card.name; });
}

std::string saveOrder(const std::vector<const Card*>& deck) {
  // Only the copy is sorted, so the caller's strip order is untouched.
  std::vector<const Card*> ordered = deck;
  // Cards with (rarity, level) of (0,2), (2,0), (2,1) come out as (2,1), (2,0), (0,2).
  std::stable_sort(ordered.begin(), ordered.end(), [](const Card* a, const Card* b) {
    if (a->rarity != b->rarity) return a->rarity > b->rarity;
    return a->level > b->level;
  });
  std::string text;
  for (const Card* card : ordered) text += (text.empty() ? "" : ",") + std::to_string(card->id);
  return text;
}

}  // namespace quorlin::deck
