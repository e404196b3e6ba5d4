// The console's tournament and season pages: list, schedule, close and pay tournaments, see
// their standings; show the season, roll it or move its end. The changes are the admin
// commands (admin.h) with the console's audit entry in their transaction.
#include <string>

#include "protocol/arena_rules.h"
#include "services/game-server/admin.h"
#include "services/game-server/admin_console/console.h"
#include "services/game-server/admin_console/html.h"
#include "services/game-server/validation.h"

namespace gameserver::console {
namespace {

// Joins the prizes with commas and no spaces, for example 100,50,20,10,5,0,0, the same form
// schedule() asks the operator to type. The comma is added only once text is non-empty, so none
// leads.
std::string prizeText(const std::array<int, 7>& prizes) {
  std::string text;
  for (int prize : prizes) text += (text.empty() ? "" : ",") + std::to_string(prize);
  return text;
}

// A form's field, "" when absent; surrounding spaces dropped.
std::string field(const Params& form, std::string_view name) {
  const std::string* value = form.find(name);
  // A field that was not sent and one left blank look the same to the callers.
  if (!value) return "";
  std::string text = *value;
  // For a text of spaces alone, find_first_not_of gives npos and everything is erased; the next
  // line then gets npos again, whose + 1 wraps to 0, and has nothing left to erase. Only the space
  // character is trimmed, so a tab stays.
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Takes either the query or the form, so the tournament page and the buttons on it read the number
// alike. Text that does not parse, 0 and negatives all give nullopt, which the callers answer with
// 400.
std::optional<std::int32_t> tournamentField(const Params& fields) {
  auto id = parseInt32(field(fields, "id"));
  if (!id || *id <= 0) return std::nullopt;
  return id;
}

}  // namespace

// The list is copied out of storage first and the page is built after the read has ended. The form
// below it carries the fields that schedule() reads: type, start and prizes.
Console::Reply Console::tournaments(Visit& visit) {
  std::vector<Tournament> list;
  if (!server_.storage().read([&](StorageSession& s) { list = s.tournaments(30); }))
    return errorReply(500, "The database could not be read.");
  // One reading of the clock serves every row, so the phases, the server time shown and the
  // placeholder agree.
  const std::int64_t now = server_.now();
  std::vector<std::vector<Cell>> rows;
  for (const auto& t : list)
    rows.push_back(
        {Cell::link("/tournament?id=" + std::to_string(t.id), "#" + std::to_string(t.id)),
         Cell::number(t.type), Cell::text(formatTime(t.start)), Cell::text(formatTime(t.close)),
         Cell::text(formatTime(t.nextStart)), Cell::text(tournamentPhase(t, now))});
  std::string types;
  // These values must stay in step with the 0 to 6 range that schedule() accepts.
  for (int type = 0; type <= 6; ++type)
    types += "<option value=\"" + std::to_string(type) + "\">" + std::to_string(type) + "</option>";
  // The placeholders go into the last argument of input(), which is written into the tag as it
  // stands. That is why the time is escaped here; the prizes are only numbers and commas, which
  // cannot end the quoted value.
  std::string html =
      "<h1>Tournaments</h1><p class=\"muted\">Server time " + escape(formatTime(now)) + " UTC</p>" +
      table({"", "Type", "Opens", "Closes", "Next", "Phase"}, rows, "no tournaments") +
      "<section class=\"card\"><h2>Schedule a tournament</h2>" +
      postForm(
          "/tournaments/schedule", visit.session->csrf,
          "<label>Type <select name=\"type\">" + types + "</select></label>" +
              input("Opens (YYYY-MM-DD HH:MM:SS UTC, empty: now)", "start", "", "text",
                    "placeholder=\"" + escape(formatTime(now)) + "\"") +
              input("Prizes of the seven brackets (empty: the settings')", "prizes", "", "text",
                    "placeholder=\"" + prizeText(server_.config().tournamentPrizes) + "\"") +
              "<button>Schedule</button>") +
      "</section>";
  return Reply{200, "Tournaments", html, ""};
}

Console::Reply Console::tournament(Visit& visit) {
  auto id = tournamentField(visit.query);
  if (!id)
    return errorReply(400, "The tournament number is missing or not a number.", "/tournaments");
  std::optional<Tournament> t;
  std::vector<TournamentEntry> standings;
  // Tournament and standings come from the same read, and standings are asked for only when the
  // tournament exists. An unknown number is not a read failure: it leaves t empty and is answered
  // 404 below, while a failed read gives 500.
  if (!server_.storage().read([&](StorageSession& s) {
        t = s.tournament(*id);
        if (t) standings = s.standings(*id);
      }))
    return errorReply(500, "The database could not be read.", "/tournaments");
  if (!t)
    return errorReply(404, "There is no tournament " + std::to_string(*id) + ".", "/tournaments");
  const std::int64_t now = server_.now();
  const std::string number = std::to_string(t->id);
  std::vector<std::vector<Cell>> rows;
  // The place shown is just the position in the order storage returned: index 0 shows 1, and
  // players with equal ratings still get different places.
  for (std::size_t i = 0; i < standings.size(); ++i) {
    const auto& e = standings[i];
    rows.push_back({Cell::number(static_cast<long long>(i + 1)),
                    Cell::link("/player?q=" + std::to_string(e.account), e.name),
                    Cell::number(e.rating),
                    Cell::text(e.gotReward ? "collected" : "not collected")});
  }
  std::string actions;
  // Built from digits only, since postForm() inserts its fields without escaping them.
  const std::string hidden = "<input type=\"hidden\" name=\"id\" value=\"" + number + "\">";
  if (t->openAt(now))
    actions +=
        postForm("/tournament/close", visit.session->csrf, hidden + "<button>Close now</button>",
                 "Close tournament " + number + " now?");
  // Paying is offered from the closing second on, until the tournament is marked paid. With close
  // at 1000 the button is missing at 999 and there at 1000. The page may be old by the time a
  // button is pressed; a refusal then comes from the command, through ok.
  if (now >= t->close && !t->paid)
    actions += postForm("/tournament/pay", visit.session->csrf,
                        hidden + "<button>Pay the uncollected prizes</button>",
                        "Pay every prize of tournament " + number + " left uncollected?");
  std::string html =
      "<h1>Tournament #" + number + "</h1>" +
      table({"", ""}, {{Cell::text("Type"), Cell::number(t->type)},
                       {Cell::text("Phase"), Cell::text(tournamentPhase(*t, now))},
                       {Cell::text("Opens"), Cell::text(formatTime(t->start))},
                       {Cell::text("Closes"), Cell::text(formatTime(t->close))},
                       {Cell::text("Next starts"), Cell::text(formatTime(t->nextStart))},
                       {Cell::text("Prizes"), Cell::text(prizeText(t->prizes))}}) +
      (actions.empty() ? "" : "<div class=\"card actions\">" + actions + "</div>") +
      "<h2>Standings</h2>" + table({"#", "Player", "Rating", "Prize"}, rows, "nobody joined");
  return Reply{200, "Tournament " + number, html, ""};
}

Console::Reply Console::schedule(Visit& visit) {
  // Each field is checked before the command runs, so input that does not parse gets 400, while a
  // refusal by the command itself gets 409 with the command's own text.
  auto type = parseInt32(field(visit.form, "type"));
  if (!type || *type < 0 || *type > 6)
    return errorReply(400, "The tournament type must be 0 to 6.", "/tournaments");
  // Left empty, these stand for what the operator did not fill in: start now, and the prizes of
  // the settings, as the form's labels say.
  std::optional<std::int64_t> start;
  std::optional<std::array<int, 7>> prizes;
  const std::string startText = field(visit.form, "start"), prizeList = field(visit.form, "prizes");
  // The parse happens inside the condition: an empty text skips it and leaves start empty, a good
  // one fills start, and a bad one stops here. The prizes below work the same way, so a blank
  // field is not taken for a bad one.
  if (!startText.empty() && !(start = parseTime(startText)))
    return errorReply(400, "\"" + startText + "\" is not a time: write YYYY-MM-DD HH:MM:SS (UTC).",
                      "/tournaments");
  if (!prizeList.empty() && !(prizes = parsePrizes(prizeList)))
    return errorReply(400, "The prizes must be seven whole numbers of 0 or more: a,b,c,d,e,f,g.",
                      "/tournaments");
  // Account 0 marks a change that concerns no single player; the dashboard lists the entries of
  // that account. With type 2 and both other fields blank the detail reads "schedule tournament of
  // type 2 from now".
  AuditEntry entry = auditEntry(visit, 0,
                                "schedule tournament of type " + std::to_string(*type) + " from " +
                                    (start ? formatTime(*start) : "now") +
                                    (prizes ? ", prizes " + prizeText(*prizes) : ""));
  bool ok = true;
  // The callback refers to the local entry, so it must not be called after this function has
  // returned.
  std::string result = scheduleTournamentCommand(server_, *type, start, prizes, ok,
                                                 [&](StorageSession& s) { s.addAudit(entry); });
  if (!ok) return errorReply(409, result, "/tournaments");
  return done(visit, result, "/tournaments");
}

namespace {

using TournamentCommand = std::string (*)(GameServer&, std::int32_t, bool&, const InTransaction&);

}  // namespace

// A tournament command on the form's tournament, its audit entry "VERB tournament ID".
Console::Reply Console::tournamentCommand(Visit& visit, const char* verb, TournamentCommand command) {
  auto id = tournamentField(visit.form);
  if (!id)
    return errorReply(400, "The tournament number is missing or not a number.", "/tournaments");
  AuditEntry entry = auditEntry(visit, 0, std::string(verb) + " tournament " + std::to_string(*id));
  bool ok = true;
  std::string result = command(server_, *id, ok, [&](StorageSession& s) { s.addAudit(entry); });
  // Success and refusal both lead back to the tournament's own page, where the buttons are worked
  // out again from its new state.
  const std::string back = "/tournament?id=" + std::to_string(*id);
  if (!ok) return errorReply(409, result, back);
  return done(visit, result, back);
}

Console::Reply Console::closeTournament(Visit& visit) {
  // The verb is only the wording of the audit entry, "close tournament 12" for example; the
  // function passed decides what is done, so the two have to be kept matching.
  return tournamentCommand(visit, "close", &closeTournamentCommand);
}

Console::Reply Console::payTournament(Visit& visit) {
  return tournamentCommand(visit, "pay", &payTournamentCommand);
}

Console::Reply Console::season(Visit& visit) {
  bool ok = true;
  // On failure the text is the error message, so ok has to be tested before the text is shown as
  // the season.
  std::string text = showSeason(server_, ok);
  if (!ok) return errorReply(500, text);
  const std::string& csrf = visit.session->csrf;
  std::string html =
      "<h1>Season</h1><pre class=\"card\">" + escape(text) + "</pre>" +
      "<section class=\"card\"><h2>Roll</h2><p>Starts the next season now: ratings above the "
      "cap move halfway down to it.</p>" +
      postForm("/season/roll", csrf, "<button>Start the next season now</button>",
               "Start the next season now? Every rating above the cap is lowered.") +
      "</section><section class=\"card\"><h2>Move the end</h2>" +
      postForm("/season/end", csrf,
               input("Ends at (YYYY-MM-DD HH:MM:SS UTC)", "time", "", "text", "required") +
                   "<button>Move</button>") +
      "</section>";
  return Reply{200, "Season", html, ""};
}

Console::Reply Console::rollSeason(Visit& visit) {
  AuditEntry entry = auditEntry(visit, 0, "roll the season");
  bool ok = true;
  std::string result =
      rollSeasonCommand(server_, ok, [&](StorageSession& s) { s.addAudit(entry); });
  // A failed roll is answered 500, unlike the 409 of the other commands here; its form has no
  // fields of its own that could be refused.
  if (!ok) return errorReply(500, result, "/season");
  return done(visit, result, "/season");
}

Console::Reply Console::seasonEnd(Visit& visit) {
  const std::string time = field(visit.form, "time");
  // The parsed value is dropped: this check only lets a bad time be answered 400. The command is
  // given the trimmed text itself, and the audit entry quotes the same text.
  if (!parseTime(time))
    return errorReply(400, "\"" + time + "\" is not a time: write YYYY-MM-DD HH:MM:SS (UTC).",
                      "/season");
  AuditEntry entry = auditEntry(visit, 0, "season end " + time);
  bool ok = true;
  std::string result =
      setSeasonEndCommand(server_, time, ok, [&](StorageSession& s) { s.addAudit(entry); });
  if (!ok) return errorReply(409, result, "/season");
  return done(visit, result, "/season");
}

}  // namespace gameserver::console
