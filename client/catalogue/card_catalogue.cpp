/*
 * Turns the card list XML into records plus an index from id to position. The document type
 * declaration is read first, because it tells which element is a card and which attribute holds
 * its id. Each child of the root is then checked, read by position through a CardReader and
 * appended. The first problem ends the parse with an error text, and the catalogue reaches the
 * result only after the last card has passed.
 */
#include "client/catalogue/card_catalogue.h"

#include <pugixml.hpp>

#include <algorithm>
#include <regex>

#include "engine/core/text.h"

namespace quorlin {
namespace {

// Ids at and above this are foil copies, so no base card may carry one.
constexpr std::int32_t kMaxBaseId = kFoilOffset - 1;

struct Identifier {
  std::string element;
  std::string attribute;
};

// Finds the attribute the document type declaration types as ID. pugixml keeps the
// declaration's inner text ("CardList [ <!ELEMENT ...> <!ATTLIST Card id ID #REQUIRED> ]").
std::optional<Identifier> declaredIdentifier(const pugi::xml_document& doc, std::string& error) {
  pugi::xml_node doctype;
  for (pugi::xml_node node : doc.children())
    if (node.type() == pugi::node_doctype) doctype = node;
  if (!doctype) {
    error = "the document has no type declaration marking the card identifier";
    return std::nullopt;
  }
  const std::string declaration = doctype.value();
  // Group 1 is the element name and group 2 everything up to the first ">", which the second
  // pattern then searches for attribute definitions.
  static const std::regex attlist(R"(<!ATTLIST\s+([^\s>]+)([^>]*)>)");
  // The lookahead demands that the type be the whole word ID, so "id ID #REQUIRED" yields "id"
  // while "ref IDREF #IMPLIED" yields nothing.
  static const std::regex idDefinition(R"((?:^|\s)([A-Za-z_:][-A-Za-z0-9_.:]*)\s+ID(?=\s|$))");
  std::vector<Identifier> found;
  for (auto it = std::sregex_iterator(declaration.begin(), declaration.end(), attlist);
       it != std::sregex_iterator(); ++it) {
    // Must be a named string: the regex iterators below point into it for as long as the inner
    // loop runs.
    const std::string body = (*it)[2];
    for (auto def = std::sregex_iterator(body.begin(), body.end(), idDefinition);
         def != std::sregex_iterator(); ++def)
      found.push_back({(*it)[1], (*def)[1]});
  }
  // Lookups need one unambiguous key, so two ID attributes are refused just like none, even when
  // they belong to different elements.
  if (found.size() != 1) {
    error = found.empty() ? "the type declaration marks no attribute as ID"
                          : "the type declaration marks more than one attribute as ID";
    return std::nullopt;
  }
  return found.front();
}

// Only the text content of a node is used: all the text inside it, at any depth.
std::string textOf(pugi::xml_node node) {
  if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) return node.value();
  std::string text;
  // A comment inside a value has no children and adds nothing, so "12", a comment and "3" read as
  // "123".
  for (pugi::xml_node child : node.children()) text += textOf(child);
  return text;
}

std::vector<pugi::xml_node> childNodes(pugi::xml_node node) {
  std::vector<pugi::xml_node> nodes;
  for (pugi::xml_node child : node.children()) nodes.push_back(child);
  return nodes;
}

// Positions count every child node, so a comment or stray text among them is a broken
// structure, not a value to read.
bool allElements(const std::vector<pugi::xml_node>& nodes) {
  return std::all_of(nodes.begin(), nodes.end(),
                     [](pugi::xml_node n) { return n.type() == pugi::node_element; });
}

class CardReader {
 public:
  CardReader(std::string_view xml, pugi::xml_node card, std::string idText)
      : xml_(xml), card_(card), idText_(std::move(idText)) {}

  // Fills `out` from the card element; false with `error` set on a broken structure.
  bool read(Card& out, std::string& error) {
    std::vector<pugi::xml_node> children = childNodes(card_);
    // Checked before any indexing, so children[0] to children[6] exist below. Whitespace between
    // elements is not counted, as pugixml drops whitespace-only text under parse_default; a
    // comment is kept and makes the count 8.
    if (children.size() != 7)
      return fail(error, card_,
                  "has " + std::to_string(children.size()) + " child nodes instead of 7");
    for (std::size_t i = 0; i < children.size(); ++i)
      if (children[i].type() != pugi::node_element)
        return fail(error, children[i], "child " + std::to_string(i) + " is not an element");
    out.name = textOf(children[0]);
    out.image = textOf(children[1]);
    // The chain stops at the first bad number, so the error describes that one and is not
    // overwritten by a later one.
    if (!number(children[2], "rarity", out.rarity, error) ||
        !number(children[3], "level", out.level, error) ||
        !number(children[4], "life", out.life, error))
      return false;
    std::vector<pugi::xml_node> sides = childNodes(children[5]);
    if (sides.size() != 4 || !allElements(sides))
      return fail(error, children[5],
                  "stats element has " + std::to_string(sides.size()) +
                      " child nodes instead of 4 elements");
    for (int i = 0; i < 4; ++i)
      if (!number(sides[i], "side value", out.stats[i], error)) return false;
    // An empty skills element is valid and gives a card without skills.
    for (pugi::xml_node skill : children[6].children()) {
      std::vector<pugi::xml_node> parts = childNodes(skill);
      if (skill.type() != pugi::node_element || parts.size() != 2 || !allElements(parts))
        return fail(error, skill, "skill entry must be an element with a name and a value");
      Skill parsed{textOf(parts[0]), 0};
      if (!number(parts[1], "skill value", parsed.stat, error)) return false;
      out.skills.push_back(std::move(parsed));
    }
    return true;
  }

