// The HTTP/1.1 front of the game server (Boost.Beast): accepts connections, reads one request
// at a time with a size limit and a deadline, hands it to GameServer::handle and writes the
// answer as text/plain, keeping the connection open when the client asks for it. A request
// over the limit is answered 413 and the connection closed; a client that does not deliver a
// whole request within the deadline is disconnected. Connections run on a few event loops;
// the handler runs on a separate pool, since a save waits for its commit to reach the disk.
// Each client address may hold a limited number of connections (more are closed at once);
// when the process runs out of descriptors, accepting pauses briefly and retries instead of
// spinning, and the failure is logged at most once a second.
#pragma once

#include <memory>
#include <string>

#include "services/game-server/game_server.h"

namespace gameserver {

class HttpFront {
 public:
  HttpFront(GameServer& server, const ServerConfig& config);
  ~HttpFront();

  // Binds the listen address; false with `error` set when it cannot.
  bool listen(std::string* error);
  // The bound port (useful with port 0).
  unsigned short port() const;
  // Serves until stop(); blocks the calling thread, which joins the pool.
  void run();
  // Safe from any thread and from signal handling code run on the pool.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Raises the soft limit of open descriptors to the hard limit (connections are descriptors);
// the limit now in force, -1 when unlimited or unknown.
int raiseDescriptorLimit();

}  // namespace gameserver
