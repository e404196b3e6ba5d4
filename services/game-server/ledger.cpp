/*
 * Keeps what each account may still collect and decides whether a save that changes currency or
 * cards is stored. The grant functions read an account's grants, alter them and write them back
 * through the caller's session. checkAndRecord() later hands the stored grants to checkSave(),
 * sorts the breaches by rule mode, and writes only when no enforced rule is broken. auditRefusal()
 * opens a write of its own, so its entry does not depend on the session of the refused save.
 */
#include "services/game-server/ledger.h"

#include <spdlog/spdlog.h>

namespace gameserver {
namespace {

bool allOff(const EconomySettings& settings) {
  for (RuleMode mode : settings.modes)
    if (mode != RuleMode::off) return false;
  return true;
}

// Only these causes load the stored grants before checkSave(); for the others the grants already
// in `facts` are used.
bool collectsOrEarns(SaveCause cause) {
  return cause == SaveCause::grantedCard || cause == SaveCause::video || cause == SaveCause::daily;
}

std::string breachText(const Breach& b) {
  return std::string(kEconomyRuleNames[static_cast<std::size_t>(b.rule)]) + ": " + b.detail;
}

void append(std::string& to, const std::string& text) {
  if (!to.empty()) to += "; ";
  to += text;
}

}  // namespace

// The first three numbers are the cards owed, indexed by Pick, the fourth the video; storeGrants()
// writes the same order.
Grants storedGrants(StorageSession& s, std::int32_t account) {
  auto row = s.grants(account);
  return Grants{{row[0], row[1], row[2]}, row[3]};
}

void storeGrants(StorageSession& s, std::int32_t account, const Grants& g) {
  s.putGrants(account, {g.cards[0], g.cards[1], g.cards[2], g.videos});
}

void grantCards(StorageSession& s, std::int32_t account, const protocol::economy::Prize& prize) {
  // Pick::none must be turned away before the pick is used as an index below.
  if (prize.pick == protocol::economy::Pick::none || prize.cards <= 0) return;
  Grants g = storedGrants(s, account);
  auto& owed = g.cards[static_cast<std::size_t>(prize.pick)];
  // With 995 cards owed, a prize of 10 leaves 1000.
  owed = std::min(owed + prize.cards, 1000);  // a bound, not a rule: nobody opens that many unsaved
  storeGrants(s, account, g);
}

void grantVideo(StorageSession& s, std::int32_t account) {
  Grants g = storedGrants(s, account);
  if (g.videos == 1) return;
  g.videos = 1;
  storeGrants(s, account, g);
}

EconomyOutcome checkAndRecord(StorageSession& s, const CardCatalogue& catalogue,
                              const EconomySettings& settings, std::int32_t account,
                              std::int64_t at, const std::string& peer, SaveFacts facts) {
  EconomyOutcome out;
  if (allOff(settings)) return out;
  bool changes = facts.before.gold != facts.after.gold || facts.before.gems != facts.after.gems ||
                 facts.before.dust != facts.after.dust || !facts.cards.empty();
  // A daily card prize changes nothing yet but earns a grant; a dig always has a price.
  if (!changes && facts.cause != SaveCause::daily && facts.cause != SaveCause::mine) return out;
  if (collectsOrEarns(facts.cause)) facts.grants = storedGrants(s, account);
  EconomyVerdict verdict = checkSave(facts, catalogue, settings);
  // One save can break several rules: each enforced one joins the refusal, the others the note,
  // parted by "; ".
  for (const auto& b : verdict.breaches)
    append(settings.mode(b.rule) == RuleMode::enforce ? out.refusal : out.note, breachText(b));
  if (!out.refusal.empty()) return out;
  // Unchanged grants cost no write.
  if (!(verdict.grants == facts.grants)) storeGrants(s, account, verdict.grants);
  if (changes)
    s.addLedger(
        LedgerEntry{0, at, account, causeName(facts.cause), facts.after.gold - facts.before.gold,
                    facts.after.gems - facts.before.gems, facts.after.dust - facts.before.dust,
                    cardChangesText(facts.cards), out.note});
  if (!out.note.empty()) {
    spdlog::warn("account {} {} breaks economy rules (logged): {}", account, causeName(facts.cause),
                 out.note);
    AuditEntry entry{0, at, account, "economy", peer};
    entry.detail = "logged " + std::string(causeName(facts.cause)) + ": " + out.note;
    s.addAudit(entry);
  }
  return out;
}

void auditRefusal(Storage& storage, std::int32_t account, std::int64_t at, const std::string& peer,
                  const std::string& detail) {
  AuditEntry entry{0, at, account, "economy", peer};
  entry.detail = "refused " + detail;
  // A failed write is only logged, since the save has been refused already.
  if (!storage.write([&](StorageSession& s) {
        s.addAudit(entry);
        return true;
      }))
    spdlog::error("account {}: the refusal could not be audit-logged", account);
}

}  // namespace gameserver
