/*
 * Turns text from requests and from storage into numbers, card lists and yes/no answers. The list
 * readers share one path: the text is cut at commas and each piece goes through the strict int32
 * parse. A list from a request is refused whole at the first bad piece, while a stored deck just
 * loses that piece. The deck checks look ids up in the catalogue without testing them, so they
 * need lists that were parsed against it first.
 */
#include "services/game-server/validation.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <set>

namespace gameserver {
namespace {

bool isAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool allOf(std::string_view text, bool (*ok)(char)) {
  return std::all_of(text.begin(), text.end(), ok);
}

// Splits at "," keeping empty pieces; "" gives no piece.
std::vector<std::string_view> pieces(std::string_view text) {
  // "1,,2" gives "1", "" and "2", and a trailing comma gives a last empty piece, which parseInt32
  // then refuses. The views point into the caller's text.
  std::vector<std::string_view> out;
  if (text.empty()) return out;
  while (true) {
    auto comma = text.find(',');
    out.push_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return out;
}

}  // namespace

std::optional<std::int32_t> parseInt32(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  // Ten digits is the length of 2147483647; a ten-digit number beyond the range, such as
  // 2147483648, is left for from_chars to report.
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  if (!allOf(digits, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // "-0" gets past the leading-zero test, since its digits are a single "0"; refusing it leaves
  // each number one spelling.
  if (text == "-0") return std::nullopt;
  return value;
}

std::optional<std::vector<std::int32_t>> parseCollection(std::string_view text, int limit) {
  std::vector<std::int32_t> counts;
  for (auto piece : pieces(text)) {
    auto count = parseInt32(piece);
    if (!count || *count < 0) return std::nullopt;
    counts.push_back(*count);
    if (static_cast<int>(counts.size()) > limit) return std::nullopt;
  }
  return counts;
}

std::vector<std::int32_t> storedCounts(std::string_view text) {
  // One bad piece empties the whole result: an entry's position is its card id, so dropping a
  // piece would shift the counts after it.
  return parseCollection(text, std::numeric_limits<int>::max())
      .value_or(std::vector<std::int32_t>{});
}

std::optional<std::vector<std::int32_t>> parseDeck(std::string_view text,
                                                   const CardCatalogue& catalogue) {
  std::vector<std::int32_t> ids;
  std::set<std::int32_t> seen;
  for (auto piece : pieces(text)) {
    auto id = parseInt32(piece);
    // Only an equal id is a repeat here; two levels of one card pass and are caught by name in
    // deckRuleBreach.
    if (!id || !catalogue.isCard(*id) || !seen.insert(*id).second) return std::nullopt;
    ids.push_back(*id);
    if (ids.size() > 15) return std::nullopt;
  }
  return ids;
}

std::string deckRuleBreach(const std::vector<std::int32_t>& ids, const CardCatalogue& catalogue) {
  if (ids.empty()) return "";
  if (ids.size() != 15) return "a deck of " + std::to_string(ids.size()) + " cards";
  std::set<std::string_view> names;
  for (std::int32_t id : ids)
    if (!names.insert(catalogue.card(id).name).second)
      return "two cards named " + catalogue.card(id).name + " in a deck";
  return "";
}

std::vector<std::int32_t> storedDeck(std::string_view text, const CardCatalogue& catalogue) {
  std::vector<std::int32_t> ids;
  for (auto piece : pieces(text))
    if (auto id = parseInt32(piece); id && catalogue.isCard(*id)) ids.push_back(*id);
  return ids;
}

bool isEvolutionOf(const std::vector<std::int32_t>& deck, const std::vector<std::int32_t>& stored,
                   const CardCatalogue& catalogue) {
  if (deck.size() != stored.size()) return false;
  // With 12 stored, 13 passes if both ids have the same name and 14 does not. The name test is
  // needed because the next id may belong to another card.
  for (std::size_t i = 0; i < deck.size(); ++i)
    if (deck[i] != stored[i] && (deck[i] != stored[i] + 1 ||
                                 catalogue.card(deck[i]).name != catalogue.card(stored[i]).name))
      return false;
  return true;
}

std::int32_t copiesOf(std::int32_t id, const std::vector<std::int32_t>& collection,
                      const std::vector<std::int32_t>& foil) {
  const auto& counts = id >= 10000 ? foil : collection;
  // Foil entries are stored from index 0, so id 10007 reads foil[7]. A negative id becomes a huge
  // index and counts as 0 copies.
  std::size_t index = static_cast<std::size_t>(id >= 10000 ? id - 10000 : id);
  return index < counts.size() ? counts[index] : 0;
}

bool isMailAddress(std::string_view mail) {
  if (mail.size() < 3 || mail.size() > 100) return false;
  if (std::count(mail.begin(), mail.end(), '@') != 1) return false;
  if (mail.front() == '@' || mail.back() == '@') return false;
  // Bytes above 0x7E fail whether char is signed (they are negative) or unsigned.
  return allOf(mail, [](char c) {
    return c > 0x20 && c < 0x7F &&
           std::string_view("/;#,&=?%\"'<>\\").find(c) == std::string_view::npos;
  });
}

bool isDeviceId(std::string_view device) {
  return device.size() == 15 &&
         allOf(device, [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

bool isPushId(std::string_view id) {
  return !id.empty() && id.size() <= 128 && allOf(id, [](char c) {
    return isAsciiAlnum(c) || c == '-' || c == '_' || c == '.' || c == ':';
  });
}

bool isKeyText(std::string_view key) {
  return key.size() == 32 &&
         allOf(key, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace gameserver
