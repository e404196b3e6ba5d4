// Runs GameServer::upkeep() (season resets, the tournament schedule) at once and then every
// `period` on a thread of its own, until destroyed. The server runs one while it serves.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "services/game-server/game_server.h"

namespace gameserver {

class UpkeepTimer {
 public:
  UpkeepTimer(GameServer& server, std::chrono::milliseconds period);
  ~UpkeepTimer();
  UpkeepTimer(const UpkeepTimer&) = delete;
  UpkeepTimer& operator=(const UpkeepTimer&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace gameserver
