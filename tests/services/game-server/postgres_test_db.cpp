/*
 * Finds the tests' PostgreSQL cluster and gives each PostgresSchema object a schema of its own
 * there. A caller gets the cluster's URL from postgresUrl and passes it to the constructor, which
 * creates the schema and builds a URL that selects it. No connection is held in between: the
 * destructor connects again through the kept cluster URL to drop the schema.
 */
#include "tests/services/game-server/postgres_test_db.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <pqxx/pqxx>
#include <random>

namespace gameserver::testing {

std::optional<std::string> postgresUrl(std::string* why) {
  // A variable that is set but empty counts as unset.
  if (const char* url = std::getenv("QUORLIN_POSTGRES_URL"); url && *url) return std::string(url);
  std::ifstream state(std::string(QUORLIN_BINARY_DIR) + "/postgres-cluster.state");
  std::string line;
  if (!state || !std::getline(state, line) || line.empty()) {
    *why =
        "no PostgreSQL cluster: run through ctest (its postgres fixture starts one) or set "
        "QUORLIN_POSTGRES_URL";
    return std::nullopt;
  }
  // The state file may hold a reason instead of a URL; the text after the six characters of "skip:
  // " goes to the caller.
  if (line.rfind("skip: ", 0) == 0) {
    *why = line.substr(6);
    return std::nullopt;
  }
  return line;
}

bool testsOnPostgres() {
  const char* engine = std::getenv("QUORLIN_TEST_STORAGE");
  return engine && std::string(engine) == "postgres";
}

PostgresSchema::PostgresSchema(const std::string& clusterUrl) : cluster_(clusterUrl) {
  static std::atomic<int> counter{0};
  std::random_device random;
  // The process id keeps parallel test processes apart, the counter the schemas within one
  // process.
  name_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
          std::to_string(random() % 100000);
  pqxx::connection connection(cluster_);
  pqxx::nontransaction(connection).exec("CREATE SCHEMA " + name_);
  // %3D is an encoded "=", since the option's value itself contains one.
  url_ = cluster_ + (cluster_.find('?') == std::string::npos ? "?" : "&") +
         "options=-csearch_path%3D" + name_;
}

PostgresSchema::~PostgresSchema() {
  try {
    pqxx::connection connection(cluster_);
    pqxx::nontransaction(connection).exec("DROP SCHEMA " + name_ + " CASCADE");
  } catch (const std::exception&) {
    // The cluster is thrown away at the end of the run anyway.
  }
}

}  // namespace gameserver::testing
