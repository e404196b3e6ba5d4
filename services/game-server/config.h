// Settings of the game server. Every value has a default here except the shared request
// secret, which comes from the configuration file (the shipped config/quorlin-server.toml
// carries the default) or a flag. loadConfig reads a TOML file over the defaults; an unknown
// key, a wrong type or an out-of-range value is an error with the key named, never a guess.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/game-server/economy.h"

namespace gameserver {

// Request rate limits ([limits]; rate_limiter.h applies them). Rates are tokens per minute (per
// hour for mails and recoveries); a burst is the bucket's size, what a client may spend at once
// after a quiet while.
struct RateLimitSettings {
  bool enabled = true;
  int addressPerMinute = 6000, addressBurst = 400;              // every request, per client address
  int accountPerMinute = 1200, accountBurst = 100;              // every request naming an account
  int guardedPerMinute = 300, guardedBurst = 40;                // unkeyed account and key endpoints
  int guardedAccountPerMinute = 240, guardedAccountBurst = 20;  // the same, per account
  int mailsPerHour = 6;              // "send_mail.php" per client address
  int mailsPerRecipientPerHour = 3;  // "send_mail.php" per recipient address
  int recoveriesPerHour = 30;        // "recover.php" per client address (code guessing)
  std::size_t maxTracked = 100000;   // buckets kept per table before idle ones are dropped
};

// Ceilings of stored values ([ceilings]; ceilings.h applies them).
struct Ceilings {
  std::int32_t gold = 100'000'000, gems = 10'000'000, dust = 100'000'000;
  std::int32_t cardCopies = 9'999;       // copies of one card in a collection entry
  std::int32_t counter = 2'000'000'000;  // matches, wins, packs, digs and the like
};

struct ServerConfig {
  // HTTP front.
  std::string listenAddress = "127.0.0.1";
  int port = 8080;
  int threads = 4;           // event loops
  int handlerThreads = 128;  // requests being handled at once (they may wait for the disk)
  std::size_t requestLimitBytes = 16 * 1024;  // the largest header, and the largest body
  int readTimeoutSeconds = 10;                // a request must arrive within this
  int connectionsPerAddress = 256;            // open connections one client address may hold
  // Reverse proxies (addresses or networks) whose X-Forwarded-For / X-Real-IP name the client
  // (trusted_proxies.h); their own connections are not held to connectionsPerAddress.
  std::vector<std::string> trustedProxies;
  // The scheme and host the client signs with ("http://127.0.0.1:8080"), no trailing "/".
  std::string publicBase = "http://127.0.0.1:8080";
  // Shared 20-character alphanumeric request secret.
  std::string secret;
  int keyLifetimeSeconds = 120;
  std::size_t maxOutstandingKeys = 200000;

  // Files.
  std::string dataDir = "server-data";
  std::string database = "quorlin.sqlite";  // relative to dataDir unless absolute
  // "postgresql://..." to keep everything in PostgreSQL instead of `database`, shared by
  // every server process on it; "" for the embedded SQLite file.
  std::string storageUrl;
  int storageConnections = 16;  // PostgreSQL connections of this process
  // "redis://[:password@]host[:port][/db]": request keys and rate-limit buckets in that Redis
  // (shared by every process using it) instead of the database or memory; "" for none.
  std::string redisUrl;
  std::string contentDir = "config/content";
  std::string cardList = "assets/CardList.xml";
  // The campaign's stage list, the client's own "StageList" (protocol/stage_list.h): it must
  // keep every rule of the list and name as many worlds as `worlds`. "" for none (the worlds
  // then come from `worlds` alone).
  std::string stageList;
  std::string logLevel = "info";
  // Address ranges and their countries ("first,last,CC" lines), the source of the accounts'
  // countries for the country ladder; "" for none (accounts then have no country).
  std::string ipCountryFile;

  // Mail: SMTP when smtpUrl is set ("smtps://user:pass@host:465"), else files in outboxDir.
  std::string smtpUrl;
  std::string mailFrom = "noreply@quorlin.invalid";
  std::string outboxDir = "outbox";  // relative to dataDir unless absolute
  int recoveryCodeMinutes = 60;

  // Game rules owned by the server.
  int worlds = 10;                            // campaign worlds listed by worldV3
  std::int64_t tournamentEpoch = 1767225600;  // 2026-01-01 00:00 UTC: first tournament
  std::array<int, 7> tournamentPrizes = {500, 300, 200, 100, 2000, 1000, 500};
  int arenaStartRating = 1000;
  std::int64_t seasonEpoch = 1767225600;  // start of season 1
  int seasonDays = 30;
  int seasonResetCap = 2000;            // a new season lowers ratings above the cap halfway to it
  std::int64_t dealEpoch = 1767225600;  // daily deal days count from here
  int initialBots = 30;  // bot players created when a server starts with none (0: never)
  int arenaBots = 8;     // bot players that join each new tournament
  // Prizes left uncollected are paid by the server when the next tournament starts.
  bool payUncollected = true;

  RateLimitSettings limits;
  Ceilings ceilings;
  EconomySettings economy;

  // Records of online matches (the room service's) and the checks of match reports by them.
  int recordKeepDays = 30;  // a record is forgotten this long after it was stored
  // enforce: a report the record does not bear out is refused; log: stored and audit-logged;
  // off: reports are taken as they come (ratings still computed by the server).
  RuleMode reportCheck = RuleMode::enforce;
};

// Reads `path` over the defaults. Returns nullopt and sets `error` on any problem.
std::optional<ServerConfig> loadConfig(const std::string& path, std::string* error);
// The checks loadConfig applies, for values changed by flags afterwards ("" when fine).
std::string validateConfig(const ServerConfig& config);
// `path` if absolute, else dir + "/" + path.
std::string resolvePath(const std::string& dir, const std::string& path);

}  // namespace gameserver
