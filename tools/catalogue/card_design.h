// The card catalogue's design: one row per card family (name, rarity, skills, life, shape)
// and the rules that turn a row into the three cards of the family. The generator writes
// those cards as assets/CardList.xml; the rows and rules here are the catalogue's source of
// truth, the XML is their output.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin::catalogue_gen {

enum class Rarity : std::int32_t { Common = 0, Rare = 1, Epic = 2 };

// One evolution family: three cards of levels 0, 1 and 2 sharing the name and rarity.
struct FamilyDesign {
  std::string_view name;
  Rarity rarity;
  // Skill letters in card order: F fire, W water, H heal, C curse, G growth, K weakness,
  // A armor, P pierce. Empty for a plain card.
  std::string_view skills;
  // Life of every level: 0 unlimited, 1..9 a short life (the sides are stronger for it).
  std::int32_t life = 0;
  // Side points added to (or taken from) the family's totals at every level.
  std::int32_t totalAdjust = 0;
  // Relative weights of top, right, bottom, left; all 0 picks a shape from the family number.
  std::array<std::int32_t, 4> shape{};
};

struct SkillValue {
  std::string name;
  std::int32_t stat = 0;
};

// One card as the catalogue stores it.
struct CardDesign {
  std::int32_t id = 0;
  std::string name;
  std::string image;
  std::int32_t rarity = 0;
  std::int32_t level = 0;
  std::int32_t life = 0;
  std::array<std::int32_t, 4> stats{};
  std::vector<SkillValue> skills;
};

// The 217 family rows, family f holding the cards 3f, 3f+1, 3f+2.
const std::vector<FamilyDesign>& familyDesigns();

// The three cards of family `family` (levels 0, 1, 2). Deterministic.
std::array<CardDesign, 3> designFamily(std::int32_t family, const FamilyDesign& design);

// Every card of the catalogue, ids 0..650 in order.
std::vector<CardDesign> designCatalogue();

}  // namespace quorlin::catalogue_gen
