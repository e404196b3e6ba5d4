// Writes the designed cards as the "CardList" document: one Card element per card with
// its children by position (name, image, rarity, level, life, stats, skills) and a document
// type declaration that marks the "id" attribute as the element identifier.
#pragma once

#include <string>
#include <vector>

#include "tools/catalogue/card_design.h"

namespace quorlin::catalogue_gen {

std::string catalogueXml(const std::vector<CardDesign>& cards);

}  // namespace quorlin::catalogue_gen
