/*
 * Wraps a Storage so that its transactions and profile reads are measured under one operation
 * label each. A call to the wrapper goes through the Timing of its kind, which runs the inner
 * call, records the time and counts a false result as a failure. The caller gets that result
 * unchanged.
 */
#include "services/game-server/timed_storage.h"

#include <chrono>
#include <string>

namespace gameserver {
namespace {

// Points at metrics that belong to the registry, so the registry must outlive every Timing made
// from it.
struct Timing {
  metrics::Histogram* duration;
  metrics::Counter* failures;

  static Timing of(metrics::Registry& registry, const char* operation) {
    const metrics::Labels labels = {{"operation", operation}};
    return Timing{
        &registry.histogram("quorlin_storage_duration_seconds",
                            "Time of a storage transaction (read, write) or profile "
                            "read, including the wait for a connection and the commit",
                            labels),
        &registry.counter("quorlin_storage_failures_total",
                          "Storage transactions that failed or were rolled back", labels)};
  }

  // The time is recorded for failed work too, before the result is looked at. The steady clock
  // keeps a change of the system time out of the measurement.
  template <typename Work>
  bool run(Work&& work) const {
    auto start = std::chrono::steady_clock::now();
    bool ok = work();
    duration->observe(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!ok) failures->add();
    return ok;
  }
};

// Owns the wrapped storage. The shared state is handed out directly and is not timed.
class TimedStorage final : public Storage {
 public:
  TimedStorage(std::unique_ptr<Storage> inner, metrics::Registry& registry)
      : inner_(std::move(inner)),
        reads_(Timing::of(registry, "read")),
        writes_(Timing::of(registry, "write")),
        profiles_(Timing::of(registry, "profile")) {}

  bool read(const std::function<void(StorageSession&)>& work) override {
    return reads_.run([&] { return inner_->read(work); });
  }
  bool write(const std::function<bool(StorageSession&)>& work) override {
    return writes_.run([&] { return inner_->write(work); });
  }
  bool recentProfile(std::int32_t id, std::optional<Profile>& out) override {
    return profiles_.run([&] { return inner_->recentProfile(id, out); });
  }
  SharedState* shared() override { return inner_->shared(); }

 private:
  std::unique_ptr<Storage> inner_;
  Timing reads_, writes_, profiles_;
};

}  // namespace

std::unique_ptr<Storage> timedStorage(std::unique_ptr<Storage> inner, metrics::Registry& registry) {
  return std::make_unique<TimedStorage>(std::move(inner), registry);
}

}  // namespace gameserver
