/*
 * Turns each HTTP request of the admin listener into one answer. The entry point holds a mutex for
 * the whole request, serves the style sheet, script and login page without a session, then finds
 * the session by its cookie, checks a post's origin and CSRF token, and only then dispatches
 * through a path table to a page method. Pages hand back a title and body or a redirect, which is
 * wrapped here in the common frame and headers. After a change the page leaves a notice in the
 * session and redirects, and the next framed page shows it.
 */
#include "services/game-server/admin_console/console.h"

#include <spdlog/spdlog.h>

#include <array>

#include "services/game-server/admin.h"
#include "services/game-server/admin_console/console_assets.h"
#include "services/game-server/admin_console/html.h"

namespace gameserver::console {
namespace {

constexpr std::string_view kCookie = "quorlin_console";

// Headers every answer carries: no framing by other sites, no scripts but our own file, no
// caching of pages that show accounts, no guessing of types.
const std::vector<std::pair<std::string, std::string>>& safetyHeaders() {
  static const std::vector<std::pair<std::string, std::string>> headers = {
      {"Content-Security-Policy",
       "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
       "connect-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'"},
      {"X-Frame-Options", "DENY"},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "same-origin"},
      {"Cache-Control", "no-store"},
  };
  return headers;
}

metrics::AdminResponse answer(int status, std::string contentType, std::string body) {
  metrics::AdminResponse r{status, std::move(contentType), std::move(body), safetyHeaders()};
  return r;
}

// Walks the Cookie header piece by piece: for "a=1; quorlin_console=x" the first piece does not
// match, the second loses its leading space and gives "x". A missing header or name gives "",
// which `handle` passes to the session lookup like any other value.
std::string cookieValue(const metrics::AdminRequest& request, std::string_view name) {
  const std::string* cookies = request.header("cookie");
  if (!cookies) return "";
  std::string_view rest = *cookies;
  while (!rest.empty()) {
    auto end = rest.find(';');
    std::string_view piece = rest.substr(0, end);
    rest = end == std::string_view::npos ? "" : rest.substr(end + 1);
    while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    // The size is tested before the character after the name is read, and that character must be
    // "=", so "quorlin_console2=x" is not taken for the 15-character name "quorlin_console".
    if (piece.substr(0, name.size()) == name && piece.size() > name.size() &&
        piece[name.size()] == '=')
      return std::string(piece.substr(name.size() + 1));
  }
  return "";
}

// Escapes `title` but inserts `body` as it stands, so callers must escape whatever text they put
// into it. The navigation needs a session, because its logout button is a form that carries that
// session's CSRF token.
std::string frame(const std::string& title, const std::string& body,
                  const ConsoleSession* session) {
  std::string nav;
  if (session)
    nav =
        "<nav><a href=\"/\">Live</a><a href=\"/player\">Players</a>"
        "<a href=\"/tournaments\">Tournaments</a><a href=\"/season\">Season</a>"
        "<a href=\"/texts\">Texts</a>" +
        postForm("/logout", session->csrf, "<button class=\"link\">Log out</button>") + "</nav>";
  return "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" +
         escape(title) +
         " · Quorlin console</title><link rel=\"stylesheet\" href=\"/console.css\"></head>"
         "<body><header><a class=\"brand\" href=\"/\">Quorlin console</a>" +
         nav + "</header><main>" + body +
         "</main><script src=\"/console.js\"></script>"
         "</body></html>\n";
}

std::string loginForm(const std::string& message) {
  return "<h1>Log in</h1>" +
         (message.empty() ? "" : "<p class=\"error\">" + escape(message) + "</p>") +
         "<form method=\"post\" action=\"/login\" class=\"card\">" +
         input("Admin token", "token", "", "password",
               "id=\"token\" autocomplete=\"current-password\" required") +
         "<button>Log in</button></form>";
}

}  // namespace

Params formFields(std::string_view text) {
  // Browsers send a space as "+" (a "+" itself comes as %2B).
  std::string spaced(text);
  std::string escaped;
  // The swap comes before decoding, so that a typed plus survives: "a+b%2Bc" becomes "a%20b%2Bc"
  // and then "a b+c". Done after decoding, both would turn into spaces.
  for (char c : spaced) escaped += c == '+' ? std::string("%20") : std::string(1, c);
  return Params::parse(escaped);
}

// `why` and `back` are escaped here, so callers pass plain text, including what a user typed.
Console::Reply errorReply(int status, const std::string& why, const std::string& back) {
  return Console::Reply{status, "Refused",
                        "<h1>Refused</h1><p class=\"error\">" + escape(why) +
                            "</p><p>Nothing was changed.</p><p><a href=\"" + escape(back) +
                            "\">Back</a></p>",
                        ""};
}

