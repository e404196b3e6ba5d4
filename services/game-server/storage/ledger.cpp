// The account ledger (rows are only ever added) and the prizes granted and not yet collected.
#include "services/game-server/storage/sql_stores.h"

namespace gameserver {
namespace {

// Appends account movements to one table and keeps each account's uncollected prize totals as a
// single row in another. addLedger only inserts, and ledger reads the newest entries back first.
// To change a total, a caller reads the array with grants, adjusts it and writes it back whole
// with putGrants.
const Migration kMigrations[] = {
    // 1: the ledger and the grants.
    {R"sql(
CREATE TABLE ledger (
  id INTEGER PRIMARY KEY AUTOINCREMENT, at INTEGER NOT NULL, account INTEGER NOT NULL,
  cause TEXT NOT NULL, gold INTEGER NOT NULL, gems INTEGER NOT NULL, dust INTEGER NOT NULL,
  cards TEXT NOT NULL, note TEXT NOT NULL);
CREATE INDEX ledger_account ON ledger(account, id);
CREATE TABLE grants (
  account INTEGER PRIMARY KEY, common INTEGER NOT NULL, rare INTEGER NOT NULL,
  epic INTEGER NOT NULL, videos INTEGER NOT NULL);
)sql"},
};

}  // namespace

// A migration's place in the list is its version, so new ones go at the end: one put earlier would
// be skipped by databases already past that number.
const StoreSchema kLedgerSchema{"ledger", kMigrations};

void SqlLedger::addLedger(const LedgerEntry& e) {
  auto s = db_.prepare(
      "INSERT INTO ledger (at,account,cause,gold,gems,dust,cards,note) VALUES (?,?,?,?,?,?,?,?)");
  s.bind(e.at).bind(e.account).bind(std::string_view(e.cause)).bind(e.gold).bind(e.gems);
  s.bind(e.dust).bind(std::string_view(e.cards)).bind(std::string_view(e.note));
  s.step();
}

std::vector<LedgerEntry> SqlLedger::ledger(std::int32_t account, int limit) {
  auto s = db_.prepare(
      "SELECT id,at,account,cause,gold,gems,dust,cards,note FROM ledger WHERE account=? "
      "ORDER BY id DESC LIMIT ?");
  s.bind(account).bind(std::int32_t{limit});
  std::vector<LedgerEntry> out;
  while (s.step())
    out.push_back(LedgerEntry{s.integer(0), s.integer(1), s.int32(2), s.text(3), s.integer(4),
                              s.integer(5), s.integer(6), s.text(7), s.text(8)});
  return out;
}

std::array<std::int32_t, 4> SqlLedger::grants(std::int32_t account) {
  auto s = db_.prepare("SELECT common,rare,epic,videos FROM grants WHERE account=?");
  s.bind(account);
  // An account without a row reads as four zeros.
  if (!s.step()) return {};
  return {s.int32(0), s.int32(1), s.int32(2), s.int32(3)};
}

void SqlLedger::putGrants(std::int32_t account, const std::array<std::int32_t, 4>& g) {
  // Replaces the totals rather than adding to them: with common at 3, putting {1,0,0,0} leaves 1.
  // The array's order must match the one grants() returns.
  auto s = db_.prepare(
      "INSERT INTO grants (account,common,rare,epic,videos) VALUES (?,?,?,?,?) "
      "ON CONFLICT(account) DO UPDATE SET common=excluded.common, rare=excluded.rare, "
      "epic=excluded.epic, videos=excluded.videos");
  s.bind(account).bind(g[0]).bind(g[1]).bind(g[2]).bind(g[3]);
  s.step();
}

}  // namespace gameserver
