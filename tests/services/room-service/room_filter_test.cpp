// The lobby filter grammar: what parses, what it matches, and what is refused.
#include "services/room-service/room_filter.h"

#include <gtest/gtest.h>

namespace roomservice {
namespace {

using roomproto::Properties;

// Runs filter strings through RoomFilter::parse and checks one of two outcomes: a parsed filter's
// verdict on a property set, or the message left in the error string. Accepted filters are
// evaluated against one of the two constant sets here, while refused ones need only contain an
// expected fragment of the message. The final test approaches the size limits from the accepted
// side, complementing the refusals just past them.
const Properties kRanked1500 = {{"C0", std::int64_t{1500}}, {"C1", std::int64_t{0}}};
const Properties kNamed = {{"C0", std::int64_t{-20}}, {"map", std::string("it's")}};

struct GoodCase {
  const char* filter;
  const Properties* properties;
  bool matches;
};

TEST(RoomFilter, GoodFiltersMatchAsSqlWould) {
  // An unknown comparison stays unknown under NOT, so both "C9 = 1" and "NOT C9 = 1" fail to
  // match, yet OR with a true comparison still matches. For precedence, "C1 = 1 AND C0 = 1 OR C0 =
  // 1500" is (false AND false) OR true, while the parenthesised row is false AND true.
  const GoodCase cases[] = {
      {"", &kRanked1500, true},
      {"   ", &kRanked1500, true},
      {"C0 > 1450 AND C0 < 1550 AND C1 = 0", &kRanked1500, true},
      {"C0 > 1500 AND C0 < 1550 AND C1 = 0", &kRanked1500, false},  // bounds are strict
      {"C0 > 1450 AND C0 < 1550 AND C1 = 1", &kRanked1500, false},
      {"C0 >= 1500 and C0 <= 1500", &kRanked1500, true},
      {"C0 = 1500", &kRanked1500, true},
      {"C0 == 1500", &kRanked1500, true},
      {"C0 != 1500", &kRanked1500, false},
      {"C0 <> 1499", &kRanked1500, true},
      {"1450 < C0", &kRanked1500, true},
      {"C1 = 1 OR C0 = 1500", &kRanked1500, true},
      {"C1 = 1 OR C0 = 1", &kRanked1500, false},
      {"C1 = 1 AND C0 = 1 OR C0 = 1500", &kRanked1500, true},  // AND binds tighter
      {"C1 = 1 AND (C0 = 1 OR C0 = 1500)", &kRanked1500, false},
      {"((C0 = 1500))", &kRanked1500, true},
      {"NOT C1 = 1", &kRanked1500, true},
      {"not not C1 = 0", &kRanked1500, true},
      {"C0 = -20", &kNamed, true},
      {"C0 < -19", &kNamed, true},
      {"map = 'it''s'", &kNamed, true},
      {"map > 'a'", &kNamed, true},
      // A property the room does not list, or an integer against a text, is unknown.
      {"C9 = 1", &kRanked1500, false},
      {"NOT C9 = 1", &kRanked1500, false},
      {"C9 = 1 OR C0 = 1500", &kRanked1500, true},
      {"C0 = '1500'", &kRanked1500, false},
      {"NOT C0 = '1500'", &kRanked1500, false},
      {"C0 = 9223372036854775807", &kRanked1500, false},
      {"C0 > -9223372036854775808", &kRanked1500, true},
      {"c0 = 1500", &kRanked1500, false},  // property names keep their case
  };
  for (const auto& c : cases) {
    std::string error;
    auto filter = RoomFilter::parse(c.filter, &error);
    // This has to be an ASSERT because the next line dereferences the filter.
    ASSERT_TRUE(filter) << c.filter << ": " << error;
    EXPECT_EQ(filter->matches(*c.properties), c.matches) << c.filter;
  }
}

TEST(RoomFilter, BadFiltersAreRefusedWithWhereAndWhy) {
  // Positions are zero-based byte offsets: in "C0 > 1 C1 = 0" the stray "C1" starts at 7, and an
  // unexpected end reports the text's length.
  const std::pair<std::string, const char*> cases[] = {
      {"C0 >", "unexpected end at 4"},
      {"C0", "expected a comparison at 2"},
      {"C0 > 1 AND", "unexpected end"},
      {"AND C0 > 1", "expected a property, a number or a text at 0"},
      {"C0 > 1 C1 = 0", "unexpected 'C1' at 7"},
      {"(C0 > 1", "expected ')'"},
      {"C0 > 1)", "unexpected ')'"},
      {"()", "expected a property"},
      {"C0 > 'open", "unterminated text at 5"},
      {"C0 > 99999999999999999999", "number out of range at 5"},
      {"C0 > 12abc", "bad number at 5"},
      {"C0 ! 1", "unexpected character at 3"},
      {"C0 = 1; DROP TABLE rooms", "unexpected character at 6"},
      {"C0 = \"1\"", "unexpected character at 5"},
      {"C0 => 1", "expected a property, a number or a text at 4"},
      {"C0 LIKE 1", "expected a comparison"},
      {std::string(65, 'a') + " = 1", "property name too long at 0"},
      {std::string(33, '(') + "C0 = 1" + std::string(33, ')'), "nested too deeply"},
      {[] {
         std::string s;
         // A chain of NOTs counts towards the nesting limit just as parentheses do.
         for (int i = 0; i < 40; ++i) s += "NOT ";
         return s + "C0 = 1";
       }(),
       "nested too deeply"},
      {[] {
         std::string s = "C0 = 0";
         // With the leading "C0 = 0" this makes 65 comparisons in about 700 bytes, short enough
         // that the 1024-byte limit does not refuse it first.
         for (int i = 1; i <= 64; ++i) s += " OR C0 = " + std::to_string(i);
         return s;
       }(),
       "too many comparisons"},
      {std::string(1025, ' '), "filter longer than 1024 bytes"},
  };
  for (const auto& [text, expected] : cases) {
    std::string error;
    EXPECT_FALSE(RoomFilter::parse(text, &error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << text << " gave: " << error;
  }
}

TEST(RoomFilter, LargestAllowedFilterStillParses) {
  std::string s = "C0 = 0";
  // Counting starts at 1 because "C0 = 0" is already the first term, so the total is exactly
  // kMaxFilterTerms.
  for (int i = 1; i < kMaxFilterTerms; ++i) s += " OR C0 = " + std::to_string(i);
  std::string error;
  auto filter = RoomFilter::parse(s, &error);
  ASSERT_TRUE(filter) << error;
  // The value 63 equals only the term numbered 63, so a match needs evaluation to get that far
  // along the OR chain.
  EXPECT_TRUE(filter->matches({{"C0", std::int64_t{63}}}));
  std::string nested =
      std::string(kMaxFilterDepth, '(') + "C0 = 1" + std::string(kMaxFilterDepth, ')');
  EXPECT_TRUE(RoomFilter::parse(nested, &error)) << error;
}

}  // namespace
}  // namespace roomservice