// The session store gets its idle time in seconds: 60 minutes become 3600. `options_` must stay
// declared before `sessions_` in the class, because the last initializer reads it.
Console::Console(GameServer& server, ConsoleOptions options)
    : server_(server),
      options_(std::move(options)),
      sessions_(static_cast<double>(options_.sessionMinutes) * 60) {}

metrics::AdminResponse Console::render(const Reply& reply, const ConsoleSession* session) {
  // A redirect wins over everything else in the reply: status, title and html are dropped, which
  // is why callers may leave the status at 0. 303 makes the browser fetch the target with GET, so
  // reloading the next page does not send the form again.
  if (!reply.redirect.empty()) {
    auto r = answer(303, "text/plain; charset=utf-8", "");
    r.headers.emplace_back("Location", reply.redirect);
    return r;
  }
  std::string notice;
  if (session && !session->notice.empty())
    notice = "<p class=\"notice\">" + escape(session->notice) + "</p>";
  return answer(reply.status, "text/html; charset=utf-8",
                frame(reply.title, notice + reply.html, session));
}

std::string Console::crossSiteProblem(const metrics::AdminRequest& request, const Params& form,
                                      const ConsoleSession* session) const {
  // A browser names the page a post comes from; it must be one of the console's own, as
  // reached (the Host header). Programs that send no Origin still need the CSRF token.
  if (const std::string* origin = request.header("origin")) {
    const std::string* host = request.header("host");
    // Either scheme is accepted, but the rest must equal the Host header exactly, port included.
    // An Origin of "null" matches neither form and is refused, and so is an Origin without a Host.
    if (!host || (*origin != "http://" + *host && *origin != "https://" + *host))
      return "This form was sent from another site (" + *origin + ").";
  }
  if (!session) return "";
  const std::string* csrf = form.find("csrf");
  if (!csrf || !sameSecret(*csrf, session->csrf))
    return "This form is not from this session (its check token is missing or old). Open the "
           "page again and resend it.";
  return "";
}

metrics::AdminResponse Console::login(const metrics::AdminRequest& request) {
  Params form = formFields(request.body);
  if (auto problem = crossSiteProblem(request, form, nullptr); !problem.empty()) {
    spdlog::warn("console: login from {} refused: another site's form", request.peer);
    return render(errorReply(403, problem, "/login"), nullptr);
  }
  const std::string* token = form.find("token");
  if (!token || !sameSecret(*token, options_.token)) {
    spdlog::warn("console: login from {} refused: wrong token", request.peer);
    return render(Reply{403, "Log in", loginForm("That is not the admin token."), ""}, nullptr);
  }
  ConsoleSession& session = sessions_.create(options_.clock());
  spdlog::info("console: login from {}", request.peer);
  auto r = render(Reply{0, "", "", "/"}, nullptr);
  r.headers.emplace_back("Set-Cookie", std::string(kCookie) + "=" + session.id +
                                           "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" +
                                           std::to_string(options_.sessionMinutes * 60));
  return r;
}

