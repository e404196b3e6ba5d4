/*
 * Lists this node's rooms in Redis for the other nodes and keeps a copy in memory of the rooms
 * they list. Each change here is written to the node's hash and then published; the others apply
 * the message to their view of the node. A heartbeat renews this node's expiring keys and reads
 * which nodes are alive, loading a new one whole and dropping one whose key has expired. Two
 * connections are used, one for commands and one for the subscription, and the directory counts as
 * up only with both. When either is lost, the views of the others are dropped and both start
 * again, after which this node's rooms are written anew.
 */
#include "services/room-service/room_directory.h"

#include <hiredis/hiredis.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <chrono>

namespace roomservice {

namespace asio = boost::asio;
using json = nlohmann::json;

namespace {

// A steady clock, so that setting the system's time cannot make a heartbeat look late.
std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A null, nil or other kind of reply gives an empty string, which callers then refuse as a node id
// or as JSON.
std::string text(const redisReply* r) {
  return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS)
             ? std::string(r->str, r->len)
             : std::string();
}

// Node ids are short names: they become parts of Redis keys and log lines.
bool validNodeId(const std::string& id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
  });
}

// "host:port" with an address literal (no name to look up) and a port.
bool validLinkAddress(const std::string& address) {
  // The last colon separates the port, so an IPv6 literal keeps its own colons.
  auto colon = address.rfind(':');
  if (colon == std::string::npos || colon + 1 >= address.size()) return false;
  boost::system::error_code ec;
  asio::ip::make_address(address.substr(0, colon), ec);
  if (ec) return false;
  const std::string port = address.substr(colon + 1);
  // At most five digits, so stoi cannot overflow: "99999" is converted and then refused by the
  // range test, and "123456" never gets that far.
  if (port.size() > 5 || !std::all_of(port.begin(), port.end(), ::isdigit)) return false;
  int n = std::stoi(port);
  return n > 0 && n < 65536;
}

}  // namespace

RoomDirectory::RoomDirectory(asio::io_context& loop, DirectorySettings settings, NodeStats& stats)
    : loop_(loop),
      settings_(std::move(settings)),
      stats_(stats),
      commands_(loop, settings_.redis),
      subscriber_(loop, settings_.redis),
      heartbeatTimer_(loop),
      retryTimer_(loop) {}

// Timer handlers hold a copy of the alive_ pointer and read it before touching the directory,
// since a handler already queued can still run after this.
RoomDirectory::~RoomDirectory() { *alive_ = false; }

void RoomDirectory::start() {
  connect();
  heartbeat();
}

// --- Redis's comings and goings ---------------------------------------------------------

void RoomDirectory::connect() {
  retrying_ = false;
  // The two connections may come up in either order; whichever is second finds the other's flag
  // set and calls connected().
  commands_.connect(
      [this] {
        commandsUp_ = true;
        if (subscribed_) connected();
      },
      [this](const std::string& why) { unavailable(why); });
  subscriber_.connect(
      [this] {
        subscriber_.subscribe(key("rooms"), [this](std::string m) { message(m); });
        subscribed_ = true;
        if (commandsUp_) connected();
      },
      [this](const std::string& why) { unavailable(why); });
}

void RoomDirectory::connected() {
  // Guards against a second call, which would write the whole list again.
  if (up_) return;
  up_ = true;
  spdlog::info("rooms: directory in Redis at {} as node {}: {} rooms of this node listed",
               settings_.redis.shown(), settings_.nodeId, local_.size());
  stats_.redisUp = true;  // after the log line: whoever sees the counter finds the line
  writeAll();
  heartbeat();
}

void RoomDirectory::unavailable(const std::string& why) {
  commandsUp_ = commandsUp_ && commands_.isConnected();
  subscribed_ = subscribed_ && subscriber_.isConnected();
  if (up_) {
    up_ = false;
    spdlog::warn(
        "rooms: Redis at {} unavailable ({}): this node keeps its {} rooms and offers only "
        "them until Redis is back",
        settings_.redis.shown(), why, local_.size());
    // The other nodes' rooms can no longer be followed, so none of them is offered; this node's
    // own stay in local_ for writeAll().
    dropAllViews();
    ++stats_.redisOutages;
    stats_.redisUp = false;
  }
  // Both connections start again together.
  commands_.close();
  // Closing a connection that is still open posts another loss, which comes back to this method.
  // By then up_ is false and retrying_ is true, so the outage is counted once and one retry is
  // scheduled.
  subscriber_.close();
  commandsUp_ = subscribed_ = false;
  // A round that was under way will not be answered now; left set, the flag would hold back the
  // first heartbeat after the reconnection.
  heartbeatPending_ = false;
  if (retrying_) return;
  retrying_ = true;
  retryTimer_.expires_after(std::chrono::milliseconds(settings_.heartbeatMs));
  retryTimer_.async_wait([this, alive = alive_](const boost::system::error_code& ec) {
    if (ec || !*alive) return;
    connect();
  });
}

