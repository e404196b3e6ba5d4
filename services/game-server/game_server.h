// The game server's request handler: every endpoint under "/quorlin_php/", independent of
// any socket. handle() takes one request and returns the answer text the client expects; it
// is thread-safe and never throws (a failure inside becomes the endpoint's refusal answer).
// The HTTP front calls it for each request, tests call it directly (in-process transport).
//
// Signed requests are checked against the exact text the client signed: the configured
// public base address + the target with only the HTTP layer's escapes of non-ASCII bytes
// undone, digested with the ASCII rule. Keys are single use and bound to account and device.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "services/game-server/catalogue.h"
#include "services/game-server/config.h"
#include "services/game-server/country_table.h"
#include "services/game-server/key_store.h"
#include "services/game-server/mailer.h"
#include "services/game-server/request.h"
#include "services/game-server/storage.h"

namespace gameserver {

// Seconds since 1970 on the server's clock.
using Clock = std::function<std::int64_t()>;
std::int64_t systemSeconds();
// "YYYY-MM-DD HH:MM:SS" in UTC: the date-time form of every answer.
std::string formatTime(std::int64_t seconds);

class GameServer {
 public:
  GameServer(ServerConfig config, CardCatalogue catalogue, std::unique_ptr<Storage> storage,
             std::unique_ptr<Mailer> mailer, Clock clock = systemSeconds);

  Answer handle(const Request& request);
  // False for the endpoints that only read (their answer never waits for a commit), which a
  // front may run on its event loop; true for every other target.
  bool mayWaitForDisk(std::string_view target) const;

  const ServerConfig& config() const { return config_; }
  const CardCatalogue& catalogue() const { return catalogue_; }
  // The table accounts take their country from; set before serving (empty by default).
  void setCountries(CountryTable countries) { countries_ = std::move(countries); }
  Storage& storage() { return *storage_; }
  KeyStore& keys() { return keys_; }
  std::int64_t now() const { return clock_(); }

  // The profile a new account starts with (starter collection and deck, gold, and the daily
  // prize and wheel already available).
  Profile newProfile(std::string device, std::string name) const;
  // The tournament running at `now`, created on the schedule when none is; nullopt on a
  // storage failure.
  std::optional<Tournament> currentTournament(StorageSession& session);
  // Starts a tournament of `type` now (admin); its id, or nullopt.
  std::optional<std::int32_t> startTournament(int type);
  // Applies the rating reset of every season that began since the last one applied.
  void maintainSeasons();
  int seasonNumber(std::int64_t at) const;
  std::int64_t seasonEnd(std::int64_t at) const;
  // The text of a content file ("news.txt", ...), "" when it is missing.
  std::string contentFile(std::string_view name) const;

 private:
  struct Call {
    const Request& request;
    std::string_view endpoint;  // "login.php"
    Params params;              // decoded query parameters
    Params form;                // decoded POST fields
  };
  using Handler = std::string (GameServer::*)(Call&);

  // Verifies "&crypt=" (last), "&key=" and takes the key. The key's binding, or nullopt (the
  // reason is logged without the key or digests).
  std::optional<KeyBinding> checkSigned(Call& call);
  // checkSigned plus: the key is bound to `account` (open keys: account 0).
  std::optional<KeyBinding> signedFor(Call& call, std::int32_t account);
  // Whether the account is still bound to the device the key was issued for.
  static bool boundDevice(const KeyBinding& binding, const Profile& profile) {
    return binding.device == profile.device;
  }
  // Reads an int32 parameter; nullopt when absent or not decimal int32.
  static std::optional<std::int32_t> intParam(const Params& params, std::string_view name);
  // A flag parameter ("&draw=1"): set only when present with the value "1".
  static bool flagParam(const Params& params, std::string_view name);

  // Accounts, keys, content (account_endpoints.cpp).
  std::string keyForDevice(Call& call);
  std::string openKey(Call& call);
  std::string checkDevice(Call& call);
  std::string versionFile(Call& call);
  std::string warningFile(Call& call);
  std::string newsFile(Call& call);
  std::string login(Call& call);
  std::string registerAccount(Call& call);
  std::string updateDevice(Call& call);
  std::string sendMail(Call& call);
  std::string recover(Call& call);
  std::string registerMail(Call& call);
  // Profile updates (profile_update.cpp).
  std::string updateGeneric(Call& call);
  // Ratings and bot enemies (match_endpoints.cpp).
  std::string findEnemy(Call& call);
  std::string findEnemyArena(Call& call);
  std::string updateArenaPrev(Call& call);
  std::string updateElo(Call& call);
  std::string updateEloArena(Call& call);
  // Campaign (campaign_endpoints.cpp).
  std::string worldList(Call& call);
  std::string updateWorld(Call& call);
  // Chests (chest_endpoints.cpp).
  std::string getChest(Call& call);
  std::string startChest(Call& call);
  std::string openChest(Call& call);
  // Achievements (achievement_endpoints.cpp).
  std::string achievements(Call& call);
  std::string redeemAchievement(Call& call);
  // Shop, tournaments, ladders, seasons.
  std::string shopRotation(Call& call);
  std::string tournamentRecord(Call& call);
  std::string tournamentJoin(Call& call);
  std::string ladder(Call& call);
  std::string ladderCountry(Call& call);
  std::string lastMatches(Call& call);
  std::string seasonTimer(Call& call);

  ServerConfig config_;
  CardCatalogue catalogue_;
  CountryTable countries_;
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<Mailer> mailer_;
  Clock clock_;
  KeyStore keys_;
  struct Route {
    Handler handler;
    bool writes;
  };
  std::unordered_map<std::string_view, Route> routes_;
  std::mutex seasonMutex_;
  std::atomic<int> appliedSeason_{0};  // last season whose reset was applied (cached from storage)
};

}  // namespace gameserver
