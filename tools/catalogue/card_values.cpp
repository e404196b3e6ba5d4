// The rules that turn a family row into its three cards.
//
// A card's side total starts from its rarity and level (rising with both), moves by the
// family's adjustment, pays for its skills (a second skill at half price) and gains for a
// short life or a weakness:
//   total = base(rarity, level) + adjust - skill costs + life bonus
// The total is then spread over the four sides by the family's shape, so the levels of one
// family look alike and only grow. Everything is integer arithmetic on the family number:
// the output is the same on every machine.
#include <algorithm>
#include <cctype>
#include <numeric>
#include <stdexcept>

#include "tools/catalogue/card_design.h"

namespace quorlin::catalogue_gen {
namespace {

// Side total before skills, by rarity (rows) and level (columns).
constexpr std::int32_t kBaseTotal[3][3] = {{14, 17, 21}, {18, 21, 25}, {22, 25, 29}};

// Strength of zone, armor and life skills by rarity and level.
constexpr std::int32_t kZoneStat[3][3] = {{1, 1, 2}, {1, 2, 2}, {2, 2, 3}};
constexpr std::int32_t kLifeStat[3][3] = {{1, 2, 2}, {2, 2, 3}, {2, 3, 4}};

// Shapes (top, right, bottom, left) a family without its own shape takes, by family number.
constexpr std::array<std::int32_t, 4> kShapes[] = {
    {3, 3, 3, 3}, {4, 3, 3, 2}, {3, 4, 2, 3}, {2, 3, 4, 3}, {3, 2, 3, 4}, {4, 2, 4, 2},
    {2, 4, 2, 4}, {4, 4, 2, 2}, {2, 2, 4, 4}, {3, 4, 3, 2}, {5, 3, 2, 3}, {3, 3, 5, 2},
};

// A small integer mix of the family number (splitmix64's finaliser).
std::uint64_t mix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

struct SkillRule {
  char letter;
  const char* name;
};
constexpr SkillRule kSkills[] = {{'F', "FIRE"},  {'W', "WATER"},  {'H', "HEAL"},
                                 {'C', "CURSE"}, {'G', "GROWTH"}, {'K', "WEAKNESS"},
                                 {'A', "ARMOR"}, {'P', "PIERCE"}};

const char* skillName(char letter) {
  for (const SkillRule& rule : kSkills)
    if (rule.letter == letter) return rule.name;
  throw std::invalid_argument(std::string("unknown skill letter ") + letter);
}

// A skill's strength at a rarity and level.
std::int32_t skillStat(char letter, int rarity, int level) {
  switch (letter) {
    case 'F':
    case 'W':
    case 'A':
      return kZoneStat[rarity][level];
    case 'H':
    case 'C':
      return kLifeStat[rarity][level];
    default:  // growth, weakness and pierce act with strength 1
      return 1;
  }
}

// Side points a skill costs (negative: points it gives, for a drawback).
std::int32_t skillCost(char letter, std::int32_t stat) {
  switch (letter) {
    case 'F':
    case 'W':
      return stat;
    case 'H':
    case 'C':
      return (stat + 1) / 2;
    case 'G':
      return 4 * stat;
    case 'K':
      return -4 * stat;
    case 'A':
      return 2 * stat;
    default:  // pierce
      return 2;
  }
}

// Side points a short life gives: the shorter, the stronger.
std::int32_t lifeBonus(std::int32_t life) { return life <= 0 ? 0 : std::max(1, (11 - life) / 2); }

// Spreads `total` over four sides in proportion to `shape`, each side within 1..10.
std::array<std::int32_t, 4> spread(std::int32_t total, const std::array<std::int32_t, 4>& shape) {
  total = std::clamp(total, 4, 40);
  const std::int32_t weight = std::accumulate(shape.begin(), shape.end(), 0);
  std::array<std::int32_t, 4> sides{};
  std::array<std::int32_t, 4> remainder{};
  std::int32_t used = 0;
  for (int i = 0; i < 4; ++i) {
    sides[i] = total * shape[i] / weight;
    remainder[i] = total * shape[i] % weight;
    used += sides[i];
  }
  // Hand the points lost to rounding to the sides with the largest remainders (ties: the
  // earlier side), then pull every side into 1..10 and move the excess to the weakest side.
  while (used < total) {
    int best = 0;
    for (int i = 1; i < 4; ++i)
      if (remainder[i] > remainder[best]) best = i;
    ++sides[best];
    remainder[best] = -1;
    ++used;
  }
  for (int i = 0; i < 4; ++i) {
    while (sides[i] > 10) {
      --sides[i];
      ++*std::min_element(sides.begin(), sides.end());
    }
    while (sides[i] < 1) {
      ++sides[i];
      --*std::max_element(sides.begin(), sides.end());
    }
  }
  return sides;
}

std::string imageName(std::string_view name, int level) {
  std::string slug;
  for (char c : name) {
    if (std::isalnum(static_cast<unsigned char>(c)))
      slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    else if (c == ' ' || c == '-')
      slug += '_';
  }
  return slug + "_" + std::to_string(level);
}

}  // namespace

std::array<CardDesign, 3> designFamily(std::int32_t family, const FamilyDesign& design) {
  const int rarity = static_cast<int>(design.rarity);
  std::array<std::int32_t, 4> shape = design.shape;
  if (std::all_of(shape.begin(), shape.end(), [](std::int32_t w) { return w == 0; }))
    shape = kShapes[mix(static_cast<std::uint64_t>(family)) % std::size(kShapes)];
  // A family's own lean of -1, 0 or +1 keeps cards of one rarity and level from being equal.
  const auto lean =
      static_cast<std::int32_t>(mix(static_cast<std::uint64_t>(family) + 977) % 3) - 1;

  std::array<CardDesign, 3> cards;
  for (int level = 0; level < 3; ++level) {
    CardDesign& card = cards[level];
    card.id = family * 3 + level;
    card.name = std::string(design.name);
    card.image = imageName(design.name, level);
    card.rarity = rarity;
    card.level = level;
    card.life = design.life;
    std::int32_t total =
        kBaseTotal[rarity][level] + design.totalAdjust + lean + lifeBonus(design.life);
    for (std::size_t i = 0; i < design.skills.size(); ++i) {
      const char letter = design.skills[i];
      std::int32_t stat = skillStat(letter, rarity, level);
      card.skills.push_back({skillName(letter), stat});
      // A second skill comes at half price: two-skill cards would otherwise be all skill and
      // no sides.
      std::int32_t cost = skillCost(letter, stat);
      total -= i == 0 || cost < 0 ? cost : cost / 2;
    }
    card.stats = spread(total, shape);
  }
  return cards;
}

std::vector<CardDesign> designCatalogue() {
  std::vector<CardDesign> cards;
  const auto& families = familyDesigns();
  for (std::size_t f = 0; f < families.size(); ++f)
    for (CardDesign& card : designFamily(static_cast<std::int32_t>(f), families[f]))
      cards.push_back(std::move(card));
  return cards;
}

}  // namespace quorlin::catalogue_gen
