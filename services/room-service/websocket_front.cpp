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

// The first piece of a message is read into a small area (what an idle connection holds
// while it waits), the rest in large ones.
// Sockets bound to the loop's own executor type: no type-erased executor in every operation.
using Socket = asio::basic_stream_socket<tcp, asio::io_context::executor_type>;

constexpr std::size_t kFirstPiece = 64, kNextPiece = 1536;

class Connection final : public PeerLink, public std::enable_shared_from_this<Connection> {
 public:
  Connection(Socket socket, RoomHub& hub)
      : ws_(std::move(socket)), hub_(hub), settings_(hub.settings()) {}

  void start() {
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
    queuedBytes_ += message->size();
    if (queuedBytes_ > settings_.sendQueueBytes) {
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
    queue_.push_back(message);
    if (!writing_) write();
  }

  void end() override {
    id_ = 0;  // the hub has forgotten this connection
    ending_ = true;
    if (!writing_) close();
  }

 private:
  // Reads a message in small pieces (Beast keeps the socket's bytes in its own buffer): an
  // idle connection then holds only a small prepared read area, not a whole frame's.
  void read() {
    std::size_t piece = buffer_.size() == 0 ? kFirstPiece : kNextPiece;
    ws_.async_read_some(buffer_, piece,
                        [self = shared_from_this()](beast::error_code ec, std::size_t) {
                          if (ec) {
                            self->writing_ = true;  // nothing more goes out
                            if (self->id_) self->hub_.detach(std::exchange(self->id_, 0));
                            return;
                          }
                          if (!self->ws_.is_message_done()) return self->read();
                          auto data = self->buffer_.data();
                          std::string_view text(static_cast<const char*>(data.data()), data.size());
                          if (self->id_) self->hub_.receive(self->id_, text);
                          self->buffer_.consume(self->buffer_.size());
                          self->buffer_.shrink_to_fit();
                          self->read();
                        });
  }

  void write() {
    writing_ = true;
    // Sends the oldest message; the queue is a vector read from the front, compacted when
    // it empties (a few messages at a time in practice).
    const Message& next = queue_[sent_];
    ws_.text(true);
    ws_.async_write(asio::buffer(*next),
                    [self = shared_from_this()](beast::error_code ec, std::size_t bytes) {
                      self->writing_ = false;
                      if (ec) return;
                      self->queuedBytes_ -= self->queue_[self->sent_]->size();
                      if (++self->sent_ == self->queue_.size()) {
                        std::vector<Message>().swap(self->queue_);  // nothing kept while idle
                        self->sent_ = 0;
                        if (self->ending_) self->close();
                        return;
                      }
                      self->write();
                    });
  }

  void close() {
    writing_ = true;
    ws_.async_close(websocket::close_code::normal,
                    [self = shared_from_this()](beast::error_code) {});
  }

  websocket::stream<Socket> ws_;
  beast::flat_buffer buffer_;
  RoomHub& hub_;
  const RoomSettings& settings_;
  PeerId id_ = 0;
  std::vector<Message> queue_;
  std::size_t sent_ = 0;
  std::size_t queuedBytes_ = 0;
  bool writing_ = false;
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
      std::make_shared<Connection>(std::move(socket), hub)->start();
      accept();
    });
  }

  void tick() {
    ticker.expires_after(std::chrono::milliseconds(250));
    ticker.async_wait([this](beast::error_code ec) {
      if (ec) return;
      hub.tick();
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

  RoomSettings settings;
  asio::io_context loop;
  tcp::acceptor acceptor;
  asio::steady_timer ticker;
  asio::steady_timer retry{loop};
  RoomHub hub;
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
  impl_->accept();
  impl_->tick();
  return true;
}

unsigned short WebSocketFront::port() const { return impl_->acceptor.local_endpoint().port(); }

void WebSocketFront::observe(RoomObserver* observer) { impl_->hub.observe(observer); }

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

}  // namespace roomservice
