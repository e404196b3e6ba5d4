// A connection to Redis on the room service's event loop, through hiredis's asynchronous
// interface (the descriptor is watched by Asio; nothing blocks). Commands are argument lists
// (never a formatted text, so no value can change what a command does); each reply goes to
// its callback on the loop, or nullptr when the connection went before the answer came. A
// subscription's callback hears every message of its channel.
//
// connect() starts a connection; `connected` or `lost` follows. After `lost` (refused,
// broken, or close()) connect() may be called again. Callbacks run on the loop, never inside
// connect() or command(); they may call command() but must not destroy the connection.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "services/redis_address.h"

struct redisAsyncContext;
struct redisReply;

namespace roomservice {

using services::parseRedisUrl;
using services::RedisAddress;

class RedisConnection {
 public:
  using Reply = std::function<void(const redisReply*)>;
  RedisConnection(boost::asio::io_context& loop, RedisAddress address);
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  void connect(std::function<void()> connected, std::function<void(std::string)> lost);
  bool isConnected() const { return connected_; }
  // Queued in order; ignored (the callback hears nullptr) when not connected.
  void command(const std::vector<std::string>& args, Reply reply = {});
  // SUBSCRIBE: `message` hears the payload of every message published on `channel`.
  void subscribe(const std::string& channel, std::function<void(std::string)> message);
  // Ends the connection at once (pending callbacks hear nullptr); `lost` follows.
  void close();

 private:
  struct Watch;
  static void onConnect(const redisAsyncContext* context, int status);
  static void onDisconnect(const redisAsyncContext* context, int status);
  void gone(std::string why);

  boost::asio::io_context& loop_;
  RedisAddress address_;
  redisAsyncContext* context_ = nullptr;
  std::shared_ptr<Watch> watch_;
  bool connected_ = false, destroying_ = false, closing_ = false;
  std::function<void()> onConnected_;
  std::function<void(std::string)> onLost_;
  std::function<void(std::string)> onMessage_;
};

}  // namespace roomservice
