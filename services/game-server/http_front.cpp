#include "services/game-server/http_front.h"

#include <spdlog/spdlog.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <thread>
#include <vector>

namespace gameserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, GameServer& server, const ServerConfig& config,
          asio::thread_pool& handlers)
      : peer_(peerOf(socket)),
        stream_(std::move(socket)),
        buffer_(2 * config.requestLimitBytes),
        server_(server),
        config_(config),
        handlers_(handlers) {}

  void start() { read(); }

 private:
  static std::string peerOf(const tcp::socket& socket) {
    beast::error_code ec;
    auto endpoint = socket.remote_endpoint(ec);
    return ec ? std::string() : endpoint.address().to_string();
  }

  void read() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(config_.requestLimitBytes));
    parser_->body_limit(config_.requestLimitBytes);
    // The deadline covers the whole request: a slow client cannot hold the connection.
    stream_.expires_after(std::chrono::seconds(config_.readTimeoutSeconds));
    http::async_read(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
  }

  void onRead(beast::error_code ec) {
    if (ec == http::error::body_limit || ec == http::error::header_limit ||
        ec == http::error::buffer_overflow) {
      respond(http::status::payload_too_large, "", false);
      return;
    }
    if (ec) return close();
    auto& req = parser_->get();
    Request request{std::string(req.method_string()), std::string(req.target()),
                    std::move(req.body()), peer_};
    bool keepAlive = req.keep_alive();
    if (!server_.mayWaitForDisk(request.target)) {
      Answer answer = server_.handle(request);
      respond(static_cast<http::status>(answer.status), std::move(answer.body), keepAlive);
      return;
    }
    // A save waits for the disk: it runs on the handler pool, not on the event loop, and the
    // answer is written back from the connection's own loop.
    asio::post(handlers_, [self = shared_from_this(), request = std::move(request), keepAlive] {
      Answer answer = self->server_.handle(request);
      asio::post(self->stream_.get_executor(), [self, answer = std::move(answer),
                                                keepAlive]() mutable {
        self->respond(static_cast<http::status>(answer.status), std::move(answer.body), keepAlive);
      });
    });
  }

  void respond(http::status status, std::string body, bool keepAlive) {
    auto res = std::make_shared<http::response<http::string_body>>(status, 11);
    res->set(http::field::content_type, "text/plain; charset=utf-8");
    res->keep_alive(keepAlive);
    res->body() = std::move(body);
    res->prepare_payload();
    stream_.expires_after(std::chrono::seconds(config_.readTimeoutSeconds));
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

  std::string peer_;  // the client's address, for the country of a new account
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  GameServer& server_;
  const ServerConfig& config_;
  asio::thread_pool& handlers_;
};

}  // namespace

// One event loop per thread, each run by its own thread without locking: the acceptor lives
// on the first, and accepted connections are dealt out to the loops in turn.
struct HttpFront::Impl {
  using Guard = asio::executor_work_guard<asio::io_context::executor_type>;

  Impl(GameServer& s, const ServerConfig& c)
      : server(s), config(c), handlers(static_cast<std::size_t>(c.handlerThreads)) {
    for (int i = 0; i < c.threads; ++i) {
      loops.push_back(std::make_unique<asio::io_context>(1));
      guards.emplace_back(loops.back()->get_executor());
    }
    acceptor.emplace(*loops.front());
  }

  void accept() {
    auto& loop = *loops[next++ % loops.size()];
    acceptor->async_accept(loop, [this](beast::error_code ec, tcp::socket socket) {
      if (ec) {
        if (ec != asio::error::operation_aborted) spdlog::warn("accept: {}", ec.message());
        if (!acceptor->is_open() || ec == asio::error::operation_aborted) return;
      } else {
        socket.set_option(tcp::no_delay(true), ec);
        std::make_shared<Session>(std::move(socket), server, config, handlers)->start();
      }
      accept();
    });
  }

  GameServer& server;
  const ServerConfig& config;
  std::vector<std::unique_ptr<asio::io_context>> loops;
  std::vector<Guard> guards;
  std::optional<tcp::acceptor> acceptor;
  std::size_t next = 0;
  asio::thread_pool handlers;
};

HttpFront::HttpFront(GameServer& server, const ServerConfig& config)
    : impl_(std::make_unique<Impl>(server, config)) {}

HttpFront::~HttpFront() = default;

bool HttpFront::listen(std::string* error) {
  beast::error_code ec;
  auto address = asio::ip::make_address(impl_->config.listenAddress, ec);
  if (ec) return *error = "bad listen address " + impl_->config.listenAddress, false;
  tcp::endpoint endpoint(address, static_cast<unsigned short>(impl_->config.port));
  auto& a = *impl_->acceptor;
  a.open(endpoint.protocol(), ec);
  if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) a.bind(endpoint, ec);
  if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
  if (ec)
    return *error = "cannot listen on " + impl_->config.listenAddress + ":" +
                    std::to_string(impl_->config.port) + ": " + ec.message(),
           false;
  impl_->accept();
  return true;
}

unsigned short HttpFront::port() const { return impl_->acceptor->local_endpoint().port(); }

void HttpFront::run() {
  std::vector<std::thread> pool;
  for (std::size_t i = 1; i < impl_->loops.size(); ++i)
    pool.emplace_back([this, i] { impl_->loops[i]->run(); });
  impl_->loops.front()->run();
  for (auto& t : pool) t.join();
}

void HttpFront::stop() {
  for (auto& loop : impl_->loops) loop->stop();
  impl_->handlers.stop();
}

}  // namespace gameserver
