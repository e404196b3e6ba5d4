/*
 * Queues match records and stores them on one worker thread, which replays each to determine its
 * end before writing it. Two running counts, records kept and records done, let settle() wait for
 * a number instead of a particular record. The mutex guards the queue, the counts and the stop
 * flag, and is released during the slow store.
 */
#include "services/game-server/room_records.h"

#include <spdlog/spdlog.h>

#include "services/game-server/game_server.h"
#include "services/game-server/match_check.h"

namespace gameserver {

RoomRecordKeeper::~RoomRecordKeeper() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void RoomRecordKeeper::keep(matchrecord::RoomRecord record) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(record));
    ++kept_;
    // Started under the mutex, so two first callers cannot both create a worker.
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

void RoomRecordKeeper::settle() {
  std::unique_lock lock(mutex_);
  // Fixed on entry, so records kept later do not prolong the wait.
  const std::uint64_t target = kept_;
  stored_.wait_for(lock, std::chrono::seconds(2), [&] { return done_ >= target; });
}

bool RoomRecordKeeper::store(const matchrecord::RoomRecord& given) {
  matchrecord::RoomRecord record = given;
  record.end = matchrecord::endOf(record, replayRoomRecord(record, server_.catalogue()));
  StoredRoomRecord row{0,
                       record.id,
                       record.room,
                       record.openedAt,
                       server_.now(),
                       record.players[0].account,
                       record.players[1].account,
                       record.mode,
                       matchrecord::toJson(record).dump(),
                       0};
  return server_.storage().write([&](StorageSession& s) {
    s.putRoomRecord(row);
    return true;
  });
}

void RoomRecordKeeper::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    // The stop flag alone does not end the loop; the queue is drained first.
    if (queue_.empty()) return;  // stopping, and everything is stored
    matchrecord::RoomRecord record = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    if (!store(record)) spdlog::error("the record of room {} could not be stored", record.room);
    lock.lock();
    // Counted after a failed store too, or settle() would wait out its limit for that record.
    ++done_;
    stored_.notify_all();
  }
}

}  // namespace gameserver
