// The arena page's hot read: "tournament.php" of a tournament with 10,000 participants
// (about 850 KB), answered by the game server's handler in-process (target: under 30 ms).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "services/game-server/admin.h"
#include "services/game-server/server_setup.h"

namespace {

using namespace gameserver;

constexpr int kParticipants = 10000;

struct ArenaFixture {
  ArenaFixture() {
    dir = std::filesystem::temp_directory_path() /
          ("quorlin-arena-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    config.secret = "Q7rL2mXv9KpT4wZs8NbC";
    config.dataDir = dir.string();
    config.cardList = std::string(QUORLIN_SOURCE_DIR) + "/assets/CardList.xml";
    config.contentDir = std::string(QUORLIN_SOURCE_DIR) + "/config/content";
    config.arenaBots = 0;
    std::string error;
    server = makeServer(config, &error);
    if (!server) throw std::runtime_error(error);
    auto id = server->startTournament(0);
    if (!id) throw std::runtime_error("no tournament");
    server->storage().write([&](StorageSession& s) {
      for (int n = 1; n <= kParticipants; ++n) {
        Profile p = server->newProfile("benchdevice" + std::to_string(10000 + n).substr(1),
                                       "ArenaPlayer" + std::to_string(n));
        std::int32_t account = s.insertProfile(p);
        s.putEntry(TournamentEntry{*id, account, "", 1000 + (n * 7919) % 3000,
                                   "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42", n % 2, n});
      }
      return true;
    });
  }
  ~ArenaFixture() { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  ServerConfig config;
  std::unique_ptr<GameServer> server;
};

ArenaFixture& arena() {
  static ArenaFixture f;
  return f;
}

void BM_TournamentRecord10k(benchmark::State& state) {
  auto& f = arena();
  Request request{"GET", "/quorlin_php/tournament.php", ""};
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto answer = f.server->handle(request);
    bytes = answer.body.size();
    benchmark::DoNotOptimize(answer);
  }
  state.counters["answer_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TournamentRecord10k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The storage read inside it: the ranking of 10,000 entries with their names.
void BM_TournamentStandings10k(benchmark::State& state) {
  auto& f = arena();
  std::int32_t id = 0;
  f.server->storage().read([&](StorageSession& s) { id = s.latestTournament()->id; });
  for (auto _ : state)
    f.server->storage().read([&](StorageSession& s) { benchmark::DoNotOptimize(s.standings(id)); });
}
BENCHMARK(BM_TournamentStandings10k)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
