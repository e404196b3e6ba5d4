// PostgreSQL for the tests: the throw-away cluster CTest's "postgres" fixture starts
// (scripts/pg_cluster.sh) and, for each test server or store, a fresh schema in it, so that
// tests running side by side never see each other's rows.
//
// The game server's tests run twice under CTest: as they are (SQLite) and, prefixed
// "postgres:", with QUORLIN_TEST_STORAGE=postgres, when TestServer keeps everything in a
// schema of the cluster.
#pragma once

#include <optional>
#include <string>

namespace gameserver::testing {

// The cluster's URL: QUORLIN_POSTGRES_URL when set, else the one the fixture wrote. nullopt
// and `why` when there is none (no PostgreSQL binaries, or not run through CTest).
std::optional<std::string> postgresUrl(std::string* why);
// True when the tests' servers keep their data in PostgreSQL (QUORLIN_TEST_STORAGE).
bool testsOnPostgres();

// A schema of its own in the cluster, dropped with everything in it when the object goes.
// Throws when the cluster cannot be reached.
class PostgresSchema {
 public:
  explicit PostgresSchema(const std::string& clusterUrl);
  ~PostgresSchema();
  PostgresSchema(const PostgresSchema&) = delete;
  PostgresSchema& operator=(const PostgresSchema&) = delete;

  // The cluster's URL with this schema as the search path.
  const std::string& url() const { return url_; }
  const std::string& name() const { return name_; }

 private:
  std::string cluster_, name_, url_;
};

}  // namespace gameserver::testing
