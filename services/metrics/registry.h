// A small metrics registry: counters, gauges and histograms named and labelled as Prometheus
// expects, and their text exposition format. Registering a series takes a lock and returns a
// reference that stays valid as long as the registry; updating one is a relaxed atomic
// operation with no lock, so the request path pays a few nanoseconds per update. Reading
// (collect(), prometheusText()) may run on any thread beside the updates; a histogram read
// while it is updated may see an observation in its count a moment before its sum.
//
// Label values become part of a series' identity: callers use only values from a fixed set
// (endpoint names of the route table, operations), never text a client sent, so the number of
// series stays bounded.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace metrics {

using Labels = std::vector<std::pair<std::string, std::string>>;

// A count that only grows (requests, refusals).
class Counter {
 public:
  void add(std::uint64_t n = 1) { value_.fetch_add(n, std::memory_order_relaxed); }
  // For a count kept elsewhere and copied here now and then (it must not go back).
  void set(std::uint64_t n) { value_.store(n, std::memory_order_relaxed); }
  std::uint64_t value() const { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> value_{0};
};

// A value that goes up and down (open connections, rooms).
class Gauge {
 public:
  void set(double v) { value_.store(v, std::memory_order_relaxed); }
  void add(double v) { value_.fetch_add(v, std::memory_order_relaxed); }
  double value() const { return value_.load(std::memory_order_relaxed); }

 private:
  std::atomic<double> value_{0};
};

// Observations counted into buckets by upper bound (seconds, for latencies), with their sum.
class Histogram {
 public:
  // `bounds` ascending; an implicit last bucket takes everything above them.
  explicit Histogram(std::vector<double> bounds);
  void observe(double value);

  struct Snapshot {
    std::vector<double> bounds;
    std::vector<std::uint64_t> counts;  // per bucket, not cumulative; one more than bounds
    double sum = 0;
    std::uint64_t count = 0;
    // The q-quantile (0..1) estimated by linear interpolation inside its bucket, as
    // Prometheus' histogram_quantile does; the highest bound when it falls in the last
    // bucket; 0 without observations.
    double quantile(double q) const;
  };
  Snapshot snapshot() const;

 private:
  // Threads observe into stripes of their own (by thread), so that the request threads
  // of a busy endpoint do not all fight over one cache line; a snapshot adds them up.
  static constexpr std::size_t kStripes = 8;
  struct alignas(64) Sum {
    // In billionths (nanoseconds for latencies): one atomic addition, where adding to a
    // double is a compare-and-swap loop.
    std::atomic<std::int64_t> billionths{0};
  };
  std::vector<double> bounds_;
  std::size_t stride_;  // counts per stripe, rounded up to whole cache lines
  std::unique_ptr<std::atomic<std::uint64_t>[]> counts_;
  std::unique_ptr<Sum[]> sums_;
};

// Latency bounds from 100 µs to 10 s, in seconds.
const std::vector<double>& latencyBounds();

enum class Kind { counter, gauge, histogram };

// One series as read at one moment.
struct Sample {
  Labels labels;
  double value = 0;                              // counters and gauges
  std::optional<Histogram::Snapshot> histogram;  // histograms
};

struct Family {
  std::string name, help;
  Kind kind = Kind::counter;
  std::vector<Sample> samples;
};

class Registry {
 public:
  Registry() = default;
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // The series of `name` with `labels`, created on first use. A name keeps the kind and help
  // it was first registered with; asking for it as another kind throws std::logic_error.
  Counter& counter(std::string_view name, std::string_view help, const Labels& labels = {});
  Gauge& gauge(std::string_view name, std::string_view help, const Labels& labels = {});
  Histogram& histogram(std::string_view name, std::string_view help, const Labels& labels = {},
                       const std::vector<double>& bounds = latencyBounds());

  // Every family in name order, its series in the order they were registered.
  std::vector<Family> collect() const;
  // The Prometheus text exposition format (version 0.0.4) of collect().
  std::string prometheusText() const;

 private:
  struct Series {
    Labels labels;
    std::unique_ptr<Counter> counter;
    std::unique_ptr<Gauge> gauge;
    std::unique_ptr<Histogram> histogram;
  };
  struct Entry {
    std::string help;
    Kind kind;
    std::deque<Series> series;
  };
  Series& find(std::string_view name, std::string_view help, Kind kind, const Labels& labels);

  mutable std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> families_;
};

// Prometheus' escapes: a label value's backslash, quote and line feed; HELP text's backslash
// and line feed.
std::string escapeLabelValue(std::string_view text);
std::string escapeHelp(std::string_view text);

}  // namespace metrics
