#include "services/game-server/http_front.h"

#include <spdlog/spdlog.h>
#include <sys/resource.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "services/game-server/rate_limiter.h"
#include "services/game-server/trusted_proxies.h"

namespace gameserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Open connections per client address, so that one client cannot take every descriptor.
// A Slot holds one place and gives it back when the connection goes.
class ConnectionCounts {
 public:
  explicit ConnectionCounts(int limit) : limit_(limit) {}

  class Slot {
   public:
    Slot(ConnectionCounts& counts, std::string key) : counts_(counts), key_(std::move(key)) {}
    ~Slot() { counts_.release(key_); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

   private:
    ConnectionCounts& counts_;
    std::string key_;
  };

  // A place for one more connection of `key`, or nullptr when it holds the limit.
  std::unique_ptr<Slot> take(const std::string& key) {
    std::lock_guard lock(mutex_);
    int& open = open_[key];
    if (open >= limit_) return nullptr;
    ++open;
    return std::make_unique<Slot>(*this, key);
  }

 private:
  void release(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto found = open_.find(key);
    if (found != open_.end() && --found->second <= 0) open_.erase(found);
  }

  int limit_;
  std::mutex mutex_;
  std::unordered_map<std::string, int> open_;
};

// A warning that may repeat very fast (an accept failing at the descriptor limit) is written
// at most once per interval, with the number of times it happened since.
class ThrottledWarning {
 public:
  explicit ThrottledWarning(std::chrono::steady_clock::duration interval) : interval_(interval) {}
  void warn(const std::string& text) {
    auto now = std::chrono::steady_clock::now();
    ++count_;
    if (written_ && now - last_ < interval_) return;
    if (count_ > 1)
      spdlog::warn("{} ({} times since the last such line)", text, count_);
    else
      spdlog::warn("{}", text);
    written_ = true;
    last_ = now;
    count_ = 0;
  }

 private:
  std::chrono::steady_clock::duration interval_;
  std::chrono::steady_clock::time_point last_{};
  bool written_ = false;
  long count_ = 0;
};

// Every line of a header that may repeat, in order, as one comma-separated list.
std::string joinedField(const http::request<http::string_body>& req, beast::string_view name) {
  std::string joined;
  for (auto [line, end] = req.equal_range(name); line != end; ++line) {
    if (!joined.empty()) joined += ',';
    joined.append(line->value().data(), line->value().size());
  }
  return joined;
}

class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(tcp::socket socket, std::string peer, std::unique_ptr<ConnectionCounts::Slot> slot,
          GameServer& server, const ServerConfig& config, const TrustedProxies& proxies,
          asio::thread_pool& handlers, metrics::Gauge& open)
      : open_(open),
        peer_(std::move(peer)),
        slot_(std::move(slot)),
        stream_(std::move(socket)),
        buffer_(2 * config.requestLimitBytes),
        server_(server),
        config_(config),
        proxies_(proxies),
        handlers_(handlers) {}

  void start() { read(); }

  static std::string peerOf(const tcp::socket& socket) {
    beast::error_code ec;
    auto endpoint = socket.remote_endpoint(ec);
    return ec ? std::string() : endpoint.address().to_string();
  }

 private:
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
                    std::move(req.body()),
                    proxies_.clientAddress(peer_, std::string(req["X-Real-IP"]),
                                           joinedField(req, "X-Forwarded-For"))};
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

  // Counts the connection among the open ones for as long as it lives.
  struct Open {
    explicit Open(metrics::Gauge& gauge) : gauge(gauge) { gauge.add(1); }
    ~Open() { gauge.add(-1); }
    metrics::Gauge& gauge;
  } open_;
  std::string peer_;  // the connection's address; behind a trusted proxy, the proxy's
  std::unique_ptr<ConnectionCounts::Slot> slot_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  GameServer& server_;
  const ServerConfig& config_;
  const TrustedProxies& proxies_;
  asio::thread_pool& handlers_;
};

}  // namespace

