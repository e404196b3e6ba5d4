/*
 * Carries text messages over WebSocket, with completion handlers that run only inside poll().
 * connect() starts a shared Connection and hands back a Link; each handler then starts the next
 * step: resolve, connect, upgrade, and finally a read loop beside a write queue. Handlers hold a
 * shared_ptr to the Connection, so its state lives on while one is pending, even after the Link is
 * gone. The closed flag stops both the read loop and the queue, and a counter in the transport
 * feeds busy().
 */
#include "engine/net/websocket_room_transport.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <regex>

namespace engine {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

// The state of one connection, shared with the operations under way; the RoomLink handed
// out only points at it, and closing it silences the events.
struct Connection : std::enable_shared_from_this<Connection> {
  Connection(asio::io_context& io, RoomLinkEvents e, int& pending)
      : resolver(io), ws(io), events(std::move(e)), pendingOps(pending) {}

  void start(const std::string& address, double timeoutSeconds) {
    static const std::regex form(R"(ws://([^/:]+):(\d+)(/.*)?)");
    std::smatch parts;
    if (!std::regex_match(address, parts, form)) {
      // Reported from the next poll, like any other failure.
      auto self = shared_from_this();
      // Posted rather than called here, so connect() has returned its Link before the closed event
      // runs; counting it keeps busy() true until then.
      ++pendingOps;
      asio::post(resolver.get_executor(), [self] {
        --self->pendingOps;
        self->fail("bad address (ws://host:port/path)");
      });
      return;
    }
    host = parts[1];
    target = parts[3].matched ? std::string(parts[3]) : "/";
    std::string port = parts[2];
    // One deadline, 10000 ms ahead for a setting of 10, serves both connect and handshake. It is
    // not renewed between steps, so a slow connect leaves less time for the upgrade.
    beast::get_lowest_layer(ws).expires_after(
        std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000)));
    ++pendingOps;
    resolver.async_resolve(
        host, port,
        [self = shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
          --self->pendingOps;
          if (ec) return self->fail(ec.message());
          ++self->pendingOps;
          beast::get_lowest_layer(self->ws).async_connect(
              r, [self](beast::error_code ec, const tcp::endpoint& endpoint) {
                --self->pendingOps;
                if (ec) return self->fail(ec.message());
                self->upgrade(endpoint.port());
              });
        });
  }

  void upgrade(unsigned short port) {
    beast::error_code ignored;
    // Turns off Nagle's algorithm, so small messages are not held back to be merged.
    beast::get_lowest_layer(ws).socket().set_option(tcp::no_delay(true), ignored);
    ++pendingOps;
    ws.async_handshake(
        host + ":" + std::to_string(port), target,
        [self = shared_from_this()](beast::error_code ec) {
          --self->pendingOps;
          if (ec) return self->fail(ec.message());
          // The stream's own timeouts from here on (pings when silent).
          beast::get_lowest_layer(self->ws).expires_never();
          self->ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
          // Set before the opened event, so a send() made inside it starts writing at once; the
          // write() below then returns early. Otherwise that write() sends what was queued while
          // connecting.
          self->open = true;
          if (self->events.opened) self->events.opened();
          if (self->closed) return;
          self->read();
          self->write();
        });
  }

  // A waiting read is not counted in pendingOps, so an idle open connection does not keep busy()
  // true.
  void read() {
    ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      // Tested before ec, because closing the socket ends this read with an error that must not be
      // reported.
      if (self->closed) return;
      if (ec) {
        bool normal = ec == websocket::error::closed;
        return self->fail(normal ? "" : ec.message());
      }
      std::string text = beast::buffers_to_string(self->buffer.data());
      // Without this the next read would append to the old message; text is already a copy.
      self->buffer.consume(self->buffer.size());
      ++self->delivered;
      if (self->events.message) self->events.message(std::move(text));
      if (!self->closed) self->read();
    });
  }

  void send(std::string text) {
    if (closed) return;
    outbox.push_back(std::move(text));
    if (open && !writing) write();
  }

  // Beast allows one write at a time, so writing guards it and the handler starts the next. The
  // buffer only points at the front string, which therefore stays queued until its write ends;
  // push_back on a deque does not move it.
  void write() {
    if (writing || outbox.empty() || closed) return;
    writing = true;
    ++pendingOps;
    ws.async_write(asio::buffer(outbox.front()),
                   [self = shared_from_this()](beast::error_code ec, std::size_t) {
                     --self->pendingOps;
                     self->writing = false;
                     if (self->closed) return;
                     if (ec) return self->fail(ec.message());
                     self->outbox.pop_front();
                     self->write();
                   });
  }

  void fail(const std::string& error) {
    if (closed) return;
    // Set before the event, so a close() or send() made from inside it returns at once.
    closed = true;
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
    if (events.closed) events.closed(error);
  }

  // Closed by the client: no event follows.
  void shut() {
    if (closed) return;
    closed = true;  // events may be running now: they stay, but none fires again
    beast::error_code ignored;
    beast::get_lowest_layer(ws).socket().close(ignored);
  }

  tcp::resolver resolver;
  websocket::stream<beast::tcp_stream> ws;
  beast::flat_buffer buffer;
  RoomLinkEvents events;
  int& pendingOps;  // connecting, writing: what makes the transport busy
  std::string host, target;
  std::deque<std::string> outbox;
  std::size_t delivered = 0;
  bool open = false, writing = false, closed = false;
};

class Link final : public RoomLink {
 public:
  explicit Link(std::shared_ptr<Connection> c) : c_(std::move(c)) {}
  ~Link() override { c_->shut(); }
  void send(std::string text) override { c_->send(std::move(text)); }
  void close() override { c_->shut(); }

 private:
  std::shared_ptr<Connection> c_;
};

}  // namespace

struct WebSocketRoomTransport::Impl {
  asio::io_context io{1};
  WebSocketRoomTransportOptions options;
  int pendingOps = 0;
};

WebSocketRoomTransport::WebSocketRoomTransport(WebSocketRoomTransportOptions options)
    : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}

WebSocketRoomTransport::~WebSocketRoomTransport() = default;

std::unique_ptr<RoomLink> WebSocketRoomTransport::connect(const std::string& address,
                                                          RoomLinkEvents events) {
  auto connection = std::make_shared<Connection>(impl_->io, std::move(events), impl_->pendingOps);
  connection->start(address, impl_->options.connectTimeoutSeconds);
  return std::make_unique<Link>(std::move(connection));
}

void WebSocketRoomTransport::poll() {
  // An io_context that runs out of work stops, and would run nothing on later polls without a
  // restart.
  impl_->io.restart();
  impl_->io.poll();
}

bool WebSocketRoomTransport::busy() const { return impl_->pendingOps > 0; }

}  // namespace engine
