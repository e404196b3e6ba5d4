#include "protocol/digest.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kSecret = "abcdefghij0123456789";

TEST(CreateMD5, HashesUpperCaseHexOfAsciiForm) {
  EXPECT_EQ(Utils::CreateMD5(""), "D41D8CD98F00B204E9800998ECF8427E");
  EXPECT_EQ(Utils::CreateMD5("Jos?"), "15F16B764791A7624DBC652948478D52");
}

TEST(AsciiForm, EveryUtf16UnitAbove127BecomesQuestionMark) {
  struct Case {
    const char* input;
    const char* ascii;
  };
  const Case cases[] = {
      {"plain", "plain"},
      {"Jos\xC3\xA9", "Jos?"},             // U+00E9: one unit
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},  // two CJK characters
      {"a\xF0\x9F\x98\x80"
       "b",
       "a??b"},           // U+1F600: a surrogate pair, two units
      {"x\xFFy", "x?y"},  // a byte that is not UTF-8
      {"\xC3", "?"},      // a cut sequence
  };
  for (const auto& c : cases) EXPECT_EQ(Utils::AsciiForm(c.input), c.ascii) << c.input;
  EXPECT_EQ(Utils::CreateMD5("Jos\xC3\xA9"), Utils::CreateMD5("Jos?"));
}

TEST(GeneratePass, DigestsTwiceWithTheSecret) {
  // Reference value computed independently: md5(h1 + h1), h1 = md5("k3y" + secret).
  EXPECT_EQ(Utils::GeneratePass("k3y", kSecret), "0a6d8e139269c51ae833adcc97b7c281");
  EXPECT_NE(Utils::GeneratePass("k3y", "abcdefghij012345678X"),
            Utils::GeneratePass("k3y", kSecret));
}

}  // namespace