// --- This node's rooms --------------------------------------------------------------------

void RoomDirectory::listed(const RoomListing& listing) {
  // Stored whether or not Redis is up, and keyed by the room's number, so listing a room again
  // replaces its earlier entry.
  local_[listing.seq] = listing;
  localNames_.insert({listing.version, listing.name});
  write(listing, false);
}

void RoomDirectory::unlisted(const RoomListing& listing) {
  local_.erase(listing.seq);
  localNames_.erase({listing.version, listing.name});
  write(listing, true);
}

void RoomDirectory::write(const RoomListing& listing, bool gone) {
  // Each change gets a higher number than the one before, which lets readers tell which of two
  // words on a room is newer.
  ++rev_;
  if (!up_) return;  // written again, whole, when Redis is back
  const std::string seq = std::to_string(listing.seq);
  json change = {{"node", settings_.nodeId}, {"rev", rev_}};
  if (gone) {
    // The hash changes before the message is published, on the same connection. A node that hears
    // the message and then reads the hash therefore finds the change in it.
    commands_.command({"HDEL", key("rooms:" + settings_.nodeId), seq});
    change["seq"] = listing.seq;
    change["closed"] = true;
  } else {
    json entry = {{"rev", rev_}, {"listing", toJson(listing)}};
    commands_.command({"HSET", key("rooms:" + settings_.nodeId), seq, entry.dump()});
    change["listing"] = entry["listing"];
  }
  commands_.command({"PUBLISH", key("rooms"), change.dump()});
}

void RoomDirectory::writeAll() {
  // Starts from an empty hash, so rooms closed while Redis was away, whose HDEL was never sent, do
  // not stay listed.
  const std::string hash = key("rooms:" + settings_.nodeId);
  commands_.command({"DEL", hash});
  std::vector<std::string> args = {"HSET", hash};
  auto flush = [&] {
    // The first two arguments are the command and the key; with nothing after them there is no
    // room to write, and Redis would refuse such an HSET.
    if (args.size() > 2) commands_.command(args);
    args.resize(2);
  };
  for (const auto& [seq, listing] : local_) {
    args.push_back(std::to_string(seq));
    args.push_back(json{{"rev", ++rev_}, {"listing", toJson(listing)}}.dump());
    // Two arguments per room, so a batch goes out at 256 rooms, when args reaches 514. With 600
    // rooms that makes batches of 256 and 256 here, and 88 in the last flush.
    if (args.size() >= 2 + 2 * 256) flush();
  }
  flush();
  // The reset is published after the whole hash is written, because the others answer it by
  // reading the hash again.
  commands_.command({"PEXPIRE", hash, std::to_string(settings_.nodeTtlMs)});
  // The address too: a node started again under its name may listen elsewhere now.
  commands_.command(
      {"PUBLISH", key("rooms"),
       json{{"node", settings_.nodeId}, {"reset", true}, {"address", settings_.linkAddress}}
           .dump()});
}

// --- Heartbeat: this node's keys renewed, the others' read ----------------------------------

