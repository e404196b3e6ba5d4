/*
 * Runs prepared statements over one libpqxx connection behind the row-by-row PreparedQuery
 * interface. makeQuery prepares the text under a name, and the query object collects parameters
 * until its first step() executes it. The whole result is then held in memory and later steps only
 * move through it. Calls to the server pass through guarded, so failures surface as StorageError.
 */
#include "services/game-server/storage/postgres_db.h"

#include <pqxx/prepared_statement>
#include <pqxx/result>

namespace gameserver {

class PostgresQuery final : public PreparedQuery {
 public:
  PostgresQuery(PostgresDb& db, std::string name) : db_(db), name_(std::move(name)) {}

  void reset() override {
    // Parameters are appended in order, so a query used again must be reset first, or the new
    // values would follow the old ones.
    params_.clear();
    result_ = pqxx::result();
    row_ = -1;
    ran_ = false;
  }
  void bind(std::int64_t v) override { params_.push_back(std::to_string(v)); }
  void bind(std::string_view v) override { params_.emplace_back(v); }
  bool step() override {
    if (!ran_) {
      result_ = db_.guarded([&] {
        return db_.work_->exec_prepared(name_, pqxx::prepare::make_dynamic_params(params_));
      });
      ran_ = true;
    }
    // row_ starts at -1: with two rows, step() gives true, true, false. A statement that returns
    // no rows gives false at once, though it has run.
    return ++row_ < static_cast<long>(result_.size());
  }
  std::int64_t integer(int col) const override {
    auto field = result_[static_cast<pqxx::result::size_type>(row_)][col];
    return field.is_null() ? 0 : field.as<std::int64_t>();
  }
  std::string text(int col) const override {
    auto field = result_[static_cast<pqxx::result::size_type>(row_)][col];
    return field.is_null() ? std::string() : std::string(field.c_str(), field.size());
  }
  std::int64_t changes() const override { return result_.affected_rows(); }

 private:
  PostgresDb& db_;
  std::string name_;
  std::vector<std::string> params_;
  pqxx::result result_;
  long row_ = -1;
  bool ran_ = false;
};

PostgresDb::PostgresDb(const std::string& url) {
  guarded([&] {
    connection_ = std::make_unique<pqxx::connection>(url);
    work_ = std::make_unique<pqxx::nontransaction>(*connection_);
  });
}

void PostgresDb::exec(const std::string& sql) {
  guarded([&] { work_->exec(sql); });
}

std::unique_ptr<PreparedQuery> PostgresDb::makeQuery(const std::string& sql) {
  // The counter keeps names unique within the connection: q1, q2 and so on.
  std::string name = "q" + std::to_string(++prepared_);
  guarded([&] { connection_->prepare(name, postgresParameters(sql)); });
  return std::make_unique<PostgresQuery>(*this, std::move(name));
}

}  // namespace gameserver
