/*
 * Reads the server's TOML file into a configuration and refuses anything misspelt, of the wrong
 * type or out of range. Loading starts from the defaults, overwrites what the file sets, and notes
 * the name of every setting it knows on the way. Those names then expose unknown keys, and the
 * finished configuration goes through the range checks last. The first problem found ends the
 * load, so the caller gets either a fully checked configuration or one error text.
 */
#include "services/game-server/config.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <set>

#include "services/game-server/trusted_proxies.h"
#include "services/redis_address.h"
#include "services/settings_field.h"

namespace gameserver {
namespace {

// Reads one setting into `out` and records its name as known. False means `error` is filled in.
template <typename T>
bool read(const toml::table& table, const char* section, const char* key, T& out,
          std::set<std::string>& seen, std::string* error) {
  // "server" and "port" give "server.port", which serves as the path into the table, the name in
  // errors and the entry in `seen`.
  std::string full = std::string(section) + "." + key;
  // Recorded before the read and whether or not the file holds the key, so `seen` lists what the
  // server knows, not what was set.
  seen.insert(full);
  return settings::readField(table.at_path(full).node(), full, out, error);
}

}  // namespace

// Returns the first problem, or "" when there is none. It looks only at the finished values, so it
// holds for defaults as well as for what the file set.
std::string validateConfig(const ServerConfig& c) {
  // The lambda takes unsigned char because isalnum is undefined for negative values, which a plain
  // char above 127 can be.
  if (c.secret.size() != 20 || !std::all_of(c.secret.begin(), c.secret.end(),
                                            [](unsigned char ch) { return std::isalnum(ch); }))
    return "protocol.secret must be 20 letters or digits";
  // Port 0 is let through.
  if (c.port < 0 || c.port > 65535) return "server.port must be 0..65535";
  if (c.threads < 1 || c.threads > 256) return "server.threads must be 1..256";
  if (c.handlerThreads < 1 || c.handlerThreads > 1024)
    return "server.handler_threads must be 1..1024";
  if (c.requestLimitBytes < 1024) return "server.request_limit_bytes must be at least 1024";
  if (c.readTimeoutSeconds < 1) return "server.read_timeout_seconds must be at least 1";
  if (c.connectionsPerAddress < 1) return "server.connections_per_address must be at least 1";
  // The list is parsed here only to check it; the result is dropped.
  if (std::string problem; !TrustedProxies::parse(c.trustedProxies, &problem)) return problem;
  // rfind with position 0 looks at the start of the text alone, so `!= 0` means "does not start
  // with". An empty URL is allowed.
  if (!c.storageUrl.empty() && c.storageUrl.rfind("postgresql://", 0) != 0 &&
      c.storageUrl.rfind("postgres://", 0) != 0)
    return "storage.url must be empty or start with postgresql://";
  if (c.storageConnections < 1 || c.storageConnections > 1000)
    return "storage.connections must be 1..1000";
  // An empty URL skips the parse and is valid.
  if (std::string problem; !c.redisUrl.empty() && !services::parseRedisUrl(c.redisUrl, &problem))
    return problem;
  const auto& l = c.limits;
  // Checked even when limits.enabled is false, so a bad number does not lie hidden until the
  // limits are switched on.
  for (int value :
       {l.addressPerMinute, l.addressBurst, l.accountPerMinute, l.accountBurst, l.guardedPerMinute,
        l.guardedBurst, l.guardedAccountPerMinute, l.guardedAccountBurst, l.mailsPerHour,
        l.mailsPerRecipientPerHour, l.recoveriesPerHour})
    if (value < 1) return "every limits rate and burst must be at least 1";
  if (l.maxTracked < 16) return "limits.tracked_per_table must be at least 16";
  const auto& top = c.ceilings;
  // The values are 32-bit, so the upper end needs no test.
  for (std::int32_t value : {top.gold, top.gems, top.dust, top.cardCopies, top.counter})
    if (value < 1) return "every ceilings value must be 1..2147483647";
  if (c.economy.stageGold < 0 || c.economy.stageGems < 0)
    return "economy.stage_gold and economy.stage_gems must be 0 or more";
  // empty() has to be tested first, since back() on an empty string is undefined.
  if (c.publicBase.empty() || c.publicBase.back() == '/')
    return "server.public_base must be scheme and host without a trailing /";
  if (c.keyLifetimeSeconds < 1 || c.keyLifetimeSeconds > 120)
    return "protocol.key_lifetime_seconds must be 1..120";
  if (c.worlds < 1 || c.worlds > 100) return "game.worlds must be 1..100";
  if (c.seasonDays < 1) return "game.season_days must be at least 1";
  if (c.arenaBots < 0 || c.arenaBots > 1000) return "game.arena_bots must be 0..1000";
  if (c.initialBots < 0 || c.initialBots > 10000) return "game.initial_bots must be 0..10000";
  if (c.recordKeepDays < 1 || c.recordKeepDays > 3650) return "records.keep_days must be 1..3650";
  // Level names are matched exactly, so "Info" is refused.
  static const std::set<std::string> levels = {"trace", "debug", "info", "warn", "error", "off"};
  if (!levels.count(c.logLevel)) return "log.level must be trace, debug, info, warn, error or off";
  return "";
}

// Adding a setting takes a read() here, since a key that never enters `seen` is refused as
// unknown, and a check in validateConfig if its range matters.
std::optional<ServerConfig> loadConfig(const std::string& path, std::string* error) {
  toml::table table;
  try {
    table = toml::parse_file(path);
  } catch (const toml::parse_error& e) {
    *error = path + ": " + std::string(e.description());
    return std::nullopt;
  }
  ServerConfig c;
  std::set<std::string> seen;
  // TOML integers are signed 64-bit, so the three size_t settings go through signed copies. The
  // copies start at the defaults, which therefore survive when the file has no such key.
  std::int64_t requestLimit = static_cast<std::int64_t>(c.requestLimitBytes);
  std::int64_t maxKeys = static_cast<std::int64_t>(c.maxOutstandingKeys);
  std::int64_t tracked = static_cast<std::int64_t>(c.limits.maxTracked);
  auto& l = c.limits;
  // && stops at the first failure, so `error` keeps the text of that setting. `seen` is then
  // incomplete, which does not matter because the load ends below.
  bool ok =
      read(table, "server", "listen_address", c.listenAddress, seen, error) &&
      read(table, "server", "port", c.port, seen, error) &&
      read(table, "server", "threads", c.threads, seen, error) &&
      read(table, "server", "handler_threads", c.handlerThreads, seen, error) &&
      read(table, "server", "request_limit_bytes", requestLimit, seen, error) &&
      read(table, "server", "read_timeout_seconds", c.readTimeoutSeconds, seen, error) &&
      read(table, "server", "connections_per_address", c.connectionsPerAddress, seen, error) &&
      read(table, "server", "public_base", c.publicBase, seen, error) &&
      read(table, "protocol", "secret", c.secret, seen, error) &&
      read(table, "protocol", "key_lifetime_seconds", c.keyLifetimeSeconds, seen, error) &&
      read(table, "protocol", "max_outstanding_keys", maxKeys, seen, error) &&
      read(table, "storage", "data_dir", c.dataDir, seen, error) &&
      read(table, "storage", "database", c.database, seen, error) &&
      read(table, "storage", "url", c.storageUrl, seen, error) &&
      read(table, "storage", "connections", c.storageConnections, seen, error) &&
      read(table, "content", "folder", c.contentDir, seen, error) &&
      read(table, "content", "card_list", c.cardList, seen, error) &&
      read(table, "content", "stage_list", c.stageList, seen, error) &&
      read(table, "log", "level", c.logLevel, seen, error) &&
      read(table, "geo", "ip_country_file", c.ipCountryFile, seen, error) &&
      read(table, "mail", "smtp_url", c.smtpUrl, seen, error) &&
      read(table, "mail", "from", c.mailFrom, seen, error) &&
      read(table, "mail", "outbox", c.outboxDir, seen, error) &&
      read(table, "mail", "recovery_code_minutes", c.recoveryCodeMinutes, seen, error) &&
      read(table, "game", "worlds", c.worlds, seen, error) &&
      read(table, "game", "tournament_epoch", c.tournamentEpoch, seen, error) &&
      read(table, "game", "arena_start_rating", c.arenaStartRating, seen, error) &&
      read(table, "game", "season_epoch", c.seasonEpoch, seen, error) &&
      read(table, "game", "season_days", c.seasonDays, seen, error) &&
      read(table, "game", "season_reset_cap", c.seasonResetCap, seen, error) &&
      read(table, "game", "deal_epoch", c.dealEpoch, seen, error) &&
      read(table, "game", "initial_bots", c.initialBots, seen, error) &&
      read(table, "game", "arena_bots", c.arenaBots, seen, error) &&
      read(table, "arena", "pay_uncollected", c.payUncollected, seen, error) &&
      read(table, "records", "keep_days", c.recordKeepDays, seen, error) &&
      read(table, "limits", "enabled", l.enabled, seen, error) &&
      read(table, "limits", "address_per_minute", l.addressPerMinute, seen, error) &&
      read(table, "limits", "address_burst", l.addressBurst, seen, error) &&
      read(table, "limits", "account_per_minute", l.accountPerMinute, seen, error) &&
      read(table, "limits", "account_burst", l.accountBurst, seen, error) &&
      read(table, "limits", "guarded_per_minute", l.guardedPerMinute, seen, error) &&
      read(table, "limits", "guarded_burst", l.guardedBurst, seen, error) &&
      read(table, "limits", "guarded_account_per_minute", l.guardedAccountPerMinute, seen, error) &&
      read(table, "limits", "guarded_account_burst", l.guardedAccountBurst, seen, error) &&
      read(table, "limits", "mails_per_hour", l.mailsPerHour, seen, error) &&
      read(table, "limits", "mails_per_recipient_per_hour", l.mailsPerRecipientPerHour, seen,
           error) &&
      read(table, "limits", "recoveries_per_hour", l.recoveriesPerHour, seen, error) &&
      read(table, "limits", "tracked_per_table", tracked, seen, error) &&
      read(table, "ceilings", "gold", c.ceilings.gold, seen, error) &&
      read(table, "ceilings", "gems", c.ceilings.gems, seen, error) &&
      read(table, "ceilings", "dust", c.ceilings.dust, seen, error) &&
      read(table, "ceilings", "card_copies", c.ceilings.cardCopies, seen, error) &&
      read(table, "ceilings", "counter", c.ceilings.counter, seen, error);
  if (!ok) return std::nullopt;
  // kEconomyRuleNames and economy.modes share one order: name i sets mode i. Reordering only one
  // of them would switch the wrong rules.
  for (std::size_t i = 0; i < kEconomyRuleNames.size(); ++i) {
    std::string mode, key = std::string("economy.") + kEconomyRuleNames[i];
    if (!read(table, "economy", kEconomyRuleNames[i], mode, seen, error)) return std::nullopt;
    // `mode` starts empty in each round, so an absent key arrives here and keeps that rule's
    // default.
    if (mode.empty()) continue;
    if (mode == "enforce")
      c.economy.modes[i] = RuleMode::enforce;
    else if (mode == "log")
      c.economy.modes[i] = RuleMode::log;
    else if (mode == "off")
      c.economy.modes[i] = RuleMode::off;
    else
      return *error = key + " must be enforce, log or off", std::nullopt;
  }
  // Same three words as the economy rules; an empty text keeps the default, and any other word is
  // an error.
  std::string reports;
  if (!read(table, "records", "check_reports", reports, seen, error)) return std::nullopt;
  if (reports == "enforce")
    c.reportCheck = RuleMode::enforce;
  else if (reports == "log")
    c.reportCheck = RuleMode::log;
  else if (reports == "off")
    c.reportCheck = RuleMode::off;
  else if (!reports.empty())
    return *error = "records.check_reports must be enforce, log or off", std::nullopt;
  if (!read(table, "economy", "stage_gold", c.economy.stageGold, seen, error) ||
      !read(table, "economy", "stage_gems", c.economy.stageGems, seen, error))
    return std::nullopt;
  // A negative number cast straight to size_t would become huge and pass the minimum checks. Held
  // at 0, a request limit of -5 fails the 1024 minimum in validateConfig, and `tracked` fails its
  // minimum of 16 the same way.
  c.requestLimitBytes = static_cast<std::size_t>(std::max<std::int64_t>(requestLimit, 0));
  // This one is corrected rather than refused: 0 or less becomes 1.
  c.maxOutstandingKeys = static_cast<std::size_t>(std::max<std::int64_t>(maxKeys, 1));
  l.maxTracked = static_cast<std::size_t>(std::max<std::int64_t>(tracked, 0));
  // The two list settings do not go through read(), so their names are entered by hand; otherwise
  // the loop over unknown keys would refuse them.
  seen.insert("game.tournament_prizes");
  if (const auto* prizes = table.at_path("game.tournament_prizes").as_array()) {
    if (prizes->size() != 7)
      return *error = "game.tournament_prizes must hold 7 integers", std::nullopt;
    for (std::size_t i = 0; i < 7; ++i) {
      // value() is empty for an element that is not a number, such as a text, so such an element
      // is refused like a negative one.
      auto v = prizes->at(i).value<std::int64_t>();
      if (!v || *v < 0) return *error = "game.tournament_prizes must hold 7 integers", std::nullopt;
      c.tournamentPrizes[i] = static_cast<int>(*v);
    }
  }
  seen.insert("server.trusted_proxies");
  // A missing key gives a null node and leaves the list as it was.
  if (const auto* node = table.at_path("server.trusted_proxies").node()) {
    const auto* proxies = node->as_array();
    if (!proxies) return *error = "server.trusted_proxies must be a list of texts", std::nullopt;
    for (const auto& entry : *proxies) {
      auto text = entry.value<std::string>();
      if (!text) return *error = "server.trusted_proxies must be a list of texts", std::nullopt;
      // Only the type is checked here; whether the text is a valid proxy entry is for
      // validateConfig to say.
      c.trustedProxies.push_back(*text);
    }
  }
  // The room service reads it too (its directory of rooms).
  if (!read(table, "redis", "url", c.redisUrl, seen, error)) return std::nullopt;
  // Unknown keys are mistakes (a misspelt setting would silently keep its default).
  for (const auto& [section, node] : table) {
    // The room service and the operators' listener read and check their own tables.
    if (section.str() == "rooms" || section.str() == "admin") continue;
    // A key written outside any table, such as a bare `port = 1` at the top of the file, has no
    // inner table and is refused.
    const auto* inner = node.as_table();
    if (!inner) return *error = "unknown setting " + std::string(section.str()), std::nullopt;
    for (const auto& [key, value] : *inner) {
      // Built the same way as the names read() records, so the two compare equal. A nested table
      // [server.extra] appears as "server.extra" and is refused too.
      std::string full = std::string(section.str()) + "." + std::string(key.str());
      if (!seen.count(full)) return *error = "unknown setting " + full, std::nullopt;
    }
  }
  // Runs last because it needs the converted sizes and the proxy list in place.
  std::string problem = validateConfig(c);
  if (!problem.empty()) return *error = path + ": " + problem, std::nullopt;
  return c;
}

// With dir "conf", "cards.xml" becomes "conf/cards.xml", while an absolute path ignores `dir`. An
// empty path comes back as the folder itself, so a setting where empty means "off" has to be
// tested before it is resolved.
std::string resolvePath(const std::string& dir, const std::string& path) {
  if (std::filesystem::path(path).is_absolute()) return path;
  return (std::filesystem::path(dir) / path).string();
}

}  // namespace gameserver
