/*
 * Carries players' connections between nodes: each player of one node who is in a room of another
 * is a numbered leg, and all legs to a node share one TCP link. The connecting side opens legs and
 * passes their text; the accepting side attaches each leg to its own hub as if it were a local
 * connection. Both ends exchange a hello and then a proof of the shared secret before any leg
 * frame is handled. Errors end in Link::fail(), which closes the socket and ends every leg on it.
 * State is shared without locks, so calls and handlers belong on the loop's thread.
 */
#include "services/room-service/node_link.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <spdlog/spdlog.h>

#include <boost/asio.hpp>
#include <nlohmann/json.hpp>
#include <set>

namespace roomservice {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using json = nlohmann::json;

namespace {

// These values go on the wire, so both nodes must agree on them. Hello and proof travel with leg
// 0; open goes from connector to acceptor, text and close go both ways.
enum Kind : unsigned char { hello = 1, proof = 2, open = 3, text = 4, close = 5 };
// Length, kind and leg id. The length field counts what follows it: a 100-byte payload has length
// 109 and takes 113 bytes on the wire.
constexpr std::size_t kHeader = 4 + 1 + 8;
constexpr std::size_t kMaxPayload = 1 << 20;
constexpr std::size_t kMaxBacklog = 64u << 20;  // a peer this far behind on reading is cut off
constexpr int kHandshakeSeconds = 5;

std::string hex(const unsigned char* bytes, std::size_t n) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += kHex[bytes[i] >> 4], out += kHex[bytes[i] & 15];
  return out;
}

// 32 bytes make the 64 hex digits hearHello() insists on. Without randomness it throws, because a
// repeated nonce would let an old proof fit a new link.
std::string nonce() {
  unsigned char bytes[32];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes");
  return hex(bytes, sizeof bytes);
}

bool isHex(const std::string& s, std::size_t n) {
  return s.size() == n && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The allowed characters exclude the line feed that separates the fields in proofOf(), so an id
// cannot run into the next field.
bool validNodeId(const std::string& id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
  });
}

// The proof a node of `role` gives: it binds both ids, both nonces and the role, so a proof
// can be neither replayed on another link nor reflected back at its sender.
std::string proofOf(const std::string& secret, std::string_view role, const std::string& self,
                    const std::string& peer, const std::string& selfNonce,
                    const std::string& peerNonce) {
  // `self` and `peer` are seen from the node giving the proof; the checking node must pass them,
  // and the nonces, the other way round to get the same bytes.
  std::string data = "quorlin node link 1\n" + std::string(role) + "\n" + self + "\n" + peer +
                     "\n" + selfNonce + "\n" + peerNonce;
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), mac, &size);
  return hex(mac, size);
}

}  // namespace

struct NodeLinks::Acceptor {
  explicit Acceptor(asio::io_context& loop) : acceptor(loop) {}
  tcp::acceptor acceptor;
};

// One TCP connection to another node, in either role. Its pending handlers hold a shared_ptr, so
// it can outlive its entry in the owner's maps.
struct NodeLinks::Link : std::enable_shared_from_this<Link> {
  enum class Role { connector, acceptor };

  // A player of the peer node in a room of this node: one more connection to the hub.
  struct Hosted final : PeerLink {
    Link* link = nullptr;
    LegId leg = 0;
    // 0 until attach() has returned and again once the leg has ended; deliver() and end() do
    // nothing then.
    PeerId peer = 0;
    void deliver(const Message& m) override {
      if (peer) link->frame(Kind::text, leg, *m);
    }
    void end() override {
      // The hub has forgotten the leg: the peer hears it is gone, after its last message.
      if (!peer) return;
      peer = 0;
      link->frame(Kind::close, leg, {});
      --link->owner->stats_.legsHosted;
      // The hub is calling into this object now, so erasing it here would destroy it under its own
      // method; the erase waits for a later turn of the loop.
      asio::post(link->socket.get_executor(),
                 [self = link->shared_from_this(), leg = leg] { self->hosted.erase(leg); });
    }
  };

  Link(NodeLinks& o, tcp::socket s, Role r, std::string expected)
      : owner(&o), socket(std::move(s)), role(r), peer(std::move(expected)), timer(owner->loop_) {}