metrics::AdminResponse Console::handle(const metrics::AdminRequest& request) {
  // Held until the answer is built, because the session pointer is used throughout and another
  // request could otherwise end or change that session meanwhile. `login` and the page methods run
  // under it too, so they must not lock it again.
  std::lock_guard lock(mutex_);
  const std::string& target = request.target;
  const auto question = target.find('?');
  const std::string path = target.substr(0, question);
  const bool post = request.method == "POST";
  if (!post && request.method != "GET")
    return answer(405, "text/plain; charset=utf-8", "GET or POST only\n");
  if (!post && path == "/console.css")
    return answer(200, "text/css; charset=utf-8", std::string(kConsoleStyle));
  if (!post && path == "/console.js")
    return answer(200, "text/javascript; charset=utf-8", std::string(kConsoleScript));
  if (path == "/login") {
    if (post) return login(request);
    return render(Reply{200, "Log in", loginForm(""), ""}, nullptr);
  }
  ConsoleSession* session = sessions_.find(cookieValue(request, kCookie), options_.clock());
  if (!session) {
    if (post)
      return render(errorReply(403, "You are not logged in (or your session ended).", "/login"),
                    nullptr);
    return render(
        Reply{401, "Log in", loginForm("Log in with the admin token to see this page."), ""},
        nullptr);
  }
  // The form is filled for posts only, so a GET page finds no fields in it. `visit` refers to
  // `request` and the session without owning them, so it must not outlive this call.
  Visit visit{request, formFields(question == std::string::npos ? "" : target.substr(question + 1)),
              post ? formFields(request.body) : Params{}, session};
  if (post) {
    // Stands before logout and `route`, so page methods need no such check of their own; a new
    // path that changes something must be handled below this point.
    if (auto problem = crossSiteProblem(request, visit.form, session); !problem.empty()) {
      spdlog::warn("console: post to {} from {} refused: {}", path, request.peer, problem);
      return render(errorReply(403, problem), session);
    }
    if (path == "/logout") {
      sessions_.end(session->id);
      auto r = render(Reply{0, "", "", "/login"}, nullptr);
      r.headers.emplace_back(
          "Set-Cookie", std::string(kCookie) + "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
      return r;
    }
  }
  Reply reply;
  try {
    reply = route(visit);
  } catch (const std::exception& e) {
    spdlog::error("console: {}: {}", path, e.what());
    reply = errorReply(500, "The server failed to answer this page.");
  }
  // The figures come in `html` as JSON and are sent without the page frame. Returning here also
  // leaves a pending notice in place, so fetching the figures does not use it up before a page
  // shows it.
  if (path == "/live.json" && reply.redirect.empty() && reply.status == 200)
    return answer(200, "application/json", reply.html);
  metrics::AdminResponse response = render(reply, session);
  // A notice is shown once, on the first page after the change.
  if (reply.redirect.empty()) session->notice.clear();
  return response;
}

Console::Reply Console::route(Visit& visit) {
  using Page = Reply (Console::*)(Visit&);
  struct Row {
    bool post;
    std::string_view path;
    Page page;
  };
  // Each path has one row and one method, so a GET to a posting path gets 405, not 404. The array
  // size must follow the number of rows: too small does not compile, too large leaves rows with an
  // empty path and a null page.
  static const std::array<Row, 18> rows = {{
      {false, "/", &Console::dashboard},
      {false, "/live.json", &Console::liveFigures},
      {false, "/player", &Console::player},
      {true, "/player/grant", &Console::grant},
      {true, "/player/revert", &Console::revert},
      {false, "/tournaments", &Console::tournaments},
      {false, "/tournament", &Console::tournament},
      {true, "/tournaments/schedule", &Console::schedule},
      {true, "/tournament/close", &Console::closeTournament},
      {true, "/tournament/pay", &Console::payTournament},
      {false, "/season", &Console::season},
      {true, "/season/roll", &Console::rollSeason},
      {true, "/season/end", &Console::seasonEnd},
      {false, "/texts", &Console::texts},
      {true, "/texts/news", &Console::setNews},
      {true, "/texts/warning", &Console::setWarning},
      {true, "/texts/version", &Console::setVersion},
      {false, "/index.html", &Console::dashboard},
  }};
  const std::string& target = visit.request.target;
  const std::string_view path = std::string_view(target).substr(0, target.find('?'));
  const bool post = visit.request.method == "POST";
  for (const auto& row : rows)
    if (row.path == path) {
      if (row.post != post)
        return errorReply(405, post ? "This page cannot be posted to."
                                    : "This is a form's target: "
                                      "send the form instead.");
      return (this->*row.page)(visit);
    }
  return errorReply(404, "There is no page " + std::string(path) + ".");
}

AuditEntry Console::auditEntry(const Visit& visit, std::int32_t account,
                               const std::string& what) const {
  AuditEntry e;
  e.at = server_.now();
  e.account = account;
  e.kind = "console";
  e.address = visit.request.peer;
  e.detail = what;
  return e;
}

// The notice has to live in the session because the redirect ends this request. `handle` clears
// notices only for replies without a redirect, so it survives until the next page.
Console::Reply Console::done(Visit& visit, const std::string& notice,
                             const std::string& back) const {
  visit.session->notice = notice;
  return Reply{303, "", "", back};
}

Console::Reply Console::changeFailed(int status, const std::string& why,
                                     const std::string& back) const {
  return errorReply(status, why, back);
}

Console::Reply Console::writeText(Visit& visit, const std::string& file,
                                  const std::function<std::string(bool& ok)>& change,
                                  const std::string& what) {
  bool ok = true;
  std::string result = change(ok);
  // A failed change returns before the audit entry is made, so nothing is logged for it.
  if (!ok) return changeFailed(500, result, "/texts");
  // The file is in place: the entry follows in its own transaction.
  AuditEntry entry = auditEntry(visit, 0, what);
  // `errorReply` does not fit this failure, since it says that nothing was changed while the file
  // is already new. No notice is set either.
  if (!server_.storage().write([&](StorageSession& s) {
        s.addAudit(entry);
        return true;
      }))
    return Reply{500, "Not logged",
                 "<h1>Not logged</h1><p class=\"error\">" + escape(file) +
                     " was changed, but the audit log could not be written.</p>",
                 ""};
  return done(visit, what, "/texts");
}

}  // namespace gameserver::console
