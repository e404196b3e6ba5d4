/*
 * Keeps counters, gauges and histograms by name and labels and renders them as Prometheus text.
 * Registering and collecting take the registry's mutex, while histogram observations go straight
 * to relaxed atomics spread over stripes, which a snapshot adds up. The text is built from
 * collected copies after the mutex is released. Asking again for the same name and labels gives
 * the same object, and since its series owns it through a pointer, adding further series does not
 * move it.
 */
#include "services/metrics/registry.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <thread>

namespace metrics {

// The bounds must be ascending, as observe() searches them by halves. One bucket is added for
// values above the last bound, and the row is rounded up to a multiple of 8 counters: 16 bounds
// need 17 buckets and take 24. Stripes thus start a multiple of 64 bytes apart, so threads on
// different stripes seldom write to the same cache line.
Histogram::Histogram(std::vector<double> bounds)
    : bounds_(std::move(bounds)),
      stride_((bounds_.size() + 1 + 7) / 8 * 8),
      counts_(std::make_unique<std::atomic<std::uint64_t>[]>(kStripes * stride_)),
      sums_(std::make_unique<Sum[]>(kStripes)) {}

namespace {

std::size_t threadStripe(std::size_t stripes) {
  // Hashed once per thread and reduced on each call, so any stripe count works. Two threads may
  // share a stripe; the counts stay right because the additions are atomic.
  static thread_local const std::size_t stripe =
      std::hash<std::thread::id>{}(std::this_thread::get_id());
  return stripe % stripes;
}

}  // namespace

void Histogram::observe(double value) {
  // Bucket i holds values up to bounds_[i]; "le" bounds include their edge.
  auto bucket = static_cast<std::size_t>(std::lower_bound(bounds_.begin(), bounds_.end(), value) -
                                         bounds_.begin());
  const std::size_t stripe = threadStripe(kStripes);
  // With latencyBounds(), 0.001 goes to bucket 3, 0.0011 to bucket 4 and 20 to bucket 16, the one
  // past the last bound.
  counts_[stripe * stride_ + bucket].fetch_add(1, std::memory_order_relaxed);
  // Whole billionths add up exactly in any order, unlike doubles; 0.0025 adds 2500000.
  sums_[stripe].billionths.fetch_add(std::llround(value * 1e9), std::memory_order_relaxed);
}

Histogram::Snapshot Histogram::snapshot() const {
  Snapshot s;
  s.bounds = bounds_;
  s.counts.resize(bounds_.size() + 1);
  std::int64_t billionths = 0;
  for (std::size_t stripe = 0; stripe < kStripes; ++stripe) {
    for (std::size_t i = 0; i < s.counts.size(); ++i)
      s.counts[i] += counts_[stripe * stride_ + i].load(std::memory_order_relaxed);
    billionths += sums_[stripe].billionths.load(std::memory_order_relaxed);
  }
  // The total comes from the bucket values just read, so it matches them even while other threads
  // observe. The sum is read separately and may be an observation ahead or behind.
  for (std::uint64_t n : s.counts) s.count += n;
  s.sum = static_cast<double>(billionths) / 1e9;
  return s;
}

// Finds the bucket where the running count reaches the rank and interpolates linearly inside it.
// With bounds {1, 2} and counts {2, 2, 0}, q = 0.75 gives rank 3, half way through the second
// bucket, so 1.5.
double Histogram::Snapshot::quantile(double q) const {
  if (count == 0 || bounds.empty()) return 0;
  double rank = std::clamp(q, 0.0, 1.0) * static_cast<double>(count);
  std::uint64_t below = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    // Empty buckets are passed over: for q = 0 the rank is 0, and an empty first bucket would
    // match and divide by zero.
    if (static_cast<double>(below + counts[i]) >= rank && counts[i] > 0) {
      // The last bucket has no upper edge to interpolate to, so the largest bound is the answer.
      if (i == bounds.size()) return bounds.back();
      // The first bucket is taken to start at 0, which suits values that are not negative.
      double low = i == 0 ? 0.0 : bounds[i - 1];
      double share = (rank - static_cast<double>(below)) / static_cast<double>(counts[i]);
      return low + (bounds[i] - low) * std::clamp(share, 0.0, 1.0);
    }
    below += counts[i];
  }
  return bounds.back();
}

const std::vector<double>& latencyBounds() {
  static const std::vector<double> bounds = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
                                             0.01,   0.025,   0.05,   0.1,   0.25,   0.5,
                                             1,      2.5,     5,      10};
  return bounds;
}

