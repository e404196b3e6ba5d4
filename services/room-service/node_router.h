// The room service's entry on a node among several: every client connection goes through
// the router, which hands its messages to this node's hub, or, while the player is in a room
// of another node, over the node link to that room's node (node_link.h). The client's
// protocol is the same whichever node holds its room.
//
//   - Random joins look at this node's rooms first (the hub answers as ever); when none
//     matches, at the rooms of the other nodes (room_directory.h), oldest first for "fill".
//   - joinRoom and rejoinRoom of a room of another node, and createRoom of a name another
//     node holds, are decided with the directory; everything else goes to the hub.
//   - A player in a room of another node has a leg there: all its requests except hello go
//     to it (ping goes to both), and the leg's answers come back unchanged.
//   - When its connection breaks, the player keeps its place there for the room's keep time,
//     as on one node: this node keeps the player's session (and the way back to the place)
//     until then, so a reconnect with the session and rejoinRoom take it back.
//   - When the room's node goes (its link breaks or it stops renewing its directory entry),
//     its players here lose their connection: the client's own disconnection path follows.
//
// Answers from another node are checked before they are acted on; anything unreadable is
// skipped and logged.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "services/room-service/node_link.h"
#include "services/room-service/room_directory.h"
#include "services/room-service/room_hub.h"

namespace roomservice {

class NodeRouter final : public PeerEntry {
 public:
  using Clock = std::function<std::int64_t()>;  // milliseconds, never going back
  NodeRouter(RoomHub& hub, RoomDirectory& directory, NodeLinks& links, NodeStats& stats,
             Clock clock);
  ~NodeRouter() override;

  PeerId attach(PeerLink& client) override;
  void receive(PeerId route, std::string_view text) override;
  void detach(PeerId route) override;
  // Parked sessions and joins that took too long; call a few times a second.
  void tick();
  // The directory found `node` dead.
  void nodeGone(const std::string& node);

 private:
  struct RemotePlace;
  struct Join;
  struct Route;

  void fromClient(Route& r, std::string_view text);
  void fromHub(Route& r, const Message& m);
  void hubEnded(Route& r);
  void fromLeg(LegId leg, std::string_view text);
  void legGone(LegId leg);
  void joinRandom(Route& r, std::string_view text);
  void joinByName(Route& r, std::string_view text, std::string_view op);
  void tryNext(Route& r);
  void joinAnswer(Route& r, std::string_view text);
  void joinFailed(Route& r, std::optional<Message> answer);
  void finishJoin(Route& r, Message answer);  // by value: it may live in the join
  LegId openLeg(Route& r, const std::string& node);
  void closeLeg(LegId leg);
  void toClient(Route& r, const Message& m);
  void clientGone(Route& r);
  void endClient(Route& r);
  void retire(Route& r);
  void bury();

  RoomHub& hub_;
  RoomDirectory& directory_;
  NodeLinks& links_;
  NodeStats& stats_;
  Clock clock_;
  std::unordered_map<PeerId, std::unique_ptr<Route>> routes_;
  std::unordered_map<LegId, Route*> byLeg_;
  // Places of sessions whose connection the hub just replaced, for the new connection.
  std::map<std::string, std::unique_ptr<RemotePlace>> orphans_;
  std::vector<std::unique_ptr<Route>> retired_;  // freed outside the calls that ended them
  PeerId nextRoute_ = 1;
};

}  // namespace roomservice
