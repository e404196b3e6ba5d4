#include "services/room-service/websocket_front.h"

#include <spdlog/spdlog.h>

#include <malloc.h>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <thread>
#include <vector>

#include "services/room-service/room_hub.h"
#include "services/room-service/room_node.h"

namespace roomservice {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

std::int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Sockets bound to the loop's own executor type: no type-erased executor in every operation.
using Socket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;

class BatchedSocket;

// What a connection has written and the kernel has not taken yet: the area being filled and
// the one being sent. Only busy connections hold one; the batcher keeps used ones for reuse.
struct Output {
  std::string filling, sending;
  std::function<void()> afterSent;  // the teardown of a close, once everything has gone
};

// Output of every connection, sent once per turn of the event loop: what the handlers of one
// turn wrote to a connection leaves in one system call. On loopback a send also runs the
// receiver's TCP input and wakes its thread, so the number of sends, not their size, is
// what relaying costs.
class SendBatcher {
 public:
  explicit SendBatcher(asio::io_context& loop) : loop_(loop) {}
  void due(std::weak_ptr<void> owner, BatchedSocket& socket);
  // Outputs are reused: a relayed message allocates nothing.
  std::unique_ptr<Output> take() {
    if (spare_.empty()) return std::make_unique<Output>();
    std::unique_ptr<Output> output = std::move(spare_.back());
    spare_.pop_back();
    return output;
  }
  void give(std::unique_ptr<Output> output) {
    output->filling.clear();
    output->sending.clear();
    if (spare_.size() < kSpare && output->filling.capacity() <= kSpareCapacity &&
        output->sending.capacity() <= kSpareCapacity)
      spare_.push_back(std::move(output));
  }

 private:
  static constexpr std::size_t kSpare = 256, kSpareCapacity = 64 * 1024;
  void flushAll();
  asio::io_context& loop_;
  // Sockets with output, each with its connection (gone connections are skipped).
  std::vector<std::pair<std::weak_ptr<void>, BatchedSocket*>> due_;
  std::vector<std::unique_ptr<Output>> spare_;
  bool scheduled_ = false;
};

// The connection's socket as Beast's WebSocket stream sees it. Reads go to the socket.
// Writes - the frames of messages, and Beast's own handshake answer, pongs and close frame -
// are appended, whole and in order, to the output and complete at once; the batcher sends
// the output at the end of the loop's turn. Nothing else writes to the socket, so frames
// never interleave. Closing (Beast's teardown) waits until the output is sent.
class BatchedSocket {
 public:
  using executor_type = Socket::executor_type;
  BatchedSocket(Socket socket, SendBatcher& batcher)
      : socket_(std::move(socket)), batcher_(batcher) {}

  executor_type get_executor() noexcept { return socket_.get_executor(); }
  Socket& next_layer() { return socket_; }
  // The object that owns this socket, kept alive while output is under way.
  void setOwner(std::weak_ptr<void> owner) { owner_ = std::move(owner); }

  template <class Buffers, class Handler>
  void async_read_some(const Buffers& buffers, Handler&& handler) {
    socket_.async_read_some(buffers, std::forward<Handler>(handler));
  }
  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler&& handler) {
    std::size_t n = 0;
    if (!failed_) {
      for (auto b : beast::buffers_range_ref(buffers)) append(b.data(), b.size());
      n = asio::buffer_size(buffers);
    }
    const beast::error_code ec = failed_ ? asio::error::broken_pipe : beast::error_code{};
    asio::post(socket_.get_executor(),
               beast::bind_front_handler(std::forward<Handler>(handler), ec, n));
  }

