/*
 * Carries out admin commands on a running game server and answers each with text, while `ok` tells
 * whether it worked. Commands that change an account load its profile, edit that copy and store it
 * again within one storage().write call, whose callback returns false to give up. Changes of gold,
 * gems and dust also leave a ledger entry, and a device revert leaves an audit entry that later
 * reverts depend on. The form `return ok = false, "..."` sets the flag and returns the text after
 * the comma.
 */
#include "services/game-server/admin.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include "protocol/chest_rules.h"
#include "services/game-server/profile_record.h"
#include "services/game-server/validation.h"

namespace gameserver {

// Adds up to `count` bot profiles in a single write. The seed drives the device strings, ratings
// and decks, so the order of the random() calls decides what each bot gets.
std::string seedBots(GameServer& server, int count, std::uint64_t seed, bool& ok) {
  const auto& catalogue = server.catalogue();
  std::vector<std::vector<int>> pools = {catalogue.pool(0), catalogue.pool(1), catalogue.pool(2)};
  if (count < 1 || count > 100000) return ok = false, "count must be 1..100000";
  // The deck loop copies 9, 4 and 2 cards from the front of these pools without checking their
  // size, so smaller pools must be refused here.
  if (pools[0].size() < 9 || pools[1].size() < 4 || pools[2].size() < 2)
    return ok = false, "the catalogue has too few level-0 cards for bot decks";
  std::mt19937_64 random(seed);
  int created = 0;
  ok = server.storage().write([&](StorageSession& s) {
    // Numbering goes on from the stored count: with 40 counted and a count of 3, the names tried
    // are Quorbot41 to Quorbot43.
    int first = s.countProfiles(true) + 1;
    for (int n = first; n < first + count; ++n) {
      std::string device;
      for (int i = 0; i < 15; ++i)
        device.push_back("abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36]);
      Profile p = server.newProfile(device, "Quorbot" + std::to_string(n));
      p.isBot = true;
      // Gives a rating from 0 to 5000.
      p.elo = static_cast<std::int32_t>(random() % 5001);
      // A deck like a player's: 2 epic, 4 rare, 9 common level-0 cards, rarity descending.
      std::vector<int> deck;
      for (auto [rarity, wanted] : {std::pair{2, 2}, std::pair{1, 4}, std::pair{0, 9}}) {
        // A copy, so that shuffling for one bot leaves the shared pool in its order for the next.
        auto pool = pools[rarity];
        std::shuffle(pool.begin(), pool.end(), random);
        deck.insert(deck.end(), pool.begin(), pool.begin() + wanted);
      }
      // One number per catalogue card, indexed by card id, so an id must be smaller than the
      // catalogue size. The deck's cards get 1 and the rest 0; ids 1 and 3 out of five cards would
      // be stored as 0,1,0,1,0.
      std::vector<int> copies(static_cast<std::size_t>(catalogue.size()), 0);
      p.deck0.clear();
      for (int id : deck) {
        copies[static_cast<std::size_t>(id)] = 1;
        p.deck0 += (p.deck0.empty() ? "" : ",") + std::to_string(id);
      }
      p.collection.clear();
      for (std::size_t i = 0; i < copies.size(); ++i)
        p.collection += (i ? "," : "") + std::to_string(copies[i]);
      // A bot whose name is in use is skipped, not renamed, so `created` can end below `count`
      // while the command still succeeds.
      if (s.accountByName(p.name)) continue;
      s.insertProfile(p);
      ++created;
    }
    return true;
  });
  return ok ? "created " + std::to_string(created) + " bot players" : "storage failure";
}

// Makes an account with a random 15-character device string. The answer gives that string in full,
// where showAudit and revertDevice shorten theirs with devicePrefix.
std::string createPlayer(GameServer& server, const std::string& name, bool& ok) {
  if (!isPlayerName(name)) return ok = false, "\"" + name + "\" is not a valid player name";
  std::random_device entropy;
  std::string device;
  for (int i = 0; i < 15; ++i)
    device.push_back("abcdefghijklmnopqrstuvwxyz0123456789"[entropy() % 36]);
  std::int32_t id = 0;
  bool taken = false;
  ok = server.storage().write([&](StorageSession& s) {
    // The name is looked up in the same write that inserts the profile, so the check and the
    // insert belong together. `taken` lets the code after the write tell this refusal from a
    // storage failure.
    if (s.accountByName(name)) {
      taken = true;
      return false;
    }
    id = s.insertProfile(server.newProfile(device, name));
    return true;
  });
  if (taken) return ok = false, "the name \"" + name + "\" is taken";
  if (!ok) return "the account could not be stored";
  return "player " + std::to_string(id) + " device " + device;
}

std::string startTournamentNow(GameServer& server, int type, bool& ok) {
  if (type < 0 || type > 6) return ok = false, "type must be 0..6";
  auto id = server.startTournament(type);
  ok = id.has_value();
  return ok ? "tournament " + std::to_string(*id) + " of type " + std::to_string(type) + " started"
            : "storage failure";
}

// Writes the whole text to a temporary file beside the target and then renames it into place. If
// writing fails, the rename is skipped and the old content stays as it was.
std::string writeContentFile(GameServer& server, const std::string& name, const std::string& text,
                             bool& ok) {
  namespace fs = std::filesystem;
  fs::path dir = server.config().contentDir;
  std::error_code ec;
  fs::create_directories(dir, ec);
  fs::path tmp = dir / (name + ".tmp");
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so the stream state is read only afterwards; a disk that fills
    // up on the last bytes would otherwise go unnoticed.
    out.close();
    ok = static_cast<bool>(out);
  }
  // A reader sees the old text or the new one, never half of it.
  if (ok) fs::rename(tmp, dir / name, ec);
  ok = ok && !ec;
  return ok ? "wrote " + (dir / name).string() : "cannot write " + (dir / name).string();
}

// Stores the four fields in one line split by #, as in title#text#button#link. A # inside a field
// would shift those after it, which is why it is refused.
std::string setNews(GameServer& server, const std::string& title, const std::string& text,
                    const std::string& button, const std::string& link, bool& ok) {
  for (const auto* field : {&title, &text, &button, &link})
    if (field->find('#') != std::string::npos) return ok = false, "a news field may not hold #";
  return writeContentFile(server, "news.txt", title + "#" + text + "#" + button + "#" + link, ok);
}

std::string showPlayer(GameServer& server, std::int32_t id, bool& ok) {
  std::optional<Profile> p;
  ok = server.storage().read([&](StorageSession& s) { p = s.profile(id); });
  if (!ok || !p) return ok = false, "no account " + std::to_string(id);
  std::ostringstream out;
  std::int64_t now = server.now();
  out << "account " << p->id << (p->isBot ? " (bot)" : "") << "\n"
      << "name: " << p->name << "\nmail: " << p->mail << "\nrating: " << p->elo
      << "\ngold: " << p->gold << "  gems: " << p->gem << "  dust: " << p->dust
      << "\nmatches: " << p->totalMatch << "  wins: " << p->totalWins
      << "  wheel wins: " << p->wheelWins << "\ndeck0: " << p->deck0 << "\ndeck1: " << p->deck1
      << "\nchests (" << p->chestCount << " so far):";
  for (const auto& c : p->chests)
    out << " [" << c.status << " kind " << c.type << " " << chestMinutesLeft(c, now) << " min]";
  out << "\ncreated: " << formatTime(p->created) << "  last match: " << formatTime(p->lastMatch)
      << "\n";
  return out.str();
}

// Puts a chest in the first slot whose status is 0, and changes nothing when no slot is free.
std::string grantChest(GameServer& server, std::int32_t id, bool& ok) {
  std::string text;
  ok = server.storage().write([&](StorageSession& s) {
    std::optional<Profile> p = s.profile(id);
    if (!p) return text = "no account " + std::to_string(id), false;
    auto free = std::find_if(p->chests.begin(), p->chests.end(),
                             [](const ChestSlot& c) { return c.status == 0; });
    if (free == p->chests.end()) return text = "all four chest slots are taken", false;
    // As the award after a ranked victory: the kind of the account's chest count, locked.
    const int kind = Utils::GetChestTypeFromChestNumber(p->chestCount);
    *free = ChestSlot{1, kind, 0};
    // Raised only after the kind was worked out: with a count of 7, the kind comes from 7 and the
    // next chest will use 8.
    ++p->chestCount;
    s.updateProfile(*p);
    text = "account " + std::to_string(id) + ": a chest of kind " + std::to_string(kind) +
           " in slot " + std::to_string(free - p->chests.begin());
    return true;
  });
  return text.empty() ? "the account could not be stored" : text;
}

// Accepts any rating from 0 up, with no ceiling, and works on bot accounts too, unlike
// grantCurrency and setPlayer.
std::string setRating(GameServer& server, std::int32_t id, std::int32_t rating, bool& ok) {
  if (rating < 0) return ok = false, "a rating is 0 or more";
  std::string text;
  ok = server.storage().write([&](StorageSession& s) {
    std::optional<Profile> p = s.profile(id);
    if (!p) return text = "no account " + std::to_string(id), false;
    // Built before the assignment below, while the profile still holds the old rating.
    text = "account " + std::to_string(id) + ": rating " + std::to_string(p->elo) + " -> " +
           std::to_string(rating);
    p->elo = rating;
    s.updateProfile(*p);
    return true;
  });
  return text.empty() ? "the account could not be stored" : text;
}

// Shows enough of a device string to tell entries apart: "abcdefgh" becomes "abcd...", and an
// empty one becomes "-".
std::string devicePrefix(const std::string& device) {
  return device.empty() ? "-" : device.substr(0, 4) + "...";
}

namespace {

constexpr int kAuditShown = 200;
constexpr int kLedgerShown = 200;

}  // namespace

std::string showAudit(GameServer& server, std::int32_t id, bool& ok) {
  std::vector<AuditEntry> entries;
  ok = server.storage().read([&](StorageSession& s) { entries = s.audit(id, kAuditShown); });
  if (!ok) return "cannot read the audit log";
  if (entries.empty()) return "no audit entries for account " + std::to_string(id);
  std::ostringstream out;
  for (const auto& e : entries) {
    out << formatTime(e.at) << "  " << e.kind << "  from " << (e.address.empty() ? "-" : e.address)
        << "  device " << devicePrefix(e.oldDevice) << " -> " << devicePrefix(e.newDevice);
    // An entry of kind "mail" shows its addresses even when both are equal; other kinds show them
    // only when they differ.
    if (e.oldMail != e.newMail || e.kind == "mail")
      out << "  mail " << (e.oldMail.empty() ? "-" : e.oldMail) << " -> " << e.newMail;
    if (!e.detail.empty()) out << "  " << e.detail;
    out << "\n";
  }
  return out.str();
}

std::string showLedger(GameServer& server, std::int32_t id, bool& ok) {
  std::vector<LedgerEntry> entries;
  ok = server.storage().read([&](StorageSession& s) { entries = s.ledger(id, kLedgerShown); });
  if (!ok) return "cannot read the ledger";
  if (entries.empty()) return "no ledger entries for account " + std::to_string(id);
  std::ostringstream out;
  // Adds the plus sign that to_string leaves out: 250 prints as +250, while -40 already has its
  // minus.
  auto signedNumber = [](std::int64_t n) { return (n > 0 ? "+" : "") + std::to_string(n); };
  for (const auto& e : entries) {
    out << formatTime(e.at) << "  " << e.cause;
    if (e.gold) out << "  gold " << signedNumber(e.gold);
    if (e.gems) out << "  gems " << signedNumber(e.gems);
    if (e.dust) out << "  dust " << signedNumber(e.dust);
    if (!e.cards.empty()) out << "  cards " << e.cards;
    if (!e.note.empty()) out << "  (" << e.note << ")";
    out << "\n";
  }
  return out.str();
}

// Adds the amounts to a player's balances, where negative ones take away, and records the change
// in the ledger. Bots are refused.
std::string grantCurrency(GameServer& server, std::int32_t id, std::int32_t gold, std::int32_t gems,
                          std::int32_t dust, bool& ok, const std::string& reason,
                          const InTransaction& also) {
  std::string answer;
  const Ceilings& top = server.config().ceilings;
  ok = server.storage().write([&](StorageSession& s) {
    auto p = s.profile(id);
    if (!p || p->isBot) return answer = "no player account " + std::to_string(id), false;
    // The sum is made in 64 bits so that it cannot overflow. With a ceiling of 1000, 900 + 200
    // stops at 1000 and 100 - 300 stops at 0. A balance already above the ceiling is not cut down:
    // 1200 + 50 stays 1200, and 1200 - 300 gives 900.
    auto add = [](std::int32_t have, std::int32_t more, std::int32_t ceiling) {
      return static_cast<std::int32_t>(
          std::clamp<std::int64_t>(std::int64_t{have} + more, 0, std::max(have, ceiling)));
    };
    LedgerEntry entry{0, server.now(), id, "admin"};
    entry.note = reason;
    std::int32_t before[] = {p->gold, p->gem, p->dust};
    p->gold = add(p->gold, gold, top.gold);
    p->gem = add(p->gem, gems, top.gems);
    p->dust = add(p->dust, dust, top.dust);
    // The ledger takes the difference really made, not the amount asked for: 900 + 200 under a
    // ceiling of 1000 is entered as 100.
    entry.gold = p->gold - before[0];
    entry.gems = p->gem - before[1];
    entry.dust = p->dust - before[2];
    s.updateProfile(*p);
    s.addLedger(entry);
    // Runs with the same session, after the profile and ledger writes, and is not reached when the
    // account is refused.
    if (also) also(s);
    answer = "account " + std::to_string(id) + " now has " + std::to_string(p->gold) + " gold, " +
             std::to_string(p->gem) + " gems, " + std::to_string(p->dust) + " dust";
    return true;
  });
  if (!ok && answer.empty()) answer = "cannot write the database";
  return answer;
}

// The settable fields, each with its flag, a help text and the Profile member it writes. The order
// matters: setPlayer pairs values[i] with row i, so whoever fills the values must follow this
// table.
const std::vector<PlayerField>& playerFields() {
  static const std::vector<PlayerField> fields = {
      {"gold", "gold", &Profile::gold},
      {"gems", "gems", &Profile::gem},
      {"wheel-wins", "wins counted toward the wheel", &Profile::wheelWins},
      {"mining", "mine progress 0..100 in steps of 5", &Profile::mining},
      {"daily-index", "index 0..14 of the next daily prize", &Profile::dailyIndex},
      {"picks", "digs made", &Profile::pick},
      {"wins", "won matches", &Profile::totalWins},
      {"matches", "matches played", &Profile::totalMatch},
      {"packs", "card packs bought", &Profile::cardB},
      {"rare", "rare cards found", &Profile::cardRare},
      {"epic", "epic cards found", &Profile::cardEpic},
      {"foil", "golden cards found", &Profile::cardFoil},
      {"evolved", "cards evolved", &Profile::evo},
      {"destroyed", "cards destroyed", &Profile::dest},
      {"max-level", "cards evolved to the top level", &Profile::maxL},
      {"arenas", "arenas joined", &Profile::arenas},
      {"best-position", "best arena position (9999: never finished)", &Profile::arenaBestPos},
      {"chests", "chests received", &Profile::chestCount},
  };
  return fields;
}

namespace {

// Why `value` is refused for `f` ("" when it is fine).
std::string playerFieldProblem(const PlayerField& f, std::int32_t value, const Ceilings& top) {
  std::int32_t low = f.field == &Profile::arenaBestPos ? 1 : 0;
  std::int32_t high = top.counter;
  if (f.field == &Profile::gold) high = top.gold;
  if (f.field == &Profile::gem) high = top.gems;
  if (f.field == &Profile::mining) high = 100;
  if (f.field == &Profile::dailyIndex) high = 14;
  if (value < low || value > high)
    return "--" + std::string(f.flag) + " must be " + std::to_string(low) + ".." +
           std::to_string(high);
  // The range was checked above, so only the step is left: 45 passes and 47 is refused.
  if (f.field == &Profile::mining && value % 5 != 0)
    return "--mining moves in steps of 5 (digs add 5)";
  return "";
}

}  // namespace

// Sets the fields that hold a value and leaves the others alone. All values are checked before the
// write begins, so one bad value means that nothing is changed.
std::string setPlayer(GameServer& server, std::int32_t id, const PlayerSettings& settings,
                      bool& ok) {
  const auto& fields = playerFields();
  if (settings.values.size() != fields.size()) return ok = false, "internal: wrong value count";
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (settings.values[i])
      if (auto problem =
              playerFieldProblem(fields[i], *settings.values[i], server.config().ceilings);
          !problem.empty())
        return ok = false, problem;
  std::string answer;
  ok = server.storage().write([&](StorageSession& s) {
    auto p = s.profile(id);
    if (!p || p->isBot) return answer = "no player account " + std::to_string(id), false;
    // Kept from before the loop so that the ledger can record the difference afterwards.
    const std::int32_t gold = p->gold, gems = p->gem;
    std::ostringstream changed;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (!settings.values[i]) continue;
      (*p).*fields[i].field = *settings.values[i];
      changed << " " << fields[i].flag << "=" << *settings.values[i];
    }
    const std::int64_t now = server.now();
    // Just past the waits the profile refresh judges by (8 hours, 24 hours).
    if (settings.wheelDue) p->lastWheel = now - (8 * 60 + 1) * 60, changed << " wheel due";
    if (settings.dailyDue) p->lastDaily = now - (24 * 60 + 1) * 60, changed << " daily due";
    s.updateProfile(*p);
    // Only a real change of gold or gems is entered; setting gold to the value it already has adds
    // no entry. Dust is not in the table, so it cannot change here.
    if (p->gold != gold || p->gem != gems) {
      LedgerEntry entry{0, now, id, "admin"};
      entry.gold = p->gold - gold;
      entry.gems = p->gem - gems;
      s.addLedger(entry);
    }
    answer = "account " + std::to_string(id) +
             " set:" + (changed.str().empty() ? std::string(" nothing") : changed.str());
    return true;
  });
  if (!ok && answer.empty()) answer = "cannot write the database";
  return answer;
}

