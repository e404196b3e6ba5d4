// Preference store: a flush of a 200-key profile (target: under 2 ms), and protected writes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/services/preference_store.h"

namespace {

// A profile the size of a real one: counters, chest slots, achievements and the long
// collection strings.
void fillProfile(engine::PreferenceStore& store) {
  std::string collection;
  // The comma goes before each entry but the first: "0,1,2,0,...", 420 digits and 419 commas, 839
  // characters.
  for (int i = 0; i < 420; ++i) collection += (i ? "," : "") + std::to_string(i % 3);
  store.setProtectionKeys("bench-secret", "bench-salt");
  store.setStringProtected("Collection", collection);
  store.setStringProtected("CollectionFoil", collection);
  store.setStringProtected("Deck0", "0,3,6,9,12,15,18,21,24,27,30,33,36,39,42");
  // Bounded by the store's size rather than by i, so the plain keys make up whatever the entries
  // above leave short of 200.
  for (int i = 0; static_cast<int>(store.size()) < 200; ++i) {
    store.setInt("ac_" + std::to_string(i), i);
  }
}

std::filesystem::path benchDir() {
  // mkdtemp replaces the six X's in place, so the pattern has to be a writable string; the
  // returned pointer is into it and is copied into the path before it goes away.
  std::string pattern = (std::filesystem::temp_directory_path() / "quorlin-bench-XXXXXX").string();
  return ::mkdtemp(pattern.data());
}

void BM_FlushOf200Keys(benchmark::State& state) {
  // The inner block destroys the store before its directory is removed.
  auto dir = benchDir();
  {
    engine::PreferenceStore store(dir / "preferences.txt");
    fillProfile(store);
    std::int32_t gold = 0;
    for (auto _ : state) {
      // A new value on each pass, so that no flush follows an unchanged store.
      store.setInt("Gold", ++gold);
      if (!store.flush()) state.SkipWithError("flush failed");
    }
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_FlushOf200Keys)->Unit(benchmark::kMillisecond);

void BM_ProtectedIntWrite(benchmark::State& state) {
  engine::PreferenceStore store;
  store.setProtectionKeys("bench-secret", "bench-salt");
  std::int32_t gold = 0;
  for (auto _ : state) store.setIntProtected("Gold", ++gold);
}
BENCHMARK(BM_ProtectedIntWrite);

void BM_OpenA200KeyStore(benchmark::State& state) {
  // Set-up outside the timing: the profile is written once and its store destroyed before the loop
  // opens the same path.
  auto dir = benchDir();
  {
    engine::PreferenceStore store(dir / "preferences.txt");
    fillProfile(store);
    store.flush();
  }
  for (auto _ : state) {
    // The store lives for one pass, so its destruction is timed along with the opening.
    engine::PreferenceStore store(dir / "preferences.txt");
    benchmark::DoNotOptimize(store.size());
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_OpenA200KeyStore)->Unit(benchmark::kMicrosecond);

}  // namespace