  // One unmasked text frame (server to client) holding `payload`.
  void appendTextFrame(std::string_view payload) {
    if (failed_) return;
    char header[10] = {'\x81'};
    std::size_t size = 2;
    if (payload.size() < 126) {
      header[1] = static_cast<char>(payload.size());
    } else if (payload.size() <= 0xFFFF) {
      header[1] = 126;
      header[2] = static_cast<char>(payload.size() >> 8);
      header[3] = static_cast<char>(payload.size());
      size = 4;
    } else {
      header[1] = 127;
      for (int i = 0; i < 8; ++i)
        header[2 + i] = static_cast<char>(std::uint64_t(payload.size()) >> (56 - 8 * i));
      size = 10;
    }
    append(header, size);
    append(payload.data(), payload.size());
  }

  // Bytes written and not yet taken by the kernel.
  std::size_t backlog() const {
    return output_ ? output_->filling.size() + output_->sending.size() : 0;
  }

  // Sends what was written: at once when the kernel takes it, else the rest asynchronously.
  void flush() {
    if (!output_ || output_->sending.size() || output_->filling.empty() || failed_) return;
    std::swap(output_->sending, output_->filling);
    beast::error_code ec;
    const std::size_t sent = socket_.write_some(asio::buffer(output_->sending), ec);
    if (ec && ec != asio::error::would_block) return fail();
    sendRest(sent);
  }

  // After the output is sent (or failed), `done` runs; the teardown of Beast's close.
  void afterOutput(std::function<void()> done) {
    if (backlog() == 0 || failed_) return done();
    output_->afterSent = std::move(done);
  }

 private:
  void append(const void* data, std::size_t size) {
    if (!output_) output_ = batcher_.take();
    if (output_->filling.empty() && output_->sending.empty()) batcher_.due(owner_, *this);
    output_->filling.append(static_cast<const char*>(data), size);
  }
  void sendRest(std::size_t sent) {
    const std::string& sending = output_->sending;
    if (sent == sending.size()) return sent_();
    asio::async_write(socket_, asio::buffer(sending.data() + sent, sending.size() - sent),
                      [owner = owner_.lock(), this](beast::error_code ec, std::size_t) {
                        if (ec) return fail();
                        sent_();
                      });
  }
  void sent_() {
    output_->sending.clear();
    if (!output_->filling.empty()) return flush();
    // Everything has gone: an idle connection holds no output.
    std::function<void()> after = std::move(output_->afterSent);
    batcher_.give(std::move(output_));
    if (after) after();
  }
  void fail() {
    failed_ = true;
    if (!output_) return;
    std::function<void()> after = std::move(output_->afterSent);
    batcher_.give(std::move(output_));
    if (after) after();
  }

  Socket socket_;
  SendBatcher& batcher_;
  std::weak_ptr<void> owner_;
  std::unique_ptr<Output> output_;
  bool failed_ = false;
};

void SendBatcher::due(std::weak_ptr<void> owner, BatchedSocket& socket) {
  due_.emplace_back(std::move(owner), &socket);
  if (scheduled_) return;
  scheduled_ = true;
  // Runs after the handlers that are ready now: the end of this turn of the loop.
  asio::post(loop_, [this] { flushAll(); });
}

void SendBatcher::flushAll() {
  scheduled_ = false;
  std::vector<std::pair<std::weak_ptr<void>, BatchedSocket*>> due;
  due.swap(due_);
  for (auto& [owner, socket] : due)
    if (auto alive = owner.lock()) socket->flush();
}

// Beast closes a WebSocket through this (the front closes only asynchronously): the close
// frame is in the output, so the socket is shut only once the output has gone.
template <class Handler>
void async_teardown(beast::role_type role, BatchedSocket& socket, Handler&& handler) {
  auto held = std::make_shared<std::decay_t<Handler>>(std::forward<Handler>(handler));
  socket.afterOutput([&socket, role, held] {
    websocket::async_teardown(role, socket.next_layer(), std::move(*held));
  });
}

// The first piece of a message is read into a small area (what an idle connection holds
// while it waits), the rest in large ones. A match message (a placement is about 100 bytes)
// fits the first piece: one read, and the area is kept for the next message.
constexpr std::size_t kFirstPiece = 128, kNextPiece = 1536;

