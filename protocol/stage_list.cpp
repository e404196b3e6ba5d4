/*
 * Reads and checks the stage list, a text with one stage per line and fields separated by
 * semicolons. lines() cuts the text into non-empty lines, and a line's index among them fixes its
 * world and stage. check() collects a message for each problem instead of stopping at the first,
 * testing lines one by one and then comparing neighbouring worlds. parseStage() is the lenient
 * reader of a single line, used by check() as well.
 */
#include "protocol/stage_list.h"

#include <charconv>

namespace protocol::stages {
namespace {

// Empty pieces are kept, so n separators give n + 1 pieces: "a;;b" gives three and an empty text
// gives one empty piece. The pieces are views into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// A decimal int32 with an optional "-", nothing else (no spaces, no "+").
std::optional<std::int32_t> decimal(std::string_view text) {
  std::int32_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing characters such as "12x"; a number too large for int32 comes
  // back as an error from from_chars.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return {};
  return value;
}

std::string where(std::size_t index) {
  return "line " + std::to_string(index + 1) + " (world " +
         std::to_string(index / kStagesPerWorld + 1) + ", stage " +
         std::to_string(index % kStagesPerWorld + 1) + ")";
}

void checkLine(std::size_t index, std::string_view line,
               const std::function<bool(std::int32_t)>& isCard, std::vector<std::string>& out) {
  const std::string at = where(index);
  auto fields = split(line, ';');
  // Stops here because the checks below index five fields; later problems are only recorded, so
  // one line can yield several messages.
  if (fields.size() != 5) {
    out.push_back(at + ": " + std::to_string(fields.size()) + " fields, not 5");
    return;
  }
  // An unreadable number is an empty optional, which equals no value, so it is reported here too.
  if (decimal(fields[0]) != static_cast<std::int32_t>(index / kStagesPerWorld + 1) ||
      decimal(fields[1]) != static_cast<std::int32_t>(index % kStagesPerWorld + 1))
    out.push_back(at + ": starts \"" + std::string(fields[0]) + ";" + std::string(fields[1]) +
                  "\", not its world and stage");
  auto ids = split(fields[2], ',');
  if (ids.size() != kDeckSize)
    out.push_back(at + ": a deck of " + std::to_string(ids.size()) + " cards, not 15");
  // Negative numbers are refused before isCard is asked. Repeated cards are not reported.
  for (std::string_view id : ids)
    if (auto n = decimal(id); !n || *n < 0 || !isCard(*n))
      out.push_back(at + ": deck card \"" + std::string(id) + "\" is no card");
  const std::string_view kind = fields[3];
  auto value = decimal(fields[4]);
  if (!value) {
    out.push_back(at + ": prize value \"" + std::string(fields[4]) + "\" is not a number");
  } else if (kind == kCardPrize) {
    // For a card prize the value is a card's number, not an amount, so it is checked against the
    // cards and not against a range.
    if (*value < 0 || !isCard(*value))
      out.push_back(at + ": prize card " + std::to_string(*value) + " is no card");
  } else if (kind == kGemPrize || kind == kGoldPrize) {
    const std::int32_t most = kind == kGemPrize ? kMostGems : kMostGold;
    if (*value < 1 || *value > most)
      out.push_back(at + ": prize " + std::to_string(*value) + " outside 1.." +
                    std::to_string(most));
  } else {
    out.push_back(at + ": prize kind \"" + std::string(kind) + "\" is none of c, g, o");
  }
  // The stage number is counted from 0 here, so the last of a world has remainder kStagesPerWorld
  // - 1.
  if (index % kStagesPerWorld == kStagesPerWorld - 1 && kind != kCardPrize)
    out.push_back(at + ": the fifth stage pays no card");
}

}  // namespace

std::vector<std::string> lines(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view line : split(text, '\n')) {
    // Handles CRLF line ends: without this a blank line would count as a stage and the last field
    // would fail to parse as a number.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) out.emplace_back(line);
  }
  return out;
}

std::optional<Stage> parseStage(std::string_view line) {
  auto fields = split(line, ';');
  // Extra fields are tolerated here though checkLine reports them; world, stage, deck and prize
  // kind are not verified.
  if (fields.size() < 5) return {};
  auto value = decimal(fields[4]);
  if (!value) return {};
  return Stage{std::string(fields[2]), std::string(fields[3]), *value};
}

std::vector<std::string> check(std::string_view text,
                               const std::function<bool(std::int32_t)>& isCard) {
  std::vector<std::string> out;
  const auto all = lines(text);
  if (all.empty() || all.size() % kStagesPerWorld != 0)
    out.push_back(std::to_string(all.size()) + " lines, not a positive multiple of 5");
  for (std::size_t i = 0; i < all.size(); ++i) checkLine(i, all[i], isCard, out);
  // The same stage of the next world never pays less of the same currency.
  for (std::size_t i = kStagesPerWorld; i < all.size(); ++i) {
    auto before = parseStage(all[i - kStagesPerWorld]), now = parseStage(all[i]);
    if (before && now && before->kind == now->kind && now->kind != kCardPrize &&
        now->value < before->value)
      out.push_back(where(i) + ": pays " + std::to_string(now->value) + ", less than the " +
                    std::to_string(before->value) + " of the world before");
  }
  return out;
}

std::int32_t rankNeeded(std::int32_t page) {
  static constexpr std::int32_t kRanks[] = {0, 1, 2, 3, 3, 4, 4, 5, 5, 6};
  if (page <= 0) return 0;
  // The table covers pages 0 to 9, and later pages stay at 6; page 4 needs rank 3.
  return page < 10 ? kRanks[page] : 6;
}

int worldCount(std::string_view text) {
  // Whole worlds only: 12 lines count as 2.
  return static_cast<int>(lines(text).size() / kStagesPerWorld);
}

}  // namespace protocol::stages
