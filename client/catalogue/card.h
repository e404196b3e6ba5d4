// Card and Skill: the plain records every subsystem passes around (hands, board,
// collection, deck editor, shop). Each catalogue lookup hands out a fresh, independent
// Card; whoever asked owns it and may change it freely.
//
// Ids: base cards are 0, 1, 2, ...; id b + 10000 is the foil (golden) copy of base card b.
// A family is three consecutive ids b, b+1, b+2 (b a multiple of 3) of levels 0, 1, 2.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin {

inline constexpr std::int32_t kFoilOffset = 10000;
inline constexpr std::int32_t kRarityCommon = 0;
inline constexpr std::int32_t kRarityRare = 1;
inline constexpr std::int32_t kRarityEpic = 2;
inline constexpr std::int32_t kMinSide = 0;
inline constexpr std::int32_t kMaxSide = 10;

// The skill names the rules react to (compared upper-cased, whole name).
namespace skills {
inline constexpr std::string_view FIRE = "FIRE";
inline constexpr std::string_view WATER = "WATER";
inline constexpr std::string_view HEAL = "HEAL";
inline constexpr std::string_view CURSE = "CURSE";
inline constexpr std::string_view GROWTH = "GROWTH";
inline constexpr std::string_view WEAKNESS = "WEAKNESS";
inline constexpr std::string_view ARMOR = "ARMOR";
inline constexpr std::string_view PIERCE = "PIERCE";
}  // namespace skills

struct Skill {
  std::string name;  // as written in the catalogue
  std::int32_t stat = 0;

  // "NAME: " + name + " VALUE: " + stat; diagnostic text only.
  std::string PrintSkill() const;
  // Whether this is the skill `skill`: names compared upper-cased, whole name.
  bool is(std::string_view skill) const;
  bool operator==(const Skill&) const = default;
};

// "Common" for 0, "Rare" for 1, "Epic" for any other value.
std::string GetRarityString(std::int32_t rarity);

struct Card {
  std::int32_t id = 0;
  std::string name;
  std::string image;      // artwork resource shown on the card face
  std::int32_t life = 0;  // turn starts survived on the board; 0 unlimited
  std::int32_t level = 0;
  std::int32_t rarity = 0;
  std::array<std::int32_t, 4> stats{};  // top, right, bottom, left; 0..10
  std::vector<Skill> skills;
  std::int32_t armor = 0;   // set from "ARMOR" when shown on a card view
  std::int32_t pierce = 0;  // set from "PIERCE" when shown on a card view
  bool isFoil = false;      // id > 9999
  // The foil effective values have been applied to this record (see foil_values.h).
  bool foilValuesApplied = false;

  // Adds `points` (may be negative) to each side, then clamps each to 0..10.
  void AddRemoveAttPoints(std::int32_t points);
  // The stat of the last skill whose upper-cased name equals upper-cased `skill`; 0 if none.
  std::int32_t GetSkillValue(std::string_view skill) const;
  std::string GetRarityString() const { return quorlin::GetRarityString(rarity); }
  // "NAME: " + name + " isFoil: " + "True"/"False"; diagnostic text only.
  std::string PrintCard() const;

  // The id of the base card (foil ids less 10000).
  std::int32_t baseId() const { return id >= kFoilOffset ? id - kFoilOffset : id; }

  bool operator==(const Card&) const = default;
};

}  // namespace quorlin
