/*
 * Serves the operators' HTTP requests from one io_context run by one thread, so the completion
 * callbacks never overlap and need no locks among themselves. Each accepted socket becomes a
 * Connection that goes from read to answer to write and back to read, until an error, a deadline
 * or the end of keep-alive closes it. The pending operation's callback holds a shared pointer to
 * the Connection, which keeps it alive between steps. The registry is held by reference and must
 * outlive the listener.
 */
#include "services/metrics/admin_listener.h"

#include <spdlog/spdlog.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <optional>
#include <thread>

namespace metrics {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr std::uint32_t kLimitBytes = 64 * 1024;
constexpr auto kRequestTimeout = std::chrono::seconds(10);

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, Registry& registry, const AdminHandler& handler)
      : stream_(std::move(socket)), registry_(registry), handler_(handler) {}

  void read() {
    // A parser serves a single message, so each request gets a new one; this also destroys the
    // previous request.
    parser_.emplace();
    parser_->header_limit(kLimitBytes);
    parser_->body_limit(kLimitBytes);
    // The deadline starts while waiting for the first byte, so it also closes a kept-alive
    // connection that stays idle for 10 s.
    stream_.expires_after(kRequestTimeout);
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
  }

 private:
  void onRead(beast::error_code ec) {
    // The rest of an oversized request is still unread and would be taken for the next one, so the
    // connection is not kept after the 413.
    if (ec == http::error::body_limit || ec == http::error::header_limit ||
        ec == http::error::buffer_overflow)
      return write(AdminResponse{413, "text/plain; charset=utf-8", "request too large\n", {}},
                   false);
    if (ec) return close();
    auto& req = parser_->get();
    AdminRequest request{std::string(req.method_string()),
                         std::string(req.target()),
                         std::move(req.body()),
                         peer(),
                         {}};
    for (const auto& field : req) {
      std::string name(field.name_string());
      // AdminRequest::header() compares exactly and relies on this lowering. The cast matters
      // because tolower is undefined for negative char values.
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      request.headers.emplace_back(std::move(name), std::string(field.value()));
    }
    AdminResponse answer;
    try {
      answer = answerAdmin(request, registry_, handler_);
    } catch (const std::exception& e) {
      // An exception leaving this callback would pass through loop.run() and end the process, so
      // it is turned into a 500.
      spdlog::error("admin listener: {}", e.what());
      answer = AdminResponse{500, "text/plain; charset=utf-8", "internal error\n", {}};
    }
    write(std::move(answer), req.keep_alive());
  }

  std::string peer() const {
    // The peer may already have gone; the address is then empty instead of an exception, and a
    // handler must expect that.
    beast::error_code ec;
    auto endpoint = stream_.socket().remote_endpoint(ec);
    return ec ? std::string() : endpoint.address().to_string();
  }

  void write(AdminResponse answer, bool keepAlive) {
    // The write is asynchronous and reads from the response until it completes, so the callback
    // shares ownership of it.
    auto res = std::make_shared<http::response<http::string_body>>(
        static_cast<http::status>(answer.status), 11);
    res->set(http::field::content_type, answer.contentType);
    // insert rather than set, so headers that repeat a name are each sent.
    for (const auto& [name, value] : answer.headers) res->insert(name, value);
    res->keep_alive(keepAlive);
    res->body() = std::move(answer.body);
    // Derives Content-Length from the body, so it has to follow the body's assignment.
    res->prepare_payload();
    stream_.expires_after(kRequestTimeout);
    http::async_write(
        stream_, *res,
        [self = shared_from_this(), res, keepAlive](beast::error_code ec, std::size_t) {
          if (ec || !keepAlive) return self->close();
          self->read();
        });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  // Room for headers and a body both at their limit; bytes that arrive beyond the current request
  // wait here for the next read.
  beast::flat_buffer buffer_{2 * kLimitBytes};
  std::optional<http::request_parser<http::string_body>> parser_;
  Registry& registry_;
  const AdminHandler& handler_;
};

}  // namespace

const std::string* AdminRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return &value;
  return nullptr;
}

AdminResponse answerAdmin(const AdminRequest& request, Registry& registry,
                          const AdminHandler& handler) {
  // Without a "?" find gives npos and the whole target is kept; "/metrics?x=1" becomes "/metrics".
  std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
  if (path == "/metrics") {
    if (request.method != "GET" && request.method != "HEAD")
      return AdminResponse{405, "text/plain; charset=utf-8", "GET only\n", {{"Allow", "GET"}}};
    return AdminResponse{
        200, "text/plain; version=0.0.4; charset=utf-8", registry.prometheusText(), {}};
  }
  if (handler) return handler(request);
  return AdminResponse{404, "text/plain; charset=utf-8", "not found\n", {}};
}

struct AdminListener::Impl {
  Impl(Registry& r, AdminHandler h) : registry(r), handler(std::move(h)), acceptor(loop) {}

  void accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
      if (ec) {
        // Out of descriptors and the like: try again shortly rather than spin.
        spdlog::warn("admin listener: accept: {}", ec.message());
        retry.expires_after(std::chrono::milliseconds(100));
        retry.async_wait([this](beast::error_code e) {
          if (!e) accept();
        });
        return;
      }
      // read() calls shared_from_this(), so the Connection must already be owned by a shared_ptr.
      std::make_shared<Connection>(std::move(socket), registry, handler)->read();
      accept();
    });
  }

  Registry& registry;
  AdminHandler handler;
  // Members are destroyed in reverse order: the acceptor and timer go before their loop, and
  // connections still waiting in the loop go while the handler they refer to exists.
  asio::io_context loop{1};
  tcp::acceptor acceptor;
  asio::steady_timer retry{loop};
  std::thread thread;
};

AdminListener::AdminListener() = default;

std::unique_ptr<AdminListener> AdminListener::start(const std::string& address, int port,
                                                    Registry& registry, AdminHandler handler,
                                                    std::string* error) {
  std::unique_ptr<AdminListener> listener(new AdminListener());
  listener->impl_ = std::make_unique<Impl>(registry, std::move(handler));
  auto& impl = *listener->impl_;
  beast::error_code ec;
  auto ip = asio::ip::make_address(address, ec);
  // The comma expression sets the message and then yields nullptr; `error` must point at a string.
  if (ec) return *error = "bad admin listen address " + address, nullptr;
  tcp::endpoint endpoint(ip, static_cast<unsigned short>(port));
  // Each step runs only if the one before it succeeded, so `ec` keeps the first failure.
  impl.acceptor.open(endpoint.protocol(), ec);
  if (!ec) impl.acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) impl.acceptor.bind(endpoint, ec);
  if (!ec) impl.acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec)
    return *error = "cannot listen for the admin listener on " + address + ":" +
                    std::to_string(port) + ": " + ec.message(),
           nullptr;
  // The first accept is queued before the thread starts, since run() returns at once when it has
  // no work.
  impl.accept();
  impl.thread = std::thread([&impl] { impl.loop.run(); });
  return listener;
}

AdminListener::~AdminListener() {
  if (!impl_) return;
  // stop() drops what is pending, but a handler already running finishes first and the join waits
  // for it. After a failed start there is no thread to join.
  impl_->loop.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

// Asked of the socket, so a listener started on port 0 reports the port it really got.
unsigned short AdminListener::port() const { return impl_->acceptor.local_endpoint().port(); }

}  // namespace metrics
