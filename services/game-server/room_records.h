// Where the room service's match records enter the game server. keep() takes a record on
// the room service's thread and returns at once; one thread of the keeper stores the records
// in the order they came (a later hand-over of the same match replaces the earlier one), so
// the room service never waits for the disk. A report check first waits for the records
// handed over before it (settle()), so the winner's report finds the record of its match.
//
// The stored record carries the board's verdict ("board full", "last card") where the
// placements ended the match.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "protocol/match_record.h"

namespace gameserver {

class GameServer;

class RoomRecordKeeper {
 public:
  explicit RoomRecordKeeper(GameServer& server) : server_(server) {}
  ~RoomRecordKeeper();
  RoomRecordKeeper(const RoomRecordKeeper&) = delete;
  RoomRecordKeeper& operator=(const RoomRecordKeeper&) = delete;

  // Thread-safe; the record is stored soon after.
  void keep(matchrecord::RoomRecord record);
  // Waits until every record kept before this call is stored (at most 2 s).
  void settle();
  // Stores one record now, on the calling thread; false on a storage failure.
  bool store(const matchrecord::RoomRecord& record);

 private:
  void run();

  GameServer& server_;
  std::mutex mutex_;
  std::condition_variable wake_, stored_;
  std::deque<matchrecord::RoomRecord> queue_;
  std::uint64_t kept_ = 0, done_ = 0;
  bool stopping_ = false;
  std::thread worker_;  // started with the first record
};

}  // namespace gameserver
