// What a room's watcher hears from the hub: rooms opening and closing, players entering and
// leaving, property changes and remote calls, each after the hub has accepted it and with
// the sender's actor number as the hub stamped it. The hub knows nothing of the game; a
// watcher (the match recorder, match_recorder.h) gives the calls their meaning.
//
// Called on the hub's thread, from inside RoomHub::receive(), detach() and tick(); a watcher
// must not call back into the hub. Rooms are named by the hub's sequence number, which no
// other room of the same hub ever takes (a room's name can come back after it closed).
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "protocol/room_messages.h"

namespace roomservice {

class RoomObserver {
 public:
  enum class Leaving {
    dropped,  // the connection broke: the place is kept for the room's keep time
    left,     // left the room keeping the place
    gone      // the place is given up (left for good, or the keep time ran out)
  };
  virtual ~RoomObserver() = default;
  virtual void roomOpened(std::uint64_t room, std::string_view name,
                          const roomproto::Properties& properties) = 0;
  virtual void playerEntered(std::uint64_t room, int actor, bool rejoined) = 0;
  virtual void playerLeft(std::uint64_t room, int actor, Leaving how) = 0;
  virtual void propertiesSet(std::uint64_t room, int actor, const roomproto::Properties& set) = 0;
  virtual void called(std::uint64_t room, int actor, std::string_view name,
                      const nlohmann::json& args) = 0;
  // Whether the calls of `room` matter to the watcher: the hub reads a call's arguments
  // for it only then.
  virtual bool wantsCalls(std::uint64_t room) const { return true; }
  virtual void roomClosed(std::uint64_t room) = 0;
};

}  // namespace roomservice