class Connection final : public PeerLink, public std::enable_shared_from_this<Connection> {
 public:
  Connection(Socket socket, PeerEntry& hub, const RoomSettings& settings, SendBatcher& batcher)
      : ws_(std::move(socket), batcher), hub_(hub), settings_(settings) {}

  void start() {
    ws_.next_layer().setOwner(weak_from_this());
    websocket::stream_base::timeout timeout;
    timeout.handshake_timeout = std::chrono::seconds(settings_.handshakeTimeoutSeconds);
    // After the upgrade the hub's idle timeout ends silent connections, half-open ones
    // included; a per-connection timer here would cost memory and a reset per message.
    timeout.idle_timeout = websocket::stream_base::none();
    timeout.keep_alive_pings = false;
    ws_.set_option(timeout);
    ws_.read_message_max(4 * settings_.maxMessageBytes);
    ws_.auto_fragment(false);
    ws_.async_accept([self = shared_from_this()](beast::error_code ec) {
      if (ec) return;
      self->id_ = self->hub_.attach(*self);
      self->read();
    });
  }

  void deliver(const Message& message) override {
    if (ending_) return;
    BatchedSocket& out = ws_.next_layer();
    if (out.backlog() + message->size() > settings_.sendQueueBytes) {
      // The client does not read: give up on it rather than hold its backlog.
      // The hub is in the middle of sending, so it hears of the loss afterwards.
      spdlog::info("rooms: closing a connection that reads too slowly");
      ending_ = true;
      asio::post(ws_.get_executor(), [self = shared_from_this()] {
        if (self->id_) self->hub_.detach(std::exchange(self->id_, 0));
        beast::error_code ignored;
        beast::get_lowest_layer(self->ws_).close(ignored);
      });
      return;
    }
    // Written as Beast would write it (one unfragmented, unmasked text frame), straight into
    // the connection's output: no write operation per message.
    out.appendTextFrame(*message);
  }

  void end() override {
    id_ = 0;  // the hub has forgotten this connection
    if (std::exchange(ending_, true)) return;
    ws_.async_close(websocket::close_code::normal,
                    [self = shared_from_this()](beast::error_code) {});
  }

 private:
  // Reads a message in small pieces (Beast keeps the socket's bytes in its own buffer): an
  // idle connection then holds only a small prepared read area, not a whole frame's.
  void read() {
    std::size_t piece = buffer_.size() == 0 ? kFirstPiece : kNextPiece;
    ws_.async_read_some(buffer_, piece,
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                          if (ec) {
                            self->ending_ = true;  // nothing more goes out
                            if (self->id_) self->hub_.detach(std::exchange(self->id_, 0));
                            return;
                          }
                          if (!self->ws_.is_message_done()) return self->read();
                          auto data = self->buffer_.data();
                          std::string_view text(static_cast<const char*>(data.data()), data.size());
                          if (self->id_) self->hub_.receive(self->id_, text);
                          self->buffer_.consume(self->buffer_.size());
                          // A large message's area goes; the first piece's stays.
                          if (self->buffer_.capacity() > kFirstPiece) self->buffer_.shrink_to_fit();
                          self->read();
                        });
  }

  websocket::stream<BatchedSocket> ws_;
  beast::flat_buffer buffer_;
  PeerEntry& hub_;  // the hub, or the router of a node among several
  const RoomSettings& settings_;
  PeerId id_ = 0;
  bool ending_ = false;
};

}  // namespace

struct WebSocketFront::Impl {
  explicit Impl(RoomSettings s)
      : settings(std::move(s)), loop(1), acceptor(loop), ticker(loop), hub(settings, steadyMs) {}

  void accept() {
    acceptor.async_accept(loop.get_executor(), [this](beast::error_code ec, Socket socket) {
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
      if (ec) {
        // Out of descriptors and the like: try again shortly rather than spin.
        spdlog::warn("rooms: accept: {}", ec.message());
        retry.expires_after(std::chrono::milliseconds(100));
        retry.async_wait([this](beast::error_code e) {
          if (!e) accept();
        });
        return;
      }
      socket.set_option(tcp::no_delay(true), ec);
      socket.non_blocking(true, ec);  // the batcher's sends return when the kernel is full
      std::make_shared<Connection>(std::move(socket), entry(), hub.settings(), batcher)->start();
      accept();
    });
  }

