// The audit log of account changes made without a key: device moves, mail registrations,
// recoveries and an operator's reverts. Rows are only ever added.
#include "services/game-server/storage/sql_stores.h"

namespace gameserver {
namespace {

const Migration kMigrations[] = {
    // 1: the log.
    {R"sql(
CREATE TABLE audit_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT, at INTEGER NOT NULL, account INTEGER NOT NULL,
  kind TEXT NOT NULL, address TEXT NOT NULL, old_device TEXT NOT NULL,
  new_device TEXT NOT NULL, old_mail TEXT NOT NULL, new_mail TEXT NOT NULL);
CREATE INDEX audit_log_account ON audit_log(account, id);
)sql"},
    // 2: what an economy entry refused or logged.
    {"ALTER TABLE audit_log ADD COLUMN detail TEXT NOT NULL DEFAULT '';"},
};

}  // namespace

const StoreSchema kAuditSchema{"audit_log", kMigrations};

void SqlAuditLog::addAudit(const AuditEntry& e) {
  auto s = db_.prepare(
      "INSERT INTO audit_log "
      "(at,account,kind,address,old_device,new_device,old_mail,new_mail,detail) "
      "VALUES (?,?,?,?,?,?,?,?,?)");
  s.bind(e.at).bind(e.account).bind(std::string_view(e.kind)).bind(std::string_view(e.address));
  s.bind(std::string_view(e.oldDevice)).bind(std::string_view(e.newDevice));
  s.bind(std::string_view(e.oldMail)).bind(std::string_view(e.newMail));
  s.bind(std::string_view(e.detail));
  s.step();
}

std::vector<AuditEntry> SqlAuditLog::audit(std::int32_t account, int limit) {
  auto s = db_.prepare(
      "SELECT id,at,account,kind,address,old_device,new_device,old_mail,new_mail,detail "
      "FROM audit_log "
      "WHERE account=? ORDER BY id DESC LIMIT ?");
  s.bind(account).bind(std::int32_t{limit});
  std::vector<AuditEntry> out;
  while (s.step())
    out.push_back(AuditEntry{s.integer(0), s.integer(1), s.int32(2), s.text(3), s.text(4),
                             s.text(5), s.text(6), s.text(7), s.text(8), s.text(9)});
  return out;
}

}  // namespace gameserver
