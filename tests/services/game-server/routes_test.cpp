// The server answers every path of the request formats, and a handler that asks for a field
// its format does not hold fails loudly instead of reading nothing.
#include <gtest/gtest.h>

#include "protocol/wire_formats.h"
#include "services/game-server/wire_fields.h"
#include "tests/services/game-server/test_server.h"

namespace gameserver::testing {
namespace {

TEST(Routes, EveryFormatsPathIsServed) {
  TestServer t;
  for (const auto* format : protocol::wire::kAllFormats) {
    bool form = !format->fields.empty() && format->fields[0].place == protocol::wire::Place::form;
    auto answer = t.call(form ? "POST" : "GET", "/quorlin_php/" + std::string(format->path));
    EXPECT_NE(answer.status, 404) << format->path;
  }
  EXPECT_EQ(t.call("GET", "/quorlin_php/nothing.php").status, 404);
}

TEST(Routes, FieldsAreReadAsTheirRowSays) {
  Request request{"POST", "/quorlin_php/get_chest.php?id_user=5", "id_user=7&id_chest=x", ""};
  Call call{request, "get_chest.php", Params::parse("id_user=5"), Params::parse(request.body)};
  WireFields fields(protocol::wire::kGetChest, call);
  EXPECT_EQ(fields.integer("id_user"), 7);  // a form field, not the query's
  EXPECT_EQ(fields.integer("id_chest"), std::nullopt);
  EXPECT_THROW(fields.integer("hours"), std::logic_error);
  EXPECT_THROW(fields.text("id_user"), std::logic_error);
}

}  // namespace
}  // namespace gameserver::testing
