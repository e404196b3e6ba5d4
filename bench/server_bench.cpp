// Game server throughput: the handler called in-process (login, and a keyed update: key
// request then signed "updateGeneric.php"), and the keyed update over loopback HTTP through
// the socket front with several client connections.
#include <benchmark/benchmark.h>

#include <utility>  // before Boost 1.74 asio

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "protocol/signed_request.h"
#include "services/game-server/admin.h"
#include "services/game-server/http_front.h"
#include "services/game-server/match_check.h"
#include "services/game-server/server_setup.h"
#include "services/game-server/validation.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using namespace gameserver;

constexpr const char* kSecret = "Q7rL2mXv9KpT4wZs8NbC";

// One server over a temporary database with `players` players. The throughput benchmarks
// share one with the economy checks off (their saves raise gold with no cause); the economy
// benchmark compares two of its own.
struct Fixture {
  explicit Fixture(bool economy = false, int players = 64, const std::string& name = "") {
    dir = std::filesystem::temp_directory_path() /
          ("quorlin-server-bench-" + std::to_string(::getpid()) + name);
    std::filesystem::remove_all(dir);
    config.secret = kSecret;
    config.publicBase = "http://127.0.0.1";
    config.dataDir = dir.string();
    config.cardList = std::string(QUORLIN_SOURCE_DIR) + "/assets/CardList.xml";
    config.contentDir = std::string(QUORLIN_SOURCE_DIR) + "/config/content";
    config.port = 0;
    config.threads = 4;
    config.limits.enabled = false;  // throughput, not a player's pace
    if (!economy) config.economy.modes.fill(RuleMode::off);
    std::string error;
    server = makeServer(config, &error);
    if (!server) throw std::runtime_error(error);
    server->upkeep();
    // Players of their own devices (bots take no keys and do not log in).
    for (int n = 1; n <= players; ++n) {
      bool ok = false;
      createPlayer(*server, "BenchPlayer" + std::to_string(n), ok);
      if (!ok) throw std::runtime_error("could not create the bench players");
    }
    for (int id = 1; id <= players; ++id) {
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

// The economy checks' cost on a keyed update, side by side: Arg 0 checks off, Arg 1 the
// shipped rules. Each save spends one gold (a cause the checks accept and the ledger records).
void BM_KeyedUpdateEconomy(benchmark::State& state) {
  static Fixture off(false, 1, "-economy-off"), on(true, 1, "-economy-on");
  Fixture& f = state.range(0) ? on : off;
  bool ok = false;
  grantCurrency(*f.server, 1, 99'000'000, 0, 0, ok);
  if (!ok) return state.SkipWithError("no gold to spend");
  int gold = 99'001'000;
  auto send = [&](const std::string& target) {
    return f.server->handle(Request{"GET", target, ""}).body;
  };
  for (auto _ : state)
    if (!f.keyedUpdate(1, --gold, send)) state.SkipWithError("update refused");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KeyedUpdateEconomy)->Arg(0)->Arg(1)->UseRealTime();

// The checks alone, without the storage around them: a shop save of full 651-entry
// collections (one card bought) turned into its changes and judged.
void BM_EconomyCheckAlone(benchmark::State& state) {
  auto& f = fixture();
  std::vector<std::int32_t> before(651, 1), after(651, 1), foil(651, 0);
  after[45] = 2;
  EconomySettings settings;
  for (auto _ : state) {
    SaveFacts facts;
    facts.cause = SaveCause::shop;
    facts.before = {1000, 0, 0};
    facts.after = {900, 0, 0};
    facts.cards = cardChanges(before, after, foil, foil);
    benchmark::DoNotOptimize(checkSave(facts, f.server->catalogue(), settings));
  }
}
BENCHMARK(BM_EconomyCheckAlone);

// Checking a winner's report against its match record: a whole 9-placement match of starter
// cards, read back from the storage (Arg 1) or given as its stored text (Arg 0), parsed,
// replayed through the rules core and judged, the decks' check included.
void BM_ReportCheck(benchmark::State& state) {
  auto& f = fixture();
  std::optional<Profile> one, two;
  f.server->storage().read([&](StorageSession& s) { one = s.profile(1), two = s.profile(2); });
  auto deckOne = parseDeck(one->deck0, f.server->catalogue());
  auto deckTwo = parseDeck(two->deck0, f.server->catalogue());
  if (!deckOne || !deckTwo || deckOne->size() < 9) return state.SkipWithError("no decks");
  matchrecord::RoomRecord r;
  r.id = "bench-report-check";
  r.room = "1-1";
  r.players = {matchrecord::RecordPlayer{1, "One", 0}, matchrecord::RecordPlayer{2, "Two", 0}};
  r.zones = {3, 7, 1, 9};
  r.starting = 0;
  for (int move = 1; move <= 9; ++move) {
    const auto& deck = move % 2 ? *deckOne : *deckTwo;
    r.placements.push_back({(move - 1) % 2, deck[move / 2], move, false, move, 1000 * move});
  }
  r.winner = 0;
  if (!f.server->roomRecords().store(r)) return state.SkipWithError("record not stored");
  const std::string body = matchrecord::toJson(r).dump();
  const SeatDecks decks{{{one->deck0, one->deck1}, {two->deck0, two->deck1}}};
  for (auto _ : state) {
    std::string text = body;
    if (state.range(0))
      f.server->storage().read([&](StorageSession& s) { text = s.unsettledRecord(1, 2, 0)->body; });
    auto record = matchrecord::parseRecord(text, nullptr);
    benchmark::DoNotOptimize(judgeVictory(*record, 1, 2, decks, f.server->catalogue()));
  }
}
BENCHMARK(BM_ReportCheck)->Arg(0)->Arg(1);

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

// The tail: 64 connections send keyed updates for a fixed time (QUORLIN_TAIL_SECONDS, 10 by
// default), each update (key, then signed save) timed; reports the percentiles and the
// slowest in milliseconds. A stall shows here and hides in an average.
void BM_KeyedUpdateTail(benchmark::State& state) {
  const int connections = static_cast<int>(state.range(0));
  const char* env = std::getenv("QUORLIN_TAIL_SECONDS");
  const auto duration = std::chrono::seconds(env ? std::atoi(env) : 10);
  for (auto _ : state) {
    std::vector<std::vector<double>> times(static_cast<std::size_t>(connections));
    std::atomic<bool> failed{false};
    auto end = std::chrono::steady_clock::now() + duration;
    std::vector<std::thread> clients;
    for (int c = 0; c < connections; ++c) {
      clients.emplace_back([&, c] {
        Connection connection(runningFront().front.port());
        auto send = [&](const std::string& target) { return connection.get(target); };
        int id = 1 + c % 64, gold = 0;
        auto& mine = times[static_cast<std::size_t>(c)];
        while (std::chrono::steady_clock::now() < end) {
          auto start = std::chrono::steady_clock::now();
          if (!fixture().keyedUpdate(id, ++gold, send)) failed = true;
          mine.push_back(
              std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                  .count());
        }
      });
    }
    for (auto& t : clients) t.join();
    if (failed) state.SkipWithError("update refused");
    std::vector<double> all;
    for (auto& t : times) all.insert(all.end(), t.begin(), t.end());
    std::sort(all.begin(), all.end());
    auto at = [&](double q) {
      return all.empty() ? 0.0
                         : all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))];
    };
    state.counters["updates"] = static_cast<double>(all.size());
    state.counters["per_s"] = all.size() / static_cast<double>(duration.count());
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["p99.9_ms"] = at(0.999);
    state.counters["max_ms"] = all.empty() ? 0.0 : all.back();
  }
}
BENCHMARK(BM_KeyedUpdateTail)->Arg(64)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
