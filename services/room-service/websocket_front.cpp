#include "services/room-service/websocket_front.h"

#include <spdlog/spdlog.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "services/room-service/room_hub.h"
#include "services/room-service/room_node.h"
#include "services/room-service/websocket_wire.h"

namespace roomservice {

namespace asio = boost::asio;

namespace {

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One read takes at most this much; a connection that fills it several times in a row yields
// to the others until the next turn.
constexpr std::size_t kReadBytes = 64 * 1024;
constexpr int kReadsPerTurn = 4;
constexpr std::size_t kSpareOutputs = 256, kSpareCapacity = 64 * 1024;
constexpr int kTickMs = 250, kAcceptRetryMs = 100;
// A turn gathers events until this many have come or none is waiting: long enough that its
// sends go out together, short enough to keep a busy service's latency low.
constexpr int kTurnEvents = 256;

struct Loop;

// One client. It reads whole frames from what the kernel has (a frame cut between reads
// waits in `in`), hands complete messages to the hub, and collects what the hub delivers in
// `out`, which the loop sends once at the end of the turn. An idle connection holds no
// buffer at all.
class Connection final : public PeerLink {
 public:
  enum class State {
    handshake,  // waiting for the HTTP upgrade request
    open,
    closing,  // the service sent its close frame and waits for the client's
    draining  // everything is said: shut down once the output is gone, then read to EOF
  };

  Connection(Loop& loop, int fd, std::int64_t deadline) : loop_(loop), fd(fd), deadline(deadline) {}
  void deliver(const Message& message) override;
  void end() override;

  Loop& loop_;
  int fd;
  std::int64_t deadline;  // of the handshake or of the close; 0: none
  State state = State::handshake;
  PeerId id = 0;
  std::string in;       // the start of a frame whose rest has not arrived
  std::string message;  // the frames of a fragmented message so far
  std::string out;      // written and not yet taken by the kernel, from outSent on
  std::size_t outSent = 0;
  std::size_t index = 0;  // in the loop's list of connections
  std::uint8_t messageOpcode = 0;
  bool fragmented = false;
  bool ending = false;  // nothing more is delivered
  bool shutAfterOutput = false, shut = false;
  bool due = false;           // in the loop's list of outputs to send this turn
  bool waitingWrite = false;  // the kernel was full: sent again when it says writable
  bool rereading = false;     // more input may wait: read again next turn
  bool dead = false;          // closed; deleted at the end of the turn
};

// The connections' sockets are in an epoll set of the front's own, which the event loop
// (an asio io_context, shared with a node's Redis and node links) watches as one descriptor:
// when it is readable, a turn takes the ready sockets from it.
struct Loop {
  explicit Loop(RoomSettings s)
      : settings(std::move(s)), hub(settings, steadyMs), set(io), ticker(io), acceptRetry(io) {
    epoll = ::epoll_create1(EPOLL_CLOEXEC);
    set.assign(epoll);  // closed with `set`
  }
  ~Loop() {
    node.reset();
    for (Connection* c : connections) {
      if (!c->dead) ::close(c->fd);
      delete c;
    }
    if (listener >= 0) ::close(listener);
  }

  // Where the connections' messages go: the hub, or the router of a node among several.
  PeerEntry& entry() { return node ? node->entry() : static_cast<PeerEntry&>(hub); }

  std::size_t frameBound() const { return 4 * settings.maxMessageBytes; }

  // --- The turn ----------------------------------------------------------------------
  void start() {
    watch();
    tickLater();
  }

  void watch() {
    set.async_wait(asio::posix::descriptor_base::wait_read, [this](boost::system::error_code ec) {
      if (!ec) turn();
    });
  }

  void turn() {
    inTurn = true;
    std::vector<Connection*> again;
    again.swap(rereads);
    for (Connection* c : again) {
      c->rereading = false;
      if (!c->dead) readable(*c);
    }
    // What has arrived, and what else arrives meanwhile, joins this turn before anything is
    // sent: a client's thread woken by the first send of the turn then finds the rest
    // without another wake-up, which on loopback the sender pays for.
    int gathered = 0, n = 0;
    do {
      n = ::epoll_wait(epoll, events.data(), kTurnEvents - gathered, 0);
      if (n < 0 && errno != EINTR) spdlog::error("rooms: epoll_wait: {}", std::strerror(errno));
      handle(std::max(n, 0));
      gathered += std::max(n, 0);
    } while (n > 0 && gathered < kTurnEvents);
    endTurn();
    // A set read to its end reports the next arrival to the loop; one with more waiting (or
    // connections still to read) is taken again right away.
    if (n > 0 || !rereads.empty())
      asio::post(io, [this] { turn(); });
    else
      watch();
  }