// One event loop per thread, each run by its own thread without locking: the acceptor lives
// on the first, and accepted connections are dealt out to the loops in turn.
struct HttpFront::Impl {
  using Guard = asio::executor_work_guard<asio::io_context::executor_type>;

  Impl(GameServer& s, const ServerConfig& c)
      : server(s),
        config(c),
        connections(c.connectionsPerAddress),
        openCount(s.metrics().gauge("quorlin_http_connections",
                                    "Open connections of the game server's HTTP front")),
        proxies(*TrustedProxies::parse(c.trustedProxies, &unused)),
        refusedCount(
            s.metrics().counter("quorlin_http_connections_refused_total",
                                "Connections closed at once because their address held its limit")),
        handlers(static_cast<std::size_t>(c.handlerThreads)) {
    for (int i = 0; i < c.threads; ++i) {
      loops.push_back(std::make_unique<asio::io_context>(1));
      guards.emplace_back(loops.back()->get_executor());
    }
    acceptor.emplace(*loops.front());
    retry.emplace(*loops.front());
  }

  void accept() {
    auto& loop = *loops[next++ % loops.size()];
    acceptor->async_accept(loop, [this](beast::error_code ec, tcp::socket socket) {
      if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
      if (ec == asio::error::no_descriptors || ec == asio::error::no_buffer_space ||
          ec == asio::error::no_memory ||
          ec == beast::errc::make_error_code(beast::errc::too_many_files_open_in_system)) {
        // Out of descriptors or memory: the connection stays in the kernel's queue. Trying
        // again at once would spin on the same failure, so wait, longer each time.
        acceptFailures.warn("accept: " + ec.message());
        backoff = std::min(backoff * 2, kMaxBackoff);
        retry->expires_after(backoff);
        retry->async_wait([this](beast::error_code waited) {
          if (!waited) accept();
        });
        return;
      }
      backoff = kMinBackoff;
      if (ec) {
        acceptFailures.warn("accept: " + ec.message());
      } else {
        std::string peer = Session::peerOf(socket);
        // A proxy carries every client's connections; each client is limited per request.
        std::unique_ptr<ConnectionCounts::Slot> slot;
        if (proxies.trusts(peer) || (slot = connections.take(RateLimiter::addressKey(peer)))) {
          socket.set_option(tcp::no_delay(true), ec);
          std::make_shared<Session>(std::move(socket), std::move(peer), std::move(slot), server,
                                    config, proxies, handlers, openCount)
              ->start();
        } else {
          refusedCount.add();
          refusedConnections.warn("connection from " + peer + " refused: it holds " +
                                  std::to_string(config.connectionsPerAddress) + " connections");
        }
      }
      accept();
    });
  }

  static constexpr std::chrono::milliseconds kMinBackoff{5};
  static constexpr std::chrono::milliseconds kMaxBackoff{200};

  GameServer& server;
  const ServerConfig& config;
  std::vector<std::unique_ptr<asio::io_context>> loops;
  std::vector<Guard> guards;
  std::optional<tcp::acceptor> acceptor;
  std::size_t next = 0;
  ConnectionCounts connections;
  std::string unused;  // validateConfig has checked the list already
  TrustedProxies proxies;
  metrics::Gauge& openCount;
  metrics::Counter& refusedCount;
  // Used on the acceptor's loop only.
  std::optional<asio::steady_timer> retry;
  std::chrono::milliseconds backoff = kMinBackoff;
  ThrottledWarning acceptFailures{std::chrono::seconds(1)};
  ThrottledWarning refusedConnections{std::chrono::seconds(1)};
  asio::thread_pool handlers;
};

int raiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
  if (limit.rlim_cur < limit.rlim_max) {
    rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  return limit.rlim_cur == RLIM_INFINITY ? -1 : static_cast<int>(limit.rlim_cur);
}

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
