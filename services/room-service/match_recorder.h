// The match recorder: watches the rooms of the game ("C1" among their properties) and keeps
// the record of each match (protocol/match_record.h) from the messages the hub relays. It
// hands the record to its sink when a player claims the victory ("win"), so the winner's
// report finds it, and again, complete, when the room closes. A message the clients would
// not act on (a placement whose move number is not above the count, or whose player field
// is not its sender's side; a toss not sent by the creator) is left out, as the clients
// leave it out.
//
// Single-threaded like the hub; the sink runs on the hub's thread and must not block for
// long (the server's sink queues the record for its storage).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

#include "protocol/match_record.h"
#include "services/room-service/room_observer.h"

namespace roomservice {

class MatchRecorder final : public RoomObserver {
 public:
  using Sink = std::function<void(const matchrecord::RoomRecord&)>;
  using Clock = std::function<std::int64_t()>;  // milliseconds, never going back
  // `clock` times the record (the hub's clock), `wallSeconds` dates it.
  MatchRecorder(Sink sink, Clock clock, std::function<std::int64_t()> wallSeconds);
  ~MatchRecorder() override;

  void roomOpened(std::uint64_t room, std::string_view name,
                  const roomproto::Properties& properties) override;
  void playerEntered(std::uint64_t room, int actor, bool rejoined) override;
  void playerLeft(std::uint64_t room, int actor, Leaving how) override;
  void propertiesSet(std::uint64_t room, int actor, const roomproto::Properties& set) override;
  void called(std::uint64_t room, int actor, std::string_view name,
              const nlohmann::json& args) override;
  bool wantsCalls(std::uint64_t room) const override { return rooms_.count(room) != 0; }
  void roomClosed(std::uint64_t room) override;

  // Rooms being recorded now.
  std::size_t open() const { return rooms_.size(); }

 private:
  struct Recording;
  Recording* find(std::uint64_t room, int actor, int* side);
  void decide(Recording& r, int winner);
  void note(Recording& r, matchrecord::Happening what, int side);

  Sink sink_;
  Clock clock_;
  std::function<std::int64_t()> wallSeconds_;
  std::unordered_map<std::uint64_t, std::unique_ptr<Recording>> rooms_;
};

}  // namespace roomservice