void RoomDirectory::heartbeat() {
  // connected() calls this between two timer beats; cancelling the earlier wait keeps a single
  // chain of beats instead of adding a second. The timer is armed even while Redis is away.
  heartbeatTimer_.cancel();
  heartbeatTimer_.expires_after(std::chrono::milliseconds(settings_.heartbeatMs));
  heartbeatTimer_.async_wait([this, alive = alive_](const boost::system::error_code& ec) {
    if (!ec && *alive) heartbeat();
  });
  if (!up_) return;
  // One round at a time: a new one starts only when the last was answered. With a heartbeat of
  // 2000 ms, a round still open after more than 6000 ms ends the connections; this is looked at
  // only when a beat comes.
  if (heartbeatPending_) {
    // A Redis that takes this long to answer is as good as gone.
    if (steadyMs() - heartbeatSent_ > 3 * settings_.heartbeatMs)
      unavailable("no answer for " + std::to_string(3 * settings_.heartbeatMs) + " ms");
    return;
  }
  heartbeatPending_ = true;
  heartbeatSent_ = steadyMs();
  const std::string ttl = std::to_string(settings_.nodeTtlMs);
  // The key that says this node is alive. It expires by itself when the beats stop, so a crashed
  // node needs no farewell.
  commands_.command({"SET", key("node:" + settings_.nodeId),
                     json{{"address", settings_.linkAddress}}.dump(), "PX", ttl});
  // A hash created by the first HSET after an empty list has no expiry until this line gives it
  // one.
  commands_.command({"PEXPIRE", key("rooms:" + settings_.nodeId), ttl});
  // Repeated at every beat, since another node removes this one from the set when it finds its key
  // expired.
  commands_.command({"SADD", key("nodes"), settings_.nodeId});
  commands_.command({"SMEMBERS", key("nodes")}, [this](const redisReply* r) {
    if (!r || r->type != REDIS_REPLY_ARRAY) return void(heartbeatPending_ = false);
    std::vector<std::string> ids;
    std::vector<std::string> mget = {"MGET"};
    for (std::size_t i = 0; i < r->elements; ++i) {
      std::string id = text(r->element[i]);
      if (id == settings_.nodeId) continue;
      if (!validNodeId(id)) {
        skipped("node id", "not a node name");
        continue;
      }
      // ids and the keys of MGET grow together, so value i of the answer belongs to ids[i].
      ids.push_back(id);
      mget.push_back(key("node:" + id));
    }
    if (ids.empty()) {
      heartbeatPending_ = false;
      // Called even with no other node in the set, so that the ones still known here are found
      // gone. The null values are never read, as the loop over ids does not run.
      return nodesRead(ids, nullptr);
    }
    commands_.command(mget, [this, ids](const redisReply* values) {
      heartbeatPending_ = false;
      // An answer of another shape is ignored: the views stay as they are until the next beat, and
      // no node is taken for dead.
      if (values && values->type == REDIS_REPLY_ARRAY && values->elements == ids.size())
        nodesRead(ids, values);
    });
  });
}

void RoomDirectory::nodesRead(const std::vector<std::string>& ids, const redisReply* values) {
  std::set<std::string> alive;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const redisReply* value = values->element[i];
    // The node's key has expired: it leaves the set and, not being put in `alive`, is dropped
    // below if it was known.
    if (value->type == REDIS_REPLY_NIL) {
      commands_.command({"SREM", key("nodes"), ids[i]});
      continue;
    }
    json j = json::parse(text(value), nullptr, false);
    std::string address =
        j.is_object() && j.contains("address") && j["address"].is_string() ? j["address"] : "";
    // A node without a usable address is not counted alive either, so one that was known before is
    // dropped like a dead one.
    if (!validLinkAddress(address)) {
      skipped("node " + ids[i], "its address is not host:port");
      continue;
    }
    alive.insert(ids[i]);
    // Only a node not seen before is loaded; the rooms of a known one are kept up to date by its
    // messages.
    auto [it, fresh] = nodes_.try_emplace(ids[i]);
    it->second.address = address;
    if (fresh) {
      spdlog::info("rooms: node {} at {} joined", ids[i], address);
      load(ids[i]);
    }
  }
  // Collected first, because dropNode() erases from the map this loop walks.
  std::vector<std::string> dead;
  for (const auto& [id, view] : nodes_)
    if (!alive.count(id)) dead.push_back(id);
  for (const auto& id : dead) {
    spdlog::info("rooms: node {} is gone: its rooms leave the directory", id);
    // The node leaves the directory before onNodeGone is told, so whoever hears it and asks here
    // no longer finds its rooms.
    dropNode(id);
    if (onNodeGone) onNodeGone(id);
  }
  stats_.nodes = nodes_.size();
}