  // Whatever the turn (or a handler outside it: the tick, a node link) left to do.
  void endTurn() {
    detachLater();
    flushDue();
    reap();
    inTurn = false;
  }

  void tickLater() {
    ticker.expires_after(std::chrono::milliseconds(kTickMs));
    ticker.async_wait([this](boost::system::error_code ec) {
      if (ec) return;
      inTurn = true;
      tick(steadyMs());
      endTurn();
      tickLater();
    });
  }

  void handle(int n) {
    for (int i = 0; i < n; ++i) {
      void* tag = events[i].data.ptr;
      if (tag == &listener) {
        acceptAll();
        continue;
      }
      auto* c = static_cast<Connection*>(tag);
      if (c->dead) continue;
      if (events[i].events & EPOLLOUT && c->waitingWrite) {
        c->waitingWrite = false;
        flush(*c);
      }
      if (!c->dead && events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) readable(*c);
    }
  }

  void tick(std::int64_t now) {
    hub.tick();
    if (node) node->tick();
    detachLater();
    for (std::size_t i = 0; i < connections.size(); ++i) {
      Connection& c = *connections[i];
      if (!c.dead && c.deadline && now >= c.deadline) closeNow(c);
    }
    // Connections come and go in bursts (a handshake's buffers are freed soon after): a
    // service that has been quiet for a while gives the free pages back, so idle rooms stay
    // small. A busy one reuses them, and is not held up by the trim.
    const HubStats stats = hub.stats();
    if (statsSink) statsSink(stats);
    std::uint64_t messages = stats.messages;
    quietTicks = messages == lastMessages ? quietTicks + 1 : 0;
    lastMessages = messages;
    if (quietTicks == 8) malloc_trim(0);
  }

