// Settings of the room service: its listener and the limits it holds every connection and
// room to. Defaults here; loadRoomSettings reads the [rooms] table of the server's TOML file
// over them (an unknown key, a wrong type or a value out of range is an error naming the key).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace roomservice {

struct RoomSettings {
  bool enabled = true;  // false: quorlin-server runs without a room listener
  std::string listenAddress = "127.0.0.1";
  int port = 8081;

  // Per connection.
  std::size_t maxMessageBytes = 4096;  // larger messages are refused with an error answer
  int messagesPerSecond = 40;          // sustained rate; faster messages are refused
  int burstMessages = 80;              // how many may come at once
  int floodCloseCount = 400;           // refused messages in a row that end the connection
  // No message at all for this long ends the connection: idle clients, and half-open ones
  // whose other end is gone without a word. Clients ping to stay.
  int idleTimeoutSeconds = 30;
  int handshakeTimeoutSeconds = 10;
  std::size_t sendQueueBytes = 1 << 20;  // a reader this far behind is disconnected

  // Rooms.
  int maxPlayersPerRoom = 16;
  int maxPlayerTtlSeconds = 300;  // the longest time a dropped player may keep its place
  std::size_t maxRoomProperties = 32;
  std::size_t maxKeptCalls = 1024;  // kept calls one room stores
  std::size_t maxRooms = 200000;
  std::size_t maxLobbies = 64;  // per version text

  // Several nodes (room_node.h). With a Redis URL ([redis] url) this node lists its rooms
  // there and finds the other nodes' rooms; empty: the node serves alone.
  std::string redisUrl;
  std::string redisPrefix = "quorlin:";  // every key and channel of the directory
  std::string nodeId;                    // empty: a random one at start
  int nodePort = 8091;                   // the node link listener
  std::string nodeListenAddress;         // where it binds; empty: listen_address
  std::string nodeAddress;  // host:port other nodes reach the link at; empty: listen_address
  std::string nodeSecret;   // shared by every node; no default: it must be set with redis.url
};

std::optional<RoomSettings> loadRoomSettings(const std::string& path, std::string* error);
// The checks loadRoomSettings applies, for values changed by flags ("" when fine).
std::string validateRoomSettings(const RoomSettings& settings);

}  // namespace roomservice