  void tick() {
    ticker.expires_after(std::chrono::milliseconds(250));
    ticker.async_wait([this](beast::error_code ec) {
      if (ec) return;
      hub.tick();
      if (node) node->tick();
      // Connections come and go in bursts (a handshake's buffers are freed soon after): a
      // service that has been quiet for a while gives the free pages back, so idle rooms
      // stay small. A busy one reuses them, and is not held up by the trim.
      std::uint64_t messages = hub.stats().messages;
      quietTicks = messages == lastMessages ? quietTicks + 1 : 0;
      lastMessages = messages;
      if (quietTicks == 8) malloc_trim(0);
      tick();
    });
  }

  PeerEntry& entry() { return node ? node->entry() : static_cast<PeerEntry&>(hub); }

  RoomSettings settings;
  asio::io_context loop;
  tcp::acceptor acceptor;
  asio::steady_timer ticker;
  asio::steady_timer retry{loop};
  RoomHub hub;
  std::unique_ptr<RoomNode> node;  // with a Redis URL: one node of several
  SendBatcher batcher{loop};
  unsigned quietTicks = 0;
  std::uint64_t lastMessages = 0;
};

WebSocketFront::WebSocketFront(RoomSettings settings)
    : impl_(std::make_unique<Impl>(std::move(settings))) {}

WebSocketFront::~WebSocketFront() = default;

bool WebSocketFront::listen(std::string* error) {
  const auto& s = impl_->settings;
  beast::error_code ec;
  auto address = asio::ip::make_address(s.listenAddress, ec);
  if (ec) return *error = "bad room listen address " + s.listenAddress, false;
  tcp::endpoint endpoint(address, static_cast<unsigned short>(s.port));
  auto& a = impl_->acceptor;
  a.open(endpoint.protocol(), ec);
  if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
  if (ec)
    return *error = "cannot listen for rooms on " + s.listenAddress + ":" + std::to_string(s.port) +
                    ": " + ec.message(),
           false;
  if (!s.redisUrl.empty()) {
    impl_->node = std::make_unique<RoomNode>(impl_->loop, impl_->hub, s);
    if (!impl_->node->start(error)) return false;
  }
  impl_->accept();
  impl_->tick();
  return true;
}

unsigned short WebSocketFront::port() const { return impl_->acceptor.local_endpoint().port(); }

void WebSocketFront::observe(RoomObserver* observer) { impl_->hub.observe(observer); }

const NodeStats* WebSocketFront::nodeStats() const {
  return impl_->node ? &impl_->node->stats() : nullptr;
}

void WebSocketFront::run() { impl_->loop.run(); }

void WebSocketFront::stop() { impl_->loop.stop(); }

struct RoomServiceThread::Impl {
  explicit Impl(const RoomSettings& s) : front(s) {}
  WebSocketFront front;
  std::thread thread;
};

std::unique_ptr<RoomServiceThread> RoomServiceThread::start(const RoomSettings& settings,
                                                            std::string* error,
                                                            RoomObserver* observer) {
  std::unique_ptr<RoomServiceThread> service(new RoomServiceThread());
  service->impl_ = std::make_unique<Impl>(settings);
  service->impl_->front.observe(observer);
  if (!service->impl_->front.listen(error)) return nullptr;
  service->impl_->thread = std::thread([impl = service->impl_.get()] { impl->front.run(); });
  return service;
}

RoomServiceThread::~RoomServiceThread() {
  impl_->front.stop();
  impl_->thread.join();
}

unsigned short RoomServiceThread::port() const { return impl_->front.port(); }

const NodeStats* RoomServiceThread::nodeStats() const { return impl_->front.nodeStats(); }

}  // namespace roomservice
