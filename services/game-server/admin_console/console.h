// The operator console: web pages on the admin listener (services/metrics/admin_listener.h)
// for running the game from a browser: players (profile, ledger, audit log, match history,
// grants and device reverts), tournaments, the season, the news, warning and version texts,
// and live figures of the server's registry.
//
// Access: the admin token from the settings (there is no built-in one) opens a session; its
// cookie is HttpOnly and SameSite=Strict. Every change is a POST that must carry the
// session's CSRF token and, when the browser names one, an Origin of the console itself; a
// refused request changes nothing. Every change is written to the audit log (kind "console",
// the browser's address, what was done): for a player's account under its number, otherwise
// under account 0, in the change's own transaction when it is a database change. Changes go
// through the admin commands' code (admin.h), so the console and the command line do the
// same. Pages never show a device identifier, key or digest in full.
//
// handle() is thread-safe (requests are served one at a time) and never throws for bad input:
// a missing or wrong token, a cross-site post, an unknown player, a malformed number or date
// get an error page with a 4xx status.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "services/game-server/admin_console/sessions.h"
#include "services/game-server/game_server.h"
#include "services/metrics/admin_listener.h"

namespace gameserver::console {

struct ConsoleOptions {
  std::string token;  // must not be empty
  int sessionMinutes = 60;
  std::function<double()> clock = steadySeconds;  // seconds, for the sessions' idle time
};

class Console {
 public:
  Console(GameServer& server, ConsoleOptions options);
  metrics::AdminResponse handle(const metrics::AdminRequest& request);

  // One request as the pages see it: its decoded query and form fields and its session.
  struct Visit {
    const metrics::AdminRequest& request;
    Params query, form;
    ConsoleSession* session;  // never null inside a page
  };
  // What a page answers: a page (status, title, body html) or, after a change, a redirect
  // with a notice for the next page.
  struct Reply {
    int status = 200;
    std::string title, html;
    std::string redirect;  // set: 303 to this path, `html` ignored
  };

 private:
  Reply route(Visit& visit);
  metrics::AdminResponse render(const Reply& reply, const ConsoleSession* session);
  metrics::AdminResponse login(const metrics::AdminRequest& request);
  // The refusal of a post whose origin or CSRF token is not the console's ("" when fine).
  std::string crossSiteProblem(const metrics::AdminRequest& request, const Params& form,
                               const ConsoleSession* session) const;

  // Pages by concern (player_pages.cpp, event_pages.cpp, content_pages.cpp, live_view.cpp).
  Reply dashboard(Visit& visit);
  Reply liveFigures(Visit& visit);
  Reply player(Visit& visit);
  Reply grant(Visit& visit);
  Reply revert(Visit& visit);
  Reply tournaments(Visit& visit);
  Reply tournament(Visit& visit);
  Reply schedule(Visit& visit);
  Reply closeTournament(Visit& visit);
  Reply payTournament(Visit& visit);
  Reply tournamentCommand(Visit& visit, const char* verb,
                          std::string (*command)(GameServer&, std::int32_t, bool&,
                                                 const std::function<void(StorageSession&)>&));
  Reply season(Visit& visit);
  Reply rollSeason(Visit& visit);
  Reply seasonEnd(Visit& visit);
  Reply texts(Visit& visit);
  Reply setNews(Visit& visit);
  Reply setWarning(Visit& visit);
  Reply setVersion(Visit& visit);

  // The audit entry of a change, for `account` (0: none) with `what` was done.
  AuditEntry auditEntry(const Visit& visit, std::int32_t account, const std::string& what) const;
  // A change's outcome: done (a notice, then back to `back`) or refused (an error page).
  Reply done(Visit& visit, const std::string& notice, const std::string& back) const;
  Reply changeFailed(int status, const std::string& why, const std::string& back) const;
  // A text file change (news, warning, version: `change` writes it, an admin command) and
  // its audit entry.
  Reply writeText(Visit& visit, const std::string& file,
                  const std::function<std::string(bool& ok)>& change, const std::string& what);

  GameServer& server_;
  ConsoleOptions options_;
  std::mutex mutex_;
  SessionStore sessions_;
};

// An error page's reply: `status`, a heading and the reason, "nothing was changed".
Console::Reply errorReply(int status, const std::string& why, const std::string& back = "/");
// Fields of a query or form body as browsers send them ("+" for a space, %XX escapes).
Params formFields(std::string_view text);

}  // namespace gameserver::console