  std::string_view roleText(Role r) const {
    return r == Role::connector ? "connector" : "acceptor";
  }

  void start() {
    selfNonce = nonce();
    frame(Kind::hello, 0, json{{"node", owner->settings_.nodeId}, {"nonce", selfNonce}}.dump());
    timer.expires_after(std::chrono::seconds(kHandshakeSeconds));
    // Cancelling the timer completes this with an error, so a link that came up or failed in time
    // is not refused here.
    timer.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
      if (!ec && !self->up) self->refuse("no proof in time");
    });
    read();
  }

  // The next read starts after the frames of this one are handled, so `piece` is not overwritten
  // while in use.
  void read() {
    socket.async_read_some(
        asio::buffer(piece),
        [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
          if (self->closed) return;
          if (ec) return self->fail(ec == asio::error::eof ? "closed by the peer" : ec.message());
          self->in.append(self->piece.data(), n);
          self->frames();
          if (!self->closed) self->read();
        });
  }

  // Handles each complete frame in `in` and keeps the unfinished tail for the next read. TCP may
  // split a frame or join several in one piece.
  void frames() {
    std::size_t at = 0;
    while (!closed && in.size() - at >= 4) {
      const auto* p = reinterpret_cast<const unsigned char*>(in.data() + at);
      std::size_t length = (std::size_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
      // Checked before waiting for the body, so a false length cannot make `in` grow without
      // limit. Accepted lengths run from 9 (no payload) to 1048585.
      if (length < kHeader - 4 || length > kHeader - 4 + kMaxPayload)
        return malformed("a frame of " + std::to_string(length) + " bytes");
      if (in.size() - at < 4 + length) break;
      unsigned char kind = p[4];
      LegId leg = 0;
      for (int i = 0; i < 8; ++i) leg = (leg << 8) | p[5 + i];
      // The payload is a view into `in`, valid until the erase below; whoever keeps it must copy
      // it.
      handle(kind, leg, std::string_view(in.data() + at + kHeader, length + 4 - kHeader));
      at += 4 + length;
    }
    if (!closed) in.erase(0, at);
  }

  void handle(unsigned char kind, LegId leg, std::string_view payload) {
    if (kind == Kind::hello) return hearHello(payload);
    if (kind == Kind::proof) return hearProof(payload);
    if (!up) return refuse("a frame before the proof");
    if (role == Role::acceptor) {
      if (kind == Kind::open) {
        if (hosted.count(leg) || hosted.size() >= owner->settings_.maxLegs)
          return malformed("leg " + std::to_string(leg) + " opened twice or too many legs");
        auto h = std::make_unique<Hosted>();
        h->link = this;
        h->leg = leg;
        // The map owns the object before the hub gets a reference to it, and its heap address
        // stays put as other legs come and go.
        Hosted& placed = *(hosted[leg] = std::move(h));
        placed.peer = owner->hub_.attach(placed);
        ++owner->stats_.legsHosted;
        return;
      }
      auto it = hosted.find(leg);
      if (kind == Kind::text) {
        // Text for a leg that is gone is dropped quietly: it may have been under way when the hub
        // ended the leg.
        if (it != hosted.end() && it->second->peer) owner->hub_.receive(it->second->peer, payload);
        return;
      }
      if (kind == Kind::close) {
        if (it != hosted.end() && it->second->peer) {
          // Cleared before detach(), so nothing the hub does in response is sent back on a leg the
          // peer has already closed.
          PeerId p = std::exchange(it->second->peer, 0);
          --owner->stats_.legsHosted;
          owner->hub_.detach(p);
          hosted.erase(leg);
        }
        return;
      }
    } else {
      if (kind == Kind::text) {
        if (legs.count(leg) && owner->legText) owner->legText(leg, payload);
        return;
      }
      if (kind == Kind::close) {
        // Already closed from this side while the peer's close was under way: the owner is not
        // told.
        if (!legs.erase(leg)) return;
        owner->legs_.erase(leg);
        if (owner->legClosed) owner->legClosed(leg);
        return;
      }
    }
    // Reached by unknown kinds and by an open sent to the connector, which hosts no legs.
    malformed("a frame of kind " + std::to_string(kind));
  }

  void hearHello(std::string_view payload) {
    // A non-empty peerNonce marks that the hello was heard; a second one would change the values
    // the proofs are built on.
    if (!peerNonce.empty()) return refuse("a second hello");
    // With exceptions off, bad JSON gives a value that is no object, so both fields stay empty and
    // the hello is refused.
    json j = json::parse(payload, nullptr, false);
    std::string node =
        j.is_object() && j.contains("node") && j["node"].is_string() ? j["node"] : "";
    std::string n =
        j.is_object() && j.contains("nonce") && j["nonce"].is_string() ? j["nonce"] : "";
    if (!validNodeId(node) || !isHex(n, 64)) return refuse("a malformed hello");
    // The connector knows which node it dialled; the acceptor takes the id from the hello, a mere
    // claim until the proof holds.
    if (role == Role::connector && node != peer)
      return refuse("it says it is node " + node + ", not " + peer);
    if (node == owner->settings_.nodeId) return refuse("it claims this node's own id");
    peer = node;
    peerNonce = n;
    frame(Kind::proof, 0,
          proofOf(owner->settings_.secret, roleText(role), owner->settings_.nodeId, peer, selfNonce,
                  peerNonce));
  }

  void hearProof(std::string_view payload) {
    if (peerNonce.empty() || up) return refuse("a proof out of turn");
    // Rebuilds the proof from the peer's side. If A connects to B, A sends connector, A, B, A's
    // nonce, B's nonce; B, as acceptor, computes exactly that order here.
    const std::string expected =
        proofOf(owner->settings_.secret,
                roleText(role == Role::connector ? Role::acceptor : Role::connector), peer,
                owner->settings_.nodeId, peerNonce, selfNonce);
    // The sizes must match first, since the comparison reads that many bytes from both.
    // CRYPTO_memcmp takes the same time wherever the first difference lies.
    if (payload.size() != expected.size() ||
        CRYPTO_memcmp(payload.data(), expected.data(), expected.size()) != 0)
      return refuse("a wrong proof (is node_secret the same on both nodes?)");
    up = true;
    timer.cancel();
    ++owner->stats_.linksUp;
    spdlog::info("rooms: node link {} node {} is up", role == Role::connector ? "to" : "from",
                 peer);
    // Our own proof was queued on hearing the hello, so the held frames follow it and the peer can
    // verify us before it sees them.
    out += waiting;
    waiting.clear();
    flush();
  }

  void frame(unsigned char kind, LegId leg, std::string_view payload) {
    if (closed) return;
    // Leg frames written before the peer has proved itself are held in `waiting`, so callers may
    // open a leg and send on it at once.
    const bool early = !up && kind != Kind::hello && kind != Kind::proof;
    std::string& into = early ? waiting : out;
    const std::size_t length = payload.size() + kHeader - 4;
    char header[kHeader];
    for (int i = 0; i < 4; ++i) header[i] = static_cast<char>(length >> (24 - 8 * i));
    header[4] = static_cast<char>(kind);
    for (int i = 0; i < 8; ++i) header[5 + i] = static_cast<char>(leg >> (56 - 8 * i));
    into.append(header, kHeader);
    into.append(payload.data(), payload.size());
    // Counts held, queued and in-flight bytes together, so a link stuck in connecting or writing
    // is limited too.
    if (out.size() + waiting.size() + sending.size() > kMaxBacklog)
      return fail("the peer reads too slowly");
    if (!early && !flushDue) {
      // Everything written during this turn of the loop leaves in one write.
      flushDue = true;
      asio::post(socket.get_executor(), [self = shared_from_this()] {
        self->flushDue = false;
        self->flush();
      });
    }
  }

  void flush() {
    // One write at a time: overlapping async_write calls could mix their bytes. `sending` must
    // stay untouched until its handler runs, while new frames gather in `out`.
    if (closed || writing || out.empty()) return;
    writing = true;
    sending.swap(out);
    asio::async_write(
        socket, asio::buffer(sending),
        [self = shared_from_this()](const boost::system::error_code& ec, std::size_t) {
          self->writing = false;
          self->sending.clear();
          if (ec) return self->fail(ec.message());
          self->flush();
        });
  }

  void malformed(const std::string& what) {
    ++owner->stats_.malformedFrames;
    fail("malformed: " + what);
  }
  // Counts and logs a failed handshake itself, apart from malformed frames, then ends the link.
  void refuse(const std::string& why) {
    ++owner->stats_.linkRefusals;
    spdlog::warn("rooms: node link {} {} refused: {}", role == Role::connector ? "to" : "from",
                 peer.empty() ? socketPeer() : "node " + peer, why);
    fail("");
  }
  std::string socketPeer() {
    boost::system::error_code ec;
    auto ep = socket.remote_endpoint(ec);
    return ec ? std::string("a peer") : ep.address().to_string() + ":" + std::to_string(ep.port());
  }

  // Ends the link: hosted players drop out as on a broken connection; legs from here end.
  void fail(const std::string& why) {
    if (closed) return;
    // Erasing the map entry below may drop the last other reference to this link, so this one
    // keeps it alive to the end of the method.
    auto self = shared_from_this();
    closed = true;
    if (!why.empty())
      spdlog::warn("rooms: node link {} {} ends: {}", role == Role::connector ? "to" : "from",
                   peer.empty() ? socketPeer() : "node " + peer, why);
    boost::system::error_code ignored;
    socket.close(ignored);
    timer.cancel();
    if (up) --owner->stats_.linksUp;
    if (owner->destroying) return;
    owner->incoming_.erase(this);
    // The peer may also have a link of its own to us, an incoming one with the same id; comparing
    // with `self` keeps its failure from removing our outgoing link.
    if (auto it = owner->outgoing_.find(peer); it != owner->outgoing_.end() && it->second == self)
      owner->outgoing_.erase(it);
    // Moved out of the member first, because detaching can call back into this link while the loop
    // runs.
    std::map<LegId, std::unique_ptr<Hosted>> gone;
    gone.swap(hosted);
    for (auto& [leg, h] : gone)
      if (h->peer) {
        --owner->stats_.legsHosted;
        owner->hub_.detach(std::exchange(h->peer, 0));
      }
    std::set<LegId> ended;
    ended.swap(legs);
    for (LegId leg : ended) {
      // Removed before the callback, so a sendLeg() from it finds nothing. The link has left
      // outgoing_ too, so a leg opened from the callback gets a new connection.
      owner->legs_.erase(leg);
      if (owner->legClosed) owner->legClosed(leg);
    }
  }

  // Must stay declared before `timer`, whose initialiser reads it; members are initialised in
  // declaration order.
  NodeLinks* owner;
  tcp::socket socket;
  Role role;
  std::string peer, selfNonce, peerNonce;
  asio::steady_timer timer;
  bool up = false, closed = false, writing = false, flushDue = false;
  std::array<char, 64 * 1024> piece{};
  // Received but not yet parsed; to go in the next write; being written now; held back until the
  // proof.
  std::string in, out, sending, waiting;
  std::map<LegId, std::unique_ptr<Hosted>> hosted;  // acceptor: legs of the peer's players
  std::set<LegId> legs;                             // connector: legs of players here
};