  // --- Accepting -----------------------------------------------------------------------
  void acceptAll() {
    for (;;) {
      int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EAGAIN || errno == EINTR || errno == ECONNABORTED) {
          if (errno == EAGAIN) return;
          continue;
        }
        // Out of descriptors and the like: try again shortly rather than spin.
        spdlog::warn("rooms: accept: {}", std::strerror(errno));
        ::epoll_ctl(epoll, EPOLL_CTL_DEL, listener, nullptr);
        acceptRetry.expires_after(std::chrono::milliseconds(kAcceptRetryMs));
        acceptRetry.async_wait([this](boost::system::error_code ec) {
          if (ec) return;
          inTurn = true;
          resumeAccepting();
          endTurn();
        });
        return;
      }
      int one = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      auto* c = new Connection(*this, fd,
                               steadyMs() + std::int64_t(settings.handshakeTimeoutSeconds) * 1000);
      c->index = connections.size();
      connections.push_back(c);
      epoll_event e{};
      // Edge-triggered: one wake-up per arrival; a read that comes back short has emptied
      // the socket, so no second read is needed to learn that.
      e.events = EPOLLIN | EPOLLOUT | EPOLLET;
      e.data.ptr = c;
      if (::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &e) != 0) closeNow(*c);
    }
  }

  void resumeAccepting() {
    epoll_event e{};
    e.events = EPOLLIN;
    e.data.ptr = &listener;
    ::epoll_ctl(epoll, EPOLL_CTL_ADD, listener, &e);
    acceptAll();
  }

  // --- Reading -------------------------------------------------------------------------
  void readable(Connection& c) {
    for (int reads = 0; reads < kReadsPerTurn; ++reads) {
      ssize_t n = ::recv(c.fd, readBuffer.data(), kReadBytes, 0);
      if (n > 0) {
        consume(c, readBuffer.data(), static_cast<std::size_t>(n));
        if (c.dead || static_cast<std::size_t>(n) < kReadBytes) return;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      return broken(c);  // the client closed or the connection failed
    }
    c.rereading = true;
    rereads.push_back(&c);
  }

  void consume(Connection& c, char* data, std::size_t size) {
    if (c.state == Connection::State::draining) return;  // read only to see the end
    if (c.in.empty()) {
      std::size_t used = parse(c, data, size);
      if (!c.dead && used < size && c.state != Connection::State::draining)
        c.in.assign(data + used, size - used);
      return;
    }
    c.in.append(data, size);
    std::size_t used = parse(c, c.in.data(), c.in.size());
    if (c.dead || c.state == Connection::State::draining || used == c.in.size())
      std::string().swap(c.in);
    else
      c.in.erase(0, used);
  }

  // Handles every whole frame at the start of `data`; the count of bytes used.
  std::size_t parse(Connection& c, char* data, std::size_t size) {
    std::size_t at = 0;
    while (at < size && !c.dead && c.state != Connection::State::draining) {
      std::string_view rest(data + at, size - at);
      if (c.state == Connection::State::handshake) {
        wire::Handshake h = wire::readHandshake(rest);
        if (h.result == wire::Handshake::needMore) break;
        write(c, h.answer);
        if (h.result == wire::Handshake::refused) {
          c.ending = true;
          finish(c);
          return size;
        }
        at += h.consumed;
        c.state = Connection::State::open;
        c.deadline = 0;
        c.id = entry().attach(c);
        continue;
      }
      wire::Frame f;
      wire::FrameRead r = wire::readFrameHeader(rest, f);
      if (r == wire::FrameRead::needMore) break;
      if (r == wire::FrameRead::protocolError) return fail(c, wire::kProtocolError), size;
      if (f.opcode < wire::kClose) {
        if ((f.opcode == wire::kContinuation) != c.fragmented)
          return fail(c, wire::kProtocolError), size;
        std::uint64_t total = f.payloadBytes + (c.fragmented ? c.message.size() : 0);
        if (total > frameBound()) return fail(c, wire::kTooBig), size;
      }
      if (rest.size() - f.headerBytes < f.payloadBytes) break;
      char* payload = data + at + f.headerBytes;
      const auto length = static_cast<std::size_t>(f.payloadBytes);
      wire::unmask(payload, length, f.mask);
      at += f.headerBytes + length;
      frame(c, f, std::string_view(payload, length));
    }
    return at;
  }

  void frame(Connection& c, const wire::Frame& f, std::string_view payload) {
    const bool open = c.state == Connection::State::open;
    switch (f.opcode) {
      case wire::kPing:
        if (open) {
          std::string pong;
          wire::appendFrame(pong, wire::kPong, payload);
          write(c, pong);
        }
        return;
      case wire::kPong:
        return;
      case wire::kClose: {
        int code = wire::closeCodeOf(payload);
        if (code < 0) return fail(c, wire::kProtocolError);
        if (c.id) {
          entry().detach(std::exchange(c.id, 0));
          detachLater();
        }
        if (open) {
          std::string reply;
          wire::appendClose(reply, static_cast<std::uint16_t>(code));
          write(c, reply);
        }
        c.ending = true;
        return finish(c);
      }
      default:
        break;
    }
    // A data frame; after the service's close frame, what still comes is dropped.
    if (!open) return;
    if (!f.fin) {
      if (!c.fragmented) c.messageOpcode = f.opcode;
      c.fragmented = true;
      c.message.append(payload);
      return;
    }
    std::uint8_t opcode = f.opcode;
    if (c.fragmented) {
      c.message.append(payload);
      payload = c.message;
      opcode = c.messageOpcode;
    }
    if (opcode == wire::kText && !wire::validUtf8(payload)) return fail(c, wire::kBadPayload);
    if (c.id) entry().receive(c.id, payload);
    detachLater();
    if (c.fragmented) {
      c.fragmented = false;
      std::string().swap(c.message);
    }
  }

  // --- Writing -------------------------------------------------------------------------
  void write(Connection& c, std::string_view bytes) {
    if (c.out.capacity() == 0 && !spares.empty()) {
      c.out.swap(spares.back());
      spares.pop_back();
    }
    c.out.append(bytes.data(), bytes.size());
    markDue(c);
  }

  void markDue(Connection& c) {
    if (c.due || c.waitingWrite) return;
    c.due = true;
    due.push_back(&c);
    endLater();
  }

  // Work left by a handler outside a turn (a node link delivering, say) is done once that
  // handler is over.
  void endLater() {
    if (inTurn || endPosted) return;
    endPosted = true;
    asio::post(io, [this] {
      endPosted = false;
      inTurn = true;
      endTurn();
    });
  }

  // What the turn wrote to each connection leaves in one system call. On loopback a send
  // also runs the receiver's TCP input and wakes its thread, so the number of sends, not
  // their size, is what relaying costs.
  void flushDue() {
    for (std::size_t i = 0; i < due.size(); ++i) {
      Connection& c = *due[i];
      c.due = false;
      if (!c.dead) flush(c);
    }
    due.clear();
  }

  void flush(Connection& c) {
    while (c.outSent < c.out.size()) {
      ssize_t n = ::send(c.fd, c.out.data() + c.outSent, c.out.size() - c.outSent,
                         MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        c.waitingWrite = true;  // the rest goes when the kernel has room
        return;
      }
      if (n < 0) return broken(c);
      c.outSent += static_cast<std::size_t>(n);
    }
    // Everything has gone: an idle connection holds no output.
    c.out.clear();
    c.outSent = 0;
    if (c.out.capacity() && spares.size() < kSpareOutputs && c.out.capacity() <= kSpareCapacity) {
      spares.emplace_back();
      spares.back().swap(c.out);
    } else {
      std::string().swap(c.out);
    }
    if (c.shutAfterOutput && !c.shut) {
      c.shut = true;
      ::shutdown(c.fd, SHUT_WR);
    }
  }

  // --- Ending --------------------------------------------------------------------------
  // Nothing more to say: once the output is gone the socket is shut for sending, then read
  // until the client closes too (or the close time runs out), as a WebSocket close goes.
  void finish(Connection& c) {
    c.state = Connection::State::draining;
    c.shutAfterOutput = true;
    c.deadline = steadyMs() + std::int64_t(settings.handshakeTimeoutSeconds) * 1000;
    std::string().swap(c.in);
    std::string().swap(c.message);
    c.fragmented = false;
    markDue(c);
  }

  // A broken rule of the protocol: the close frame with its code, and the connection ends.
  void fail(Connection& c, std::uint16_t code) {
    if (c.id) {
      entry().detach(std::exchange(c.id, 0));
      detachLater();
    }
    c.ending = true;
    std::string close;
    wire::appendClose(close, code);
    write(c, close);
    finish(c);
  }

  void broken(Connection& c) {
    c.ending = true;
    if (c.id) {
      entry().detach(std::exchange(c.id, 0));
      detachLater();
    }
    closeNow(c);
  }

  void closeNow(Connection& c) {
    if (c.dead) return;
    c.dead = true;
    c.ending = true;
    ::close(c.fd);
    dead.push_back(&c);
    endLater();
  }

  // Connections the hub was sending to when they fell too far behind: the hub hears of the
  // loss once it is done sending.
  void detachLater() {
    while (!slow.empty()) {
      Connection* c = slow.back();
      slow.pop_back();
      if (c->id) entry().detach(std::exchange(c->id, 0));
      closeNow(*c);
    }
  }

  void reap() {
    for (Connection* c : dead) {
      if (c->rereading) std::erase(rereads, c);
      Connection* last = connections.back();
      connections[c->index] = last;
      last->index = c->index;
      connections.pop_back();
      delete c;
    }
    dead.clear();
  }

  RoomSettings settings;
  asio::io_context io{1};
  RoomHub hub;
  std::unique_ptr<RoomNode> node;  // with a Redis URL: one node of several
  int epoll = -1, listener = -1;
  asio::posix::stream_descriptor set;
  asio::steady_timer ticker, acceptRetry;
  bool inTurn = false, endPosted = false;
  std::vector<epoll_event> events = std::vector<epoll_event>(kTurnEvents);
  std::vector<Connection*> connections, due, dead, rereads, slow;
  std::vector<std::string> spares;
  std::vector<char> readBuffer = std::vector<char>(kReadBytes);
  unsigned quietTicks = 0;
  std::uint64_t lastMessages = 0;
  WebSocketFront::StatsSink statsSink;
};

