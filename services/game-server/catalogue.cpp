#include "services/game-server/catalogue.h"

#include <pugixml.hpp>

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace gameserver {
namespace {

std::optional<int> number(const pugi::xml_node& node) {
  std::string_view text = node.text().get();
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<CardCatalogue> CardCatalogue::fromXml(std::string_view xml, std::string* error) {
  pugi::xml_document doc;
  auto parsed = doc.load_buffer(xml.data(), xml.size());
  if (!parsed) {
    *error = std::string("card list is not XML: ") + parsed.description();
    return std::nullopt;
  }
  std::map<int, Card> byId;
  for (auto node : doc.select_nodes("//*[@id]")) {
    auto element = node.node();
    auto id = element.attribute("id").as_int(-1);
    std::vector<pugi::xml_node> children(element.children().begin(), element.children().end());
    if (children.size() < 4) continue;  // not a card element
    auto rarity = number(children[2]);
    auto level = number(children[3]);
    if (id < 0 || !rarity || !level) {
      *error = "card element with id " + std::to_string(id) + " has no readable rarity or level";
      return std::nullopt;
    }
    byId[id] = Card{*rarity, *level};
  }
  CardCatalogue catalogue;
  for (const auto& [id, card] : byId) {
    if (id != catalogue.size()) {
      *error =
          "card ids are not contiguous from 0 (missing " + std::to_string(catalogue.size()) + ")";
      return std::nullopt;
    }
    catalogue.cards_.push_back(card);
  }
  if (catalogue.cards_.empty()) {
    *error = "card list holds no card";
    return std::nullopt;
  }
  return catalogue;
}

std::optional<CardCatalogue> CardCatalogue::load(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot read card list " + path;
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return fromXml(text.str(), error);
}

bool CardCatalogue::isCard(int id) const {
  int base = id >= 10000 ? id - 10000 : id;
  return id >= 0 && base < size();
}

const CardCatalogue::Card& CardCatalogue::card(int id) const {
  return cards_[static_cast<std::size_t>(id >= 10000 ? id - 10000 : id)];
}

std::vector<int> CardCatalogue::pool(int rarity) const {
  std::vector<int> ids;
  for (int id = 0; id < size(); ++id)
    if (cards_[id].rarity == rarity && cards_[id].level == 0 && !isTreasureGoblin(id))
      ids.push_back(id);
  return ids;
}

}  // namespace gameserver
