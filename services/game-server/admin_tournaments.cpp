// The operator's tournament and season commands.
#include <ctime>
#include <random>
#include <sstream>

#include "protocol/arena_rules.h"
#include "services/game-server/admin.h"
#include "services/game-server/season_calendar.h"
#include "services/game-server/tournament_schedule.h"
#include "services/game-server/validation.h"

namespace gameserver {
namespace {

// The answer when a write fails although the step itself gave no reason.
const char* const kStorageFailure = "cannot write the database";

// A command's transaction commits when its step found nothing wrong (`why` empty), with the
// caller's own work added.
bool finished(StorageSession& s, const std::string& why, const InTransaction& also) {
  // Returning false keeps the transaction from committing, and `also` is not run for a refused
  // step.
  if (!why.empty()) return false;
  // `also` works in the same session, so its writes commit together with the command's or not at
  // all.
  if (also) also(s);
  return true;
}

}  // namespace

// The start is tested first, so whatever is neither scheduled nor open counts as closed. `paid`
// shows only then.
std::string tournamentPhase(const Tournament& t, std::int64_t at) {
  if (at < t.start) return "scheduled";
  if (t.openAt(at)) return "open";
  return t.paid ? "closed, paid" : "closed";
}

// Reads a UTC time in the one form formatTime writes; anything else gives nullopt.
std::optional<std::int64_t> parseTime(const std::string& text) {
  std::tm tm{};
  char tail = 0;
  // Exactly six conversions must succeed. Fewer means a part is missing, and a seventh means
  // `tail` caught text after the seconds.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &tail) != 6)
    return std::nullopt;
  if (tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 ||
      tm.tm_min > 59 || tm.tm_sec > 59 || tm.tm_year < 1970)
    return std::nullopt;
  // std::tm counts years from 1900 and months from 0, so the range check above has to run before
  // these shifts.
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // timegm reads the fields as UTC, where mktime would apply the machine's time zone.
  std::int64_t seconds = timegm(&tm);
  // timegm moves a day past the month's end into the next month: refuse that.
  if (formatTime(seconds) != text) return std::nullopt;
  return seconds;
}

// Takes exactly seven comma-separated numbers of 0 or more; one bad part refuses the whole list.
std::optional<std::array<int, 7>> parsePrizes(const std::string& text) {
  std::array<int, 7> prizes{};
  std::size_t at = 0;
  for (int i = 0; i < 7; ++i) {
    std::size_t comma = text.find(',', at);
    // The first six numbers need a comma after them and the seventh must have none. "1,2,3" fails
    // at i = 2 for want of a comma, and an eighth number fails at i = 6 because a comma is still
    // there.
    if ((i < 6) != (comma != std::string::npos)) return std::nullopt;
    auto value = parseInt32(std::string_view(text).substr(
        at, comma == std::string::npos ? std::string::npos : comma - at));
    if (!value || *value < 0) return std::nullopt;
    prizes[static_cast<std::size_t>(i)] = *value;
    // After the last number `comma` is npos and this wraps to 0, which is harmless because the
    // loop ends there.
    at = comma + 1;
  }
  return prizes;
}

// Without a start the tournament opens now, and without prizes it takes the configured ones.
// `also` joins the same transaction.
std::string scheduleTournamentCommand(GameServer& server, int type,
                                      std::optional<std::int64_t> start,
                                      std::optional<std::array<int, 7>> prizes, bool& ok,
                                      const InTransaction& also) {
  std::int64_t at = server.now();
  std::string why;
  std::int32_t id = 0;
  // Fixed before the transaction, so the stored start and the one in the answer are the same.
  std::int64_t from = start.value_or(at);
  ok = server.storage().write([&](StorageSession& s) {
    why = scheduleByOperator(s, type, from, prizes.value_or(server.config().tournamentPrizes),
                             server.config(), server.catalogue(), at, id);
    return finished(s, why, also);
  });
  // An empty `why` here means the step was content and the storage failed; otherwise the step's
  // own reason is the answer.
  if (!ok) return why.empty() ? kStorageFailure : why;
  // The closing time is worked out from the start and kOpenSeconds, not read back from the
  // database.
  return "tournament " + std::to_string(id) + " of type " + std::to_string(type) + " opens " +
         formatTime(from) + ", closes " + formatTime(from + protocol::arena::kOpenSeconds);
}

std::string listTournaments(GameServer& server, bool& ok) {
  std::vector<Tournament> list;
  // Asks for at most 50 tournaments.
  ok = server.storage().read([&](StorageSession& s) { list = s.tournaments(50); });
  if (!ok) return "cannot read the database";
  if (list.empty()) return "no tournaments";
  std::ostringstream out;
  // One clock reading serves the whole list, so no two lines are judged at different moments.
  std::int64_t at = server.now();
  for (const auto& t : list)
    out << t.id << "  type " << t.type << "  start " << formatTime(t.start) << "  close "
        << formatTime(t.close) << "  next " << formatTime(t.nextStart) << "  "
        << tournamentPhase(t, at) << "\n";
  return out.str();
}

std::string showTournament(GameServer& server, std::int32_t id, bool& ok) {
  std::optional<Tournament> t;
  std::vector<TournamentEntry> entries;
  // Filled in step with `entries`: bots[i] belongs to entries[i].
  std::vector<bool> bots;
  ok = server.storage().read([&](StorageSession& s) {
    t = s.tournament(id);
    // Leaving early is still a successful read; the empty `t` carries the news to the code below.
    if (!t) return;
    entries = s.entries(id);
    for (const auto& e : entries) {
      auto p = s.profile(e.account);
      // An entry whose profile is gone is shown as an ordinary player.
      bots.push_back(p && p->isBot);
    }
  });
  if (!ok || !t) return ok = false, "no tournament " + std::to_string(id);
  std::ostringstream out;
  out << "tournament " << t->id << " of type " << t->type << ", "
      << tournamentPhase(*t, server.now()) << "\nstart " << formatTime(t->start) << "  close "
      << formatTime(t->close) << "  next " << formatTime(t->nextStart) << "\nprizes";
  for (int prize : t->prizes) out << " " << prize;
  out << "\n" << entries.size() << " participants\n";
  // The printed place is the position in the order entries() returned; nothing is sorted here.
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    out << "#" << i + 1 << "  " << e.account << "  " << e.name << (bots[i] ? " (bot)" : "")
        << "  rating " << e.rating << "  " << (e.gotReward ? "collected" : "not collected") << "\n";
  }
  return out.str();
}