void Connection::deliver(const Message& m) {
  if (ending) return;
  if (out.size() - outSent + m->size() > loop_.settings.sendQueueBytes) {
    // The client does not read: give up on it rather than hold its backlog.
    spdlog::info("rooms: closing a connection that reads too slowly");
    ending = true;
    loop_.slow.push_back(this);
    loop_.endLater();
    return;
  }
  // One unfragmented, unmasked text frame, straight into the connection's output.
  if (out.capacity() == 0 && !loop_.spares.empty()) {
    out.swap(loop_.spares.back());
    loop_.spares.pop_back();
  }
  wire::appendFrame(out, wire::kText, *m);
  loop_.markDue(*this);
}

void Connection::end() {
  id = 0;  // the hub has forgotten this connection
  if (std::exchange(ending, true)) return;
  std::string close;
  wire::appendClose(close, wire::kNormal);
  loop_.write(*this, close);
  state = State::closing;
  deadline = steadyMs() + std::int64_t(loop_.settings.handshakeTimeoutSeconds) * 1000;
}

}  // namespace

struct WebSocketFront::Impl {
  explicit Impl(RoomSettings s) : loop(std::move(s)) {}
  Loop loop;
  unsigned short port = 0;
};

WebSocketFront::WebSocketFront(RoomSettings settings)
    : impl_(std::make_unique<Impl>(std::move(settings))) {}