void RoomDirectory::load(const std::string& node) {
  // What the node held before goes: a node that started again numbers its rooms and
  // changes from 1 again, so nothing of its earlier life may outrank them.
  NodeView& fresh = nodes_[node];
  clearRooms(node, fresh);
  fresh.loading = true;
  fresh.closedWhileLoading.clear();
  commands_.command({"HGETALL", key("rooms:" + node)}, [this, node](const redisReply* r) {
    // Looked up again, because the node may have been dropped while the answer was on its way, and
    // a reference kept from before would then dangle.
    auto it = nodes_.find(node);
    if (it == nodes_.end()) return;
    NodeView& view = it->second;
    view.loading = false;
    if (r && r->type == REDIS_REPLY_ARRAY)
      for (std::size_t i = 0; i + 1 < r->elements; i += 2) {
        // HGETALL answers with fields and values in turn, so the value is at i + 1. The field is
        // not used: the room's number comes from the listing itself.
        json entry = json::parse(text(r->element[i + 1]), nullptr, false);
        std::string why;
        auto listing = entry.is_object() && entry.contains("listing")
                           ? listingFromJson(entry["listing"], &why)
                           : std::nullopt;
        if (!listing || !entry.contains("rev") || !entry["rev"].is_number_unsigned()) {
          skipped("a room of node " + node, why.empty() ? "no listing or rev" : why);
          continue;
        }
        // The hash may have been read before the room was removed from it while the message of its
        // closing was heard first; without this the closed room would come back and stay.
        if (view.closedWhileLoading.count(listing->seq)) continue;
        // A message heard during the load may already have brought a newer word. If it put room 4
        // at rev 7 and the hash still says rev 5, upsert() keeps rev 7.
        upsert(node, view, entry["rev"].get<std::uint64_t>(), std::move(*listing));
      }
    view.closedWhileLoading.clear();
    countRooms();
  });
}

// --- Changes published by the others --------------------------------------------------------

void RoomDirectory::message(const std::string& textIn) {
  json m = json::parse(textIn, nullptr, false);
  if (!m.is_object() || !m.contains("node") || !m["node"].is_string())
    return skipped("a directory message", "not an object naming its node");
  const std::string node = m["node"];
  // The channel is shared, so this node hears its own messages too; its rooms are in local_ and
  // must not appear among the others'.
  if (node == settings_.nodeId) return;
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return;  // not known live yet: the heartbeat loads it whole
  NodeView& view = it->second;
  if (flagField(m, "reset")) {
    const std::string address =
        m.contains("address") && m["address"].is_string() ? m["address"] : "";
    if (!validLinkAddress(address))
      return skipped("a message of node " + node, "its address is not host:port");
    // Updated before the load, so linkAddress() gives the new address at once instead of waiting
    // for the next heartbeat.
    view.address = address;
    return load(node);
  }
  // Negative numbers and fractions are refused here, before the conversion to an unsigned 64-bit
  // value.
  if (!m.contains("rev") || !m["rev"].is_number_unsigned())
    return skipped("a message of node " + node, "no rev");
  const std::uint64_t rev = m["rev"];
  if (flagField(m, "closed")) {
    if (!m.contains("seq") || !m["seq"].is_number_unsigned())
      return skipped("a message of node " + node, "no room number");
    const std::uint64_t seq = m["seq"];
    // Noted even when the view does not hold the room yet, as the answer to the load may still
    // bring it.
    if (view.loading) view.closedWhileLoading.insert(seq);
    erase(node, view, seq);
  } else {
    std::string why;
    auto listing = m.contains("listing") ? listingFromJson(m["listing"], &why) : std::nullopt;
    if (!listing) return skipped("a message of node " + node, why.empty() ? "no listing" : why);
    upsert(node, view, rev, std::move(*listing));
  }
  countRooms();
}

void RoomDirectory::upsert(const std::string& node, NodeView& view, std::uint64_t rev,
                           RoomListing listing) {
  // Keeps names_ in step with the view: for each version and name it counts, per node, the rooms
  // that bear it.
  auto it = view.rooms.find(listing.seq);
  if (it != view.rooms.end()) {
    if (it->second.rev >= rev) return;  // an older word on the room
    // The old entry goes through erase() instead of being overwritten, so its count in names_ is
    // taken back even if the room's name has changed.
    erase(node, view, listing.seq);
  }
  ++names_[{listing.version, listing.name}][node];
  // Taken before the listing is moved into the map.
  const std::uint64_t seq = listing.seq;
  view.rooms[seq] = {rev, std::move(listing)};
}

