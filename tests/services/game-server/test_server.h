// A game server for tests: a temporary data directory, a generated catalogue of 651 cards
// (families 0..14 common so the starter deck is all common, then common, rare and epic
// families in turn), a virtual clock, and helpers that sign requests like the client does.
// Its data is in SQLite, or in a PostgreSQL schema of its own when the tests run on
// PostgreSQL (postgres_test_db.h).
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/match_record.h"
#include "services/game-server/game_server.h"
#include "tests/services/game-server/postgres_test_db.h"

namespace gameserver::testing {

inline constexpr const char* kSecret = "Q7rL2mXv9KpT4wZs8NbC";
inline constexpr const char* kBase = "http://game.test";

std::string catalogueXml(int cards = 651);
// The pieces of `text` between the `by` characters, empty ones kept.
std::vector<std::string> split(const std::string& text, char by);
// Rarity of base card `id` in the generated catalogue.
int fixtureRarity(int id);

class TestServer {
 public:
  // `adjust` changes the settings before the server starts (rate limits are off unless it
  // turns them on).
  explicit TestServer(const std::function<void(ServerConfig&)>& adjust = {});
  ~TestServer();

  GameServer& server() { return *server_; }
  const ServerConfig& config() const { return config_; }
  // Moves the virtual clock and runs the server's upkeep, as its timer would.
  void advance(std::int64_t seconds) {
    now_ += seconds;
    server_->upkeep();
  }
  // Moves the virtual clock only: the upkeep waits for its timer.
  void moveClock(std::int64_t seconds) { now_ += seconds; }
  // The client address later requests come from ("" by default).
  void setPeer(std::string peer) { peer_ = std::move(peer); }
  std::int64_t now() const { return now_; }

  Answer call(const std::string& method, const std::string& target, const std::string& body = "");
  std::string get(const std::string& target) { return call("GET", target).body; }
  std::string post(const std::string& target, const std::string& form) {
    return call("POST", target, form).body;
  }

  // Registers through the open key like the client; the new account number.
  std::int32_t registerPlayer(const std::string& name);
  std::string deviceOf(std::int32_t id);
  std::string keyFor(std::int32_t id);
  // target + key pair (opened by `opening`) + flags + "&crypt=", signed over base + target.
  std::string sign(const std::string& target, const std::string& key, const std::string& flags = "",
                   const std::string& opening = "&id_key=", const std::string& base = kBase);
  // Fetches a key for `id` and sends the signed GET.
  std::string keyed(std::int32_t id, const std::string& target, const std::string& flags = "",
                    const std::string& opening = "&id_key=");
  Profile profile(std::int32_t id);
  void putProfile(const Profile& p);
  // Stores the room service's record of a match the loser surrendered (the winner created
  // the room `room` and claimed the victory), so that the winner's report finds it.
  void surrendered(std::int32_t winner, std::int32_t loser, int mode = 0,
                   const std::string& room = "7-1");
  void storeRecord(const matchrecord::RoomRecord& record);
  // The number of rows of a stored table, read past the server.
  std::int64_t rowsOf(const std::string& table);
  // 15 entries: a deck string of the first 15 ids in `ids`.
  static std::string join(const std::vector<int>& ids);

 private:
  std::filesystem::path dir_;
  std::unique_ptr<PostgresSchema> schema_;  // when on PostgreSQL
  ServerConfig config_;
  std::atomic<std::int64_t> now_{1767225600 + 100 * 86400 + 3600};
  std::unique_ptr<GameServer> server_;
  std::string peer_;
};

}  // namespace gameserver::testing