WebSocketFront::~WebSocketFront() = default;

bool WebSocketFront::listen(std::string* error) {
  const auto& s = impl_->loop.settings;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(s.port));
  if (::inet_pton(AF_INET, s.listenAddress.c_str(), &address.sin_addr) != 1)
    return *error = "bad room listen address " + s.listenAddress, false;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  int one = 1;
  if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
      ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(fd, SOMAXCONN) != 0) {
    *error = "cannot listen for rooms on " + s.listenAddress + ":" + std::to_string(s.port) + ": " +
             std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  socklen_t size = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  impl_->port = ntohs(address.sin_port);
  Loop& loop = impl_->loop;
  loop.listener = fd;
  epoll_event e{};
  e.events = EPOLLIN;
  e.data.ptr = &loop.listener;
  ::epoll_ctl(loop.epoll, EPOLL_CTL_ADD, fd, &e);
  if (!s.redisUrl.empty()) {
    loop.node = std::make_unique<RoomNode>(loop.io, loop.hub, s);
    if (!loop.node->start(error)) return false;
  }
  loop.start();
  return true;
}

unsigned short WebSocketFront::port() const { return impl_->port; }

void WebSocketFront::observe(RoomObserver* observer) { impl_->loop.hub.observe(observer); }

const NodeStats* WebSocketFront::nodeStats() const {
  return impl_->loop.node ? &impl_->loop.node->stats() : nullptr;
}

void WebSocketFront::publishStats(StatsSink sink) { impl_->loop.statsSink = std::move(sink); }

void WebSocketFront::run() { impl_->loop.io.run(); }

void WebSocketFront::stop() { impl_->loop.io.stop(); }

struct RoomServiceThread::Impl {
  explicit Impl(const RoomSettings& s) : front(s) {}
  WebSocketFront front;
  std::thread thread;
};

std::unique_ptr<RoomServiceThread> RoomServiceThread::start(const RoomSettings& settings,
                                                            std::string* error,
                                                            RoomObserver* observer,
                                                            WebSocketFront::StatsSink stats) {
  std::unique_ptr<RoomServiceThread> service(new RoomServiceThread());
  service->impl_ = std::make_unique<Impl>(settings);
  service->impl_->front.observe(observer);
  service->impl_->front.publishStats(std::move(stats));
  if (!service->impl_->front.listen(error)) return nullptr;
  service->impl_->thread = std::thread([impl = service->impl_.get()] { impl->front.run(); });
  return service;
}

RoomServiceThread::~RoomServiceThread() {
  impl_->front.stop();
  // A service whose listener could not be bound never started its thread.
  if (impl_->thread.joinable()) impl_->thread.join();
}

unsigned short RoomServiceThread::port() const { return impl_->front.port(); }

const NodeStats* RoomServiceThread::nodeStats() const { return impl_->front.nodeStats(); }

}  // namespace roomservice
