// Game server throughput: the handler called in-process (login, and a keyed update: key
// request then signed "updateGeneric.php"), and the keyed update over loopback HTTP through
// the socket front with several client connections.
#include <benchmark/benchmark.h>

#include <utility>  // before Boost 1.74 asio

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <filesystem>
#include <fstream>
#include <thread>

#include "protocol/signed_request.h"
#include "services/game-server/admin.h"
#include "services/game-server/http_front.h"
#include "services/game-server/server_setup.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using namespace gameserver;

constexpr const char* kSecret = "Q7rL2mXv9KpT4wZs8NbC";

// One server over a temporary database with 64 players, shared by every benchmark.
struct Fixture {
  Fixture() {
    dir = std::filesystem::temp_directory_path() /
          ("quorlin-server-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    config.secret = kSecret;
    config.publicBase = "http://127.0.0.1";
    config.dataDir = dir.string();
    config.cardList = std::string(QUORLIN_SOURCE_DIR) + "/assets/CardList.xml";
    config.contentDir = std::string(QUORLIN_SOURCE_DIR) + "/config/content";
    config.port = 0;
    config.threads = 4;
    config.limits.enabled = false;  // throughput, not a player's pace
    std::string error;
    server = makeServer(config, &error);
    if (!server) throw std::runtime_error(error);
    server->upkeep();
    // Players of their own devices (bots take no keys and do not log in).
    for (int n = 1; n <= 64; ++n) {
      bool ok = false;
      createPlayer(*server, "BenchPlayer" + std::to_string(n), ok);
      if (!ok) throw std::runtime_error("could not create the bench players");
    }
    for (int id = 1; id <= 64; ++id) {
      devices.push_back(
          server
              ->handle(Request{"GET", "/quorlin_php/check_device.php?id=" + std::to_string(id), ""})
              .body);
    }
  }
  ~Fixture() { std::filesystem::remove_all(dir); }

  // The signed gold save of account `id`, through `send` (in-process or over a connection).
  template <typename Send>
  bool keyedUpdate(int id, int gold, Send&& send) {
    std::string key = send("/quorlin_php/crypt_key_dev.php?id=" + std::to_string(id) +
                           "&id_d=" + devices[id - 1]);
    protocol::SignedRequest r(config.publicBase, "/quorlin_php/updateGeneric.php?id=", id);
    r.add("&gold=", gold).keyPair(key, kSecret);
    return send(r.signedText(kSecret).substr(config.publicBase.size())) == "OK";
  }

  std::filesystem::path dir;
  ServerConfig config;
  std::unique_ptr<GameServer> server;
  std::vector<std::string> devices;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_LoginInProcess(benchmark::State& state) {
  auto& f = fixture();
  Request request{"GET", "/quorlin_php/login.php?id=7", ""};
  for (auto _ : state) benchmark::DoNotOptimize(f.server->handle(request));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoginInProcess)->Threads(1)->Threads(4)->UseRealTime();

void BM_KeyedUpdateInProcess(benchmark::State& state) {
  auto& f = fixture();
  int id = 1 + state.thread_index() % 64, gold = 0;
  auto send = [&](const std::string& target) {
    return f.server->handle(Request{"GET", target, ""}).body;
  };
  for (auto _ : state)
    if (!f.keyedUpdate(id, ++gold, send)) state.SkipWithError("update refused");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyedUpdateInProcess)->Threads(1)->Threads(16)->UseRealTime();

// A keep-alive connection to the front.
class Connection {
 public:
  explicit Connection(unsigned short port) : stream_(io_) {
    stream_.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
  }
  std::string get(const std::string& target) {
    http::request<http::empty_body> req(http::verb::get, target, 11);
    req.set(http::field::host, "127.0.0.1");
    http::write(stream_, req);
    http::response<http::string_body> res;
    http::read(stream_, buffer_, res);
    return res.body();
  }

 private:
  asio::io_context io_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
};

struct RunningFront {
  RunningFront() : front(*fixture().server, fixture().config) {
    std::string error;
    if (!front.listen(&error)) throw std::runtime_error(error);
    runner = std::thread([this] { front.run(); });
  }
  ~RunningFront() {
    front.stop();
    runner.join();
  }
  HttpFront front;
  std::thread runner;
};

RunningFront& runningFront() {
  static RunningFront running;
  return running;
}

void BM_KeyedUpdateLoopback(benchmark::State& state) {
  Connection connection(runningFront().front.port());
  int id = 1 + state.thread_index() % 64, gold = 0;
  auto send = [&](const std::string& target) { return connection.get(target); };
  for (auto _ : state)
    if (!fixture().keyedUpdate(id, ++gold, send)) state.SkipWithError("update refused");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyedUpdateLoopback)->Threads(16)->Threads(64)->Threads(128)->UseRealTime();

}  // namespace