NodeLinks::NodeLinks(asio::io_context& loop, PeerEntry& hub, LinkSettings settings,
                     NodeStats& stats)
    : loop_(loop),
      hub_(hub),
      settings_(std::move(settings)),
      stats_(stats),
      acceptor_(std::make_unique<Acceptor>(loop)) {}

NodeLinks::~NodeLinks() {
  // Set before the links fail: fail() then returns early, leaving alone the maps the loops below
  // walk and calling neither the hub nor legClosed.
  destroying = true;
  boost::system::error_code ignored;
  acceptor_->acceptor.close(ignored);
  for (auto& [p, link] : incoming_) link->fail("");
  for (auto& [node, link] : outgoing_) link->fail("");
}

bool NodeLinks::listen(std::string* error) {
  boost::system::error_code ec;
  auto address = asio::ip::make_address(settings_.listenAddress, ec);
  if (ec) return *error = "bad node link address " + settings_.listenAddress, false;
  tcp::endpoint endpoint(address, static_cast<unsigned short>(settings_.port));
  auto& a = acceptor_->acceptor;
  a.open(endpoint.protocol(), ec);
  // Each step runs if the one before succeeded, so `ec` still holds the first failure for the
  // message. Reusing the address lets a restarted node bind while old connections linger in the
  // system.
  if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
  if (ec)
    return *error = "cannot listen for node links on " + settings_.listenAddress + ":" +
                    std::to_string(settings_.port) + ": " + ec.message(),
           false;
  accept();
  return true;
}

