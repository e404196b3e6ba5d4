// What the figures cost on the request path: a counter, a histogram observation, and one
// request's whole set (RequestMetrics::observe: the endpoint's lookup, its counters and its
// latency bucket), from one thread and from several at once (the same series, the worst
// case for the shared cache lines). BM_LoginInProcess of server_bench is the request they
// are added to.
#include <benchmark/benchmark.h>

#include "services/game-server/endpoints/endpoints.h"
#include "services/game-server/request_metrics.h"
#include "services/metrics/registry.h"

namespace {

metrics::Registry& registry() {
  static metrics::Registry r;
  return r;
}

void BM_CounterAdd(benchmark::State& state) {
  auto& c = registry().counter("bench_total", "bench");
  for (auto _ : state) c.add();
}
BENCHMARK(BM_CounterAdd)->Threads(1)->Threads(8);

void BM_HistogramObserve(benchmark::State& state) {
  auto& h = registry().histogram("bench_seconds", "bench");
  double v = 0.0003;
  for (auto _ : state) {
    h.observe(v);
    v = v < 1 ? v * 1.7 : 0.0003;
  }
}
BENCHMARK(BM_HistogramObserve)->Threads(1)->Threads(8);

void BM_RequestFigures(benchmark::State& state) {
  static gameserver::RouteTable routes = [] {
    gameserver::RouteTable t;
    gameserver::addAllRoutes(t);
    return t;
  }();
  static gameserver::RequestMetrics figures(registry(), routes);
  for (auto _ : state)
    figures.observe("login.php", gameserver::RequestMetrics::Outcome::answered, "0/Name/1/2",
                    0.00021);
}
BENCHMARK(BM_RequestFigures)->Threads(1)->Threads(8);

void BM_PrometheusText(benchmark::State& state) {
  static gameserver::RouteTable routes = [] {
    gameserver::RouteTable t;
    gameserver::addAllRoutes(t);
    return t;
  }();
  static gameserver::RequestMetrics figures(registry(), routes);
  for (auto _ : state) benchmark::DoNotOptimize(registry().prometheusText());
}
BENCHMARK(BM_PrometheusText);

}  // namespace