Registry::Series& Registry::find(std::string_view name, std::string_view help, Kind kind,
                                 const Labels& labels) {
  // Callers hold mutex_ until they are done with the returned series. The first registration fixes
  // the family's help text and kind: another help text later is ignored, another kind throws.
  auto family = families_.find(name);
  if (family == families_.end())
    family = families_.emplace(std::string(name), Entry{std::string(help), kind, {}}).first;
  if (family->second.kind != kind)
    throw std::logic_error("metric " + std::string(name) + " registered as another kind");
  for (auto& series : family->second.series)
    if (series.labels == labels) return series;
  // The pointers start null; the caller fills the one for its kind, and collect() goes by which is
  // set.
  family->second.series.push_back(Series{labels, nullptr, nullptr, nullptr});
  return family->second.series.back();
}

Counter& Registry::counter(std::string_view name, std::string_view help, const Labels& labels) {
  std::lock_guard lock(mutex_);
  auto& series = find(name, help, Kind::counter, labels);
  if (!series.counter) series.counter = std::make_unique<Counter>();
  return *series.counter;
}

Gauge& Registry::gauge(std::string_view name, std::string_view help, const Labels& labels) {
  std::lock_guard lock(mutex_);
  auto& series = find(name, help, Kind::gauge, labels);
  if (!series.gauge) series.gauge = std::make_unique<Gauge>();
  return *series.gauge;
}

Histogram& Registry::histogram(std::string_view name, std::string_view help, const Labels& labels,
                               const std::vector<double>& bounds) {
  std::lock_guard lock(mutex_);
  auto& series = find(name, help, Kind::histogram, labels);
  // The bounds count only when the series is first made; a later call with others gets the
  // existing histogram.
  if (!series.histogram) series.histogram = std::make_unique<Histogram>(bounds);
  return *series.histogram;
}

std::vector<Family> Registry::collect() const {
  std::lock_guard lock(mutex_);
  std::vector<Family> out;
  for (const auto& [name, entry] : families_) {
    Family family{name, entry.help, entry.kind, {}};
    for (const auto& series : entry.series) {
      Sample sample{series.labels, 0, std::nullopt};
      if (series.counter) sample.value = static_cast<double>(series.counter->value());
      if (series.gauge) sample.value = series.gauge->value();
      if (series.histogram) sample.histogram = series.histogram->snapshot();
      family.samples.push_back(std::move(sample));
    }
    out.push_back(std::move(family));
  }
  return out;
}

namespace {

std::string number(double v) {
  // Prometheus expects these spellings, while fmt would write "nan" and "inf".
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "+Inf" : "-Inf";
  // "{}" writes the shortest text that reads back as the same double, so the bound 0.1 appears as
  // 0.1.
  return fmt::format("{}", v);
}

// `{a="1",b="2"}` with `extra` (the bucket's le) last; "" without labels.
std::string labelText(const Labels& labels, const std::string& extra = "") {
  std::string text;
  // Label values are escaped here, but `extra` is appended as it stands and must arrive quoted.
  for (const auto& [key, value] : labels)
    text += (text.empty() ? "" : ",") + key + "=\"" + escapeLabelValue(value) + "\"";
  if (!extra.empty()) text += (text.empty() ? "" : ",") + extra;
  return text.empty() ? "" : "{" + text + "}";
}

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::counter:
      return "counter";
    case Kind::gauge:
      return "gauge";
    case Kind::histogram:
      return "histogram";
  }
  return "untyped";
}

}  // namespace

std::string Registry::prometheusText() const {
  std::string out;
  for (const auto& family : collect()) {
    out += "# HELP " + family.name + " " + escapeHelp(family.help) + "\n";
    out += "# TYPE " + family.name + " " + kindName(family.kind) + "\n";
    for (const auto& sample : family.samples) {
      if (!sample.histogram) {
        out += family.name + labelText(sample.labels) + " " + number(sample.value) + "\n";
        continue;
      }
      const auto& h = *sample.histogram;
      std::uint64_t cumulative = 0;
      for (std::size_t i = 0; i < h.counts.size(); ++i) {
        // Prometheus buckets are cumulative: counts 2, 3, 1 are written as 2, 5, 6, and the "+Inf"
        // line equals _count.
        cumulative += h.counts[i];
        std::string le = i < h.bounds.size() ? number(h.bounds[i]) : "+Inf";
        out += family.name + "_bucket" + labelText(sample.labels, "le=\"" + le + "\"") + " " +
               std::to_string(cumulative) + "\n";
      }
      out += family.name + "_sum" + labelText(sample.labels) + " " + number(h.sum) + "\n";
      out +=
          family.name + "_count" + labelText(sample.labels) + " " + std::to_string(h.count) + "\n";
    }
  }
  return out;
}

std::string escapeLabelValue(std::string_view text) {
  std::string out;
  // A single pass over the input, so a backslash added before a quote is not escaped again.
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '"')
      out += "\\\"";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

// Help text is not quoted in the output, so quotes stay as they are; a raw newline would end the
// HELP line early.
std::string escapeHelp(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

}  // namespace metrics
