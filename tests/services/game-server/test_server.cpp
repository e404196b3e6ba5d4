/*
 * Runs a complete game server inside the test process, with its own temporary folder, a generated
 * card catalogue and a clock the test controls. Requests go straight into the server's handler
 * without a socket, and the helpers chain them as a client would: fetch a key, sign the target,
 * send it. Other helpers go around the endpoints and read or write profiles, match records and row
 * counts directly. The store is SQLite or a PostgreSQL schema of its own, depending on the test
 * settings. Setup problems throw, so a test never goes on with half a server.
 */
#include "tests/services/game-server/test_server.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <pqxx/pqxx>
#include <random>

#include "protocol/signed_request.h"
#include "services/game-server/server_setup.h"

namespace gameserver::testing {

// Empty pieces are kept, so field positions stay fixed: "a//b" gives "a", "" and "b", a trailing
// separator gives a last empty piece, and an empty text gives one empty piece.
std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    auto at = text.find(by, start);
    // When no separator is left, at is npos and the length is huge; substr cuts it at the end of
    // the text.
    out.push_back(text.substr(start, at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// Three successive ids form one family. Ids 0 to 44 are rarity 0; after that families cycle, so 45
// gives 0, 48 gives 1 and 51 gives 2.
int fixtureRarity(int id) {
  int family = id / 3;
  return family < 15 ? 0 : family % 3;
}

// Within a family the cards share a name and differ in level, id % 3: ids 3, 4 and 5 are all
// "Card1" with levels 0, 1 and 2.
std::string catalogueXml(int cards) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE CardList [<!ATTLIST Card id ID #REQUIRED>]>\n"
      "<CardList>\n";
  for (int id = 0; id < cards; ++id) {
    xml +=
        "<Card id=\"" + std::to_string(id) + "\"><Name>Card" + std::to_string(id / 3) +
        "</Name><Image>art</Image><Rarity>" + std::to_string(fixtureRarity(id)) +
        "</Rarity><Level>" + std::to_string(id % 3) +
        "</Level><Life>0</Life><Stats><T>1</T><R>1</R><B>1</B><L>1</L></Stats><Skills/></Card>\n";
  }
  return xml + "</CardList>\n";
}

// The order matters: the files must exist before makeServer gets their paths, and adjust runs
// after all defaults, so a test can override any of them, the storage included.
TestServer::TestServer(const std::function<void(ServerConfig&)>& adjust) {
  static std::atomic<int> counter{0};
  dir_ = std::filesystem::temp_directory_path() /
         ("quorlin-server-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_ / "content");
  std::ofstream(dir_ / "CardList.xml") << catalogueXml();
  std::ofstream(dir_ / "content" / "version_int.txt") << "44";
  std::ofstream(dir_ / "content" / "news.txt") << "Title#Text#OFF#";
  config_.secret = kSecret;
  config_.publicBase = kBase;
  config_.dataDir = (dir_ / "data").string();
  config_.contentDir = (dir_ / "content").string();
  config_.cardList = (dir_ / "CardList.xml").string();
  // The endpoint tests send far more than a player would; the abuse tests turn limits on.
  config_.limits.enabled = false;
  if (testsOnPostgres()) {
    std::string why;
    auto cluster = postgresUrl(&why);
    if (!cluster) throw std::runtime_error(why);
    schema_ = std::make_unique<PostgresSchema>(*cluster);
    config_.storageUrl = schema_->url();
    config_.storageConnections = 8;
  }
  if (adjust) adjust(config_);
  std::string error;
  // The server reads now_ through this object on every call, so a change of the test's clock takes
  // effect at once and the object must stay where it is.
  server_ = makeServer(config_, &error, [this] { return now_.load(); });
  if (!server_) throw std::runtime_error(error);
  // Limits run on the virtual clock too, so that a test decides when buckets refill.
  server_->setLimitClock([this] { return static_cast<double>(now_.load()); });
  server_->upkeep();
}

// The server goes first, so that it has let go of its files before the folder is removed. The
// error code keeps a failed removal from throwing out of a destructor.
TestServer::~TestServer() {
  server_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

// Counts through a connection of its own, past the server. On SQLite -1 means the database could
// not be opened or queried, which keeps it apart from an empty table's 0.
std::int64_t TestServer::rowsOf(const std::string& table) {
  std::string sql = "SELECT COUNT(*) FROM " + table;
  if (schema_) {
    pqxx::connection connection(schema_->url());
    return pqxx::nontransaction(connection).exec(sql)[0][0].as<std::int64_t>();
  }
  sqlite3* db = nullptr;
  std::int64_t rows = -1;
  if (sqlite3_open_v2((config_.dataDir + "/" + config_.database).c_str(), &db, SQLITE_OPEN_READONLY,
                      nullptr) == SQLITE_OK) {
    sqlite3_stmt* count = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW)
      rows = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
  }
  // Also needed after a failed open, which can still leave a handle behind.
  sqlite3_close(db);
  return rows;
}

Answer TestServer::call(const std::string& method, const std::string& target,
                        const std::string& body) {
  return server_->handle(Request{method, target, body, peer_});
}

std::int32_t TestServer::registerPlayer(const std::string& name) {
  static std::atomic<int> devices{0};
  // "dev" and twelve digits make 15 characters, the length of the device ids used in the other
  // tests. The counter is shared by all servers of the process, so no device repeats.
  std::string device = "dev" + std::to_string(100000000000 + devices++);
  std::string key = get("/quorlin_php/crypt_key.php");
  std::string answer =
      get(sign("/quorlin_php/register.php?id_device=" + device + "&name=" + name, key));
  return std::stoi(answer);
}

std::string TestServer::deviceOf(std::int32_t id) {
  return get("/quorlin_php/check_device.php?id=" + std::to_string(id));
}

// Asks for the bound device each time, so it still works after an account has moved.
std::string TestServer::keyFor(std::int32_t id) {
  return get("/quorlin_php/crypt_key_dev.php?id=" + std::to_string(id) + "&id_d=" + deviceOf(id));
}

// The digests cover the full address, but the server is handed only the part after the host. The
// base is therefore put in front for signing and cut off again by its length.
std::string TestServer::sign(const std::string& target, const std::string& key,
                             const std::string& flags, const std::string& opening,
                             const std::string& base) {
  protocol::SignedRequest request(base, target, "");
  request.keyPair(key, kSecret, opening).flag(flags);
  return request.signedText(kSecret).substr(base.size());
}

// Takes a fresh key on every call, since a key is good for one accepted request.
std::string TestServer::keyed(std::int32_t id, const std::string& target, const std::string& flags,
                              const std::string& opening) {
  return get(sign(target, keyFor(id), flags, opening));
}

Profile TestServer::profile(std::int32_t id) {
  std::optional<Profile> p;
  server_->storage().read([&](StorageSession& s) { p = s.profile(id); });
  // Throwing here stops a test from comparing against an empty profile.
  if (!p) throw std::runtime_error("no profile " + std::to_string(id));
  return *p;
}

void TestServer::putProfile(const Profile& p) {
  server_->storage().write([&](StorageSession& s) {
    s.updateProfile(p);
    return true;
  });
}

// Stores a finished match as if it had been played: the winner sits at index 0, the loser at index
// 1 gives up at 4000 ms, and the winner claims the win at 4100 ms, which is also the end.
void TestServer::surrendered(std::int32_t winner, std::int32_t loser, int mode,
                             const std::string& room) {
  using matchrecord::Happening;
  matchrecord::RoomRecord r;
  static int records = 0;
  // The running number keeps ids apart when a test uses one room twice, for example "7-1-1" and
  // "7-1-2".
  r.id = room + "-" + std::to_string(++records);
  r.room = room;
  r.mode = mode;
  r.players = {matchrecord::RecordPlayer{winner, "W", 0}, matchrecord::RecordPlayer{loser, "L", 0}};
  r.zones = {3, 7, 1, 9};
  r.starting = 0;
  r.happenings = {{Happening::surrender, 1, 4000}, {Happening::claimedWin, 0, 4100}};
  r.end = matchrecord::EndReason::surrender;
  r.winner = 0;
  r.endedMs = 4100;
  storeRecord(r);
}

void TestServer::storeRecord(const matchrecord::RoomRecord& record) {
  if (!server_->roomRecords().store(record)) throw std::runtime_error("record not stored");
}

// Gives the comma-separated form in which decks and collections are stored: 4, 5, 6 becomes
// "4,5,6", and no ids give an empty text.
std::string TestServer::join(const std::vector<int>& ids) {
  std::string out;
  for (std::size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
  return out;
}

}  // namespace gameserver::testing