void RoomDirectory::erase(const std::string& node, NodeView& view, std::uint64_t seq) {
  auto it = view.rooms.find(seq);
  if (it == view.rooms.end()) return;
  // Found before the room is erased, since the key is built from the room's own listing.
  auto named = names_.find({it->second.listing.version, it->second.listing.name});
  view.rooms.erase(it);
  if (named == names_.end()) return;
  auto count = named->second.find(node);
  // A node with two rooms of one name goes from 2 to 1 and stays under the name; at 0 it is
  // removed, and a name left without nodes goes as well.
  if (count != named->second.end() && --count->second == 0) named->second.erase(count);
  if (named->second.empty()) names_.erase(named);
}

void RoomDirectory::dropNode(const std::string& node) {
  auto it = nodes_.find(node);
  if (it == nodes_.end()) return;
  clearRooms(node, it->second);
  nodes_.erase(node);
  countRooms();
}

void RoomDirectory::clearRooms(const std::string& node, NodeView& view) {
  // The numbers are copied first, because erase() changes the map; going through it also keeps the
  // counts in names_ right.
  std::vector<std::uint64_t> seqs;
  for (const auto& [seq, entry] : view.rooms) seqs.push_back(seq);
  for (auto seq : seqs) erase(node, view, seq);
}

void RoomDirectory::dropAllViews() {
  // Both maps can be emptied at once, since names_ counts only rooms held in these views.
  // onNodeGone is not called: losing Redis is not taken as the end of the other nodes.
  nodes_.clear();
  names_.clear();
  stats_.nodes = 0;
  countRooms();
}

void RoomDirectory::skipped(const std::string& what, const std::string& why) {
  // Every skipped entry counts, repeated or not. The log takes each distinct text once and falls
  // silent after 1000 of them, which also bounds the set's memory.
  ++stats_.malformedEntries;
  // A bad entry read at every heartbeat is told once.
  if (reported_.size() < 1000 && reported_.insert(what + ": " + why).second)
    spdlog::warn("rooms: skipped {} from Redis: {}", what, why);
}

void RoomDirectory::countRooms() {
  // Counted afresh over all the views, so callers run it once after a batch of changes instead of
  // for each room.
  std::size_t n = 0;
  for (const auto& [id, view] : nodes_) n += view.rooms.size();
  stats_.remoteRooms = n;
}

// --- What the router asks -------------------------------------------------------------------

std::vector<RoomDirectory::Found> RoomDirectory::candidates(const std::string& version,
                                                            const std::string& lobby,
                                                            roomproto::LobbyType type,
                                                            const RandomJoinTerms& terms, bool fill,
                                                            std::size_t most) {
  // The matches are copied, so the result stays valid when the views change later.
  std::vector<Found> found;
  for (const auto& [id, view] : nodes_)
    for (const auto& [seq, entry] : view.rooms) {
      const RoomListing& l = entry.listing;
      if (l.version == version && l.lobby == lobby && l.lobbyType == type &&
          matchesRandomJoin(l, terms))
        found.push_back({id, l});
    }
  if (fill)
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.listing.created < b.listing.created; });
  else
    std::shuffle(found.begin(), found.end(), random_);
  // Cut only after the ordering: of 12 matches with `most` at 5, "fill" keeps the five oldest and
  // the other modes keep a random five.
  if (found.size() > most) found.resize(most);
  return found;
}

std::optional<RoomDirectory::Found> RoomDirectory::find(const std::string& version,
                                                        const std::string& name) const {
  // names_ tells which nodes hold the name, so only their rooms are searched, and an unknown name
  // costs one lookup.
  auto named = names_.find({version, name});
  if (named == names_.end()) return std::nullopt;
  // Several nodes may list the same version and name at once; the room created first wins, and of
  // two equally old the one met first stays.
  std::optional<Found> oldest;
  for (const auto& [node, count] : named->second) {
    auto view = nodes_.find(node);
    if (view == nodes_.end()) continue;
    for (const auto& [seq, entry] : view->second.rooms)
      if (entry.listing.version == version && entry.listing.name == name &&
          (!oldest || entry.listing.created < oldest->listing.created))
        oldest = Found{node, entry.listing};
  }
  return oldest;
}

bool RoomDirectory::isLocal(const std::string& version, const std::string& name) const {
  // Answers from this node's own lists, so it holds while Redis is away too.
  return localNames_.count({version, name}) > 0;
}

std::optional<std::string> RoomDirectory::linkAddress(const std::string& node) const {
  auto it = nodes_.find(node);
  // Without a view there is no address, which is the case for every other node during a Redis
  // outage.
  if (it == nodes_.end()) return std::nullopt;
  return it->second.address;
}

}  // namespace roomservice