// Gives an account back the device it had before its latest move that is not yet reverted.
// Repeated calls walk further back through the audit log.
std::string revertDevice(GameServer& server, std::int32_t id, bool& ok, const InTransaction& also) {
  std::string answer;
  ok = server.storage().write([&](StorageSession& s) {
    auto p = s.profile(id);
    if (!p) return answer = "no account " + std::to_string(id), false;
    // Newest first: each revert already made cancels the next older device move.
    int reverted = 0;
    std::optional<AuditEntry> move;
    // Reads the whole log, since a cut list could hide older moves. Take moves A to B and B to C,
    // then one revert: the walk meets the revert first, skips B to C, stops at A to B and restores
    // A.
    for (const auto& e : s.audit(id, std::numeric_limits<int>::max())) {
      if (e.kind == "revert") ++reverted;
      if (e.kind != "device") continue;
      if (reverted > 0) {
        --reverted;
        continue;
      }
      move = e;
      break;
    }
    if (!move)
      return answer = "account " + std::to_string(id) + " has no device move to revert", false;
    // Written before the device is replaced, because it records the current one as the old device.
    // Its kind "revert" is what the loop above counts on the next call.
    s.addAudit(AuditEntry{0, server.now(), id, "revert", "", p->device, move->oldDevice, p->mail,
                          p->mail});
    p->device = move->oldDevice;
    s.updateProfile(*p);
    if (also) also(s);
    answer = "account " + std::to_string(id) + " moved back to device " +
             devicePrefix(move->oldDevice) + " (as before " + formatTime(move->at) + ")";
    return true;
  });
  if (!ok && answer.empty()) answer = "cannot write the database";
  return answer;
}

}  // namespace gameserver
