// Load generator for the room service, in the load shape of the room anchor
// (../shared/bench/room-anchor): rooms of two clients, each client sending the placement
// message "SendPlayedCardInfos" to the other ("others"), open loop at a fixed total rate,
// round-robin over all clients; the receiver records the one-way time from the send time
// carried in the message (both clients of a room live in the same process, so one clock).
//
//   room_load relay --port P --rooms 200 --threads 6 --rates 2000,105000 --warmup 3 --duration 15
//   --server-pid PID room_load idle  --port P --steps 1000,5000,9000 --threads 4 --settle 10
//   --server-pid PID
//
// --join-port P2 has each room's second client join through another room service node (the
// room stays on the node of --port); --target othersKept sends kept calls; --label names the
// row.
//
// relay prints one row per rate: achieved rate, lost messages, p50/p90/p99/p99.9/max in ms,
// server CPU (from /proc/PID/stat) and RSS. idle adds rooms step by step (no traffic) and
// prints the server's RSS and the growth per room.
// Boost 1.74's asio uses std::exchange without including <utility> itself.
#include <utility>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

std::int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// One-microsecond buckets up to 200 ms, like the anchor's histogram.
struct Histogram {
  std::vector<std::uint32_t> buckets = std::vector<std::uint32_t>(200000);
  std::vector<double> over;
  std::uint64_t n = 0;
  double max = 0;
  void add(double ms) {
    ++n;
    max = std::max(max, ms);
    auto i = static_cast<std::size_t>(std::max(0.0, ms * 1000));
    if (i < buckets.size())
      ++buckets[i];
    else
      over.push_back(ms);
  }
  void merge(const Histogram& o) {
    for (std::size_t i = 0; i < buckets.size(); ++i) buckets[i] += o.buckets[i];
    over.insert(over.end(), o.over.begin(), o.over.end());
    n += o.n;
    max = std::max(max, o.max);
  }
  double percentile(double p) {
    if (!n) return 0;
    auto target = static_cast<std::uint64_t>(std::ceil(n * p / 100));
    std::uint64_t c = 0;
    for (std::size_t i = 0; i < buckets.size(); ++i)
      if ((c += buckets[i]) >= target) return (i + 1) / 1000.0;
    std::sort(over.begin(), over.end());
    return over[std::min(over.size() - 1, static_cast<std::size_t>(target - c - 1))];
  }
};

struct Options {
  std::string mode;
  int port = 8081, rooms = 200, threads = 4, warmup = 3, duration = 15, settle = 10;
  std::vector<int> rates = {2000}, steps = {1000};
  int serverPid = 0;
  bool spin = false;
  int joinPort = 0;               // the joiners' node, when not the creators'
  std::string target = "others";  // of the relayed call
  std::string label = "quorlin";
};

std::vector<int> numbers(const std::string& text) {
  std::vector<int> out;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) out.push_back(std::stoi(part));
  return out;
}

double cpuSeconds(int pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string all((std::istreambuf_iterator<char>(f)), {});
  std::istringstream rest(all.substr(all.rfind(')') + 2));
  std::vector<std::string> fields;
  for (std::string x; rest >> x;) fields.push_back(x);
  return (std::stod(fields[11]) + std::stod(fields[12])) / sysconf(_SC_CLK_TCK);
}

double rssMb(int pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  return 0;
}

class Worker;

struct Client {
  explicit Client(asio::io_context& io) : ws(io) {}
  websocket::stream<tcp::socket> ws;
  beast::flat_buffer buffer;
  std::vector<std::string> outbox;
  bool writing = false;
};

class Worker {
 public:
  explicit Worker(int index, const Options& o) : index_(index), options_(o) {}

