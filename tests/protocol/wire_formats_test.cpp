// The request formats: their rows are sound, and texts composed from them put each value in
// its place whatever order the caller names it in.
#include "protocol/wire_formats.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "protocol/digest.h"
#include "protocol/wire_text.h"

namespace protocol::wire {
namespace {

TEST(WireFormats, FieldNamesAreUniqueAndKeyedRowsTakeNoFormWithQuery) {
  // Walks the whole table of formats, so a row added there is checked without a new test.
  for (const Format* format : kAllFormats) {
    std::set<std::string_view> names;
    bool query = false, form = false;
    for (const Field& field : format->fields) {
      // insert reports false in its second member for a name already present. Callers name their
      // values, so a repeated name within a row would be ambiguous.
      EXPECT_TRUE(names.insert(field.name).second) << format->path << " " << field.name;
      query |= field.place == Place::query;
      form |= field.place == Place::form;
      // Flags alone open the key pair; only keyed texts have one.
      if (field.place == Place::opening) EXPECT_EQ(field.type, Type::flag) << field.name;
      // Key openings, form fields and any other place outside the query need a signed format.
      if (field.place != Place::query) EXPECT_TRUE(format->signedText()) << format->path;
    }
    // A row may put its fields in the query or in a form, but not in both.
    EXPECT_FALSE(query && form) << format->path;
    EXPECT_FALSE(format->answers.empty()) << format->path;
  }
}

TEST(WireFormats, ValuesGoWhereTheRowPutsThem) {
  // The order differs from the row's on purpose. The flags carry an empty value, yet come out as
  // draw=1 and offline=1.
  const std::vector<Value> values = {{"offline", ""}, {"elow", "7"}, {"draw", ""}, {"idw", "12"}};
  std::string text = signedText(kUpdateElo, values, "http://h/quorlin_php/", "K", "secret");
  std::string before = "http://h/quorlin_php/updateElo.php?idw=12&elow=7&draw=1&id_key=K&key=" +
                       Utils::GeneratePass("K", "secret") + "&offline=1";
  // The crypt is the digest of everything before it, the trailing offline flag included, so the
  // expected text is built in two steps.
  EXPECT_EQ(text, before + "&crypt=" + Utils::GeneratePass(before, "secret"));
  EXPECT_EQ(plainText(kFindEnemy, std::vector<Value>{{"elo", "5"}, {"id", "3"}}, "b/"),
            "b/findEnemy.php?id=3&elo=5");
  EXPECT_EQ(plainText(kTournament, {}, "b/"), "b/tournament.php");
  // The caller names id_chest first, but the row's order puts id_user at index 0 and the chest's
  // value at index 1.
  auto form = formFields(kOpenChest, std::vector<Value>{{"id_chest", "2"}, {"id_user", "9"}});
  ASSERT_EQ(form.size(), 2u);
  EXPECT_EQ(form[0].first, "id_user");
  EXPECT_EQ(form[1].second, "2");
}

TEST(WireFormats, AValueTheRowDoesNotHoldIsAFaultOfTheCaller) {
  // A name missing from the row must throw; dropping it silently would send a request without the
  // value.
  EXPECT_THROW(plainText(kLogin, std::vector<Value>{{"idd", "1"}}, "b/"), std::logic_error);
  EXPECT_THROW(
      signedText(kUpdateGeneric, std::vector<Value>{{"id", "1"}, {"gems", "1"}}, "b/", "K", "s"),
      std::logic_error);
}

}  // namespace
}  // namespace protocol::wire
