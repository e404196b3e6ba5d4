#include "services/game-server/storage/postgres_pool.h"

namespace gameserver {

namespace {

// A database host that stops answering must not hold a request for ever: connections give
// up after 5 s unless the URL says otherwise.
std::string withTimeout(std::string url) {
  if (url.find("connect_timeout=") != std::string::npos) return url;
  return url + (url.find('?') == std::string::npos ? "?" : "&") + "connect_timeout=5";
}

}  // namespace

PostgresPool::PostgresPool(std::string url, int size) : url_(withTimeout(std::move(url))) {
  for (int i = 0; i < std::max(1, size); ++i) {
    slots_.push_back(std::make_unique<Slot>());
    free_.push_back(slots_.back().get());
  }
}

PostgresPool::Lease PostgresPool::acquire() {
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [this] { return !free_.empty(); });
  Slot* slot = free_.back();
  free_.pop_back();
  return Lease(*this, *slot);
}

void PostgresPool::release(Slot& slot) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(&slot);
  }
  freed_.notify_one();
}

PostgresDb& PostgresPool::Lease::db() {
  if (slot_->db && !slot_->db->usable()) {
    slot_->session.reset();
    slot_->db.reset();
  }
  if (!slot_->db) {
    slot_->db = std::make_unique<PostgresDb>(pool_.url_);
    slot_->session = std::make_unique<SqlSession>(*slot_->db);
  }
  return *slot_->db;
}

}  // namespace gameserver