  // Blocking set-up of `rooms` more rooms: both clients say hello, one creates, one joins.
  // Through another node, the joins wait until that node's directory lists the rooms.
  void addRooms(int rooms) {
    std::vector<std::pair<std::unique_ptr<Client>, std::string>> made;
    for (int r = 0; r < rooms; ++r) {
      std::string name = "bench-" + std::to_string(index_) + "-" + std::to_string(made_++);
      auto a = open(options_.port);
      say(*a, R"({"op":"createRoom","room":")" + name + R"(","maxPlayers":2})", "roomJoined");
      made.emplace_back(std::move(a), name);
    }
    for (auto& [a, name] : made) {
      auto b = open(options_.joinPort ? options_.joinPort : options_.port);
      for (int attempt = 0;; ++attempt) {
        try {
          say(*b, R"({"op":"joinRoom","room":")" + name + R"("})", "roomJoined");
          break;
        } catch (const std::exception&) {
          if (!options_.joinPort || attempt == 50) throw;
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
      }
      expect(*a, "playerEntered");
      clients_.push_back(std::move(a));
      clients_.push_back(std::move(b));
    }
    for (std::size_t i = started_; i < clients_.size(); ++i) read(*clients_[i]);
    started_ = clients_.size();
  }

  // Open-loop sending at `rate` messages per second of this worker, for warmup + duration s;
  // latencies are recorded for messages sent inside the measured window.
  void run(int rate, int warmup, int duration) {
    histogram_ = Histogram();
    sentIn_ = received_ = 0;
    std::int64_t t0 = nowNs();
    from_ = t0 + std::int64_t(warmup) * 1000000000;
    to_ = from_ + std::int64_t(duration) * 1000000000;
    std::uint64_t sent = 0;
    std::size_t next = 0;
    asio::steady_timer timer(io_);
    std::function<void()> tick = [&] {
      std::int64_t t = nowNs();
      auto due = static_cast<std::uint64_t>((std::min(t, to_) - t0) / 1e9 * rate);
      for (; sent < due; ++sent) {
        std::int64_t ts = nowNs();
        send(*clients_[next], ts);
        next = (next + 1) % clients_.size();
        if (ts >= from_ && ts < to_) ++sentIn_;
      }
      if (t < to_) {
        timer.expires_after(std::chrono::milliseconds(1));
        timer.async_wait([&](beast::error_code) { tick(); });
      }
    };
    tick();
    // Drain for a second after the last send.
    auto end = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(to_)) +
               std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) {
      if (options_.spin)
        io_.poll();  // never sleeps: the server then wakes no sleeping reader
      else
        io_.run_for(std::chrono::milliseconds(50));
    }
    io_.restart();
  }

  // Keeps the connections answering pings while idle.
  void idleFor(std::chrono::milliseconds span) {
    io_.run_for(span);
    io_.restart();
  }

  Histogram histogram_;
  std::uint64_t sentIn_ = 0, received_ = 0;

 private:
  std::unique_ptr<Client> open(int port) {
    auto c = std::make_unique<Client>(io_);
    c->ws.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    c->ws.next_layer().set_option(tcp::no_delay(true));
    c->ws.handshake("127.0.0.1", "/");
    say(*c, R"({"op":"hello","version":"bench"})", "welcome");
    return c;
  }
  void say(Client& c, const std::string& text, const char* answer) {
    c.ws.write(asio::buffer(text));
    expect(c, answer);
  }
  void expect(Client& c, const char* op) {
    std::string wanted = std::string(R"("op":")") + op + "\"";
    for (;;) {
      c.ws.read(c.buffer);
      std::string got = beast::buffers_to_string(c.buffer.data());
      c.buffer.consume(c.buffer.size());
      if (got.find(wanted) != std::string::npos) return;
      if (got.find(R"("op":"error")") != std::string::npos ||
          got.find("joinFailed") != std::string::npos)
        throw std::runtime_error("set-up refused: " + got);
    }
  }

  void send(Client& c, std::int64_t ts) {
    c.outbox.push_back(R"({"op":"call","target":")" + options_.target +
                       R"(","name":"SendPlayedCardInfos","args":[123,5,false,0,7,)" +
                       std::to_string(ts) + "]}");
    if (!c.writing) write(c);
  }
  void write(Client& c) {
    c.writing = true;
    c.ws.async_write(asio::buffer(c.outbox.front()), [this, &c](beast::error_code ec, std::size_t) {
      c.outbox.erase(c.outbox.begin());
      c.writing = false;
      if (!ec && !c.outbox.empty()) write(c);
    });
  }
  void read(Client& c) {
    c.ws.async_read(c.buffer, [this, &c](beast::error_code ec, std::size_t) {
      if (ec) return;
      std::int64_t t1 = nowNs();
      auto data = c.buffer.data();
      std::string_view text(static_cast<const char*>(data.data()), data.size());
      // The send time is the last argument of the call.
      auto close = text.rfind(']'), comma = text.rfind(',', close);
      if (close != std::string_view::npos && comma != std::string_view::npos &&
          text.find(R"("op":"call")") != std::string_view::npos) {
        std::int64_t ts = std::stoll(std::string(text.substr(comma + 1, close - comma - 1)));
        if (ts >= from_ && ts < to_) {
          histogram_.add((t1 - ts) / 1e6);
          ++received_;
        }
      }
      c.buffer.consume(c.buffer.size());
      read(c);
    });
  }

  int index_;
  const Options& options_;
  asio::io_context io_{1};
  std::vector<std::unique_ptr<Client>> clients_;
  std::size_t started_ = 0;
  int made_ = 0;
  std::int64_t from_ = 0, to_ = 0;
};

// Runs `job(worker)` on every worker's own thread and waits for all.
template <class F>
void onAll(std::vector<std::unique_ptr<Worker>>& workers, F job) {
  std::vector<std::thread> threads;
  for (auto& w : workers) threads.emplace_back([&, w = w.get()] { job(*w); });
  for (auto& t : threads) t.join();
}