// Asks the socket rather than the settings, so it gives the real port when port 0 let the system
// choose.
unsigned short NodeLinks::port() const { return acceptor_->acceptor.local_endpoint().port(); }

void NodeLinks::accept() {
  acceptor_->acceptor.async_accept(
      [this, alive = alive_](const boost::system::error_code& ec, tcp::socket socket) {
        if (!*alive || ec == asio::error::operation_aborted) return;
        if (!ec) {
          boost::system::error_code ignored;
          // Frames are already gathered per turn of the loop, so the system need not delay small
          // writes to join them.
          socket.set_option(tcp::no_delay(true), ignored);
          auto link = std::make_shared<Link>(*this, std::move(socket), Link::Role::acceptor, "");
          incoming_[link.get()] = link;
          link->start();
        }
        // Accepts again even after a failed accept; otherwise one error would stop the node from
        // taking links.
        accept();
      });
}

std::shared_ptr<NodeLinks::Link> NodeLinks::outgoing(const std::string& node,
                                                     const std::string& address) {
  // Returned even while it is still connecting or proving itself: frames wait inside the link.
  if (auto it = outgoing_.find(node); it != outgoing_.end()) return it->second;
  auto link = std::make_shared<Link>(*this, tcp::socket(loop_), Link::Role::connector, node);
  outgoing_[node] = link;
  // The last colon parts the port, so an IPv6 address written without brackets may contain others.
  auto colon = address.rfind(':');
  boost::system::error_code ec;
  auto ip = asio::ip::make_address(address.substr(0, colon), ec);
  if (ec || colon == std::string::npos) {
    // Posted, so that openLeg() first registers its leg and returns the id; the failure then
    // reaches the caller through legClosed.
    asio::post(loop_, [link] { link->fail("bad address"); });
    return link;
  }
  tcp::endpoint endpoint(ip, static_cast<unsigned short>(std::stoi(address.substr(colon + 1))));
  link->socket.async_connect(endpoint, [link](const boost::system::error_code& e) {
    // dropNode() may have ended the link while it was connecting.
    if (link->closed) return;
    if (e) return link->fail("cannot connect: " + e.message());
    boost::system::error_code ignored;
    link->socket.set_option(tcp::no_delay(true), ignored);
    link->start();
  });
  return link;
}

