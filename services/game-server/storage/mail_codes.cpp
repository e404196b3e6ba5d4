// Mail recovery codes: single use, with an expiry.
#include "services/game-server/storage/sql_stores.h"

namespace gameserver {
namespace {

// Stores recovery codes under the code itself and hands back the account when a code is taken,
// deleting the row in the same call.
const Migration kMigrations[] = {
    // 1: recovery codes.
    {R"sql(
CREATE TABLE recovery_codes (
  code TEXT PRIMARY KEY, account INTEGER NOT NULL, expires INTEGER NOT NULL);
)sql"},
};

}  // namespace

const StoreSchema kMailCodeSchema{"mail_codes", kMigrations};

void SqlMailCodes::putRecoveryCode(std::string_view code, std::int32_t account,
                                   std::int64_t expires) {
  // Putting a code that already exists moves it to the new account and expiry.
  auto s = db_.prepare(
      "INSERT INTO recovery_codes (code,account,expires) VALUES (?,?,?) "
      "ON CONFLICT(code) DO UPDATE SET account=excluded.account, "
      "expires=excluded.expires");
  s.bind(code).bind(account).bind(expires);
  s.step();
}

std::optional<std::int32_t> SqlMailCodes::takeRecoveryCode(std::string_view code,
                                                           std::int64_t now) {
  std::optional<std::int32_t> account;
  {
    // The expiry is exclusive: a code with expires 100 is accepted at 99 and refused at 100, where
    // the DELETE below removes it. The block ends this statement's life before that DELETE is
    // prepared.
    auto s = db_.prepare("SELECT account FROM recovery_codes WHERE code=? AND expires>?");
    s.bind(code).bind(now);
    if (s.step()) account = s.int32(0);
  }
  // Expired codes go with it.
  auto d = db_.prepare("DELETE FROM recovery_codes WHERE code=? OR expires<=?");
  d.bind(code).bind(now);
  d.step();
  // Empty for an unknown code as well as an expired one; the caller cannot tell them apart.
  return account;
}

}  // namespace gameserver
