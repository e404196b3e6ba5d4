// Lobby filters: the SQL-style conditions a random join puts on the properties a room lists
// in its lobby, such as "C0 > 1450 AND C0 < 1550 AND C1 = 0".
//
// Grammar (keywords in any case):
//   filter     := or
//   or         := and { OR and }
//   and        := not { AND not }
//   not        := NOT not | primary
//   primary    := "(" or ")" | operand compare operand
//   compare    := "=" | "==" | "!=" | "<>" | "<" | "<=" | ">" | ">="
//   operand    := property name | integer | 'text'      ('' inside a text is one ')
// Integers are 64-bit with an optional leading "-". Comparisons follow SQL's NULL rule: one
// that names a property the room does not list, or compares an integer with a text, is
// unknown; NOT of unknown is unknown, and a room matches only when the whole filter is true.
//
// The parser is our own and never hands the text on to a database. Anything outside the
// grammar, a text over kMaxFilterBytes, nesting deeper than kMaxFilterDepth or more than
// kMaxFilterTerms comparisons is refused with an error that says where and why.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/room_messages.h"

namespace roomservice {

inline constexpr std::size_t kMaxFilterBytes = 1024;
inline constexpr int kMaxFilterDepth = 32;
inline constexpr int kMaxFilterTerms = 64;

class RoomFilter {
 public:
  // The empty filter (also a text of only spaces) matches every room.
  static std::optional<RoomFilter> parse(std::string_view text, std::string* error);

  bool matches(const roomproto::Properties& properties) const;

 private:
  enum class Kind { matchAll, both, either, negate, compare };
  enum class Compare { eq, ne, lt, le, gt, ge };
  struct Operand {
    enum class Kind { property, value } kind = Kind::value;
    std::string property;
    roomproto::PropertyValue value;
  };
  struct Node {
    Kind kind = Kind::matchAll;
    int left = -1, right = -1;  // children (negate uses left)
    Compare compare = Compare::eq;
    Operand a, b;
  };
  enum class Truth { no, yes, unknown };
  Truth evaluate(int node, const roomproto::Properties& properties) const;

  friend class FilterParser;
  std::vector<Node> nodes_;
  int root_ = -1;
};

}  // namespace roomservice
