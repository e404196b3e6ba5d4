// Load generator for the game server's HTTP side, as the client speaks it (libcurl, keep-alive
// connections, HTTPS when the address says so): each connection loops over its own account,
// closed loop, for a fixed time.
//
//   keyed_load update --base https://127.0.0.1:47443 --accounts accounts.txt
//     --connections 64 --threads 4 --seconds 10 --cacert quorlin.crt
//   keyed_load login --base http://127.0.0.1:8080 --accounts accounts.txt
//
// `update` is a keyed save: a key for the account's device (crypt_key_dev.php), then a signed
// "updateGeneric.php" lowering the account's gold by one; it counts when the save answers "OK".
// `login` reads the account's profile (login.php). accounts.txt holds "player ID device DEV"
// lines as `quorlin-server create-player` prints them; connection i uses line i % count, so
// give each connection an account of its own (two saves of one account race on its gold).
// Prints one line: operations per second, p50/p99 of an operation in ms, and refusals.
#include <curl/curl.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "protocol/signed_request.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Account {
  int id = 0;
  std::string device;
};

struct Options {
  std::string mode, base, publicBase, secret = "Q7rL2mXv9KpT4wZs8NbC", cacert;
  std::vector<Account> accounts;
  int connections = 64, threads = 4;
  // Saves lower each account's gold from here, so that no save is a rise the economy checks
  // refuse: the accounts must hold more, and a later run starts lower than an earlier one.
  int startGold = 40'000'000;
  double seconds = 10;
};

// One connection's loop: the step it is in, the account it speaks for and the timing.
struct Connection {
  CURL* easy = nullptr;
  Account account;
  int gold = 0;  // the gold the next save stores: one less each time
  bool wantsKey = true;
  std::string body;
  Clock::time_point started;
};

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

struct Totals {
  std::mutex mutex;
  std::vector<double> latenciesMs;
  long refused = 0;
};

void runThread(const Options& o, int first, int count, Clock::time_point end, Totals& totals) {
  CURLM* multi = curl_multi_init();
  std::vector<Connection> connections(static_cast<std::size_t>(count));
  std::vector<double> latencies;
  long refused = 0;
  auto issue = [&](Connection& c) {
    std::string target;
    if (o.mode == "login") {
      target = "/quorlin_php/login.php?id=" + std::to_string(c.account.id);
    } else if (c.wantsKey) {
      c.started = Clock::now();
      target = "/quorlin_php/crypt_key_dev.php?id=" + std::to_string(c.account.id) +
               "&id_d=" + c.account.device;
    } else {
      protocol::SignedRequest r(o.publicBase, "/quorlin_php/updateGeneric.php?id=", c.account.id);
      r.add("&gold=", --c.gold).keyPair(c.body, o.secret);
      target = r.signedText(o.secret).substr(o.publicBase.size());
    }
    if (o.mode == "login") c.started = Clock::now();
    c.body.clear();
    curl_easy_setopt(c.easy, CURLOPT_URL, (o.base + target).c_str());
    curl_multi_add_handle(multi, c.easy);
  };
  for (int i = 0; i < count; ++i) {
    auto& c = connections[static_cast<std::size_t>(i)];
    c.account = o.accounts[static_cast<std::size_t>(first + i) % o.accounts.size()];
    c.gold = o.startGold;
    c.easy = curl_easy_init();
    curl_easy_setopt(c.easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(c.easy, CURLOPT_WRITEDATA, &c.body);
    curl_easy_setopt(c.easy, CURLOPT_PRIVATE, &c);
    curl_easy_setopt(c.easy, CURLOPT_TCP_NODELAY, 1L);
    if (!o.cacert.empty()) curl_easy_setopt(c.easy, CURLOPT_CAINFO, o.cacert.c_str());
    issue(c);
  }
  int running = count;
  while (running > 0) {
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      Connection* c = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &c);
      curl_multi_remove_handle(multi, c->easy);
      bool transferred = message->data.result == CURLE_OK;
      bool done = o.mode == "login" || !c->wantsKey;
      bool ok = transferred && (o.mode == "login" ? c->body.find('/') != std::string::npos
                                : c->wantsKey     ? c->body.size() == 32
                                                  : c->body == "OK");
      if (!ok) {
        ++refused;
        c->wantsKey = true;
      } else if (done) {
        latencies.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - c->started).count());
        c->wantsKey = true;
      } else {
        c->wantsKey = false;
      }
      if (Clock::now() < end || !c->wantsKey) {
        issue(*c);
        ++running;
      }
    }
    if (running > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
  }
  for (auto& c : connections) curl_easy_cleanup(c.easy);
  curl_multi_cleanup(multi);
  std::lock_guard lock(totals.mutex);
  totals.latenciesMs.insert(totals.latenciesMs.end(), latencies.begin(), latencies.end());
  totals.refused += refused;
}

bool readAccounts(const std::string& path, std::vector<Account>& accounts) {
  std::ifstream in(path);
  std::string device, line;
  int id = 0;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string player, deviceWord;
    if (words >> player >> id >> deviceWord >> device && player == "player")
      accounts.push_back({id, device});
  }
  return !accounts.empty();
}

double percentile(std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
  return sorted[at];
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"keyed_load: login or keyed-update load on quorlin-server, as the client sends it"};
  Options o;
  std::string accountsPath;
  app.add_option("mode", o.mode, "login or update")
      ->required()
      ->check(CLI::IsMember({"login", "update"}));
  app.add_option("--base", o.base, "where to send (http[s]://host:port)")->required();
  app.add_option("--public-base", o.publicBase, "what requests are signed with (default: --base)");
  app.add_option("--secret", o.secret, "the shared request secret");
  app.add_option("--accounts", accountsPath, "create-player lines")->required();
  app.add_option("--connections", o.connections)->capture_default_str();
  app.add_option("--threads", o.threads)->capture_default_str();
  app.add_option("--seconds", o.seconds)->capture_default_str();
  app.add_option("--cacert", o.cacert, "certificate to trust (a self-signed test one)");
  app.add_option("--start-gold", o.startGold, "gold of the first save (update)")
      ->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  if (o.publicBase.empty()) o.publicBase = o.base;
  if (!readAccounts(accountsPath, o.accounts)) {
    std::cerr << "keyed_load: no \"player ID device DEV\" line in " << accountsPath << "\n";
    return 2;
  }
  o.threads = std::clamp(o.threads, 1, o.connections);
  curl_global_init(CURL_GLOBAL_DEFAULT);
  Totals totals;
  auto start = Clock::now();
  auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
  std::vector<std::thread> threads;
  for (int t = 0, first = 0; t < o.threads; ++t) {
    int count = o.connections / o.threads + (t < o.connections % o.threads ? 1 : 0);
    threads.emplace_back(runThread, std::cref(o), first, count, end, std::ref(totals));
    first += count;
  }
  for (auto& t : threads) t.join();
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  auto& l = totals.latenciesMs;
  std::sort(l.begin(), l.end());
  std::printf(
      "%s: %.0f/s p50 %.2f ms p99 %.2f ms (%zu done, %ld refused or failed, %d connections)\n",
      o.mode.c_str(), static_cast<double>(l.size()) / elapsed, percentile(l, 0.5),
      percentile(l, 0.99), l.size(), totals.refused, o.connections);
  curl_global_cleanup();
  return totals.refused > 0 && l.empty() ? 1 : 0;
}