std::string closeTournamentCommand(GameServer& server, std::int32_t id, bool& ok,
                                   const InTransaction& also) {
  std::string why;
  // Taken once, so the answer names the very moment handed to closeTournament.
  std::int64_t at = server.now();
  ok = server.storage().write([&](StorageSession& s) {
    why = closeTournament(s, id, at);
    return finished(s, why, also);
  });
  if (!ok) return why.empty() ? kStorageFailure : why;
  return "tournament " + std::to_string(id) + " closed at " + formatTime(at) +
         ": its players collect their prizes now";
}

// payTournament reports through two channels: its returned text is the refusal, empty when it went
// through, and `paid` is the count for the answer.
std::string payTournamentCommand(GameServer& server, std::int32_t id, bool& ok,
                                 const InTransaction& also) {
  std::string why;
  int paid = 0;
  // Seeded anew for each command, so two payouts do not repeat one sequence of draws.
  std::mt19937_64 random(std::random_device{}());
  ok = server.storage().write([&](StorageSession& s) {
    why = payTournament(s, id, server.config(), server.catalogue(), server.now(), random, paid);
    return finished(s, why, also);
  });
  if (!ok) return why.empty() ? kStorageFailure : why;
  return "tournament " + std::to_string(id) + ": " + std::to_string(paid) +
         " uncollected prizes paid";
}

std::string showSeason(GameServer& server, bool& ok) {
  std::string text;
  ok = server.storage().read(
      [&](StorageSession& s) { text = describeSeason(s, server.now(), server.config()); });
  return ok ? text : "cannot read the database";
}

// Unlike the tournament commands, this one has no refusal: the step returns true whatever
// rollSeason's text says, `also` runs each time the step does, and `ok` turns false only when the
// storage fails.
std::string rollSeasonCommand(GameServer& server, bool& ok, const InTransaction& also) {
  std::string text;
  ok = server.storage().write([&](StorageSession& s) {
    text = rollSeason(s, server.now(), server.config());
    if (also) also(s);
    return true;
  });
  return ok ? text : kStorageFailure;
}

std::string setSeasonEndCommand(GameServer& server, const std::string& time, bool& ok,
                                const InTransaction& also) {
  auto end = parseTime(time);
  if (!end) return ok = false, "\"" + time + "\" is not a time (YYYY-MM-DD HH:MM:SS, UTC)";
  std::string text;
  // Needed beside `text`, because setSeasonEnd returns a text for both outcomes and its wording
  // does not tell them apart.
  bool accepted = false;
  ok = server.storage().write([&](StorageSession& s) {
    text = setSeasonEnd(s, *end, server.now(), server.config(), accepted);
    if (accepted && also) also(s);
    return accepted;
  });
  // A refusal also makes write() return false, so this test must come first, or the reason would
  // be replaced by kStorageFailure.
  if (!accepted) return ok = false, text;
  return ok ? text : kStorageFailure;
}

}  // namespace gameserver
