// The server's side of the economy: prizes it grants for a later save to collect (cards of an
// opened chest or of a daily prize, a rewarded video after a match), the ledger entry of every
// change of an account's currency or cards, and the economy checks of a save with their
// refusals and notes in the audit log.
#pragma once

#include <cstdint>
#include <string>

#include "protocol/economy.h"
#include "services/game-server/economy.h"
#include "services/game-server/storage.h"

namespace gameserver {

Grants storedGrants(StorageSession& s, std::int32_t account);
void storeGrants(StorageSession& s, std::int32_t account, const Grants& grants);
void grantCards(StorageSession& s, std::int32_t account, const protocol::economy::Prize& prize);
// One video prize per match counted; videos not watched do not pile up.
void grantVideo(StorageSession& s, std::int32_t account);

// What the checks of one save decided: "" to store it, else the rules that refuse it.
struct EconomyOutcome {
  std::string refusal;  // the enforced breaches, for the log and the audit log
  std::string note;     // the logged breaches, kept with the ledger entry
};

// Checks the save described by `facts` (its grants read here when the cause collects or
// earns some), and when it may be stored: the grants it changed, its ledger entry and the
// audit entry of logged breaches. Nothing is written when the save is refused.
EconomyOutcome checkAndRecord(StorageSession& s, const CardCatalogue& catalogue,
                              const EconomySettings& settings, std::int32_t account,
                              std::int64_t at, const std::string& peer, SaveFacts facts);

// The audit entry of a refused save, written on its own (the refused save's transaction is
// rolled back).
void auditRefusal(Storage& storage, std::int32_t account, std::int64_t at, const std::string& peer,
                  const std::string& detail);

}  // namespace gameserver
