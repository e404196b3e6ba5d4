// The console's player pages: find an account by number or name, see its profile, ledger,
// audit log and match history, grant or take currency, revert a device move.
#include <string>

#include "services/game-server/admin.h"
#include "services/game-server/admin_console/console.h"
#include "services/game-server/admin_console/html.h"
#include "services/game-server/validation.h"

namespace gameserver::console {
namespace {

// Limit handed to storage for each of the three lists on the player page: ledger, audit log and
// matches.
constexpr int kRowsShown = 50;

// 100 gives "+100", -50 gives "-50" (to_string brings the minus) and 0 gives "0" without a sign.
std::string signedNumber(std::int64_t n) { return (n > 0 ? "+" : "") + std::to_string(n); }

// A GET form: the search stands in the page's address, and it needs no CSRF token because it
// changes nothing.
std::string searchForm(std::string_view q) {
  return "<form method=\"get\" action=\"/player\" class=\"card inline\">" +
         input("Number or name", "q", q, "search", "id=\"q\" required") +
         "<button>Find</button></form>";
}

// What the page shows, copied out of the storage session so that the HTML can be built after the
// read has ended.
struct PlayerView {
  Profile profile;
  std::vector<LedgerEntry> ledger;
  std::vector<AuditEntry> audit;
  std::vector<HistoryRow> history;
};

std::string profileTable(const Profile& p) {
  std::vector<std::vector<Cell>> rows;
  // Escapes through Cell::text, so profile fields such as the name and mail are passed in as plain
  // text.
  auto row = [&](std::string_view name, const std::string& value) {
    rows.push_back({Cell::text(name), Cell::text(value)});
  };
  row("Number", std::to_string(p.id) + (p.isBot ? " (bot)" : ""));
  row("Name", p.name);
  row("Mail", p.mail.empty() ? "-" : p.mail);
  row("Device", devicePrefix(p.device));
  row("Push identifier", devicePrefix(p.pushId));
  row("Country", p.country.empty() ? "-" : p.country);
  row("Rating", std::to_string(p.elo));
  row("Gold / gems / dust",
      std::to_string(p.gold) + " / " + std::to_string(p.gem) + " / " + std::to_string(p.dust));
  row("Matches / wins", std::to_string(p.totalMatch) + " / " + std::to_string(p.totalWins));
  row("Arenas joined", std::to_string(p.arenas));
  // Status 0 is an empty slot, whatever its type says. One chest of kind 3 and one empty slot with
  // a chestCount of 12 read "[kind 3] [empty] (12 so far)".
  std::string chests;
  for (const auto& c : p.chests)
    chests += c.status == 0 ? "[empty] " : "[kind " + std::to_string(c.type) + "] ";
  row("Chests", chests + "(" + std::to_string(p.chestCount) + " so far)");
  row("Created", formatTime(p.created));
  row("Last match", formatTime(p.lastMatch));
  return table({"", ""}, rows);
}

std::string ledgerTable(const std::vector<LedgerEntry>& entries) {
  std::vector<std::vector<Cell>> rows;
  // A currency the entry did not touch is left blank instead of showing 0: an entry of 100 gold
  // reads +100 with empty gems and dust cells.
  for (const auto& e : entries)
    rows.push_back({Cell::text(formatTime(e.at)), Cell::text(e.cause),
                    Cell::text(e.gold ? signedNumber(e.gold) : ""),
                    Cell::text(e.gems ? signedNumber(e.gems) : ""),
                    Cell::text(e.dust ? signedNumber(e.dust) : ""), Cell::text(e.cards),
                    Cell::text(e.note)});
  return table({"Time", "Cause", "Gold", "Gems", "Dust", "Cards", "Note"}, rows,
               "no ledger entries");
}

std::string auditTable(const std::vector<AuditEntry>& entries) {
  std::vector<std::vector<Cell>> rows;
  for (const auto& e : entries) {
    // Old and new are compared in full, before shortening, so a move between devices with the same
    // prefix still shows. An entry without a move leaves this cell blank, and one without a mail
    // change leaves the mail blank.
    std::string device = e.oldDevice == e.newDevice
                             ? ""
                             : devicePrefix(e.oldDevice) + " → " + devicePrefix(e.newDevice);
    std::string mail = e.oldMail == e.newMail ? "" : e.oldMail + " → " + e.newMail;
    rows.push_back({Cell::text(formatTime(e.at)), Cell::text(e.kind),
                    Cell::text(e.address.empty() ? "-" : e.address), Cell::text(device),
                    Cell::text(mail), Cell::text(e.detail)});
  }
  return table({"Time", "Kind", "From", "Device", "Mail", "Detail"}, rows, "no audit entries");
}

std::string historyTable(const std::vector<HistoryRow>& history) {
  std::vector<std::vector<Cell>> rows;
  // An empty room and kBotRoom both count as a bot match; other rooms are shown by their own text.
  for (const auto& h : history)
    rows.push_back({Cell::text(h.won ? "won" : "lost"), Cell::text(h.opponent),
                    Cell::number(h.rating),
                    Cell::text(h.room.empty() || h.room == kBotRoom ? "bot match" : h.room)});
  return table({"Result", "Opponent", "Their rating", "Room"}, rows, "no matches");
}

}  // namespace

Console::Reply Console::player(Visit& visit) {
  const std::string* q = visit.query.find("q");
  // Without a q the page is just the search form, answered 200 because nothing was looked for.
  if (!q || q->empty()) return Reply{200, "Players", "<h1>Players</h1>" + searchForm(""), ""};
  std::optional<PlayerView> view;
  bool ok = server_.storage().read([&](StorageSession& s) {
    std::optional<Profile> p;
    // The number is tried before the name. A player named 1234 is therefore found by that name
    // only when no account has the number 1234.
    if (auto number = parseInt32(*q)) p = s.profile(*number);
    if (!p)
      if (auto id = s.accountByName(*q)) p = s.profile(*id);
    // Leaving here keeps view empty although the read succeeds. That is how an unknown player
    // (404) is told from a failed read (500), which has to be tested first.
    if (!p) return;
    view = PlayerView{*p, s.ledger(p->id, kRowsShown), s.audit(p->id, kRowsShown),
                      s.history(p->id, kRowsShown)};
  });
  if (!ok) return errorReply(500, "The database could not be read.", "/player");
  if (!view)
    return Reply{404, "Players",
                 "<h1>Players</h1><p class=\"error\">No player has the number or name \"" +
                     escape(*q) + "\".</p>" + searchForm(*q),
                 ""};
  const Profile& p = view->profile;
  // Digits only, so it goes into the heading and the hidden fields without escaping.
  const std::string id = std::to_string(p.id);
  const std::string& csrf = visit.session->csrf;
  std::string html = "<h1>" + escape(p.name) + " <small>#" + id + "</small></h1>" + searchForm("");
  html += "<section><h2>Profile</h2>" + profileTable(p) + "</section>";
  // The field names and the three currency values have to match what grant() reads. maxlength and
  // required only guide the browser; grant() checks the values again.
  html += "<section class=\"card\"><h2>Grant or take</h2>" +
          postForm("/player/grant", csrf,
                   "<input type=\"hidden\" name=\"id\" value=\"" + id +
                       "\">"
                       "<label>Currency <select name=\"currency\" id=\"currency\">"
                       "<option value=\"gold\">gold</option><option value=\"gems\">gems</option>"
                       "<option value=\"dust\">dust</option></select></label>" +
                       input("Amount (negative takes)", "amount", "", "text",
                             "id=\"amount\" inputmode=\"numeric\" required") +
                       input("Reason", "reason", "", "text",
                             "id=\"reason\" maxlength=\"200\" required") +
                       "<button id=\"grant\">Apply</button>") +
          "</section>";
  html +=
      "<section class=\"card\"><h2>Device</h2><p>Moves the account back to the device it "
      "had before its latest device move (see the audit log).</p>" +
      postForm("/player/revert", csrf,
               "<input type=\"hidden\" name=\"id\" value=\"" + id +
                   "\"><button>Revert the latest device move</button>",
               "Move account " + id + " back to its previous device?") +
      "</section>";
  html += "<section><h2>Ledger</h2>" + ledgerTable(view->ledger) + "</section>";
  html += "<section><h2>Audit log</h2>" + auditTable(view->audit) + "</section>";
  html += "<section><h2>Match history</h2>" + historyTable(view->history) + "</section>";
  return Reply{200, p.name, html, ""};
}

namespace {

// The account number of a form's "id", or nullopt.
std::optional<std::int32_t> accountField(const Params& form) {
  // A missing field, text that does not parse, 0 and negatives are all one case to the callers.
  const std::string* id = form.find("id");
  auto number = id ? parseInt32(*id) : std::nullopt;
  if (!number || *number <= 0) return std::nullopt;
  return number;
}

// A reason typed by the operator: 1..200 bytes without control characters.
bool goodReason(std::string_view reason) {
  if (reason.empty() || reason.size() > 200) return false;
  // unsigned char matters: as signed values the bytes of UTF-8 letters would be negative, count as
  // below 32 and get the reason refused. Tabs and line breaks are refused, so a reason stays on
  // one line.
  for (unsigned char c : reason)
    if (c < 32 || c == 127) return false;
  return true;
}

}  // namespace

Console::Reply Console::grant(Visit& visit) {
  auto id = accountField(visit.form);
  if (!id) return errorReply(400, "The account number is missing or not a number.", "/player");
  // From here on errors lead back to the player's page; before this there is no usable number to
  // go back to.
  const std::string back = "/player?q=" + std::to_string(*id);
  const std::string* currency = visit.form.find("currency");
  const std::string* amountText = visit.form.find("amount");
  const std::string* reason = visit.form.find("reason");
  auto amount = amountText ? parseInt32(*amountText) : std::nullopt;
  // A currency outside this list would leave all three amounts below at 0, so it has to be stopped
  // here.
  if (!currency || (*currency != "gold" && *currency != "gems" && *currency != "dust"))
    return errorReply(400, "The currency must be gold, gems or dust.", back);
  if (!amount || *amount == 0)
    return errorReply(400,
                      "\"" + (amountText ? *amountText : std::string()) +
                          "\" is not an amount: a whole number other than 0, like 100 or -50.",
                      back);
  if (!reason || !goodReason(*reason))
    return errorReply(400, "A reason of 1 to 200 characters is needed (it goes into the ledger).",
                      back);
  // Looked up beforehand so that an unknown account is answered 404; refusals by the command
  // itself come as 409.
  bool exists = false;
  if (!server_.storage().read([&](StorageSession& s) { exists = s.profile(*id).has_value(); }))
    return errorReply(500, "The database could not be read.", back);
  if (!exists)
    return errorReply(404, "There is no account " + std::to_string(*id) + ".", "/player");
  // Just the chosen currency is non-zero: gems with -50 gives gold 0, gems -50 and dust 0, and the
  // audit detail starts "grant gems -50: " before the reason.
  const std::int32_t gold = *currency == "gold" ? *amount : 0;
  const std::int32_t gems = *currency == "gems" ? *amount : 0;
  const std::int32_t dust = *currency == "dust" ? *amount : 0;
  AuditEntry entry =
      auditEntry(visit, *id, "grant " + *currency + " " + signedNumber(*amount) + ": " + *reason);
  bool ok = true;
  std::string result = grantCurrency(server_, *id, gold, gems, dust, ok, *reason,
                                     [&](StorageSession& s) { s.addAudit(entry); });
  if (!ok) return errorReply(409, result, back);
  return done(visit, result, back);
}

Console::Reply Console::revert(Visit& visit) {
  auto id = accountField(visit.form);
  if (!id) return errorReply(400, "The account number is missing or not a number.", "/player");
  AuditEntry entry = auditEntry(visit, *id, "revert the latest device move");
  bool ok = true;
  std::string result =
      revertDevice(server_, *id, ok, [&](StorageSession& s) { s.addAudit(entry); });
  const std::string back = "/player?q=" + std::to_string(*id);
  // rfind from position 0 can match only at the start, so this is a prefix test on the command's
  // text. The status hangs on that wording: if the message no longer began with "no account", an
  // unknown account would be answered 409 instead of 404.
  if (!ok) return errorReply(result.rfind("no account", 0) == 0 ? 404 : 409, result, back);
  return done(visit, result, back);
}

}  // namespace gameserver::console
