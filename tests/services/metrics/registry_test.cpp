// The metrics registry: its Prometheus text, quantiles from buckets, updates from many
// threads, and the admin listener over loopback.
#include <gtest/gtest.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <thread>

#include "services/metrics/admin_listener.h"
#include "services/metrics/registry.h"

namespace metrics {
namespace {

// The whole text is compared, so order counts as well as content. Series keep the order they were
// registered in: "login.php" stays ahead of the label that starts with "a", which sorting would
// put first.
TEST(Registry, WritesThePrometheusTextFormat) {
  Registry r;
  r.counter("q_requests_total", "Requests, by endpoint", {{"endpoint", "login.php"}}).add(3);
  // A label value has its quote, backslash and newline escaped. The gauge's help text below covers
  // the newline in a HELP line, which would otherwise split it in two.
  r.counter("q_requests_total", "Requests, by endpoint", {{"endpoint", "a\"b\\c\nd"}}).add();
  r.gauge("q_rooms_open", "Open rooms\nnow").set(2.5);
  // Two bounds give three buckets, the last being +Inf. The written counts are cumulative: 0.05
  // and 0.1 make 2, 0.5 makes 3, 7 makes 4, and the sum is 7.65.
  auto& h = r.histogram("q_seconds", "Latency", {}, {0.1, 1});
  h.observe(0.05);
  h.observe(0.1);  // a bound holds its own edge
  h.observe(0.5);
  h.observe(7);
  EXPECT_EQ(r.prometheusText(),
            "# HELP q_requests_total Requests, by endpoint\n"
            "# TYPE q_requests_total counter\n"
            "q_requests_total{endpoint=\"login.php\"} 3\n"
            "q_requests_total{endpoint=\"a\\\"b\\\\c\\nd\"} 1\n"
            "# HELP q_rooms_open Open rooms\\nnow\n"
            "# TYPE q_rooms_open gauge\n"
            "q_rooms_open 2.5\n"
            "# HELP q_seconds Latency\n"
            "# TYPE q_seconds histogram\n"
            "q_seconds_bucket{le=\"0.1\"} 2\n"
            "q_seconds_bucket{le=\"1\"} 3\n"
            "q_seconds_bucket{le=\"+Inf\"} 4\n"
            "q_seconds_sum 7.65\n"
            "q_seconds_count 4\n");
}

TEST(Registry, ASeriesIsFoundAgainAndKeepsItsKind) {
  Registry r;
  Counter& a = r.counter("c_total", "c", {{"k", "v"}});
  // Addresses are compared, not values: the same name and labels must give the very same counter,
  // or callers would split its count between them.
  EXPECT_EQ(&a, &r.counter("c_total", "c", {{"k", "v"}}));
  EXPECT_NE(&a, &r.counter("c_total", "c", {{"k", "w"}}));
  // A name belongs to one kind of metric, whatever the labels, so asking for it as a gauge throws.
  EXPECT_THROW(r.gauge("c_total", "c"), std::logic_error);
}

TEST(Registry, QuantilesInterpolateInsideTheirBucket) {
  Histogram h({0.001, 0.01, 0.1});
  EXPECT_EQ(h.snapshot().quantile(0.99), 0);  // nothing observed
  for (int i = 0; i < 50; ++i) h.observe(0.0005);
  for (int i = 0; i < 50; ++i) h.observe(0.005);
  auto s = h.snapshot();
  struct Case {
    double q, expected;
  };
  // Half of the 100 values lie in (0, 0.001] and half in (0.001, 0.01]. For 0.75 the rank is 75,
  // which is 25 of 50 into the second bucket: 0.001 + 0.5 * 0.009 = 0.0055.
  for (const Case& c : {Case{0.25, 0.0005}, Case{0.5, 0.001}, Case{0.75, 0.0055}, Case{1, 0.01}})
    EXPECT_NEAR(s.quantile(c.q), c.expected, 1e-12) << c.q;
  h.observe(50);  // above every bound: the highest bound
  EXPECT_EQ(h.snapshot().quantile(1), 0.1);
}

TEST(Registry, UpdatesFromManyThreadsAreAllCounted) {
  Registry r;
  Counter& c = r.counter("n_total", "n");
  Histogram& h = r.histogram("t_seconds", "t");
  Gauge& g = r.gauge("open", "open");
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 10000; ++i) {
        c.add();
        h.observe(0.002);
        g.add(1);
        // Each thread adds as much as it takes away, so a single lost update would leave the gauge
        // off zero.
        g.add(-1);
      }
    });
  std::string text;
  // Renders the text while the writers run. Only this thread touches the string until it is
  // joined, so the string needs no lock.
  std::thread reader([&] {
    for (int i = 0; i < 50; ++i) text = r.prometheusText();
  });
  for (auto& t : threads) t.join();
  reader.join();
  EXPECT_EQ(c.value(), 80000u);
  EXPECT_EQ(h.snapshot().count, 80000u);
  // 80000 * 0.002 is 160; the tolerance absorbs the rounding of that many floating-point
  // additions.
  EXPECT_NEAR(h.snapshot().sum, 160, 1e-6);
  EXPECT_EQ(g.value(), 0);
  EXPECT_FALSE(text.empty());
}

// One HTTP exchange with the listener over loopback.
std::pair<int, std::string> ask(unsigned short port, const std::string& method,
                                const std::string& target) {
  namespace http = boost::beast::http;
  boost::asio::io_context io;
  boost::beast::tcp_stream stream(io);
  stream.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  // Any method other than "POST" is sent as GET; 11 means HTTP/1.1.
  http::request<http::string_body> req{method == "POST" ? http::verb::post : http::verb::get,
                                       target, 11};
  req.set(http::field::host, "127.0.0.1");
  // Sent in mixed case and looked up in lower case by the handler below, so the lookup must ignore
  // case.
  req.set("X-Probe", "Seen");
  http::write(stream, req);
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> res;
  http::read(stream, buffer, res);
  return {static_cast<int>(res.result_int()), res.body()};
}

TEST(AdminListener, ServesMetricsAndHandsTheRestOn) {
  Registry r;
  r.counter("probe_total", "probe").add(7);
  std::string error;
  // Port 0 lets the system pick a free port, which port() then reports. With an empty handler,
  // paths other than /metrics have nobody to answer them and get 404.
  auto bare = AdminListener::start("127.0.0.1", 0, r, {}, &error);
  ASSERT_TRUE(bare) << error;
  auto metrics = ask(bare->port(), "GET", "/metrics");
  EXPECT_EQ(metrics.first, 200);
  EXPECT_NE(metrics.second.find("probe_total 7\n"), std::string::npos);
  EXPECT_EQ(ask(bare->port(), "GET", "/console").first, 404);
  EXPECT_EQ(ask(bare->port(), "POST", "/metrics").first, 405);

  auto handled = AdminListener::start(
      "127.0.0.1", 0, r,
      [](const AdminRequest& request) {
        const std::string* probe = request.header("x-probe");
        return AdminResponse{200, "text/plain", request.target + " " + (probe ? *probe : "-"), {}};
      },
      &error);
  ASSERT_TRUE(handled) << error;
  EXPECT_EQ(ask(handled->port(), "GET", "/page?x=1").second, "/page?x=1 Seen");
  // The port is still held by the running listener, so a second start must return nothing and fill
  // in the error.
  EXPECT_FALSE(AdminListener::start("127.0.0.1", handled->port(), r, {}, &error));
  EXPECT_NE(error.find("cannot listen"), std::string::npos);
}

}  // namespace
}  // namespace metrics
