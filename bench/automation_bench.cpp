// The automation interface on the real client (headless, virtual time): the cost of one step
// of a `wait-until` that never holds, with and without a text check.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "client/app/client_setup.h"
#include "engine/automation/automation.h"

namespace {

struct Client {
  std::filesystem::path data = std::filesystem::temp_directory_path() /
                               ("quorlin_automation_bench_" + std::to_string(getpid()));
  std::unique_ptr<engine::App> app;
  Client() {
    quorlin::ClientOptions options;
    options.headless = true;
    options.dataDir = data;
    options.assetsDir = quorlin::defaultAssetsDir();
    options.seed = 1;
    app = quorlin::makeClient(options);
  }
  ~Client() {
    app.reset();
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
  }
};

// Each wait runs 100 steps of 0.1 s on the title screen.
void waitSteps(benchmark::State& state, const std::string& command) {
  Client client;
  engine::Automation automation(*client.app);
  for (auto _ : state) benchmark::DoNotOptimize(automation.handle(command));
  state.SetItemsProcessed(state.iterations() * 100);
}

void BM_WaitUntilStep(benchmark::State& state) {
  waitSteps(state, R"({"cmd":"wait-until","path":"Canvas/Title","state":"inactive","timeout":10})");
}
BENCHMARK(BM_WaitUntilStep);

void BM_WaitUntilStepWithText(benchmark::State& state) {
  waitSteps(state,
            R"({"cmd":"wait-until","path":"Canvas/Title","text":"never shown","timeout":10})");
}
BENCHMARK(BM_WaitUntilStepWithText);

}  // namespace