std::vector<int> split(int total, int parts) {
  std::vector<int> out;
  for (int i = 0; i < parts; ++i) out.push_back(total / parts + (i < total % parts ? 1 : 0));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (argc < 2) {
    std::cerr << "usage: room_load relay|idle --port P --server-pid PID [options]\n";
    return 2;
  }
  o.mode = argv[1];
  for (int i = 2; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--port")
      o.port = std::stoi(v);
    else if (k == "--rooms")
      o.rooms = std::stoi(v);
    else if (k == "--threads")
      o.threads = std::stoi(v);
    else if (k == "--rates")
      o.rates = numbers(v);
    else if (k == "--steps")
      o.steps = numbers(v);
    else if (k == "--warmup")
      o.warmup = std::stoi(v);
    else if (k == "--duration")
      o.duration = std::stoi(v);
    else if (k == "--settle")
      o.settle = std::stoi(v);
    else if (k == "--server-pid")
      o.serverPid = std::stoi(v);
    else if (k == "--spin")
      o.spin = v == "1";
    else if (k == "--join-port")
      o.joinPort = std::stoi(v);
    else if (k == "--target")
      o.target = v;
    else if (k == "--label")
      o.label = v;
    else
      return std::cerr << "unknown option " << k << "\n", 2;
  }
  // 18,000 connections need more than the usual soft descriptor limit.
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);

  std::vector<std::unique_ptr<Worker>> workers;
  for (int i = 0; i < o.threads; ++i) workers.push_back(std::make_unique<Worker>(i, o));
  try {
    if (o.mode == "relay") {
      auto per = split(o.rooms, o.threads);
      std::vector<std::thread> setup;
      for (int i = 0; i < o.threads; ++i)
        setup.emplace_back([&, i] { workers[i]->addRooms(per[i]); });
      for (auto& t : setup) t.join();
      for (int rate : o.rates) {
        auto rates = split(rate, o.threads);
        double c0 = 0, c1 = 0;
        std::thread cpu([&] {
          std::this_thread::sleep_for(std::chrono::seconds(o.warmup));
          c0 = cpuSeconds(o.serverPid);
          std::this_thread::sleep_for(std::chrono::seconds(o.duration));
          c1 = cpuSeconds(o.serverPid);
        });
        std::vector<std::thread> threads;
        for (int i = 0; i < o.threads; ++i)
          threads.emplace_back([&, i] { workers[i]->run(rates[i], o.warmup, o.duration); });
        for (auto& t : threads) t.join();
        cpu.join();
        Histogram all;
        std::uint64_t sent = 0, got = 0;
        for (auto& w : workers) all.merge(w->histogram_), sent += w->sentIn_, got += w->received_;
        std::printf(
            "{\"impl\":\"%s\",\"mode\":\"relay\",\"rooms\":%d,\"rate\":%d,\"achievedRate\":%."
            "0f,"
            "\"sent\":%llu,\"lost\":%lld,\"p50\":%.3f,\"p90\":%.3f,\"p99\":%.3f,\"p999\":%.3f,"
            "\"max\":%.3f,\"serverCpuPct\":%.1f,\"serverRssMB\":%.1f}\n",
            o.label.c_str(), o.rooms, rate, got / double(o.duration), (unsigned long long)sent,
            (long long)sent - (long long)got, all.percentile(50), all.percentile(90),
            all.percentile(99), all.percentile(99.9), all.max, (c1 - c0) / o.duration * 100,
            rssMb(o.serverPid));
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::seconds(1));
      }
    } else if (o.mode == "idle") {
      double base = rssMb(o.serverPid), previous = base;
      std::printf("{\"impl\":\"quorlin\",\"mode\":\"idle\",\"rooms\":0,\"rssMB\":%.1f}\n", base);
      int have = 0;
      for (int target : o.steps) {
        auto per = split(target - have, o.threads);
        std::vector<std::thread> threads;
        for (int i = 0; i < o.threads; ++i)
          threads.emplace_back([&, i] { workers[i]->addRooms(per[i]); });
        for (auto& t : threads) t.join();
        // Settle with every connection's reads pending, so pings are answered.
        onAll(workers, [&](Worker& w) { w.idleFor(std::chrono::seconds(o.settle)); });
        double c0 = cpuSeconds(o.serverPid);
        onAll(workers, [&](Worker& w) { w.idleFor(std::chrono::seconds(5)); });
        double c1 = cpuSeconds(o.serverPid);
        double rss = rssMb(o.serverPid);
        std::printf(
            "{\"impl\":\"quorlin\",\"mode\":\"idle\",\"rooms\":%d,\"clients\":%d,\"rssMB\":%.1f,"
            "\"perRoomKB\":%.2f,\"perRoomSinceLastStepKB\":%.2f,\"idleServerCpuPct\":%.1f}\n",
            target, 2 * target, rss, (rss - base) * 1024 / target,
            (rss - previous) * 1024 / (target - have), (c1 - c0) / 5 * 100);
        previous = rss;
        have = target;
        std::fflush(stdout);
      }
    } else {
      std::cerr << "mode must be relay or idle\n";
      return 2;
    }
  } catch (const std::exception& e) {
    std::cerr << "room_load: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