LegId NodeLinks::openLeg(const std::string& node, const std::string& address) {
  auto link = outgoing(node, address);
  // Ids count up and are not handed out again, so a late frame for an ended leg cannot hit a newer
  // one.
  LegId leg = nextLeg_++;
  legs_[leg] = link;
  // Known to the link before the open frame is written, so a failure from here on ends this leg
  // too.
  link->legs.insert(leg);
  link->frame(Kind::open, leg, {});
  return leg;
}

void NodeLinks::sendLeg(LegId leg, std::string_view payload) {
  auto it = legs_.find(leg);
  if (it == legs_.end()) return;
  ++stats_.forwardedMessages;
  it->second->frame(Kind::text, leg, payload);
}

// The caller gets no legClosed for a leg it closes itself. Both entries go first, so text still
// under way from the peer is ignored.
void NodeLinks::closeLeg(LegId leg) {
  auto it = legs_.find(leg);
  if (it == legs_.end()) return;
  auto link = it->second;
  legs_.erase(it);
  link->legs.erase(leg);
  link->frame(Kind::close, leg, {});
}

void NodeLinks::dropNode(const std::string& node) {
  if (auto it = outgoing_.find(node); it != outgoing_.end()) {
    // A copy, because fail() erases the map entry that `it` points to.
    auto link = it->second;
    link->fail("the node is gone");
  }
}

}  // namespace roomservice