  // Returns false in every case so that callers can report and leave in one statement. The line
  // number is worked out only here, when an error is actually being written.
  bool fail(std::string& error, pugi::xml_node at, const std::string& what) const {
    error = "card element <" + std::string(card_.name()) + "> id \"" + idText_ + "\" (line " +
            std::to_string(lineOf(xml_, at.offset_debug())) + "): " + what;
    return false;
  }

  static std::size_t lineOf(std::string_view xml, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    // The clamp keeps the end iterator inside the text when the offset lies past it.
    auto end = xml.begin() + std::min<std::ptrdiff_t>(offset, xml.size());
    return 1 + std::count(xml.begin(), end, '\n');
  }

 private:
  // Leaves `out` untouched on failure and quotes the offending text in the error.
  bool number(pugi::xml_node node, const char* what, std::int32_t& out, std::string& error) {
    std::string text = textOf(node);
    std::optional<std::int32_t> value = engine::text::parseInt(text);
    if (!value)
      return fail(error, node, std::string(what) + " \"" + text + "\" is not a decimal integer");
    out = *value;
    return true;
  }

  // A view, not a copy: the XML text must outlive the reader. parse() meets this by making a
  // reader for one node at a time.
  std::string_view xml_;
  pugi::xml_node card_;
  std::string idText_;
};

}  // namespace

CardCatalogue::ParseResult CardCatalogue::parse(std::string_view xml) {
  ParseResult result;
  pugi::xml_document doc;
  // Comments and processing instructions are kept so that one standing among a card's
  // children is reported instead of silently shifting the positions.
  const unsigned options =
      pugi::parse_default | pugi::parse_doctype | pugi::parse_comments | pugi::parse_pi;
  pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), options);
  if (!parsed) {
    result.error = "not well-formed XML (line " +
                   std::to_string(CardReader::lineOf(xml, parsed.offset)) +
                   "): " + parsed.description();
    return result;
  }
  std::optional<Identifier> identifier = declaredIdentifier(doc, result.error);
  if (!identifier) return result;

  CardCatalogue catalogue;
  catalogue.cardElement_ = identifier->element;
  catalogue.idAttribute_ = identifier->attribute;
  pugi::xml_node root = doc.document_element();
  for (pugi::xml_node node : root.children()) {
    // Comments and processing instructions are harmless between cards, where nothing is read by
    // position. Stray text is not skipped and fails the element check below.
    if (node.type() == pugi::node_comment || node.type() == pugi::node_pi) continue;
    // A missing attribute reads as "" in pugixml, so the reader can be built, and can name the
    // node in an error, before the node has been checked.
    std::string idText = node.attribute(identifier->attribute.c_str()).value();
    CardReader reader(xml, node, idText);
    if (node.type() != pugi::node_element || identifier->element != node.name()) {
      reader.fail(result.error, node, "is not a <" + identifier->element + "> card element");
      return result;
    }
    std::optional<std::int32_t> id = engine::text::parseInt(idText);
    // The upper bound keeps base ids clear of the foil range and also limits how far index_ can
    // grow.
    if (!node.attribute(identifier->attribute.c_str()) || !id || *id < 0 || *id > kMaxBaseId) {
      reader.fail(result.error, node,
                  "identifier attribute \"" + identifier->attribute +
                      "\" must be a decimal id from 0 to " + std::to_string(kMaxBaseId));
      return result;
    }
    // Looks in the partly built catalogue, which holds exactly the cards accepted so far.
    if (catalogue.find(*id)) {
      reader.fail(result.error, node, "duplicate id");
      return result;
    }
    Card card;
    card.id = *id;
    if (!reader.read(card, result.error)) return result;
    // Ids may come in any order and with gaps, which stay -1: after cards 0 and 3 the index is 0,
    // -1, -1, 1.
    if (static_cast<std::size_t>(*id) >= catalogue.index_.size())
      catalogue.index_.resize(*id + 1, -1);
    // Taken before the push_back, when the size is still the position the card is about to get.
    catalogue.index_[*id] = static_cast<std::int32_t>(catalogue.cards_.size());
    catalogue.cards_.push_back(std::move(card));
  }
  // Every early return above leaves `catalogue` empty, so a caller never sees a partly read list.
  result.catalogue = std::move(catalogue);
  return result;
}

}  // namespace quorlin
